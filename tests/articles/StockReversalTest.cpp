// The undoing of a posted row's stock effects (CancArtt and its engine) on the demonstration
// company's ARTICOLI tables, on both engines: each case checks the totals, the lots and the
// reservations, with the invariants that the totals move as the lots do and the commitment
// as the "C" reservations; a failure on a later lot leaves every table as it was.
#include "PickerFixture.h"

#include "articles/engine/StockReversal.h"
#include "articles/engine/SupplierChange.h"
#include "core/RecordLocks.h"
#include "platform/db/Connection.h"

namespace
{

// Quantity on hand, on order and committed, in the order used by the brace initialisers of the
// cases. The same type carries the article's totals and the sums of its lots, so the two can be
// compared field by field.
struct Figures {
    double quantity = 0, ordered = 0, committed = 0;
};

// The fixture works on one article, the kit, whose lots and reservations are removed before each
// test. Its helpers write the starting state straight into the tables, run the engine in a
// transaction of its own, and read the tables back as text or as sums.
class StockReversalTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // Without this check the deletions below would run even after the base SetUp had skipped
        // or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        GOptions().VarSet = 0;
        GOptions().NumDecPrz = 3;
        kit = scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'KIT-STAFFA'")).toInt();
        // The kit number is the key of the deletions and updates that follow, so the test stops
        // here when the article is not found.
        ASSERT_GT(kit, 0);
        // the kit's own lots and totals are set by each case
        run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)});
        // Reservations live in their own table and are cleared along with the lots, so that none
        // is left pointing at a lot that is gone.
        run(articoli(), QStringLiteral("DELETE FROM tbSituaz0 WHERE NUMERO = ?"), {qlonglong(kit)});
    }

    // Writes the article's totals as given, without deriving them from the lots. A case that
    // compares absolute totals with the lots has to pass matching numbers itself.
    void setTotals(double quantity, double ordered, double committed)
    {
        run(articoli(), QStringLiteral("UPDATE tbArt SET QUANTITA = ?, ORDINATO = ?, IMPEGNATO = ? WHERE NUMERO = ?"),
            {quantity, ordered, committed, qlonglong(kit)});
    }
    // Adds a lot in currency 1 and unit PZ, the same unit that input() and move() ask for. The
    // lot's number is read back as the highest SQZ of the kit, which relies on SQZ growing with
    // each insertion.
    qlonglong addLot(double price, long supplier, double quantity, double ordered, double committed)
    {
        run(articoli(),
            QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, "
                           "ORDINATO, IMPEGNATO) VALUES (?, ?, ?, 1, 'PZ', ?, ?, ?)"),
            {qlonglong(kit), qlonglong(supplier), price, quantity, ordered, committed});
        return scalar(articoli(), QStringLiteral("SELECT MAX(SQZ) FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)})
            .toLongLong();
    }
    // The document is fixed at 9, the number that input() and move() put in their requests. A
    // reservation under another number would not belong to the row being undone or moved.
    void addReservation(qlonglong lot, const char *kind, double quantity)
    {
        run(articoli(),
            QStringLiteral(
                "INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, QUANTITA) VALUES (?, ?, ?, ?, 9, ?)"),
            {QString(), qlonglong(kit), lot, QString::fromLatin1(kind), quantity});
    }
    // "price/supplier/on hand/on order/committed" of the kit's lots in SQZ order
    QStringList lots()
    {
        const db::QueryResult r = run(articoli(),
                                      QStringLiteral("SELECT PREZZ_ACQU, CODICE_CF, QUANTITA, ORDINATO, IMPEGNATO FROM "
                                                     "tbSituaz WHERE NUMERO = ? ORDER BY SQZ"),
                                      {qlonglong(kit)});
        QStringList out;
        // Five columns a row in one flat list: the supplier of the second lot is cell 1 * 5 + 1 =
        // 6. Numbers are written in their shortest form, so the expected texts say 2.4 and 4,
        // without trailing zeros.
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(r.cells[i * 5].toDouble())
                       .arg(r.cells[i * 5 + 1].toInt())
                       .arg(r.cells[i * 5 + 2].toDouble())
                       .arg(r.cells[i * 5 + 3].toDouble())
                       .arg(r.cells[i * 5 + 4].toDouble());
        return out;
    }
    // A missing row reads as three zeros, because value() gives an empty variant for an index
    // outside the list.
    Figures totals()
    {
        const db::QueryResult r =
            run(articoli(), QStringLiteral("SELECT QUANTITA, ORDINATO, IMPEGNATO FROM tbArt WHERE NUMERO = ?"),
                {qlonglong(kit)});
        return {r.cells.value(0).toDouble(), r.cells.value(1).toDouble(), r.cells.value(2).toDouble()};
    }
    // A sum over no rows is NULL in SQL and reads as 0 here, so a kit whose lots are all gone
    // compares as empty rather than failing.
    Figures lotSums()
    {
        const db::QueryResult r =
            run(articoli(),
                QStringLiteral("SELECT SUM(QUANTITA), SUM(ORDINATO), SUM(IMPEGNATO) FROM tbSituaz WHERE NUMERO = ?"),
                {qlonglong(kit)});
        return {r.cells.value(0).toDouble(), r.cells.value(1).toDouble(), r.cells.value(2).toDouble()};
    }
    // Adds up the kit's reservations of one kind over all its lots and documents. It is 0 when
    // there is none, and it does not show how the quantity is divided among lots.
    double reserved(const char *kind)
    {
        return scalar(articoli(), QStringLiteral("SELECT SUM(QUANTITA) FROM tbSituaz0 WHERE NUMERO = ? AND TIPO = ?"),
                      {qlonglong(kit), QString::fromLatin1(kind)})
            .toDouble();
    }
    // One text of three whole tables, not just the kit's rows, for comparing the state before and
    // after a refused operation. The fixed sort orders make two readings of the same data equal,
    // and the separators keep neighbouring cells from running together.
    QString everything()
    {
        QString out;
        for (const char *sql : {"SELECT * FROM tbSituaz ORDER BY SQZ", "SELECT * FROM tbArt ORDER BY NUMERO",
                                "SELECT * FROM tbSituaz0 ORDER BY SQZ1"}) {
            for (const QVariant &v : run(articoli(), QString::fromLatin1(sql)).cells)
                out += v.toString() + u'|';
            out += u'\n';
        }
        return out;
    }
    // Builds the request for undoing one row of document 9. The price serves both as net unit
    // price and as recorded cost, so the cases choose the lot by a single number. ricarScon is
    // left at its default, and the caller sets it where a case needs it.
    StockReversalInput input(const char *kind, const char *party, double quantity, double price)
    {
        StockReversalInput in;
        in.caller = QStringLiteral("8");
        in.article = kit;
        in.tipoCaus = QString::fromLatin1(kind);
        in.clfrCaus = QString::fromLatin1(party);
        in.document = 9;
        in.quantity = quantity;
        in.netUnitPrice = price;
        in.recordedCost = price;
        in.unit = QStringLiteral("PZ");
        in.movementDate = QDate(2026, 3, 2);
        return in;
    }
    // Runs one reversal on a connection of its own and commits it, so that the readings through
    // articoli() find the changes. The callback answers yes to each question, which lets the walk
    // over the lots go on to its end.
    StockReversalResult reverse(const StockReversalInput &in)
    {
        db::Connection c;
        c.Open(articoli());
        c.BeginTrans();
        StockReversalResult result;
        reverseStock(c, in, result, [] { return true; });
        c.CommitTrans();
        return result;
    }

    // The counterpart of reverse() for a change of supplier. It passes the price the row has now
    // and the one it gets with the new supplier, commits whatever the outcome is, and returns the
    // outcome for the case to check.
    SupplierChangeOutcome move(const char *kind, const char *party, double quantity, double rowPrice, long from,
                               long to, double newPrice)
    {
        SupplierChangeInput in;
        in.caller = QStringLiteral("8");
        in.article = kit;
        in.tipoCaus = QString::fromLatin1(kind);
        in.clfrCaus = QString::fromLatin1(party);
        in.document = 9;
        in.workingDate = QDate(2026, 3, 2);
        in.quantity = quantity;
        in.rowPrice = rowPrice;
        in.unit = QStringLiteral("PZ");
        in.oldSupplier = from;
        in.newSupplier = to;
        in.newPrice = newPrice;
        db::Connection c;
        c.Open(articoli());
        c.BeginTrans();
        const SupplierChangeOutcome outcome = moveRowToSupplier(c, in);
        c.CommitTrans();
        return outcome;
    }

    // Filled by SetUp; 0 until then.
    long kit = 0;
};

