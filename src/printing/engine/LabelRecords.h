#pragma once
// The records of a label run of customers (kind 1), suppliers (kind 2) or articles (kind 3):
// the company catalogue the window names (a plain catalogue name, never a path), its table,
// one party by code, or the records of a statement the user typed, read as one read-only
// SELECT.

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The table of a kind: tbClienti, tbFornitori or tbArticoli; empty for other kinds.
QString labelSourceTable(int kind);

// The database file of catalogue `name` of the company's folder ("Clienti" →
// …\DITTAnnn\Clienti.mdf); none when the name is not a plain catalogue name.
std::optional<QString> labelSourceFile(const QString &name);

// What selects the records of a run of kinds 1 to 3.
struct LabelSourceSelection {
    int kind = 1;
    QString statement;   // a typed SELECT; replaces the rest
    QVariantList values; // the values bound to the statement's "?" (a chosen article condition)
    QString partyCode;   // kinds 1 and 2: one party
    bool byCode = false; // kind 3 without a statement: ordered by code (else by description)
};

// Thrown for a typed statement that is not one SELECT: nothing is run.
struct LabelStatementRefused {
};

// The records, column names upper-cased. Throws LabelStatementRefused and the data layer's
// errors.
QList<QVariantMap> labelSourceRecords(const QString &file, const LabelSourceSelection &selection);
