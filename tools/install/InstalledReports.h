#pragma once
// The report definitions of data/reports, written into the reports folders of the shared
// folder: STAMPE with the catalogue's Italian texts, STAMPE-US with its English ones,
// replacing older copies.

#include <QString>

// Returns an empty text, or what could not be written.
QString installReports(const QString &from, const QString &messagesFile, const QString &shared);
