// The warehouse's one rule, on the demonstration company's ARTICOLI tables on both engines: an
// article's totals in a warehouse are what its lots hold (on hand, on order, committed). Seeded
// random sequences of picks, stock postings, reversals and supplier changes keep it after each
// step, and a lot another workstation moved meanwhile keeps that move.
#include "PickerFixture.h"

#include "articles/engine/JobLineFromPick.h"
#include "articles/engine/LotStore.h"
#include "articles/engine/StockPosting.h"
#include "articles/engine/StockReversal.h"
#include "articles/engine/SupplierChange.h"
#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <cmath>
#include <random>

namespace
{

// One triple serves both sides of the comparison: the article's totals row and the sums over its
// lots. The zero defaults match what a missing row or an SQL NULL reads as.
struct WarehouseFigures {
    double quantity = 0, ordered = 0, committed = 0;
};

// The reading helpers name a catalogue instead of taking the test's own connection, so the tests
// call them outside their open transactions, after the commit or rollback.
class StockInvariantTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested again here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // These global options are pinned so that the postings run under the same settings
        // whatever an earlier test left behind.
        GOptions().VarSet = 0;
        GOptions().LstVndSpp = false;
        GOptions().NumDecPrz = 3;
    }

    // A code that is not found converts to 0, which is why the tests assert a number above 0
    // before using it.
    long article(const char *code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                      {QString::fromLatin1(code)})
            .toInt();
    }
    // Suppliers live in the CLIENTI catalogue, not with the articles. The tests use 0 for "no
    // supplier".
    long supplier(const char *name)
    {
        return scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                      QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = ?"),
                      {QString::fromLatin1(name)})
            .toInt();
    }
    WarehouseFigures totals(long number)
    {
        const db::QueryResult r =
            run(articoli(), QStringLiteral("SELECT QUANTITA, ORDINATO, IMPEGNATO FROM tbArt WHERE NUMERO = ?"),
                {qlonglong(number)});
        // The cells are those of the first row. value() gives an empty variant past the end, so an
        // article without a totals row reads as 0/0/0.
        return {r.cells.value(0).toDouble(), r.cells.value(1).toDouble(), r.cells.value(2).toDouble()};
    }
    WarehouseFigures lotSums(long number)
    {
        const db::QueryResult r =
            run(articoli(),
                QStringLiteral("SELECT SUM(QUANTITA), SUM(ORDINATO), SUM(IMPEGNATO) FROM tbSituaz WHERE NUMERO = ?"),
                {qlonglong(number)});
        // SUM over no rows yields NULL, which converts to 0, so an article without lots is in step
        // with totals of zero.
        return {r.cells.value(0).toDouble(), r.cells.value(1).toDouble(), r.cells.value(2).toDouble()};
    }
    // "on hand/on order/committed" of the totals and of the lots' sums, when they differ
    QString outOfStep(long number)
    {
        const WarehouseFigures t = totals(number), l = lotSums(number);
        // The tolerance absorbs rounding from adding doubles in a different order; a real move in
        // these tests is at least one whole unit.
        if (std::abs(t.quantity - l.quantity) < 1e-6 && std::abs(t.ordered - l.ordered) < 1e-6 &&
            std::abs(t.committed - l.committed) < 1e-6)
            return {};
        // The text makes a failed assertion show the figures: totals of 12 on hand against lots of
        // 10 read "totals 12/0/3, lots 10/0/3". An empty string means in step.
        return QStringLiteral("totals %1/%2/%3, lots %4/%5/%6")
            .arg(t.quantity)
            .arg(t.ordered)
            .arg(t.committed)
            .arg(l.quantity)
            .arg(l.ordered)
            .arg(l.committed);
    }
    // The order by SQZ matters: the random test picks a price by index, and a seed repeats its
    // sequence only if the list comes back in the same order.
    QList<double> lotPrices(long number)
    {
        QList<double> prices;
        // Binding the loop to the cells member keeps the whole temporary result alive until the
        // loop ends.
        for (const QVariant &v :
             run(articoli(), QStringLiteral("SELECT PREZZ_ACQU FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ"),
                 {qlonglong(number)})
                 .cells)
            prices << v.toDouble();
        return prices;
    }
    // A deleted lot reads as 0 here, so a test that expects a quantity above 0 also proves that
    // the lot still exists.
    double lotQuantity(qlonglong sqz)
    {
        return scalar(articoli(), QStringLiteral("SELECT QUANTITA FROM tbSituaz WHERE SQZ = ?"), {sqz}).toDouble();
    }
};

} // namespace

