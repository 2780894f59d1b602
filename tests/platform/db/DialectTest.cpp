// One meaning on both engines: each construct of the original dialect that the statements
// and the query editor use gives the original server's answer on the engine under test;
// values arrive whole or are refused with one error; date texts follow one rule.
#include "DbTestBase.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/DateText.h"
#include "platform/db/DialectFunctions.h"
#include "platform/db/FieldType.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Dates.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace
{

using dbtest::expectDbError;

class Dialect : public dbtest::ArticlesTest
{
protected:
    // The first field of the statement's first row is `expected` (a null QVariant: NULL; a
    // text compared as text, anything else as a number).
    void expectAnswer(const char *sql, const QVariant &expected)
    {
        SCOPED_TRACE(sql);
        QVariant v;
        try {
            v = scalar(QString::fromUtf8(sql));
        } catch (const db::DbException &e) {
            ADD_FAILURE() << e.what();
            return;
        }
        if (expected.isNull())
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else if (expected.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), expected.toString());
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), expected.toDouble()) << v.toString().toStdString();
    }

    // The plan the engine under test makes for `sql` as the data layer runs it, its steps
    // joined by ";" (the server engine's with its sequential scans turned off, so that a
    // small table shows the index a large one reads).
    QString enginePlan(const QString &sql, const QVariantList &params = {})
    {
        const auto session = conn.session();
        const db::Translation t =
            db::translateSql(sql, session->engine(), QStringLiteral("DIZIONARI"), session->columnKinds());
        const QString statement = db::withoutIdleLikeRanges(t.sql, params);
        QString detail;
        if (engine().isPostgres()) {
            session->executeNative(QStringLiteral("SET enable_seqscan = off"));
            const db::QueryResult plan = session->executeNative(QStringLiteral("EXPLAIN ") + statement, params);
            session->executeNative(QStringLiteral("RESET enable_seqscan"));
            for (const QVariant &line : plan.cells)
                detail += line.toString() + u';';
            return detail;
        }
        const auto sqlite = std::dynamic_pointer_cast<db::SqliteSession>(session);
        if (!sqlite) {
            ADD_FAILURE() << "no embedded engine session";
            return {};
        }
        const QByteArray explain = ("EXPLAIN QUERY PLAN " + statement).toUtf8();
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(sqlite->handle(), explain.constData(), -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(sqlite->handle());
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            detail += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3))) + u';';
        sqlite3_finalize(stmt);
        return detail;
    }
};

