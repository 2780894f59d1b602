// The stock effects and target rows of a fulfilment, driven by the run over jobs and quotes of
// the demonstration company: lots chosen, split, made and emptied, reservations following the
// documents that hold them, articles created for unknown codes, the target row's quantity,
// prices and mirror row, and a failure leaving everything as it was after the rollback. After
// every run the lots of the article moved by exactly what its totals moved, and its
// commitments by what its customer reservations moved.
#include "articles/engine/FulfilmentStockSteps.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "documents/DocumentsFixture.h"
#include "documents/engine/FiscalWarehouse.h"
#include "support/JobFulfilmentCall.h"

namespace fulfilment_stock_steps_test
{

struct Lot {
    double quantity, committed = 0, ordered = 0, cost = 5;
    long supplier = 0;
};

struct Line {
    QString code;
    double quantity;
    double amount;   // PREZZ_VEND, the row amount
    double cost = 5; // PREZZ_ACQU
    double net = 0;  // PREZZ_SCONT
    QString unit2 = {};
    double markUp = 0;      // SCON_RICAR
    QVariant original = {}; // PREZZ_ORIG
};

// Stock of an article: totals of warehouse 1, the sums of its lots there, its customer reservations.
struct Stock {
    double quantity = 0, ordered = 0, committed = 0;
    double lotQuantity = 0, lotOrdered = 0, lotCommitted = 0;
    double reserved = 0;
    int lots = 0;
};

// Fails the run once the stock of its second row is posted.
class FailingSteps : public FulfilmentStockSteps
{
public:
    void postStock(FulfilmentRun &run, FulfilmentPass &pass) override
    {
        FulfilmentStockSteps::postStock(run, pass);
        if (++calls == 2)
            throw db::DbException(db::adErrGeneralFailure, QStringLiteral("lot update failed"));
    }
    int calls = 0;
};

class FulfilmentStockStepsTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GOptions().NumDecPrz = 2;
        GOptions().FiscMg = false;
    }

    QString art() const { return QStringLiteral("ARTICOLI.mdf"); }

    // A new article with its totals in both demo warehouses and `lots` in the first.
    // With `netWeight` the article is sold by weight: its unit is its weight's unit.
    qlonglong article(const QString &code, const QList<Lot> &lots, double netWeight = 0)
    {
        const QString unit = netWeight > 0 ? QStringLiteral("KG.") : QStringLiteral("PZ");
        execute(art(),
                QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1, UNITA_MISP, PESONETTO) VALUES "
                               "(?, 'PROVA', ?, 'KG.', ?)"),
                {code, unit, netWeight});
        const qlonglong n =
            scalar(art(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code}).toLongLong();
        double q = 0, c = 0, o = 0;
        for (const Lot &l : lots) {
            execute(art(),
                    QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, "
                                   "ORDINATO, IMPEGNATO) VALUES (?, ?, ?, 1, 'PZ', ?, ?, ?)"),
                    {n, qlonglong(l.supplier), l.cost, l.quantity, l.ordered, l.committed});
            q += l.quantity;
            c += l.committed;
            o += l.ordered;
        }
        execute(art(), QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, ?, ?, ?)"),
                {n, q, o, c});
        execute(art(), QStringLiteral("INSERT INTO tbArt2 (NUMERO) VALUES (?)"), {n});
        return n;
    }

    Stock stock(qlonglong n)
    {
        Stock s;
        const QVariantList t =
            rows(art(), QStringLiteral("SELECT QUANTITA, ORDINATO, IMPEGNATO FROM tbArt WHERE NUMERO = ?"), {n})
                .value(0);
        s.quantity = t.value(0).toDouble();
        s.ordered = t.value(1).toDouble();
        s.committed = t.value(2).toDouble();
        const QVariantList l = rows(art(),
                                    QStringLiteral("SELECT SUM(QUANTITA), SUM(ORDINATO), SUM(IMPEGNATO), COUNT(*) "
                                                   "FROM tbSituaz WHERE NUMERO = ?"),
                                    {n})
                                   .value(0);
        s.lotQuantity = l.value(0).toDouble();
        s.lotOrdered = l.value(1).toDouble();
        s.lotCommitted = l.value(2).toDouble();
        s.lots = l.value(3).toInt();
        s.reserved = scalar(art(),
                            QStringLiteral("SELECT SUM(QUANTITA) FROM tbSituaz0 WHERE NUMERO = ? AND TIPO = 'C' "
                                           "AND RIFMAG = ''"),
                            {n})
                         .toDouble();
        return s;
    }
    // A reservation of the article's first lot in warehouse 1 for document `document`.
    void reserve(qlonglong n, const QString &kind, const QVariant &document, double quantity)
    {
        execute(art(),
                QStringLiteral("INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, QUANTITA) SELECT '', ?, "
                               "MIN(SQZ), ?, ?, ? FROM tbSituaz WHERE NUMERO = ?"),
                {n, kind, document, quantity, n});
    }
    double reserved(qlonglong n, const QString &kind)
    {
        return scalar(art(), QStringLiteral("SELECT SUM(QUANTITA) FROM tbSituaz0 WHERE NUMERO = ? AND TIPO = ?"),
                      {n, kind})
            .toDouble();
    }
    // The lots moved by what the totals moved; commitments by what the reservations moved.
    static void expectInStep(const Stock &before, const Stock &after)
    {
        EXPECT_DOUBLE_EQ(after.quantity - before.quantity, after.lotQuantity - before.lotQuantity);
        EXPECT_DOUBLE_EQ(after.ordered - before.ordered, after.lotOrdered - before.lotOrdered);
        EXPECT_DOUBLE_EQ(after.committed - before.committed, after.lotCommitted - before.lotCommitted);
        EXPECT_DOUBLE_EQ(after.committed - before.committed, after.reserved - before.reserved);
    }

    // A job (or, with `quote`, a quote) of demo customer 3 with its lines, fulfilled in full.
    // With `causal` the source acts as that document: 25 a customer order, 9 (type "X") a
    // supplier order.
    QVariant job(const QList<Line> &lines, bool markUp = false, bool quote = false, int causal = 0,
                 const QString &type = QStringLiteral("P"))
    {
        execute(QStringLiteral("COMMESSE.mdf"),
                QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, TIPO_CAUS, CLFR_CAUS, CODICE_CF, RICARSCON, EVASO, "
                               "DATACONS, CODICE_CAUS) VALUES (?, '150326', ?, ?, 3, ?, 'NO', '310326', ?)"),
                {900 + ++jobs, type, quote ? QStringLiteral("P") : QString(), markUp ? 1 : 0, causal});
        const QVariant key =
            scalar(QStringLiteral("COMMESSE.mdf"), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26"));
        for (const Line &l : lines) {
            const QVariant number =
                scalar(art(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {l.code});
            execute(QStringLiteral("COMMESSE.mdf"),
                    QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, NUMERO, UNITA_MIS1, "
                                   "QUANTITA, QUANTITA1, PREZZ_ACQU, PREZZ_VEND, PREZZ_SCONT, CODICE_IVA, ALIQCOD, "
                                   "VALUTA, UNITA_MIS2, PESONETTO, TARA, SCON_RICAR, PREZZ_ORIG) VALUES (?, 'A', ?, "
                                   "'Riga di prova', ?, 'PZ', ?, ?, ?, ?, ?, '22', 22, 1, ?, 8, 2, ?, ?)"),
                    {key, l.code, number.isNull() ? QVariant(999999) : number, l.quantity, l.quantity, l.cost, l.amount,
                     l.net, l.unit2, l.markUp, l.original});
        }
        return key;
    }

    // Runs the job into a new transport document of BOLLE (causal 5), or a quote into a new
    // customer order of MOVIMENT (causal 25), in one transaction; commits on success and shows
    // the notices, else rolls back.
    FulfilmentOutcome run(const QVariant &key, FulfilmentSteps &steps, bool order = false, int mode = 5,
                          double coefficient = 1, bool mirror = false)
    {
        const QString file = order ? QStringLiteral("MOVIMENT.mdf") : QStringLiteral("BOLLE.mdf");
        const QString heads = order ? QStringLiteral("tbMovOC") : QStringLiteral("tbMov26");
        auto c = connectionOn(file);
        c->BeginTrans();
        c->Execute(QStringLiteral("INSERT INTO ") + heads +
                       QStringLiteral(" (NUMERO, DATA, CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, CODICE_CF, DATACONS) "
                                      "VALUES (?, '150326', ?, ?, 'C', 3, '050426')"),
                   {900 + ++documents, order ? 25 : 5, order ? QStringLiteral("X") : QStringLiteral("S")});
        FulfilmentCall call = jobFulfilmentCall(
            c, key, mode, QStringLiteral("SELECT * FROM ") + heads + QStringLiteral(" WHERE NUMERO = ?"),
            900 + documents, order ? QStringLiteral("tbMovvOC") : QStringLiteral("tbMovv26"));
        target = call.targetHead->value(QStringLiteral("NUMERO_DOC"));
        call.targetCode = order ? QStringLiteral("6") : QStringLiteral("12");
        call.coefficient = coefficient;
        call.picker.lastSaleCustomer = QStringLiteral("3");
        if (mirror) {
            // the transport document's fiscal movement, as its header's creation writes it
            FiscalWarehouseMirror m(c);
            QString reference = QStringLiteral("12-") + QString::number(900 + documents);
            EXPECT_TRUE(MagazFiscal(m, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                                    reference, *call.targetHead, nullptr));
        }
        PostingNotices notices;
        call.notices = &notices;
        const FulfilmentOutcome outcome = MovInvv(call, steps);
        if (outcome.ok) {
            call.sourceHead->Update();
            c->CommitTrans();
            notices.showKept();
        } else {
            c->RollbackTrans();
        }
        return outcome;
    }

    // The target rows: quantity, amount, CODICE_CF, NUMERO.
    QList<QVariantList> targetRows(bool order = false)
    {
        return rows(order ? QStringLiteral("MOVIMENT.mdf") : QStringLiteral("BOLLE.mdf"),
                    QStringLiteral("SELECT QUANTITA, PREZZ_VEND, CODICE_CF, NUMERO, PREZZ_ACQU, PREZZ_SCONT, "
                                   "PREZZ_IVATO, PESONETTO, TARA FROM ") +
                        (order ? QStringLiteral("tbMovvOC") : QStringLiteral("tbMovv26")) +
                        QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                    {target});
    }

    int jobs = 0, documents = 0;
    QVariant target;
};