// The cases of the reversal: which lot takes the quantity back, by kind and party, and what the
// totals and reservations do.
TEST_F(StockReversalTest, EachKindGivesItsQuantityBackToTheLotsTheTotalsAndTheReservations)
{
    // A lot of a case, without supplier: the loop passes supplier 0 to addLot. reservation is 0
    // where no row is to be added to the reservations table.
    struct Lot {
        double price, quantity, ordered, committed;
        double reservation; // of the document, kind by the party
    };
    // lots and before describe the starting state and have to agree where a case has stock.
    // lotsAfter lists just the lots that remain, since one left with nothing on hand, on order or
    // committed is expected to be gone.
    const struct Case {
        const char *name;
        const char *kind, *party;
        double quantity, price;
        bool discountMode;
        QList<Lot> lots;
        Figures before;
        QStringList lotsAfter;
        Figures after;
        double reservedAfter;
        bool missing, shortArticle;
    } cases[] = {
        {"an unload goes back to the last lot of its cost",
         "S",
         "C",
         10,
         2.4,
         false,
         {{2.4, 4, 0, 0, 0}, {2.5, 3, 0, 0, 0}, {2.4, 2, 0, 0, 0}},
         {9, 0, 0},
         {"2.4/0/4/0/0", "2.5/0/3/0/0", "2.4/0/12/0/0"},
         {19, 0, 0},
         0,
         false,
         false},
        {"in discount mode to the first lot",
         "S",
         "C",
         10,
         2.4,
         true,
         {{2.4, 4, 0, 0, 0}, {2.5, 3, 0, 0, 0}, {2.4, 2, 0, 0, 0}},
         {9, 0, 0},
         {"2.4/0/14/0/0", "2.5/0/3/0/0", "2.4/0/2/0/0"},
         {19, 0, 0},
         0,
         false,
         false},
        {"an unload of a cost no lot has makes a lot, without a warning",
         "S",
         "C",
         10,
         9.9,
         false,
         {{2.4, 4, 0, 0, 0}},
         {4, 0, 0},
         {"2.4/0/4/0/0", "9.9/0/10/0/0"},
         {14, 0, 0},
         0,
         false,
         false},
        {"a customer commitment of 5 comes off the lot holding 8, and its reservation",
         "X",
         "C",
         5,
         2.4,
         false,
         {{2.4, 8, 0, 8, 8}},
         {8, 0, 8},
         {"2.4/0/8/0/3"},
         {8, 0, 3},
         3,
         false,
         false},
        {"a supplier order spread on two lots: each gives what it has on order",
         "X",
         "F",
         7,
         2.4,
         false,
         {{2.4, 0, 4, 0, 4}, {2.4, 0, 5, 0, 5}},
         {0, 9, 0},
         {"2.4/0/0/2/0"},
         {0, 2, 0},
         2,
         false,
         false},
        {"a load of 8 with 5 free: the totals drop by 8 and the user is told",
         "C",
         "F",
         8,
         2.4,
         false,
         {{2.4, 5, 0, 0, 0}},
         {5, 0, 0},
         {"2.4/0/-3/0/0"},
         {-3, 0, 0},
         0,
         false,
         true},
        {"a load spread on two lots: the first gives only its free part, the rest goes on",
         "C",
         "F",
         6,
         2.4,
         false,
         {{2.4, 5, 0, 2, 0}, {2.4, 3, 0, 0, 0}},
         {8, 0, 2},
         {"2.4/0/2/0/2"},
         {2, 0, 2},
         0,
         false,
         false},
        {"a job line moves nothing and is told when no lot has its cost",
         "P",
         "C",
         5,
         7.7,
         false,
         {{2.4, 5, 0, 0, 0}},
         {5, 0, 0},
         {"2.4/0/5/0/0"},
         {5, 0, 0},
         0,
         true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All the cases use the same kit, so the lots and reservations of the previous one are
        // removed first.
        run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)});
        run(articoli(), QStringLiteral("DELETE FROM tbSituaz0 WHERE NUMERO = ?"), {qlonglong(kit)});
        setTotals(c.before.quantity, c.before.ordered, c.before.committed);
        for (const Lot &l : c.lots) {
            // The reservation has to name its lot, hence the number returned by addLot. Its kind
            // is the party of the case: "C" for a customer, "F" for a supplier.
            const qlonglong sqz = addLot(l.price, 0, l.quantity, l.ordered, l.committed);
            if (l.reservation > 0)
                addReservation(sqz, c.party, l.reservation);
        }
        // Taken after the starting state is written and before the reversal, since the checks at
        // the end compare movements and not absolute figures.
        const Figures lotsBefore = lotSums();
        const double reservedBefore = reserved("C");
        StockReversalInput in = input(c.kind, c.party, c.quantity, c.price);
        in.ricarScon = c.discountMode;
        const StockReversalResult r = reverse(in);
        // The supplier order of 7 over lots with 4 and 5 on order takes 4 from the first, which
        // disappears, and 3 from the second, which keeps 2. The load of 6 over lots of 5 and 3,
        // the first with 2 committed, takes the 3 free pieces there and 3 from the second, so one
        // lot of 2 remains.
        EXPECT_EQ(lots(), c.lotsAfter);
        const Figures t = totals();
        EXPECT_DOUBLE_EQ(t.quantity, c.after.quantity);
        EXPECT_DOUBLE_EQ(t.ordered, c.after.ordered);
        EXPECT_DOUBLE_EQ(t.committed, c.after.committed);
        EXPECT_DOUBLE_EQ(reserved(c.party), c.reservedAfter);
        // The two flags tell different things. lotsMissing is expected for the job line whose cost
        // no lot has, but not for the unload at 9.9, which makes its own lot. articleShort is
        // expected when 8 are taken back with 5 free.
        EXPECT_EQ(r.lotsMissing, c.missing);
        EXPECT_EQ(r.articleShort, c.shortArticle);
        // the totals move as the lots do, the commitment as the "C" reservations
        if (QString::fromLatin1(c.kind) != QLatin1String("P")) {
            // Differences are compared because a case may start with a commitment that no
            // reservation covers: the load over two lots has 2 committed and no reservation row,
            // yet both change by 0.
            const Figures lotsAfter = lotSums();
            EXPECT_DOUBLE_EQ(t.quantity - c.before.quantity, lotsAfter.quantity - lotsBefore.quantity);
            EXPECT_DOUBLE_EQ(t.ordered - c.before.ordered, lotsAfter.ordered - lotsBefore.ordered);
            EXPECT_DOUBLE_EQ(t.committed - c.before.committed, lotsAfter.committed - lotsBefore.committed);
            EXPECT_DOUBLE_EQ(t.committed - c.before.committed, reserved("C") - reservedBefore);
        }
    }
}