TEST_F(Dialect, ConstructsMeanWhatTheyMeanOnTheOriginalServer)
{
    const struct {
        const char *sql;
        QVariant expected; // a null QVariant: the statement gives NULL
    } cases[] = {
        // "+" between texts concatenates; a NULL operand makes the whole NULL
        {"SELECT Codice + '-' + Descr FROM Articoli WHERE Id = 1", QStringLiteral("A001-Vite")},
        {"SELECT Codice + Descr FROM Articoli WHERE Id = 3", QVariant()},
        {"SELECT 'x' + ISNULL(Descr, '?') FROM Articoli WHERE Id = 3", QStringLiteral("x?")},
        {"SELECT Prezzo + Qta FROM Articoli WHERE Id = 1", 11.5},
        {"SELECT (Qta + 1) * 2 FROM Articoli WHERE Id = 2", 12},
        // ROUND of a FLOAT column rounds half away from zero on both engines
        {"SELECT ROUND(Prezzo, 0) FROM Articoli WHERE Id = 1", 2},
        {"SELECT ROUND(-Prezzo, 0) FROM Articoli WHERE Id = 1", -2},
        {"SELECT ROUND(Prezzo, 1) FROM Articoli WHERE Id = 2", 2.3},
        // LEFT and RIGHT, also past the text's end and with zero characters
        {"SELECT LEFT(Codice, 2) FROM Articoli WHERE Id = 1", QStringLiteral("A0")},
        {"SELECT RIGHT(Codice, 3) FROM Articoli WHERE Id = 1", QStringLiteral("001")},
        {"SELECT RIGHT('ab', 5)", QStringLiteral("ab")},
        {"SELECT RIGHT('ab', 0)", QString()},
        {"SELECT LEFT(Codice, 1) + RIGHT(Codice, 1) FROM Articoli WHERE Id = 3", QStringLiteral("B3")},
        // CAST and CONVERT convert and cut
        {"SELECT CAST(Codice AS varchar(3)) FROM Articoli WHERE Id = 1", QStringLiteral("A00")},
        {"SELECT CONVERT(nvarchar(2), Qta) FROM Articoli WHERE Id = 1", QStringLiteral("10")},
        {"SELECT CAST(Prezzo AS int) FROM Articoli WHERE Id = 2", 2},
        {"SELECT CAST('7' AS int) + 1", 8},
        {"SELECT CAST(1.25 AS decimal(10,1))", 1.3},
        {"SELECT YEAR(CAST('20240315' AS datetime))", 2024},
        {"SELECT MONTH(CAST('2024-03-15' AS date))", 3},
        // the number of a row in its partition, in the partition's order
        {"SELECT SEQ FROM (SELECT Id, ROW_NUMBER() OVER (ORDER BY Prezzo DESC) SEQ FROM Articoli) XX WHERE Id = 1", 3},
        {"SELECT MAX(CASE WHEN SEQ = 2 THEN Codice END) FROM (SELECT Codice, ROW_NUMBER() OVER (PARTITION BY "
         "CASE WHEN Qta > 0 THEN 1 ELSE 0 END ORDER BY Qta) SEQ FROM Articoli) XX",
         QStringLiteral("A001")},
        // a date plus or minus days
        {"SELECT DAY(CAST('20240131' AS datetime) + 1)", 1},
        {"SELECT MONTH(CONVERT(datetime, '01/03/2024', 103) - 1)", 2},
        {"SELECT COUNT(*) FROM Articoli WHERE DataIns < GETDATE() - 1", 3},
        {"SELECT COUNT(*) FROM Articoli WHERE DataIns > GETDATE() + 1", 0},
        // a text compared with a date is read as a date
        {"SELECT COUNT(*) FROM Articoli WHERE DataIns BETWEEN '20240101' AND '20240201'", 2},
        {"SELECT COUNT(*) FROM Articoli WHERE DataIns >= '2024-01-16'", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE '20231231' < DataIns", 3},
        // LIKE with classes, without regard to case
        {"SELECT COUNT(*) FROM Articoli WHERE Codice LIKE '[AB]%'", 3},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice LIKE '[a-a]00[12]'", 2},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice LIKE '[^A]%'", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice NOT LIKE '[b]%'", 2},
        {"SELECT COUNT(*) FROM Articoli WHERE Descr LIKE '%[%]%'", 0},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice LIKE 'A!%' ESCAPE '!'", 0},
        // "…" names a column, texts inside comments are comment
        {"SELECT \"Codice\" FROM Articoli /* l'articolo */ WHERE Id = 1 -- l'ultimo", QStringLiteral("A001")},
        // NULLs first in ascending order, last in descending order
        {"SELECT TOP 1 Codice FROM Articoli ORDER BY Descr", QStringLiteral("B003")},
        {"SELECT TOP 1 Codice FROM Articoli ORDER BY Descr DESC, Id", QStringLiteral("A001")},
        // TOP binds to its own SELECT, not to the union
        {"SELECT COUNT(*) FROM (SELECT TOP 1 Id FROM Articoli WHERE Id = 1 UNION SELECT Id FROM Articoli WHERE Id > 1) "
         "AS u",
         3},
        // the server's integer division
        {"SELECT 7 / 2", 3},
    };
    for (const auto &c : cases)
        expectAnswer(c.sql, c.expected);
    // "+" in a write concatenates too
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = Descr + ' srl' WHERE Id = 1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descr FROM Articoli WHERE Id = 1")).toString(), QStringLiteral("Vite srl"));
    // division by zero is an error, not NULL
    expectDbError(db::adErrStatement, [&] { scalar(QStringLiteral("SELECT 1 / 0")); });
    expectDbError(db::adErrStatement, [&] { scalar(QStringLiteral("SELECT Prezzo / (Qta - Qta) FROM Articoli")); });
}

// Where the engines' own answers differ from the original server's, the statement gives the
// original's answer or is refused: conversions cut and check, an int overflows, a text
// compared with a date column is read as a date however the date was written, and texts
// compare without regard to case or trailing blanks (the server's default collation).
TEST_F(Dialect, TheOriginalServersAnswersAtTheEdges)
{
    // dates written as texts of the statement, as the original server read them
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, DataIns) VALUES ('D001', '20240105'), "
                                "('D002', '2024-03-01 08:30')"));
    conn.Execute(QStringLiteral("UPDATE Articoli SET DataIns = '20241231 18:00' WHERE Id = 3"));
    const struct {
        const char *sql;
        QVariant expected; // a QString: the text; "error": refused or failed with a statement error
    } cases[] = {
        // CAST and CONVERT to an integer cut the decimals, and a text must be a whole number
        {"SELECT CAST(Prezzo * Qta AS int) FROM Articoli WHERE Id = 1", 15},
        {"SELECT CAST(Qta * 0.15 AS int) FROM Articoli WHERE Id = 1", 1},
        {"SELECT CAST(-3.7 AS int)", -3},
        {"SELECT CONVERT(int, -Prezzo) FROM Articoli WHERE Id = 2", -2},
        {"SELECT CAST(' 12 ' AS int)", 12},
        {"SELECT CAST('12a' AS int)", QStringLiteral("error")},
        {"SELECT CONVERT(int, '3.7')", QStringLiteral("error")},
        // a text added to a number converts to the number
        {"SELECT Qta + '1' FROM Articoli WHERE Id = 1", 11},
        {"SELECT '2' + Qta FROM Articoli WHERE Id = 1", 12},
        {"SELECT Codice + Qta FROM Articoli WHERE Id = 1", QStringLiteral("error")},
        // an int that outgrows its type
        {"SELECT 2147483647 + 1", QStringLiteral("error")},
        {"SELECT Qta * 1000000000 FROM Articoli WHERE Id = 1", QStringLiteral("error")},
        {"SELECT 2147483647 + 1.0", 2147483648.0},
        // a date column compared with texts of either form, and converted to itself
        {"SELECT COUNT(*) FROM Articoli WHERE DataIns = '2024-01-05'", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice LIKE 'D%' AND DataIns BETWEEN '20240101' AND '20241231'", 2},
        {"SELECT COUNT(*) FROM Articoli WHERE DataIns >= '20241231'", 1},
        {"SELECT YEAR(CAST(DataIns AS datetime)) FROM Articoli WHERE Codice = 'D002'", 2024},
        {"SELECT MONTH(CONVERT(datetime, DataIns)) FROM Articoli WHERE Codice = 'D002'", 3},
        {"SELECT MONTH(CAST(d.Quando AS datetime)) FROM (SELECT DataIns AS Quando FROM Articoli WHERE Codice = 'D002') "
         "d",
         3},
        // texts compare without regard to case or trailing blanks
        {"SELECT COUNT(*) FROM Articoli WHERE Codice = 'A002'", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice = 'a001   '", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice IN ('b003', 'x')", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice > 'a001' AND Id <= 3", 2},
        {"SELECT COUNT(*) FROM Articoli WHERE RTRIM(Codice) = 'b003'", 1},
        {"SELECT MAX(Codice) FROM Articoli WHERE Id <= 3", QStringLiteral("B003")},
        {"SELECT MIN(Codice) FROM Articoli WHERE Codice > 'A001'", QStringLiteral("a002")},
        {"SELECT TOP 1 Codice FROM Articoli WHERE Id <= 3 ORDER BY Codice DESC", QStringLiteral("B003")},
        {"SELECT COUNT(*) FROM (SELECT UPPER(LEFT(Codice, 1)) AS L FROM Articoli WHERE Id <= 3 "
         "GROUP BY UPPER(LEFT(Codice, 1))) g",
         2},
        {"SELECT COUNT(DISTINCT LEFT(Codice, 1)) FROM Articoli WHERE Id <= 3", 2},
    };
    for (const auto &c : cases) {
        if (c.expected == QStringLiteral("error")) {
            SCOPED_TRACE(c.sql);
            expectDbError(db::adErrStatement, [&] { scalar(QString::fromUtf8(c.sql)); });
        } else {
            expectAnswer(c.sql, c.expected);
        }
    }
    // a code written in another case is the same code: the unique key refuses it
    expectDbError(db::adErrIntegrity, [&] {
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES (?)"), {QStringLiteral("b003")});
    });
    // a search for 'rossi' finds 'ROSSI', by statement and by bound value, and the write of it
    conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = 'ROSSI' WHERE Id = 3"));
    EXPECT_EQ(count(QStringLiteral("WHERE Descr = ?"), {QStringLiteral("rossi")}), 1);
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Articoli SET Qta = 7 WHERE Descr = 'Rossi'")), 1);
}

// The answers that differed silently: columns added by ALTER TABLE compare as the table's own
// (text collation, dates read as dates, numbers added to as numbers); so do the columns of a
// table a SELECT makes in the FROM, values bound where a date is compared or written, a text
// that is no column searched in a list of columns, a stored text's trailing blanks and the
// search text of REPLACE; what cannot be told is refused, naming the construct.
TEST_F(Dialect, TheLastSilentDifferencesGiveTheOriginalServersAnswers)
{
    conn.Execute(QStringLiteral("ALTER TABLE Articoli ADD NOME NVARCHAR(50), D DATETIME, N INT"));
    conn.Execute(QStringLiteral("UPDATE Articoli SET NOME = 'ROSSI', D = '20240105', N = 1 WHERE Id = 1"));
    conn.Execute(QStringLiteral("UPDATE Articoli SET D = ? WHERE Id = 2"), {QStringLiteral("2024-07-31")});
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES ('T1  ', 'Rossi Mario')"));
    const struct {
        const char *sql;
        QVariant expected;
    } cases[] = {
        {"SELECT COUNT(*) FROM Articoli WHERE NOME IN ('rossi')", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE NOME = 'Rossi'", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE D = '2024-01-05'", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE D BETWEEN '20240101' AND '20240630'", 1},
        {"SELECT N + '1' FROM Articoli WHERE Id = 1", 2},
        {"SELECT COUNT(*) FROM (SELECT DataIns AS DI FROM Articoli) x WHERE DI BETWEEN '20240101' AND '20241231'", 2},
        {"SELECT COUNT(*) FROM (SELECT DataIns AS DI FROM Articoli) x WHERE x.DI = '2024-02-01'", 1},
        {"SELECT x.Q + '1' FROM (SELECT Qta AS Q FROM Articoli WHERE Id = 1) x", 11},
        {"SELECT COUNT(*) FROM (SELECT Descr AS NM FROM Articoli) x WHERE NM IN ('rossi mario')", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE 'rossi' IN (NOME, Codice)", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice = 'T1'", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice IN ('t1', 'x')", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice <> 'T1' AND Codice LIKE 'T%'", 0},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice > 'T1' AND Codice LIKE 'T%'", 0},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice <= 'T1' AND Codice LIKE 'T%'", 1},
        {"SELECT COUNT(*) FROM Articoli WHERE Codice BETWEEN 'S' AND 't1'", 1},
        {"SELECT REPLACE('Rossi Mario', 'ROSSI', 'X')", QStringLiteral("X Mario")},
        {"SELECT REPLACE(Descr, 'mario', 'Carlo') FROM Articoli WHERE Codice = 'T1'", QStringLiteral("Rossi Carlo")},
        {"SELECT REPLACE('a.b.c', '.', '')", QStringLiteral("abc")},
    };
    for (const auto &c : cases)
        expectAnswer(c.sql, c.expected);
    // values bound where a date column is compared
    EXPECT_EQ(count(QStringLiteral("WHERE DataIns BETWEEN ? AND ?"),
                    {QStringLiteral("20240101"), QStringLiteral("20241231")}),
              2);
    EXPECT_EQ(count(QStringLiteral("WHERE D = ?"), {QStringLiteral("2024-07-31")}), 1);
    EXPECT_EQ(count(QStringLiteral("WHERE Codice = ?"), {QStringLiteral("t1")}), 1);
    // a text that reads as a number added to a value whose kind cannot be told (a CASE has the
    // kind of its results)
    EXPECT_EQ(scalar(QStringLiteral("SELECT CASE WHEN Id = 1 THEN Qta END + '1' FROM Articoli WHERE Id = 1")).toInt(),
              11);
    const QString refused = expectDbError(db::adErrStatement, [&] {
        scalar(QStringLiteral("SELECT CASE WHEN Id = 1 THEN ? END + '1' FROM Articoli WHERE Id = 1"), {10});
    });
    EXPECT_TRUE(refused.contains(QLatin1String("unknown kind"))) << refused.toStdString();
    // a column added with a constraint of its own is refused, naming it
    EXPECT_TRUE(expectDbError(db::adErrStatement, [&] {
                    conn.Execute(QStringLiteral("ALTER TABLE Articoli ADD K INT IDENTITY(1,1)"));
                }).contains(QLatin1String("IDENTITY")));
}

// Long search texts cost as much as their length, no more: a search of tens of thousands of
// characters gives its answer within the command time-out, written in the statement or bound,
// with and without classes.
TEST_F(Dialect, LongSearchTextsAreReadOnceEach)
{
    const QString note = QString(QStringLiteral("Ab")).repeated(15000);
    conn.Execute(QStringLiteral("UPDATE Articoli SET Note = ? WHERE Id = 1"), {note});
    conn.session()->setCommandTimeout(20); // a search that took longer fails, it does not wait
    const QString lower = note.toLower();
    const struct {
        QString pattern;
        int found;
    } cases[] = {
        {lower, 1},
        {u'%' + lower.mid(2) + u'%', 1},
        {u'%' + lower.mid(2, 5000) + QStringLiteral("x%"), 0},
        {QString(100000, u'z'), 0},
        {QStringLiteral("[a]") + lower.mid(1, 2999) + u'%', 1},
        {QStringLiteral("%[^a]") + lower.mid(1, 2999), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern.left(12).toStdString() + " … " + std::to_string(c.pattern.size()));
        const auto found = [&](const QString &sql, const QVariantList &params) {
            return conn.OpenRecordset(sql, params)->fields().Item(0).Value().toInt();
        };
        EXPECT_EQ(found(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Note LIKE ?"), {c.pattern}), c.found);
        QString literal = c.pattern;
        literal.replace(u'\'', QStringLiteral("''"));
        EXPECT_EQ(found(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Note LIKE '") + literal + u'\'', {}),
                  c.found);
    }
}

// A search by the beginning of a text column finds what LIKE finds on any expression (the
// same pattern on `Codice + ''`, which no index serves), written or bound, whatever the case,
// the escape, a class after the beginning or RTRIM around the column; on the embedded engine
// it reads the column's index range, and a bound pattern that begins with a wildcard reads
// the table.
TEST_F(Dialect, ASearchByTheBeginningOfATextReadsItsIndexRange)
{
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, ?)"),
                 {QStringLiteral("\u00c8RBA 1"), QStringLiteral("Bullone x")});
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, ?)"),
                 {QStringLiteral("A%01"), QStringLiteral("bullone")});
    // a code holding "_" and a row without a description, which no pattern of it finds
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, NULL)"), {QStringLiteral("z_9x")});
    // a letter beyond ASCII right after the beginning: inside the range's end
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, NULL)"), {QStringLiteral("Z\u00e8ta")});
    // texts with trailing blanks, which RTRIM drops
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, ?)"),
                 {QStringLiteral("dado 1  "), QStringLiteral("Dado  ")});
    const struct {
        const char *column; // the searched column as the statement writes it
        const char *pattern;
        const char *escape; // nullptr: no ESCAPE
        int found;
    } cases[] = {
        {"Codice", "a%", nullptr, 3},         {"Codice", "A00%", nullptr, 2},    {"Codice", "a00_", nullptr, 2},
        {"Codice", "a0[0]%", nullptr, 2},     {"Codice", "A!%%", "!", 1},        {"Codice", "\u00e8rba%", nullptr, 1},
        {"Codice", "%2", nullptr, 1},         {"Codice", "b%", nullptr, 1},      {"Codice", "C%", nullptr, 0},
        {"RTrim(Codice)", "a0%", nullptr, 2}, {"Descr", "bullone%", nullptr, 3}, {"Descr", "bullone %", nullptr, 2},
        {"Descr", "BULLONE X", nullptr, 1},   {"Codice", "Z!_%", "!", 1},        {"Codice", "z_9%", nullptr, 1},
        {"Codice", "Z!%%", "!", 0},           {"Codice", "z%", nullptr, 2},      {"Codice", "Z\u00c8%", nullptr, 1},
        // a beginning followed by "%" alone (the range decides), and patterns that are none
        {"Codice", "a%%", nullptr, 3},        {"Descr", "BULL%", nullptr, 3},    {"Codice", "\u00c8R%", nullptr, 1},
        {"Codice", "A!%0%", "!", 1},          {"Codice", "a%1", nullptr, 2},     {"Codice", "%", nullptr, 8},
        {"Codice", "", nullptr, 0},           {"RTrim(Descr)", "bullone %", nullptr, 1},
        // a code typed in full, on RTRIM of the column (the range decides alone) and on the column
        {"RTrim(Codice)", "DADO 1", nullptr, 1}, {"Codice", "DADO 1", nullptr, 0}, {"RTrim(Descr)", "dado", nullptr, 1},
        {"Descr", "dado", nullptr, 0},           {"RTrim(Descr)", "dado ", nullptr, 0},
        {"RTrim(Codice)", "DADO 1 ", nullptr, 0}, {"RTrim(Codice)", "dado", nullptr, 0},
        {"RTrim(Codice)", "a001", nullptr, 1},   {"RTrim(Codice)", "A!%01", "!", 1},
    };
    for (const auto &c : cases) {
        const QString column = QString::fromUtf8(c.column), pattern = QString::fromUtf8(c.pattern);
        SCOPED_TRACE(column.toStdString() + " LIKE " + c.pattern);
        const QString escape = c.escape ? QStringLiteral(" ESCAPE '%1'").arg(QString::fromUtf8(c.escape)) : QString();
        const auto found = [&](const QString &value, bool bound) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE ") + value +
                                (bound ? QStringLiteral(" LIKE ?") : QStringLiteral(" LIKE '") + pattern + u'\'') +
                                escape;
            return conn.OpenRecordset(sql, bound ? QVariantList{pattern} : QVariantList{})
                ->fields()
                .Item(0)
                .Value()
                .toInt();
        };
        const QString anyExpression = column.startsWith(QLatin1String("RTrim"))
                                          ? column.chopped(1) + QStringLiteral(" + '')")
                                          : column + QStringLiteral(" + ''");
        for (const bool bound : {false, true}) {
            EXPECT_EQ(found(column, bound), c.found) << (bound ? "bound" : "written");
            EXPECT_EQ(found(anyExpression, bound), c.found) << (bound ? "bound" : "written");
        }
    }
    // a NULL pattern finds nothing, on the column and on any expression
    for (const QString &value : {QStringLiteral("Codice"), QStringLiteral("RTrim(Codice)"), QStringLiteral("Descr")})
        EXPECT_EQ(conn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE ") + value +
                                         QStringLiteral(" LIKE ?"),
                                     {QVariant()})
                      ->fields()
                      .Item(0)
                      .Value()
                      .toInt(),
                  0)
            << value.toStdString();
    if (engine().isPostgres()) {
        // the server plans a search by a beginning once and reads the folded index's range; a
        // pattern that begins with a wildcard reads the table, never the whole index
        const auto session = conn.session();
        const auto serverPlan = [&](const QString &pattern, bool ranged) {
            for (int run = 0; run < 6; ++run)
                conn.OpenRecordset(QStringLiteral("SELECT * FROM Articoli WHERE Codice LIKE ?"), {pattern});
            const db::QueryResult kept = session->executeNative(
                QStringLiteral("SELECT name FROM pg_prepared_statements WHERE statement LIKE 'SELECT *%' AND "
                               "generic_plans > 0 AND (strpos(statement, 'zlike_low') > 0) = $1"),
                {ranged});
            EXPECT_EQ(kept.rowCount, 1) << pattern.toStdString();
            if (kept.rowCount != 1)
                return QString();
            session->executeNative(QStringLiteral("SET enable_seqscan = off"));
            const db::QueryResult plan = session->executeNative(QStringLiteral("EXPLAIN EXECUTE %1('%2')")
                                                                    .arg(kept.cells[0].toString(), pattern));
            session->executeNative(QStringLiteral("RESET enable_seqscan"));
            QString detail;
            for (const QVariant &line : plan.cells)
                detail += line.toString() + u';';
            return detail;
        };
        const QString beginning = serverPlan(QStringLiteral("a0%"), true);
        EXPECT_TRUE(beginning.contains(QLatin1String("articoli_codice_zfold"))) << beginning.toStdString();
        const QString inside = serverPlan(QStringLiteral("%0%"), false);
        EXPECT_TRUE(inside.contains(QLatin1String("Seq Scan"))) << inside.toStdString();
        EXPECT_FALSE(inside.contains(QLatin1String("Index"))) << inside.toStdString();
        return;
    }
    // the plans the embedded engine makes: the index of Codice for a beginning, bound or written
    const auto plan = [&](const QString &sql, const QVariantList &params) { return enginePlan(sql, params); };
    const QString bySearch = QStringLiteral("SELECT * FROM Articoli WHERE Codice LIKE ? ESCAPE '!'");
    EXPECT_TRUE(plan(bySearch, {QStringLiteral("a0%")}).contains(QLatin1String("USING INDEX Articoli_Codice")));
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM Articoli WHERE Codice LIKE 'a0%'"), {})
                    .contains(QLatin1String("USING INDEX Articoli_Codice")));
    EXPECT_EQ(plan(bySearch, {QStringLiteral("%0%")}), QStringLiteral("SCAN Articoli;"));
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM Articoli WHERE RTrim(Codice) LIKE ?"), {QStringLiteral("a001")})
                    .contains(QLatin1String("USING INDEX Articoli_Codice")));
}

