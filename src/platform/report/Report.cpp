/*
 * Turns a report definition and the rows of its tables into a list of pages. A Report copies from
 * the definition what a run may change, and the setters alter only these copies. render() gathers
 * one set of rows per table and joins them; layOut() then compiles the formula texts against the
 * joined columns, selects, sorts, computes aggregates and hands the result to layOutRecords().
 * That order matters, because aggregates and group starts count only the records kept, in their
 * final order. Both methods are const, so a report can be rendered repeatedly with changes in
 * between.
 */
#include "platform/report/Report.h"

#include "platform/report/ReportLayout.h"
#include "platform/reportdefs/ReportError.h"
#include "platform/vb/Dates.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

namespace report
{

// Reads definition_ rather than the parameter, which has been moved from by then. Names become
// upper-case keys, so lookups ignore case and a later duplicate replaces an earlier one. The print
// date is today's until setPrintDate() changes it.
Report::Report(ReportDefinition definition, const QString &path) : definition_(std::move(definition)), path_(path)
{
    for (const TableDefinition &t : definition_.tables)
        tables_ << ReportTable{t.name, t.catalogue, t.location, {}};
    for (const auto &f : definition_.formulas)
        formulaTexts_.insert(f.first.toUpper(), f.second);
    for (const auto &p : definition_.parameters)
        parameters_.insert(p.first.toUpper(), p.second);
    selection_ = definition_.selection;
    printDate_ = vb::Date();
}

std::unique_ptr<Report> Report::open(const QString &hostFile)
{
    return std::make_unique<Report>(ReportDefinition::load(hostFile), hostFile);
}

void Report::bindTable(int number, TableRows rows)
{
    if (number < 1 || number > tables_.size())
        throw ReportError(QStringLiteral("The report has no table %1").arg(number));
    bound_.insert(number, std::move(rows));
}

void Report::discardSavedData()
{
    // A definition holds no rows of its own: every render reads its tables afresh.
}

void Report::setParameter(const QString &name, const QString &value)
{
    const QString key = name.trimmed().toUpper();
    if (!parameters_.contains(key))
        throw ReportError(QStringLiteral("The report has no parameter '%1'").arg(name));
    parameters_.insert(key, value);
}

void Report::setFormula(const QString &name, const QString &text)
{
    const QString key = name.trimmed().toUpper();
    if (!formulaTexts_.contains(key))
        throw ReportError(QStringLiteral("The report has no formula field '%1'").arg(name));
    // Parsed only as a check, and before the insert, so a text that fails leaves the old one in
    // force.
    Formula::parse(text);
    formulaTexts_.insert(key, text);
}

// A text that starts with // is stored unparsed, and layOut() then keeps every record. Aggregates
// are refused because they are computed only after the selection.
void Report::setRecordSelectionFormula(const QString &text)
{
    if (!text.trimmed().startsWith(QLatin1String("//")) && Formula::parse(text).hasAggregates())
        throw ReportError(QStringLiteral("Formula: an aggregate cannot select the records [%1]").arg(text));
    selection_ = text;
}

void Report::addSortField(const QString &table, const QString &field)
{
    sorts_ << table + u'.' + field;
}

// Bound rows are keyed from 1, while tables_ counts from 0. joinTables() pairs rows with
// definitions by position, so the list behind tables() must keep the definition's order and
// length.
PageList Report::render(const TableReader &reader) const
{
    QList<TableRows> data;
    for (qsizetype t = 0; t < tables_.size(); ++t) {
        const auto it = bound_.constFind(int(t) + 1);
        if (it != bound_.constEnd())
            data << it.value();
        else if (reader)
            data << reader(tables_[t]);
        else
            throw ReportError(QStringLiteral("No rows for the table %1 of the report").arg(tables_[t].name));
    }
    return layOut(joinTables(definition_.tables, data));
}

PageList Report::layOut(Records records) const
{
    const ReportDefinition &d = definition_;
    // formula fields, bound to the record layout
    std::map<QString, Formula> formulaStore;
    for (auto it = formulaTexts_.constBegin(); it != formulaTexts_.constEnd(); ++it) {
        Formula f = Formula::parse(it.value());
        f.bind(records.layout);
        formulaStore.emplace(it.key(), std::move(f));
    }
    // Points into formulaStore. The nodes of a std::map do not move, so the pointers stay valid as
    // long as the map lives.
    QHash<QString, const Formula *> formulas;
    for (const auto &[name, formula] : formulaStore)
        formulas.insert(name, &formula);
    auto compile = [&](const QString &text) {
        Formula f = Formula::parse(text);
        f.bind(records.layout);
        return f;
    };
    // One context serves every evaluation: its row is set before evaluating and cleared after each
    // loop, since the rows it points to are replaced by the selection and the sort.
    FormulaContext context;
    context.formulas = &formulas;
    context.parameters = &parameters_;
    context.printDate = printDate_;
    context.style = &style_;

    // record selection
    if (!selection_.trimmed().isEmpty() && !selection_.trimmed().startsWith(QLatin1String("//"))) {
        const Formula selection = compile(selection_);
        QList<QVariantList> kept;
        kept.reserve(records.rows.size());
        for (const QVariantList &row : std::as_const(records.rows)) {
            context.row = &row;
            if (selection.isTrue(context))
                kept << row;
        }
        records.rows = std::move(kept);
        context.row = nullptr;
    }

    // sort: groups, the report's own sort fields, then the added ones
    std::vector<Formula> groupKeys, groupShown;
    for (const GroupDefinition &g : d.groups) {
        groupKeys.push_back(compile(g.key));
        groupShown.push_back(compile(g.shown));
    }
    std::vector<Formula> sortKeys;
    for (const QString &s : d.sorts)
        sortKeys.push_back(compile(s));
    for (const QString &s : sorts_)
        sortKeys.push_back(compile(u'{' + s + u'}'));
    if (!groupKeys.empty() || !sortKeys.empty()) {
        // Each record's keys are evaluated once here, not at every comparison. A list of indexes
        // is then sorted and the rows are copied in its order: keys B, A, B give 1, 0, 2.
        QList<QVariantList> keyValues;
        keyValues.reserve(records.rows.size());
        for (const QVariantList &row : std::as_const(records.rows)) {
            context.row = &row;
            QVariantList k;
            for (const Formula &f : groupKeys)
                k << f.evaluate(context);
            for (const Formula &f : sortKeys)
                k << f.evaluate(context);
            keyValues << k;
        }
        context.row = nullptr;
        std::vector<int> order(size_t(records.rows.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // The first key that differs decides. The stable sort keeps records with equal keys in the
        // order the join gave them.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (qsizetype k = 0; k < keyValues[a].size(); ++k) {
                const int c = compareSortValues(keyValues[a][k], keyValues[b][k]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        QList<QVariantList> sorted;
        sorted.reserve(records.rows.size());
        for (int i : order)
            sorted << records.rows[i];
        records.rows = std::move(sorted);
    }

    std::vector<Formula> columns;
    for (const ColumnDefinition &c : d.columns)
        columns.push_back(compile(c.expression));
    // Keyed by text, so an expression used in several bands is stored once. The layout looks bands
    // up with at(), which throws for a text that was not entered here.
    std::map<QString, Formula> bands;
    for (const QString &text : QStringList{d.title})
        bands.emplace(text, compile(text));
    for (const QList<BandItem> *items : {&d.header, &d.footer, &d.reportHeader, &d.reportFooter})
        for (const BandItem &b : *items)
            if (!bands.count(b.expression))
                bands.emplace(b.expression, compile(b.expression));

    // aggregates, over the records as they are now chosen and ordered
    bool aggregates =
        std::any_of(columns.begin(), columns.end(), [](const Formula &f) { return f.hasAggregates(); }) ||
        std::any_of(groupShown.begin(), groupShown.end(), [](const Formula &f) { return f.hasAggregates(); });
    for (const auto &[text, f] : formulaStore)
        aggregates = aggregates || f.hasAggregates();
    for (const auto &[text, f] : bands)
        aggregates = aggregates || f.hasAggregates();
    if (aggregates) {
        AggregateScope scope;
        scope.rows = &records.rows;
        scope.context = context;
        const int n = int(records.rows.size());
        for (qsizetype g = 0; g < d.groups.size(); ++g) {
            scope.groupKeys << normalisedFormula(d.groups[g].key);
            // starts[r] is the first record of the group that holds record r. The outer keys are
            // compared too, so a change outside also starts the inner group anew: outer A, A, B, B
            // with inner x, x, x, y gives 0, 0, 2, 3 for the inner group.
            std::vector<int> starts(size_t(n), 0);
            QVariantList previous;
            for (int r = 0; r < n; ++r) {
                context.row = &records.rows[r];
                QVariantList keys;
                for (qsizetype level = 0; level <= g; ++level)
                    keys << groupKeys[size_t(level)].evaluate(context);
                bool same = r > 0;
                for (qsizetype level = 0; same && level <= g; ++level)
                    same = compareSortValues(keys[level], previous[level]) == 0;
                starts[size_t(r)] = same ? starts[size_t(r) - 1] : r;
                previous = keys;
            }
            scope.groupStart.push_back(std::move(starts));
        }
        context.row = nullptr;
        // Computed in place, so the pointers held by the context reach these results as well.
        for (auto &[name, f] : formulaStore)
            f.computeAggregates(scope);
        for (Formula &f : columns)
            f.computeAggregates(scope);
        for (Formula &f : groupShown)
            f.computeAggregates(scope);
        for (auto &[text, f] : bands)
            f.computeAggregates(scope);
    }

    // The input holds pointers to this function's locals and a lambda over them, so it is good
    // only for the length of this call.
    LayoutInput input;
    input.definition = &d;
    input.rows = &records.rows;
    input.columns = &columns;
    input.groupKeys = &groupKeys;
    input.groupShown = &groupShown;
    input.band = [&](const QString &text) -> const Formula & { return bands.at(text); };
    input.context = context;
    input.style = style_;
    input.outerGroupOnNewPage = groupOnNewPage_;
    return layOutRecords(input);
}

} // namespace report
