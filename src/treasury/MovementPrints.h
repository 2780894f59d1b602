#pragma once
// The prints of the bank movements window: which report each choice of the print-choice
// dialog runs, the columns it adds to the list's statement and, for the advances detail,
// the report lists (tables and formulas) the report reads its own tables with.

#include <QDate>
#include <QString>
#include <array>

struct MovementPrint {
    QString report;         // the report file's name, without ".rpt"
    QString addedColumns;   // added to the list's select list (", A, B"); empty: the report's own tables
    bool tableList = false; // the choice passes the year's table list
};

// The print of a dialog option (1 to 6); an empty report for any other number.
MovementPrint movementPrintFor(int option);

// The tables list of the choices 4 to 6: the year suffix and the movements, and for the
// advances detail (`advances`) also the advances and the journal entry rows.
std::array<QString, 4> movementPrintTables(const QString &yearSuffix, bool advances);

// The date column the list is sorted by: 0 DATAV, 1 DATACONS, 2 DATAPRO, else DATA.
QString movementSortDateColumn(int sortEntry);

// The formula list of the advances detail: "Form1+Date(…)", "Form2+Date(…)" of the period
// and "Dataa+…" turning the sort list's stored date text (6 or 8 characters) into a date.
std::array<QString, 3> advancesDetailFormulas(const QDate &from, const QDate &to, int sortEntry);
