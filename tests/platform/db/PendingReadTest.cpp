// Reads sent now and collected later (Session::executeLater): the rows are those the read
// would have given at once, whatever the session and other sessions do in between; a read's
// failure is thrown where it is collected and nowhere else; a read never collected leaves its
// session in step; a write sent without waiting before it is still told by its own request.

#include "DbTestBase.h"

#include "platform/db/Session.h"

namespace
{

using dbtest::ArticlesTest;

class PendingReadTest : public ArticlesTest
{
protected:
    const QString codeOf = QStringLiteral("SELECT Codice FROM Articoli WHERE Id = ?");
    const QString codes = QStringLiteral("SELECT Codice FROM Articoli WHERE Id >= ? ORDER BY Id");

    static QStringList texts(const db::QueryResult &r)
    {
        QStringList out;
        for (const QVariant &v : r.cells)
            out << v.toString();
        return out;
    }
    // Runs each statement once, so that the server engine has them prepared: a read sent
    // later is then in flight when executeLater returns.
    void prepareReads(const std::shared_ptr<db::Session> &session, const QStringList &reads)
    {
        for (const QString &sql : reads)
            session->execute(sql, {1});
    }
    int codeCount(const QString &code) { return count(QStringLiteral("WHERE Codice = ?"), {code}); }
};

// The rows come as execute() gives them, while this session and another one run requests in
// between, in a transaction (its first statement included) or outside one; a second read sent
// on the session answers the first.
TEST_F(PendingReadTest, ARowsReadLaterAreTheReadsOwnWhateverRunsInBetween)
{
    const std::shared_ptr<db::Session> session = conn.session();
    db::Connection other;
    other.Open(cs);
    prepareReads(session, {codeOf, codes});

    // outside a transaction, another connection's read and write in between
    auto first = session->executeLater(codes, {2});
    EXPECT_EQ(first->waiting(), engine().isPostgres());
    EXPECT_EQ(other.session()->execute(codeOf, {1}).cells.value(0).toString(), QStringLiteral("A001"));
    other.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('O1')"));
    // the read was run before the insert: its rows stay the two it found
    EXPECT_EQ(texts(first->result()), QStringList({QStringLiteral("a002"), QStringLiteral("B003")}));
    EXPECT_EQ(texts(first->result()), QStringList({QStringLiteral("a002"), QStringLiteral("B003")}));

    // the first statement of a transaction, then a second read, a write and the commit
    conn.BeginTrans();
    auto opening = session->executeLater(codeOf, {1});
    auto second = session->executeLater(codeOf, {3});
    EXPECT_FALSE(opening->waiting());
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('T1')"));
    EXPECT_FALSE(second->waiting());
    EXPECT_EQ(texts(opening->result()), QStringList{QStringLiteral("A001")});
    EXPECT_EQ(texts(second->result()), QStringList{QStringLiteral("B003")});
    conn.CommitTrans();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(codeCount(QStringLiteral("T1")), 1);

    // a read sent in a transaction that is then rolled back
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('T2')"));
    auto inside =
        session->executeLater(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = ?"), {QStringLiteral("T2")});
    conn.RollbackTrans();
    EXPECT_EQ(inside->result().cells.value(0).toInt(), 1);
    EXPECT_EQ(codeCount(QStringLiteral("T2")), 0);
    other.Close();
}

// A read that fails (its table dropped since it was prepared) throws where it is collected,
// each time it is asked; the session's other requests do not tell it: the transaction goes on
// with what it wrote before, and commits. One never collected is dropped the same way.
TEST_F(PendingReadTest, AReadsFailureIsToldWhereItIsCollectedAndTheTransactionGoesOn)
{
    const std::shared_ptr<db::Session> session = conn.session();
    engine().runDefinitions(QStringLiteral("DIZIONARI"),
                            {QStringLiteral("CREATE TABLE Scarti (Id INT PRIMARY KEY, Codice NVARCHAR(20))")});
    const QString scarti = QStringLiteral("SELECT Codice FROM Scarti WHERE Id = ?");
    prepareReads(session, {scarti});
    session->executeNative(QStringLiteral("DROP TABLE Scarti"));

    for (const bool collected : {true, false}) {
        SCOPED_TRACE(collected ? "collected" : "dropped");
        const QString before = collected ? QStringLiteral("F1") : QStringLiteral("F2");
        const QString after = collected ? QStringLiteral("F3") : QStringLiteral("F4");
        conn.BeginTrans();
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES (?)"), {before});
        std::shared_ptr<db::PendingRead> read = session->executeLater(scarti, {1});
        if (!collected)
            read.reset();
        // the next request runs: the failure is not its own
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES (?)"), {after});
        if (collected) {
            EXPECT_THROW(read->result(), db::DbException);
            EXPECT_THROW(read->result(), db::DbException);
        }
        EXPECT_TRUE(conn.inTransaction());
        conn.CommitTrans();
        EXPECT_EQ(codeCount(before), 1);
        EXPECT_EQ(codeCount(after), 1);
    }
    // the session is in step: a read sent now gives its rows
    EXPECT_EQ(texts(session->executeLater(codeOf, {2})->result()), QStringList{QStringLiteral("a002")});
}

// A statement that waits for its answer, sent while a read of the transaction is in flight,
// gets its own rows (the server engine sends it behind the read, in the same round trip); behind
// a read that fails, it and the write after it run once, the read's failure is told by its
// result() alone, and the transaction commits what it wrote.
TEST_F(PendingReadTest, AStatementBehindAReadInFlightGetsItsOwnAnswerAlsoWhenTheReadFails)
{
    const std::shared_ptr<db::Session> session = conn.session();
    engine().runDefinitions(QStringLiteral("DIZIONARI"),
                            {QStringLiteral("CREATE TABLE Scarti (Id INT PRIMARY KEY, Codice NVARCHAR(20))")});
    const QString scarti = QStringLiteral("SELECT Codice FROM Scarti WHERE Id = ?");
    prepareReads(session, {codeOf, codes, scarti});
    session->executeNative(QStringLiteral("DROP TABLE Scarti"));

    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('R1')"));
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the read fails" : "the read gives its rows");
        auto read = session->executeLater(fails ? scarti : codes, {2});
        EXPECT_EQ(read->waiting(), engine().isPostgres());
        EXPECT_EQ(texts(session->execute(codeOf, {3})), QStringList{QStringLiteral("B003")});
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES (?)"),
                     {fails ? QStringLiteral("R3") : QStringLiteral("R2")});
        if (fails) {
            EXPECT_THROW(read->result(), db::DbException);
        } else {
            EXPECT_EQ(texts(read->result()),
                      QStringList({QStringLiteral("a002"), QStringLiteral("B003"), QStringLiteral("R1")}));
        }
    }
    EXPECT_TRUE(conn.inTransaction());
    conn.CommitTrans();
    for (const char *code : {"R1", "R2", "R3"})
        EXPECT_EQ(codeCount(QLatin1String(code)), 1) << code;
}

