#pragma once
// Pointing a report's tables at the company's databases: each table's database gets the
// company code, and the tables list ("yy" years, "CONTABPN+tbTesor+tbTesor" table entries,
// "-<database>+..." move entries) gives a table its per-year location or another database.

#include "platform/report/Report.h"
#include "printing/StampRpt.h"

// Points every table; returns whether the last list entry examined for the last table was
// a move (the viewer then does not refresh the report). `step` follows the work for the
// error box. Move entries in the list are shortened as they are used.
bool pointReportTables(report::Report &report, ReportList30 &tables, QString &step);