TEST_F(Dialect, ConstructsOutsideTheSubsetAreRefusedByName)
{
    const struct {
        const char *sql;
        const char *named;
    } cases[] = {
        {"BEGIN TRANSACTION", "BEGIN TRANSACTION"},
        {"BEGIN TRAN", "BEGIN TRAN"},
        {"COMMIT", "COMMIT"},
        {"ROLLBACK TRANSACTION", "ROLLBACK"},
        {"TRUNCATE TABLE Articoli", "statement TRUNCATE"},
        {"SELECT 'x' + Qta FROM Articoli", "conversion of the text 'x'"},
        {"SELECT Qta + '1.5' FROM Articoli", "conversion of the text '1.5' to an int"},
        // the engines' own functions and catalogues
        {"SELECT pg_terminate_backend(pid) FROM pg_stat_activity", "pg_terminate_backend"},
        {"SELECT pg_read_file('/etc/passwd')", "pg_read_file"},
        {"SELECT \"pg_sleep\"(1)", "pg_sleep"},
        {"SELECT sqlite_version()", "sqlite_version"},
        {"SELECT load_extension('x')", "load_extension"},
        {"SELECT Codice FROM Articoli WHERE Id IN (SELECT oid FROM pg_catalog.pg_class)", "pg_catalog"},
        {"SELECT * FROM sqlite_master", "sqlite_master"},
        {"SELECT * FROM information_schema.tables", "information_schema"},
        {"SELECT * FROM pragma_table_info('Articoli')", "pragma_table_info"},
        {"SELECT * FROM zundo", "zundo"},
        {"SELECT * FROM generate_series(1, 3)", "function generate_series"},
        {"SELECT Codice FROM Articoli WHERE Id = '1'::int", "::"},
        {"SELECT dbo.Calcola(Qta) FROM Articoli", "function Calcola"},
        {"SELECT ? + ?", "+ between values of unknown kind"},
        {"SELECT * FROM Articoli WITH (READPAST)", "READPAST"},
        {"SELECT Id FROM Articoli UNION SELECT TOP 1 Id FROM Articoli", "TOP in a SELECT after UNION"},
        {"SELECT CAST(Qta AS bit) FROM Articoli", "CAST(… AS bit"},
        {"SELECT CONVERT(varchar(10), DataIns, 103) FROM Articoli", "CONVERT(varchar"},
        {"SELECT CAST(DataIns AS varchar(10)) FROM Articoli", "of a date"},
        {"SELECT DataIns - DataIns FROM Articoli", "date -"},
        {"SELECT Codice FROM Articoli /* not closed", "unterminated /* comment"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString description = expectDbError(db::adErrStatement, [&] { conn.Execute(QString::fromUtf8(c.sql)); });
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.named), Qt::CaseInsensitive)) << description.toStdString();
    }
    // a common table's column list is no call of a function
    EXPECT_EQ(scalar(QStringLiteral("WITH n(i) AS (SELECT Qta FROM Articoli WHERE Id = 1) SELECT i + 1 FROM n")),
              scalar(QStringLiteral("SELECT Qta + 1 FROM Articoli WHERE Id = 1")));
    // "…" is a name on both engines, never a text: a name no column has is an error
    expectDbError(db::adErrStatement, [&] { count(QStringLiteral("WHERE Codice = \"A001\"")); });
    // the connection's own transactions still work after a refused transaction statement
    conn.BeginTrans();
    conn.Execute(QStringLiteral("DELETE FROM Articoli"));
    conn.RollbackTrans();
    EXPECT_EQ(count(), 3);
}

