#pragma once
// The report definitions of data/reports, written into the reports folders of the shared
// folder: STAMPE with the catalogue's Italian texts, STAMPE-US with its English ones.
// A report the office changed is kept: a report is written over only while it is still the
// version the installation shipped (each folder's ".shipped" list keeps the fingerprint of
// what was written into it); otherwise the shipped version goes beside it, under the report's
// name followed by ".new", which the program does not read.

#include <QString>
#include <QStringList>

// Returns an empty text, or what could not be written. `written`, when given, receives a line
// for each file written (or kept, with the file written beside it).
QString installReports(const QString &from, const QString &messagesFile, const QString &shared,
                       QStringList *written = nullptr);