// Whatever the walk meets, the reversal ends with the lots holding what the totals say: a load
// reversed on an article short of stock, whose lots give nothing more back, puts the rest on a
// new lot without asking on and on; a walk the user stops at the question puts it there too.
TEST_F(StockReversalTest, AReversalEndsWithItsLotsInStepWithTheTotals)
{
    // Runs a reversal whose question is answered yes goOnAnswers times and no from then on. asked
    // counts the questions: with 0 the first one already stops the walk, with 3 the fourth would.
    const auto walk = [&](const StockReversalInput &in, int goOnAnswers, int &asked) {
        db::Connection c;
        c.Open(articoli());
        c.BeginTrans();
        StockReversalResult result;
        asked = 0;
        reverseStock(c, in, result, [&] { return ++asked <= goOnAnswers; });
        c.CommitTrans();
        return result;
    };
    // Compares absolute figures, unlike the checks by case above, so the totals written by
    // setTotals have to equal the sums of the lots before the walk starts.
    const auto inStep = [&] {
        const Figures t = totals(), l = lotSums();
        EXPECT_DOUBLE_EQ(t.quantity, l.quantity);
        EXPECT_DOUBLE_EQ(t.ordered, l.ordered);
        EXPECT_DOUBLE_EQ(t.committed, l.committed);
    };

    // a load of 8 reversed with 2 free: the committed lot gives nothing, the other is in another
    // currency
    setTotals(7, 0, 5);
    // All 5 pieces of this lot are committed, so it has nothing free. With the 2 of the next lot
    // it makes up the 7 on hand and 5 committed written in the totals.
    addLot(2.4, 0, 5, 0, 5);
    // Inserted by hand because addLot writes currency 1 and this lot needs currency 2. Price and
    // unit match the request, so the currency is what keeps the reversal off it.
    run(articoli(),
        QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, ORDINATO, "
                       "IMPEGNATO) VALUES (?, 0, 2.4, 2, 'PZ', 2, 0, 0)"),
        {qlonglong(kit)});
    int asked = 0;
    StockReversalResult r = walk(input("C", "F", 8, 2.4), 3, asked);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(r.articleShort);
    EXPECT_TRUE(r.lotsMissing);
    // Neither existing lot changes and the whole 8 goes to a new one as a negative quantity: 5 + 2
    // - 8 = -1, which is also the article's total.
    EXPECT_EQ(lots(), (QStringList{"2.4/0/5/0/5", "2.4/0/2/0/0", "2.4/0/-8/0/0"}));
    EXPECT_DOUBLE_EQ(totals().quantity, -1);
    inStep();

    // a supplier order of 10 over six lots of 1: after five lots the user stops the walk
    run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)});
    setTotals(0, 6, 0);
    // Six lots with 1 on order each, matching the 6 in the totals.
    for (int i = 0; i < 6; ++i)
        addLot(2.4, 0, 0, 1, 0);
    r = walk(input("X", "F", 10, 2.4), 0, asked);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(r.lotsMissing);
    // Five lots give 1 each and disappear, the sixth is not reached, and the 5 still to take go to
    // a new lot as -5. On order, 1 - 5 = -4 equals the total of 6 - 10.
    EXPECT_EQ(lots(), (QStringList{"2.4/0/0/1/0", "2.4/0/0/-5/0"}));
    EXPECT_DOUBLE_EQ(totals().ordered, -4);
    inStep();
}

