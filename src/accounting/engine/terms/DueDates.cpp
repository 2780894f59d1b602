/*
 * Derives each instalment's due date through one shared pipeline, runPhases, which two public
 * routines feed with different rules and starting dates. CalcolaDtScad1 applies the first-date
 * rule to the start date; CalcolaDtScad2 applies the interval rule to the base that the previous
 * call left in baseDate. Both keep the plain result as the new base and then shift only the due
 * date, so exclusions and extra days do not add up from one instalment to the next. CalcolaDtScad1
 * therefore has to run first, and the same baseDate variable has to be handed on from call to
 * call.
 */
#include "accounting/engine/terms/DueDates.h"

#include "core/DateTexts.h"
#include "core/GlobalLocale.h"
#include "core/MonthSteps.h"
#include "core/RoutineBoundary.h"
#include "platform/vb/Dates.h"

#include <algorithm>

namespace
{

std::optional<int> optionalNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    // A 0 in the table stays a value here, since the rules treat it differently from Null: 0
    // reaches the default case, Null skips the rule.
    return value.toInt();
}

// Day `day` of the month of `monthDate`, the month's last day when it has fewer days.
QDate dayOfMonth(const QDate &monthDate, int day)
{
    const int last = monthDate.daysInMonth();
    // The lower bound matters too: a day of 0, as a Null column gives, becomes the 1st instead of
    // an invalid QDate.
    return QDate(monthDate.year(), monthDate.month(), std::clamp(day, 1, last));
}

QDate firstOfNextMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1).addMonths(1);
}

// The end of the month `months` after the date's month (months via DateAdd).
QDate endOfMonthAfter(const QDate &date, int months)
{
    // DateAdd cuts the day to the target month's length, so 31 January plus one month stays in
    // February and no month is skipped before the end of month is taken.
    return lastDayOfMonth(vb::DateAdd(QStringLiteral("m"), months, date));
}

// Day `day` of the date's month when the date's day is below it, else of the next month.
QDate fixedDay(const QDate &date, int day)
{
    // The comparison is strict, so a date already on the fixed day moves on: with day 15, 10 March
    // gives 15 March, but 15 March gives 15 April.
    if (date.day() < day)
        return dayOfMonth(date, day);
    return dayOfMonth(firstOfNextMonth(date), day);
}

QDate firstDueDate(const PaymentTermRule &term, const QDate &d)
{
    if (!term.INIZIO_SCAD)
        return d;
    // The codes are out of sequence: 3 to 6 are one to four months on, 9 and 10 are five and six.
    // Code 4 from 20 January gives 31 March.
    switch (*term.INIZIO_SCAD) {
    case 1:
        return d.addDays(term.INIZIO_GG);
    case 3:
        return endOfMonthAfter(d, 1);
    case 4:
        return endOfMonthAfter(d, 2);
    case 5:
        return endOfMonthAfter(d, 3);
    case 6:
        return endOfMonthAfter(d, 4);
    case 9:
        return endOfMonthAfter(d, 5);
    case 10:
        return endOfMonthAfter(d, 6);
    case 7:
        // INIZIO_GG is a day of the month here, while case 1 reads the same field as a number of
        // days to add.
        return fixedDay(d, term.INIZIO_GG);
    case 8:
        return firstOfNextMonth(d);
    default:
        return lastDayOfMonth(d);
    }
}

QDate nextDueDate(const PaymentTermRule &term, const QDate &b)
{
    if (!term.INTERVALLO)
        return b;
    // INTERVALLO has its own numbering, not that of INIZIO_SCAD: code 4 is a fixed day here but
    // the end of the second following month there, so the two switches cannot share a table.
    switch (*term.INTERVALLO) {
    case 1:
        return b.addDays(term.INTERV_GG);
    case 2:
        return endOfMonthAfter(b, 1);
    case 3:
        return endOfMonthAfter(b, 2);
    case 6:
        return endOfMonthAfter(b, 3);
    case 7:
        return endOfMonthAfter(b, 4);
    case 4:
        return fixedDay(b, term.INTERV_GG);
    case 5:
        return firstOfNextMonth(b);
    default:
        return lastDayOfMonth(b);
    }
}