TEST_F(Dialect, ValuesArriveWholeOrNotAtAll)
{
    const QString insert = QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES (?, ?)");
    const struct {
        const char *what;
        QString value;
        bool refused;
        const char *said;
    } cases[] = {
        {"a text with a NUL", QStringLiteral("abc") + QChar(0) + QStringLiteral("def"), true, "NUL"},
        {"one character over the length", QString(61, u'x'), true, "truncated"},
        {"1 MiB", QString(1 << 20, u'y'), true, "truncated"},
        {"the full length", QString(60, u'z'), false, ""},
        {"accented letters at the full length", QString(60, QChar(0xE8)), false, ""},
        {"plain letters, then accented ones and a euro sign", QStringLiteral(u"Rif. 12/A: perché costa 5 € in più"),
         false, ""},
    };
    int code = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString codice = QStringLiteral("V%1").arg(++code);
        if (c.refused) {
            const QString description = expectDbError(db::adErrStatement, [&] {
                conn.Execute(insert, {codice, c.value});
            });
            EXPECT_TRUE(description.contains(QString::fromUtf8(c.said))) << description.toStdString();
            EXPECT_EQ(count(QStringLiteral("WHERE Codice = ?"), {codice}), 0);
        } else {
            conn.Execute(insert, {codice, c.value});
            EXPECT_EQ(scalar(QStringLiteral("SELECT Descr FROM Articoli WHERE Codice = ?"), {codice}).toString(),
                      c.value);
        }
    }
    // through an updatable recordset and a written-out text alike
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = 1"), conn);
    rs[QStringLiteral("Descr")].setValue(QString(61, u'w'));
    expectDbError(db::adErrStatement, [&] { rs.Update(); });
    expectDbError(db::adErrStatement, [&] {
        conn.Execute(QStringLiteral("UPDATE Articoli SET Codice = '") + QString(21, u'c') +
                     QStringLiteral("' WHERE Id = 1"));
    });
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descr FROM Articoli WHERE Id = 1")).toString(), QStringLiteral("Vite"));
}