// The picker's CancArtt on a document row: a row without causal asks first and moves nothing;
// a note row passes; a lot held by another workstation on the second turn rolls every change
// back, names the holder and keeps the row; free again, the reversal is done and the article
// lock is released.
TEST_F(StockReversalTest, ThePickerUndoesARowAsOneWholeOrNotAtAll)
{
    ui::TestPrompt prompt;
    setTotals(8, 0, 2);
    // The row takes back 6. This lot has 3 free, its 2 committed pieces being kept, and the next
    // has 3, so the reversal needs both. That is what lets the refusal below arrive after one lot
    // was already changed.
    const qlonglong first = addLot(2.4, 0, 5, 0, 2);
    const qlonglong second = addLot(2.4, 0, 3, 0, 0);
    // The reservation hangs on the lot that will be emptied, so the last checks can see that it
    // goes together with the lot.
    addReservation(second, "C", 1);
    // Makes the recordsets that CancArtt receives from the posted document. They are read-only
    // selections of constants, so no document has to be posted for the test.
    const auto recordset = [&](const QString &sql) {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, articoli(), db::adOpenKeyset, db::adLockReadOnly);
        return rs;
    };
    // The header of a document by a supplier, number 9 like the reservation. The condition on the
    // kit's number makes the constants come back as exactly one row.
    const auto header = [&](const char *kind) {
        return recordset(QStringLiteral("SELECT '%1' AS TIPO_CAUS, 'F' AS CLFR_CAUS, 0 AS RICARSCON, 0 AS DEPOSITO, 9 "
                                        "AS NUMERO_DOC FROM tbArticoli WHERE NUMERO = %2")
                             .arg(QString::fromLatin1(kind))
                             .arg(kit));
    };
    // A row of 6 pieces in which 14.4 is 6 times 2.4, the recorded cost and the price of both
    // lots. An empty code makes it a note row.
    const auto row = [&](const char *code) {
        return recordset(QStringLiteral("SELECT '%1' AS CODICE, 6 AS QUANTITA, 1 AS UNITA_MIS2, 14.4 AS PREZZ_VEND, "
                                        "2.4 AS PREZZ_ACQU, 1 AS VALUTA, 'PZ' AS UNITA_MIS1 FROM tbArticoli WHERE "
                                        "NUMERO = %2")
                             .arg(QString::fromLatin1(code))
                             .arg(kit));
    };
    // Taken once the lots, totals and reservation are in place, and used twice: after the calls
    // that should move nothing and after the refused one.
    const QString before = everything();
    frmSeekA picker;
    // no causal: the question, and nothing moves
    prompt.answer(ui::vbYes);
    EXPECT_TRUE(picker.CancArtt(QStringLiteral("8"), header(""), row("KIT-STAFFA")));
    EXPECT_EQ(prompt.texts().value(0),
              DizionMsg(76) + QStringLiteral("\r\n\r\n[") + DizionMsg(254) + QStringLiteral("]"));
    // a note row
    EXPECT_TRUE(picker.CancArtt(QStringLiteral("8"), header("C"), row("")));
    EXPECT_EQ(everything(), before);

    // Bob holds the first lot: the second lot's change is rolled back with the totals
    ConnectionPtr bob;
    db::RecordsetPtr none;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    // The session's user is switched to BOB for the opening of his connection and back to ALICE
    // right after it, so that the box can name him as the holder while the picker works as Alice.
    GSession().Utente = QStringLiteral("BOB").leftJustified(15);
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), bob, none), 0);
    GSession().Utente = QStringLiteral("ALICE").leftJustified(15);
    db::RecordsetPtr held;
    short bobFlag = 0;
    // The flagged read leaves Bob's transaction open with the first lot held, until the rollback
    // further down ends it.
    ASSERT_EQ(BlockRdAdoXX(bob, held, QStringLiteral("SELECT * FROM tbSituaz WHERE SQZ = ?"), bobFlag, {first}), 0);
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(picker.CancArtt(QStringLiteral("8"), header("C"), row("KIT-STAFFA")));
    // The first box is the question about the missing causal, so the refusal is the second entry,
    // at index 1.
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_TRUE(prompt.log()[1].text.contains(QStringLiteral("BOB"))) << prompt.log()[1].text.toStdString();
    EXPECT_EQ(everything(), before);
    // Ending Bob's transaction frees the lot, and the same call is then repeated with the same
    // data.
    bob->RollbackTrans();

    EXPECT_TRUE(picker.CancArtt(QStringLiteral("8"), header("C"), row("KIT-STAFFA")));
    // The second lot gives its 3 and disappears, the first gives 3 of its 5 and keeps the 2 that
    // are committed. The article goes from 8 to 2.
    EXPECT_EQ(lots(), QStringList{QStringLiteral("2.4/0/2/0/2")});
    EXPECT_DOUBLE_EQ(totals().quantity, 2);
    EXPECT_DOUBLE_EQ(reserved("C"), 0);
    EXPECT_EQ(picker.Tag(), QString());
    // the article's lock went with the commit: another workstation takes it at once
    db::RecordsetPtr article;
    short flag = 0;
    // Reading the article with a lock from Bob's connection returns 0, which it could not do while
    // the picker's transaction still held the row.
    EXPECT_EQ(BlockRdAdoXX(bob, article, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE NUMERO = ?"), flag,
                           {qlonglong(kit)}),
              0);
    bob->RollbackTrans();
    // Still the two earlier boxes: neither the completed reversal nor Bob's lock on the article
    // asked or reported anything.
    EXPECT_EQ(prompt.log().size(), 2) << prompt.describe().toStdString();
}