// Phases 2 and 3 and the extra days, on the due date only.
void applyShifts(QDate &date, QString &step, short excludedMonth1, short day1, short excludedMonth2, short day2,
                 short extraDays)
{
    step = QStringLiteral("Phase 2 ...");
    if (excludedMonth1 > 0 && date.month() == excludedMonth1)
        date = dayOfMonth(firstOfNextMonth(date), day1);
    step = QStringLiteral("Phase 3 ...");
    // The month tested is the one phase 2 may have produced, so the exclusions chain: with month 8
    // to day 10 and month 9 to day 5, 31 August becomes 10 September and then 5 October.
    if (excludedMonth2 > 0 && date.month() == excludedMonth2)
        date = dayOfMonth(firstOfNextMonth(date), day2);
    if (extraDays > 0)
        date = date.addDays(extraDays);
}

template <typename Rule>
void runPhases(const QString &section, QDate &ruleDate, QDate &date, QDate &baseDate, Rule rule,
               const DueDateShifts &shifts)
{
    QString step = QStringLiteral("Phase 1 ...");
    // The lambda reads step when it is called, not when it is made, so the section text carries
    // the phase reached by then.
    const auto sectionAtStep = [&] { return section + step; };
    atRoutineExitNamingStep(sectionAtStep, [&] {
        // Checked before either output is assigned, so an invalid start leaves date and baseDate
        // as they came in.
        if (!ruleDate.isValid())
            throw std::runtime_error("Invalid date");
        const QDate unshifted = rule(ruleDate);
        baseDate = unshifted;
        date = unshifted;
        applyShifts(date, step, shifts.excludedMonth1, shifts.day1, shifts.excludedMonth2, shifts.day2,
                    shifts.extraDays);
    });
}

} // namespace

PaymentTermRule PaymentTermRule::fromRow(db::Recordset &term)
{
    PaymentTermRule rule;
    rule.INIZIO_SCAD = optionalNumber(term.value(QStringLiteral("INIZIO_SCAD")));
    // A Null count becomes 0: it adds no days under code 1 and gives the 1st of the next month
    // under the fixed-day code.
    rule.INIZIO_GG = term.value(QStringLiteral("INIZIO_GG")).toInt();
    rule.INTERVALLO = optionalNumber(term.value(QStringLiteral("INTERVALLO")));
    rule.INTERV_GG = term.value(QStringLiteral("INTERV_GG")).toInt();
    return rule;
}

void FineMese(QDate &date)
{
    atRoutineExit(QStringLiteral("Sect. FineMese()"), [&] {
        if (!date.isValid())
            throw std::runtime_error("Invalid date");
        date = lastDayOfMonth(date);
    });
}

void CalcolaDtScad1(const PaymentTermRule &term, QDate &date, QDate &baseDate, short excludedMonth1, short day1,
                    short excludedMonth2, short day2, short extraDays)
{
    QDate ruleDate = date;
    runPhases(
        QStringLiteral("Sect. CalcolaDtScad1() - "), ruleDate, date, baseDate,
        [&term](const QDate &d) { return firstDueDate(term, d); },
        DueDateShifts{excludedMonth1, day1, excludedMonth2, day2, extraDays});
}

void CalcolaDtScad2(const PaymentTermRule &term, QDate &date, QDate &baseDate, short excludedMonth1, short day1,
                    short excludedMonth2, short day2, short extraDays)
{
    // Counting starts from the base, not from date: if 31 August was shifted to 10 September,
    // interval code 2 still gives 30 September, where the shifted date would give 31 October.
    QDate ruleDate = baseDate;
    runPhases(
        QStringLiteral("Sect. CalcolaDtScad2() - "), ruleDate, date, baseDate,
        [&term](const QDate &b) { return nextDueDate(term, b); },
        DueDateShifts{excludedMonth1, day1, excludedMonth2, day2, extraDays});
}

void CalcolaDtScad1(db::Recordset &term, QDate &date, QDate &baseDate, short excludedMonth1, short day1,
                    short excludedMonth2, short day2, short extraDays)
{
    CalcolaDtScad1(PaymentTermRule::fromRow(term), date, baseDate, excludedMonth1, day1, excludedMonth2, day2,
                   extraDays);
}

void CalcolaDtScad2(db::Recordset &term, QDate &date, QDate &baseDate, short excludedMonth1, short day1,
                    short excludedMonth2, short day2, short extraDays)
{
    CalcolaDtScad2(PaymentTermRule::fromRow(term), date, baseDate, excludedMonth1, day1, excludedMonth2, day2,
                   extraDays);
}

namespace
{

bool monthFirst()
{
    return storedDatesMonthFirst();
}

} // namespace

QString dueDateSlotText(const QDate &date)
{
    // 5 March 2024 gives "05/03/24", or "03/05/24" when the month comes first.
    return date.toString(monthFirst() ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy"));
}

QString dueDateStoredText(const QDate &date)
{
    return storedDateText(date);
}
