// The connection: bound values, transactions, the error numbers the routines test and the
// Errors collection, and passwords kept out of connection strings.
#include "DbTestBase.h"

#include "platform/db/ConnectionString.h"

namespace
{

using dbtest::DbTest;
using dbtest::expectDbError;

using ConnectionTest = DbTest;

TEST_F(ConnectionTest, BoundValuesStayValues)
{
    const QString tricky = QStringLiteral("L'ape \"regina\" al 100% _di_ 'tutto'; --");
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, ?)"), {QStringLiteral("T1"), tricky});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descr FROM Articoli WHERE Codice = ?"), {QStringLiteral("T1")}).toString(),
              tricky);
    EXPECT_EQ(count(QStringLiteral("WHERE Descr = ?"), {tricky}), 1);
    EXPECT_EQ(count(QStringLiteral("WHERE Codice = ?"), {QStringLiteral("T1' OR '1' = '1")}), 0);
    // NULL, numbers, dates and texts with a question mark inside a literal
    conn.Execute(
        QStringLiteral("INSERT INTO Articoli (Codice, Descr, Prezzo, Qta, DataIns) VALUES ('T2?', ?, ?, ?, ?)"),
        {QVariant(), 1234.5678, 7, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58))});
    auto rs = query(QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'T2?'"));
    EXPECT_TRUE(rs->fields().Item(QStringLiteral("Descr")).isNull());
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("Prezzo")).toDouble(), 1234.5678);
    EXPECT_EQ(rs->value(QStringLiteral("Qta")).toInt(), 7);
    EXPECT_EQ(rs->value(QStringLiteral("DataIns")).toDateTime(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    // too few values is an error, not a NULL
    expectDbError(db::adErrStatement,
                  [&] { conn.Execute(QStringLiteral("UPDATE Articoli SET Qta = ? WHERE Codice = ?"), {1}); });
}

TEST_F(ConnectionTest, LikePatternsFromValues)
{
    const QString insert = QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, ?)");
    conn.Execute(insert, {QStringLiteral("L1"), QStringLiteral("Sconto 50% netto")});
    conn.Execute(insert, {QStringLiteral("L2"), QStringLiteral("Sconto 500 lordo")});
    conn.Execute(insert, {QStringLiteral("L3"), QStringLiteral("C:\\DODERI\\STAMPE\\a_b.pdf")});
    conn.Execute(insert, {QStringLiteral("L4"), QStringLiteral("C:\\DODERI\\STAMPE\\axb.pdf")});
    // a prefix pattern, not regarding case
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE ?"), {QStringLiteral("sconto%")}), 2);
    // % and _ of the value escaped by the caller
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE ? ESCAPE '\\'"), {QStringLiteral("%50\\%%")}), 1);
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE ? ESCAPE '!'"), {QStringLiteral("%a!_b%")}), 1);
    // a backslash is an ordinary character when no escape is named
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE ?"), {QStringLiteral("C:\\DODERI\\STAMPE\\%")}), 2);
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE 'c:\\doderi\\%'")), 2);
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE CONCAT(?, '%')"), {QStringLiteral("C:\\DODERI\\")}), 2);

    conn.Execute(insert, {QStringLiteral("L5"), QStringLiteral("Perché")});
    const struct {
        const char *pattern;
        const char *escape;
        int matches;
    } cases[] = {
        {"%o%o%", nullptr, 2},  // a run matched again from further on
        {"perch_", nullptr, 1}, // _ is one character, accented or not
        {"PERCH", nullptr, 0},  // the whole value must match
        {"%.PDF", nullptr, 2},  {"%STAMPE_a%", nullptr, 2}, {"%!%%", "!", 1},  {"%!_%", "!", 1},
        {"%a!!b%", "!", 0},     {"", nullptr, 0},           {"%", nullptr, 5},
    };
    for (const auto &c : cases) {
        const QString where = QStringLiteral("WHERE Codice LIKE 'L%' AND Descr LIKE ?") +
                              (c.escape ? QStringLiteral(" ESCAPE '%1'").arg(QString::fromUtf8(c.escape)) : QString());
        EXPECT_EQ(count(where, {QString::fromUtf8(c.pattern)}), c.matches) << c.pattern;
    }
}

