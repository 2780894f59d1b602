// Last sale prices on the demo company's articles and customers: five kept per customer and
// article, the duplicate purge, the deletes as one whole and the total of a price edit.
#include "PickerFixture.h"

#include "articles/engine/LastSalePrices.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <algorithm>

namespace
{

// Runs the last-sale functions on one article and one customer of the demo company and reads
// tbUltVend back to see which rows survive. The fixture finds the two keys and opens the
// connection that the tests hand to the functions, so a test can wrap a call in its own
// transaction. The total of a price edit is plain arithmetic and is tested without the fixture.
class LastSalePricesTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        grinder =
            scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'SMR-125'")).toLongLong();
        customer =
            scalar(companyCatalogue(QStringLiteral("CLIENTI")), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti"))
                .toLongLong();
        // A lookup that finds nothing converts to 0, so this stops the test before it works on
        // rows with no real key.
        ASSERT_GT(grinder, 0);
        ASSERT_GT(customer, 0);
        connection.Open(articoli());
    }
    LastSale sale(double price, const QString &date) const
    {
        LastSale s;
        s.article = grinder;
        s.customer = customer;
        s.listPrice = price;
        s.finalPrice = price;
        s.date = date;
        s.quantity = 1;
        s.user = QStringLiteral("ADMIN");
        return s;
    }
    // The customer's final prices of the grinder, newest first.
    QList<double> prices()
    {
        // The order follows the row version, not the DATA text, so a rewritten row counts as the
        // newest. One column is selected, which makes each cell one row.
        const db::QueryResult r =
            run(articoli(),
                QStringLiteral("SELECT PREZZ_VEND FROM tbUltVend WHERE CODICE_CF = ? AND NUMERO = ? "
                               "ORDER BY SSMA_TimeStamp DESC"),
                {customer, grinder});
        QList<double> out;
        for (const QVariant &v : r.cells)
            out << v.toDouble();
        return out;
    }

    qlonglong grinder = 0, customer = 0;
    db::Connection connection;
};

TEST_F(LastSalePricesTest, KeepsTheFiveNewestSalesAndWritesInThePostingsTransaction)
{
    ui::TestPrompt prompt;
    // Sales 101 to 107 are added, dated 01-03-26 to 07-03-26; the sixth and seventh push out 101
    // and 102.
    for (int n = 1; n <= 7; ++n)
        ASSERT_EQ(
            ElabUltPVend(connection, 2, sale(100 + n, QStringLiteral("%1-03-26").arg(n, 2, 10, QLatin1Char('0')))), 0);
    EXPECT_EQ(prices(), (QList<double>{107, 106, 105, 104, 103}));
    // mode 1 rewrites the newest
    ASSERT_EQ(ElabUltPVend(connection, 1, sale(99, QStringLiteral("08-03-26"))), 0);
    EXPECT_EQ(prices(), (QList<double>{99, 106, 105, 104, 103}));
    // inside a posting that is rolled back nothing stays, the trimmed row neither
    connection.BeginTrans();
    // Adding 120 to five kept rows also trims the oldest, 103, so the rollback has both an insert
    // and a delete to undo.
    ASSERT_EQ(ElabUltPVend(connection, 2, sale(120, QStringLiteral("09-03-26"))), 0);
    connection.RollbackTrans();
    // (the rows come back whole; the order of their versions is not compared: the file
    // engine's rollback writes a trimmed row back with a new version)
    QList<double> after = prices();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (QList<double>{99, 103, 104, 105, 106}));
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(LastSalePricesTest, ThePurgeKeepsTheNewestOfEqualPricesAsStored)
{
    ASSERT_EQ(ElabUltPVend(connection, 2, sale(10.004, QStringLiteral("01-03-26"))), 0);
    ASSERT_EQ(ElabUltPVend(connection, 2, sale(12, QStringLiteral("02-03-26"))), 0);
    ASSERT_EQ(ElabUltPVend(connection, 2, sale(10.001, QStringLiteral("05-03-26"))), 0);
    // At two decimals 10.004 and 10.001 are both 10.00, though 12 was sold between them. The older
    // row goes and the newer keeps its unrounded 10.001.
    EXPECT_EQ(purgeRepeatedLastSales(connection, 2), 1);
    EXPECT_EQ(prices(), (QList<double>{10.001, 12}));
}

TEST_F(LastSalePricesTest, ARowHeldByAnotherUserFailsTheWholeDelete)
{
    for (const double price : {10.0, 10.0, 11.0})
        ASSERT_EQ(ElabUltPVend(connection, 2, sale(price, QStringLiteral("01-03-26"))), 0);
    const db::QueryResult keys =
        run(articoli(), QStringLiteral("SELECT SQZ FROM tbUltVend WHERE NUMERO = ? ORDER BY SQZ"), {grinder});
    // The query names no customer, so three rows also means the article had no other sales.
    ASSERT_EQ(keys.rowCount, 3);
    db::Connection other;
    other.Open(articoli());
    other.BeginTrans();
    db::Recordset held;
    // The pessimistic lock inside the open transaction holds the older of the two 10.0 rows.
    held.Open(QStringLiteral("SELECT * FROM tbUltVend WHERE SQZ = ?"), other, db::adOpenKeyset, db::adLockPessimistic,
              {keys.cells[0]});
    ASSERT_FALSE(held.Eof());
    // The 11.0 row is not held, yet it must survive too: the count below stays at 3.
    EXPECT_THROW(deleteLastSales(connection, {keys.cells[0].toLongLong(), keys.cells[2].toLongLong()}),
                 db::DbException);
    EXPECT_THROW(purgeRepeatedLastSales(connection, 2), db::DbException) << "the purge deletes the held older row";
    EXPECT_EQ(prices().size(), 3);
    held.Close();
    other.RollbackTrans();
    deleteLastSales(connection, {keys.cells[0].toLongLong(), keys.cells[2].toLongLong()});
    EXPECT_EQ(prices(), QList<double>{10.0});
}

TEST(LastSaleTotal, FollowsTheRowsDiscountsMarkUpAndFactors)
{
    struct Case {
        double list, exchange;
        bool discount;
        double first, second, third, f1, f2, f3, total;
    };
    // Discounts cascade: 100 less 10% three times is 72.9, not 70. A factor of 0 does not zero the
    // total, as the fourth case gives 200 with f2 at 0. The last case rounds half a cent up,
    // 10.005 to 10.01.
    for (const Case &c : {Case{100, 1, true, 10, 0, 0, 0, 0, 0, 90}, Case{100, 1, false, 10, 0, 0, 0, 0, 0, 110},
                          Case{100, 1, true, 10, 10, 10, 0, 0, 0, 72.9}, Case{100, 2, true, 0, 0, 0, 2, 0, 0.5, 200},
                          Case{10.005, 1, true, 0, 0, 0, 0, 0, 0, 10.01}})
        EXPECT_DOUBLE_EQ(lastSaleTotal(c.list, c.exchange, c.discount, c.first, c.second, c.third, c.f1, c.f2, c.f3, 2),
                         c.total)
            << c.list << " " << c.first;
}

} // namespace
