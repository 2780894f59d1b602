// Reservations of stock batches through BlockDB0, on the demo company's gloves and their
// batches, on both engines.
#include "PickerFixture.h"

#include "articles/engine/StockReservations.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QSysInfo>

namespace
{

// The fixture keeps the article numbers and the batch read from the demo data, and a connection
// opened as ALICE. The tests read results back through articoli(), not through that connection, so
// they see what BlockDB0 left in the tables.
class StockReservationsTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be tested here before the tables are queried.
        if (IsSkipped() || HasFatalFailure())
            return;
        gloves = scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'GUA-NITRILE'"))
                     .toLongLong();
        screws =
            scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'")).toLongLong();
        batch = scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbSituaz WHERE NUMERO = ? AND VAR = 'L'"),
                       {qlonglong(gloves)})
                    .toLongLong();
        ASSERT_GT(gloves, 0);
        ASSERT_GT(batch, 0);
        connection = openAs(QStringLiteral("ALICE"));
    }

    // Opens ARTICOLI under the given user. The name goes into the global session, padded to 15
    // characters, before the connection is made, and stays there afterwards. The result is checked
    // with EXPECT because ASSERT cannot be used in a function that returns a value.
    ConnectionPtr openAs(const QString &user)
    {
        GSession().Utente = user.leftJustified(15);
        ConnectionPtr c;
        db::RecordsetPtr none;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), c, none), 0);
        return c;
    }

    // The reservations of an article: "kind/document/quantity" in document order.
    QStringList reservations(long article, long document = -1)
    {
        // The extra condition and its second bound value depend on the same test, so placeholders
        // and values stay equal in number. The default document -1 reads the reservations of all
        // documents.
        const db::QueryResult r = run(articoli(),
                                      QStringLiteral("SELECT TIPO, RIFORD, QUANTITA FROM tbSituaz0 WHERE NUMERO = ?") +
                                          (document >= 0 ? QStringLiteral(" AND RIFORD = ?") : QString()) +
                                          QStringLiteral(" ORDER BY RIFORD, TIPO"),
                                      document >= 0 ? QVariantList{qlonglong(article), qlonglong(document)}
                                                    : QVariantList{qlonglong(article)});
        QStringList out;
        // The cells are one flat list with three columns a row, so row 1 starts at index 3.
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1/%2/%3")
                       .arg(r.cells[i * 3].toString(), r.cells[i * 3 + 1].toString())
                       .arg(r.cells[i * 3 + 2].toDouble());
        return out;
    }
    QDate reservationDate(long article, long document)
    {
        return scalar(articoli(), QStringLiteral("SELECT DATA FROM tbSituaz0 WHERE NUMERO = ? AND RIFORD = ?"),
                      {qlonglong(article), qlonglong(document)})
            .toDate();
    }

    long gloves = 0, screws = 0, batch = 0;
    ConnectionPtr connection;
};

