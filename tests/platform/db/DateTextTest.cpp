// The date-text function: one table of inputs, read by the C++ function and by the same
// function inside statements on the engine, with the same answers.
#include "DbTestBase.h"

#include "platform/db/DateText.h"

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

} // namespace
