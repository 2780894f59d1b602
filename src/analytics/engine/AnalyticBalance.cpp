/*
 * Reads summed analytic lines from the database, sorted by group, kind, cost type, cost class and
 * account, and turns them into positioned cells of a paged report. The sort carries the logic:
 * groups, sections, subtotals and prefix sums are found by comparing neighbouring lines, so a
 * changed ORDER BY breaks them. For a group, the totals are computed first, then the header, the
 * sections and the result are written. The current row and page live in one AnalysisCellWriter
 * shared by the writing helpers, so the order of their calls fixes the layout.
 */
#include "analytics/engine/AnalyticBalance.h"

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

const QString dashes126(126, u'-');

struct BalanceLine {
    QVariant group;    // CODCENTROC, NUMERO_DOC or nothing
    QString groupName; // CENTRO or the job's DESCRIZIONE
    QString code;
    short kind = 0;      // TIPOCONTO: 1 cost, 2 revenue
    short costType = 0;  // TIPOCOSTO
    short costClass = 0; // SPECIFCOSTO
    double amount = 0;
};

// Values are bound by position: the period's two dates first, then those of W, the order of the
// question marks in the text. The job variant appends neither W nor its values, so the two stay
// matched.
QList<BalanceLine> readLines(const AnalysisRun &run)
{
    const QString &yy = run.year;
    QString sql;
    QVariantList values = analysisPeriodValues(run);
    const QString codeCondition = QStringLiteral(" AND CODCONTO IS NOT NULL AND RTrim(CODCONTO) <> ''");
    QString catalogue;
    if (run.variant == 2) {
        const QString lines = QStringLiteral("tbComm") + yy;
        sql = QStringLiteral("SELECT ") + lines + QStringLiteral(".NUMERO_DOC, MAX(DESCRIZIONE) AS DESCRIZIONE, ") +
              QStringLiteral("CODCONTO, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, SUM(PREZZ_VEND) AS PREZZ_VEND FROM ") +
              lines + QStringLiteral(" INNER JOIN tbCom") + yy + QStringLiteral(" ON ") + lines +
              QStringLiteral(".NUMERO_DOC = tbCom") + yy + QStringLiteral(".NUMERO_DOC") +
              analysisPeriodCondition(lines + QStringLiteral(".DATACONS"), true) + codeCondition +
              QStringLiteral(" GROUP BY ") + lines +
              QStringLiteral(".NUMERO_DOC, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCONTO ORDER BY ") + lines +
              QStringLiteral(".NUMERO_DOC, TIPOCONTO DESC, TIPOCOSTO, SPECIFCOSTO, CODCONTO");
        catalogue = QStringLiteral("COMMESSE.mdf");
    } else {
        const bool byCentre = run.variant == 1;
        const QString keys = byCentre ? QStringLiteral("CODCENTROC, ") : QString();
        // TIPOCONTO DESC puts revenues (2) before costs (1), which is why the revenue section
        // comes first. Type and class precede the account, so an account used under two classes
        // gives two lines.
        sql = QStringLiteral("SELECT ") + keys + (byCentre ? QStringLiteral("MAX(CENTRO) AS CENTRO, ") : QString()) +
              QStringLiteral("CODCONTO, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, SUM(PREZZ_VEND) AS PREZZ_VEND FROM tbMovv") +
              yy + analysisPeriodCondition(QStringLiteral("DATACONS"), true) + codeCondition + run.filter.condition +
              QStringLiteral(" GROUP BY ") + keys + QStringLiteral("TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCONTO") +
              QStringLiteral(" ORDER BY ") + keys + QStringLiteral("TIPOCONTO DESC, TIPOCOSTO, SPECIFCOSTO, CODCONTO");
        values += run.filter.values;
        catalogue = QStringLiteral("CONTABPN.mdf");
    }
    const db::QueryResult r =
        db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + catalogue))->execute(sql, values);
    const int width = int(r.columns.size());
    // The first two columns are the group's key and name, absent in variant 3: the account code is
    // then column 0 instead of 2, and the four fields after it shift along.
    const int first = run.variant == 3 ? 0 : 2;
    QList<BalanceLine> lines;
    lines.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        const auto at = [&](int column) { return r.cells.value(i * width + column); };
        BalanceLine l;
        if (run.variant != 3) {
            l.group = at(0);
            l.groupName = at(1).toString().trimmed();
        }
        l.code = at(first).toString().trimmed();
        l.kind = short(at(first + 1).toInt());
        l.costType = short(at(first + 2).toInt());
        l.costClass = short(at(first + 3).toInt());
        l.amount = at(first + 4).toDouble();
        // Without a code a line could not be told from the empty text that marks a section's end,
        // and a kind other than 1 or 2 belongs to neither section.
        if (l.code.isEmpty() || (l.kind != 1 && l.kind != 2))
            continue;
        lines.append(l);
    }
    return lines;
}

