/*
 * Sets actual amounts beside budgeted ones, account by account, as cells of a paged report. One
 * statement unites the year's movement or job lines with the budget rows; its rows are signed,
 * marked as actual or budget and handed to a writer that sums neighbouring rows into centre lines,
 * account totals and totals per four-character prefix. The writer depends on the statement's order
 * by account and centre, and the bound values must follow the statement's two halves. The row and
 * page kept in the writer's AnalysisCellWriter are shared by its printing methods.
 */
#include "analytics/engine/BudgetAgainstActual.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

#include <QHash>
#include <optional>

namespace
{

const QString dashes128(128, u'-');

// NomeDbDitta is given a local copy, and what the copy holds afterwards is the database name put
// before .dbo. in the statement.
QString companyCatalogue(const QString &base)
{
    QString catalogue = base;
    NomeDbDitta(catalogue, GCompanyFolder().PathDitta);
    return catalogue;
}

struct BudgetSourceRow {
    QString code;
    QVariant centre;
    QString centreName;
    double amount = 0;
    bool actual = false;
};

struct Amounts {
    double actual = 0;
    double budget = 0;
    void add(const Amounts &o)
    {
        actual += o.actual;
        budget += o.budget;
    }
};

class BudgetWriter
{
public:
    BudgetWriter(const AnalysisRun &run, AnalysisPages &pages)
        : run_(run), out_(pages),
          chart_(db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"))))
    {
        // The job statement selects no CENTRO, so this variant looks the names up by number;
        // variant 1 prints the name carried in its rows.
        if (run.variant == 2) {
            const db::QueryResult r = chart_->execute(QStringLiteral("SELECT NUMERO, CENTRO FROM tbXCdC"));
            for (int i = 0; i < r.rowCount; ++i)
                centres_.insert(r.cells.value(i * 2).toLongLong(), r.cells.value(i * 2 + 1).toString().trimmed());
        }
    }

    void write(const QList<BudgetSourceRow> &rows)
    {
        out_.page = 0;
        header();
        Amounts groupTotal;
        QString group;
        bool first = true;
        qsizetype at = 0;
        while (at < rows.size()) {
            qsizetype end = at + 1;
            while (end < rows.size() && rows[end].code.compare(rows[at].code, Qt::CaseInsensitive) == 0)
                ++end;
            const QString code = rows[at].code;
            // Groups share the first four characters. For 0101, 010102 and 0201, the first opens
            // group 0101 under heading 01, the second stays in it under its own heading 010102,
            // and the third prints the total of 0101 before opening 0201 under heading 02.
            const bool newGroup = first || code.left(4).compare(group, Qt::CaseInsensitive) != 0;
            if (newGroup) {
                if (!first)
                    groupLine(group, groupTotal);
                group = code.left(4);
                groupTotal = {};
            }
            first = false;
            heading(newGroup ? code.left(2) : code);
            const Amounts account = accountLines(rows, at, end);
            groupTotal.add(account);
            const int r = ++out_.row;
            out_.text(r, 49, DizionMsg(1053) + QStringLiteral("  ") + code);
            values(r, account);
            out_.text(++out_.row, 1, dashes128);
            // Tested after a complete account, so its heading, lines and total stay on one page; a
            // group's total may fall on the next.
            if (out_.row > budgetLastRow)
                header();
            at = end;
        }
        // The loop prints a group's total when the next group starts, so the last one is printed
        // here; with no rows there is none.
        if (!first)
            groupLine(group, groupTotal);
    }

    short pages() const { return out_.page; }

private:
    const AnalysisRun &run_;
    AnalysisCellWriter out_;
    std::shared_ptr<db::Session> chart_;
    QHash<qlonglong, QString> centres_;
    QHash<QString, std::optional<QString>> known_;

    void header()
    {
        ++out_.page;
        static const int titles[3][2] = {{1050, 37}, {1051, 42}, {1052, 46}};
        const auto &title = titles[qBound(1, int(run_.variant), 3) - 1];
        out_.text(1, title[1], DizionMsg(1049) + QStringLiteral(" - ") + DizionMsg(title[0]));
        out_.text(3, 5,
                  DizionMsg(1005) + u' ' + analysisHeaderDate(run_.from) + QStringLiteral("  ") + DizionMsg(1006) +
                      u' ' + analysisHeaderDate(run_.to));
        out_.text(3, 118, DizionMsg(1043) + u' ' + QString::number(out_.page));
        out_.text(4, 1, dashes128);
        out_.text(5, 3, DizionMsg(10282 + qBound(1, int(run_.variant), 3)));
        out_.text(6, 1, dashes128);
        out_.row = 6;
    }

    std::optional<QString> chartDescription(const QString &code)
    {
        if (auto it = known_.constFind(code); it != known_.cend())
            return *it;
        const db::QueryResult r =
            chart_->execute(QStringLiteral("SELECT CODCONTO, DESCR1 FROM tbXPConti WHERE CODCONTO = ?"), {code});
        std::optional<QString> found;
        if (r.rowCount > 0)
            found = r.cells.value(1).toString().trimmed();
        known_.insert(code, found);
        return found;
    }

    void heading(const QString &code)
    {
        const std::optional<QString> description = chartDescription(code);
        // Just the heading is dropped: the account's value lines and totals still print.
        if (!description) {
            ui::MsgBox(DizionMsg(659) + u' ' + code + u'!', ui::vbInformation, zavroTitle);
            return;
        }
        const int r = ++out_.row;
        out_.text(r, 3, code);
        out_.text(r, 11, *description);
    }

    void values(int r, const Amounts &a)
    {
        // Costs arrive negative, so an actual cost of 120 against a budget of 100 is -120 less
        // -100, a difference of -20, and -20 / -100 gives +20 percent. Costs above budget thus
        // lower the difference but raise the percentage.
        const double difference = a.actual - a.budget;
        out_.number(r, 67, a.actual, QStringLiteral("ZMax"));
        out_.number(r, 82, a.budget, QStringLiteral("ZMax"));
        out_.number(r, 99, difference, QStringLiteral("ZMax"));
        if (a.budget == 0)
            out_.text(r, 123, QStringLiteral("0,0"));
        else
            out_.number(r, 114, difference / a.budget * 100, QStringLiteral("Z##.#0"));
    }

    // The value lines of an account; its totals.
    Amounts accountLines(const QList<BudgetSourceRow> &rows, qsizetype from, qsizetype to)
    {
        Amounts account;
        qsizetype at = from;
        while (at < to) {
            qsizetype end = at + 1;
            // Variant 3 takes the account's rows as one line across its centres; the others end
            // the line where the centre changes, which relies on the statement's order.
            if (run_.variant != 3)
                while (end < to && rows[end].centre == rows[at].centre)
                    ++end;
            else
                end = to;
            Amounts line;
            for (qsizetype k = at; k < end; ++k)
                (rows[k].actual ? line.actual : line.budget) += rows[k].amount;
            // A centre whose two sums are both zero gets no line; the account total still prints,
            // even at zero.
            if (line.actual != 0 || line.budget != 0) {
                const int r = ++out_.row;
                if (run_.variant != 3) {
                    out_.text(r, 8, rows[at].centre.toString());
                    QString name = run_.variant == 1 ? rows[at].centreName
                                                     : centres_.value(rows[at].centre.toLongLong(), QString());
                    if (name.isEmpty())
                        name = QStringLiteral("***");
                    out_.text(r, 11, name);
                }
                values(r, line);
                account.add(line);
            }
            at = end;
        }
        return account;
    }

    void groupLine(const QString &group, const Amounts &total)
    {
        const int r = ++out_.row;
        out_.text(r, 49, DizionMsg(1053) + QStringLiteral("  ") + group);
        values(r, total);
        out_.text(++out_.row, 1, dashes128);
        ++out_.row;
    }
};

} // namespace

BudgetClassification classifyBudgetRow(const QVariant &marker, const QVariant &kind, double amount)
{
    // Kind 1 is a cost and turns negative, so sums over an account net costs against revenues. The
    // marker is compared trimmed and in upper case: kind 1, amount 250 and marker " m" give -250
    // as actual; another marker or none means budget.
    const QString m = marker.toString().trimmed().toUpper();
    return {kind.toInt() == 1 ? -amount : amount, m == QLatin1String("C") || m == QLatin1String("M")};
}

QString budgetStatement(const AnalysisRun &run)
{
    const QString budget = companyCatalogue(QStringLiteral("CONTAB")) + QStringLiteral(".dbo.tbXBudget");
    // The same condition goes into both halves, so its question marks occur twice. UNION ALL keeps
    // equal rows that UNION would merge, and the closing ORDER BY sorts the joined result,
    // bringing an account's actual and budget rows together.
    const QString where = analysisPeriodCondition(QStringLiteral("DATACONS"), true) + run.filter.condition;
    if (run.variant == 2) {
        const QString columns = QStringLiteral("SELECT CODCONTO, CODCENTROC, XYZ, TIPOCONTO, SUM(PREZZ_VEND) AS "
                                               "PREZZ_VEND");
        const QString grouping = QStringLiteral(" GROUP BY CODCONTO, CODCENTROC, XYZ, TIPOCONTO");
        return columns + QStringLiteral(" FROM ") + companyCatalogue(QStringLiteral("COMMESSE")) +
               QStringLiteral(".dbo.tbComm") + run.year + where + grouping + QStringLiteral(" UNION ALL ") + columns +
               QStringLiteral(" FROM ") + budget + where + grouping + QStringLiteral(" ORDER BY CodConto, CodCentroC");
    }
    const QString columns =
        QStringLiteral("SELECT CODCONTO, CODCENTROC, MAX(CENTRO) AS CENTRO, XYZ, TIPOCONTO, SUM(PREZZ_VEND) AS "
                       "PREZZ_VEND");
    const QString grouping = QStringLiteral(" GROUP BY CODCONTO, CODCENTROC, XYZ, TIPOCONTO");
    return columns + QStringLiteral(" FROM ") + companyCatalogue(QStringLiteral("CONTABPN")) +
           QStringLiteral(".dbo.tbMovv") + run.year + where + grouping + QStringLiteral(" UNION ALL ") + columns +
           QStringLiteral(" FROM ") + budget + where + grouping + QStringLiteral(" ORDER BY CodConto, CodCentroC");
}

QVariantList budgetStatementValues(const AnalysisRun &run)
{
    QVariantList values;
    // One pass per half of the union: with one centre bound, the values are from, to, centre,
    // from, to, centre.
    for (int side = 0; side < 2; ++side)
        values << analysisPeriodValues(run) << run.filter.values;
    return values;
}

AnalysisPages budgetAgainstActualPages(const AnalysisRun &run)
{
    AnalysisPages pages;
    const QString file = run.variant == 2 ? QStringLiteral("COMMESSE.mdf") : QStringLiteral("CONTABPN.mdf");
    const db::QueryResult r = db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + file))
                                  ->execute(budgetStatement(run), budgetStatementValues(run));
    const bool names = run.variant != 2;
    const int width = int(r.columns.size());
    QList<BudgetSourceRow> rows;
    rows.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        const auto at = [&](int column) { return r.cells.value(i * width + column); };
        BudgetSourceRow row;
        row.code = at(0).toString().trimmed();
        if (row.code.isEmpty())
            continue;
        row.centre = at(1);
        // Variant 2 has no name column, so the later columns are read by a moving index: the
        // amount is column 5 with names and 4 without.
        int c = 2;
        if (names)
            row.centreName = at(c++).toString().trimmed();
        const QVariant marker = at(c++);
        const QVariant kind = at(c++);
        const BudgetClassification k = classifyBudgetRow(marker, kind, at(c).toDouble());
        row.amount = k.amount;
        row.actual = k.actual;
        rows.append(row);
    }
    // Tests what the statement returned, not what was kept: if the rows had nothing but blank
    // codes, the report is one page with its header.
    if (r.rowCount == 0) {
        pages.noRows = true;
        return pages;
    }
    BudgetWriter writer(run, pages);
    writer.write(rows);
    pages.pages = writer.pages();
    return pages;
}
