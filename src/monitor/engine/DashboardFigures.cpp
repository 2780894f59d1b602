/*
 * Computes the dashboard's amounts and percentages from the accounting databases and prepares some
 * of its texts. The statements sum on the server, often per stored date text, and the code here
 * adds those partial sums by due state or by month before shares are taken. cell() reads numbers
 * out of a result, and dateOf() writes the SQL that turns a stored text into a date. The journal
 * queries pass the year through checkedYear() before it becomes part of a table name.
 * updateCashFlow() rebuilds the rows that cashFlowPeriods() reads, so it has to run first when
 * fresh figures are wanted.
 */
#include "monitor/engine/DashboardFigures.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/ValueText.h"
#include "treasury/engine/TreasuryAnalyses.h"

#include <QLocale>
#include <algorithm>

namespace dashboard
{
namespace
{

// The cells form one flat list, row after row: with 2 columns, row 3 column 1 is index 3 * 2 + 1 =
// 7. A NULL, such as the SUM of no rows, reads as 0.
double cell(const db::QueryResult &r, int row, int column)
{
    return r.cells.value(row * int(r.columns.size()) + column).toDouble();
}

// A stored date text (`field`, "ddmmyy"/"ddmmyyyy", month first on "US") as a date of the
// database, read in the installation's date style.
QString dateOf(const QString &field)
{
    // `field` goes into the statement as SQL text, so it must be a column name and not a value.
    // The year part asks for 4 characters and gets 2 from a six-character text: "020326" becomes
    // '02/03/26'.
    return QStringLiteral("CONVERT(datetime, CONCAT(Substring(") + field + QStringLiteral(", 1, 2), '/', Substring(") +
           field + QStringLiteral(", 3, 2), '/', Substring(") + field + QStringLiteral(", 5, 4)), ") +
           QString::number(GLocale().StileDataSql) + u')';
}

// Joins the year's journal headers to their lines by NUMREG; "26" gives tbPNota26 and tbPNotaa26.
// The year is not checked here, so callers run checkedYear() first.
QString journalJoin(const QString &yy)
{
    const QString head = QStringLiteral("tbPNota") + yy, lines = QStringLiteral("tbPNotaa") + yy;
    return QStringLiteral(" FROM ") + head + QStringLiteral(" INNER JOIN ") + lines + QStringLiteral(" ON ") + head +
           QStringLiteral(".NUMREG = ") + lines + QStringLiteral(".NUMREG");
}

// The journal tables' suffix is two digits, never text of the caller's choice.
QString checkedYear(const QString &yy)
{
    if (yy.size() != 2 || !yy.at(0).isDigit() || !yy.at(1).isDigit())
        throw std::invalid_argument("the year of the journal tables is not two digits");
    return yy;
}

} // namespace

Split shares(double first, double second)
{
    Split s{first, second, 0, 0};
    const double sum = first + second;
    // Amounts that cancel out, such as 5 and -5, would divide by zero, so their shares stay 0
    // while the amounts are kept. Otherwise 30 and 10 give 75 and 25.
    if (sum != 0) {
        s.firstShare = first * 100 / sum;
        s.secondShare = second * 100 / sum;
    }
    return s;
}

// The figures group the rows by their stored date text first, so that the date rule reads
// each distinct text once (a year has a few hundred) rather than once per row; the dates are
// still read, compared and filtered by month in the statement, through the rule.

Split openItems(db::Session &anni, Side side, const QDate &workingDate, int month)
{
    // The sign follows the side, so that an amount still open counts as positive for customers and
    // suppliers alike.
    const QString amount =
        side == Side::Customers ? QStringLiteral("(DARE - AVERE)") : QStringLiteral("(AVERE - DARE)");
    const QString due = dateOf(QStringLiteral("DATA_SCAD"));
    // 1 overdue, 2 not yet due, 0 neither (no due date)
    QString sql = QStringLiteral("SELECT CASE WHEN ") + due + QStringLiteral(" <= ? THEN 1 WHEN ") + due +
                  QStringLiteral(" > ? THEN 2 ELSE 0 END, SUM(") + amount +
                  QStringLiteral(") FROM tbPartite WHERE SOSPESA = 0 AND SOGGETTO = ? GROUP BY DATA_SCAD");
    // Bound in the order of the placeholders: the date for both comparisons, then the side. The
    // month comes last because HAVING closes the statement.
    QVariantList values{workingDate, workingDate, int(side)};
    if (month >= 1 && month <= 12) {
        sql += QStringLiteral(" HAVING MONTH(") + due + QStringLiteral(") = ?");
        values << month;
    }
    const db::QueryResult r = anni.execute(sql, values);
    double overdue = 0, notDue = 0;
    // There is one row per distinct due-date text, so several rows can carry the same state and
    // are added up here; state 0 enters neither total.
    for (int i = 0; i < r.rowCount; ++i) {
        const int when = int(cell(r, i, 0));
        if (when == 1)
            overdue += cell(r, i, 1);
        else if (when == 2)
            notDue += cell(r, i, 1);
    }
    return shares(notDue, overdue);
}

Split incomeExpenses(db::Session &contabpn, const QString &yy, int month)
{
    const QString head = QStringLiteral("tbPNota") + checkedYear(yy);
    const QString accounts =
        QStringLiteral(" WHERE (Substring(NUMCONTO, 1, 1) = '8' OR Substring(NUMCONTO, 1, 1) = '9')");
    // Without a month no date has to be read, so a single row of sums is enough. Both columns are
    // summed over accounts 8 and 9 alike: the column, not the account, separates income from
    // expenses.
    if (month < 1 || month > 12) {
        const db::QueryResult r =
            contabpn.execute(QStringLiteral("SELECT SUM(IMPORTO1), SUM(IMPORTO)") + journalJoin(yy) + accounts);
        return r.rowCount > 0 ? shares(cell(r, 0, 0), cell(r, 0, 1)) : shares(0, 0);
    }
    const QString date = head + QStringLiteral(".DATAREG");
    const db::QueryResult r =
        contabpn.execute(QStringLiteral("SELECT SUM(IMPORTO1), SUM(IMPORTO)") + journalJoin(yy) + accounts +
                             QStringLiteral(" GROUP BY ") + date + QStringLiteral(" HAVING MONTH(") + dateOf(date) +
                             QStringLiteral(") = ?"),
                         {month});
    double income = 0, expenses = 0;
    for (int i = 0; i < r.rowCount; ++i) {
        income += cell(r, i, 0);
        expenses += cell(r, i, 1);
    }
    return shares(income, expenses);
}

Sales salesByMonth(db::Session &contabpn, const QString &yy)
{
    const QString date = QStringLiteral("tbPNota") + checkedYear(yy) + QStringLiteral(".DATAREG");
    const db::QueryResult r =
        contabpn.execute(QStringLiteral("SELECT MONTH(") + dateOf(date) + QStringLiteral("), SUM(IMPORTO1)") +
                         journalJoin(yy) + QStringLiteral(" WHERE Substring(NUMCONTO, 1, 1) = '8' GROUP BY ") + date);
    Sales s;
    for (int i = 0; i < r.rowCount; ++i) {
        const int m = int(cell(r, i, 0));
        // A NULL month reads as 0. Such a row is left out of the year's total too, so that the
        // shares refer to the twelve months alone.
        if (m < 1 || m > 12)
            continue;
        s.amounts[size_t(m - 1)] += cell(r, i, 1);
        s.year += cell(r, i, 1);
    }
    if (s.year != 0)
        for (size_t m = 0; m < 12; ++m)
            s.shares[m] = 100 * s.amounts[m] / s.year;
    return s;
}

QString bankBalancesText(db::Session &contabpn, const QString &yy)
{
    const db::QueryResult r = contabpn.execute(
        QStringLiteral("SELECT NUMCONTO, DESCR1, SUM(IMPORTO), SUM(IMPORTO1) FROM tbPNotaa") + checkedYear(yy) +
        QStringLiteral(" WHERE Substring(NUMCONTO, 1, 4) = '4100' GROUP BY NUMCONTO, DESCR1 ORDER BY NUMCONTO"));
    const int columns = int(r.columns.size());
    QString text;
    for (int i = 0; i < r.rowCount; ++i) {
        const QString account = r.cells.value(i * columns).toString();
        const QString description = r.cells.value(i * columns + 1).toString();
        text += account + u' ' + description.leftJustified(20, u' ', true) + QStringLiteral("\r\n") +
                QStringLiteral("Bank Balance: ") +
                ui::displayText(cell(r, i, 2) - cell(r, i, 3), QStringLiteral("#,###.#0")).rightJustified(11) +
                QStringLiteral("\r\n\r\n");
    }
    return text;
}

QList<CashFlowPeriod> cashFlowPeriods(db::Session &contab)
{
    const db::QueryResult r = contab.execute(
        QStringLiteral("SELECT TOP(12) PERIODO, ENTRATA, USCITA, SALDO, DISPONIB FROM tbTDisp WHERE NUMEROUT = ? "
                       "ORDER BY SSMA_TimeStamp"),
        {GSession().NumUtente});
    QList<CashFlowPeriod> periods;
    // Expenses change sign here, 500 becoming -500, which cashFlowRange() relies on to find the
    // minimum.
    for (int i = 0; i < r.rowCount && i < 12; ++i)
        periods << CashFlowPeriod{r.cells.value(i * int(r.columns.size())).toString().trimmed(), cell(r, i, 1),
                                  -cell(r, i, 2), cell(r, i, 3), cell(r, i, 4)};
    return periods;
}

AxisRange cashFlowRange(const QList<CashFlowPeriod> &periods)
{
    AxisRange a;
    for (const CashFlowPeriod &p : periods) {
        // Income 500, expenses -300 and availability -400 give max 500 and min -400; the balance
        // has no part in it.
        a.max = std::max({a.max, p.income, p.availability});
        a.min = std::min({a.min, p.expenses, p.availability});
    }
    return a;
}

QString titleWithYear(const QString &title, const QString &year)
{
    // The 7 characters are a space, the brackets and a four-digit year: "Sales (2025)" keeps
    // "Sales". The lower bound of 0 matters because left() with a negative length returns the
    // whole title.
    const QString kept = title.contains(u'(') ? title.left(std::max<qsizetype>(0, title.size() - 7)) : title;
    return kept + QStringLiteral(" (") + year + u')';
}

QString monthLabel(int month)
{
    const QLocale locale = GLocale().Iso == QLatin1String("US") ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                                : QLocale(QLocale::Italian, QLocale::Italy);
    return locale.monthName(month, QLocale::ShortFormat);
}

QDate workingDate()
{
    const QString text = GSession().DataLavoro.trimmed();
    const bool us = GLocale().Iso == QLatin1String("US");
    // Outside "US", "020326" is day 2, month 3 and year 26, which the length of six then turns
    // into 2026. An empty text ends as an invalid date.
    const int day = text.mid(us ? 2 : 0, 2).toInt(), month = text.mid(us ? 0 : 2, 2).toInt();
    int year = text.mid(4).toInt();
    if (text.size() <= 6)
        year += 2000;
    return QDate(year, month, day);
}

QString updateCashFlow(int year)
{
    const QString contab = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    const db::ConnectionPtr work = db::Connection::onSession(db::pooledSession(contab), contab);
    MovementCondition condition = valueYearCondition(year);
    const QString y = QString::number(year);
    return ElaboraADR(*work, condition, y, 1, y, 12, QString());
}

} // namespace dashboard
