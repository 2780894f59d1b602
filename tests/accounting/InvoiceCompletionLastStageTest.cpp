// The last stage of an invoice entry's completion: the open items scheduled on what the party
// owes less what the document was paid already, the down-payment and rounding rows with the
// party's counter-row (none at all when an account is missing), the engines called in their
// fixed order inside the completion's transaction with their windows after the commit, and a
// failing engine that leaves the entry, its rows and its open items as they were.
#include "InvoiceCompletionFixture.h"
#include "core/GlobalFolders.h"
#include "core/PostingTransaction.h"

#include <cmath>

namespace
{

using namespace invoice_completion_test;

// Each test here posts an entry and completes it through postAndComplete, takes its number from
// lastEntry, then reads the journal and the open items back from the catalogues to compare them
// with worked figures. The payment term travels in the fixture's `payment`, which SetUp points at
// a term of one instalment. Calling complete afterwards works on the same entry, which is how
// rewriting, loss of the open items and undoing are checked. The engine tests swap the engines for
// recorders through the options, so only the order, the transaction state and the notices are
// under test there.
constexpr int lastStagePaymentTerm = 950;

class InvoiceLastStageTest : public GestPNota1Test
{
protected:
    // A fatal failure or skip in the base SetUp only returns from that function, so it has to be
    // asked for here before any catalogue is touched.
    void SetUp() override
    {
        GestPNota1Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the takings causal marked as keeping open items too: causal 9 never schedules any
        session("CONTAB.mdf")->execute(QStringLiteral("UPDATE tbCaus SET GESTPART = 1 WHERE NUMERO = 9"));
        // one instalment, at the end of the month
        const auto varie = db::pooledSession(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")));
        // Clearing the code first leaves exactly one row for the term after the insert, whatever
        // the catalogue held before.
        varie->execute(QStringLiteral("DELETE FROM tbPagam WHERE CODICE_PAG = ?"), {lastStagePaymentTerm});
        varie->execute(QStringLiteral("INSERT INTO tbPagam (CODICE_PAG, XXX, TIPO, NUMERO_RATE, SPESE, TP, IVA1RATA, "
                                      "IVA1RATASOLO, INIZIO_SCAD, INIZIO_GG, INTERVALLO, INTERV_GG, NOMESIESCL) "
                                      "VALUES (?, 'RIMESSA', 'RD', 1, 0, 1, 0, 0, 2, 0, 2, 0, 0)"),
                       {lastStagePaymentTerm});
        // The completion takes its term from this field; a test that sets it to 0 completes the
        // entry without a term.
        payment = lastStagePaymentTerm;
    }

    // The amount scheduled for the entry (TOTSALDO of its open items; Null: none).
    QVariant scheduled(int numReg)
    {
        return rows("ANNI.mdf", QStringLiteral("SELECT MAX(TOTSALDO) FROM tbPartite WHERE NUMREG = ? AND NUMDOC = ?"),
                    {numReg, number})
            .value(0)
            .value(0);
    }
    // The rows of the last stage: account, side, amount, GENERATA, note.
    Table lastStageRows(int numReg)
    {
        // A debit amount stands in IMPORTO and a credit amount in IMPORTO1, so the CASE brings
        // both into one column. The order by SQZ makes the comparison depend on the sequence of
        // the rows: the paid amounts (1209) first, then the party's counter-row (1206).
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT NUMCONTO, DAREAVERE, CASE WHEN DAREAVERE = 'D' THEN IMPORTO ELSE IMPORTO1 "
                                   "END, GENERATA, NOTE FROM tbPNotaa25 WHERE NUMREG = ? AND GENERATA IN (1206, 1209) "
                                   "ORDER BY SQZ"),
                    {numReg});
    }
    double dare(int numReg)
    {
        // The entry's debit total as its head stores it. If the entry does not exist, the chained
        // value(0) calls give an empty value and the result is 0.
        return rows("CONTABPN.mdf", QStringLiteral("SELECT DARE FROM tbPNota25 WHERE NUMREG = ?"), {numReg})
            .value(0)
            .value(0)
            .toDouble();
    }
};

// Builds an expected row in the column order of lastStageRows, so that whole tables can be
// compared with one ==.
QVariantList lastStageRow(const char *account, const char *side, double amount, int generated, const QString &note)
{
    return {QString::fromLatin1(account), QString::fromLatin1(side), amount, generated, note};
}

