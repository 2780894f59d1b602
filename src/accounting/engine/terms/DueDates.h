#pragma once
// The date arithmetic of payment terms: the due date of the first instalment from the
// document date (`CalcolaDtScad1`), each following one from the unshifted date of the one
// before (`CalcolaDtScad2`), and the last day of a month (`FineMese`).
//
// Rules of the term (`tbPagam`): `INIZIO_SCAD`/`INIZIO_GG` for the first due date,
// `INTERVALLO`/`INTERV_GG` for the following ones; a Null rule keeps the date itself, 0 and
// any code not listed the end of the month. After the rule, on the due date only: a due
// date in the party's excluded month 1 moves to its day of the following month, then the
// same for excluded month 2, then the extra days are added. A fixed or excluded-month day
// beyond the end of its month is that month's last day (the 31st in April is the 30th).

#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <optional>

// The four rules of a payment term; no value is the Null of the table.
struct PaymentTermRule {
    std::optional<int> INIZIO_SCAD;
    int INIZIO_GG = 0;
    std::optional<int> INTERVALLO;
    int INTERV_GG = 0;

    // The rules of the current row of a tbPagam recordset.
    static PaymentTermRule fromRow(db::Recordset &term);
};

// The party's exclusions: two months (0 = none) with the day of the following month to
// move to, and the days added to every due date.
struct DueDateShifts {
    short excludedMonth1 = 0, day1 = 0, excludedMonth2 = 0, day2 = 0, extraDays = 0;
};

// The last day of the date's month. Errors: the error box, "Sect. FineMese()".
void FineMese(QDate &date);

// In: `date` is the start date. Out: `date` the first due date, `baseDate` the unshifted
// date the following ones count from. Errors: the error box with "Sect. CalcolaDtScad1() - "
// and the phase; the date stays as far as it got.
void CalcolaDtScad1(const PaymentTermRule &term, QDate &date, QDate &baseDate, short excludedMonth1, short day1,
                    short excludedMonth2, short day2, short extraDays);
// In: `baseDate` the base left by the previous call. Out: `baseDate` the new base, `date` the
// next due date.
void CalcolaDtScad2(const PaymentTermRule &term, QDate &date, QDate &baseDate, short excludedMonth1, short day1,
                    short excludedMonth2, short day2, short extraDays);

// The same on a recordset positioned on the term's row.
void CalcolaDtScad1(db::Recordset &term, QDate &date, QDate &baseDate, short excludedMonth1, short day1,
                    short excludedMonth2, short day2, short extraDays);
void CalcolaDtScad2(db::Recordset &term, QDate &date, QDate &baseDate, short excludedMonth1, short day1,
                    short excludedMonth2, short day2, short extraDays);

// A due date as the schedules and the documents' slots keep it: "dd/mm/yy", month first
// when the installation's date order (`FmtData`) is month first.
QString dueDateSlotText(const QDate &date);
// A due date as six digits in the order of `FmtData` ("ddmmyy"), as open items keep it.
QString dueDateStoredText(const QDate &date);
