/*
 * Rewrites an invoice's journal lines, VAT rows and header totals from the amounts stored in its
 * register row. It works in two phases: first it looks up accounts and VAT codes, plans each VAT
 * row in memory and finds the lines to restate, throwing a refusal when something is missing; only
 * then does it write. The debit total is summed from the table after the lines are written, so the
 * supplier's credit and the header totals come last. Finally both recordsets of the caller are
 * reopened on the new state.
 */
#include "accounting/engine/GestRitPN.h"

#include "accounting/engine/GestRit.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "platform/ui/Prompt.h"

#include <optional>
#include <vector>

namespace
{

constexpr int withholdingMark = withholdingLineMark;
constexpr int expensesMark = withholdingExpensesLineMark;

struct ChartAccount {
    QString code, descr1, descr2;
};

// Gives nothing both for an empty code, without a query, and for a code the chart doesn't hold, so
// the caller needs a single test before refusing.
std::optional<ChartAccount> chartAccount(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    const db::QueryResult r = withholdingSetupRows(
        withholdingChartFile(), QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2 FROM tbPConti WHERE CODCONTO = ?"),
        {code});
    if (r.rowCount == 0)
        return std::nullopt;
    return ChartAccount{r.cells[0].toString().trimmed(), r.cells[1].toString(), r.cells[2].toString()};
}

struct VatCode {
    int code = 0;
    double percIva = 0, percInd = 0;
    int tipoIva = -1;
};

// The VAT code with its rate, its non-deductible percentage and its kind, or nothing when the
// table has no such code.
std::optional<VatCode> vatCode(int code)
{
    const db::QueryResult r = withholdingSetupRows(
        withholdingVatFile(), QStringLiteral("SELECT PERC_IVA, PERC_IND, TIPO_IVA FROM tbAlqIva WHERE CODICE_IVA = ?"),
        {code});
    if (r.rowCount == 0)
        return std::nullopt;
    return VatCode{code, withholdingNumber(r.cells[0]), withholdingNumber(r.cells[1]),
                   int(withholdingNumber(r.cells[2]))};
}

// Builds the exception to throw. The box is not opened here but by the function the exception
// carries, when that is called.
PostingRefused refusal(int message)
{
    return {[message] { ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle); }};
}

// A VAT row of the entry and what the restatement does with it.
struct VatRowPlan {
    // The key by which the write phase updates or deletes the stored row.
    QVariant sqz;
    int code = 0;
    double percIva = 0;
    double imponibile = 0, iva = 0;
    // At most one of the two is set; with neither, the stored row stays as it is.
    bool restated = false, removed = false;
};

// The first line of the entry (not one of this routine's) that `condition` selects: its SQZ.
QVariant firstLine(db::Connection &journal, const QString &lines, const QVariant &numReg, const QString &condition,
                   const QVariantList &params = {})
{
    // The entry's number comes first because its placeholder precedes those of the condition.
    QVariantList all{numReg};
    all << params;
    const db::RecordsetPtr found = journal.OpenRecordset(
        QStringLiteral("SELECT TOP(1) SQZ FROM ") + lines +
            QStringLiteral(" WHERE NUMREG = ? AND (GENERATA IS NULL OR GENERATA NOT IN (1199, 1200)) AND ") +
            condition + QStringLiteral(" ORDER BY SQZ"),
        all);
    // A null result means that no line matches; the caller tests it before writing. Unmarked lines
    // need the IS NULL test in the statement, since NOT IN is not true for a null mark.
    return found->Eof() ? QVariant() : found->value(QStringLiteral("SQZ"));
}

} // namespace

