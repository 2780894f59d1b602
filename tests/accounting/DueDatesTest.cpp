// The due-date rules of payment terms against an independent calendar (std::chrono), for
// every rule code, month ends and leap years, and the worked cases of the rules: the end of
// the month, fixed days, intervals, excluded months and extra days.
#include "accounting/engine/terms/DueDates.h"

#include <QDate>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using namespace std::chrono;

// The casts are needed because the month and day types of chrono are built from unsigned values,
// while QDate returns int.
year_month_day ymd(const QDate &d)
{
    return year_month_day{year{d.year()}, month{unsigned(d.month())}, day{unsigned(d.day())}};
}

QDate qdate(const year_month_day &d)
{
    return QDate(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())));
}

// The last day is worked out by chrono itself, leap years included: February gives 29 in 2024 and
// 2000, and 28 in 2026 and 2100.
year_month_day lastOf(const year_month &ym)
{
    return year_month_day{year_month_day_last{ym.year(), month_day_last{ym.month()}}};
}

// Day `d` of a month, its last day when the month is shorter.
year_month_day clampedDay(const year_month &ym, unsigned d)
{
    // Limits the day to between 1 and the month's length: 31 in February 2026 becomes 28, and 0
    // becomes 1.
    const unsigned last = unsigned(lastOf(ym).day());
    return year_month_day{ym.year(), ym.month(), day{std::clamp(d, 1u, last)}};
}

// Months are added to a year and month without the day. Adding one to 31 January as a full date
// would give 31 February, which does not exist.
year_month monthOf(const year_month_day &d)
{
    return year_month{d.year(), d.month()};
}

year_month_day addDays(const year_month_day &d, int n)
{
    // Goes through a count of days, so month and year ends carry over: 31 January plus 10 is 10
    // February.
    return year_month_day{sys_days{d} + days{n}};
}

// The rule tables, written from the calendar alone.
year_month_day oracleFirst(std::optional<int> rule, int gg, const year_month_day &d)
{
    // No rule means that the start date itself is the base date.
    if (!rule)
        return d;
    // The codes do not follow the number of months: 3 to 6 are one to four months on, while 9 and
    // 10 are five and six. Code 2, 0 and unknown codes share the default, the end of the current
    // month.
    switch (*rule) {
    case 1:
        return addDays(d, gg);
    case 3:
        return lastOf(monthOf(d) + months{1});
    case 4:
        return lastOf(monthOf(d) + months{2});
    case 5:
        return lastOf(monthOf(d) + months{3});
    case 6:
        return lastOf(monthOf(d) + months{4});
    case 9:
        return lastOf(monthOf(d) + months{5});
    case 10:
        return lastOf(monthOf(d) + months{6});
    case 7:
        // The comparison is strict, so a date already on the fixed day moves on: with day 10, 5
        // July gives 10 July, but 10 July gives 10 August.
        return unsigned(d.day()) < unsigned(gg) ? clampedDay(monthOf(d), unsigned(gg))
                                                : clampedDay(monthOf(d) + months{1}, unsigned(gg));
    case 8:
        return year_month_day{(monthOf(d) + months{1}) / day{1}};
    default:
        return lastOf(monthOf(d));
    }
}

// The same numbers mean other things here than for the first due date. Code 2 is the end of the
// next month instead of this one, 4 is the fixed day that was 7, and 5 is the first of the next
// month that was 8.
year_month_day oracleNext(std::optional<int> rule, int gg, const year_month_day &b)
{
    // Without an interval rule every later instalment keeps the same base date.
    if (!rule)
        return b;
    switch (*rule) {
    case 1:
        return addDays(b, gg);
    case 2:
        return lastOf(monthOf(b) + months{1});
    case 3:
        return lastOf(monthOf(b) + months{2});
    case 6:
        return lastOf(monthOf(b) + months{3});
    case 7:
        return lastOf(monthOf(b) + months{4});
    case 4:
        return unsigned(b.day()) < unsigned(gg) ? clampedDay(monthOf(b), unsigned(gg))
                                                : clampedDay(monthOf(b) + months{1}, unsigned(gg));
    case 5:
        return year_month_day{(monthOf(b) + months{1}) / day{1}};
    default:
        return lastOf(monthOf(b));
    }
}

