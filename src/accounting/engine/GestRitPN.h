#pragma once
// The journal entry of a withholding invoice brought into line with its register row:
//   - the withholding lines (the withholding account CONTOCOMP credited, the supplier's
//     sub-account "70" + "0"/"1" + code in seven digits debited with the withholding) and,
//     with out-of-scope expenses, the expenses line on CONTOSPES; a later run replaces the
//     lines of the earlier one (recognised by their GENERATA mark, 1199 and 1200, the numbers
//     of their notes);
//   - the VAT rows around the pension-fund contribution and the expenses (the contribution
//     row carries the base and the contribution when they bear VAT, the contribution alone
//     when not; missing rows are added with the causal's codes; the main row takes the
//     register's taxable of its kind less what the invoice's other rates keep, so that the
//     VAT rows add up to the register row for any number of rates);
//   - the line that carries the taxable amounts (the first on an account beginning with "9"),
//     the VAT line "342000", the non-deductible VAT line, the supplier's credit and the
//     entry's totals DARE = AVERE = the sum of the debits.
// Accounts, VAT codes and the entry's lines are checked before anything is written: a missing
// one refuses the posting (message 406 or 10180) and changes nothing.

#include "accounting/engine/GestRitCalc.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>

// The GENERATA marks of the withholding lines and of the expenses line (the numbers of their
// notes); the invoice completion removes both kinds when it rebuilds a supplier's invoice.
constexpr int withholdingLineMark = 1199;
constexpr int withholdingExpensesLineMark = 1200;

// `header`: the entry's tbPNota<yy> row, opened on `journal`; `rows` and `vatRows` are
// reloaded with the entry's lines (ordered by SQZ) and VAT rows; `registerRow`: the stored
// register row (TOTA, TOTB, TOTC, TOTD, TOTG, TOTL). `year`: the two-digit suffix.
void GestRitPN(db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows,
               db::RecordsetPtr &vatRows, const WithholdingCausal &causal, const db::RecordsetPtr &registerRow,
               const QString &year);
