// One meaning on both engines: each construct of the original dialect that the statements
// and the query editor use gives the original server's answer on the engine under test;
// values arrive whole or are refused with one error; date texts follow one rule.
#include "DbTestBase.h"

#include "platform/db/DateText.h"
#include "platform/db/FieldType.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Dates.h"

namespace
{

using dbtest::expectDbError;

using Dialect = dbtest::ArticlesTest;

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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QVariant v = scalar(QString::fromUtf8(c.sql));
        if (c.expected.isNull())
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else if (c.expected.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), c.expected.toString());
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble());
    }
    // "+" in a write concatenates too
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = Descr + ' srl' WHERE Id = 1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descr FROM Articoli WHERE Id = 1")).toString(), QStringLiteral("Vite srl"));
    // division by zero is an error, not NULL
    expectDbError(db::adErrStatement, [&] { scalar(QStringLiteral("SELECT 1 / 0")); });
    expectDbError(db::adErrStatement, [&] { scalar(QStringLiteral("SELECT Prezzo / (Qta - Qta) FROM Articoli")); });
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
        {"SELECT Codice + Qta FROM Articoli", "+ between a text and a number"},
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

} // namespace