TEST_F(StockReservationsTest, AddsTakesAndEndsReservationsOfOneArticle)
{
    ui::TestPrompt prompt;
    // glovesAfter holds the gloves' rows expected after the step, also when the step itself works
    // on the screws.
    struct Step {
        long article;
        const char *kind;
        long document;
        double quantity;
        QStringList glovesAfter;
    };
    // The steps build on one another and cannot be reordered: 5 and then 3 more give 8, and the
    // later -8 brings that row to 0, which removes it.
    const Step steps[] = {
        {gloves, "C", 12, 5, {"C/12/5"}},
        {gloves, "C", 12, 3, {"C/12/8"}},
        // the screws' reservation on the same batch and document is their own row
        {screws, "C", 12, 4, {"C/12/8"}},
        {gloves, "F", 12, 2, {"C/12/8", "F/12/2"}},
        // taking from a reservation that does not exist adds nothing
        {gloves, "C", 13, -2, {"C/12/8", "F/12/2"}},
        {gloves, "C", 12, -8, {"F/12/2"}},
        // taking more than is reserved ends the reservation: no negative row
        {gloves, "F", 12, -10, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(s.kind).arg(s.document).arg(s.quantity).toStdString());
        // A failed step stops the test, since the expectations of the following steps count on its
        // effect.
        ASSERT_EQ(BlockDB0(QString(), s.article, batch, QString::fromLatin1(s.kind), s.document,
                           QStringLiteral("250326"), *connection, s.quantity),
                  0);
        QStringList expected;
        for (const auto &e : s.glovesAfter)
            expected << e;
        // Documents 12 and 13 are read separately and joined, which leaves out the demo's own
        // orders 1 and 2 and would show a row wrongly made for document 13.
        EXPECT_EQ(reservations(gloves, 12) + reservations(gloves, 13), expected);
    }
    EXPECT_EQ(reservations(screws), QStringList{QStringLiteral("C/12/4")});
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(StockReservationsTest, RedatesDeletesAndDatesByTheWorkingDay)
{
    ui::TestPrompt prompt;
    // the demo's orders 1 and 2 reserve the gloves' M batch
    const QStringList demo{QStringLiteral("C/1/8"), QStringLiteral("C/2/4")};
    ASSERT_EQ(reservations(gloves), demo);
    const long mBatch = scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbSituaz0 WHERE NUMERO = ? AND RIFORD = 1"),
                               {qlonglong(gloves)})
                            .toLongLong();

    // "C1" changes only the date of the matching reservation
    ASSERT_EQ(BlockDB0(QString(), gloves, mBatch, QStringLiteral("C1"), 1, QStringLiteral("05042026"), *connection, 1),
              0);
    // The eight digits 05042026 are day, month and year. The quantity 1 passed with "C1" is not
    // added: order 1 still shows 8 below.
    EXPECT_EQ(reservationDate(gloves, 1), QDate(2026, 4, 5));
    EXPECT_EQ(reservationDate(gloves, 2), QDate(2026, 3, 27));
    EXPECT_EQ(reservations(gloves), demo);

    // an empty delivery date is the working date
    ASSERT_EQ(BlockDB0(QString(), screws, batch, QStringLiteral("C"), 30, QString(), *connection, 6), 0);
    EXPECT_EQ(reservationDate(screws, 30), QDate(2026, 3, 15));

    // quantity 0 without a batch: every reservation of the article in that warehouse goes,
    // another article's stay
    ASSERT_EQ(BlockDB0(QString(), gloves, 0, QStringLiteral("C"), 0, QString(), *connection, 0), 0);
    EXPECT_TRUE(reservations(gloves).isEmpty());
    EXPECT_EQ(reservations(screws), QStringList{QStringLiteral("C/30/6")});
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(StockReservationsTest, AReservationHeldByOnePostingRefusesAnotherAtOnceNamingTheHolder)
{
    // The lock conflict needs two connections, because Alice's open transaction has to block
    // somebody else's.
    ConnectionPtr bob = openAs(QStringLiteral("BOB"));
    ui::TestPrompt prompt;
    // Alice's posting takes from order 1 and keeps its transaction open
    connection->BeginTrans();
    ASSERT_EQ(BlockDB0(QString(), gloves, 0, QStringLiteral("C"), 1, QString(), *connection, -3), 0);
    // The answer is queued before the call, as the box comes up inside BlockDB0.
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BlockDB0(QString(), gloves, 0, QStringLiteral("C"), 1, QString(), *bob, 2), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    const QString box = prompt.log()[0].text;
    EXPECT_TRUE(box.startsWith(DizionMsg(87) + QStringLiteral("\r\n") + DizionMsg(136))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("LoginName: ALICE"))) << box.toStdString();
    // The refused call leaves no transaction open on Bob's connection, so the same connection can
    // repeat the posting below.
    EXPECT_FALSE(bob->inTransaction());
    connection->CommitTrans();
    // Order 1 had 8 and Alice took 3. Bob's refused 2 left no trace, and his second attempt then
    // makes 5 into 7.
    EXPECT_EQ(reservations(gloves, 1), QStringList{QStringLiteral("C/1/5")});
    // once Alice's posting ended, Bob's goes through
    prompt.clear();
    EXPECT_EQ(BlockDB0(QString(), gloves, 0, QStringLiteral("C"), 1, QString(), *bob, 2), 0);
    EXPECT_EQ(reservations(gloves, 1), QStringList{QStringLiteral("C/1/7")});
    EXPECT_TRUE(prompt.log().isEmpty());
}

} // namespace
