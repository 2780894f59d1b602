// The date-text function: one table of inputs, read by the C++ function and by the same
// function inside statements on the engine, with the same answers.
#include "DbTestBase.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/DateText.h"
#include "platform/db/SqlTranslator.h"

#include <cstring>
#include <functional>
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
    {"2/29/2000", 101, at(2000, 2, 29)},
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
    {"29/02/1900", 103, {}},
    {"31/04/2024", 103, {}},
    {"01/01/0000", 103, {}},
    {"15/01/2024 12:30 AM", 103, at(2024, 1, 15, 0, 30)},
    {"15/01/2024 13:30 PM", 103, {}},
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

// A text in the stored form ("yyyy-MM-dd hh:mm:ss") reads as year, month, day by every style;
// the statement gives the rule's date and writes it back in that form, or meets the rule's
// error, for the stored form's edges and the texts next to it.
TEST_F(DateTextOnEngine, StoredFormTextsGiveTheRulesAnswersByEveryStyle)
{
    const char *const texts[] = {
        "2026-12-17 07:05:00",    "2026-12-17",           "2026-12-17 07:05",     "0000-01-01 00:00:00",
        "0001-01-01 00:00:00",    "9999-12-31 23:59:59",  "2023-02-29 00:00:00",  "2024-02-29 23:59:59",
        "1900-02-29 00:00:00",    "2000-02-29 12:00:00",  "2026-12-17 24:00:00",  "2026-12-17 23:60:00",
        "2026-12-17 23:59:60",    "2026-13-01 00:00:00",  "2026-00-10 00:00:00",  "2026-12-00 00:00:00",
        "2026-04-31 00:00:00",    "2026-12-17T07:05:00",  "2026/12/17 07:05:00",  "2026-12-17  07:05:0",
        "2026-12-17 7:05:00",     " 2026-12-17 07:05:00", "2026-12-17 07:05:00 ", "2026-1a-17 07:05:00",
        "2026-12-17 07:05:00 PM", "2026-12-17 07.05.00",  "2026-12-17 07:05:0a",  "20261217 07:05:00",
    };
    const int styles[] = {0,   1,   2,   3,   4,   5,   10,  11,  12,  13,  20,  21,  23,
                          101, 102, 103, 104, 105, 110, 111, 112, 113, 120, 121, 126, 7};
    const auto session = db::openSession(engine().target(QStringLiteral("DIZIONARI")));
    for (const char *raw : texts) {
        const QString text = QString::fromUtf8(raw);
        for (const int style : styles) {
            SCOPED_TRACE(describe({raw, style, {}}));
            const auto expected = db::dateFromText(text, style);
            const QString sql = QStringLiteral("SELECT CONVERT(datetime, ?, %1) AS D").arg(style);
            if (!expected) {
                dbtest::expectDbError(db::adErrStatement, [&] { scalar(sql, {text}); });
                continue;
            }
            try {
                EXPECT_EQ(scalar(sql, {text}).toDateTime(), *expected);
                // the text the engine writes into a column (bracketed, so that it is read as text)
                if (!engine().isPostgres()) {
                    EXPECT_EQ(
                        session->executeNative(QStringLiteral("SELECT '[' || zdate(?, %1) || ']'").arg(style), {text})
                            .cells.value(0)
                            .toString(),
                        u'[' + expected->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u']');
                }
            } catch (const db::DbException &e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

// Stored date texts: the statements read a text column as a date by the column itself, by
// its parts joined with slashes, or by the parts of a text kept with separators ("dd-mm-yy")
// joined the same way; the engine reads six and eight digits, and three groups of two, with
// its own expressions and leaves the rest to the rule, so every stored text gives the rule's
// answer.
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
        // signs, blanks and digits of other scripts are no digits of a date
        {"+1501202", 3},   {"-150124", 3},    {" 150124", 3},    {"29021900", 3}, {"29022000", 3},
        {"\xef\xbc\x91\xef\xbc\x95\xef\xbc\x90\xef\xbc\x91\xef\xbc\x92\xef\xbc\x94", 3},
        {"\xd9\xa1\xd9\xa5\xd9\xa0\xd9\xa1\xd9\xa2\xd9\xa4", 3},
    };
    // groups with separators, as a masked date box writes them; longer than the date column,
    // read from a longer one alone
    const Stored grouped[] = {
        {"16-12-25", 3},     {"16-12-25", 1},   {"12-16-25", 1},   {"12-16-25", 0},    {"16-12-25", 112},
        {"29-02-24", 3},     {"29-02-23", 3},   {"31-04-24", 103}, {"30-04-24", 3},    {"00-12-25", 3},
        {"16-00-25", 3},     {"16-13-25", 3},   {"16.12.49", 3},   {"16/12/50", 3},    {"16x12x25", 3},
        {"1-12-25", 3},      {" 6-12-25", 3},   {"16-12-5", 3},    {"16-12-2a", 3},    {"16-1225", 3},
        {"161225", 3},       {"16-12-", 3},     {"02-29-24", 1},   {"02-30-24", 1},    {"16-12-2025", 103},
        {"12-16-2025", 101}, {"29-02-2023", 3}, {"29-02-2024", 3}, {"16-12-20251", 3}, {"16-12-202a", 3},
    };
    cases.insert(cases.end(), std::begin(digits), std::end(digits));
    cases.insert(cases.end(), std::begin(grouped), std::end(grouped));
    // each way, and the text the rule reads by it
    const auto partsFrom = [](int second, int third, int yearLength) {
        return [=](const QString &text) {
            return text.mid(0, 2) + u'/' + text.mid(second - 1, 2) + u'/' + text.mid(third - 1, yearLength);
        };
    };
    const std::pair<QString, std::function<QString(const QString &)>> ways[] = {
        {QStringLiteral("DataDoc"), [](const QString &text) { return text; }},
        {QStringLiteral(
             "CONCAT(Substring(DataDoc, 1, 2), '/', Substring(DataDoc, 3, 2), '/', Substring(DataDoc, 5, 4))"),
         partsFrom(3, 5, 4)},
        {QStringLiteral("SubString(DataDoc, 1, 2) + '/' + SubString(DataDoc, 3, 2) + '/' + SubString(DataDoc, 5, 4)"),
         partsFrom(3, 5, 4)},
        {QStringLiteral("SubString(DataDoc, 1, 2) + '/' + SubString(DataDoc, 4, 2) + '/' + SubString(DataDoc, 7, 2)"),
         partsFrom(4, 7, 2)},
        {QStringLiteral("SubString(DataDoc, 1, 2) + '/' + SubString(DataDoc, 4, 2) + '/' + SubString(DataDoc, 7, 4)"),
         partsFrom(4, 7, 4)},
        {QStringLiteral(
             "CONCAT(Substring(DataDoc, 1, 2), '/', Substring(DataDoc, 4, 2), '/', Substring(DataDoc, 7, 2))"),
         partsFrom(4, 7, 2)},
        // a longer text column, for a year of four digits
        {QStringLiteral("SubString(Descr, 1, 2) + '/' + SubString(Descr, 4, 2) + '/' + SubString(Descr, 7, 4)"),
         partsFrom(4, 7, 4)},
    };
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, DataDoc) VALUES ('D', NULL)"));
    for (const Stored &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const bool longer = text.size() > 8;
        conn.Execute(QStringLiteral("UPDATE Articoli SET DataDoc = ?, Descr = ? WHERE Codice = 'D'"),
                     {longer ? QVariant() : QVariant(text), text});
        for (const auto &[way, read] : ways) {
            if (longer && !way.contains(QLatin1String("Descr")))
                continue;
            const auto expected = db::dateFromText(read(text), c.style);
            const QString sql = QStringLiteral("SELECT CONVERT(datetime, %1, %2) FROM Articoli WHERE Codice = 'D'")
                                    .arg(way)
                                    .arg(c.style);
            SCOPED_TRACE(describe({c.text, c.style, {}}) + " as " + way.toStdString());
            // YEAR, MONTH and DAY of it read the same date's parts, or meet the same error
            const QString parts =
                QStringLiteral("SELECT YEAR(CONVERT(datetime, %1, %2)), MONTH(CONVERT(datetime, %1, "
                               "%2)), Day(CONVERT(datetime, %1, %2)) FROM Articoli WHERE Codice = 'D'")
                    .arg(way)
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
                    .arg(way)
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

// On the server the date functions are the catalogue's own, made with it. A catalogue made
// by an earlier program, whose functions read the texts another way and whose date index was
// built by them, gets the program's functions when it is made again (as the installer's
// upgrade does) and its index again agrees with its rows; a list sorted by a stored date may
// be read by the server in parallel, the texts the rule reads among them.
TEST_F(DateTextOnEngine, AnUpgradedServerCatalogueGetsTheDateFunctionsAndItsIndexAgreesWithItsRows)
{
    if (!engine().isPostgres())
        GTEST_SKIP() << "the server engine's own functions";
    engine().runDefinitions(QStringLiteral("DIZIONARI"),
                            {QStringLiteral("CREATE INDEX Articoli_Mese ON Articoli (MONTH(CONVERT(datetime, DataDoc, "
                                            "3)), CONVERT(datetime, DataDoc, 3))")});
    const char *const stored[][2] = {{"A", "150124"}, {"B", "10022024"}, {"C", "15/01/24"},
                                     {"D", "310224"}, {"E", "01012024"}, {"F", "2/3/24"}};
    for (const auto &row : stored)
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, DataDoc) VALUES (?, ?)"),
                     {QString::fromLatin1(row[0]), QString::fromLatin1(row[1])});
    const auto session = db::openSession(engine().target(QStringLiteral("DIZIONARI")));
    const auto native = [&](const QString &statement) {
        return db::translateSql(statement, session->engine(), QStringLiteral("DIZIONARI"), session->columnKinds()).sql;
    };
    const auto rows = [&](const QString &statement) {
        const db::QueryResult r = session->executeNative(native(statement));
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i * r.columns.size()].toString();
        return out.join(u' ');
    };
    const auto plan = [&](const QString &statement) {
        QString text;
        for (const QVariant &line : session->executeNative(QStringLiteral("EXPLAIN ") + native(statement)).cells)
            text += line.toString() + u';';
        return text;
    };
    const QString january =
        QStringLiteral("SELECT Codice FROM Articoli WHERE MONTH(CONVERT(datetime, DataDoc, 3)) = 1 ORDER BY Codice");
    // the earlier program's key of a day-first text: every text in January 2000
    session->executeNative(QStringLiteral(
        "CREATE OR REPLACE FUNCTION public.zdatekey_d(c text, style integer, joined boolean) RETURNS timestamp "
        "LANGUAGE sql IMMUTABLE AS $f$ SELECT make_timestamp(2000, 1, 1 + octet_length(c) % 2, 0, 0, 0) $f$"));
    session->executeNative(QStringLiteral("REINDEX TABLE articoli"));
    session->executeNative(QStringLiteral("SET enable_seqscan = off"));
    ASSERT_TRUE(plan(january).contains(QLatin1String("articoli_mese"))) << plan(january).toStdString();
    ASSERT_EQ(rows(january), QStringLiteral("A B C D E F")); // the index holds the earlier keys

    db::createCatalogue(engine().target(QStringLiteral("DIZIONARI")));
    EXPECT_TRUE(plan(january).contains(QLatin1String("articoli_mese"))) << plan(january).toStdString();
    EXPECT_EQ(rows(january), QStringLiteral("A C E"));
    session->executeNative(QStringLiteral("RESET enable_seqscan"));

    // a parallel read of the list by date: no function of it may refuse to run there
    for (const char *setting : {"parallel_setup_cost = 0", "parallel_tuple_cost = 0",
                                "min_parallel_table_scan_size = 0", "max_parallel_workers_per_gather = 2"})
        session->executeNative(QStringLiteral("SET ") + QLatin1String(setting));
    const QString byDate = QStringLiteral("SELECT Codice FROM Articoli ORDER BY CONVERT(datetime, DataDoc, 3), Codice");
    EXPECT_TRUE(plan(byDate).contains(QLatin1String("Gather"))) << plan(byDate).toStdString();
    EXPECT_EQ(rows(byDate), QStringLiteral("D E A C B F"));
    session->executeNative(QStringLiteral("RESET ALL"));
}

} // namespace