year_month_day oracleShift(year_month_day d, const DueDateShifts &s)
{
    // Month 0 means no exclusion. Adding a month to December moves into January of the next year.
    if (s.excludedMonth1 > 0 && unsigned(d.month()) == unsigned(s.excludedMonth1))
        d = clampedDay(monthOf(d) + months{1}, unsigned(s.day1));
    // Tested on the date as the first exclusion left it, so the two can chain: 31 August with 8/10
    // and 9/20 goes to 10 September and then to 20 October. In the opposite order the date would
    // stop in September.
    if (s.excludedMonth2 > 0 && unsigned(d.month()) == unsigned(s.excludedMonth2))
        d = clampedDay(monthOf(d) + months{1}, unsigned(s.day2));
    // Added last and not tested against the exclusions again, so the extra days may lead into an
    // excluded month.
    return addDays(d, s.extraDays);
}

// Mostly month ends, where adding months is hardest, with leap years 2024 and 2000, the century
// year 2100 that is not one, year ends, and days just before and on the fixed day 10.
const QList<QDate> startDates = {QDate(2026, 1, 31),  QDate(2026, 1, 15), QDate(2024, 1, 31),  QDate(2024, 2, 29),
                                 QDate(2100, 1, 31),  QDate(2100, 2, 28), QDate(2000, 1, 31),  QDate(2000, 2, 29),
                                 QDate(2026, 3, 10),  QDate(2026, 8, 31), QDate(2026, 12, 31), QDate(2026, 10, 31),
                                 QDate(2026, 7, 5),   QDate(2026, 7, 10), QDate(2026, 6, 30),  QDate(2025, 12, 1),
                                 QDate(2023, 11, 30), QDate(2026, 4, 30), QDate(2099, 12, 31)};

// Null, the codes 0 to 10, and 11 and 99 as codes without a rule of their own.
const QList<std::optional<int>> ruleCodes = {std::nullopt, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 99};

// Each case lists the first excluded month and its day, the second month and its day, then the
// extra days. In the case 2/31, 3/31 and 5, a February date goes to 31 March, on to 30 April, and
// ends on 5 May.
const QList<DueDateShifts> shiftCases = {
    {}, {8, 10, 0, 0, 0}, {8, 10, 9, 20, 0}, {8, 31, 0, 0, 10}, {2, 31, 3, 31, 5}, {0, 0, 0, 0, 15}};

// 14 codes, 3 day values, 19 start dates and 6 shift cases make 4788 combinations, each followed
// over four instalments. The first mismatch ends the test.
TEST(DueDates, FirstAndFollowingDueDatesMatchTheCalendarForEveryCode)
{
    for (const std::optional<int> &code : ruleCodes)
        for (const int gg : {10, 30, 31})
            for (const QDate &start : startDates)
                for (const DueDateShifts &s : shiftCases) {
                    PaymentTermRule term;
                    // One code fills both the start and the interval rule, so each pass checks the
                    // same number against both tables.
                    term.INIZIO_SCAD = code;
                    term.INIZIO_GG = gg;
                    term.INTERVALLO = code;
                    term.INTERV_GG = gg;
                    // The start date goes in through due, which comes back as the shifted date,
                    // while base comes back unshifted.
                    QDate due = start, base;
                    CalcolaDtScad1(term, due, base, s.excludedMonth1, s.day1, s.excludedMonth2, s.day2, s.extraDays);
                    const year_month_day expectedBase = oracleFirst(code, gg, ymd(start));
                    // Describes the combination for a failure message. It is a lambda because the
                    // text is wanted only when an assertion fails, not on every pass.
                    const auto where = [&] {
                        return QStringLiteral("code %1, days %2, from %3, exclusions %4/%5 %6/%7 +%8")
                            .arg(code ? QString::number(*code) : QStringLiteral("Null"))
                            .arg(gg)
                            .arg(start.toString(Qt::ISODate))
                            .arg(s.excludedMonth1)
                            .arg(s.day1)
                            .arg(s.excludedMonth2)
                            .arg(s.day2)
                            .arg(s.extraDays)
                            .toStdString();
                    };
                    ASSERT_EQ(base, qdate(expectedBase)) << where();
                    ASSERT_EQ(due, qdate(oracleShift(expectedBase, s))) << where();
                    // three following instalments, each from the unshifted one before
                    year_month_day oracleBase = expectedBase;
                    // The code under test and the oracle both carry their own base from one round
                    // to the next, so an error in one instalment would show in the later ones. The
                    // loop starts at the second instalment, hence i + 2 in the message.
                    for (int i = 0; i < 3; ++i) {
                        CalcolaDtScad2(term, due, base, s.excludedMonth1, s.day1, s.excludedMonth2, s.day2,
                                       s.extraDays);
                        oracleBase = oracleNext(code, gg, oracleBase);
                        ASSERT_EQ(base, qdate(oracleBase)) << where() << " instalment " << i + 2;
                        ASSERT_EQ(due, qdate(oracleShift(oracleBase, s))) << where() << " instalment " << i + 2;
                    }
                }
}

