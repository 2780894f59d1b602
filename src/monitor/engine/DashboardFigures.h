#pragma once
// The dashboard's figures for one year of the company, read without a window:
//
// - open items (`tbPartite` of ANNI) of customers or suppliers split into the amount not yet
//   due and the amount overdue at the working date, optionally for one month of due date;
// - income against expenses (accounts "8…" and "9…" of the year's journal, CONTABPN),
//   optionally for one month of registration;
// - sales (accounts "8…") by month as shares of the year's sales;
// - the balances of the bank accounts ("4100…") as the dashboard's text;
// - the cash flow by period: the first twelve rows of the user's availability (`tbTDisp`).
//
// Dates are the stored day-first (month-first on "US") texts of six or eight characters,
// turned into dates by the data layer; dates, months and years are bound values.

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace db
{
class Session;
}

namespace dashboard
{

// Two amounts and their shares of their sum (both shares 0 when the sum is 0).
struct Split {
    double first = 0;  // not yet due; income
    double second = 0; // overdue; expenses
    double firstShare = 0;
    double secondShare = 0;
};

// The shares of the two amounts, in percent of their sum.
Split shares(double first, double second);

enum class Side { Customers = 0, Suppliers = 1 };

// Open items not held (`SOSPESA` = 0) of the side: `first` the amount not yet due after
// `workingDate`, `second` the amount due on or before it; `month` 1–12 keeps only the items
// due in that month, 0 all.
Split openItems(db::Session &anni, Side side, const QDate &workingDate, int month = 0);

// The year's income (`IMPORTO1`) and expenses (`IMPORTO`) of the accounts "8…" and "9…"
// (`yy` the two-digit year of the journal tables); `month` 1–12 keeps that month only.
Split incomeExpenses(db::Session &contabpn, const QString &yy, int month = 0);

struct Sales {
    std::array<double, 12> amounts{}; // per month
    std::array<double, 12> shares{};  // percent of the year's total, 0 when it is 0
    double year = 0;
};
Sales salesByMonth(db::Session &contabpn, const QString &yy);

// Per bank account "4100…": the account, its description in 20 characters, a line break,
// "Bank Balance: " and the balance (debits less credits) as "#,###.#0" right-aligned in 11,
// and two line breaks.
QString bankBalancesText(db::Session &contabpn, const QString &yy);

struct CashFlowPeriod {
    QString label; // the period as written ("Marzo 2026"), whole
    double income = 0;
    double expenses = 0; // negative
    double balance = 0;
    double availability = 0;
};
// The first twelve rows of the current user's availability, in the order written.
QList<CashFlowPeriod> cashFlowPeriods(db::Session &contab);

// The largest of the incomes and availabilities and the smallest of the expenses and
// availabilities, both starting from 0: the figures (in units, not thousands) from which the
// cash-flow chart's value axis takes its ends (MSChartScale).
struct AxisRange {
    double max = 0;
    double min = 0;
};
AxisRange cashFlowRange(const QList<CashFlowPeriod> &periods);

// A chart title with the chosen year: a title holding "(" first loses its last 7 characters.
QString titleWithYear(const QString &title, const QString &year);

// The short month names of the charts, 1–12, in the language of the installation.
QString monthLabel(int month);

// The working date (`DataLavoro`, "ddmmyy", "mmddyy" on "US", or with four-digit years).
QDate workingDate();

// Rebuilds the current user's availability for the year (every month, all accounts) through
// the treasury's availability analysis, keeping the movements whose value date falls in that
// year. The empty text when done, else the error.
QString updateCashFlow(int year);

} // namespace dashboard
