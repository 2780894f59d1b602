/*
 * Builds the SQL text and the bound values for the job lists and a job's lines, and runs nothing
 * itself: the caller executes what it gets back. The opening, search and filter lists all go
 * through listStatement, which puts the row limit, condition and order in their places. Field,
 * table and column names are joined into the text as they come, so callers must pass names of the
 * program and never typed text.
 */
#include "jobs/engine/JobListStatements.h"

#include "core/TextRoutines.h"

#include <QStringList>

namespace
{

const QString numberOrder = QStringLiteral(" ORDER BY NUMERO_DOC");
const QString newestFirst = QStringLiteral(" ORDER BY NUMERO_DOC DESC");

// "SELECT [TOP(26) ]fields FROM table" + condition + the order of the list.
QString listStatement(const QString &fields, const QString &table, const QString &condition, bool newestOnly,
                      bool limited)
{
    // The limit needs both flags because TOP(26) means the newest jobs only under the descending
    // order; with the ascending one it would cut the list to the oldest 26.
    return QStringLiteral("SELECT ") + (newestOnly && limited ? QStringLiteral("TOP(26) ") : QString()) + fields +
           QStringLiteral(" FROM ") + table + condition + (newestOnly ? newestFirst : numberOrder);
}

} // namespace

QString jobYearsCondition()
{
    // The length test is needed as well as the digit test: "tbComm2024" has the digits "20" in
    // places 7 and 8 and would pass without it, while "tbComm24" passes both.
    return QStringLiteral("SubString(Name, 1, 6) = 'tbComm' AND LEN(Name) = 8 AND SubString(Name, 7, 2) LIKE "
                          "'[0-9][0-9]'");
}

JobStatement jobListOpening(const QString &fields, const QString &table, bool newestOnly, const QString &restriction,
                            qlonglong value)
{
    // Without a restriction `value` is ignored. Both branches leave the limit on, so with
    // newestOnly a single customer's opening list also stops at 26 jobs.
    if (restriction.isEmpty())
        return {listStatement(fields, table, QString(), newestOnly, true), {}};
    return {listStatement(fields, table, QStringLiteral(" WHERE ") + restriction + QStringLiteral(" = ?"), newestOnly,
                          true),
            {value}};
}

JobStatement jobListSearch(const QString &fields, const QString &table, const QString &field, const QString &text,
                           bool newestOnly)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {listStatement(fields, table, QString(), newestOnly, true), {}};
    // The number is searched as the text it is written with: "12" finds 12, 120, 1234 …
    if (field == QLatin1String("NUMERO_DOC"))
        return {listStatement(fields, table, QStringLiteral(" WHERE CAST(NUMERO_DOC AS VARCHAR(12)) LIKE ? ESCAPE '!'"),
                              newestOnly, false),
                {escapedLikeText(typed) + u'%'}};
    // No ESCAPE here, so typed wildcards stay active: "ros" becomes "ros%", and "%ros" becomes
    // "%ros%", which finds the text anywhere in the field.
    return {
        listStatement(fields, table, QStringLiteral(" WHERE ") + field + QStringLiteral(" LIKE ?"), newestOnly, false),
        {typed + u'%'}};
}

JobCustomerSearch jobListCustomerSearch(const QString &fields, const QString &table, bool nameBlank, bool newestOnly)
{
    // The statement ends at the table name and the order lacks its ORDER BY keyword, because the
    // name's condition still has to go between the two.
    return {QStringLiteral("SELECT ") + (newestOnly && nameBlank ? QStringLiteral("TOP(26) ") : QString()) + fields +
                QStringLiteral(" FROM ") + table,
            newestOnly ? QStringLiteral("NUMERO_DOC DESC") : QStringLiteral("NUMERO_DOC")};
}

JobFilteredList jobListFiltered(const QString &fields, const QString &table, const JobListFilter &filter,
                                bool yearChange, bool newestOnly)
{
    // Each condition is added together with its value, so the placeholders and params stay in the
    // same order; a new filter must keep the pair together.
    QStringList conditions;
    QVariantList params;
    if (!filter.group.isEmpty()) {
        conditions << QStringLiteral("GRUPPO_MRC = ?");
        params << filter.group;
    }
    if (!filter.state.isEmpty()) {
        conditions << QStringLiteral("EVASO = ?");
        params << filter.state;
    }
    // the third entry of the approvals ("every job") filters nothing
    if (filter.approval == 0 || filter.approval == 1) {
        conditions << QStringLiteral("VISTOP = ?");
        params << filter.approval;
    }
    const QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // With newestOnly and a state chosen, every matching job is read, unless the year has just
    // changed, when the 26 newest matches are.
    return {{listStatement(fields, table, where, newestOnly, where.isEmpty() || yearChange), params},
            listStatement(fields, table, QString(), newestOnly, true)};
}

JobLinesView jobLinesView(qlonglong jobNumber, JobLineKinds kinds, JobLineOrder order, int dateStyle)
{
    JobLinesView view;
    view.condition = QStringLiteral("NUMERO_DOC = ?");
    view.params << jobNumber;
    // These conditions carry no placeholder, so params keeps the job number alone. A line whose
    // TIPO is NULL meets neither test and shows only under All.
    if (kinds == JobLineKinds::Articles)
        view.condition += QStringLiteral(" AND TIPO <> 'L'");
    else if (kinds == JobLineKinds::Processing)
        view.condition += QStringLiteral(" AND TIPO = 'L'");
    // SQZ ends each order, so lines with the same date or position keep a fixed sequence. The CASE
    // key comes first because SQL Server turns an empty string into 1 January 1900 and sorts NULL
    // lowest, which would put undated lines at the top.
    switch (order) {
    case JobLineOrder::Natural:
        view.order = QStringLiteral("SQZ");
        break;
    case JobLineOrder::DeliveryDate:
        // The delivery date is read by the one date rule, whatever its length; a line
        // without one comes after the dated lines.
        view.order = QStringLiteral("CASE WHEN LEN(ISNULL(DATACONS, '')) = 0 THEN 1 ELSE 0 END, "
                                    "CONVERT(datetime, DATACONS, %1), SQZ")
                         .arg(dateStyle);
        break;
    case JobLineOrder::Position:
        view.order = QStringLiteral("POSIZIONE, SQZ");
        break;
    }
    return view;
}