// A posted row moved to another supplier's lot: the old lot gives back what the row took,
// the new lot (found by supplier and price, else added) takes it, an order's reservation moves
// by the row's quantity, and the article's totals stay.
TEST_F(StockReversalTest, AMovedRowLeavesTheOldSuppliersLotForTheNewOnes)
{
    // A lot is a plain list of six numbers here, because supplier and reservation vary from case
    // to case. The position gives the meaning, so the order in the comment beside the field has to
    // be kept.
    const struct Case {
        const char *name;
        const char *kind, *party;
        double quantity;
        QList<QList<double>> lots; // supplier, price, on hand, on order, committed, reservation
        SupplierChangeOutcome outcome;
        QStringList after;
        double reservedAfter;
    } cases[] = {
        {"an unload of 4 from supplier 10 at 2.00 to supplier 20 at 1.80",
         "S",
         "C",
         4,
         {{10, 2, 10, 0, 0, 0}},
         SupplierChangeOutcome::Moved,
         {"2/10/14/0/0", "1.8/20/-4/0/0"},
         0},
        {"to a lot without supplier at the new price",
         "S",
         "C",
         4,
         {{10, 2, 10, 0, 0, 0}, {0, 1.8, 6, 0, 0, 0}},
         SupplierChangeOutcome::Moved,
         {"2/10/14/0/0", "1.8/20/2/0/0"},
         0},
        {"a customer order of 5 moves its commitment and its reservation by 5",
         "X",
         "C",
         5,
         {{10, 2, 5, 0, 5, 5}, {20, 1.8, 3, 0, 3, 3}},
         SupplierChangeOutcome::Moved,
         {"2/10/5/0/0", "1.8/20/3/0/8"},
         8},
        {"a supplier order that empties its lot deletes it",
         "X",
         "F",
         6,
         {{10, 2, 0, 6, 0, 6}},
         SupplierChangeOutcome::Moved,
         {"1.8/20/0/6/0"},
         6},
        {"no lot of the old supplier: nothing moves",
         "S",
         "C",
         4,
         {{30, 2, 10, 0, 0, 0}},
         SupplierChangeOutcome::NoOldLot,
         {"2/30/10/0/0"},
         0},
        {"a job line is left alone",
         "P",
         "C",
         4,
         {{10, 2, 10, 0, 0, 0}},
         SupplierChangeOutcome::Untouched,
         {"2/10/10/0/0"},
         0},
    };
    // Written once before the loop and on purpose not matched to the lots of the cases. A change
    // of supplier must leave the totals alone, so the same figures have to be found after each
    // case, whatever the earlier ones did.
    setTotals(20, 6, 8);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)});
        run(articoli(), QStringLiteral("DELETE FROM tbSituaz0 WHERE NUMERO = ?"), {qlonglong(kit)});
        for (const QList<double> &l : c.lots) {
            // The list has the supplier first and the price second, while addLot wants the price
            // first.
            const qlonglong sqz = addLot(l[1], long(l[0]), l[2], l[3], l[4]);
            if (l[5] > 0)
                addReservation(sqz, c.party, l[5]);
        }
        // Each case moves a row priced 2 from supplier 10 to supplier 20 at 1.8. A lot of supplier
        // 30 is therefore not the old lot, and the outcome is NoOldLot.
        EXPECT_EQ(move(c.kind, c.party, c.quantity, 2, 10, 20, 1.8), c.outcome);
        QStringList after = lots();
        // Undoing the unload of 4 brings the old lot from 10 to 14. The new one takes the unload:
        // -4 if it had to be added, or 6 - 4 = 2 if it was the lot without supplier, which then
        // shows supplier 20.
        EXPECT_EQ(after, c.after);
        // For the customer order the 5 moved and the 3 already on the new lot make 8. This sum
        // alone would not reveal a reservation left on the old lot; the commitments in the lot
        // texts show where the quantity went.
        EXPECT_DOUBLE_EQ(reserved(c.party), c.reservedAfter);
        const Figures t = totals();
        EXPECT_DOUBLE_EQ(t.quantity, 20);
        EXPECT_DOUBLE_EQ(t.committed, 8);
    }
}

} // namespace