// A write sent without waiting that fails is told by the request that finds it, as before: the
// read sent after it (which then has not run), or the next request after a read in flight,
// never that read's result().
TEST_F(PendingReadTest, AFailedWriteSentWithoutWaitingIsToldByItsOwnRequestNotByARead)
{
    const std::shared_ptr<db::Session> session = conn.session();
    const QString insert = QStringLiteral("INSERT INTO Articoli (Codice) VALUES (?)");
    prepareReads(session, {codeOf});
    conn.BeginTrans();
    session->executeWithoutWaiting(insert, {QStringLiteral("W1")});
    // the write before the read is refused (the code is unique): told by the call that sends the
    // write on an engine that runs it at once, else by the call that sends the read
    dbtest::expectDbError(db::adErrIntegrity, [&] {
        session->executeWithoutWaiting(insert, {QStringLiteral("A001")});
        session->executeLater(codeOf, {1});
    });
    EXPECT_TRUE(conn.inTransaction());

    // a read in flight, then a refused write: the read gives its rows, the write is told by its
    // own call or by the commit, which then has not run
    auto read = session->executeLater(codeOf, {1});
    dbtest::expectDbError(db::adErrIntegrity, [&] {
        session->executeWithoutWaiting(insert, {QStringLiteral("B003")});
        EXPECT_EQ(texts(read->result()), QStringList{QStringLiteral("A001")});
        conn.CommitTrans();
    });
    EXPECT_EQ(texts(read->result()), QStringList{QStringLiteral("A001")});
    ASSERT_TRUE(conn.inTransaction());
    conn.CommitTrans();
    EXPECT_EQ(codeCount(QStringLiteral("W1")), 1);
    EXPECT_EQ(count(), 4);
}

} // namespace