// The chart's descriptions by code, read once per code (bound).
class ChartDescriptions
{
public:
    ChartDescriptions()
        : session_(db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"))))
    {
    }
    // The description (empty when null); none when the chart lacks the code.
    std::optional<QString> of(const QString &code)
    {
        // A stored empty optional is a hit too, so a code the chart lacks is queried once; its
        // message still shows again for a later line with that code.
        if (auto it = known_.constFind(code); it != known_.cend())
            return *it;
        const db::QueryResult r =
            session_->execute(QStringLiteral("SELECT CODCONTO, DESCR1 FROM tbXPConti WHERE CODCONTO = ?"), {code});
        std::optional<QString> found;
        if (r.rowCount > 0)
            found = r.cells.value(1).toString().trimmed();
        known_.insert(code, found);
        return found;
    }

private:
    std::shared_ptr<db::Session> session_;
    QHash<QString, std::optional<QString>> known_;
};

void missingAccount(const QString &code)
{
    ui::MsgBox(DizionMsg(659) + u' ' + code + u'!', ui::vbInformation, zavroTitle);
}

double share(double amount, double total)
{
    return total > 0 ? amount / total * 100 : 0;
}

class BalanceWriter
{
public:
    BalanceWriter(const AnalysisRun &run, AnalysisPages &pages) : run_(run), pages_(pages), out_(pages) {}

    void write(const QList<BalanceLine> &lines)
    {
        qsizetype at = 0;
        // header() raises the page before writing, so starting at 0 makes the first page 1 and
        // leaves the final value as the page count.
        out_.page = 0;
        while (at < lines.size()) {
            qsizetype end = at + 1;
            while (end < lines.size() && lines[end].group == lines[at].group)
                ++end;
            group(lines, at, end);
            at = end;
        }
        pages_.pages = out_.page;
    }

private:
    const AnalysisRun &run_;
    AnalysisPages &pages_;
    AnalysisCellWriter out_;
    ChartDescriptions chart_;
    // Points into the list given to write(), which must outlive the writing; header() reads it
    // again on a page that continues the group.
    const BalanceLine *groupLine_ = nullptr;
    BalanceClassTotals classes_;

    int firstRow() const { return run_.variant == 3 ? 5 : 7; }

    void header()
    {
        ++out_.page;
        const int p = run_.variant;
        if (p == 1)
            out_.text(1, 47, DizionMsg(1037) + QStringLiteral(" - ") + DizionMsg(1041));
        else if (p == 2)
            out_.text(1, 51, DizionMsg(1037) + QStringLiteral(" - ") + DizionMsg(1042));
        else
            out_.text(1, 57, DizionMsg(1037));
        out_.text(2, 5,
                  DizionMsg(1005) + u' ' + analysisHeaderDate(run_.from) + QStringLiteral("  ") + DizionMsg(1006) +
                      u' ' + analysisHeaderDate(run_.to));
        out_.text(2, 120, DizionMsg(1043) + u' ' + QString::number(out_.page));
        out_.text(3, 2, dashes126);
        if (p == 1 || p == 2) {
            out_.text(4, 4,
                      DizionMsg(p == 1 ? 1041 : 1042) + QStringLiteral(": ") + groupLine_->group.toString() +
                          QStringLiteral("  ") + groupLine_->groupName);
            out_.text(5, 2, dashes126);
        }
        out_.row = firstRow();
    }

    void sectionTitle(short kind)
    {
        out_.text(out_.row, 4, DizionMsg(kind == 1 ? 1047 : 1048).toUpper());
        out_.text(++out_.row, 2, dashes126);
    }