// A sale of 10 from two lots of 6 and 8 free: two passes and two rows, or under RICARSCON one
// row of 10 that names no supplier; the emptied lot goes.
TEST_F(FulfilmentStockStepsTest, ASaleSpreadsOverTheLotsInOrder)
{
    for (const bool markUp : {false, true}) {
        SCOPED_TRACE(markUp ? "RICARSCON" : "mark-up");
        const QString code = markUp ? QStringLiteral("FUL-LOT-R") : QStringLiteral("FUL-LOT");
        const qlonglong n = article(code, {{6, 0, 0, 5, 2}, {10, 2, 0, 5, 2}});
        const Stock before = stock(n);
        FulfilmentStockSteps steps;
        // 20 a piece: cost 5 with a mark-up of 300 %, or list price 20 without discount
        Line line{code, 10, 200, 5, 20, {}, 300};
        if (markUp)
            line = Line{code, 10, 200, 20, 20, {}, 0, 5.0};
        ASSERT_TRUE(run(job({line}, markUp), steps).ok);
        const Stock after = stock(n);
        expectInStep(before, after);
        EXPECT_DOUBLE_EQ(after.quantity, before.quantity - 10);
        EXPECT_EQ(after.lots, 1); // the first lot was emptied
        EXPECT_DOUBLE_EQ(after.lotQuantity, 6);
        const QList<QVariantList> r = targetRows();
        if (!markUp) {
            ASSERT_EQ(r.size(), 2);
            EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 6);
            EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 120);
            EXPECT_EQ(r[0][2].toInt(), 2);
            EXPECT_DOUBLE_EQ(r[1][0].toDouble(), 4);
            EXPECT_DOUBLE_EQ(r[1][1].toDouble(), 80);
        } else {
            ASSERT_EQ(r.size(), 1);
            EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 10);
            EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 200);
            EXPECT_EQ(r[0][2].toInt(), 0);
        }
        EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
    }
}

