// Reads ahead: the rows are the statement's, taken while the connection goes on with its own
// work; a failing statement throws at take() what running it would have thrown; a read never
// taken leaves its session fit for the next user.
#include "DbTestBase.h"

#include "platform/db/ReadAhead.h"

namespace
{

using dbtest::ArticlesTest;
using dbtest::expectDbError;

using ReadAheadTest = ArticlesTest;

TEST_F(ReadAheadTest, RowsAreTheStatementsWhileTheConnectionWorks)
{
    db::ReadAhead codes(cs, QStringLiteral("SELECT Codice, Prezzo FROM Articoli WHERE Prezzo > ? ORDER BY Id"), {2.0});
    // the connection's own work meanwhile, in a transaction of its own
    conn.BeginTrans();
    conn.Execute(QStringLiteral("UPDATE Articoli SET Qta = Qta + 1 WHERE Codice = 'A001'"));
    conn.CommitTrans();
    const db::QueryResult r = codes.take();
    ASSERT_EQ(r.rowCount, 2);
    ASSERT_EQ(r.columns.size(), 2);
    EXPECT_EQ(r.cells[0].toString(), QStringLiteral("a002"));
    EXPECT_DOUBLE_EQ(r.cells[1].toDouble(), 2.25);
    EXPECT_EQ(r.cells[2].toString(), QStringLiteral("B003"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Qta FROM Articoli WHERE Codice = 'A001'")).toInt(), 11);
}

TEST_F(ReadAheadTest, FailuresComeWithTheRows)
{
    const QString missing = QStringLiteral("SELECT Codice FROM NonCiSono");
    const QString direct = expectDbError(db::adErrStatement, [&] { db::pooledSession(cs)->execute(missing); });
    db::ReadAhead ahead(cs, missing);
    EXPECT_EQ(expectDbError(db::adErrStatement, [&] { ahead.take(); }), direct);
}

TEST_F(ReadAheadTest, AReadNeverTakenLeavesItsSessionFit)
{
    for (int i = 0; i < 3; ++i)
        db::ReadAhead dropped(cs, QStringLiteral("SELECT * FROM Articoli"));
    db::ReadAhead again(cs, QStringLiteral("SELECT COUNT(*) FROM Articoli"));
    EXPECT_EQ(again.take().cells.value(0).toInt(), 3);
    EXPECT_EQ(db::pooledSession(cs)->execute(QStringLiteral("SELECT COUNT(*) FROM Articoli")).cells.value(0).toInt(),
              3);
}

} // namespace