// The one reading of date texts: the routines (vb), a window's date field, the data layer in
// C++ and the SQL function of the engine under test give the same answer for every case.
TEST_F(Dialect, DateTextsReadTheSameEverywhere)
{
    const struct {
        const char *text;
        int style;            // for the data layer; the routines read day first
        const char *expected; // yyyy-MM-dd hh:mm:ss, or "" for no date
    } cases[] = {
        {"31/12/2026", 103, "2026-12-31 00:00:00"},
        {"1/2/26", 103, "2026-02-01 00:00:00"},
        {"31-12-26", 103, "2026-12-31 00:00:00"},
        {"31.12.2026", 103, "2026-12-31 00:00:00"},
        {"311226", 3, "2026-12-31 00:00:00"},
        {"31122026", 103, "2026-12-31 00:00:00"},
        {"2026-12-31", 103, "2026-12-31 00:00:00"},
        {"010150", 3, "1950-01-01 00:00:00"},
        {"01/01/49", 3, "2049-01-01 00:00:00"},
        {"31/12/2026 9:05", 103, "2026-12-31 09:05:00"},
        {"31/12/2026 12:30 PM", 103, "2026-12-31 12:30:00"},
        {"31/12/2026 12:30 AM", 103, "2026-12-31 00:30:00"},
        {"31/12/2026 23:59:59", 103, "2026-12-31 23:59:59"},
        {"2026-12-31T08:00", 103, "2026-12-31 08:00:00"},
        {"31/12/2026 24:00", 103, ""},
        {"31/12/2026 13:00 PM", 103, ""},
        {"31/12/2026 12:60", 103, ""},
        {"31/04/2026", 103, ""},
        {"31/12", 103, ""},
        {"31/12/202", 103, ""},
        {"3112267", 3, ""},
        {"31/12/2026 x", 103, ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString expected = QString::fromUtf8(c.expected);
        SCOPED_TRACE(c.text);
        const auto layer = db::dateFromText(text, c.style);
        EXPECT_EQ(layer ? layer->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString(), expected);
        const auto routine = vb::parseDateTime(text);
        EXPECT_EQ(routine ? routine->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString(), expected);
        // a date field of a window takes what it is typed the same way
        ui::setDisplayLocale(vb::Locale::italian());
        const auto typed = ui::valueFromText(text, db::adDBTimeStamp);
        EXPECT_EQ(typed ? typed->toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString(), expected);
        if (expected.isEmpty()) {
            expectDbError(db::adErrStatement,
                          [&] { scalar(QStringLiteral("SELECT CONVERT(datetime, ?, %1)").arg(c.style), {text}); });
        } else {
            const QDateTime sql =
                scalar(QStringLiteral("SELECT CONVERT(datetime, ?, %1)").arg(c.style), {text}).toDateTime();
            EXPECT_EQ(sql.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), expected);
        }
    }
}

