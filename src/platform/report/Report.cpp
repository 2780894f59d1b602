#include "platform/report/Report.h"

#include "platform/report/ReportError.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

namespace report
{

Report::Report(ReportDefinition definition, const QString &path) : definition_(std::move(definition)), path_(path)
{
    for (const TableDefinition &t : definition_.tables)
        tables_ << ReportTable{t.name, t.catalogue, t.location, {}};
    for (const auto &f : definition_.formulas)
        formulaTexts_.insert(f.first.toUpper(), f.second);
    for (const auto &p : definition_.parameters)
        parameters_.insert(p.first.toUpper(), p.second);
    selection_ = definition_.selection;
    printDate_ = QDate::currentDate();
    // the formulas of the definition must be in the language before any run
    for (const auto &f : definition_.formulas)
        Formula::parse(f.second);
    Formula::parse(selection_.trimmed().startsWith(QLatin1String("//")) ? QString() : selection_);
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
    Formula::parse(text);
    formulaTexts_.insert(key, text);
}

void Report::setRecordSelectionFormula(const QString &text)
{
    if (!text.trimmed().startsWith(QLatin1String("//")))
        Formula::parse(text);
    selection_ = text;
}

void Report::addSortField(const QString &table, const QString &field)
{
    sorts_ << table + u'.' + field;
}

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

namespace
{

// Nulls first; numbers, dates and texts each by their own order; values of different kinds
// by their texts.
int compareForSort(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : a.isNull() ? -1 : 1;
    const auto numeric = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::UInt ||
               t == QMetaType::ULongLong || t == QMetaType::Short || t == QMetaType::Float || t == QMetaType::Bool;
    };
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if ((a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime) &&
        (b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.toString().compare(b.toString());
}

double lineHeight(double fontSize)
{
    return fontSize * 1.5;
}

// Lays the records out page by page.
class Layout
{
public:
    Layout(const ReportDefinition &d, PageList &out) : d_(d), out_(out)
    {
        out_.paper = d.paper;
        out_.landscape = d.landscape;
        const QSizeF portrait = paperSize(d.paper);
        out_.size = d.landscape ? QSizeF(portrait.height(), portrait.width()) : portrait;
        left_ = d.marginLeft;
        right_ = out_.size.width() - d.marginRight;
        top_ = d.marginTop;
        const double bottom = out_.size.height() - d.marginBottom;
        footerY_ = bottom - lineHeight(d.fontSize);
        bodyBottom_ = d.footer.isEmpty() ? bottom : footerY_;
        double x = left_;
        for (const ColumnDefinition &c : d.columns) {
            columnX_ << x;
            out_.columnWidths << c.width;
            x += c.width;
        }
        columnsRight_ = x;
        if (bodyBottom_ - top_ < 6 * lineHeight(d.fontSize) || right_ - left_ < 36)
            throw ReportError(QStringLiteral("The margins leave no room on the page"));
    }

    // The page the next band row goes on, started when `rows` rows do not fit.
    void room(int rows = 1)
    {
        if (out_.pages.isEmpty() || y_ + rows * lineHeight(d_.fontSize) > bodyBottom_ + 0.001)
            newPage();
    }

    void newPage()
    {
        out_.pages << Page();
        row_ = 0;
        y_ = top_;
        const double fs = d_.fontSize;
        if (!d_.title.trimmed().isEmpty()) {
            bandText(-1, left_, right_ - left_, lineHeight(fs + 4), fs + 4, true, Align::Center, QString());
            pageBands_ << PendingBand{int(out_.pages.size()) - 1, int(page().items.size()) - 1, d_.title};
            y_ += lineHeight(fs + 4);
            ++row_;
        }
        if (!d_.header.isEmpty()) {
            for (const BandItem &b : d_.header) {
                bandText(columnFor(b.align), left_, right_ - left_, lineHeight(fs), fs, false, b.align, QString());
                pageBands_ << PendingBand{int(out_.pages.size()) - 1, int(page().items.size()) - 1, b.expression};
            }
            y_ += lineHeight(fs);
            ++row_;
        }
        for (qsizetype c = 0; c < d_.columns.size(); ++c)
            cell(int(c), d_.columns[c].heading, true, QVariant());
        y_ += lineHeight(fs);
        ++row_;
        rule();
        y_ += 2;
        for (const BandItem &b : d_.footer) {
            PageItem i = textItem(columnFor(b.align), left_, footerY_, right_ - left_, lineHeight(fs), fs, false,
                                  b.align, QString());
            i.row = 1000;
            page().items << i;
            pageBands_ << PendingBand{int(out_.pages.size()) - 1, int(page().items.size()) - 1, b.expression};
        }
        firstRowOfPage_ << -1;
    }

    void cell(int column, const QString &text, bool bold, const QVariant &value)
    {
        const ColumnDefinition &c = d_.columns[column];
        PageItem i = textItem(column, columnX_[column] + 2, y_, c.width - 4, lineHeight(d_.fontSize), d_.fontSize, bold,
                              c.align, text);
        i.value = value;
        i.decimals = c.decimals;
        page().items << i;
    }

    void bandText(int column, double x, double width, double height, double size, bool bold, Align align,
                  const QString &text)
    {
        page().items << textItem(column, x, y_, width, height, size, bold, align, text);
    }

    void rule()
    {
        PageItem i;
        i.kind = PageItem::Rule;
        i.x = left_;
        i.y = y_;
        i.width = columnsRight_ - left_;
        i.row = row_;
        page().items << i;
    }

    void endRow()
    {
        y_ += lineHeight(d_.fontSize);
        ++row_;
    }

    void noteRecord(int record)
    {
        if (firstRowOfPage_.last() < 0)
            firstRowOfPage_.last() = record;
    }

    int columnFor(Align a) const
    {
        const int n = int(d_.columns.size());
        return a == Align::Left ? 0 : a == Align::Center ? n / 2 : n - 1;
    }

    Page &page() { return out_.pages.last(); }

    struct PendingBand {
        int page;
        int item;
        QString expression;
    };
    QList<PendingBand> pageBands_;
    QList<int> firstRowOfPage_;
    double left_, right_, top_, footerY_, bodyBottom_, columnsRight_ = 0;
    double y_ = 0;

private:
    PageItem textItem(int column, double x, double y, double width, double height, double size, bool bold, Align align,
                      const QString &text) const
    {
        PageItem i;
        i.x = x;
        i.y = y;
        i.width = width;
        i.height = height;
        i.fontFamily = d_.fontFamily;
        i.fontSize = size;
        i.bold = bold;
        i.align = align;
        i.text = text;
        i.row = row_;
        i.column = column;
        return i;
    }

    const ReportDefinition &d_;
    PageList &out_;
    QList<double> columnX_;
    int row_ = 0;
};

} // namespace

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
    QHash<QString, const Formula *> formulas;
    for (const auto &[name, formula] : formulaStore)
        formulas.insert(name, &formula);
    auto compile = [&](const QString &text) {
        Formula f = Formula::parse(text);
        f.bind(records.layout);
        return f;
    };
    FormulaContext context;
    context.formulas = &formulas;
    context.parameters = &parameters_;
    context.printDate = printDate_;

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
    }

