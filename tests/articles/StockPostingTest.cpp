// The stock posting of a picked article (EsegueMg) and the production commitments of a job
// line (ElabSitProdDC) on the demonstration company's ARTICOLI tables, on both engines: each
// case asserts the lots, totals, reservations, the lot price handed back and the rows given to
// the caller, and the stock invariants; failures and "No" leave every table as it was.
#include "PickerFixture.h"

#include "articles/engine/JobLineFromPick.h"
#include "articles/engine/StockPosting.h"
#include "core/PostingTransaction.h"
#include "core/RecordLocks.h"
#include "platform/db/Connection.h"
#include "production/engine/ProductionCommitments.h"

#include <QDate>
#include <cmath>
#include <stdexcept>

namespace
{

// Serves both as a snapshot of an article's figures and as the expected change between two
// snapshots. Brace lists in the cases follow the field order, so {-50, 0, -50, 0} means 50 less on
// hand and 50 less committed. Reordering the fields would silently change every such list.
struct StockFigures {
    double quantity = 0, ordered = 0, committed = 0, production = 0;
};

// Keeps one connection open as ALICE for the postings, together with the rows that the last call
// of post() handed out. The helpers read the tables back with plain queries, so the expectations
// do not rest on the engine's own view of the stock.
class StockPostingTest : public PickerTest
{
protected:
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // tested here before anything touches the database.
    void SetUp() override
    {
        PickerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GOptions().VarSet = 0;
        GOptions().LstVndSpp = false;
        // the screws' lots cost 0.058 and 0.060: prices of three decimals tell them apart
        GOptions().NumDecPrz = 3;
        connection = openAs(QStringLiteral("ALICE"));
        // openAs() returns a value and so cannot use a fatal assertion itself. This check stops
        // the test before a null connection is used.
        ASSERT_TRUE(connection);
    }

    // The session's user is switched only while the connection is opened and then put back to
    // ALICE, so the code that follows runs as ALICE even after a second workstation has been
    // opened for BOB. The lock messages checked later name the user that each connection was
    // opened with.
    ConnectionPtr openAs(const QString &user)
    {
        GSession().Utente = user.leftJustified(15);
        ConnectionPtr c;
        db::RecordsetPtr none;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), c, none), 0);
        GSession().Utente = QStringLiteral("ALICE").leftJustified(15);
        return c;
    }

    // Job 1 of the working year, by its document number.
    long jobOne()
    {
        return scalar(companyCatalogue(QStringLiteral("COMMESSE")),
                      QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 2"))
            .toInt();
    }
    long article(const char *code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                      {QString::fromLatin1(code)})
            .toInt();
    }
    long supplier(const char *name)
    {
        return scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                      QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = ?"),
                      {QString::fromLatin1(name)})
            .toInt();
    }
    // Writes only the lot and leaves the article's totals in tbArt alone, so a test that compares
    // absolute totals must set them itself. The suffix chooses the warehouse's table, for example
    // "2" for tbSituaz2. No SQZ is given, and the expected lists rely on lots coming back in the
    // order they were added. An empty variant is stored as NULL.
    void addLot(long number, const QString &suffix, long supplierCode, double price, double quantity, double ordered,
                double committed, const QString &var = QString())
    {
        run(articoli(),
            QStringLiteral("INSERT INTO tbSituaz%1 (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, "
                           "ORDINATO, IMPEGNATO, VAR) VALUES (?, ?, ?, 1, 'PZ', ?, ?, ?, ?)")
                .arg(suffix),
            {qlonglong(number), qlonglong(supplierCode), price, quantity, ordered, committed,
             var.isEmpty() ? QVariant() : QVariant(var)});
    }

    // The article's lots, "price/supplier/on hand/on order/committed[/variant]" in SQZ order.
    QStringList lots(long number, const QString &suffix)
    {
        const db::QueryResult r = run(articoli(),
                                      QStringLiteral("SELECT PREZZ_ACQU, CODICE_CF, QUANTITA, ORDINATO, IMPEGNATO, VAR "
                                                     "FROM tbSituaz%1 WHERE NUMERO = ? ORDER BY SQZ")
                                          .arg(suffix),
                                      {qlonglong(number)});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            // The result is one flat list, row after row, so column c of row i is at i * 6 + c.
            // The 6 must match the number of columns in the SELECT above.
            const auto cell = [&](int c) { return r.cells[i * 6 + c]; };
            // Numbers are written in Qt's default short form with up to six significant digits, so
            // 0.060 reads "0.06" and 1150.0 reads "1150". A figure that needs more digits would be
            // rounded in the text and could hide a difference.
            QString line = QStringLiteral("%1/%2/%3/%4/%5")
                               .arg(cell(0).toDouble())
                               .arg(cell(1).toInt())
                               .arg(cell(2).toDouble())
                               .arg(cell(3).toDouble())
                               .arg(cell(4).toDouble());
            // The variant is added only when it is not blank, which keeps ordinary lots at five
            // fields.
            if (!cell(5).toString().trimmed().isEmpty())
                line += u'/' + cell(5).toString().trimmed();
            out << line;
        }
        return out;
    }
    // A SUM over no rows gives NULL, which becomes 0 here, so an article without lots compares as
    // all zeros. Lots carry no production figure, hence the fixed last 0.
    StockFigures lotSums(long number, const QString &suffix)
    {
        const db::QueryResult r =
            run(articoli(),
                QStringLiteral("SELECT SUM(QUANTITA), SUM(ORDINATO), SUM(IMPEGNATO) FROM tbSituaz%1 WHERE NUMERO = ?")
                    .arg(suffix),
                {qlonglong(number)});
        return {r.cells.value(0).toDouble(), r.cells.value(1).toDouble(), r.cells.value(2).toDouble(), 0};
    }
    // A missing article row also reads as zeros, because value() returns an empty variant past the
    // end of the cells. This lets a case start in a warehouse where the article has no totals yet.
    StockFigures totals(long number, const QString &suffix)
    {
        const db::QueryResult r = run(
            articoli(),
            QStringLiteral("SELECT QUANTITA, ORDINATO, IMPEGNATO, QTAPROD FROM tbArt%1 WHERE NUMERO = ?").arg(suffix),
            {qlonglong(number)});
        return {r.cells.value(0).toDouble(), r.cells.value(1).toDouble(), r.cells.value(2).toDouble(),
                r.cells.value(3).toDouble()};
    }
    // There is no warehouse suffix because tbSituaz0 serves both warehouses: an order posted in
    // warehouse 2 is found here too. The kind is "C" or "F", and the two are counted apart because
    // only the "C" reservations have to match the committed stock.
    double reserved(long number, const QString &kind)
    {
        return scalar(articoli(), QStringLiteral("SELECT SUM(QUANTITA) FROM tbSituaz0 WHERE NUMERO = ? AND TIPO = ?"),
                      {qlonglong(number), kind})
            .toDouble();
    }
    // The sum of the single commitments, which must equal QTAPROD in tbArt after each operation.
    // The tests compare the two instead of relying on either alone.
    double committedToProduction(long number)
    {
        return scalar(articoli(), QStringLiteral("SELECT SUM(QTAPROD) FROM tbImpProd WHERE NUMERO = ?"),
                      {qlonglong(number)})
            .toDouble();
    }
    // Every table a posting may touch, as text: what a rolled-back posting must leave.
    QString everything()
    {
        QString out;
        // Each statement has a fixed order, since two reads of unchanged tables could otherwise
        // return their rows differently and look like a change. Of tbArticoli only the key, the
        // supplier and some price columns are compared, so a change to another column of it would
        // go unnoticed.
        const QStringList statements{
            QStringLiteral("SELECT * FROM tbSituaz ORDER BY SQZ"),
            QStringLiteral("SELECT * FROM tbSituaz2 ORDER BY SQZ"),
            QStringLiteral("SELECT * FROM tbArt ORDER BY NUMERO"),
            QStringLiteral("SELECT * FROM tbArt2 ORDER BY NUMERO"),
            QStringLiteral("SELECT * FROM tbSituaz0 ORDER BY SQZ1"),
            QStringLiteral("SELECT * FROM tbImpProd ORDER BY SQZ"),
            QStringLiteral("SELECT NUMERO, PREZZ_VEN1, CODICE_CF, PREZZ_LIST, PREZZ_ACQU FROM tbArticoli ORDER BY "
                           "NUMERO")};
        for (const QString &sql : statements) {
            const db::QueryResult r = run(articoli(), sql);
            // The separator keeps neighbouring values apart: without it, 1 followed by 23 would
            // read the same as 12 followed by 3.
            for (const QVariant &v : r.cells)
                out += v.toString() + u'|';
            out += u'\n';
        }
        // The job lines live in another catalogue. They are included because a row writer may
        // insert there during the posting, and a rollback has to undo that as well.
        const db::QueryResult lines =
            run(companyCatalogue(QStringLiteral("COMMESSE")), QStringLiteral("SELECT * FROM tbComm26 ORDER BY SQZ"));
        for (const QVariant &v : lines.cells)
            out += v.toString() + u'|';
        return out;
    }

    // A posting inside the transaction that the article lock holds: committed when it
    // succeeds, rolled back otherwise.
    int post(const StockPostingInput &in, StockPostingResult &result, const StockRowWriter &writer = {})
    {
        // Rows of an earlier posting are dropped first, so that each comparison sees only the rows
        // of this call.
        rows.clear();
        connection->BeginTrans();
        const int done = EsegueMg(
            *connection, in,
            [&](const StockPostingRow &row) {
                // The row is noted before the caller's writer runs, so it stays in the list even
                // when the writer throws.
                rows << QStringLiteral("%1@%2").arg(row.quantity).arg(row.listPrice);
                if (writer)
                    writer(row);
            },
            result);
        // A failing call may already have closed the transaction, as a refused lock does, so the
        // rollback is made only while one is still open. After a success the commit is needed
        // before the next case can build on the result.
        if (done == 0)
            connection->CommitTrans();
        else if (connection->inTransaction())
            connection->RollbackTrans();
        return done;
    }

    // Builds the common starting point that each case then alters. List and net price start equal,
    // no supplier is set in vrf1, and ricarScon keeps its default, which is the discount mode; a
    // case for the mark-up mode has to set it to false.
    static StockPostingInput input(long number, const char *kind, const char *party, double quantity, double net,
                                   const QString &suffix = QString())
    {
        StockPostingInput in;
        in.caller = QStringLiteral("3000");
        in.suffix = suffix;
        in.article = number;
        in.tipoCaus = QString::fromLatin1(kind);
        in.clfrCaus = QString::fromLatin1(party);
        in.document = 41;
        in.deliveryDate = QStringLiteral("200326");
        in.movementDate = QDate(2026, 3, 15);
        in.quantity = quantity;
        in.listPrice = net;
        in.netPrice = net;
        return in;
    }

    ConnectionPtr connection;
    QStringList rows;
};