TEST_F(ConnectionTest, RolledBackInsertIsGoneCommittedOneIsSeen)
{
    db::Connection other;
    other.Open(cs);
    const auto otherCount = [&] {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT COUNT(*) FROM Articoli"), other, db::adOpenStatic, db::adLockReadOnly);
        return rs->fields().Item(0).Value().toInt();
    };

    conn.BeginTrans();
    EXPECT_TRUE(conn.inTransaction());
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('R1')"));
    // the connection's own recordsets see the change; others see it once committed on the
    // server engine, as soon as it is made on the embedded one (short writes, undone at rollback)
    const int seenByOthers = engine().isPostgres() ? 0 : 1;
    db::Recordset own;
    own.Open(QStringLiteral("SELECT * FROM Articoli"), conn);
    EXPECT_EQ(own.RecordCount(), 1);
    EXPECT_EQ(otherCount(), seenByOthers);
    conn.RollbackTrans();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(), 0);

    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('C1')"));
    // a recordset on the connection writes inside its transaction
    own.Requery();
    own.AddNew();
    own[QStringLiteral("Codice")].setValue(QStringLiteral("C2"));
    own.Update();
    EXPECT_EQ(otherCount(), 2 * seenByOthers);
    conn.CommitTrans();
    EXPECT_EQ(otherCount(), 2);

    conn.BeginTrans();
    own.MoveFirst();
    own.Delete();
    conn.RollbackTrans();
    EXPECT_EQ(otherCount(), 2);

    expectDbError(db::adErrStatement, [&] { conn.CommitTrans(); });
    conn.BeginTrans();
    expectDbError(db::adErrStatement, [&] { conn.BeginTrans(); });
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('C3')"));
    conn.Close(); // closing rolls back
    EXPECT_EQ(otherCount(), 2);
}

TEST_F(ConnectionTest, AnErrorInsideATransactionDoesNotSpoilIt)
{
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('K1')"));
    expectDbError(db::adErrIntegrity,
                  [&] { conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('K1')")); });
    expectDbError(db::adErrStatement, [&] { conn.Execute(QStringLiteral("SELECT * FROM Mancante")); });
    expectDbError(db::adErrStatement, [&] { conn.Execute(QStringLiteral("UPDATE Articoli SET Manca = 1")); });
    expectDbError(db::adErrStatement, [&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM Mancante"), conn);
    });
    EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('K2')")), 1);
    conn.CommitTrans();
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Articoli ORDER BY Codice")),
              (QVariantList{QStringLiteral("K1"), QStringLiteral("K2")}));

    // a failure as the first statement of a transaction leaves the transaction open: what
    // follows is still all or nothing
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        conn.BeginTrans();
        expectDbError(db::adErrStatement, [&] { conn.Execute(QStringLiteral("SELECT * FROM Mancante")); });
        EXPECT_TRUE(conn.inTransaction());
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('K3')"));
        conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = 'cambiata' WHERE Codice = 'K1'"));
        if (commit)
            conn.CommitTrans();
        else
            conn.RollbackTrans();
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'K3' OR Descr = 'cambiata'")).toInt(),
            commit ? 2 : 0);
    }
}