// No lot: a new one, negative, without notice. Lots that all fail the choice: a new lot and
// the notice 251 after the commit.
TEST_F(FulfilmentStockStepsTest, ALotIsMadeWhenNoneServes)
{
    const qlonglong none = article(QStringLiteral("FUL-NONE"), {});
    const qlonglong busy = article(QStringLiteral("FUL-BUSY"), {{2, 2, 0, 7}});
    const Stock before = stock(none), beforeBusy = stock(busy);
    prompt->answer(ui::vbOK);
    FulfilmentStockSteps steps;
    ASSERT_TRUE(run(job({{QStringLiteral("FUL-NONE"), 5, 50}}), steps).ok);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(252)}); // above the stock, but no lot notice
    prompt->clear();
    const Stock after = stock(none);
    expectInStep(before, after);
    EXPECT_EQ(after.lots, 1);
    EXPECT_DOUBLE_EQ(after.lotQuantity, -5);

    prompt->answer(ui::vbOK).answer(ui::vbOK);
    FulfilmentStockSteps again;
    ASSERT_TRUE(run(job({{QStringLiteral("FUL-BUSY"), 3, 30}}), again).ok);
    EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(251), DizionMsg(252)}));
    const Stock afterBusy = stock(busy);
    expectInStep(beforeBusy, afterBusy);
    EXPECT_EQ(afterBusy.lots, 2);
}