void GestRitPN(db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows,
               db::RecordsetPtr &vatRows, const WithholdingCausal &causal, const db::RecordsetPtr &registerRow,
               const QString &year)
{
    auto head = [&header](const char *field) { return header->value(QLatin1String(field)); };
    auto reg = [&registerRow](const char *field) {
        return withholdingNumber(registerRow->value(QLatin1String(field)));
    };
    const QVariant numReg = head("NUMREG");
    const QString lines = QStringLiteral("tbPNotaa") + year;
    const QString vatTable = QStringLiteral("tbRegIva") + year;
    // The amounts come from the stored register row and are not calculated again, so the entry
    // follows what the register holds.
    const double totA = reg("TOTA"), totB = reg("TOTB"), totC = reg("TOTC"), totD = reg("TOTD"), totG = reg("TOTG"),
                 totL = reg("TOTL");

    // Accounts first: nothing is removed or written while one is missing.
    const std::optional<ChartAccount> withholdingAccount = chartAccount(causal.contoComp);
    if (!withholdingAccount)
        throw refusal(406);
    std::optional<ChartAccount> expensesAccount;
    // The expenses account is required only when there are expenses; a causal without one is
    // accepted otherwise.
    if (totG > 0) {
        expensesAccount = chartAccount(causal.contoSpes);
        if (!expensesAccount)
            throw refusal(406);
    }

    // The VAT rows, planned in the order the entry holds them.
    std::vector<VatRowPlan> plan;
    const db::RecordsetPtr stored =
        journal.OpenRecordset(QStringLiteral("SELECT SQZ, CODICE_IVA, PERC_IVA, PERC_IND, IMPONIBILE, IVA FROM ") +
                                  vatTable + QStringLiteral(" WHERE NUMREG = ? AND NOVIS = 0 ORDER BY SQZ"),
                              {numReg});
    // The two flags say which amounts still look for a VAT row. One that is still set after the
    // loop leads to an inserted row.
    bool contributionPending = causal.percCassa > 0;
    bool expensesPending = totG > 0;
    double nonDeductible = 0;
    int mainRow = -1;
    for (; !stored->Eof(); stored->MoveNext()) {
        VatRowPlan row;
        row.sqz = stored->value(QStringLiteral("SQZ"));
        row.code = int(withholdingNumber(stored->value(QStringLiteral("CODICE_IVA"))));
        row.percIva = withholdingNumber(stored->value(QStringLiteral("PERC_IVA")));
        row.imponibile = withholdingNumber(stored->value(QStringLiteral("IMPONIBILE")));
        row.iva = withholdingNumber(stored->value(QStringLiteral("IVA")));
        bool taken = false;
        // The first row with the contribution's code takes it. With SOGGIVA, TOTA 1000 and TOTB
        // 40, a 22% row becomes 1040 with VAT 228.80; without SOGGIVA the row holds just the 40.
        if (contributionPending && row.code == (causal.soggIva ? causal.codIva1 : causal.codIvaNon1)) {
            double expenses = 0;
            // When expenses share the contribution's code, one row carries both. Clearing the flag
            // keeps the next block from overwriting the sum with the expenses alone.
            if (row.code == causal.codIvaSp1 && expensesPending) {
                expenses = totG;
                expensesPending = false;
            }
            row.imponibile = expenses + (causal.soggIva ? totA + totB : totB);
            row.iva = ArrotDec(row.percIva * row.imponibile / 100);
            row.restated = taken = true;
            contributionPending = false;
        }
        if (expensesPending && row.code == causal.codIvaSp1) {
            row.imponibile = totG;
            row.iva = ArrotDec(row.percIva * totG / 100);
            row.restated = taken = true;
            expensesPending = false;
        }
        // This follows the two restatements above, so the percentage applies to their new VAT: 40%
        // of 228.80 adds 91.52.
        if (const double percInd = withholdingNumber(stored->value(QStringLiteral("PERC_IND"))); percInd > 0)
            nonDeductible += ArrotDec(percInd * row.iva / 100);
        // The main row is the last one reached before the contribution or the expenses find
        // theirs; with neither in play it is the last row of the entry. With SOGGIVA there is
        // none, as the contribution's row already carries the base.
        if (!causal.soggIva && (causal.percCassa == 0 || contributionPending) && (totG == 0 || expensesPending))
            mainRow = int(plan.size());
        // With a contribution and no main row so far, a row that took nothing is dropped. Under
        // SOGGIVA its taxable amount is already inside the contribution's row and would count
        // twice.
        if (!taken && mainRow < 0 && causal.percCassa > 0)
            row.removed = true;
        plan.push_back(row);
    }
    nonDeductible = ArrotDec(nonDeductible);
    if (mainRow >= 0) {
        // The main row takes the register's taxable of its kind (TOTC for the rates of type 3,
        // TOTA for the others) less what the other rows of that kind keep, so that the VAT
        // rows add up to the register row however many rates the invoice has.
        const auto exempt = [](int code) {
            // An unknown code is not exempt here, and the next function counts it as ordinary, so
            // it falls under TOTA.
            const std::optional<VatCode> kind = vatCode(code);
            return kind && kind->tipoIva == 3;
        };
        const auto ordinary = [](int code) {
            const std::optional<VatCode> kind = vatCode(code);
            return !kind || kind->tipoIva < 3;
        };
        VatRowPlan &main = plan[size_t(mainRow)];
        const bool mainExempt = exempt(main.code);
        double others = 0;
        for (size_t i = 0; i < plan.size(); ++i) {
            const VatRowPlan &row = plan[i];
            // Restated rows hold the contribution or the expenses, and removed rows will be gone;
            // neither keeps a part of the taxable amount.
            if (int(i) == mainRow || row.removed || row.restated)
                continue;
            if (mainExempt ? exempt(row.code) : ordinary(row.code))
                others += row.imponibile;
        }
        // With TOTA 1000 and rows of 700 at 22% and 300 at 10%, the second is the main row: it
        // gets 1000 - 700 = 300 and VAT 30.
        main.imponibile = ArrotDec((mainExempt ? totC : totA) - others);
        main.iva = ArrotDec(main.percIva * main.imponibile / 100);
        main.restated = true;
    }
    // The rows still missing, with their codes (the contribution's whatever SOGGIVA says).
    std::optional<VatCode> contributionCode, expensesCode;
    // The code is looked up only while the amount has no row. A filled value later means that a
    // row must be inserted.
    if (contributionPending && !(contributionCode = vatCode(causal.codIvaNon1)))
        throw refusal(406);
    if (expensesPending && !(expensesCode = vatCode(causal.codIvaSp1)))
        throw refusal(406);

    // The entry's lines that are restated must all be there.
    const QVariant taxableLine = firstLine(journal, lines, numReg, QStringLiteral("Substring(NUMCONTO, 1, 1) = '9'"));
    const QVariant vatLine = firstLine(journal, lines, numReg, QStringLiteral("NUMCONTO = '342000'"));
    QVariant nonDeductibleLine;
    // The non-deductible line is needed only when a contribution subject to VAT has changed the
    // VAT; otherwise its absence is no reason to refuse.
    const bool restatesNonDeductible = nonDeductible > 0 && causal.soggIva && causal.percCassa > 0;
    if (restatesNonDeductible)
        nonDeductibleLine =
            firstLine(journal, lines, numReg, QStringLiteral("NUMCONTO = '342000' AND NOTE = ?"), {DizionMsg(1202)});
    QVariant supplierLine;
    // Without contribution and expenses the supplier's credit stays as it was, so its line need
    // not be found.
    const bool restatesSupplier = totG > 0 || causal.percCassa > 0;
    if (restatesSupplier)
        supplierLine = firstLine(journal, lines, numReg,
                                 QStringLiteral("(Substring(NUMCONTO, 1, 3) = '700' OR Substring(NUMCONTO, 1, 3) = "
                                                "'701') AND IMPORTO1 IS NOT NULL"));
    // The last refusal. From here on the function writes, and later steps rely on these keys being
    // present.
    if (taxableLine.isNull() || vatLine.isNull() || (restatesNonDeductible && nonDeductibleLine.isNull()) ||
        (restatesSupplier && supplierLine.isNull()))
        throw refusal(10180);

    // The lines of an earlier run give way to the new ones.
    journal.Execute(QStringLiteral("DELETE FROM ") + lines + QStringLiteral(" WHERE NUMREG = ? AND GENERATA IN (?, ?)"),
                    {numReg, withholdingMark, expensesMark});
    // Both amount columns are in the statement and each line fills just one: IMPORTO for a debit,
    // IMPORTO1 for a credit.
    const QString insert =
        QStringLiteral("INSERT INTO ") + lines +
        QStringLiteral(" (NUMREG, NUMCONTO, DESCR1, DESCR2, DAREAVERE, IMPORTO, IMPORTO1, NOTE, PROFESS, GENERATA) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)");
    journal.Execute(insert, {numReg, withholdingAccount->code, withholdingAccount->descr1.left(30),
                             withholdingAccount->descr2.left(10), QStringLiteral("A"), QVariant(), totL,
                             DizionMsg(1199), withholdingMark});
    // A supplier with code 123 and ESTERO 0 gives the account 7000000123.
    const QString supplierAccount =
        QStringLiteral("70") + (withholdingNumber(head("ESTERO")) == 0 ? QStringLiteral("0") : QStringLiteral("1")) +
        QStringLiteral("%1").arg(qlonglong(withholdingNumber(head("CODICE_CF"))), 7, 10, QLatin1Char('0'));
    // The name is cut to fit the two description columns: the first 30 characters, then the next
    // 10.
    const QString name = head("NOMINATIVO").toString();
    journal.Execute(insert, {numReg, supplierAccount, name.left(30), name.mid(30, 10), QStringLiteral("D"), totL,
                             QVariant(), DizionMsg(1199), withholdingMark});
    if (expensesAccount)
        journal.Execute(insert, {numReg, expensesAccount->code, expensesAccount->descr1.left(30),
                                 expensesAccount->descr2.left(10), QStringLiteral("D"), totG, QVariant(),
                                 DizionMsg(1200), expensesMark});

    // The VAT rows.
    for (const VatRowPlan &row : plan) {
        // Rows with neither mark fall through both branches and are not touched.
        if (row.removed)
            journal.Execute(QStringLiteral("DELETE FROM ") + vatTable + QStringLiteral(" WHERE SQZ = ?"), {row.sqz});
        else if (row.restated)
            journal.Execute(QStringLiteral("UPDATE ") + vatTable +
                                QStringLiteral(" SET IMPONIBILE = ?, IVA = ? WHERE SQZ = ?"),
                            {row.imponibile, row.iva, row.sqz});
    }
    const QString addVat = QStringLiteral("INSERT INTO ") + vatTable +
                           QStringLiteral(" (NUMREG, CODICE_IVA, PERC_IVA, PERC_IND, IMPONIBILE, IVA, DATAREG, "
                                          "REGIVA, NOVIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)");
    if (contributionCode)
        journal.Execute(addVat, {numReg, contributionCode->code, contributionCode->percIva, contributionCode->percInd,
                                 totB, 0, head("DATAREG"), head("REGIVA")});
    if (expensesCode)
        journal.Execute(addVat, {numReg, expensesCode->code, expensesCode->percIva, expensesCode->percInd, totG,
                                 ArrotDec(expensesCode->percIva * totG / 100), head("DATAREG"), head("REGIVA")});

    // The lines that carry the amounts, and the entry's totals.
    auto setLine = [&](const QVariant &sqz, const char *column, double value) {
        journal.Execute(QStringLiteral("UPDATE ") + lines + QStringLiteral(" SET ") + QLatin1String(column) +
                            QStringLiteral(" = ? WHERE SQZ = ?"),
                        {ArrotDec(value), sqz});
    };
    // The expenses are left out because they have their own line on CONTOSPES; the non-deductible
    // VAT is added to the cost.
    setLine(taxableLine, "IMPORTO", totA + totB + totC + nonDeductible);
    setLine(vatLine, "IMPORTO", totD);
    if (restatesNonDeductible)
        setLine(nonDeductibleLine, "IMPORTO1", nonDeductible);
    // The sum must follow the inserts and the updates above, as it includes the withholding
    // debited to the supplier and the expenses line.
    const db::RecordsetPtr debits = journal.OpenRecordset(
        QStringLiteral("SELECT SUM(IMPORTO) AS T FROM ") + lines + QStringLiteral(" WHERE NUMREG = ?"), {numReg});
    const double total = ArrotDec(withholdingNumber(debits->value(QStringLiteral("T"))));
    // The supplier is credited with what the other credits leave. With taxable and contribution
    // 1040, VAT 228.80, withholding 200 and no other debits, the total is 1468.80 and the credit
    // 1268.80; with the 200 credited to CONTOCOMP both sides agree.
    if (restatesSupplier)
        setLine(supplierLine, "IMPORTO1", total - nonDeductible - totL);
    // A total is set only when it differs, so an unchanged header is not put into edit and the
    // Update below is skipped.
    for (const char *field : {"DARE", "AVERE"})
        if (withholdingNumber(head(field)) != total)
            header->fields().Item(QLatin1String(field)).setValue(total);
    if (header->EditMode() != db::adEditNone)
        header->Update();

    // The caller's recordsets were read before the inserts and deletions; reopening them lets the
    // code that follows work on the present rows.
    rows = journal.OpenRecordset(
        QStringLiteral("SELECT * FROM ") + lines + QStringLiteral(" WHERE NUMREG = ? ORDER BY SQZ"), {numReg});
    vatRows = journal.OpenRecordset(QStringLiteral("SELECT * FROM ") + vatTable +
                                        QStringLiteral(" WHERE NUMREG = ? AND NOVIS = 0 ORDER BY SQZ"),
                                    {numReg});
}
