/*
 * Turns the bank movements of a company into the rows of four work tables, one for each of the
 * four analyses. A run first checks the user's right, then builds a condition whose text and bound
 * values grow together, lets the database sum the movements in groups, folds those groups in
 * memory and hands the finished rows to one common writer. That writer replaces the user's earlier
 * rows inside a transaction. The order in which rows are appended is the order in which they are
 * read back, so the runs put opening lines, separators and totals into the list exactly where they
 * must appear. The availability run differs in that it reads several years' tables and reports a
 * failed year as text instead of throwing.
 */
#include "treasury/engine/TreasuryAnalyses.h"

#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/Rounding.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultCell.h"
#include "platform/db/RowsAppend.h"
#include "platform/db/Session.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"

#include <QMap>
#include <algorithm>
#include <array>
#include <cmath>

namespace
{

using Months = std::array<double, 12>;

// Label of the line that parts the detail rows from the totals; the other cells of that line are
// left null.
const QString separator = QStringLiteral(">------------------<");

// Column names in calendar order. `monthValues` yields its twelve numbers in the same order, so
// the two must stay aligned: index 0 is GENNAIO, index 11 DICEMBRE.
const QStringList monthFields = {QStringLiteral("GENNAIO"), QStringLiteral("FEBBRAIO"), QStringLiteral("MARZO"),
                                 QStringLiteral("APRILE"),  QStringLiteral("MAGGIO"),   QStringLiteral("GIUGNO"),
                                 QStringLiteral("LUGLIO"),  QStringLiteral("AGOSTO"),   QStringLiteral("SETTEMBRE"),
                                 QStringLiteral("OTTOBRE"), QStringLiteral("NOVEMBRE"), QStringLiteral("DICEMBRE")};

// The signed amount of a movement: the receipt, or the payment negated; an empty amount is 0.
const QString signedAmount =
    QStringLiteral("CASE WHEN DAREAVERE = 'E' THEN COALESCE(ENTRATA, 0) ELSE 0 - COALESCE(USCITA, 0) END");

// Called as the first step of each analysis, before a session is opened or a row deleted, so a
// refusal leaves the user's previous result in the work table as it was.
void requireRight()
{
    if (!areaGrantedSilently(AreaTreasuryAnalyses))
        throw db::DbException(db::adErrGeneralFailure, DizionMsg(140), QStringLiteral("Zavro"));
}

// The file name is joined directly to the company path, which therefore has to end with its own
// path separator.
std::shared_ptr<db::Session> movementsSession()
{
    return db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
}

// Keeps the last two characters of the trimmed year, so "2026" and "26" both give `tbTesor26`. A
// table name cannot be a bound value, which is why the year goes into the statement as text.
QString movementTable(const QString &year)
{
    return QStringLiteral("tbTesor") + year.trimmed().right(2);
}

// The same text serves in SELECT, WHERE and GROUP BY. SQL Server accepts a selected expression in
// a grouped statement when it matches the grouped one, so build it here and not by hand in one of
// the places.
QString monthExpression()
{
    return QStringLiteral("MONTH(") + valueDateExpression() + u')';
}

// "MONTH(…) >= from AND MONTH(…) <= to" when the period is not the whole year, else empty.
QString periodCondition(int fromMonth, int toMonth)
{
    // Without a condition the database is spared a date conversion per movement in the WHERE
    // clause. A start after the end, such as 5 to 3, gives a condition that no month meets.
    if (fromMonth <= 1 && toMonth >= 12)
        return {};
    return monthExpression() + QStringLiteral(" >= ") + QString::number(fromMonth) + QStringLiteral(" AND ") +
           monthExpression() + QStringLiteral(" <= ") + QString::number(toMonth);
}

// Text and values must be added in the same order, because each "?" takes its value by position.
// Parts are joined with AND and get no parentheses, so a part with an OR of its own has to bring
// them.
void appendCondition(MovementCondition &c, const QString &text, const QVariantList &values = {})
{
    // Lets a caller pass the result of `periodCondition` untested: an empty period adds neither
    // text nor a stray AND.
    if (text.isEmpty())
        return;
    if (!c.text.isEmpty())
        c.text += QStringLiteral(" AND ");
    c.text += text;
    c.values += values;
}

// The leading blank lets the clause be joined straight onto a table name, and an empty condition
// leaves the statement without a WHERE.
QString whereClause(const MovementCondition &c)
{
    return c.text.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.text;
}

// A null cell counts as 0, which matters because SUM over no rows returns one row holding null.
double number(const db::QueryResult &r, int row, int column)
{
    return db::cell(r, row, column).toDouble();
}

// The month (1 to 12) of a row's month column, 0 when the value date could not be read.
int monthOf(const db::QueryResult &r, int row, int column)
{
    const QVariant v = db::cell(r, row, column);
    const int m = v.isNull() ? 0 : v.toInt();
    // Callers use the month less 1 as an index into twelve-element arrays, so a value outside 1 to
    // 12 must become 0, which they skip.
    return m >= 1 && m <= 12 ? m : 0;
}

// Deletes the user's rows of the work table and writes the new ones in order, in one engine
// transaction of `work`.
void writeRows(db::Connection &work, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    // Read once, so that the rows deleted and the rows written carry the same user number.
    const int user = GSession().NumUtente;
    work.BeginEngineTrans();
    try {
        // Runs even when there are no new rows; otherwise the result of the user's previous run
        // would still be shown.
        work.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE NUMEROUT = ?"), {user});
        if (!rows.isEmpty()) {
            // NUMEROUT is added as the last column and the user as the last value of each row, so
            // callers pass neither. The values of a row must match `columns` in number and order.
            const std::unique_ptr<db::RowsAppend> append =
                work.appendRows(table, QStringList(columns) << QStringLiteral("NUMEROUT"));
            for (const QVariantList &row : rows)
                append->add(QVariantList(row) << user);
            append->finish();
        }
        work.CommitTrans();
    } catch (...) {
        // An error may already have ended the transaction, so its state is tested before rolling
        // back. The original error then goes on to the caller.
        if (work.inTransaction())
            work.RollbackTrans();
        throw;
    }
}

// January first, ready to be joined behind a label to fill the columns named in `monthFields`.
QVariantList monthValues(const Months &m)
{
    QVariantList v;
    for (double x : m)
        v << x;
    return v;
}

Months minus(const Months &a, const Months &b)
{
    Months r{};
    for (int i = 0; i < 12; ++i)
        r[i] = a[i] - b[i];
    return r;
}

Months negated(const Months &a)
{
    Months r{};
    for (int i = 0; i < 12; ++i)
        r[i] = -a[i];
    return r;
}

// The label of a causal group: its alphabetically first description, trimmed.
QString firstDescription(const QVariant &v)
{
    // Expects the result of MIN(CAUSALE), which is null when no movement of the group has a
    // description; the label is then empty.
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// Cuts the stored digits into day, month and year: "05032026" becomes '05/03/2026' and "050326"
// becomes '05/03/26', as Substring returns just the two characters left. The style number passed
// to CONVERT has to be one that reads the day before the month.
QString valueDateExpression()
{
    return QStringLiteral("CONVERT(datetime, CONCAT(Substring(DATAV, 1, 2), '/', Substring(DATAV, 3, 2), '/', "
                          "Substring(DATAV, 5, 4)), ") +
           QString::number(GLocale().StileDataSql) + u')';
}

// The text carries no WHERE, so `ElaboraADR` can take it as its starting condition and add the
// period to it.
MovementCondition valueYearCondition(int year)
{
    return {QStringLiteral("YEAR(") + valueDateExpression() + QStringLiteral(") = ?"), {year}};
}

// `writeRows` gives no value for SSMA_TimeStamp, so the order read back rests on what the database
// itself puts there as the rows arrive.
QString analysisRowsStatement(const QString &workTable)
{
    return QStringLiteral("SELECT * FROM ") + workTable + QStringLiteral(" WHERE NUMEROUT = ") +
           QString::number(GSession().NumUtente) + QStringLiteral(" ORDER BY SSMA_TimeStamp");
}

// Works in three steps: the opening, the sums of each year's table gathered by year and month,
// then a walk over those months that carries the balance forward. `condition` is rewritten in
// place and ends up with its WHERE, so it cannot serve as the input of a second run.
QString ElaboraADR(db::Connection &work, MovementCondition &condition, const QString &fromYear, int fromMonth,
                   const QString &toYear, int toMonth, const QString &accountName)
{
    requireRight();
    const std::shared_ptr<db::Session> movements = movementsSession();

    // The opening: the account's (or every account's) balance at the start of the year, then
    // the months of the from year before the from month.
    const std::shared_ptr<db::Session> accounts =
        db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
    // An account name that matches nothing returns no row and gives an opening of 0. The sum over
    // all accounts returns a row even for an empty table, with a null that also counts as 0.
    const db::QueryResult saldo =
        accountName.trimmed().isEmpty()
            ? accounts->execute(QStringLiteral("SELECT SUM(SALDO12) FROM tbBanche"))
            : accounts->execute(QStringLiteral("SELECT SALDO12 FROM tbBanche WHERE NOMINATIVO = ?"), {accountName});
    double opening = saldo.rowCount > 0 ? number(saldo, 0, 0) : 0;
    if (fromMonth > 1) {
        // A copy, because the limits added for the months before the range must not reach the
        // condition of the month rows.
        MovementCondition before = condition;
        appendCondition(before, monthExpression() + QStringLiteral(" < ") + QString::number(fromMonth));
        // the months of the from year only: a movement the year's table holds with a value
        // date of another year is no month before the range
        appendCondition(before, QStringLiteral("YEAR(") + valueDateExpression() + QStringLiteral(") = ?"),
                        {fromYear.toInt()});
        const db::QueryResult r =
            movements->execute(QStringLiteral("SELECT SUM(CASE WHEN ENTRATA > 0 THEN ENTRATA ELSE 0 END), "
                                              "SUM(CASE WHEN USCITA > 0 THEN USCITA ELSE 0 END) FROM ") +
                                   movementTable(fromYear) + whereClause(before),
                               before.values);
        if (r.rowCount > 0)
            opening += number(r, 0, 0) - number(r, 0, 1);
    }

    QList<QVariantList> rows;
    // The opening line has no receipts, payments or balance, so those three cells stay null and
    // the amount goes into DISPONIB alone.
    rows << QVariantList{DizionMsg(1055), QVariant(), QVariant(), QVariant(), opening};
    double running = opening;

    // The month limits hold within each year: March 2025 to May 2026 reads March to May of 2025
    // and March to May of 2026, not the months between.
    appendCondition(condition, periodCondition(fromMonth, toMonth));
    // Keeps the condition without its WHERE, since `whereClause` would otherwise be fed its own
    // result. The loop below takes the text from `condition` and the values from here; both come
    // from the same parts.
    const MovementCondition monthRows = condition;
    condition.text = whereClause(monthRows);

    QString failure;
    const QString date = valueDateExpression();
    // the months of the range, whichever year's table holds their movements (a payment valued
    // in January of the next year may be kept in this year's table): a month outside the
    // range's years gets no row, and a month read from two tables is one row
    const int firstYear = fromYear.toInt(), lastYear = toYear.toInt();
    // The map sorts by year, then month. The running availability depends on that order, whatever
    // order the tables and groups are read in.
    QMap<std::pair<int, int>, std::pair<double, double>> months;
    for (int y = firstYear; y <= lastYear; ++y) {
        // grouped by the year as stored (two or four digits) and the month, which costs the
        // date conversion once per movement; the groups of one year and month then meet here
        db::QueryResult r;
        try {
            r = movements->execute(QStringLiteral("SELECT Substring(DATAV, 5, 4), MONTH(") + date +
                                       QStringLiteral("), SUM(CASE WHEN ENTRATA > 0 THEN ENTRATA ELSE 0 END), "
                                                      "SUM(CASE WHEN USCITA > 0 THEN USCITA ELSE 0 END) FROM ") +
                                       movementTable(QString::number(y)) + condition.text +
                                       QStringLiteral(" GROUP BY Substring(DATAV, 5, 4), MONTH(") + date + u')',
                                   monthRows.values);
        } catch (const std::exception &e) {
            // the years before it stay, without what earlier tables held of this year and after
            failure = QString::fromUtf8(e.what());
            // With 2024 to 2026 and a failure on the 2025 table, the months of 2024 remain, while
            // a January 2025 sum already found in the 2024 table is removed, as it would be
            // incomplete. The 2026 table is not read.
            months.removeIf([y](const auto &month) { return month.key().first >= y; });
            break;
        }
        for (int i = 0; i < r.rowCount; ++i) {
            const int month = monthOf(r, i, 1);
            // Puts 1 January before the stored year, so that the routine for stored dates settles
            // the century and "26" can meet "2026" under one key.
            const std::optional<QDate> first =
                vb::dateFromStoredText(QStringLiteral("0101") + db::cell(r, i, 0).toString().trimmed());
            if (month == 0 || !first || first->year() < firstYear || first->year() > lastYear)
                continue;
            // The first access creates the pair with both sums at 0; later groups of the same
            // month add to it.
            std::pair<double, double> &sums = months[{first->year(), month}];
            sums.first += number(r, i, 2);
            sums.second += number(r, i, 3);
        }
    }
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        const double in = it.value().first, out = it.value().second;
        // With an opening of 1000, a month with 300 in and 450 out shows a balance of -150 and an
        // availability of 850, from which the next month starts.
        running += in - out;
        rows << QVariantList{MonthDayName(95, it.key().second) + u' ' + QString::number(it.key().first), in, out,
                             in - out, running};
    }
    // Reached after a failed year too, so the months kept replace the old result before the error
    // text is returned. If the first year fails, the opening line is the whole result.
    writeRows(work, QStringLiteral("tbTDisp"),
              {QStringLiteral("PERIODO"), QStringLiteral("ENTRATA"), QStringLiteral("USCITA"), QStringLiteral("SALDO"),
               QStringLiteral("DISPONIB")},
              rows);
    return failure;
}

// Recognises a month by comparing its name with the same `MonthDayName` texts that `ElaboraADR`
// writes, so a change to the period format there must be made here as well. The labels are HTML:
// the texts are escaped and the line breaks are not.
QStringList availabilityChartLabels(const QStringList &periods)
{
    // the month names as the analysis writes them, read once
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << MonthDayName(95, m).trimmed();
    const QStringList &shortNames = vb::Locale::forIso(GLocale().Iso).monthShortNames;
    const QString lineBreak = QStringLiteral("<br>");
    QStringList labels;
    for (const QString &period : periods) {
        const QString text = period.trimmed();
        // Splits at the last blank, which keeps a month name of several words whole. Without a
        // blank the index is -1, and the test on `blank` below then rejects the text as a month.
        const qsizetype blank = text.lastIndexOf(u' ');
        const QString name = text.left(blank).trimmed(), year = text.mid(blank + 1);
        qsizetype month = -1;
        if (blank > 0 && year.size() == 4 && year.toInt() > 0)
            for (qsizetype m = 0; m < names.size() && month < 0; ++m)
                if (names[m].compare(name, Qt::CaseInsensitive) == 0)
                    month = m;
        // `month` counts from 0, as the list of short names does. `value` returns an empty text
        // instead of failing if that list is too short.
        labels << (month >= 0 ? shortNames.value(month).toHtmlEscaped() + lineBreak + year
                              : text.toHtmlEscaped().split(u' ', Qt::SkipEmptyParts).join(lineBreak));
    }
    return labels;
}

// The database returns up to one row per causal, kind and month; the loop spreads them over two
// month arrays per causal and adds them to the totals at the same time. The totals therefore
// include causals that `onlyBudget` later hides.
void ElaboraACB(db::Connection &work, const QString &year, int fromMonth, int toMonth, bool onlyBudget)
{
    requireRight();
    MovementCondition c;
    appendCondition(c, periodCondition(fromMonth, toMonth));
    // per causal (null and 0 together), budget or actual, and month: the signed sum and, for
    // the budget, whether some budget movement was above 0
    const QString causal = QStringLiteral("COALESCE(NUMCAUS, 0)");
    // IMPSALD equal to 0 marks a budget movement. A null IMPSALD fails the comparison and falls to
    // ELSE, so it counts as actual.
    const QString budget = QStringLiteral("CASE WHEN IMPSALD = 0 THEN 1 ELSE 0 END");
    // The loop below reads the cells by position: 0 causal, 1 budget flag, 2 month, 3 sum, 4
    // largest amount, 5 first description. A column added in the middle shifts them.
    const db::QueryResult r = movementsSession()->execute(
        QStringLiteral("SELECT ") + causal + QStringLiteral(", ") + budget + QStringLiteral(", ") + monthExpression() +
            QStringLiteral(", SUM(") + signedAmount + QStringLiteral("), MAX(") + signedAmount +
            QStringLiteral("), MIN(CAUSALE) FROM ") + movementTable(year) + whereClause(c) +
            QStringLiteral(" GROUP BY ") + causal + QStringLiteral(", ") + budget + QStringLiteral(", ") +
            monthExpression() + QStringLiteral(" ORDER BY ") + causal,
        c.values);

    struct Group {
        QString label;
        // Tells "no description met yet" from a description that is empty after trimming, which is
        // a valid label and sorts first.
        bool labelSet = false;
        Months budget{}, actual{};
        bool hasBudget = false;
    };
    // Sorted by causal number, which also fixes the order of the printed rows.
    QMap<int, Group> groups;
    Months budgetTotals{}, actualTotals{};
    for (int i = 0; i < r.rowCount; ++i) {
        Group &g = groups[db::cell(r, i, 0).toInt()];
        const QString label = firstDescription(db::cell(r, i, 5));
        // MIN(CAUSALE) covers just one kind and month, so the smallest of these partial results is
        // sought here. If January gives "RENT" and March "Lease", the causal is labelled "Lease".
        if (!db::cell(r, i, 5).isNull() && (!g.labelSet || label.compare(g.label, Qt::CaseInsensitive) < 0)) {
            g.label = label;
            g.labelSet = true;
        }
        const int month = monthOf(r, i, 2);
        if (month == 0)
            continue;
        const double sum = number(r, i, 3);
        if (db::cell(r, i, 1).toInt() == 1) {
            g.budget[month - 1] += sum;
            budgetTotals[month - 1] += sum;
            if (number(r, i, 4) > 0)
                g.hasBudget = true;
        } else {
            g.actual[month - 1] += sum;
            actualTotals[month - 1] += sum;
        }
    }

    const QString budgetLabel = QStringLiteral("  ") + DizionMsg(1054);
    const QString actualLabel = QStringLiteral("  ") + DizionMsg(861);
    QList<QVariantList> rows;
    // The first line equals the sum of the two under it, because the budget is shown negated: a
    // budget of -500 and an actual of -450 give 50, then 500 and -450.
    auto three = [&](const QString &label, const Months &b, const Months &a) {
        rows << (QVariantList{label} + monthValues(minus(a, b)));
        rows << (QVariantList{budgetLabel} + monthValues(negated(b)));
        rows << (QVariantList{actualLabel} + monthValues(a));
    };
    for (const Group &g : std::as_const(groups))
        if (!onlyBudget || g.hasBudget)
            three(g.label, g.budget, g.actual);
    // One label and twelve nulls, thirteen cells for the thirteen columns written.
    QVariantList line{separator};
    for (int i = 0; i < 12; ++i)
        line << QVariant();
    rows << line;
    three(DizionMsg(1053).toUpper(), budgetTotals, actualTotals);
    writeRows(work, QStringLiteral("tbTConsBud"), QStringList{QStringLiteral("SCOSTAM")} + monthFields, rows);
}

// Reads the groups sorted by subject and writes a line whenever the subject changes, adding to the
// year's receipts and payments along the way.
void ElaboraARS(db::Connection &work, const QString &year, int fromMonth, int toMonth, const QString &causal,
                const QString &classification, const QString &subject)
{
    requireRight();
    MovementCondition c;
    appendCondition(c, periodCondition(fromMonth, toMonth));
    if (!causal.trimmed().isEmpty())
        appendCondition(c, QStringLiteral("CAUSALE = ?"), {causal.trimmed()});
    if (!classification.trimmed().isEmpty())
        appendCondition(c, QStringLiteral("CLASSIF = ?"), {classification.left(30)});
    if (!subject.trimmed().isEmpty())
        appendCondition(c, QStringLiteral("NOMIN_CF = ?"), {subject.trimmed().left(20)});
    appendCondition(c, QStringLiteral("CODICE_CF IS NOT NULL AND CODICE_CF <> 0"));
    // The ORDER BY is essential: the loop detects a new subject by comparing neighbouring rows, so
    // an unsorted result would split a subject over several lines.
    const db::QueryResult r = movementsSession()->execute(
        QStringLiteral("SELECT CODICE_CF, NOMIN_CF, ") + monthExpression() +
            QStringLiteral(", SUM(CASE WHEN DAREAVERE = 'E' THEN COALESCE(ENTRATA, 0) ELSE 0 END), "
                           "SUM(CASE WHEN DAREAVERE = 'E' THEN 0 ELSE COALESCE(USCITA, 0) END) FROM ") +
            movementTable(year) + whereClause(c) + QStringLiteral(" GROUP BY CODICE_CF, NOMIN_CF, ") +
            monthExpression() + QStringLiteral(" ORDER BY CODICE_CF, NOMIN_CF"),
        c.values);

    Months receipts{}, payments{};
    QList<QVariantList> rows;
    QVariant code, name;
    Months net{};
    bool open = false;
    // Writes the line of the current subject and clears its sums. It does nothing while no subject
    // is open, which covers the call before the first row and a result without rows.
    auto close = [&] {
        if (!open)
            return;
        double sum = 0;
        for (double x : net)
            sum += x;
        // The mean always divides by twelve, also for a shorter period: a sum of 600 from January
        // to March gives 50.
        rows << (QVariantList{name.isNull() ? QString() : name.toString().trimmed()} + monthValues(net)
                 << sum << ArrotDec(sum / 12, 2));
        net = {};
        open = false;
    };
    for (int i = 0; i < r.rowCount; ++i) {
        const QVariant rowCode = db::cell(r, i, 0), rowName = db::cell(r, i, 1);
        // `open` is tested first because `code` and `name` hold nothing before the first row.
        // Names that differ in case alone stay one subject.
        if (!open || rowCode != code || rowName.toString().compare(name.toString(), Qt::CaseInsensitive) != 0) {
            close();
            code = rowCode;
            name = rowName;
            open = true;
        }
        const int month = monthOf(r, i, 2);
        if (month == 0)
            continue;
        // Payments are kept negative for their totals line, hence the absolute value in the net:
        // 100 received and 30 paid give 100, -30 and 70.
        const double in = number(r, i, 3), out = -number(r, i, 4);
        receipts[month - 1] += in;
        payments[month - 1] += out;
        net[month - 1] += in - std::abs(out);
    }
    // No further row follows the last subject to trigger its line, so it is closed here.
    close();

    // Fourteen nulls stand for the twelve months, the sum and the mean. The totals lines below
    // likewise leave SOMMA and MEDIA null.
    QVariantList line{separator};
    for (int i = 0; i < 14; ++i)
        line << QVariant();
    rows << line;
    Months totalNet{};
    for (int i = 0; i < 12; ++i)
        totalNet[i] = receipts[i] - std::abs(payments[i]);
    rows << (QVariantList{DizionMsg(1056).toUpper()} + monthValues(receipts) << QVariant() << QVariant());
    rows << (QVariantList{DizionMsg(1057).toUpper()} + monthValues(payments) << QVariant() << QVariant());
    rows << (QVariantList{DizionMsg(1058).toUpper()} + monthValues(totalNet) << QVariant() << QVariant());
    writeRows(work, QStringLiteral("tbTRiep"),
              QStringList{QStringLiteral("SOGGETTI")} + monthFields << QStringLiteral("SOMMA")
                                                                    << QStringLiteral("MEDIA"),
              rows);
}

// Unlike the other runs it keeps no months: the period merely limits which movements are summed,
// and each causal ends as a single total.
void ElaboraARC(db::Connection &work, const QString &year, int fromMonth, int toMonth, const QString &classification,
                const QString &subject, const QString &side)
{
    requireRight();
    MovementCondition c;
    appendCondition(c, periodCondition(fromMonth, toMonth));
    if (!classification.trimmed().isEmpty())
        appendCondition(c, QStringLiteral("CLASSIF = ?"), {classification.left(30)});
    if (!subject.trimmed().isEmpty())
        appendCondition(c, QStringLiteral("NOMIN_CF = ?"), {subject.trimmed().left(20)});
    // A side other than "E" or "U" adds no condition, so receipts and payments are both read.
    if (side == QLatin1String("E") || side == QLatin1String("U"))
        appendCondition(c, QStringLiteral("DAREAVERE = ?"), {side});
    const QString causal = QStringLiteral("COALESCE(NUMCAUS, 0)");
    const db::QueryResult r = movementsSession()->execute(
        QStringLiteral("SELECT ") + causal +
            QStringLiteral(", MIN(CAUSALE), SUM(CASE WHEN DAREAVERE = 'E' THEN COALESCE(ENTRATA, 0) ELSE 0 - "
                           "COALESCE(USCITA, 0) END) FROM ") +
            movementTable(year) + whereClause(c) + QStringLiteral(" GROUP BY ") + causal,
        c.values);

    struct Row {
        int number;
        QString label;
        double total;
    };
    QList<Row> list;
    for (int i = 0; i < r.rowCount; ++i) {
        const double total = number(r, i, 2);
        // sums of cent amounts: a total below half a cent is 0
        if (std::abs(total) < 0.005)
            continue;
        list.append({db::cell(r, i, 0).toInt(), firstDescription(db::cell(r, i, 1)), total});
    }
    // Sorted here because the order of writing is the order of display. Causals with equal
    // descriptions, ignoring case, follow by number, which keeps the list the same from run to
    // run.
    std::stable_sort(list.begin(), list.end(), [](const Row &a, const Row &b) {
        const int byLabel = a.label.compare(b.label, Qt::CaseInsensitive);
        return byLabel != 0 ? byLabel < 0 : a.number < b.number;
    });
    QList<QVariantList> rows;
    for (const Row &row : std::as_const(list))
        rows << QVariantList{row.number, row.label, row.total};
    writeRows(work, QStringLiteral("tbTRipart"),
              {QStringLiteral("NUMCAUS"), QStringLiteral("CAUSALE"), QStringLiteral("TOTALE")}, rows);
}
