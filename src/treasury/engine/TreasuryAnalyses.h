#pragma once
// The treasury analyses: each run rebuilds its work table of CONTAB from one or more years of
// bank movements (`tbTesor<yy>` of CONTABPN), month by month.
//
// - ElaboraADR, the availability (`tbTDisp`): the opening line, then one row per month with
//   movements, with receipts, payments, the month's balance and the running availability.
// - ElaboraACB, actual against budget (`tbTConsBud`): per treasury causal the deviation, the
//   budget (negated) and the actual amounts per month, then the totals.
// - ElaboraARS, per subject (`tbTRiep`): per customer or supplier the net per month, its sum
//   and mean, then the year's receipts, payments and net.
// - ElaboraARC, per causal (`tbTRipart`): receipts less payments of each causal.
//
// The rows belong to the user who ran the analysis (`NUMEROUT` = NumUtente): a run deletes and
// writes only that user's rows, in one engine transaction, so two users (or a user and the
// dashboard's own run) never see or print each other's result. Movements are summed by the
// database per month of the value date; every stored name a run filters by is a bound value.
// Movements whose causal number is null or 0 form one group under causal 0. Each run checks
// the user's right to the treasury analyses itself (it is also called past the main window's
// dispatch) and refuses, writing nothing, without it. A failure throws and writes nothing.

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantList>

// A condition on the movements: text with "?" for each of its values.
struct MovementCondition {
    QString text;
    QVariantList values;
};

// The value date of a movement (`DATAV`, "ddmmyy" or "ddmmyyyy") as a date inside a statement.
QString valueDateExpression();

// The dashboard's condition: the movements whose value date falls in the year (four digits).
MovementCondition valueYearCondition(int year);

// The work tables' rows are keyed by the user: the statement that reads the current user's
// rows of a work table in the order written.
QString analysisRowsStatement(const QString &workTable);

// Availability from the month `fromMonth` of `fromYear` to the month `toMonth` of `toYear`,
// the same months of every year: one row per month of those years by the value date, in
// order, whichever year's table holds the movement (nothing dated outside the range). The
// opening is `SALDO12` of the account named (`NOMINATIVO`; all accounts when blank) plus the
// receipts less the payments under the condition of the months of the from year before the
// from month. `condition` (without "WHERE", may be empty)
// comes back as the full " WHERE …" clause of the month rows. Written on `work` (a
// connection on CONTAB). The empty text when every year was read; otherwise the error that
// stopped the run at a year's movements, the rows of the years before it being kept.
QString ElaboraADR(db::Connection &work, MovementCondition &condition, const QString &fromYear, int fromMonth,
                   const QString &toYear, int toMonth, const QString &accountName);

// The labels of availability periods on a chart, which draws them as rich text: a month the
// analysis named ("Settembre 2026") as the installation's short month name over its year
// ("set<br>2026"), so that twelve months stand side by side whole; any other period (the
// opening line) its words one over the other.
QStringList availabilityChartLabels(const QStringList &periods);

// Actual against budget for the year's months `fromMonth` to `toMonth`: with `onlyBudget`
// only the causals that have a budget receipt or payment above 0 get their three rows (every
// causal still counts in the totals).
void ElaboraACB(db::Connection &work, const QString &year, int fromMonth, int toMonth, bool onlyBudget);

// Per subject, filtered by the causal, classification and subject names when not blank;
// movements without a subject code are left out. Subjects are grouped by code and name.
void ElaboraARS(db::Connection &work, const QString &year, int fromMonth, int toMonth, const QString &causal,
                const QString &classification, const QString &subject);

// Per causal, filtered by the classification and subject names when not blank and by the
// side ("E" receipts, "U" payments, empty both). One row per causal number with a total
// that is not 0, labelled with its first description, listed by description.
void ElaboraARC(db::Connection &work, const QString &year, int fromMonth, int toMonth, const QString &classification,
                const QString &subject, const QString &side);