// Texts compare without regard to case or trailing blanks, in = and IN alike, and a text
// compared with a date column is read as a date, however the statement reaches the column: in
// a table made while the program runs (the statement asked once before it was there), by an
// alias, through a derived table (also one that reads "*", or a CASE of the columns) or a
// common table, in a subquery, also beside a table whose column of the same name is a text (a
// column is the one of its own SELECT's tables first); and each statement is first read for the
// catalogues it reaches, as the query window reads what a user types before it runs it. The
// keyed equality still reads the column's index. Where a value's kind cannot be told, a text
// the date rule reads as a date is refused, naming it: one engine would read it as a date, the
// other compare its text.
TEST_F(Dialect, TextsAndDatesCompareAlikeHoweverTheStatementReachesTheColumn)
{
    const QString early = QStringLiteral("SELECT COUNT(*) FROM tbT WHERE CODICE = 'ABC   '");
    EXPECT_THROW(scalar(early), db::DbException) << "no such table yet";
    ASSERT_TRUE(db::createFromDefinition(*conn.session(),
                                         QStringLiteral("CREATE TABLE tbT (ID INT NOT NULL PRIMARY KEY, "
                                                        "CODICE NVARCHAR(10), NOME NVARCHAR(40), D DATETIME)")));
    ASSERT_TRUE(
        db::createFromDefinition(*conn.session(), QStringLiteral("CREATE UNIQUE INDEX tbT_CODICE ON tbT (CODICE)")));
    conn.Execute(QStringLiteral("INSERT INTO tbT (ID, CODICE, NOME, D) VALUES (1, 'ABC', '', '20240105'), "
                                "(2, 'X', 'Rossi', '2024-12-31'), (3, 'Y  ', NULL, '20230101 08:30')"));
    EXPECT_EQ(scalar(early).toInt(), 1);
    // a table whose text column goes by the name of tbT's date column, read beside tbT
    ASSERT_TRUE(db::createFromDefinition(
        *conn.session(), QStringLiteral("CREATE TABLE tbS (ID INT NOT NULL PRIMARY KEY, D NVARCHAR(8))")));
    conn.Execute(QStringLiteral("INSERT INTO tbS (ID, D) VALUES (1, '010199'), (2, '311299'), (3, '')"));

    const struct {
        const char *condition; // on the columns CODICE, NOME and D
        int rows;
    } conditions[] = {
        {"CODICE = 'ABC   '", 1},
        {"NOME = ' '", 1},
        {"D BETWEEN '20240101' AND '20241231'", 2},
        {"D = '2024-01-05'", 1},
        {"NOME IN ('rossi')", 1},
        {"NOME = 'rossi'", 1},
        {"NOME <> 'ROSSI '", 1},
        {"CODICE = 'y'", 1},
        {"CODICE IN ('y', 'abc ')", 2},
        {"D IN ('20240105', '2024-12-31 00:00')", 2},
        {"D < '2024-01-05T12:00'", 2},
        {"D > '20230101 08:00' AND CODICE > 'x'", 1},
    };
    const struct {
        const char *statement; // %1: the condition, each column named as `column` names it
        const char *column;    // \1: the column's name in tbT
    } forms[] = {
        {"SELECT COUNT(*) FROM tbT WHERE %1", "\\1"},
        {"SELECT COUNT(*) FROM tbT AS t WHERE %1", "t.\\1"},
        {"SELECT COUNT(*) FROM (SELECT ID, CODICE AS KCODICE, NOME AS KNOME, D KD FROM tbT) x WHERE %1", "x.K\\1"},
        {"SELECT COUNT(*) FROM (SELECT * FROM tbT) AS x WHERE %1", "x.\\1"},
        {"SELECT COUNT(*) FROM (SELECT CASE WHEN ID > 0 THEN CODICE END AS KCODICE, CASE WHEN ID > 0 THEN NOME END "
         "KNOME, CASE WHEN ID > 0 THEN D END AS KD FROM tbT) x WHERE %1",
         "K\\1"},
        {"WITH x (KCODICE, KNOME, KD) AS (SELECT CODICE, NOME, D FROM tbT) SELECT COUNT(*) FROM x WHERE %1", "K\\1"},
        // beside a table whose D is a text: each column is the one of its own SELECT's tables
        {"SELECT COUNT(*) FROM tbS s JOIN tbT x ON x.ID = s.ID WHERE %1", "x.\\1"},
        {"SELECT COUNT(*) FROM tbS s JOIN (SELECT * FROM tbT) x ON x.ID = s.ID WHERE %1", "x.\\1"},
        {"SELECT COUNT(*) FROM tbS s JOIN (SELECT ID, CODICE, NOME, D FROM tbT) x ON x.ID = s.ID WHERE %1", "x.\\1"},
        {"SELECT COUNT(*) FROM tbS WHERE ID IN (SELECT ID FROM tbT WHERE %1)", "\\1"},
        {"SELECT COUNT(*) FROM tbS s WHERE EXISTS (SELECT 1 FROM (SELECT ID, CODICE, NOME, D FROM tbT) x WHERE "
         "x.ID = s.ID AND %1)",
         "\\1"},
        {"WITH x AS (SELECT * FROM tbT) SELECT COUNT(*) FROM tbS s JOIN x ON x.ID = s.ID WHERE %1", "x.\\1"},
    };
    static const QRegularExpression column(QStringLiteral(R"(\b(CODICE|NOME|D)\b)"));
    for (const auto &f : forms)
        for (const auto &c : conditions) {
            const QString statement =
                QString::fromUtf8(f.statement)
                    .arg(QString::fromUtf8(c.condition).replace(column, QString::fromUtf8(f.column)));
            SCOPED_TRACE(statement.toStdString());
            // the query window's path: the catalogues it reaches first, then the rows
            EXPECT_TRUE(
                db::otherCataloguesNamed(statement, conn.session()->engine(), QStringLiteral("DIZIONARI")).isEmpty());
            expectAnswer(statement.toUtf8().constData(), c.rows);
        }

    // values that are no column compared with texts: the text collation all the same
    const struct {
        const char *sql;
        QVariant expected;
    } values[] = {
        {"SELECT COUNT(*) FROM tbT WHERE (SELECT MAX(NOME) FROM tbT) = 'rossi  '", 3},
        {"SELECT COUNT(*) FROM tbT WHERE NOME + '' IN ('rossi  ')", 1},
        {"SELECT COUNT(*) FROM tbT WHERE NOME + '' = 'rossi  '", 1},
        {"SELECT COUNT(*) FROM tbT WHERE NOME = 'Ro ' + 'ssi '", 0},
        {"SELECT COUNT(*) FROM tbT WHERE NOME = 'Ros' + 'si '", 1},
        {"SELECT COUNT(*) FROM tbT WHERE 'ros' + 'si ' = NOME", 1},
        {"SELECT COUNT(*) FROM tbT WHERE NOME BETWEEN 'R ' + 'a' AND 'rossi'", 1},
        {"SELECT COUNT(*) FROM tbT WHERE NULLIF(NOME, '') = 'ROSSI'", 1},
        {"SELECT COUNT(*) FROM tbT WHERE CASE WHEN ID = 2 THEN 'Rossi' END = 'rossi '", 1},
        {"SELECT COUNT(*) FROM sys.tables WHERE name = 'TBT  '", 1},
        {"SELECT COUNT(*) FROM tbT WHERE 'Rossi' = 'ROSSI  '", 3},
        // a derived table's column named as a column of another kind of the table it reads
        {"SELECT COUNT(*) FROM (SELECT ID, D AS CODICE FROM tbT) x WHERE CODICE = '2024-01-05'", 1},
        {"SELECT COUNT(*) FROM (SELECT MAX(CASE WHEN ID > 0 THEN CODICE END) AS M FROM (SELECT ID, D AS CODICE "
         "FROM tbT) x) y WHERE M = '2024-12-31'",
         1},
    };
    for (const auto &v : values)
        expectAnswer(v.sql, v.expected);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbT WHERE ? = 'ROSSI  '"), {QStringLiteral("rossi")}), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbT WHERE ISNULL(?, NOME) = 'ROSSI '"), {QVariant()}), 1);

    // a date text compared with a value of unknown kind is refused for that reason, naming the text
    const struct {
        const char *sql;
        QVariantList params;
        const char *named;
    } refused[] = {
        {"SELECT COUNT(*) FROM (SELECT ROW_NUMBER() OVER (ORDER BY ID) AS S FROM tbT) x WHERE S = '20240105'",
         {},
         "comparison of the date text '20240105' with a value whose kind cannot be told"},
        {"SELECT COUNT(*) FROM tbT WHERE ? BETWEEN '20240101' AND '20241231'",
         {QStringLiteral("20240615")},
         "comparison of the date text '20240101' with a value whose kind cannot be told"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.sql);
        const QString description =
            expectDbError(db::adErrStatement, [&] { scalar(QString::fromUtf8(r.sql), r.params); });
        EXPECT_TRUE(description.contains(QString::fromUtf8(r.named))) << description.toStdString();
    }

    // a code searched in full, written or bound, reads the code's index
    for (const auto &[sql, params] :
         {std::pair<QString, QVariantList>{QStringLiteral("SELECT * FROM tbT WHERE CODICE = 'abc  '"), {}},
          {QStringLiteral("SELECT * FROM tbT WHERE CODICE = ?"), {QStringLiteral("abc ")}},
          {QStringLiteral("SELECT * FROM tbT WHERE CODICE IN ('y', 'abc ')"), {}}}) {
        const QString plan = enginePlan(sql, params);
        EXPECT_TRUE(plan.contains(QLatin1String("tbT_CODICE"), Qt::CaseInsensitive))
            << (sql + u' ' + plan).toStdString();
    }
}

} // namespace
