#pragma once
// The condition-field lookups: `SeekXXXSql` opens the coded-table lookup for a filter field
// of a search- or print-condition window (brands, provinces, product groups, operators,
// types, work centres, causals, cost centres …) and writes the chosen row into named
// controls of the calling window: a text box, a code and a description, or one more
// condition appended to the caller's list of conditions.
//
// The kind may carry a registry key ("*Duecento*Gruppo": the window registered as
// "Duecento" receives the row) and the marker "+" (the lookup writes the row into the
// caller itself). Conditions built from chosen values are kept with bound values: the
// condition text holds "?" placeholders and the caller's control holds the values in its
// property "BoundValues".

#include "lookup/ListGridLayout.h"

#include <QString>
#include <QVariantList>

class QWidget;
namespace db
{
class Recordset;
}

// What the kind tests recognise: the row of the recognition table (0: none), the window's
// `Tag`, its caption, the catalogue and the statement.
struct ConditionList {
    int row = 0;
    QString tag;
    QString caption;
    QString catalogue; // "VARIE" in the shared folder, others in the company folder
    QString statement;
};

// Takes the registry key out of a "*key*kind" text; the kind keeps the rest.
QString takeRegistryKey(QString &kind);
// The recognition of a kind (after the key is taken out).
ConditionList conditionListOf(const QString &kind);
// The kind with the "+" marker that the set-up appends for the row's kinds.
QString withWriteMarker(const QString &kind, int row, const QString &callerTag);
// The grid layout of a recognised row.
ListGridLayout conditionGridOf(int row, const QString &kind);
// The caller code of the window: the later rule that applies wins; empty when none does.
QString conditionCallerCode(const QString &callerTag, const QString &kind, const QString &registryKey);
// Writes the chosen row (null when the user left) into the caller by the rows of the
// write-back table that match the kind.
void writeConditionChoice(const QString &kind, QWidget *caller, db::Recordset *chosen, bool confirmed);

// The lookup for a condition field. `kind` is changed in place as the set-up changes it.
void SeekXXXSql(QString &kind, QWidget *caller);