// A quote into a customer order commits on the article and the lot, with a reservation "C" of
// the order.
TEST_F(FulfilmentStockStepsTest, AQuoteIntoAnOrderCommitsTheLot)
{
    const qlonglong n = article(QStringLiteral("FUL-QUOTE"), {{20, 0, 0, 5}});
    const Stock before = stock(n);
    FulfilmentStockSteps steps;
    ASSERT_TRUE(run(job({{QStringLiteral("FUL-QUOTE"), 4, 40}}, false, true), steps, true).ok);
    const Stock after = stock(n);
    expectInStep(before, after);
    EXPECT_DOUBLE_EQ(after.committed, 4);
    EXPECT_DOUBLE_EQ(after.quantity, 20);
    EXPECT_DOUBLE_EQ(
        scalar(art(), QStringLiteral("SELECT QUANTITA FROM tbSituaz0 WHERE NUMERO = ? AND TIPO = 'C' AND RIFORD = ?"),
               {n, target})
            .toDouble(),
        4);
    EXPECT_EQ(targetRows(true).size(), 1);
}

// A lot left with nothing goes with its reservations.
TEST_F(FulfilmentStockStepsTest, AnEmptiedLotGoesWithItsReservations)
{
    const qlonglong n = article(QStringLiteral("FUL-EMPTY"), {{3, 0, 0, 5}});
    const QVariant lot = scalar(art(), QStringLiteral("SELECT SQZ FROM tbSituaz WHERE NUMERO = ?"), {n});
    execute(art(),
            QStringLiteral("INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, QUANTITA) VALUES "
                           "('', ?, ?, 'F', 77, 0)"),
            {n, lot});
    FulfilmentStockSteps steps;
    ASSERT_TRUE(run(job({{QStringLiteral("FUL-EMPTY"), 3, 30}}), steps).ok);
    EXPECT_EQ(stock(n).lots, 0);
    EXPECT_EQ(scalar(art(), QStringLiteral("SELECT COUNT(*) FROM tbSituaz0 WHERE SQZ = ?"), {lot}).toInt(), 0);
}

// An unknown code: the article is created with its totals in every warehouse, and 255 told;
// its number is the one its insert was given.
TEST_F(FulfilmentStockStepsTest, AnUnknownCodeCreatesTheArticle)
{
    prompt->answer(ui::vbOK).answer(ui::vbOK);
    FulfilmentStockSteps steps;
    ASSERT_TRUE(run(job({{QStringLiteral("FUL-NEW-ONE"), 2, 20}}), steps).ok);
    EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(255), DizionMsg(252)}));
    const qlonglong n =
        scalar(art(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'FUL-NEW-ONE'")).toLongLong();
    ASSERT_GT(n, 0);
    EXPECT_EQ(scalar(art(), QStringLiteral("SELECT COUNT(*) FROM tbArt WHERE NUMERO = ?"), {n}).toInt(), 1);
    EXPECT_EQ(scalar(art(), QStringLiteral("SELECT COUNT(*) FROM tbArt2 WHERE NUMERO = ?"), {n}).toInt(), 1);
    EXPECT_DOUBLE_EQ(stock(n).quantity, -2);
    const QList<QVariantList> r = targetRows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][3].toLongLong(), n);
}