// Leaves the interval fields at their defaults, since just the first due date is asked for.
QDate first(std::optional<int> rule, int gg, const QDate &start, DueDateShifts s = {})
{
    PaymentTermRule term;
    term.INIZIO_SCAD = rule;
    term.INIZIO_GG = gg;
    QDate due = start, base;
    CalcolaDtScad1(term, due, base, s.excludedMonth1, s.day1, s.excludedMonth2, s.day2, s.extraDays);
    return due;
}

// The first call sets base and every following call moves it on, so the calls must run in this
// order on the same variables. The first date is added before the count is looked at.
QList<QDate> schedule(PaymentTermRule term, const QDate &start, int count, DueDateShifts s = {})
{
    QList<QDate> dates;
    QDate due = start, base;
    CalcolaDtScad1(term, due, base, s.excludedMonth1, s.day1, s.excludedMonth2, s.day2, s.extraDays);
    dates << due;
    while (dates.size() < count) {
        CalcolaDtScad2(term, due, base, s.excludedMonth1, s.day1, s.excludedMonth2, s.day2, s.extraDays);
        dates << due;
    }
    return dates;
}

TEST(DueDates, WorkedCases)
{
    // end of the following month from the last and the middle of January, in and out of leap years
    EXPECT_EQ(first(3, 0, QDate(2026, 1, 31)), QDate(2026, 2, 28));
    EXPECT_EQ(first(3, 0, QDate(2024, 1, 31)), QDate(2024, 2, 29));
    EXPECT_EQ(first(3, 0, QDate(2026, 1, 15)), QDate(2026, 2, 28));
    EXPECT_EQ(first(3, 0, QDate(2100, 1, 31)), QDate(2100, 2, 28));
    EXPECT_EQ(first(3, 0, QDate(2000, 1, 31)), QDate(2000, 2, 29));
    // fixed day 10: from the 5th the same month, from the 10th on the next
    EXPECT_EQ(first(7, 10, QDate(2026, 7, 5)), QDate(2026, 7, 10));
    EXPECT_EQ(first(7, 10, QDate(2026, 7, 10)), QDate(2026, 8, 10));
    EXPECT_EQ(first(7, 10, QDate(2026, 7, 25)), QDate(2026, 8, 10));
    // a fixed day beyond the month's end is its last day
    EXPECT_EQ(first(7, 31, QDate(2026, 3, 31)), QDate(2026, 4, 30));
    // 1 February comes before day 31, so the date stays in February and is cut to the 28th.
    EXPECT_EQ(first(7, 31, QDate(2026, 2, 1)), QDate(2026, 2, 28));
    // codes out of month order: 9 and 10 are five and six months on
    EXPECT_EQ(first(9, 0, QDate(2026, 1, 31)), QDate(2026, 6, 30));
    EXPECT_EQ(first(10, 0, QDate(2026, 1, 31)), QDate(2026, 7, 31));
    // Null is the date itself; 0 and unknown codes the end of the month
    EXPECT_EQ(first(std::nullopt, 0, QDate(2026, 5, 12)), QDate(2026, 5, 12));
    EXPECT_EQ(first(0, 0, QDate(2026, 5, 12)), QDate(2026, 5, 31));
    EXPECT_EQ(first(42, 0, QDate(2026, 5, 12)), QDate(2026, 5, 31));

    // Code 2 in both fields: 10 March gives the end of its own month, and each interval then gives
    // the end of the month after, 30 April and 31 May.
    PaymentTermRule endOfMonths;
    endOfMonths.INIZIO_SCAD = 2;
    endOfMonths.INTERVALLO = 2;
    EXPECT_EQ(schedule(endOfMonths, QDate(2026, 3, 10), 3),
              (QList<QDate>{QDate(2026, 3, 31), QDate(2026, 4, 30), QDate(2026, 5, 31)}));
    // A null start keeps 31 January as the first date, and interval code 5 then goes to the first
    // of each following month.
    PaymentTermRule firstOfMonths;
    firstOfMonths.INIZIO_SCAD = std::nullopt;
    firstOfMonths.INTERVALLO = 5;
    EXPECT_EQ(schedule(firstOfMonths, QDate(2026, 1, 31), 3),
              (QList<QDate>{QDate(2026, 1, 31), QDate(2026, 2, 1), QDate(2026, 3, 1)}));
    // intervals 6 and 7 are three and four months on
    PaymentTermRule quarterly;
    quarterly.INIZIO_SCAD = 2;
    quarterly.INTERVALLO = 6;
    EXPECT_EQ(schedule(quarterly, QDate(2026, 1, 10), 2), (QList<QDate>{QDate(2026, 1, 31), QDate(2026, 4, 30)}));
    // The same terms with another interval, so the second date alone moves, from 30 April to 31
    // May.
    quarterly.INTERVALLO = 7;
    EXPECT_EQ(schedule(quarterly, QDate(2026, 1, 10), 2), (QList<QDate>{QDate(2026, 1, 31), QDate(2026, 5, 31)}));
}