// A few hundred steps drawn from fixed seeds over four demo articles and a job: each step a
// pick into the job, a load, an unload, a customer commitment or a supplier order posted as the
// picker posts it, the reversal of such a row, or its move to another supplier, in the
// transaction of the article's lock; after each step every article's totals equal its lots.
TEST_F(StockInvariantTest, TotalsAreTheSumOfTheLotsAfterEveryStep)
{
    const QList<long> articles{article("VIT-M8X30"), article("VIT-M8X40"), article("RAC-GOM34"), article("TUB-RAME18")};
    // The leading 0 lets a step run without a supplier.
    const QList<long> suppliers{0, supplier("ACCIAIERIE VALBRENTA S.P.A."),
                                supplier("ELETTROFORNITURE ADRIATICHE S.R.L.")};
    // The rule is checked before the first step, so that a later failure can be blamed on a step
    // and not on the starting data.
    for (const long a : articles) {
        ASSERT_GT(a, 0);
        ASSERT_EQ(outOfStep(a), QString()) << "the demo's article " << a;
    }
    const long job = scalar(companyCatalogue(QStringLiteral("COMMESSE")),
                            QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 2"))
                         .toInt();
    ASSERT_GT(job, 0);
    // Each entry is split at the slash into the two causal fields. "P/" gives "P" and an empty
    // second part, so index 1 exists for each of them.
    const QStringList causals{QStringLiteral("C/F"), QStringLiteral("S/C"), QStringLiteral("X/C"),
                              QStringLiteral("X/F"), QStringLiteral("P/")};
    db::Connection c;
    c.Open(articoli());
    ui::TestPrompt prompt;
    int steps = 0;
    for (const unsigned seed : {117u, 2026u, 4711u}) {
        std::mt19937 random(seed);
        // Gives 0 to n-1, with n above 0. The raw generator with a remainder is used because its
        // output is fixed by the standard, while the library's distributions may differ between
        // platforms. Adding or moving a draw changes the rest of the seed's sequence.
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        for (int step = 0; step < 100; ++step, ++steps) {
            const long number = articles[pick(int(articles.size()))];
            const QStringList causal = causals[pick(int(causals.size()))].split(u'/');
            const double quantity = 1 + pick(40);
            const QList<double> prices = lotPrices(number);
            // About three times in four the price is one the article's lots already carry;
            // otherwise, or when it has no lots, it is 0.5 to 10.4 in tenths. Without lots the
            // draw of 4 is skipped.
            const double price =
                prices.isEmpty() || pick(4) == 0 ? 0.5 + pick(100) / 10.0 : prices[pick(int(prices.size()))];
            const long party = suppliers[pick(int(suppliers.size()))];
            const int what = pick(3);
            QString done;
            // the boxes a step may show: "spread over many lots, go on?" is answered Yes
            prompt.clear();
            for (int i = 0; i < 4; ++i)
                prompt.answer(ui::vbYes);
            // The whole step runs in one transaction on this connection, so a step that fails
            // halfway leaves neither lots nor totals changed.
            c.BeginTrans();
            try {
                if (what == 0) {
                    StockPostingInput in;
                    in.caller = QStringLiteral("3000");
                    in.article = number;
                    in.tipoCaus = causal[0];
                    in.clfrCaus = causal[1];
                    in.document = job;
                    in.deliveryDate = QStringLiteral("200326");
                    in.movementDate = QDate(2026, 3, 15);
                    in.quantity = quantity;
                    in.listPrice = in.netPrice = price;
                    in.ricarScon = pick(2) == 0;
                    in.vrf1 = party > 0 ? QString::number(party) : QString();
                    in.vrf2 = pick(2) == 0 ? QStringLiteral("1") : QString();
                    JobLinePick line;
                    line.caller = QStringLiteral("3000");
                    line.linesTable = QStringLiteral("tbComm26");
                    line.document = job;
                    line.headerDate = QStringLiteral("150326");
                    StockPostingResult result;
                    PostingNotices notices;
                    // Only the "P" causal writes a job line. The callback uses the same
                    // connection, so the line is committed or rolled back together with the stock.
                    const bool intoJob = causal[0] == QLatin1String("P");
                    const int posted = EsegueMg(
                        c, in,
                        [&](const StockPostingRow &row) {
                            if (intoJob)
                                writeJobLine(c, number, line, row);
                        },
                        result, &notices);
                    done = QStringLiteral("posting %1 of %2 at %3: %4")
                               .arg(causal.join(u'/'))
                               .arg(quantity)
                               .arg(price)
                               .arg(posted);
                    // A non-zero result is not an exception by itself; throwing here sends it to
                    // the rollback below instead of the commit. The description is set first so
                    // that the failure text keeps it.
                    if (posted != 0)
                        throw std::runtime_error("not posted");
                } else if (what == 1) {
                    StockReversalInput in;
                    in.caller = QStringLiteral("8");
                    in.article = number;
                    in.tipoCaus = causal[0];
                    in.clfrCaus = causal[1];
                    in.ricarScon = pick(2) == 0;
                    in.document = job;
                    in.quantity = quantity;
                    in.netUnitPrice = in.recordedCost = price;
                    in.party = party;
                    in.unit = QStringLiteral("PZ");
                    in.movementDate = QDate(2026, 3, 15);
                    StockReversalResult result;
                    // The callback answers yes about two times in three. It draws from the same
                    // generator, so the later sequence depends on how often the reversal asks.
                    reverseStock(c, in, result, [&] { return pick(3) != 0; });
                    done = QStringLiteral("reversal %1 of %2 at %3").arg(causal.join(u'/')).arg(quantity).arg(price);
                } else {
                    SupplierChangeInput in;
                    in.caller = QStringLiteral("8");
                    in.article = number;
                    in.tipoCaus = causal[0];
                    in.clfrCaus = causal[1];
                    in.document = job;
                    in.workingDate = QDate(2026, 3, 15);
                    in.quantity = quantity;
                    in.rowPrice = price;
                    in.unit = QStringLiteral("PZ");
                    in.oldSupplier = party;
                    // Drawn independently of the old supplier, so a move to the same supplier, or
                    // to none, is among the cases.
                    in.newSupplier = suppliers[pick(int(suppliers.size()))];
                    in.newPrice = 0.5 + pick(100) / 10.0;
                    moveRowToSupplier(c, in);
                    done = QStringLiteral("supplier change %1 of %2 at %3")
                               .arg(causal.join(u'/'))
                               .arg(quantity)
                               .arg(price);
                }
                // The commit stands inside the try, so an exception from it is handled like one
                // from the step.
                c.CommitTrans();
            } catch (const std::exception &e) {
                // The failing call may already have ended the transaction, so it is rolled back
                // only if still open. A failed step is an accepted outcome: the loop goes on and
                // the check below tests the state it left.
                if (c.inTransaction())
                    c.RollbackTrans();
                done += QStringLiteral(" (rolled back: %1)").arg(QString::fromUtf8(e.what()));
            } catch (const PostingRefused &) {
                if (c.inTransaction())
                    c.RollbackTrans();
                done += QStringLiteral(" (refused, rolled back)");
            }
            // All four articles are compared, not just the one drawn, so a step that disturbs
            // another article is caught too.
            for (const long a : articles)
                ASSERT_EQ(outOfStep(a), QString())
                    << "seed " << seed << " step " << step << ", article " << a << " after " << done.toStdString();
        }
    }
    prompt.clear();
    // Three seeds of 100 steps each; rolled-back steps count as well.
    EXPECT_EQ(steps, 300);
}

// A lot is moved by what this transaction changed of it: what another workstation committed on
// it meanwhile stays, and a lot that looks empty here but holds that other move is not deleted.
TEST_F(StockInvariantTest, ALotKeepsWhatAnotherWorkstationMovedMeanwhile)
{
    const long kit = article("KIT-STAFFA");
    ASSERT_GT(kit, 0);
    // Leaves the article with one lot of known content: 10 on hand at 2.4. These statements do not
    // write tbArt, so this test looks at the lot's quantity and not at the totals.
    run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)});
    run(articoli(),
        QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, ORDINATO, "
                       "IMPEGNATO) VALUES (?, 0, 2.4, 1, 'PZ', 10, 0, 0)"),
        {qlonglong(kit)});
    const qlonglong sqz =
        scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)}).toLongLong();
    const QDate day(2026, 3, 15);
    // A complete transaction on a second connection, committed on return. It runs in the same
    // thread while Alice's is open, so it relies on her read not blocking his write: she could not
    // go on to release him.
    const auto otherWorkstationMoves = [&](double quantity) {
        db::Connection bob;
        bob.Open(articoli());
        bob.BeginTrans();
        LotStore lots(bob, QString(), kit, 9, QString(), QStringLiteral("test"));
        QList<StockLot> read = lots.read(QStringLiteral("NUMERO = ?"), {qlonglong(kit)});
        ASSERT_EQ(read.size(), 1);
        read[0].quantity += quantity;
        lots.saveQuantities(read[0], day);
        bob.CommitTrans();
    };

    db::Connection alice;
    alice.Open(articoli());
    alice.BeginTrans();
    LotStore lots(alice, QString(), kit, 9, QString(), QStringLiteral("test"));
    QList<StockLot> read = lots.read(QStringLiteral("NUMERO = ?"), {qlonglong(kit)});
    ASSERT_EQ(read.size(), 1);
    // Alice has read 10; Bob's -2 commits 8. Her change is -1, so her save must give 7. Writing
    // her own figure would give 9, and applying the change twice would give 6.
    otherWorkstationMoves(-2);
    read[0].quantity -= 1;
    lots.saveQuantities(read[0], day);
    // saved twice, moved once
    lots.saveQuantities(read[0], day);
    alice.CommitTrans();
    EXPECT_DOUBLE_EQ(lotQuantity(sqz), 7);

    // Alice takes the 7 she sees while Bob brings 3: the lot stays with Bob's 3
    alice.BeginTrans();
    // A new read is needed, since the earlier copy still holds Alice's old figure and not the 7
    // now stored.
    read = lots.read(QStringLiteral("NUMERO = ?"), {qlonglong(kit)});
    otherWorkstationMoves(3);
    read[0].quantity -= 7;
    lots.saveQuantities(read[0], day);
    // Her copy has to look empty, or the removal below would not test the case. The table holds 7
    // + 3 - 7 = 3.
    ASSERT_TRUE(read[0].empty());
    // The removal has to go by what the stored lot holds, not by her copy, so the row survives
    // with 3.
    lots.remove(read[0].sqz);
    alice.CommitTrans();
    EXPECT_DOUBLE_EQ(lotQuantity(sqz), 3);
}