// The target row's quantity and amount follow the coefficient; weights are per unit; mode 9
// writes VAT-inclusive prices.
TEST_F(FulfilmentStockStepsTest, TheTargetRowTakesQuantityAndPrices)
{
    article(QStringLiteral("FUL-ROW"), {{100, 0, 0, 5}});
    {
        FulfilmentStockSteps steps;
        ASSERT_TRUE(run(job({{QStringLiteral("FUL-ROW"), 4, 100, 5, 25}}), steps, false, 5, 2).ok);
        const QList<QVariantList> r = targetRows();
        ASSERT_EQ(r.size(), 1);
        EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 8);
        EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 200);
        EXPECT_DOUBLE_EQ(r[0][5].toDouble(), 25);
        EXPECT_DOUBLE_EQ(r[0][6].toDouble(), 244); // 200 + 22 %
        EXPECT_DOUBLE_EQ(r[0][7].toDouble(), 1);   // 8 kg over 8
        EXPECT_DOUBLE_EQ(r[0][8].toDouble(), 0.25);
    }
    {
        FulfilmentStockSteps steps;
        ASSERT_TRUE(run(job({{QStringLiteral("FUL-ROW"), 2, 100, 5, 50}}), steps, false, 9).ok);
        const QList<QVariantList> r = targetRows();
        ASSERT_EQ(r.size(), 1);
        EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 122);
        EXPECT_DOUBLE_EQ(r[0][4].toDouble(), 6.1);
        EXPECT_DOUBLE_EQ(r[0][5].toDouble(), 61);
        EXPECT_DOUBLE_EQ(r[0][6].toDouble(), 0); // not written in mode 9
    }
    // a job in mark-up mode billed from lots whose cost is not the line's: the customer pays
    // the price the job agreed, whatever the lot cost; a line fulfilled in part is priced at
    // its net price rounded first, then multiplied
    const struct {
        const char *name;
        const char *code;
        double lotCost;
        Line line;
        double fulfil;           // QUANTITA1 (the line's quantity when 0)
        double amount, net, buy; // PREZZ_VEND, PREZZ_SCONT, PREZZ_ACQU of the target row
    } cases[] = {
        {"a lot dearer than the price", "FUL-DEAR", 89, {QString(), 12, 657.48, 40, 54.79}, 0, 657.48, 54.79, 89},
        {"a lot at the price", "FUL-EVEN", 54.79, {QString(), 12, 657.48, 40, 54.79}, 0, 657.48, 54.79, 54.79},
        {"a lot cheaper than the price", "FUL-LOW", 30, {QString(), 12, 657.48, 40, 54.79}, 0, 657.48, 54.79, 30},
        {"a lot without a cost", "FUL-FREE", 0, {QString(), 12, 657.48, 40, 54.79}, 0, 657.48, 54.79, 0},
        // 12,345 + 35 % = 16,66575: 16,67 × 4, not 66,663 rounded
        {"part of a line", "FUL-PART", 12.345, {QString(), 10, 166.66, 12.345, 16.67, {}, 35}, 4, 66.68, 16.67, 12.345},
        // the same part from a lot dearer than the line's cost: the agreed 16,67 × 4, where the
        // lot's cost with the line's mark-up would bill 20 + 35 % = 27 × 4
        {"part of a line from a dearer lot",
         "FUL-PART-DEAR",
         20,
         {QString(), 10, 166.66, 12.345, 16.67, {}, 35},
         4,
         66.68,
         16.67,
         20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        article(QLatin1String(c.code), {{100, 0, 0, c.lotCost}});
        Line line = c.line;
        line.code = QLatin1String(c.code);
        const QVariant key = job({line});
        // part of a line: the clerk typed on the card a quantity to fulfil below the line's
        if (c.fulfil > 0)
            execute(QStringLiteral("COMMESSE.mdf"),
                    QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = ? WHERE NUMERO_DOC = ?"), {c.fulfil, key});
        FulfilmentStockSteps steps;
        ASSERT_TRUE(run(key, steps).ok);
        const QList<QVariantList> r = targetRows();
        ASSERT_EQ(r.size(), 1);
        EXPECT_DOUBLE_EQ(r[0][1].toDouble(), c.amount);
        EXPECT_DOUBLE_EQ(r[0][5].toDouble(), c.net);
        EXPECT_DOUBLE_EQ(r[0][4].toDouble(), c.buy);
    }
}

// With the fiscal warehouse on, each target row has its mirror row; the target's total is the
// sum of its rows.
TEST_F(FulfilmentStockStepsTest, EachTargetRowIsMirrored)
{
    GOptions().FiscMg = true;
    article(QStringLiteral("FUL-MIR"), {{6, 0, 0, 5}, {8, 0, 0, 5}});
    FulfilmentStockSteps steps;
    ASSERT_TRUE(
        run(job({{QStringLiteral("FUL-MIR"), 10, 200}, {QStringLiteral("FUL-MIR"), 1, 20}}), steps, false, 5, 1, true)
            .ok);
    EXPECT_EQ(targetRows().size(), 3);
    const QString fattforn = QStringLiteral("12-") + QString::number(900 + documents);
    EXPECT_EQ(scalar(QStringLiteral("MOVIMENT.mdf"),
                     QStringLiteral("SELECT COUNT(*) FROM tbMovv26 WHERE NUMERO_DOC = (SELECT MAX(NUMERO_DOC) FROM "
                                    "tbMov26 WHERE FATTFORN = ?)"),
                     {fattforn})
                  .toInt(),
              3);
    const QVariantList t = rows(QStringLiteral("BOLLE.mdf"),
                                QStringLiteral("SELECT TOTXXX, (SELECT SUM(PREZZ_VEND) FROM tbMovv26 WHERE "
                                               "tbMovv26.NUMERO_DOC = tbMov26.NUMERO_DOC) FROM tbMov26 WHERE "
                                               "NUMERO_DOC = ?"),
                                {target})
                               .value(0);
    EXPECT_DOUBLE_EQ(t.value(0).toDouble(), t.value(1).toDouble());
}

// A failure at the second row leaves articles, lots, reservations and target rows as they were.
TEST_F(FulfilmentStockStepsTest, AFailureLeavesTheStockAsItWas)
{
    const qlonglong a = article(QStringLiteral("FUL-F1"), {{6, 0, 0, 5}, {8, 0, 0, 5}});
    const qlonglong b = article(QStringLiteral("FUL-F2"), {{2, 0, 0, 5}});
    const Stock beforeA = stock(a), beforeB = stock(b);
    const QVariant articles = scalar(art(), QStringLiteral("SELECT COUNT(*) FROM tbArticoli"));
    FailingSteps steps;
    const QVariant key = job({{QStringLiteral("FUL-F1"), 10, 100},
                              {QStringLiteral("FUL-F2"), 3, 30},
                              {QStringLiteral("FUL-F3-NEW"), 1, 10}});
    EXPECT_FALSE(run(key, steps).ok);
    const Stock afterA = stock(a), afterB = stock(b);
    EXPECT_DOUBLE_EQ(afterA.quantity, beforeA.quantity);
    EXPECT_EQ(afterA.lots, beforeA.lots);
    EXPECT_DOUBLE_EQ(afterA.lotQuantity, beforeA.lotQuantity);
    EXPECT_DOUBLE_EQ(afterB.quantity, beforeB.quantity);
    EXPECT_DOUBLE_EQ(afterB.lotQuantity, beforeB.lotQuantity);
    EXPECT_EQ(scalar(art(), QStringLiteral("SELECT COUNT(*) FROM tbArticoli")), articles);
    EXPECT_TRUE(targetRows().isEmpty());
}

// A sale over several lots passes over a lot whose stock is all committed.
TEST_F(FulfilmentStockStepsTest, ALotWithNothingFreeIsPassedOver)
{
    const qlonglong n = article(QStringLiteral("FUL-HELD"), {{10, 10, 0, 5}, {8, 0, 0, 5}});
    const Stock before = stock(n);
    FulfilmentStockSteps steps;
    ASSERT_TRUE(run(job({{QStringLiteral("FUL-HELD"), 5, 100, 5, 20, {}, 300}}), steps).ok);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
    const Stock after = stock(n);
    expectInStep(before, after);
    const QList<QVariantList> r = targetRows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 5);
    EXPECT_DOUBLE_EQ(
        scalar(art(), QStringLiteral("SELECT QUANTITA FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ"), {n}).toDouble(),
        10);
}