TEST(DueDates, ExcludedMonthsAndExtraDaysShiftOnlyTheDueDate)
{
    // Month ends from 3 August give base dates of 31 August, 30 September and 31 October. With
    // August excluded to day 10 and 10 extra days, the first goes to 10 September and then 20
    // September, and the others to 10 October and 10 November. Counting from the shifted 20
    // September would have put the second at the end of October.
    PaymentTermRule monthly;
    monthly.INIZIO_SCAD = 2;
    monthly.INTERVALLO = 2;
    // August → 10 September; chained with September → 20 October
    EXPECT_EQ(first(2, 0, QDate(2026, 8, 3), {8, 10, 0, 0, 0}), QDate(2026, 9, 10));
    EXPECT_EQ(first(2, 0, QDate(2026, 8, 3), {8, 10, 9, 20, 0}), QDate(2026, 10, 20));
    // the exclusion first, then the extra days, and the next instalment counts from 31 August
    EXPECT_EQ(schedule(monthly, QDate(2026, 8, 3), 3, {8, 10, 0, 0, 10}),
              (QList<QDate>{QDate(2026, 9, 20), QDate(2026, 10, 10), QDate(2026, 11, 10)}));
    // an exclusion day beyond the next month's end is its last day
    EXPECT_EQ(first(2, 0, QDate(2026, 3, 2), {3, 31, 0, 0, 0}), QDate(2026, 4, 30));
}

TEST(DueDates, EndOfMonth)
{
    // A date inside the month, one already at its end, which must stay, and February in a leap
    // year and in 2100.
    for (const auto &[in, out] : QList<QPair<QDate, QDate>>{{QDate(2026, 2, 3), QDate(2026, 2, 28)},
                                                            {QDate(2024, 2, 3), QDate(2024, 2, 29)},
                                                            {QDate(2026, 12, 31), QDate(2026, 12, 31)},
                                                            {QDate(2100, 2, 1), QDate(2100, 2, 28)}}) {
        // FineMese changes its argument in place, so it is given a copy and the table's date stays
        // as it is.
        QDate d = in;
        FineMese(d);
        EXPECT_EQ(d, out);
    }
}

} // namespace
