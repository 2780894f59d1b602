#pragma once
// The demonstration data of a US installation: written day first as every demonstration row
// is, then stored month first, as a US installation stores every date text.

namespace db
{
class Session;
struct ColumnDeclaration;
} // namespace db

// A date column: a short text column (six to ten characters) named as the system names its
// dates (DATA…, …_DATA, SCADDAT…, DTAPERT, SALVDATA).
bool isDateTextColumn(const db::ColumnDeclaration &column);

// Writes every date text of the catalogue's date columns (isDateTextColumn) again with its day
// and month exchanged: six or eight digits ("160326" → "031626", "16032026" → "03162026") and
// the texts with separators ("16/03/26" → "03/16/26"); a text of another form is left as it is.
void storeDemoDatesMonthFirst(db::Session &catalogue);