// A row in a second unit (boxes of 10) from a lot costing less: the mark-up is taken with price
// and cost in one unit, so the row keeps its amount.
TEST_F(FulfilmentStockStepsTest, AUnitFactorKeepsTheRowAmount)
{
    const qlonglong n = article(QStringLiteral("FUL-BOX"), {{10, 0, 0, 40}});
    FulfilmentStockSteps steps;
    ASSERT_TRUE(run(job({{QStringLiteral("FUL-BOX"), 20, 200, 5, 10, QStringLiteral("10"), 100}}), steps).ok);
    const QList<QVariantList> r = targetRows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 20);
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 200);
    EXPECT_DOUBLE_EQ(r[0][4].toDouble(), 4);
    EXPECT_DOUBLE_EQ(r[0][5].toDouble(), 10);
    EXPECT_DOUBLE_EQ(stock(n).lotQuantity, 8); // two boxes
}

// A customer order whose first row creates an article still releases the commitments of its
// later rows; a supplier order of an article sold by weight loads the weight of what arrives.
TEST_F(FulfilmentStockStepsTest, TheOrdersReleaseAndLoadWhatTheRowsMove)
{
    const qlonglong held = article(QStringLiteral("FUL-REL"), {{10, 4, 0, 5}});
    const QVariant order =
        job({{QStringLiteral("FUL-REL-NEW"), 1, 10}, {QStringLiteral("FUL-REL"), 4, 40}}, false, false, 25);
    reserve(held, QStringLiteral("C"), order, 4);
    const Stock before = stock(held);
    prompt->answer(ui::vbOK).answer(ui::vbOK);
    FulfilmentStockSteps steps;
    ASSERT_TRUE(run(order, steps).ok);
    EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(255), DizionMsg(252)}));
    const Stock after = stock(held);
    expectInStep(before, after);
    EXPECT_DOUBLE_EQ(after.committed, 0);
    EXPECT_DOUBLE_EQ(after.quantity, 6);
    prompt->clear();

    // 4 ordered at 2.5 kg each
    const qlonglong weighed = article(QStringLiteral("FUL-KG"), {{10, 0, 4, 5, 3}}, 2.5);
    const QVariant supply = job({{QStringLiteral("FUL-KG"), 4, 20}}, false, false, 9, QStringLiteral("X"));
    reserve(weighed, QStringLiteral("F"), supply, 4);
    const Stock beforeLoad = stock(weighed);
    FulfilmentStockSteps load;
    ASSERT_TRUE(run(supply, load).ok);
    const Stock afterLoad = stock(weighed);
    expectInStep(beforeLoad, afterLoad);
    EXPECT_DOUBLE_EQ(afterLoad.lotQuantity, 20);
    EXPECT_DOUBLE_EQ(afterLoad.lotOrdered, 0);
    EXPECT_DOUBLE_EQ(reserved(weighed, QStringLiteral("F")), 0);
}

