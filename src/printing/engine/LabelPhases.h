#pragma once
// The phases of a job row's product sheet on its labels. A job row that refers to a product
// sheet (RIFSP above 0) has its processing lines (TIPO "L") in the same rows table; a label
// field named "> SP_FASE <" prints the phase counter, "> SP_<column> <" that column of the
// current phase. The fields from the first phase field on are printed once per phase, each
// time 960 twips lower.

#include <QList>
#include <QString>
#include <QVariantMap>

namespace db
{
class Connection;
}

// How far down each further phase of a label is printed, in twips.
constexpr double labelPhaseStep = 960.0;

// A field name of the phases ("> SP_…").
bool isLabelPhaseName(const QString &name);
// The phase counter's name, "> SP_FASE <".
bool isLabelPhaseCounter(const QString &name);
// The column of a phase field: the text between "> SP_" and the name's last two characters.
QString labelPhaseColumn(const QString &name);

// The phases of a job row: the processing lines of the same article, product sheet and row of
// the document, in their order. A row without a product sheet has none (never another row's).
QList<QVariantMap> labelRowPhases(db::Connection &document, const QString &rowsTable, const QVariant &numeroDoc,
                                  const QVariantMap &row);