// The cases run in order on the same tables and are not reset in between, so the lots expected by
// one include what earlier ones did. The screws' lot at 0.06, for example, goes from 800 to 803
// with a load of 3 and to 1003 with a load of 200. Inserting, removing or moving a case means
// recalculating the later ones for the same article and warehouse.
TEST_F(StockPostingTest, EachCausalMovesLotsTotalsAndReservationsAsOne)
{
    ui::TestPrompt prompt;
    const long screws = article("VIT-M8X30"), screws40 = article("VIT-M8X40"), elbow = article("RAC-GOM34"),
               gloves = article("GUA-NITRILE"), service = article("SRV-MONTAGGIO"), overalls = article("TUT-LAVORO");
    const long steel = supplier("ACCIAIERIE VALBRENTA S.P.A."),
               electric = supplier("ELETTROFORNITURE ADRIATICHE S.R.L."),
               paper = supplier("CARTOTECNICA TORINESE S.R.L.");
    ASSERT_GT(steel, 0);
    ASSERT_GT(electric, 0);
    // the lots that only some rows need
    addLot(overalls, QString(), 0, 0, 0, 0, 0);
    // Two blank lots are added so that the case can show which one a load reuses. With a single
    // one, taking the first and taking the last would look alike.
    addLot(overalls, QString(), 0, 0, 0, 0, 0);
    const long panel = article("PAN-SAND40");
    // The panel starts from known lots only. Its totals are set to 0 and do not match the lots
    // added below, which does no harm here because the checks compare changes and not absolute
    // figures.
    run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(panel)});
    run(articoli(), QStringLiteral("UPDATE tbArt SET QUANTITA = 0, IMPEGNATO = 0 WHERE NUMERO = ?"),
        {qlonglong(panel)});
    // Of these 6 pieces 2 are committed, so only 4 are free. The unload of 10 therefore has to go
    // on to the second lot for the other 6.
    addLot(panel, QString(), paper, 17, 6, 0, 2);
    addLot(panel, QString(), steel, 18.5, 8, 0, 0);
    const long kit = article("KIT-STAFFA");
    run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)});
    run(articoli(), QStringLiteral("UPDATE tbArt SET QUANTITA = 0, IMPEGNATO = 0 WHERE NUMERO = ?"), {qlonglong(kit)});
    // 6 on hand less 2 committed leaves 4 free, fewer than the 10 that the kit's case unloads.
    addLot(kit, QString(), steel, 2.4, 6, 0, 2);

    // Describes one posting as changes to the default input and the state expected afterwards.
    // Text lists are compared exactly and in order, while figures are compared as differences from
    // before the posting. An empty lotsAfter is not checked, except for the service article, where
    // it means that no lot may appear.
    struct Case {
        const char *name;
        long number;
        QString suffix;
        std::function<void(StockPostingInput &)> set;
        double przzorig;
        QStringList rowsAfter;
        QStringList lotsAfter;
        StockFigures totalsDelta;
        double reservationDelta; // "C" and "F" of the article
        // Set for an unload that fulfils an order: it lowers the committed stock but leaves the
        // reservation rows alone, so the rule that both move together is not checked for it.
        bool releasesOrder = false;
    };
    const Case cases[] = {
        {"a job line takes the first lot with free stock and changes nothing",
         screws,
         QString(),
         [](StockPostingInput &) {},
         0.058,
         {"3@0.058"},
         {QStringLiteral("0.058/%1/1200/0/300").arg(steel), QStringLiteral("0.06/%1/800/1000/0").arg(steel)},
         {},
         0},
        {"a job line in mark-up mode takes the lot of its price and supplier",
         screws,
         QString(),
         [&](StockPostingInput &in) {
             // The first lot still has 1200 - 300 = 900 free, yet the price 0.06 and the supplier
             // together must lead to the second lot.
             in.ricarScon = false;
             in.listPrice = 0.06;
             in.vrf1 = QString::number(steel);
         },
         0.06,
         {"3@0.06"},
         {QStringLiteral("0.058/%1/1200/0/300").arg(steel), QStringLiteral("0.06/%1/800/1000/0").arg(steel)},
         {},
         0},
        {"a job line without lots keeps the price it came with",
         service,
         QString(),
         [](StockPostingInput &in) { in.przzorig = 7.5; },
         7.5,
         {"3@0.058"},
         {},
         {},
         0},
        {"a load without lots in the warehouse makes one at the net price",
         screws40,
         QStringLiteral("2"),
         [&](StockPostingInput &in) {
             // Warehouse 2 holds no lot of this article, so the load must create one from the
             // default net price 0.058, the supplier in vrf1 and the quantity 3. Later cases for
             // this article start from that lot.
             in.tipoCaus = QStringLiteral("C");
             in.clfrCaus = QStringLiteral("F");
             in.vrf1 = QString::number(steel);
         },
         0.058,
         {"3@0.058"},
         {QStringLiteral("0.058/%1/3/0/0").arg(steel)},
         {3, 0, 0, 0},
         0},
        {"a load of the lot's price and supplier adds to it",
         screws,
         QString(),
         [&](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("C");
             in.clfrCaus = QStringLiteral("F");
             in.vrf1 = QString::number(steel);
             // Price and supplier now both match the second lot, so no new lot appears and its 800
             // becomes 803.
             in.netPrice = in.listPrice = 0.06;
         },
         0.06,
         {"3@0.06"},
         {QStringLiteral("0.058/%1/1200/0/300").arg(steel), QStringLiteral("0.06/%1/803/1000/0").arg(steel)},
         {3, 0, 0, 0},
         0},
        {"a load of another supplier at another price makes a new lot",
         elbow,
         QString(),
         [&](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("C");
             in.clfrCaus = QStringLiteral("F");
             // Each half of the key matches a different lot: 1.4 belongs to the other supplier's
             // lot and this supplier's own lot costs 1.35. Only a lot with both the same may be
             // added to, so a third one is made.
             in.vrf1 = QString::number(electric);
             in.netPrice = in.listPrice = 1.4;
         },
         1.4,
         {"3@1.4"},
         {QStringLiteral("1.4/%1/80/0/0").arg(steel), QStringLiteral("1.35/%1/40/0/0").arg(electric),
          QStringLiteral("1.4/%1/3/0/0").arg(electric)},
         {3, 0, 0, 0},
         0},
        {"a load keeps the last lot of no supplier",
         overalls,
         QString(),
         [&](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("C");
             in.clfrCaus = QStringLiteral("F");
             // Neither blank lot has this supplier or price, but no third lot is made. The last
             // one takes over the price 14.5, the supplier and the 3 pieces, and the first stays
             // blank.
             in.vrf1 = QString::number(paper);
             in.netPrice = in.listPrice = 14.5;
         },
         14.5,
         {"3@14.5"},
         {QStringLiteral("0/0/0/0/0"), QStringLiteral("14.5/%1/3/0/0").arg(paper)},
         {3, 0, 0, 0},
         0},
        {"an unload in mark-up mode takes the free part of the oldest lot, then the next",
         panel,
         QString(),
         [](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("S");
             in.clfrCaus = QStringLiteral("C");
             in.ricarScon = false;
             // The first lot gives its 4 free pieces and the second gives 10 - 4 = 6, leaving 2 in
             // each. The 2 left in the first are the committed ones. Each row carries its own
             // lot's price, not the 30 passed in, and the price handed back is that of the last
             // lot used.
             in.quantity = 10;
             in.netPrice = in.listPrice = 30;
         },
         18.5,
         {"4@17", "6@18.5"},
         {QStringLiteral("17/%1/2/0/2").arg(paper), QStringLiteral("18.5/%1/2/0/0").arg(steel)},
         {-10, 0, 0, 0},
         0},
        {"an unload in discount mode writes one row of the whole quantity",
         panel,
         QString(),
         [](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("S");
             in.clfrCaus = QStringLiteral("C");
             // After the case before, the first lot holds only its 2 committed pieces, so nothing
             // there is free. The 2 pieces come from the second lot, which is emptied and
             // disappears from the table.
             in.quantity = 2;
             in.netPrice = in.listPrice = 30;
         },
         18.5,
         {"2@18.5"},
         {QStringLiteral("17/%1/2/0/2").arg(paper)},
         {-2, 0, 0, 0},
         0},
        {"an unload accepted below the stock takes it all from the first lot",
         kit,
         QString(),
         [](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("S");
             in.clfrCaus = QStringLiteral("C");
             in.ricarScon = false;
             // The value "1" says that going below the stock was already accepted, so no question
             // is asked. The 10 pieces are then taken in one row from the only lot, even past its
             // committed part: 6 - 10 = -4.
             in.vrf2 = QStringLiteral("1");
             in.quantity = 10;
             in.netPrice = in.listPrice = 5;
         },
         2.4,
         {"10@2.4"},
         {QStringLiteral("2.4/%1/-4/0/2").arg(steel)},
         {-10, 0, 0, 0},
         0},
        {"an unload fulfilling an order releases its commitment too",
         screws,
         QString(),
         [](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("S");
             // The party "O" makes the unload lower the commitment along with the stock: 1200
             // becomes 1150 and 300 becomes 250. The reservation rows stay as they were, which is
             // why the case sets its last field to true.
             in.clfrCaus = QStringLiteral("O");
             in.quantity = 50;
             in.netPrice = in.listPrice = 0.1;
         },
         0.058,
         {"50@0.058"},
         {QStringLiteral("0.058/%1/1150/0/250").arg(steel), QStringLiteral("0.06/%1/803/1000/0").arg(steel)},
         {-50, 0, -50, 0},
         0,
         true},
        {"a customer order commits the lot and reserves it for the document",
         gloves,
         QString(),
         [](StockPostingInput &in) {
             // An order moves no stock: the 36 on hand stay, while the lot's commitment rises by 5
             // to 17 and 5 are reserved for the document. No variant is given, and the first lot
             // takes the order. The row shows the lot's 1.1, not the 2.2 of the order.
             in.tipoCaus = QStringLiteral("X");
             in.clfrCaus = QStringLiteral("C");
             in.quantity = 5;
             in.netPrice = in.listPrice = 2.2;
         },
         1.1,
         {"5@1.1"},
         {QStringLiteral("1.1/%1/36/0/17/M").arg(paper), QStringLiteral("1.1/%1/36/0/0/L").arg(paper),
          QStringLiteral("1.1/%1/24/0/0/XL").arg(paper)},
         {0, 0, 5, 0},
         5},
        {"a supplier order without lots makes a lot on order and reserves it",
         screws40,
         QStringLiteral("2"),
         [&](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("X");
             in.clfrCaus = QStringLiteral("F");
             in.vrf1 = QString::number(steel);
             in.quantity = 7;
             // The lot made earlier costs 0.058 and so does not match. The 7 pieces go to a new
             // lot at 0.07 as quantity on order, with 0 on hand.
             in.netPrice = in.listPrice = 0.07;
         },
         0.07,
         {"7@0.07"},
         {QStringLiteral("0.058/%1/3/0/0").arg(steel), QStringLiteral("0.07/%1/0/7/0").arg(steel)},
         {0, 7, 0, 0},
         7},
        {"caller 4000 loads at price 0 without a question",
         screws40,
         QStringLiteral("2"),
         [&](StockPostingInput &in) {
             // With caller 3000 a net price of 0 raises a question, as the next test but one
             // shows. This caller must pass without one, and the empty prompt log checked in the
             // loop proves it.
             in.caller = QStringLiteral("4000");
             in.tipoCaus = QStringLiteral("C");
             in.clfrCaus = QStringLiteral("F");
             in.vrf1 = QString::number(electric);
             in.netPrice = in.listPrice = 0;
         },
         0,
         {"3@0"},
         {QStringLiteral("0.058/%1/3/0/0").arg(steel), QStringLiteral("0.07/%1/0/7/0").arg(steel),
          QStringLiteral("0/%1/3/0/0").arg(electric)},
         {3, 0, 0, 0},
         0},
        {"the second unit moves quantity times the factor and the row keeps the boxes",
         screws,
         QString(),
         [&](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("C");
             in.clfrCaus = QStringLiteral("F");
             in.vrf1 = QString::number(steel);
             // The second unit of the screws is a box of 100. The 2 boxes move 200 pieces, and the
             // price is divided the same way, 6 / 100 = 0.06, which finds the existing lot and
             // takes it from 803 to 1003. The row given to the caller keeps 2 at 6, but the price
             // handed back is per piece.
             in.vrf6 = QStringLiteral("2");
             in.unitsEnabled = true;
             in.quantity = 2;
             in.netPrice = in.listPrice = 6; // a box of 100 at 0.06 each
         },
         0.06,
         {"2@6"},
         {QStringLiteral("0.058/%1/1150/0/250").arg(steel), QStringLiteral("0.06/%1/1003/1000/0").arg(steel)},
         {200, 0, 0, 0},
         0},
        {"a matrix of three cells posts each into the lot of its variant",
         overalls,
         QStringLiteral("2"),
         [](StockPostingInput &in) {
             in.tipoCaus = QStringLiteral("C");
             in.clfrCaus = QStringLiteral("F");
             in.netPrice = in.listPrice = 14.5;
             in.quantity = 0;
             in.matrix.columnCaptions = {QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL"), QString()};
             // The cells are posted column by column: 2 for M, 4 for L, then 1 for XL, 7 in all.
             // Cells of 0 give no row, and the 9s are ignored because their column has an empty
             // caption. Since in.quantity is 0, the amounts can only come from the cells. The new
             // lots carry the column caption as their variant and supplier 0, as vrf1 is not set.
             in.matrix.cells = {{2, 0, 1, 9}, {0, 4, 0, 9}};
             in.matrix.rowVariants = {QStringLiteral("BLU"), QStringLiteral("NERO")};
         },
         14.5,
         {"2@14.5", "4@14.5", "1@14.5"},
         {QStringLiteral("14.5/%1/30/0/0").arg(paper), QStringLiteral("14.5/0/2/0/0/M"),
          QStringLiteral("14.5/0/4/0/0/L"), QStringLiteral("14.5/0/1/0/0/XL")},
         {7, 0, 0, 0},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The default is a job line of 3 pieces at 0.058 with no party. The case then overrides
        // what it needs.
        StockPostingInput in = input(c.number, "P", "", 3, 0.058, c.suffix);
        c.set(in);
        // The figures are read just before the posting, because earlier cases have already changed
        // the same articles.
        const StockFigures totalsBefore = totals(c.number, c.suffix), lotsBefore = lotSums(c.number, c.suffix);
        const double reservedBefore = reserved(c.number, QStringLiteral("C")) + reserved(c.number, QStringLiteral("F"));
        const double reservedCBefore = reserved(c.number, QStringLiteral("C"));
        StockPostingResult result;
        // A fatal check is right here: once one posting fails, the lots that later cases start
        // from are wrong too.
        ASSERT_EQ(post(in, result), 0);
        // An empty log means that the posting neither asked a question nor showed an error.
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.log().value(0).text.toStdString();
        EXPECT_NEAR(result.przzorig, c.przzorig, 1e-9);
        QStringList expectedRows;
        for (const QString &r : c.rowsAfter)
            expectedRows << r;
        EXPECT_EQ(rows, expectedRows);
        // The service article has no lots, so for it an empty list is a real expectation and not
        // an omitted one.
        if (!c.lotsAfter.isEmpty() || c.number == service) {
            EXPECT_EQ(lots(c.number, c.suffix), c.lotsAfter);
        }
        const StockFigures totalsAfter = totals(c.number, c.suffix), lotsAfter = lotSums(c.number, c.suffix);
        EXPECT_NEAR(totalsAfter.quantity - totalsBefore.quantity, c.totalsDelta.quantity, 1e-9);
        EXPECT_NEAR(totalsAfter.ordered - totalsBefore.ordered, c.totalsDelta.ordered, 1e-9);
        EXPECT_NEAR(totalsAfter.committed - totalsBefore.committed, c.totalsDelta.committed, 1e-9);
        EXPECT_NEAR(reserved(c.number, QStringLiteral("C")) + reserved(c.number, QStringLiteral("F")) - reservedBefore,
                    c.reservationDelta, 1e-9);
        // the totals move as the lots do
        EXPECT_NEAR(totalsAfter.quantity - totalsBefore.quantity, lotsAfter.quantity - lotsBefore.quantity, 1e-9);
        EXPECT_NEAR(totalsAfter.ordered - totalsBefore.ordered, lotsAfter.ordered - lotsBefore.ordered, 1e-9);
        EXPECT_NEAR(totalsAfter.committed - totalsBefore.committed, lotsAfter.committed - lotsBefore.committed, 1e-9);
        // what is committed is reserved for a document (an order fulfilled releases a
        // commitment whose reservation its own order keeps)
        if (!c.releasesOrder) {
            // Only the "C" reservations are compared. A supplier order reserves under "F" and
            // raises the ordered quantity, so it must not count towards the committed one.
            EXPECT_NEAR(totalsAfter.committed - totalsBefore.committed,
                        reserved(c.number, QStringLiteral("C")) - reservedCBefore, 1e-9);
        }
        // Production commitments are not split by warehouse, so the total is read from the main
        // tbArt even when the case posted in warehouse 2.
        EXPECT_NEAR(totals(c.number, QString()).production, committedToProduction(c.number), 1e-9);
    }
}

TEST_F(StockPostingTest, ALoadByTheUsualSupplierSetsTheArticlesOwnPrices)
{
    ui::TestPrompt prompt;
    const long screws = article("VIT-M8X30");
    const long steel = supplier("ACCIAIERIE VALBRENTA S.P.A.");
    // The net price is deliberately not what the list price and discount give: 0.07 less 10% is
    // 0.063, not 0.055. The values stored below therefore show that the net price is taken as
    // given and not worked out again.
    StockPostingInput in = input(screws, "C", "F", 10, 0.055);
    in.vrf1 = QString::number(steel);
    in.listPrice = 0.07;
    in.discount1 = 10;
    // This label directs the list price, discount and purchase price to the second set of columns:
    // PREZZ_LIS2, SCONTO2 and PREZZ_ACQ2.
    in.label2 = QStringLiteral("(2°) Listino");
    StockPostingResult result;
    ASSERT_EQ(post(in, result), 0);
    const db::QueryResult a = run(articoli(),
                                  QStringLiteral("SELECT PREZZ_LIS2, SCONTO2, PREZZ_ACQ2, PREZZ_VEN1, CODICE_CF "
                                                 "FROM tbArticoli WHERE NUMERO = ?"),
                                  {qlonglong(screws)});
    EXPECT_DOUBLE_EQ(a.cells.value(0).toDouble(), 0.07);
    EXPECT_DOUBLE_EQ(a.cells.value(1).toDouble(), 10);
    EXPECT_DOUBLE_EQ(a.cells.value(2).toDouble(), 0.055);
    EXPECT_DOUBLE_EQ(a.cells.value(3).toDouble(), 0.055);
    EXPECT_EQ(a.cells.value(4).toInt(), steel);
    EXPECT_NEAR(result.przzorig, 0.055, 1e-12);
}

TEST_F(StockPostingTest, QuestionsRefusalsAndFailuresLeaveEveryTableAsItWas)
{
    const long panel = article("PAN-SAND40"), overalls = article("TUT-LAVORO"), screws = article("VIT-M8X30");
    const long paper = supplier("CARTOTECNICA TORINESE S.R.L.");
    run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(panel)});
    // Here the totals must agree with the lots, 6 + 8 = 14 on hand and 2 committed, because the
    // end of the test compares the absolute total.
    run(articoli(), QStringLiteral("UPDATE tbArt SET QUANTITA = 14, IMPEGNATO = 2 WHERE NUMERO = ?"),
        {qlonglong(panel)});
    addLot(panel, QString(), paper, 17, 6, 0, 2);
    addLot(panel, QString(), paper, 18.5, 8, 0, 0);
    // One snapshot serves all the cases. Each of them must leave the tables exactly so, which also
    // makes them independent of their order.
    const QString before = everything();

    // a job line written by the row writer, with its production commitments
    const long job = jobOne();
    const auto jobLine = [&](const StockPostingRow &row) {
        // The job lines are in another catalogue, so the table is reached by its full name,
        // catalogue.dbo.table. That way the insert goes through the posting's own connection and
        // belongs to the same transaction. Over a separate connection it would survive the
        // rollback.
        const QString commesse =
            catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf")) + QStringLiteral(".dbo.");
        connection->Execute(QStringLiteral("INSERT INTO %1tbComm26 (NUMERO_DOC, TIPO, NUMERO, QUANTITA, QUANTITA2) "
                                           "VALUES (?, 'A', ?, ?, ?)")
                                .arg(commesse),
                            {qlonglong(job), qlonglong(row.lot), row.quantity, row.quantity});
        // Adds production commitments within the same transaction, so that tbImpProd and QTAPROD
        // also have something to roll back. It always commits the screws, whichever article is
        // being posted.
        ElabSitProdDC(*connection, QStringLiteral("C"), job, screws, row.quantity, false);
    };

    struct Case {
        const char *name;
        std::function<void(StockPostingInput &)> set;
        StockRowWriter writer;
        // Queued before the posting, in the order in which the boxes will appear.
        QList<int> answers;
        QStringList asked; // texts of the boxes, in order
    };
    // Counts the rows handed to the matrix case's writer. It is never reset, so only that one case
    // may use it.
    int calls = 0;
    const Case cases[] = {
        {"No to a spread over too many lots after part of the unload",
         [&](StockPostingInput &in) {
             in.article = panel;
             in.tipoCaus = QStringLiteral("S");
             in.clfrCaus = QStringLiteral("C");
             in.ricarScon = false;
             // Only 4 + 8 = 12 pieces are free, so both lots have been used and their rows written
             // before the question about the rest appears. Answering No has to undo work already
             // done, not merely refuse to start.
             in.quantity = 100;
         },
         jobLine,
         {ui::vbNo},
         {DizionMsg(249)}},
        {"a failure of the first row, after the first lot changed",
         [&](StockPostingInput &in) {
             in.article = panel;
             in.tipoCaus = QStringLiteral("S");
             in.clfrCaus = QStringLiteral("C");
             in.ricarScon = false;
             in.quantity = 10;
         },
         [&](const StockPostingRow &row) {
             jobLine(row);
             // Thrown after the job line was inserted and the lot changed. The posting must turn
             // the exception into a message box and a result of -1, not let it escape to the
             // caller.
             throw std::runtime_error("row refused");
         },
         {ui::vbOK},
         {QStringLiteral("Sect. EsegueMg() - [(L0) Record document ...]")}},
        {"a failure of the row of the second matrix cell",
         [&](StockPostingInput &in) {
             in.article = overalls;
             in.suffix = QStringLiteral("2");
             in.tipoCaus = QStringLiteral("C");
             in.clfrCaus = QStringLiteral("F");
             in.quantity = 0;
             in.matrix.columnCaptions = {QStringLiteral("M"), QStringLiteral("L")};
             // Two cells in one row: the 2 for M are posted completely, and the failure comes with
             // the 3 for L. The first cell must be undone along with the second.
             in.matrix.cells = {{2, 3}};
         },
         [&](const StockPostingRow &row) {
             jobLine(row);
             if (++calls == 2)
                 throw std::runtime_error("second cell refused");
         },
         {ui::vbOK},
         {QStringLiteral("Sect. EsegueMg() - [(L0) Record document ...]")}},
        {"No to a net price of 0",
         [&](StockPostingInput &in) {
             in.article = panel;
             // A net price of 0 may be intended, so it is put as a question that can be answered
             // No. A negative one, in the next case, is refused outright with a plain message.
             in.netPrice = 0;
         },
         jobLine,
         {ui::vbNo},
         {DizionMsg(248)}},
        {"a negative net price",
         [&](StockPostingInput &in) {
             in.article = panel;
             in.netPrice = -1;
         },
         jobLine,
         {ui::vbOK},
         {DizionMsg(247)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::TestPrompt prompt;
        for (int a : c.answers)
            prompt.answer(a);
        // Article 0 is only a placeholder: each case sets its own.
        StockPostingInput in = input(0, "P", "", 3, 20);
        c.set(in);
        StockPostingResult result;
        EXPECT_EQ(post(in, result, c.writer), -1);
        // Checked fatally because the loop below reads the log by index.
        ASSERT_EQ(prompt.log().size(), c.asked.size());
        for (int i = 0; i < c.asked.size(); ++i)
            EXPECT_TRUE(prompt.log()[i].text.contains(c.asked[i])) << prompt.log()[i].text.toStdString();
        EXPECT_EQ(everything(), before);
    }

    // Yes to the question posts the rest from the lot found, below its stock
    ui::TestPrompt prompt;
    // This runs after the refusals, on tables they left untouched, so it starts from the same two
    // lots.
    prompt.answer(ui::vbYes);
    StockPostingInput in = input(panel, "S", "C", 100, 20);
    in.ricarScon = false;
    StockPostingResult result;
    ASSERT_EQ(post(in, result), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(result.vrf2, QStringLiteral("1"));
    // The free parts go first, 4 and then 8, and the remaining 100 - 12 = 88 are taken from the
    // first lot again at its price of 17.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("4@17"), QStringLiteral("8@18.5"), QStringLiteral("88@17")}));
    // The second lot was emptied and is gone. The first ends at 6 - 4 - 88 = -86 and still shows
    // its 2 committed pieces. The article's total agrees: 14 - 100 = -86.
    EXPECT_EQ(lots(panel, QString()), QStringList{QStringLiteral("17/%1/-86/0/2").arg(paper)});
    EXPECT_DOUBLE_EQ(totals(panel, QString()).quantity, -86);
}

TEST_F(StockPostingTest, AReservationHeldElsewhereFailsThePostingAndTheArticleLockNamesItsHolder)
{
    const long kit = article("KIT-STAFFA");
    run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)});
    run(articoli(), QStringLiteral("UPDATE tbArt SET QUANTITA = 4, IMPEGNATO = 0 WHERE NUMERO = ?"), {qlonglong(kit)});
    addLot(kit, QString(), 0, 2.4, 4, 0, 0);
    // A reservation points to its lot by SQZ, so the number given to the new lot has to be read
    // back first.
    const qlonglong lot =
        scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(kit)}).toLongLong();
    // a reservation left on the lot, held by Bob's open edit
    run(articoli(),
        QStringLiteral(
            "INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, QUANTITA) VALUES (?, ?, ?, 'C', 9, 0)"),
        {QString(), qlonglong(kit), lot});
    const QString before = everything();
    ConnectionPtr bob = openAs(QStringLiteral("BOB"));
    db::RecordsetPtr held;
    short bobFlag = 0;
    // Bob's lock lasts until his transaction ends. It covers only the reservation rows, so Alice's
    // posting can start and must fail when it reaches them.
    ASSERT_EQ(
        BlockRdAdoXX(bob, held, QStringLiteral("SELECT * FROM tbSituaz0 WHERE NUMERO = ?"), bobFlag, {qlonglong(kit)}),
        0);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        // Sells the whole lot of 4, so the posting also has to deal with the reservation that Bob
        // holds.
        StockPostingInput in = input(kit, "S", "C", 4, 5);
        StockPostingResult result;
        EXPECT_EQ(post(in, result), -1);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("LoginName: BOB")))
            << prompt.log()[0].text.toStdString();
        EXPECT_EQ(everything(), before);
    }
    // Releases the reservation. Without this the posting at the end of the test would be stopped
    // by Bob's lock as well.
    bob->RollbackTrans();

    // two workstations posting one article: the second is refused by the article's lock
    db::RecordsetPtr aliceArticle, bobArticle;
    short aliceFlag = 0;
    bobFlag = 0;
    const QString lock = QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?");
    // Taking the lock also opens the transaction on Alice's connection, and both stay open for the
    // posting below.
    ASSERT_EQ(BlockRdAdoXX(connection, aliceArticle, lock, aliceFlag, {qlonglong(kit)}), 0);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BlockRdAdoXX(bob, bobArticle, lock, bobFlag, {qlonglong(kit)}), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("LoginName: ALICE")))
        << prompt.log()[0].text.toStdString();
    // A refused lock must not leave Bob inside an open transaction, where he could go on holding
    // other rows.
    EXPECT_FALSE(bob->inTransaction());
    StockPostingResult result;
    // Called directly and not through post(), because the transaction has been open since Alice
    // took the article lock. The row writer is left empty, which shows that a posting works
    // without one.
    ASSERT_EQ(EsegueMg(*connection, input(kit, "S", "C", 4, 5), {}, result), 0);
    connection->CommitTrans();
    EXPECT_DOUBLE_EQ(totals(kit, QString()).quantity, 0);
    // 4 - 4 leaves nothing on hand, on order or committed, so the lot is removed instead of
    // staying with zeros.
    EXPECT_TRUE(lots(kit, QString()).isEmpty());
}

