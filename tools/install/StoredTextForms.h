#pragma once
// The upgrade of the texts an earlier version stored in another form than the column keeps.
//
// The date texts of the columns whose writers once disagreed on their length:
// the journal's entries, VAT register and withholding rows (eight digits, "ddmmyyyy"), the
// bank, analytic and Intrastat movements and the invoices' headers (six digits, "ddmmyy"), the
// production launches' rows (eight digits). An installation made before every writer of such a
// column used its one form holds both; the upgrade writes each date text of the other length
// in the column's own, read in the installation's order. A text that is no date in that order,
// and an eight-digit date whose year the two-digit-year rule would not give back (1926 is no
// "26"), stays as it is.
//
// On a month-first installation the last sales' dates (ARTICOLI tbUltVend.DATA) and the supplier
// prices' update and availability dates (tbArtForn DATA1, DATA2), which an earlier version wrote
// day first ("dd-mm-yy") beside the month-first texts of the windows, are written month first
// where the order is certain: the first two digits above 12 cannot be a month. A text whose day
// and month are both 12 or less cannot be told apart from a month-first one and stays as it is.

#include <QStringList>

namespace db
{
class Session;
}

// Converts the date texts of the catalogue `catalogue` ("CONTABPN", "FATTURE", "PRODUZ", and
// "ARTICOLI" on a month-first installation; any other has none), each kind of conversion in one
// transaction. `monthFirst`: the installation stores its dates month first. Returns a line for
// each column it changed, naming the rows changed.
QStringList convertStoredDateForms(db::Session &session, const QString &catalogue, bool monthFirst);

// The VAT rates the job and quote lines keep as text (COMMESSE tbComm…, tbPrvv… CODICE_IVA): a
// rate an earlier version wrote in the Italian form ("10,5", which the documents' totals once
// read as 0 %) is written as the writers now keep it ("10.5"); every other text stays. Returns
// a line for each column it changed.
QStringList convertStoredRateTexts(db::Session &session, const QString &catalogue);