    // A page that is full goes on under a new header, with the section's title again.
    void keepOnPage(short kind)
    {
        // Tested once per account, after its prefix lines, so these stay on the account's page
        // even when they pass the limit.
        if (out_.row < balanceLastRow)
            return;
        header();
        sectionTitle(kind);
    }

    void line(const QString &code, const QString &description, double amount, double percent)
    {
        const int r = ++out_.row;
        out_.text(r, 4, code);
        out_.text(r, 12, description);
        out_.text(r, 96, QStringLiteral("|"));
        out_.number(r, 97, amount, QStringLiteral("ZMax"));
        out_.text(r, 113, QStringLiteral("|"));
        out_.number(r, 112, percent, QStringLiteral("Z#,###.#0"));
        out_.text(r, 125, QStringLiteral("%"));
    }

    void prefixLine(const QString &prefix, double amount, double sectionTotal)
    {
        line(prefix, chart_.of(prefix).value_or(QString()), amount, share(amount, sectionTotal));
    }

    void group(const QList<BalanceLine> &lines, qsizetype from, qsizetype to)
    {
        groupLine_ = &lines[from];
        double costs = 0, revenues = 0;
        classes_ = {};
        // The totals are needed before the first line prints, as prefix shares divide by the
        // section total. A cost whose type or class is out of range still counts in costs, but not
        // in that subtotal.
        for (qsizetype i = from; i < to; ++i) {
            const BalanceLine &l = lines[i];
            if (l.kind == 2) {
                revenues += l.amount;
                continue;
            }
            costs += l.amount;
            if (l.costType >= 1 && l.costType <= 2)
                classes_.byType[l.costType - 1] += l.amount;
            if (l.costClass >= 1 && l.costClass <= 5)
                classes_.byClass[l.costClass - 1] += l.amount;
        }
        header();
        qsizetype at = from;
        while (at < to) {
            qsizetype end = at + 1;
            while (end < to && lines[end].kind == lines[at].kind)
                ++end;
            section(lines, at, end, lines[at].kind == 1 ? costs : revenues);
            at = end;
        }
        const double result = revenues - costs;
        const QString label = result > 0 ? QStringLiteral("   (Utile)") : QStringLiteral(" (Perdita)");
        // section() leaves the row two below its closing rule: with the rule on row 30 the row is
        // 32, so the result goes on 31 and its underline on 32. A result of exactly 0 takes the
        // loss label.
        out_.text(out_.row - 1, 66, DizionMsg(1046) + label);
        out_.number(out_.row - 1, 97, result, QStringLiteral("ZMax"));
        out_.text(out_.row, 66, QString(46, u'-'));
    }

    // The total of the consecutive accounts of the section that share the account's first two
    // characters (the category run).
    static double categoryRun(const QList<BalanceLine> &lines, qsizetype at, qsizetype from, qsizetype to)
    {
        // Walks back and then forward from the account while the prefix holds. With 0101 at 60,
        // 0102 at 40 and then 0201, the run is 100 and 0101 gets 60 percent. The same prefix met
        // again after another one is a separate run, and accounts missing from the chart count
        // too.
        const QString category = lines[at].code.left(2);
        qsizetype first = at;
        while (first > from && lines[first - 1].code.left(2) == category)
            --first;
        double run = 0;
        for (qsizetype k = first; k < to && lines[k].code.left(2) == category; ++k)
            run += lines[k].amount;
        return run;
    }

