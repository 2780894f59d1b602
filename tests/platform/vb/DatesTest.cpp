// Date texts, the two-digit-year rule and the date arithmetic of the old runtime.
#include "platform/vb/Dates.h"
#include "platform/vb/VbError.h"


#include <gtest/gtest.h>

namespace
{

TEST(VbDates, TwoDigitYearRule)
{
    // Years 0 to 49 belong to 2000 and later, 50 to 99 to the 1900s; the pairs 29/30 and 49/50 pin
    // down where the century changes.
    const struct {
        int yy;
        int year;
    } cases[] = {{0, 2000}, {5, 2005}, {29, 2029}, {30, 2030}, {49, 2049}, {50, 1950}, {70, 1970}, {99, 1999}};
    for (const auto &c : cases) {
        EXPECT_EQ(vb::fourDigitYear(c.yy), c.year) << c.yy;
        // The year is padded to two digits, so 5 is read from "01/01/05".
        EXPECT_EQ(vb::parseDate(QStringLiteral("01/01/%1").arg(c.yy, 2, 10, QLatin1Char('0'))), QDate(c.year, 1, 1));
    }
    // DateSerial applies the same rule to a year given as a number.
    EXPECT_EQ(vb::DateSerial(49, 12, 31), QDate(2049, 12, 31));
    EXPECT_EQ(vb::DateSerial(50, 1, 1), QDate(1950, 1, 1));
    EXPECT_EQ(vb::parseDate(QStringLiteral("010149")), QDate(2049, 1, 1));
    EXPECT_EQ(vb::parseDate(QStringLiteral("010150")), QDate(1950, 1, 1));
}

TEST(VbDates, ReadsDateTexts)
{
    // An invalid QDate() means that the text must be refused. The Italian reading takes the day
    // first and the US one the month first, so "01/02/26" is 1 February or 2 January. A date in
    // the wrong order for the locale is refused, not swapped round. A text that starts with a
    // four-digit year reads the same in both, and digits without separators must number 6 or 8.
    const struct {
        const char *text;
        QDate italian;
        QDate us;
    } cases[] = {
        {"31/12/2026", QDate(2026, 12, 31), QDate()},
        {"31-12-26", QDate(2026, 12, 31), QDate()},
        {"31.12.2026", QDate(2026, 12, 31), QDate()},
        {"311226", QDate(2026, 12, 31), QDate()},
        {"31122026", QDate(2026, 12, 31), QDate()},
        {"12/31/2026", QDate(), QDate(2026, 12, 31)},
        {"123126", QDate(), QDate(2026, 12, 31)},
        {"01/02/26", QDate(2026, 2, 1), QDate(2026, 1, 2)},
        {"1-2-26", QDate(2026, 2, 1), QDate(2026, 1, 2)},
        {"010226", QDate(2026, 2, 1), QDate(2026, 1, 2)},
        {"2026-12-31", QDate(2026, 12, 31), QDate(2026, 12, 31)},
        {"  31/12/2026  ", QDate(2026, 12, 31), QDate()},
        {"31/12/2026 10:30", QDate(2026, 12, 31), QDate()},
        {"29/02/2024", QDate(2024, 2, 29), QDate()},
        // no dates
        {"29/02/2025", QDate(), QDate()},
        {"31/04/2026", QDate(), QDate()},
        {"32/01/2026", QDate(), QDate()},
        {"00/01/2026", QDate(), QDate()},
        {"31/13/26", QDate(), QDate()},
        {"311326", QDate(), QDate()},
        {"31/12", QDate(), QDate()},
        {"31/12/026", QDate(), QDate()},
        {"3112266", QDate(), QDate()},
        {"31-12-2x", QDate(), QDate()},
        {"", QDate(), QDate()},
        {"__-__-__", QDate(), QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto it = vb::parseDate(c.text);
        const auto us = vb::parseDate(c.text, vb::Locale::us());
        EXPECT_EQ(it.value_or(QDate()), c.italian);
        EXPECT_EQ(us.value_or(QDate()), c.us);
        // IsDate gets no locale here and has to agree with the Italian reading.
        EXPECT_EQ(vb::IsDate(c.text), c.italian.isValid());
    }
}

TEST(VbDates, TimesAndCDate)
{
    const auto dt = vb::parseDateTime("31/12/2026 01:05 PM");
    ASSERT_TRUE(dt);
    EXPECT_EQ(dt->time(), QTime(13, 5));
    const auto t = vb::parseDateTime("10:30:15");
    ASSERT_TRUE(t);
    // A time without a date falls on 30 December 1899, which is day 0 of the date serials.
    EXPECT_EQ(t->date(), QDate(1899, 12, 30));
    EXPECT_EQ(t->time(), QTime(10, 30, 15));
    EXPECT_FALSE(vb::parseDateTime("25:00"));
    // An hour of 13 contradicts the PM mark, so the text is refused rather than read as 13:00.
    EXPECT_FALSE(vb::parseDateTime("13:00 PM"));

    EXPECT_EQ(vb::CDate("31-12-26"), QDate(2026, 12, 31));
    // CDate raises an error where parseDate returns an empty value. FAIL() covers the case that
    // nothing is thrown.
    try {
        vb::CDate("31-13-26");
        FAIL() << "no error";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), vb::errTypeMismatch);
    }
}