// The same statement run again reads its rows as they are at that run: a column added to the
// table meanwhile is among its columns with its declared type, and an expression column is
// typed by the value of each run (text when the run found no row).
TEST_F(ConnectionTest, AStatementRunAgainDescribesItsColumnsAsTheyAreAtThatRun)
{
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Qta) VALUES ('C1', 4)"));
    // the engine's own text, run as it is (no description of the table goes into it) and kept
    // prepared: after a column is added to its table the engine must describe it anew. Run
    // outside a transaction, as a transaction's first statement, and after a write of the
    // transaction (which is kept).
    const QString all = QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'C1'");
    const qsizetype width = conn.session()->executeNative(all).columns.size();
    // an empty record to add one, read before: it has the new column too
    const QString none = QStringLiteral("SELECT TOP(0) * FROM Articoli");
    ASSERT_EQ(conn.session()->execute(none).columns.size(), width);
    const struct {
        const char *column;
        const char *where;
    } runs[] = {{"Colli", "outside"}, {"Pezzi", "first"}, {"Casse", "after a write"}};
    int added = 0;
    for (const auto &run : runs) {
        SCOPED_TRACE(run.where);
        const QString column = QString::fromLatin1(run.column);
        conn.Execute(QStringLiteral("ALTER TABLE Articoli ADD %1 INT").arg(column));
        conn.Execute(QStringLiteral("UPDATE Articoli SET %1 = 7 WHERE Codice = 'C1'").arg(column));
        ++added;
        const bool inTransaction = qstrcmp(run.where, "outside") != 0;
        if (inTransaction)
            conn.BeginTrans();
        if (qstrcmp(run.where, "after a write") == 0)
            conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('C2')"));
        const db::QueryResult empty = conn.session()->execute(none);
        const db::QueryResult after = conn.session()->executeNative(all);
        if (inTransaction)
            conn.CommitTrans();
        EXPECT_EQ(empty.rowCount, 0);
        ASSERT_EQ(empty.columns.size(), width + added);
        EXPECT_EQ(empty.columns.last().name.toUpper(), column.toUpper());
        ASSERT_EQ(after.columns.size(), width + added);
        EXPECT_EQ(after.columns.last().name.toUpper(), column.toUpper());
        EXPECT_EQ(after.columns.last().type, db::adInteger);
        ASSERT_EQ(after.rowCount, 1);
        ASSERT_EQ(after.cells.size(), after.columns.size());
        EXPECT_EQ(after.cells.last().toInt(), 7);
    }
    EXPECT_EQ(count(QStringLiteral("WHERE Codice = 'C2'")), 1);

    // no row, a row, no row again: the typing of the second run stays its own
    const QString most = QStringLiteral("SELECT MAX(Qta) AS M FROM Articoli WHERE Codice = ?");
    QList<int> types;
    for (const char *code : {"NONE", "C1", "NONE"}) {
        const db::QueryResult r = conn.session()->execute(most, {QString::fromLatin1(code)});
        ASSERT_EQ(r.columns.size(), 1);
        types << r.columns[0].type;
    }
    EXPECT_EQ(types[1], db::adInteger);
    EXPECT_EQ(types[2], types[0]);
}

// A write sent without waiting joins the transaction as a statement does; its failure is
// thrown by the call or by the session's next request (a statement, a read, the commit), which
// then has not run: the transaction goes on with the writes before the failed one, as after
// any failed statement. The first write of a transaction may be sent so, and fail so.
TEST_F(ConnectionTest, AWriteSentWithoutWaitingFailsAtTheNextRequestWhichThenHasNotRun)
{
    const QString insert = QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, 'w')");
    const std::shared_ptr<db::Session> session = conn.session();
    const auto codes = [&] {
        QVariantList out;
        const db::RecordsetPtr rs = conn.OpenRecordset(QStringLiteral("SELECT Codice FROM Articoli ORDER BY Codice"));
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->fields().Item(0).Value();
        return out;
    };
    const auto codesOf = [](std::initializer_list<const char *> list) {
        QVariantList out;
        for (const char *code : list)
            out << QString::fromLatin1(code);
        return out;
    };
    conn.BeginTrans();
    session->executeWithoutWaiting(insert, {QStringLiteral("W1")});
    session->executeWithoutWaiting(insert, {QStringLiteral("W2")});
    EXPECT_EQ(codes(), codesOf({"W1", "W2"}));
    // refused (the code is unique): what was sent after it and the request that tells it did not run
    expectDbError(db::adErrIntegrity, [&] {
        session->executeWithoutWaiting(insert, {QStringLiteral("W1")});
        session->executeWithoutWaiting(insert, {QStringLiteral("W3")});
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('W4')"));
    });
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(codes(), codesOf({"W1", "W2"}));
    // told by the commit, which then has not run: the transaction is still open
    expectDbError(db::adErrIntegrity, [&] {
        session->executeWithoutWaiting(insert, {QStringLiteral("W5")});
        session->executeWithoutWaiting(insert, {QStringLiteral("W2")});
        conn.CommitTrans();
    });
    ASSERT_TRUE(conn.inTransaction());
    conn.CommitTrans();
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Articoli ORDER BY Codice")), codesOf({"W1", "W2", "W5"}));

    // the first write of a transaction, refused: the transaction is open and still all or nothing
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        conn.BeginTrans();
        expectDbError(db::adErrIntegrity, [&] {
            session->executeWithoutWaiting(insert, {QStringLiteral("W1")});
            codes();
        });
        EXPECT_TRUE(conn.inTransaction());
        session->executeWithoutWaiting(insert, {QStringLiteral("W6")});
        session->executeWithoutWaiting(QStringLiteral("UPDATE Articoli SET Descr = 'changed' WHERE Codice = ?"),
                                       {QStringLiteral("W1")});
        if (commit)
            conn.CommitTrans();
        else
            conn.RollbackTrans();
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'W6' OR Descr = 'changed'")).toInt(),
            commit ? 2 : 0);
    }
}

