// Stage 1 of an invoice entry's completion: the document's rows grouped by VAT code and by
// account, stamp duty and expenses placed, and the entry's VAT register rows rewritten.
#include "accounting/engine/InvoiceCompletionState.h"
#include "core/DateTexts.h"
#include "core/GlobalCurrency.h"
#include "core/Rounding.h"
#include "documents/engine/DocumentTotals.h"
#include "documents/engine/VatAmounts.h"

#include <utility>

namespace invoice_completion
{

namespace
{

// Message: more than nine VAT codes; more than twenty accounts.
constexpr int tooManyVatCodes = 10140;
constexpr int tooManyAccounts = 10141;

// Adds one row to the first group that is free (code 0) or already holds its VAT code, so groups
// fill from the front without gaps.
void joinVatGroup(Completion &c, const QString &rowAccount, double value)
{
    const db::RecordsetPtr &row = c.rows;
    const QVariant rowCode = fieldOf(row, "ALIQCOD");
    // A row without a code of its own is grouped under the currency settings' default code.
    const qint32 code = rowCode.isNull() ? GCurrency().CodIvaDef.trimmed().toInt() : rowCode.toInt();
    int slot = -1;
    for (int i = 0; i < int(c.vat.size()) && slot < 0; ++i) {
        const VatGroup &g = c.vat[i];
        if (g.code != 0 && g.code != code)
            continue;
        // with the per-account split, groups 0 to 6 keep one account each
        if (c.perAccountVat && i <= 6 && g.code != 0 && !g.account.isEmpty() && g.account != rowAccount)
            continue;
        // With the split, if account A holds a code in group 0, a row of account B with that code
        // passes on to group 1. From group 7 on the code alone decides, so accounts share a group
        // there.
        slot = i;
    }
    // refuse has to leave the function: slot is still -1 and would index c.vat below.
    if (slot < 0)
        refuse(tooManyVatCodes);
    VatGroup &g = c.vat[slot];
    g.code = code;
    if (code == c.settings.code("PVALQB", "PAALQB"))
        c.stampSlot = slot;
    // Rate and non-deductible percentage are overwritten by each joining row, so the last one
    // counts; taxable and packaging accumulate.
    g.rate = numberOf(row, "CODICE_IVA");
    g.taxable += value;
    // Packaging is summed apart from the taxable amount so that writeVatRegisterRows can add it
    // after the discounts.
    if (textOf(c.document, "TIPO_CAUS") != QLatin1String("C") &&
        textOf(c.document, "CLFR_CAUS") != QLatin1String("F") && c.causal != 9)
        g.packaging += numberOf(row, "PREZZ_CONAI") * c.cambio;
    g.nonDeductiblePercent = numberOf(row, "PERC_IND");
    if (c.perAccountVat && slot <= 6)
        g.account = rowAccount;
}

// Posts the row to group 0 when the document names its own account and takings are not split by
// account; otherwise searches for the row's account.
void joinAccountGroup(Completion &c, double value)
{
    const db::RecordsetPtr &row = c.rows;
    const double percInd = numberOf(row, "PERC_IND");
    // This is the row's whole VAT, worked out only when some of it is non-deductible; the
    // percentage is applied when it is added to the group. At 22% on 200 with PERC_IND 40 it is
    // 44, and the group receives 40 * 44 / 100 = 17.6.
    const double rowNonDeductible = percInd > 0 ? ArrotDec(numberOf(row, "CODICE_IVA") * value / 100) : 0.0;
    const QString ownAccount = textOf(c.document, "PCPART");
    if (!ownAccount.isEmpty() && !c.takingsByAccount) {
        AccountGroup &g = c.accounts[0];
        g.account = ownAccount;
        if (isSet(c.settings.row, "FORZCONTRVINC"))
            g.amount += value;
        g.nonDeductible += percInd * rowNonDeductible / 100;
        c.rowMode = 1;
        return;
    }
    QString account = textOf(row, "PCPART");
    if (c.takingsByAccount) {
        if (!ownAccount.isEmpty())
            account = ownAccount;
        else if (!account.isEmpty())
            c.rowAccount = true;
    }
    int slot = -1;
    for (int i = 0; i < int(c.accounts.size()) && slot < 0; ++i) {
        const AccountGroup &g = c.accounts[i];
        // A group counts as free only with no account and a zero amount. Rows without an account
        // therefore gather in one group of their own, matched by the empty name.
        if (g.account == account || (g.account.isEmpty() && g.amount == 0))
            slot = i;
    }
    if (slot < 0)
        refuse(tooManyAccounts);
    AccountGroup &g = c.accounts[slot];
    g.account = account;
    // For causal 9 the part returned by CalcScorp is taken out of the value, so the group holds
    // the net amount.
    g.amount += c.causal == 9 ? value - ArrotDec(CalcScorp(numberOf(row, "CODICE_IVA"), value)) : value;
    g.nonDeductible += percInd * rowNonDeductible / 100;
    if (!account.isEmpty())
        c.rowMode = 2;
}

} // namespace

// Fills the VAT and account groups in one pass over the rows, then lets CalcTotSpese place the
// expenses among the VAT groups. It must run before writeVatRegisterRows, which relies on hasRows,
// the groups and pendingExpenses.
void analyseDocumentRows(Completion &c)
{
    c.hasRows = c.rows && c.rows->RecordCount() > 0;
    if (!c.hasRows)
        return;
    bool documentCodeAmongRows = false;
    // the fresh goods total: the volume discount's threshold is tested on it, not on the
    // stored TOTXXX1, so that a second completion finds the discount as the first did
    double goodsBase = 0;
    const qint32 documentCode = fieldOf(c.document, "ALIQCOD").toInt();
    const QString ownAccount = textOf(c.document, "PCPART");
    for (c.rows->MoveFirst(); !c.rows->Eof(); c.rows->MoveNext()) {
        const double price = numberOf(c.rows, "PREZZ_VEND");
        const double value = price * c.cambio;
        const bool excluded = isSet(c.rows, "ESCL");
        // A zero-price row opens no VAT group but still reaches joinAccountGroup, where its
        // account can set rowMode.
        if (!excluded && price != 0) {
            const QString rowAccount = ownAccount.isEmpty() ? textOf(c.rows, "PCPART") : ownAccount;
            joinVatGroup(c, rowAccount, value);
            goodsBase += value;
            const QVariant rowCode = fieldOf(c.rows, "ALIQCOD");
            // Only a code written on the row counts here, not the default that joinVatGroup falls
            // back to.
            if (!rowCode.isNull() && rowCode.toInt() == documentCode)
                documentCodeAmongRows = true;
        }
        if (!excluded)
            joinAccountGroup(c, value);
    }
    c.rows->MoveFirst();

    if (c.causal == 9)
        return;
    // The position of each name is its index in c.expenses, so the order must agree with
    // stampDuty, collection, various, shipping and packing.
    const char *fields[expenseCount] = {"BOLLI", "INCASSO", "VARIE", "SPEDIZ", "IMBALLO"};
    for (int i = 0; i < expenseCount; ++i)
        c.expenses[i] = numberOf(c.document, fields[i]) * c.cambio;

    VatRateTable table;
    for (int i = 0; i < VatRateTable::slotCount; ++i) {
        table.code[i] = c.vat[i].code;
        table.rate[i] = c.vat[i].rate;
        table.taxable[i] = c.vat[i].taxable;
    }
    // Slot 0 fails the first test, so a stamp group sitting there is recognised by its code
    // instead.
    bool stampCodeGroup =
        c.stampSlot > 0 || (c.vat[0].code != 0 && c.vat[0].code == c.settings.code("PVALQB", "PAALQB"));
    double goodsTotal = 0, otherExpenses = 0;
    if (!CalcTotSpese(c.stampSlot, c.expenseSlot, stampCodeGroup, documentCodeAmongRows, c.document, c.settings.row,
                      table, ArrotDec(goodsBase), goodsTotal, otherExpenses, c.expenses[stampDuty],
                      c.expenses[collection], c.expenses[various], c.expenses[shipping], c.expenses[packing],
                      c.purchase ? QStringLiteral("Y") : QString()))
        refuse(tooManyVatCodes);
    for (int i = 0; i < VatRateTable::slotCount; ++i) {
        // A group that CalcTotSpese has just opened starts from a blank VatGroup, so no account or
        // packaging amount is left over in it.
        if (c.vat[i].code == 0 && table.code[i] != 0)
            c.vat[i] = VatGroup{};
        c.vat[i].code = table.code[i];
        c.vat[i].rate = table.rate[i];
        c.vat[i].taxable = table.taxable[i];
    }
    // Expenses still without a group wait here until writeVatRegisterRows adds them to one.
    if (otherExpenses > 0)
        c.pendingExpenses = otherExpenses;
    const bool anyExpense = c.expenses[stampDuty] != 0 || c.expenses[collection] != 0 || c.expenses[various] != 0 ||
                            c.expenses[shipping] != 0 || c.expenses[packing] != 0;
    if (anyExpense && c.rowMode == 0)
        c.rowMode = 2;
}

// Turns the groups into register rows and totals, held in memory until sendVatRegisterRows. It
// changes c.vat in place, so run it once per analysis: a second call would add the contribution
// and take the discounts again.
void writeVatRegisterRows(Completion &c)
{
    if (!c.hasRows)
        return;
    const qint32 stampCode = c.settings.code("PVALQB", "PAALQB");
    const qint32 expenseCode = c.settings.code("PVALQI", "PAALQI");
    c.totxxx = 0;
    c.totiva = 0;
    c.nonDeductibleVat = 0;
    c.vat[0].taxable += c.contribution;
    const bool takingsRegister = c.registerType == QLatin1String("C") && c.causal != 33 && c.causal != 34;
    const QString date = c.causal == 9 ? c.entryDate : longStoredDate(textOf(c.document, "DATAREG"));
    // the rows in the order of their groups, written together at the end
    QList<QVariantList> rows;
    for (int i = 0; i < int(c.vat.size()); ++i) {
        VatGroup &g = c.vat[i];
        if (g.code == 0)
            continue;
        // the stamp-code group is neither rounded nor discounted
        if (g.code != stampCode) {
            g.taxable = ArrotDec(g.taxable);
            // Groups opened for stamp duty or expenses take no discount; index 0 is always treated
            // as a goods group.
            const bool ownExpenseGroup = (i == c.stampSlot || i == c.expenseSlot) && i > 0;
            if (c.causal != 9 && !ownExpenseGroup) {
                const QVariant totxxx1 = fieldOf(c.document, "TOTXXX1");
                double base = totxxx1.isNull() ? 0.0 : totxxx1.toDouble() * c.cambio;
                const double discount = numberOf(c.document, "SCONTO1");
                // The base follows the taxable amount through the first discount, so the threshold
                // is compared with the discounted figure. With 1000, SCONTO1 10 and SCONTO 5, a
                // threshold of 800 is passed by 900 and the taxable amount becomes 855.
                if (discount > 0) {
                    g.taxable -= g.taxable * discount / 100;
                    base -= base * discount / 100;
                }
                const QVariant volume = fieldOf(c.document, "SCONTO");
                const QVariant threshold = fieldOf(c.document, "FATTMAGG");
                if (!volume.isNull() && !threshold.isNull() && threshold.toDouble() > 0 &&
                    base > threshold.toDouble()) {
                    g.taxable -= g.taxable * volume.toDouble() / 100;
                    c.volumeDiscount = true;
                }
                // Added after the discounts, so the expenses are not reduced, and then zeroed so
                // that only the first group that qualifies receives them.
                if (c.pendingExpenses > 0 && (g.code == expenseCode || isSet(c.document, "FORZALIQ"))) {
                    g.taxable += c.pendingExpenses;
                    c.pendingExpenses = 0;
                }
            }
        }
        g.taxable = ArrotDec(g.taxable + ArrotDec(g.packaging));
        double vat = 0;
        if (takingsRegister) {
            // In the takings register the amount includes VAT: the tax is extracted and the rest
            // becomes the taxable part, so the two add up to the original amount.
            vat = ArrotDec(CalcScorp(g.rate, g.taxable));
            g.taxable = ArrotDec(g.taxable - vat);
        } else {
            vat = ArrotDec(g.rate * g.taxable / 100);
        }
        double taxable = g.taxable;
        // Only the row's figures change sign; the group in c.vat keeps its own.
        if (c.creditNote) {
            taxable = -taxable;
            vat = -vat;
        }
        const QVariant account = c.perAccountVat && !g.account.isEmpty() ? QVariant(g.account) : QVariant();
        rows << QVariantList{c.numReg, c.entryRegister, date, g.code, g.rate, g.nonDeductiblePercent, taxable, vat,
                             0,        account};
        // The paired row repeats the amounts in the second register with NOVIS 1; the totals below
        // count them once.
        if (c.intraPair)
            rows << QVariantList{
                c.numReg, c.entryEuRegister, date, g.code, g.rate, g.nonDeductiblePercent, taxable, vat, 1, account};
        // On a credit note vat is already negative, so the share lowers the total: -44 at 40%
        // gives -17.6.
        if (vat != 0 && g.nonDeductiblePercent > 0)
            c.nonDeductibleVat = ArrotDec(c.nonDeductibleVat + g.nonDeductiblePercent * vat / 100);
        c.totxxx += taxable;
        c.totiva += vat;
    }
    c.vatRegisterRows = rows;
    c.totxxx = ArrotDec(c.totxxx);
    c.totiva = ArrotDec(c.totiva);
    c.takings = takingsRegister;
}

// Replaces the entry's register rows. The delete must come before the insert, or it would remove
// the new rows too; it also runs when there are no rows to write.
void sendVatRegisterRows(Completion &c)
{
    writeWithoutWaiting(c, QStringLiteral("DELETE FROM tbRegIva") + c.year + QStringLiteral(" WHERE NUMREG = ?"),
                        {c.numReg});
    // The columns must keep the order of the value lists built in writeVatRegisterRows. The
    // exchange empties the pending list, so the same rows are not inserted twice.
    insertWithoutWaiting(c, QStringLiteral("tbRegIva") + c.year,
                         {QStringLiteral("NUMREG"), QStringLiteral("REGIVA"), QStringLiteral("DATAREG"),
                          QStringLiteral("CODICE_IVA"), QStringLiteral("PERC_IVA"), QStringLiteral("PERC_IND"),
                          QStringLiteral("IMPONIBILE"), QStringLiteral("IVA"), QStringLiteral("NOVIS"),
                          QStringLiteral("PCPART")},
                         std::exchange(c.vatRegisterRows, {}));
}

} // namespace invoice_completion