TEST(VbDates, StoredDateTexts)
{
    EXPECT_EQ(vb::dateFromStoredText("311226"), QDate(2026, 12, 31));
    // With 5 or 7 digits a zero is put back in front before reading: "10126" becomes "010126".
    // parseDate refuses such a length, so texts that lost their zero have to come through here.
    EXPECT_EQ(vb::dateFromStoredText("10126"), QDate(2026, 1, 1)); // leading zero lost
    EXPECT_EQ(vb::dateFromStoredText("1012026"), QDate(2026, 1, 1));
    EXPECT_EQ(vb::dateFromStoredText("31122026"), QDate(2026, 12, 31));
    EXPECT_EQ(vb::dateFromStoredText("10226", vb::Locale::us()), QDate(2026, 1, 2));
    EXPECT_FALSE(vb::dateFromStoredText("1226"));
}

TEST(VbDates, DateSerialCarriesOver)
{
    EXPECT_EQ(vb::DateSerial(2026, 12, 31), QDate(2026, 12, 31));
    EXPECT_EQ(vb::DateSerial(2026, 13, 1), QDate(2027, 1, 1));
    // Day 0 is the last day of the month before, which gives 28 or 29 February depending on the
    // year.
    EXPECT_EQ(vb::DateSerial(2026, 3, 0), QDate(2026, 2, 28));
    EXPECT_EQ(vb::DateSerial(2024, 3, 0), QDate(2024, 2, 29));
    EXPECT_EQ(vb::DateSerial(2026, 0, 1), QDate(2025, 12, 1));
    // Month 0 is December of the year before, and counting on down from there -11 is January 2025.
    EXPECT_EQ(vb::DateSerial(2026, -11, 1), QDate(2025, 1, 1));
    EXPECT_EQ(vb::DateSerial(2026, 1, 32), QDate(2026, 2, 1));
    EXPECT_THROW(vb::DateSerial(10000, 1, 1), vb::VbError);
}

TEST(VbDates, WeekdaySundayIsOne)
{
    // 4 January 2026 is a Sunday
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(vb::Weekday(QDate(2026, 1, 4).addDays(i)), i + 1);
    // The second argument names the day that counts as 1. With Monday first, Sunday moves from 1
    // to 7.
    EXPECT_EQ(vb::Weekday(QDate(2026, 1, 5), vb::vbMonday), 1);
    EXPECT_EQ(vb::Weekday(QDate(2026, 1, 4), vb::vbMonday), 7);
    EXPECT_EQ(vb::Day(QDate(2026, 12, 31)), 31);
    EXPECT_EQ(vb::Month(QDate(2026, 12, 31)), 12);
    EXPECT_EQ(vb::Year(QDate(2026, 12, 31)), 2026);
}

TEST(VbDates, TodayCanBeFixed)
{
    vb::setToday(QDate(2026, 3, 15));
    EXPECT_EQ(vb::Date(), QDate(2026, 3, 15));
    // The fixed day is shared by every later call of Date(), so it has to be cleared. An invalid
    // date returns to the system clock.
    vb::setToday(QDate());
    EXPECT_EQ(vb::Date(), QDate::currentDate());
}

TEST(VbDates, DateAddAndDiff)
{
    const QDate d(2026, 1, 31);
    EXPECT_EQ(vb::DateAdd("d", 1, d), QDate(2026, 2, 1));
    EXPECT_EQ(vb::DateAdd("d", -31, d), QDate(2025, 12, 31));
    // If the target month is too short the day is cut to its last one: 31 January plus a month is
    // 28 February, not a day in March. Quarters and years follow the same rule.
    EXPECT_EQ(vb::DateAdd("m", 1, d), QDate(2026, 2, 28));
    EXPECT_EQ(vb::DateAdd("m", 1, QDate(2024, 1, 31)), QDate(2024, 2, 29));
    EXPECT_EQ(vb::DateAdd("ww", 2, d), QDate(2026, 2, 14));
    EXPECT_EQ(vb::DateAdd("yyyy", 1, QDate(2024, 2, 29)), QDate(2025, 2, 28));
    EXPECT_EQ(vb::DateAdd("q", 1, d), QDate(2026, 4, 30));
    EXPECT_THROW(vb::DateAdd("x", 1, d), vb::VbError);

    EXPECT_EQ(vb::DateDiff("d", QDate(2026, 1, 1), QDate(2026, 12, 31)), 364);
    EXPECT_EQ(vb::DateDiff("d", QDate(2026, 12, 31), QDate(2026, 1, 1)), -364);
    // Months and years count the calendar boundaries crossed, not elapsed time, so a single day
    // from 31 January to 1 February is 1.
    EXPECT_EQ(vb::DateDiff("m", QDate(2026, 1, 31), QDate(2026, 2, 1)), 1);
    EXPECT_EQ(vb::DateDiff("yyyy", QDate(2025, 12, 31), QDate(2026, 1, 1)), 1);
    // "w" counts full weeks: 13 days hold one.
    EXPECT_EQ(vb::DateDiff("w", QDate(2026, 1, 1), QDate(2026, 1, 14)), 1);
}

TEST(VbDates, Serials)
{
    EXPECT_EQ(vb::toSerial(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(vb::toSerial(QDate(2026, 12, 31)), 46387.0);
    // The whole part counts days from 30 December 1899 and the fraction is the time of day, so
    // noon on 1 January 1900 is 2.5.
    EXPECT_EQ(vb::toSerial(QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::UTC)), 2.5);
    EXPECT_EQ(vb::fromSerial(46387.75), QDateTime(QDate(2026, 12, 31), QTime(18, 0), Qt::UTC));
    // Below zero the fraction still runs forward from midnight: -1.25 is day -1, 29 December, plus
    // a quarter of a day, 06:00. Plain addition would give 18:00 on the 28th.
    EXPECT_EQ(vb::fromSerial(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
}

} // namespace