TEST_F(InvoiceLastStageTest, PaidAmountsBecomeRowsAndLeaveTheScheduleSmaller)
{
    const QString acconto = DizionMsg(1209) + QStringLiteral(" Acconto *");
    const QString abbuono = DizionMsg(1209) + QStringLiteral(" Abbuono *");
    const QString counter = DizionMsg(1206);
    struct Case {
        const char *name;
        Fields paid;
        const char *missingAccount; // removed from the chart first
        int told;                   // the information shown, 0 none
        double dare;
        double scheduled;
        Table rows;
    };
    const QString a = QStringLiteral("ACCONTO"), b = QStringLiteral("ABBUONO"), o = QStringLiteral("TOTOMAG"),
                  k = QStringLiteral("CAPARRA");
    // The document is 1000 plus 220 of VAT, 1220. A down-payment of 100 adds a debit and a credit
    // row of 100: the debit total becomes 1320 and 1220 - 100 = 1120 is scheduled. With 100, 5 and
    // 15 the last two share one row of 20, giving 1220 + 120 = 1340 and 1220 - 120 = 1100. A
    // missing account drops all the rows, the cash row included, yet the schedule still falls:
    // 1220 - 105 = 1115. The deposit lowers the schedule without any row.
    const Case cases[] = {
        {"a down-payment of 100",
         {{a, 100}},
         nullptr,
         0,
         1320,
         1120,
         {lastStageRow("420001", "D", 100, 1209, acconto), lastStageRow("3000000001", "A", 100, 1206, counter)}},
        {"the cash account missing", {{a, 100}}, "420001", 109, 1220, 1120, {}},
        {"a deposit of 50 only", {{k, 50}}, nullptr, 0, 1220, 1170, {}},
        {"down-payment, discount and free goods",
         {{a, 100}, {b, 5}, {o, 15}},
         nullptr,
         0,
         1340,
         1100,
         {lastStageRow("420001", "D", 100, 1209, acconto), lastStageRow("951003", "D", 20, 1209, abbuono),
          lastStageRow("3000000001", "A", 120, 1206, counter)}},
        {"the discount account missing after a sound cash account", {{a, 100}, {b, 5}}, "951003", 110, 1220, 1115, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // an account of the chart taken out for the case, and put back after it
        QVariant missingDescription;
        // The description is read before the row is deleted, since the account is inserted again
        // with it at the end of the case.
        if (c.missingAccount) {
            missingDescription = scalar("CONTAB.mdf", QStringLiteral("SELECT DESCR1 FROM tbPConti WHERE CODCONTO = ?"),
                                        {QLatin1String(c.missingAccount)});
            session("CONTAB.mdf")
                ->execute(QStringLiteral("DELETE FROM tbPConti WHERE CODCONTO = ?"), {QLatin1String(c.missingAccount)});
        }
        prompt->clear();
        if (c.told)
            prompt->answer(ui::vbOK);
        // The result is 0 even with an account missing: the message informs, and the entry is
        // completed without the last stage's rows.
        ASSERT_EQ(postAndComplete(1, sale(c.paid), {docRow(1000, 1)}), 0);
        const int numReg = lastEntry();
        if (c.told) {
            ASSERT_FALSE(prompt->texts().isEmpty());
            // Only the last text is compared, so the check does not depend on messages shown
            // earlier in the posting.
            EXPECT_EQ(prompt->texts().last(), DizionMsg(c.told));
        }
        EXPECT_EQ(lastStageRows(numReg), c.rows);
        EXPECT_NEAR(dare(numReg), c.dare, 1e-9);
        EXPECT_NEAR(scheduled(numReg).toDouble(), c.scheduled, 1e-9);
        expectBalanced(numReg);

        // completed again, the rows are written anew, not beside the old ones
        if (c.told)
            prompt->answer(ui::vbOK);
        // The figures are read under the same numReg as before. Rows added beside the old ones
        // would double the table, and the first case's debit total would go from 1320 to 1420.
        ASSERT_EQ(complete(1, sale(c.paid), {docRow(1000, 1)}), 0);
        EXPECT_EQ(lastStageRows(numReg), c.rows);
        EXPECT_NEAR(dare(numReg), c.dare, 1e-9);
        expectBalanced(numReg);
        if (c.missingAccount)
            session("CONTAB.mdf")
                ->execute(QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES (?, ?)"),
                          {QLatin1String(c.missingAccount), missingDescription});
    }
}

TEST_F(InvoiceLastStageTest, TheScheduleIsWhatThePartyOwes)
{
    struct Case {
        const char *name;
        short causal;
        Fields header;
        QList<Fields> lines;
        double scheduled;
    };
    // With 220 of VAT, the purchase moves 60 %, 132, to the cost side, but the supplier is still
    // owed 1220. In the intra-EU case the VAT is posted as a pair that cancels out, so only the
    // 1000 is owed.
    const Case cases[] = {
        {"a sale: its total", 1, sale(), {docRow(1000, 1)}, 1220},
        {"a purchase with 60 % of its VAT not deductible: without the cost rows' VAT",
         2,
         purchase(),
         {docRow(1000, 18)},
         1220},
        {"an intra-EU purchase: without the VAT of the pair",
         22,
         purchase({{QStringLiteral("CEE"), -1}}),
         {docRow(1000, 1)},
         1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(postAndComplete(c.causal, c.header, c.lines), 0);
        const int numReg = lastEntry();
        EXPECT_NEAR(scheduled(numReg).toDouble(), c.scheduled, 1e-9);
        // the party's balance in the entry
        const double owed =
            rows("CONTABPN.mdf",
                 QStringLiteral(
                     "SELECT SUM(CASE WHEN DAREAVERE = 'D' THEN IMPORTO ELSE -IMPORTO1 END) FROM tbPNotaa25 "
                     "WHERE NUMREG = ? AND (NUMCONTO LIKE '30%' OR NUMCONTO LIKE '70%') AND LEN(NUMCONTO) = 10"),
                 {numReg})
                .value(0)
                .value(0)
                .toDouble();
        // The sum is debit less credit, so the party of a sale comes out positive (1220) and that
        // of a purchase negative (-1220); the schedule holds the amount without a sign.
        EXPECT_NEAR(std::fabs(owed), c.scheduled, 1e-9);
        expectBalanced(numReg);
    }
}

TEST_F(InvoiceLastStageTest, RemovingTheEntryTakesItsOpenItems)
{
    ASSERT_EQ(postAndComplete(1, sale(), {docRow(1000, 1)}), 0);
    const int numReg = lastEntry();
    // Makes sure there is something to remove; without open items at this point the zero count at
    // the end would prove nothing.
    ASSERT_NEAR(scheduled(numReg).toDouble(), 1220, 1e-9);
    frmCtFV host;
    short causal = 1;
    double total = 0;
    // The entry is removed through GestPNota itself, with 1 as the first argument, and not by
    // deleting rows, so the open items in the other catalogue have to go as part of the same call.
    ASSERT_EQ(host.GestPNota(1, number, QStringLiteral("15032025"), QStringLiteral("15032025"), causal, 1, 0, total, 0,
                             QString(), QString(), false, completionRecords({sale()}), yy),
              0);
    EXPECT_EQ(
        scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPNota25 WHERE NUMREG = ?"), {numReg}).toInt(), 0);
    EXPECT_EQ(scalar("ANNI.mdf",
                     QStringLiteral("SELECT COUNT(*) FROM tbPartite WHERE NUMREG = ? AND DATADOC = '15032025'"),
                     {numReg})
                  .toInt(),
              0);
}

TEST_F(InvoiceLastStageTest, CompletedAgainWithoutATermTheEntryLosesItsOpenItems)
{
    ASSERT_EQ(postAndComplete(1, sale(), {docRow(1000, 1)}), 0);
    const int numReg = lastEntry();
    ASSERT_NEAR(scheduled(numReg).toDouble(), 1220, 1e-9);
    // From here the completion has no term, so it must delete the items written by the first run
    // and schedule none in their place.
    payment = 0;
    ASSERT_EQ(complete(1, sale(), {docRow(1000, 1)}), 0);
    // The entry keeps its number: it was rewritten, not replaced by a new one, and the debit total
    // below stays at 1220.
    EXPECT_EQ(lastEntry(), numReg);
    EXPECT_EQ(scalar("ANNI.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPartite WHERE NUMREG = ?"), {numReg}).toInt(),
              0);
    EXPECT_NEAR(dare(numReg), 1220, 1e-9);
    expectBalanced(numReg);
}

// Records the engines' calls: their order, whether the completion's transaction was open,
// and the windows they would open (kept for after the commit).
struct LastStageEngineLog {
    // One list for calls, windows and failure notices, so a single comparison checks their order
    // across all the engines.
    QStringList calls;
    // The engines returned hold a pointer to this log, so it must outlive the options and the
    // completion that uses them. `failing` names the engine that returns -1; empty, none fails.
    InvoiceCompletionEngines engines(const QString &failing = QString())
    {
        const auto engine = [this, failing](const QString &name) {
            return [this, name, failing](InvoiceEngineCall &call) {
                // The transaction state is read during the call itself, which is what tells " in"
                // from " out".
                calls << name + (call.journal.inTransaction() ? QStringLiteral(" in") : QStringLiteral(" out"));
                // Registered before the failure is decided, so a failing engine leaves a window
                // waiting as well; the failure test relies on it never being opened.
                call.notices.afterCommit([this, name] { calls << name + QStringLiteral(" window"); });
                if (name == failing) {
                    // The failure notice is handed over, not run here, so its place in the list
                    // shows when the completion tells it.
                    call.notices.setFailure([this, name] { calls << name + QStringLiteral(" failure told"); });
                    return -1;
                }
                return 0;
            };
        };
        // The four are given by position, so this order must match that of the members of
        // InvoiceCompletionEngines.
        return {engine(QStringLiteral("withholding")), engine(QStringLiteral("analytic")),
                engine(QStringLiteral("treasury")), engine(QStringLiteral("intrastat"))};
    }
};

TEST_F(InvoiceLastStageTest, EnginesRunInOrderInsideTheTransactionAndTheirWindowsAfterIt)
{
    struct Case {
        const char *name;
        short causal;
        Fields header;
        QStringList calls;
    };
    const QString r = QStringLiteral("RITENUTA");
    // RITENUTA is set on both the purchase and the sale, yet only the purchase calls the
    // withholding engine. The windows form a block after all the calls, in the order in which the
    // engines registered them.
    const Case cases[] = {
        {"a purchase with withholding",
         2,
         purchase({{r, 1}}),
         {"withholding in", "analytic in", "treasury in", "intrastat in", "withholding window", "analytic window",
          "treasury window", "intrastat window"}},
        {"a sale with withholding",
         1,
         sale({{r, 1}}),
         {"analytic in", "treasury in", "intrastat in", "analytic window", "treasury window", "intrastat window"}},
        {"takings (causal 9): no Intrastat",
         9,
         sale({{QStringLiteral("ACCONTO"), 100}}),
         {"analytic in", "treasury in", "analytic window", "treasury window"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case, since the calls pile up in the list.
        LastStageEngineLog log;
        GestPNota1Options options;
        options.engines = log.engines();
        ASSERT_EQ(postAndComplete(c.causal, c.header, {docRow(1000, 1)}, 0, 0, options), 0);
        EXPECT_EQ(log.calls, c.calls);
        const int numReg = lastEntry();
        expectBalanced(numReg);
        // SetUp switched GESTPART on for this causal, so the empty schedule cannot come from that
        // flag; the down-payment of 100 in the header leaves no rows either.
        if (c.causal == 9) {
            // no open items, no down-payment rows
            EXPECT_TRUE(scheduled(numReg).isNull());
            EXPECT_TRUE(lastStageRows(numReg).isEmpty());
        }
    }
}

TEST_F(InvoiceLastStageTest, AFailingEngineLeavesEverythingAsItWas)
{
    ASSERT_EQ(postAndComplete(1, sale(), {docRow(1000, 1)}), 0);
    const int numReg = lastEntry();
    // Taken before the second completion, so that rows and VAT can be compared whole and not just
    // by their totals.
    const Table entryBefore = entryRows(numReg);
    const Table vatBefore = vatRows(numReg);
    const QVariant scheduledBefore = scheduled(numReg);
    ASSERT_NEAR(scheduledBefore.toDouble(), 1220, 1e-9);

    // completed again with a down-payment and another document amount: the treasury fails
    LastStageEngineLog log;
    GestPNota1Options options;
    options.engines = log.engines(QStringLiteral("treasury"));
    // Both the amount (2000 for 1000) and the down-payment differ from the first run, so anything
    // left behind by the second would show in the rows, the VAT or the schedule.
    EXPECT_EQ(complete(1, sale({{QStringLiteral("ACCONTO"), 100}}), {docRow(2000, 1)}, 0, 0, options), -1);
    // Intrastat comes after the treasury and is not called. No window appears either, although the
    // analytic engine had succeeded and registered one: without a commit they are dropped, and
    // only the failure is told.
    EXPECT_EQ(log.calls, (QStringList{"analytic in", "treasury in", "treasury failure told"}));
    EXPECT_EQ(entryRows(numReg), entryBefore);
    EXPECT_EQ(vatRows(numReg), vatBefore);
    EXPECT_EQ(scheduled(numReg), scheduledBefore);
    EXPECT_NEAR(dare(numReg), 1220, 1e-9);
    expectBalanced(numReg);
}

} // namespace