    // sort: groups, the report's own sort fields, then the added ones
    std::vector<Formula> keys;
    for (const QString &g : d.groups)
        keys.push_back(compile(g));
    for (const QString &s : d.sorts + sorts_)
        keys.push_back(compile(u'{' + s + u'}'));
    const int groupCount = int(d.groups.size());
    if (!keys.empty()) {
        QList<QVariantList> keyValues;
        keyValues.reserve(records.rows.size());
        for (const QVariantList &row : std::as_const(records.rows)) {
            context.row = &row;
            QVariantList k;
            for (const Formula &f : keys)
                k << f.evaluate(context);
            keyValues << k;
        }
        std::vector<int> order(size_t(records.rows.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (qsizetype k = 0; k < keyValues[a].size(); ++k) {
                const int c = compareForSort(keyValues[a][k], keyValues[b][k]);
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
    const int columnCount = int(d.columns.size());

    PageList out;
    Layout lay(d, out);
    // totals: one level per group, plus the grand total
    std::vector<std::vector<double>> totals(size_t(groupCount + 1), std::vector<double>(size_t(columnCount), 0.0));
    const bool anyTotal = std::any_of(d.columns.begin(), d.columns.end(), [](const auto &c) { return c.total; });
    QVariantList currentGroup(groupCount);

    auto totalRow = [&](int level, const QString &caption) {
        lay.room(1);
        lay.rule();
        if (!d.columns[0].total)
            lay.cell(0, caption, true, QVariant());
        for (int c = 0; c < columnCount; ++c)
            if (d.columns[c].total)
                lay.cell(c, displayText(totals[size_t(level)][size_t(c)], d.columns[c].decimals, style_), true,
                         totals[size_t(level)][size_t(c)]);
        lay.endRow();
    };
    auto closeGroups = [&](int from) {
        for (int g = groupCount - 1; g >= from; --g) {
            if (anyTotal)
                totalRow(g + 1, d.totalsCaption + u' ' + displayText(currentGroup[g], -1, style_));
            std::fill(totals[size_t(g + 1)].begin(), totals[size_t(g + 1)].end(), 0.0);
        }
    };

    for (qsizetype r = 0; r < records.rows.size(); ++r) {
        const QVariantList &row = records.rows[r];
        context.row = &row;
        if (groupCount > 0) {
            int changed = r == 0 ? 0 : groupCount;
            QVariantList values;
            for (int g = 0; g < groupCount; ++g) {
                values << keys[size_t(g)].evaluate(context);
                if (r > 0 && changed == groupCount && compareForSort(values[g], currentGroup[g]) != 0)
                    changed = g;
            }
            if (changed < groupCount) {
                if (r > 0)
                    closeGroups(changed);
                if (groupOnNewPage_ && r > 0 && changed == 0)
                    lay.newPage();
                for (int g = changed; g < groupCount; ++g) {
                    currentGroup[g] = values[g];
                    lay.room(2);
                    lay.bandText(-1, lay.left_, lay.columnsRight_ - lay.left_, lineHeight(d.fontSize), d.fontSize, true,
                                 Align::Left, displayText(values[g], -1, style_));
                    lay.endRow();
                }
            }
        }
        lay.room(1);
        lay.noteRecord(int(r));
        for (int c = 0; c < columnCount; ++c) {
            const QVariant v = columns[size_t(c)].evaluate(context);
            const bool number =
                v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
            lay.cell(c, displayText(v, d.columns[c].decimals, style_), false, number ? v : QVariant());
            if (d.columns[c].total && number)
                for (auto &level : totals)
                    level[size_t(c)] += v.toDouble();
        }
        lay.endRow();
    }
    if (out.pages.isEmpty())
        lay.room(1);
    if (!records.rows.isEmpty())
        closeGroups(0);
    if (anyTotal)
        totalRow(0, d.totalsCaption);

    // page headers and footers, now that the pages are counted
    context.totalPageCount = int(out.pages.size());
    for (const auto &band : std::as_const(lay.pageBands_)) {
        context.pageNumber = band.page + 1;
        const int first = lay.firstRowOfPage_[band.page];
        context.row = first >= 0 ? &records.rows[first] : nullptr;
        const Formula f = compile(band.expression);
        out.pages[band.page].items[band.item].text = displayText(f.evaluate(context), -1, style_);
    }
    return out;
}

} // namespace report