// A demo job fulfilled into a transport document: every article line moves its lots by what its
// totals move, every target row of an article has its mirror row, the document's total is the
// sum of its rows.
TEST_F(FulfilmentStockStepsTest, ADemoJobMovesTheDemoLots)
{
    GOptions().FiscMg = true;
    const QString commesse = QStringLiteral("COMMESSE.mdf");
    const QVariant key = scalar(commesse, QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 2"));
    ASSERT_FALSE(key.isNull());
    execute(commesse, QStringLiteral("UPDATE tbCom26 SET DEPOSITO = 0, RUNDOC = 0 WHERE NUMERO_DOC = ?"), {key});
    // each line to be delivered whole, as the card leaves them after the clerk's "Inversione"
    // (the demo ships its open lines with no quantity to fulfil: the first "Evasione" of the
    // window sets them, JobsFulfilmentTest runs those two clicks)
    execute(commesse, QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA WHERE NUMERO_DOC = ?"), {key});
    QMap<qlonglong, Stock> before;
    for (const QVariantList &l : rows(commesse,
                                      QStringLiteral("SELECT DISTINCT NUMERO FROM tbComm26 WHERE NUMERO_DOC = ? AND "
                                                     "NUMERO > 0 AND ESCL = 0 AND RUN = 0"),
                                      {key}))
        before.insert(l[0].toLongLong(), stock(l[0].toLongLong()));
    ASSERT_FALSE(before.isEmpty());
    prompt->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    FulfilmentStockSteps steps;
    ASSERT_TRUE(run(key, steps, false, 5, 1, true).ok);
    prompt->clear();
    bool moved = false;
    for (auto b = before.cbegin(); b != before.cend(); ++b) {
        SCOPED_TRACE(b.key());
        const Stock after = stock(b.key());
        expectInStep(b.value(), after);
        moved = moved || after.lotQuantity != b.value().lotQuantity;
    }
    EXPECT_TRUE(moved);
    int articleRows = 0;
    for (const QVariantList &r : targetRows())
        articleRows += r[3].toLongLong() > 0 ? 1 : 0;
    EXPECT_GT(articleRows, 0);
    const QString fattforn = QStringLiteral("12-") + QString::number(900 + documents);
    EXPECT_EQ(scalar(QStringLiteral("MOVIMENT.mdf"),
                     QStringLiteral("SELECT COUNT(*) FROM tbMovv26 WHERE NUMERO_DOC = (SELECT MAX(NUMERO_DOC) FROM "
                                    "tbMov26 WHERE FATTFORN = ?)"),
                     {fattforn})
                  .toInt(),
              articleRows);
    const QVariantList t = rows(QStringLiteral("BOLLE.mdf"),
                                QStringLiteral("SELECT TOTXXX, (SELECT SUM(PREZZ_VEND) FROM tbMovv26 WHERE "
                                               "tbMovv26.NUMERO_DOC = tbMov26.NUMERO_DOC) FROM tbMov26 WHERE "
                                               "NUMERO_DOC = ?"),
                                {target})
                               .value(0);
    EXPECT_NEAR(t.value(0).toDouble(), t.value(1).toDouble(), 0.005);
}

// The demo quote 9106 became the customer order 9107, whose row holds a lot of the main
// warehouse: the lot's commitment is the order's reservation, and the article's the lots'.
TEST_F(FulfilmentStockStepsTest, TheDemoQuotesOrderHoldsItsLot)
{
    const QString moviment = QStringLiteral("MOVIMENT.mdf");
    EXPECT_EQ(scalar(moviment, QStringLiteral("SELECT RUNDOC FROM tbMovPR WHERE NUMERO = 9106")).toInt(), 1);
    const QVariantList order =
        rows(moviment,
             QStringLiteral("SELECT h.NUMERO_DOC, r.NUMERO, r.SQZART, r.QUANTITA FROM tbMovOC h JOIN tbMovvOC "
                            "r ON r.NUMERO_DOC = h.NUMERO_DOC WHERE h.NUMERO = 9107 AND h.RIFOFFCLI = '9106'"))
            .value(0);
    ASSERT_EQ(order.size(), 4);
    const QVariant article = order[1], lot = order[2];
    EXPECT_EQ(scalar(art(), QStringLiteral("SELECT CODICE FROM tbArticoli WHERE NUMERO = ?"), {article}).toString(),
              QStringLiteral("VIT-M8X40"));
    const double lotCommitted =
        scalar(art(), QStringLiteral("SELECT IMPEGNATO FROM tbSituaz WHERE SQZ = ? AND NUMERO = ?"), {lot, article})
            .toDouble();
    EXPECT_DOUBLE_EQ(lotCommitted, order[3].toDouble());
    EXPECT_DOUBLE_EQ(scalar(art(),
                            QStringLiteral("SELECT SUM(QUANTITA) FROM tbSituaz0 WHERE RIFMAG = '' AND NUMERO = ? AND "
                                           "SQZ = ? AND TIPO = 'C' AND RIFORD = ?"),
                            {article, lot, order[0]})
                         .toDouble(),
                     lotCommitted);
    const Stock held = stock(article.toLongLong());
    EXPECT_DOUBLE_EQ(held.committed, held.lotCommitted);
    EXPECT_DOUBLE_EQ(held.reserved, held.lotCommitted);
}

// The customer's last sale price follows a written row at its unit price; a run that writes no
// row (mode 0) records none.
TEST_F(FulfilmentStockStepsTest, TheLastSalePriceFollowsAWrittenRow)
{
    for (const int mode : {5, 0}) {
        SCOPED_TRACE(mode);
        const QString code = QStringLiteral("FUL-LAST%1").arg(mode);
        const qlonglong n = article(code, {{50, 0, 0, 5}});
        FulfilmentStockSteps steps;
        ASSERT_TRUE(run(job({{code, 4, 100, 5, 25, {}, 400}}), steps, false, mode).ok);
        const QList<QVariantList> sales =
            rows(art(), QStringLiteral("SELECT PREZZ_VEND, QUANTITA FROM tbUltVend WHERE CODICE_CF = 3 AND NUMERO = ?"),
                 {n});
        if (mode == 0) {
            EXPECT_TRUE(sales.isEmpty());
        } else {
            ASSERT_EQ(sales.size(), 1);
            EXPECT_DOUBLE_EQ(sales[0][0].toDouble(), 25);
            EXPECT_DOUBLE_EQ(sales[0][1].toDouble(), 4);
        }
    }
}

// A job run with no target document (mode 0) commits the stock to the job itself.
TEST_F(FulfilmentStockStepsTest, AJobWithoutTargetCommitsToItself)
{
    const qlonglong n = article(QStringLiteral("FUL-OWN"), {{20, 0, 0, 5}});
    const QVariant key = job({{QStringLiteral("FUL-OWN"), 3, 30}});
    const Stock before = stock(n);
    auto c = connectionOn(QStringLiteral("COMMESSE.mdf"));
    c->BeginTrans();
    FulfilmentCall call;
    call.mode = 0;
    call.sourceTag = QStringLiteral("Gestione Commesse Analitiche");
    call.connection = c;
    call.sourceHead = std::make_shared<db::Recordset>();
    call.sourceHead->Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), *c, db::adOpenKeyset,
                          db::adLockOptimistic, {key});
    call.sourceRows = std::make_shared<db::Recordset>();
    call.sourceRows->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), *c,
                          db::adOpenKeyset, db::adLockOptimistic, {key});
    PostingNotices notices;
    call.notices = &notices;
    FulfilmentStockSteps steps;
    const FulfilmentOutcome outcome = MovInvv(call, steps);
    if (outcome.ok) {
        call.sourceHead->Update();
        c->CommitTrans();
    } else {
        c->RollbackTrans();
    }
    ASSERT_TRUE(outcome.ok) << outcome.failedStep.toStdString();
    const Stock after = stock(n);
    expectInStep(before, after);
    EXPECT_DOUBLE_EQ(after.committed, 3);
    EXPECT_DOUBLE_EQ(
        scalar(art(), QStringLiteral("SELECT QUANTITA FROM tbSituaz0 WHERE NUMERO = ? AND TIPO = 'C' AND RIFORD = ?"),
               {n, key})
            .toDouble(),
        3);
}

} // namespace fulfilment_stock_steps_test
