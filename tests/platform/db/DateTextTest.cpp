// The date-text function: one table of inputs, read by the C++ function and by the same
// function inside statements on the engine, with the same answers.
#include "DbTestBase.h"

#include "platform/db/DateText.h"

#include <cstring>
#include <vector>

namespace
{

struct DateCase {
    const char *text;
    int style;
    QDateTime expected; // invalid: no date (an error in a statement)
};

QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

const DateCase dateCases[] = {
    // day first
    {"150124", 3, at(2024, 1, 15)},
    {"15012024", 103, at(2024, 1, 15)},
    {"15/01/24", 3, at(2024, 1, 15)},
    {"15/01/2024", 103, at(2024, 1, 15)},
    {"5-1-2024", 105, at(2024, 1, 5)},
    {"05.01.2024", 104, at(2024, 1, 5)},
    {" 15/01/2024 ", 103, at(2024, 1, 15)},
    {"15/01/2024 10:30", 103, at(2024, 1, 15, 10, 30)},
    {"15/01/2024 10:30:15", 103, at(2024, 1, 15, 10, 30, 15)},
    // month first
    {"011524", 1, at(2024, 1, 15)},
    {"01/15/2024", 101, at(2024, 1, 15)},
    {"01152024", 101, at(2024, 1, 15)},
    {"2/29/2024", 101, at(2024, 2, 29)},
    // year first
    {"20240115", 112, at(2024, 1, 15)},
    {"240115", 12, at(2024, 1, 15)},
    {"2024-01-15", 120, at(2024, 1, 15)},
    {"2024-01-15T08:05:00", 126, at(2024, 1, 15, 8, 5)},
    {"2024/01/15", 111, at(2024, 1, 15)},
    // style 0: four leading digits are a year, otherwise month first
    {"2024-01-15 23:59:59", 0, at(2024, 1, 15, 23, 59, 59)},
    {"01/15/2024", 0, at(2024, 1, 15)},
    // two-digit years
    {"010100", 3, at(2000, 1, 1)},
    {"311249", 3, at(2049, 12, 31)},
    {"010150", 3, at(1950, 1, 1)},
    {"31/12/99", 3, at(1999, 12, 31)},
    // blank is the first day of 1900
    {"", 103, at(1900, 1, 1)},
    {"   ", 3, at(1900, 1, 1)},
    // no date
    {"31/02/2024", 103, {}},
    {"29/02/2023", 103, {}},
    {"15/13/2024", 103, {}},
    {"01/15/2024", 103, {}},
    {"15/01/2024", 101, {}},
    {"1501202", 103, {}},
    {"15/01", 103, {}},
    {"15//2024", 103, {}},
    {"15/01/2024/", 103, {}},
    {"15/001/2024", 103, {}},
    {"15/01/024", 103, {}},
    {"abc", 103, {}},
    {"15 gennaio 2024", 103, {}},
    {"15/01/2024 25:00", 103, {}},
    {"00/01/2024", 103, {}},
};

std::string describe(const DateCase &c)
{
    return std::string("'") + c.text + "' style " + std::to_string(c.style);
}

TEST(DateText, ReadsDateTextsByStyle)
{
    for (const auto &c : dateCases) {
        const auto d = db::dateFromText(QString::fromUtf8(c.text), c.style);
        if (c.expected.isValid()) {
            ASSERT_TRUE(d.has_value()) << describe(c);
            EXPECT_EQ(*d, c.expected) << describe(c);
        } else {
            EXPECT_FALSE(d.has_value()) << describe(c) << " gave " << d->toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(DateText, TwoDigitYearRule)
{
    EXPECT_EQ(db::expandTwoDigitYear(0), 2000);
    EXPECT_EQ(db::expandTwoDigitYear(49), 2049);
    EXPECT_EQ(db::expandTwoDigitYear(50), 1950);
    EXPECT_EQ(db::expandTwoDigitYear(99), 1999);
}

using DateTextOnEngine = dbtest::DbTest;

TEST_F(DateTextOnEngine, StatementsGiveTheSameAnswers)
{
    for (const auto &c : dateCases) {
        const QString sql = QStringLiteral("SELECT CONVERT(datetime, ?, %1) AS D").arg(c.style);
        const QVariantList params{QString::fromUtf8(c.text)};
        if (c.expected.isValid()) {
            try {
                EXPECT_EQ(scalar(sql, params).toDateTime(), c.expected) << describe(c);
            } catch (const db::DbException &e) {
                ADD_FAILURE() << describe(c) << ": " << e.what();
            }
        } else {
            SCOPED_TRACE(describe(c));
            dbtest::expectDbError(db::adErrStatement, [&] { scalar(sql, params); });
        }
    }
    // a NULL text is no date and no error
    EXPECT_TRUE(scalar(QStringLiteral("SELECT CONVERT(datetime, ?, 103)"), {QVariant()}).isNull());
}

// Stored date texts: the statements read a text column as a date by the column itself or by
// its parts joined with slashes; the engine reads six and eight digits with its own
// expressions and leaves the rest to the rule, so every stored text gives the rule's answer.
TEST_F(DateTextOnEngine, StoredTextsGiveTheRulesAnswers)
{
    struct Stored {
        const char *text;
        int style;
    };
    std::vector<Stored> cases;
    for (const auto &c : dateCases)
        if (std::strlen(c.text) <= 8)
            cases.push_back({c.text, c.style});
    const Stored digits[] = {
        {"29022024", 103}, {"30022024", 103}, {"31042024", 3},   {"00000000", 3}, {"01010000", 103},
        {"13012024", 1},   {"01132024", 1},   {"20240230", 112}, {"20241231", 0}, {"150124  ", 3},
        {"991231", 12},    {"500101", 0},     {"010150", 1},     {"290223", 3},   {"290224", 5},
        {"1501202a", 3},   {"15012024", 0},   {"15012024", 112}, {"311299", 4},   {"01012050", 3},
        {"28022023", 3},   {"280299", 103},   {"00012024", 3},   {"150024", 3},   {"15002024", 103},
        {"02282023", 1},   {"20230228", 112}, {"20230200", 112}, {"1x012024", 3}, {"1501 024", 3},
    };
    cases.insert(cases.end(), std::begin(digits), std::end(digits));
    const QString ways[] = {
        QStringLiteral("DataDoc"),
        QStringLiteral(
            "CONCAT(Substring(DataDoc, 1, 2), '/', Substring(DataDoc, 3, 2), '/', Substring(DataDoc, 5, 4))"),
        QStringLiteral("SubString(DataDoc, 1, 2) + '/' + SubString(DataDoc, 3, 2) + '/' + SubString(DataDoc, 5, 4)"),
    };
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, DataDoc) VALUES ('D', NULL)"));
    for (const Stored &c : cases) {
        conn.Execute(QStringLiteral("UPDATE Articoli SET DataDoc = ? WHERE Codice = 'D'"), {QString::fromUtf8(c.text)});
        const QString text = QString::fromUtf8(c.text);
        const QString joined = text.mid(0, 2) + u'/' + text.mid(2, 2) + u'/' + text.mid(4, 4);
        for (int w = 0; w < 3; ++w) {
            const auto expected = db::dateFromText(w == 0 ? text : joined, c.style);
            const QString sql = QStringLiteral("SELECT CONVERT(datetime, %1, %2) FROM Articoli WHERE Codice = 'D'")
                                    .arg(ways[w])
                                    .arg(c.style);
            SCOPED_TRACE(describe({c.text, c.style, {}}) + " as " + ways[w].toStdString());
            // YEAR, MONTH and DAY of it read the same date's parts, or meet the same error
            const QString parts =
                QStringLiteral("SELECT YEAR(CONVERT(datetime, %1, %2)), MONTH(CONVERT(datetime, %1, "
                               "%2)), Day(CONVERT(datetime, %1, %2)) FROM Articoli WHERE Codice = 'D'")
                    .arg(ways[w])
                    .arg(c.style);
            // in a filter the date is the text's key: the same date and parts, or no date
            // (never an error) where the rule finds none
            const QString filtered =
                QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'D' AND ") +
                (expected ? QStringLiteral("CONVERT(datetime, %1, %2) = ? AND YEAR(CONVERT(datetime, %1, %2)) = ? "
                                           "AND MONTH(CONVERT(datetime, %1, %2)) = ? AND DAY(CONVERT(datetime, %1, "
                                           "%2)) = ?")
                          : QStringLiteral("CONVERT(datetime, %1, %2) IS NULL AND MONTH(CONVERT(datetime, %1, %2)) "
                                           "IS NULL"))
                    .arg(ways[w])
                    .arg(c.style);
            try {
                const QDate d = expected ? expected->date() : QDate();
                EXPECT_EQ(
                    scalar(filtered, expected ? QVariantList{*expected, d.year(), d.month(), d.day()} : QVariantList{})
                        .toInt(),
                    1);
            } catch (const db::DbException &e) {
                ADD_FAILURE() << "in a filter: " << e.what();
            }
            if (expected) {
                try {
                    EXPECT_EQ(scalar(sql).toDateTime(), *expected);
                    const db::RecordsetPtr rs = conn.OpenRecordset(parts);
                    const QDate d = expected->date();
                    EXPECT_EQ(QVariantList({rs->fields().Item(0).Value().toInt(), rs->fields().Item(1).Value().toInt(),
                                            rs->fields().Item(2).Value().toInt()}),
                              QVariantList({d.year(), d.month(), d.day()}));
                } catch (const db::DbException &e) {
                    ADD_FAILURE() << e.what();
                }
            } else {
                dbtest::expectDbError(db::adErrStatement, [&] { scalar(sql); });
                dbtest::expectDbError(db::adErrStatement, [&] { conn.OpenRecordset(parts); });
            }
        }
    }
    // a NULL column is no date and no error; the rows sort and filter by the dates they hold
    conn.Execute(QStringLiteral("UPDATE Articoli SET DataDoc = NULL WHERE Codice = 'D'"));
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT CONVERT(datetime, DataDoc, 3) FROM Articoli WHERE Codice = 'D'")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT MONTH(CONVERT(datetime, DataDoc, 3)) FROM Articoli WHERE Codice = 'D'"))
                    .isNull());
    conn.Execute(QStringLiteral("DELETE FROM Articoli"));
    const char *const stored[] = {"01032025", "150224", "31122024", "010324", "2/1/2024"};
    for (const char *text : stored)
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, DataDoc) VALUES (?, ?)"),
                     {QString::fromLatin1(text), QString::fromLatin1(text)});
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Articoli WHERE MONTH(CONVERT(datetime, DataDoc, 3)) IN (1, 3) "
                                    "ORDER BY CONVERT(datetime, DataDoc, 3) DESC")),
              QVariantList({QStringLiteral("01032025"), QStringLiteral("010324"), QStringLiteral("2/1/2024")}));
    // grouped or without duplicates, the columns read and the groups or the sort are one expression
    const QString month = QStringLiteral("MONTH(CONVERT(datetime, DataDoc, 3))");
    for (const QString &sql :
         {QStringLiteral("SELECT %1 AS M, COUNT(*) AS N FROM Articoli GROUP BY %1 ORDER BY %1").arg(month),
          QStringLiteral("SELECT DISTINCT %1 AS M FROM Articoli ORDER BY %1").arg(month)})
        EXPECT_EQ(column(sql), QVariantList({1, 2, 3, 12})) << sql.toStdString();
}

} // namespace