    void section(const QList<BalanceLine> &lines, qsizetype from, qsizetype to, double sectionTotal)
    {
        const short kind = lines[from].kind;
        const bool costs = kind == 1;
        const int codeLength = 2 * qBound(1, run_.lastLevel, 3);
        sectionTitle(kind);
        short currentType = lines[from].costType;
        short currentClass = lines[from].costClass;
        bool restart = false;
        // the running sums of the current 2- and 4-character prefixes, and whether an account
        // of theirs was found in the chart
        double category = 0, group4 = 0;
        bool categorySeen = false, group4Seen = false;
        for (qsizetype i = from; i < to; ++i) {
            const BalanceLine &l = lines[i];
            if (costs) {
                // A change closes the class just left, while the current values still name it; the
                // class comes before the type because it is the inner level. Adding 10 maps types
                // 1 and 2 to kinds 11 and 12.
                if (l.costClass != currentClass)
                    ElabBil(currentClass, out_, classes_);
                if (l.costType != currentType)
                    ElabBil(short(10 + currentType), out_, classes_);
                currentType = l.costType;
                currentClass = l.costClass;
            }
            const std::optional<QString> description = chart_.of(l.code);
            if (!description) {
                // The account stays out of the prefix sums but remains in the section total, which
                // was computed beforehand. The prefix tests below still run, so a prefix ending
                // here prints what its known accounts added.
                missingAccount(l.code);
                restart = true;
            } else {
                if (restart) {
                    sectionTitle(kind);
                    restart = false;
                }
                // Longer codes get no line of their own and feed the prefix sums instead. At level
                // 2, 010101 at 70 and 010102 at 30 are followed by one line for 0101 with 100.
                if (l.code.size() <= codeLength)
                    line(l.code.left(codeLength), *description, l.amount,
                         share(l.amount, categoryRun(lines, i, from, to)));
                category += l.amount;
                group4 += l.amount;
                categorySeen = group4Seen = true;
            }
            // Empty after the last account; as readLines drops empty codes, both prefixes then
            // differ and the open sums are closed.
            const QString next = i + 1 < to ? lines[i + 1].code : QString();
            if (next.left(4) != l.code.left(4)) {
                // An account of four characters or fewer has already printed as its own line, so
                // no prefix line repeats it.
                if (group4Seen && l.code.size() > 4 && codeLength >= 4)
                    prefixLine(l.code.left(4), group4, sectionTotal);
                group4 = 0;
                group4Seen = false;
            }
            if (next.left(2) != l.code.left(2)) {
                if (categorySeen && l.code.size() > 2)
                    prefixLine(l.code.left(2), category, sectionTotal);
                category = 0;
                categorySeen = false;
            }
            keepOnPage(kind);
        }
        if (costs) {
            // The loop prints a subtotal when the next line differs, so the last class and type
            // are closed here.
            ElabBil(currentClass, out_, classes_);
            ElabBil(short(10 + currentType), out_, classes_);
            out_.text(++out_.row, 2, dashes126);
            out_.text(++out_.row, 83, DizionMsg(1044).toUpper());
            out_.number(out_.row, 97, sectionTotal, QStringLiteral("Max"));
        } else {
            out_.text(++out_.row, 2, dashes126);
            out_.text(++out_.row, 82, DizionMsg(1045).toUpper());
            out_.number(out_.row, 97, sectionTotal, QStringLiteral("Max"));
        }
        out_.text(++out_.row, 2, dashes126);
        out_.row += 2;
    }
};

} // namespace

void ElabBil(short kind, AnalysisCellWriter &out, const BalanceClassTotals &totals)
{
    struct Kind {
        short kind;
        int message;
        int column;
    };
    static const Kind kinds[] = {{1, 10276, 84}, {2, 10277, 84},  {3, 10278, 78}, {4, 10279, 78},
                                 {5, 10280, 72}, {11, 10281, 82}, {12, 10282, 80}};
    // A kind outside the table, such as 0 for a missing class or 10 for a missing type, matches
    // nothing and prints nothing. The table also guards the array indexes: 5 reads byClass[4], 12
    // reads byType[1].
    for (const Kind &k : kinds) {
        if (k.kind != kind)
            continue;
        const double total = kind <= 5 ? totals.byClass[kind - 1] : totals.byType[kind - 11];
        if (!(total > 0))
            return;
        const int r = ++out.row;
        out.text(r, 2, QString(72, u'-'));
        out.text(r, k.column, DizionMsg(k.message));
        out.text(r, 96, QStringLiteral("|"));
        out.number(r, 97, total, QStringLiteral("Max"));
        out.text(r, 113, QStringLiteral("|"));
        return;
    }
}

AnalysisPages analyticBalancePages(const AnalysisRun &run)
{
    AnalysisPages pages;
    const QList<BalanceLine> lines = readLines(run);
    // Also true when the statement returned rows but readLines dropped them; no page is then
    // started.
    if (lines.isEmpty()) {
        pages.noRows = true;
        return pages;
    }
    BalanceWriter(run, pages).write(lines);
    return pages;
}