TEST_F(StockPostingTest, AJobLineCommitsItsArticleForTheJobsOpenLaunchesAndReceipts)
{
    ui::TestPrompt prompt;
    const long screws = article("VIT-M8X30"), nuts = article("DAD-M8"), kit = article("KIT-STAFFA");
    const auto rowsOf = [&](long number) {
        const db::QueryResult r = run(articoli(),
                                      QStringLiteral("SELECT TIPO, RIFLANCCAR, QTAPROD FROM tbImpProd WHERE NUMERO = ? "
                                                     "ORDER BY SQZ"),
                                      {qlonglong(number)});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1/%2/%3")
                       .arg(r.cells[i * 3].toString(), r.cells[i * 3 + 1].toString())
                       .arg(r.cells[i * 3 + 2].toDouble());
        return out;
    };
    // The engine function works inside the caller's transaction, so each step opens and commits
    // its own before the tables are read back.
    const auto step = [&](const QString &kind, long document, long number, double quantity, bool explode) {
        connection->BeginTrans();
        ElabSitProdDC(*connection, kind, document, number, quantity, explode);
        connection->CommitTrans();
    };
    // an empty table of commitments is no commitment yet, not a reason to stop
    run(articoli(), QStringLiteral("DELETE FROM tbImpProd"));
    // Reset together with the commitment rows, since the total must equal their sum from the
    // start.
    run(articoli(), QStringLiteral("UPDATE tbArt SET QTAPROD = 0"));
    // a second open launch of job 1
    const QString produz = companyCatalogue(QStringLiteral("PRODUZ"));
    const long job = jobOne();
    run(produz, QStringLiteral("INSERT INTO tbLanc (CODLANC, RIFCOMM, CARCOMP) VALUES (40, ?, 0)"), {qlonglong(job)});
    // The quantity 2 multiplies what a job line commits for this launch: a line of 4 gives 8 here,
    // next to 4 for launch 14.
    run(produz, QStringLiteral("INSERT INTO tbLancc (CODLANC, NUMERO, QUANTITA) VALUES (40, 0, 2)"));
    struct Case {
        const char *name;
        QString kind;
        long document;
        long number;
        double quantity;
        bool explode;
        // The article whose rows and total are read after the step.
        long checked;
        QStringList rowsAfter;
        double total;
    };
    // The steps build on each other. A line of 4 commits 4 + 8 = 12, and one more makes 5 + 10 =
    // 15. The receipt adds 300, giving 315. Taking back 6 would mean 6 and 12, more than the 5 and
    // 10 held, so both rows are deleted and the total falls by the 15 they held, not by 18. Adding
    // a step in the middle changes the figures of the later ones.
    const Case cases[] = {
        {"two open launches of the job, the received one left out",
         "C",
         job,
         screws,
         4,
         false,
         screws,
         {"L/14/4", "L/40/8"},
         12},
        {"an increase adds to the rows", "C", job, screws, 1, false, screws, {"L/14/5", "L/40/10"}, 15},
        {"an open receipt of the document commits by its row's quantity",
         "X",
         3,
         screws,
         2,
         false,
         screws,
         {"L/14/5", "L/40/10", "C/15/300"},
         315},
        {"a decrease above the rows' quantities deletes them and lowers the total by what they held",
         "C",
         job,
         screws,
         -6,
         false,
         screws,
         {"C/15/300"},
         300},
        {"a decrease with no row left changes nothing", "C", job, screws, -1, false, screws, {"C/15/300"}, 300},
        {"an article without launches or receipts of the document gets nothing", "C", 5, nuts, 5, false, nuts, {}, 0},
        {"an assembly commits its components, not itself", "C", job, kit, 1, true, kit, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        step(c.kind, c.document, c.number, c.quantity, c.explode);
        QStringList expected;
        for (const QString &r : c.rowsAfter)
            expected << r;
        // For the kit an empty list is expected: its commitments go to its components and not to
        // the kit itself.
        EXPECT_EQ(rowsOf(c.checked), expected);
        EXPECT_NEAR(totals(c.checked, QString()).production, c.total, 1e-9);
        EXPECT_NEAR(totals(c.checked, QString()).production, committedToProduction(c.checked), 1e-9);
    }
    // the components of the assembly got the commitments, by their quantity per unit
    const db::QueryResult components =
        run(articoli(), QStringLiteral("SELECT NUMERO1, QUANTITA FROM tbDistt WHERE NUMERO = ? ORDER BY SQZ"),
            {qlonglong(kit)});
    // Without components the checks on the first one would have nothing to look at.
    ASSERT_GT(components.rowCount, 0);
    const long first = components.cells.value(0).toInt();
    EXPECT_GT(committedToProduction(first), 0);
    EXPECT_NEAR(totals(first, QString()).production, committedToProduction(first), 1e-9);
    // a bill whose items are all out of validity commits nothing
    run(articoli(), QStringLiteral("UPDATE tbDistt SET DATA2 = '01012026' WHERE NUMERO = ?"), {qlonglong(kit)});
    // The step that follows is the same one that committed the components before. With the whole
    // bill expired it must leave this figure as it is.
    const double before = committedToProduction(first);
    step(QStringLiteral("C"), job, kit, 1, true);
    EXPECT_NEAR(committedToProduction(first), before, 1e-9);
    EXPECT_TRUE(prompt.log().isEmpty());
}

// The prices of a job line: discounts one on the result of the other, a mark-up on the lot's
// price, and the discounts on the line's total (GestDC).
TEST(JobLinePricesTest, DiscountsMarkUpAndDiscountsOnTheTotal)
{
    // The options are global, so they are set here and not assumed from an earlier test. The
    // expected prices are given with two decimals.
    GOptions().NumDecPrz = 2;
    GOptions().NoFatMlt = 0;
    struct Case {
        const char *name;
        bool gestDC;
        double purchase, quantity, first, second, third;
        bool ricarScon;
        // The price of one piece after discounts or mark-up, and that price times the quantity.
        double net, amount;
    } const cases[] = {
        {"mark-up 20 on 10, three pieces", false, 10, 3, 20, 0, 0, false, 12.00, 36.00},
        {"list 100 less 10, 5 and 2", false, 100, 1, 10, 5, 2, true, 83.79, 83.79},
        {"four at 2.50 with the discounts on the total", true, 2.5, 4, 0, 0, 0, true, 2.50, 10.00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GOptions().GestDC = c.gestDC;
        // The mark-up case gives 10 x 1.20 = 12 each and 36 for three. The discounts follow one
        // another, 100 x 0.90 x 0.95 x 0.98 = 83.79, where adding them up to 17% would give 83.
        // The last case has no discounts, so 2.50 and 4 x 2.50 = 10 come through unchanged with
        // GestDC on.
        const JobLinePrices p = jobLinePrices(c.purchase, 1, c.quantity, c.first, c.second, c.third, c.ricarScon);
        EXPECT_DOUBLE_EQ(p.net, c.net);
        EXPECT_DOUBLE_EQ(p.amount, c.amount);
    }
    // Switched off again because the option outlives this test and would change the prices in
    // those that run after it.
    GOptions().GestDC = false;
}

// The source rows of the family's order and launch windows (kinds 1 to 8): a receipt's or a
// launch's commitment added or taken back for the row's NUMERO1 and QUANTITA (6 and 8 its own
// NUMERO and QUANTITA2), an addition with a customer order kept apart by that order, and an
// assembly committing its components.
TEST_F(StockPostingTest, OrderAndLaunchRowsMoveTheCommitmentsByTheirKind)
{
    ui::TestPrompt prompt;
    const long screws = article("VIT-M8X30"), kit = article("KIT-STAFFA");
    run(articoli(), QStringLiteral("DELETE FROM tbImpProd"));
    // Rows and total start together from nothing, so every expected list below is complete.
    run(articoli(), QStringLiteral("UPDATE tbArt SET QTAPROD = 0"));
    const auto rowsOf = [&](long number) {
        const db::QueryResult r = run(
            articoli(),
            QStringLiteral("SELECT TIPO, RIFLANCCAR, RIFORDCLI, QTAPROD FROM tbImpProd WHERE NUMERO = ? ORDER BY SQZ"),
            {qlonglong(number)});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(r.cells[i * 4].toString(), r.cells[i * 4 + 1].toString(), r.cells[i * 4 + 2].toString())
                       .arg(r.cells[i * 4 + 3].toDouble());
        return out;
    };
    // an order row of 4 screws, or of 1 kit, whose own article row asks for 3
    const auto sourceRow = [](long component, bool assembly) {
        return db::Recordset::fromRows(
            {{QStringLiteral("NUMERO1"), db::adInteger},
             {QStringLiteral("QUANTITA"), db::adDouble},
             {QStringLiteral("ASSIEME"), db::adInteger},
             {QStringLiteral("NUMERO"), db::adInteger},
             {QStringLiteral("QUANTITA2"), db::adDouble}},
            {{qlonglong(component), assembly ? 1.0 : 4.0, assembly ? 1 : 0, qlonglong(component), 3.0}});
    };
    struct Case {
        const char *name;
        int kind;
        long reference, customerOrder;
        QStringList rows;
    };
    // The cases are cumulative. Kind 2 adds 4 for each customer order, and kind 1 takes 4 from the
    // first of those rows, which disappears. On the launch, kind 6 adds 3, kind 5 adds 4 to make
    // 7, kind 7 takes 4 back and kind 8 the last 3. Kind 3 then takes the remaining 4 of the
    // receipt, and no row is left.
    const Case cases[] = {
        {"a receipt's row adds 4 for the customer order", 2, 15, 55, {"C/15/55/4"}},
        {"another customer order's row is kept apart", 2, 15, 56, {"C/15/55/4", "C/15/56/4"}},
        {"a receipt's row takes back from the first of them", 1, 15, 0, {"C/15/56/4"}},
        {"a launch's row adds its own article's second quantity", 6, 14, 0, {"C/15/56/4", "L/14/0/3"}},
        {"and a launch's component row adds 4 more", 5, 14, 0, {"C/15/56/4", "L/14/0/7"}},
        {"a launch's component row takes 4 back", 7, 14, 0, {"C/15/56/4", "L/14/0/3"}},
        {"a launch's own row takes back what is left", 8, 14, 0, {"C/15/56/4"}},
        {"taking back more than is held empties the row", 3, 15, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const db::RecordsetPtr row = sourceRow(screws, false);
        connection->BeginTrans();
        ElabPIP(*connection, c.kind, *row, c.reference, c.customerOrder, 1);
        connection->CommitTrans();
        EXPECT_EQ(rowsOf(screws), c.rows);
        EXPECT_NEAR(totals(screws, QString()).production, committedToProduction(screws), 1e-9);
    }
    // an assembly's row commits its components by their quantity per unit, not itself
    const db::RecordsetPtr kitRow = sourceRow(kit, true);
    // The screws have no commitments left at this point, which is why a single row can be expected
    // below.
    connection->BeginTrans();
    ElabPIP(*connection, 2, *kitRow, 15, 0, 2);
    connection->CommitTrans();
    EXPECT_TRUE(rowsOf(kit).isEmpty());
    const double perKit =
        scalar(articoli(), QStringLiteral("SELECT QUANTITA FROM tbDistt WHERE NUMERO = ? AND NUMERO1 = ?"),
               {qlonglong(kit), qlonglong(screws)})
            .toDouble();
    // If the kit did not contain the screws, the row expected next would have no meaning.
    ASSERT_GT(perKit, 0);
    // The last argument of the call multiplies the row: 2 x 1 kit x the screws in each kit.
    EXPECT_EQ(rowsOf(screws), QStringList{QStringLiteral("C/15/0/%1").arg(2 * perKit)});
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

} // namespace