// A statement of thousands of values runs inside a transaction; one of more values than a
// statement can carry is refused before it is sent, by statement and through a recordset, and
// the transaction goes on with what it wrote before.
TEST_F(ConnectionTest, AStatementOfManyValuesRunsOrIsRefusedAndTheTransactionGoesOn)
{
    const auto inList = [](int values) {
        QStringList marks(values, QStringLiteral("?"));
        QVariantList ids;
        for (int i = 1; i <= values; ++i)
            ids << i;
        return std::make_pair(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Id IN (") +
                                  marks.join(QStringLiteral(", ")) + u')',
                              ids);
    };
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('M1')"));
    for (const int values : {7500, 20000}) {
        SCOPED_TRACE(values);
        const auto [sql, ids] = inList(values);
        EXPECT_EQ(conn.OpenRecordset(sql, ids)->fields().Item(0).Value().toInt(), 1);
    }
    const auto [sql, ids] = inList(70000);
    const QString said = expectDbError(db::adErrStatement, [&] { conn.Execute(sql, ids); });
    EXPECT_TRUE(said.contains(QStringLiteral("70000 values"))) << said.toStdString();
    expectDbError(db::adErrStatement, [&] { conn.OpenRecordset(sql, ids); });
    EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('M2')")), 1);
    conn.CommitTrans();
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Articoli ORDER BY Codice")),
              (QVariantList{QStringLiteral("M1"), QStringLiteral("M2")}));
}

