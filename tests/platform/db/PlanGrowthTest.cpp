// Plans kept right as a table grows: a movement table counted empty by the installer's
// statistics, whose keyed reads a session ran while it was empty, reads by its index once the
// session has filled it with thousands of rows, document by document or in one long
// transaction, on both engines.

#include "DbTestBase.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Session.h"
#include "platform/db/SqlTranslator.h"

namespace
{

class PlanGrowthTest : public dbtest::DbTest
{
protected:
    const QString movementsDefinition =
        QStringLiteral("CREATE TABLE Movimenti (NUMERO INT IDENTITY(1,1) PRIMARY KEY, NUMREG INT NOT NULL, "
                       "DESCR NVARCHAR(60), IMPORTO FLOAT DEFAULT 0);"
                       "CREATE INDEX Movimenti_NUMREG ON Movimenti (NUMREG)");
    // the entry's movements and the last movement of an entry, as a posting reads them
    const QString entryRead = QStringLiteral("SELECT * FROM Movimenti WHERE NUMREG = ?");
    const QString lastOfEntry = QStringLiteral("SELECT MAX(NUMERO) FROM Movimenti WHERE NUMREG = ?");
    const QString insert = QStringLiteral("INSERT INTO Movimenti (NUMREG, DESCR, IMPORTO) VALUES (?, ?, ?)");

    // The reads of an entry, as a posting makes them after writing its rows.
    void readEntry(int numReg)
    {
        conn.session()->execute(entryRead, {numReg});
        EXPECT_GT(conn.session()->execute(lastOfEntry, {numReg}).cells.value(0).toInt(), 0) << numReg;
    }

    // The plan `session` uses for `sql` with the value 7: on the server the plan of its own
    // prepared statement, after the runs that have the server keep one plan for it (`kept`: the
    // session's next runs plan nothing), on the embedded engine the plan of the statement as
    // translated.
    QString planOf(const std::shared_ptr<db::Session> &session, const QString &sql, bool kept)
    {
        QString plan;
        if (!engine().isPostgres()) {
            const db::Translation t =
                db::translateSql(sql, db::EngineKind::SQLite, QStringLiteral("DIZIONARI"), session->columnKinds());
            const db::QueryResult r = session->executeNative(QStringLiteral("EXPLAIN QUERY PLAN ") + t.sql, {7});
            for (qsizetype i = 3; i < r.cells.size(); i += r.columns.size())
                plan += r.cells[i].toString() + u';';
            return plan;
        }
        for (int run = 0; run < 8; ++run)
            session->execute(sql, {7});
        const QString marker = sql.contains(QLatin1String("MAX(")) ? QStringLiteral("%max(numero)%movimenti%")
                                                                   : QStringLiteral("select *%movimenti%");
        const db::QueryResult prepared = session->executeNative(
            QStringLiteral("SELECT name, generic_plans FROM pg_prepared_statements WHERE lower(statement) LIKE $1 "
                           "ORDER BY prepare_time DESC LIMIT 1"),
            {marker});
        EXPECT_EQ(prepared.rowCount, 1) << sql.toStdString();
        if (prepared.rowCount != 1)
            return {};
        if (kept) {
            // planned once for any value, as a statement run often is: its next runs plan nothing
            for (int run = 0; run < 3; ++run)
                session->execute(sql, {7});
            const db::QueryResult runs = session->executeNative(
                QStringLiteral("SELECT generic_plans FROM pg_prepared_statements WHERE name = $1"),
                {prepared.cells[0]});
            EXPECT_EQ(runs.cells.value(0).toInt() - prepared.cells[1].toInt(), 3) << sql.toStdString();
        }
        const db::QueryResult r =
            session->executeNative(QStringLiteral("EXPLAIN EXECUTE %1(7)").arg(prepared.cells[0].toString()));
        for (const QVariant &line : r.cells)
            plan += line.toString() + u';';
        return plan;
    }

    void expectIndexRead(const std::shared_ptr<db::Session> &session, bool kept, const char *when)
    {
        for (const QString &sql : {entryRead, lastOfEntry}) {
            const QString plan = planOf(session, sql, kept);
            EXPECT_TRUE(plan.contains(QLatin1String("INDEX"), Qt::CaseInsensitive))
                << when << ": " << sql.toStdString() << " → " << plan.toStdString();
            EXPECT_FALSE(plan.contains(QLatin1String("Seq Scan")) || plan.startsWith(QLatin1String("SCAN ")))
                << when << ": " << sql.toStdString() << " → " << plan.toStdString();
        }
    }
};

// Four thousand movements added to a table counted empty, while the session reads entries by
// their number: 40 documents of 100 rows each committed on their own, or one run that writes
// them all in one transaction (read before its commit). Another session that read the table
// while it was empty plans its reads on the rows once they are committed.
TEST_F(PlanGrowthTest, KeyedReadsUseTheIndexOnceTheTableHasGrown)
{
    db::Connection other;
    other.Open(cs);
    ASSERT_NE(other.session(), conn.session());
    for (const bool oneTransaction : {false, true}) {
        SCOPED_TRACE(oneTransaction ? "one transaction" : "a transaction per document");
        engine().runDefinitions(QStringLiteral("DIZIONARI"), {movementsDefinition});
        // the installer's statistics, taken while the table is empty
        db::refreshPlannerStatistics(*conn.session());
        for (const db::Connection *reader : {&conn, &other})
            for (int run = 0; run < 8; ++run) {
                reader->session()->execute(entryRead, {run});
                reader->session()->execute(lastOfEntry, {run});
            }
        if (oneTransaction)
            conn.BeginTrans();
        for (int document = 1; document <= 40; ++document) {
            if (!oneTransaction)
                conn.BeginTrans();
            for (int row = 0; row < 100; ++row)
                conn.Execute(insert, {document * 100 + row % 25, QStringLiteral("MOVIMENTO %1").arg(row), 10.5});
            readEntry(document * 100);
            if (!oneTransaction)
                conn.CommitTrans();
        }
        expectIndexRead(conn.session(), true, "grown");
        if (oneTransaction)
            conn.CommitTrans();
        expectIndexRead(other.session(), false, "another session");
        EXPECT_EQ(other.session()->execute(QStringLiteral("SELECT COUNT(*) FROM Movimenti")).cells.value(0).toInt(),
                  4000);
        conn.Execute(QStringLiteral("DROP TABLE Movimenti"));
    }
}

} // namespace
