#pragma once
// The check of the stored six-character dates ("ddmmyy", "mmddyy" in the US order): of one
// date text, and of one date column of a table, walked until its first malformed date.

#include <QDate>
#include <QString>

// True when the six-character date `date` is not a valid date: the month out of 1–12, the
// 29th or later of February in a common year, or the year more than 20 years from `today`'s
// (the year is 2000 plus its last two digits). With `show`, an invalid date is told in the
// information box "Sect. VerifDtOrd() [" + `step` + "]"; a text that is no date at all ends
// in the error box with the same text.
bool VerifDtOrd(bool show, const QString &date, const QString &step, const QDate &today);

// `named` is "database file-table-column" (the file of the company folder, or a stored
// path). A blank text, fewer than two dashes or a blank column show message 99 and nothing
// else. The table and column must be the catalogue's own: another name is refused in the
// error box "Sect. VerifCampoData()". The rows are walked in the order the table returns them,
// blank dates passed over, until the first invalid date, which is told with "Ref." and the
// row's key (NUMREG for the journal tables, else NUMERO_DOC). Returns that key, or an empty
// text when every date is sound or the check could not run.
QString VerifCampoData(const QString &named, const QDate &today);