TEST_F(ConnectionTest, ErrorNumbersAndTheErrorsCollection)
{
    // a catalogue whose file (or schema) does not exist: general failure
    db::Connection missing;
    expectDbError(db::adErrGeneralFailure, [&] { missing.Open(engine().connectionString(QStringLiteral("VARIE"))); });
    ASSERT_EQ(missing.errors().Count(), 1);
    EXPECT_EQ(missing.errors().Item(0).number, db::adErrGeneralFailure);
    EXPECT_EQ(missing.State(), db::adStateClosed);
    expectDbError(db::adErrGeneralFailure, [&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT 1"), engine().connectionString(QStringLiteral("CONTAB005")));
    });
    expectDbError(db::adErrGeneralFailure, [&] { db::Connection().Open(QStringLiteral("Data Source=(local)")); });

    // a missing table: statement error, also on the recordset path
    expectDbError(db::adErrStatement, [&] { conn.Execute(QStringLiteral("DELETE FROM Mancante")); });
    ASSERT_EQ(conn.errors().Count(), 1);
    const db::DbError missingTable = conn.errors().Item(0);
    EXPECT_EQ(missingTable.number, db::adErrStatement);
    EXPECT_TRUE(missingTable.description.contains(QStringLiteral("ancante"), Qt::CaseInsensitive))
        << missingTable.description.toStdString();
    EXPECT_FALSE(missingTable.source.isEmpty());
    EXPECT_FALSE(missingTable.sqlState.isEmpty());
    expectDbError(db::adErrStatement, [&] { query(QStringLiteral("SELECT * FROM Mancante")); });
    expectDbError(db::adErrStatement, [&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM Mancante WHERE 1 = 1"), cs);
    });

    // a duplicate key: integrity error, the collection holds only the last failure
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('D1')"));
    expectDbError(db::adErrIntegrity,
                  [&] { conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('D1')")); });
    ASSERT_EQ(conn.errors().Count(), 1);
    EXPECT_EQ(conn.errors().Item(0).number, db::adErrIntegrity);
    EXPECT_TRUE(conn.errors().Item(0).sqlState.startsWith(QStringLiteral("23")));
    // a NOT NULL column left empty is an integrity error too
    expectDbError(db::adErrIntegrity,
                  [&] { conn.Execute(QStringLiteral("INSERT INTO Articoli (Descr) VALUES ('x')")); });

    // a recordset opened on the connection reports into the connection's collection
    expectDbError(db::adErrStatement, [&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT Manca FROM Articoli"), conn);
    });
    ASSERT_EQ(conn.errors().Count(), 1);
    EXPECT_EQ(conn.errors().Item(0).number, db::adErrStatement);

    // a duplicate written through a recordset
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Articoli"), conn);
    rs.AddNew();
    rs[QStringLiteral("Codice")].setValue(QStringLiteral("D1"));
    expectDbError(db::adErrIntegrity, [&] { rs.Update(); });
    ASSERT_EQ(conn.errors().Count(), 1);
    EXPECT_EQ(conn.errors().Item(0).number, db::adErrIntegrity);
    rs.CancelUpdate();
    EXPECT_EQ(rs.RecordCount(), 1);

    // a closed connection
    db::Connection closed;
    expectDbError(db::adErrObjectClosed, [&] { closed.Execute(QStringLiteral("SELECT 1")); });
}

TEST_F(ConnectionTest, PasswordLeavesTheConnectionString)
{
    // the login the engine accepts (the test server trusts its user)
    const QString login = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    const QString password = QStringLiteral("se;gr\"e'to");
    db::ConnectionString withPassword = db::ConnectionString::parse(cs);
    withPassword.set(QStringLiteral("User ID"), login);
    withPassword.set(QStringLiteral("Password"), password);

    db::Connection c;
    c.Open(withPassword.toString());
    EXPECT_EQ(c.State(), db::adStateOpen);
    EXPECT_FALSE(c.ConnectionString.contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    EXPECT_FALSE(c.ConnectionString.contains(QStringLiteral("gr\"")));
    EXPECT_EQ(db::ConnectionString::parse(c.ConnectionString).value(QStringLiteral("user id")), login);
    EXPECT_EQ(db::credential(engine().dataSource(), login), password);
    c.Close();

    // "Pwd" is a password too, and so is one given to a recordset
    db::clearCredentials();
    withPassword.remove(QStringLiteral("Password"));
    withPassword.set(QStringLiteral("PWD"), QStringLiteral("altra"));
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT COUNT(*) FROM Articoli"), withPassword.toString(), db::adOpenStatic,
            db::adLockReadOnly);
    EXPECT_FALSE(rs.ActiveConnectionString().contains(QStringLiteral("altra")));
    EXPECT_EQ(db::credential(engine().dataSource(), login), QStringLiteral("altra"));
}

} // namespace

// A partial unique index: rows outside its condition may repeat, rows inside it may not.
TEST(PartialIndexTest, UniqueOnlyWhereTheConditionHolds)
{
    const QString reason = testsupport::TestEngine::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    testsupport::TestEngine engine;
    const QString cs = engine.createCatalogue(
        QStringLiteral("CONTABPN"),
        {QStringLiteral(
            "CREATE TABLE Registro (Id INT IDENTITY(1,1) PRIMARY KEY, Reg NVARCHAR(10), Prot INT DEFAULT 0);"
            "CREATE UNIQUE INDEX Registro_Prot ON Registro (Reg, Prot) WHERE Prot > 0")});
    db::Connection c;
    c.Open(cs);
    const QString insert = QStringLiteral("INSERT INTO Registro (Reg, Prot) VALUES (?, ?)");
    c.Execute(insert, {QStringLiteral("1"), 0});
    c.Execute(insert, {QStringLiteral("1"), 0});
    c.Execute(insert, {QStringLiteral("1"), 7});
    c.Execute(insert, {QStringLiteral("2"), 7});
    dbtest::expectDbError(db::adErrIntegrity, [&] { c.Execute(insert, {QStringLiteral("1"), 7}); });
    c.Close();
}
