/*
 * Turns sorted records and a report definition into pages of positioned text items and rules. The
 * constructor works out the page geometry; run() then finds where the groups change, places the
 * records one by one and finally fills the page headers and footers, which need the page count.
 * Placing works on a shared cursor, y_ and row_: room() starts a new page when a height does not
 * fit, and this resets the cursor and changes the evaluation context, so texts are evaluated and
 * measured beforehand. Groups are found by comparing neighbouring records, so the rows must arrive
 * sorted by the group keys.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/TextFit.h"
#include "platform/reportdefs/ReportError.h"

#include <QDateTime>
#include <algorithm>

namespace report
{

namespace
{

double lineHeightOf(double fontSize)
{
    return fontSize * 1.5;
}

// Texts sit this far inside their column on either side.
constexpr double cellPadding = 2;

// A text fitted to its box: its lines joined by "\n", and how many there are.
struct Fitted {
    QString text;
    int count = 1;
    int size() const { return count; }
};

// A cell of a row about to be placed: its lines and what the exports keep of it.
struct Cell {
    Fitted lines;
    QVariant value;
    ValueKind kind = ValueKind::Text;
};

// One instance serves one run, since run() appends to the page list and to its own state. The
// input, definition, rows and output are held by reference and have to outlive it.
class Layout
{
public:
    Layout(const LayoutInput &in, PageList &out)
        : in_(in), d_(*in.definition), rows_(*in.rows), out_(out), context_(in.context), style_(in.style)
    {
        // The pointer must lead to this object's own copy of the style, whatever the incoming
        // context carried. A copied or moved Layout would still point into the old object.
        context_.style = &style_;
        out_.paper = d_.paper;
        out_.landscape = d_.landscape;
        const QSizeF portrait = paperSize(d_.paper);
        out_.size = d_.landscape ? QSizeF(portrait.height(), portrait.width()) : portrait;
        out_.margins[0] = d_.marginLeft;
        out_.margins[1] = d_.marginTop;
        out_.margins[2] = d_.marginRight;
        out_.margins[3] = d_.marginBottom;
        out_.monthFirst = style_.monthFirst;
        lh_ = lineHeightOf(d_.fontSize);
        left_ = d_.marginLeft;
        right_ = out_.size.width() - d_.marginRight;
        top_ = d_.marginTop;
        const double bottom = out_.size.height() - d_.marginBottom;
        // The footer takes exactly one line above the bottom margin; without a footer the body
        // runs down to the margin itself.
        footerY_ = bottom - lh_;
        bodyBottom_ = d_.footer.isEmpty() ? bottom : footerY_;
        double x = left_;
        for (const ColumnDefinition &c : d_.columns) {
            columnX_ << x;
            out_.columnWidths << c.width;
            x += c.width;
        }
        columnsRight_ = x;
        // Six lines of text and a width of 36 must remain between the margins, or ReportError is
        // thrown before a page exists. At font size 10 that means a height of 90.
        if (bodyBottom_ - top_ < 6 * lh_ || right_ - left_ < 36)
            throw ReportError(QStringLiteral("The margins leave no room on the page"));
        groupCount_ = int(d_.groups.size());
        // Finds the leftmost column with a total. The caption of a total row goes in the columns
        // to its left, so a total in column 0 leaves no place for a caption.
        for (qsizetype c = 0; c < d_.columns.size(); ++c)
            if (d_.columns[c].total && firstTotal_ < 0)
                firstTotal_ = int(c);
        // Headings do not depend on a record, so they are fitted once here and reused by
        // newPage().
        headingLines_.resize(d_.columns.size());
        for (qsizetype c = 0; c < d_.columns.size(); ++c)
            headingLines_[c] = fit(d_.columns[c].heading, boxWidth(int(c)), true, false);
    }

    void run()
    {
        const int n = int(rows_.size());
        const int columns = int(d_.columns.size());
        // totals_[0] sums the whole report and totals_[g + 1] the group under way at level g, with
        // one sum per column.
        totals_.assign(size_t(groupCount_ + 1), std::vector<double>(size_t(columns), 0.0));

        // group keys and what the headers show of them, per record
        keys_.assign(size_t(n), {});
        // One entry more than there are records, because placeRecord() looks at r + 1 to see what
        // closes after r. The value groupCount_ means that no group changes.
        changed_.assign(size_t(n) + 1, groupCount_);
        shown_.assign(size_t(n), {});
        for (int r = 0; r < n; ++r) {
            setRecord(r);
            for (int g = 0; g < groupCount_; ++g) {
                keys_[size_t(r)] << (*in_.groupKeys)[size_t(g)].evaluate(context_);
                const Formula &shown = (*in_.groupShown)[size_t(g)];
                const QVariant value = shown.isEmpty() ? keys_[size_t(r)][g] : shown.evaluate(context_);
                shown_[size_t(r)] << displayText(value, ValueFormat{ValueKind::Text, -1, false}, style_);
            }
            // The search stops at the outermost key that differs, because a change there also
            // restarts the groups inside it. With two groups and the keys (A,1), (A,2), (B,2) the
            // levels are 0, 1, 0: the third record opens a new inner group although its inner key
            // is still 2.
            int level = r == 0 ? 0 : groupCount_;
            for (int g = 0; r > 0 && g < groupCount_ && level == groupCount_; ++g)
                if (compareSortValues(keys_[size_t(r)][g], keys_[size_t(r - 1)][g]) != 0)
                    level = g;
            changed_[size_t(r)] = level;
        }
        changed_[size_t(n)] = 0; // after the last record every group closes

        // the report header, read on the first record
        setRecord(n > 0 ? 0 : -1);
        // newPage() prints these texts on page 1, so they must be ready before it is called. In an
        // empty report they are evaluated without a current record.
        context_.pageNumber = 1;
        for (const BandItem &b : d_.reportHeader)
            reportHeader_ << qMakePair(b.align, textOf(in_.band(b.expression).evaluate(context_)));

        anyTotal_ = firstTotal_ >= 0;
        // The first page is made even when there are no records. It also sets freshRoom_, which
        // capLines() and placeRecord() rely on.
        newPage();
        for (int r = 0; r < n; ++r)
            placeRecord(r);
        if (anyTotal_)
            totalRow(0, d_.totalsCaption, Band::GrandTotal);
        placeReportFooter();
        // Comes last because the report footer can still add a page and so change the page count.
        fillPageBands();
    }

private:
    // ---- measuring

    double boxWidth(int column) const { return d_.columns[column].width - 2 * cellPadding; }
    double spanWidth() const { return columnsRight_ - left_ - 2 * cellPadding; }

    // With ellipsis, line breaks become blanks and the text is cut to a single line; otherwise it
    // is wrapped, and the number of lines decides the height of the row. A size of 0 stands for
    // the definition's font size.
    Fitted fit(const QString &text, double width, bool bold, bool ellipsis, double size = 0) const
    {
        const TextFitter &f = textFitter(d_.fontFamily, size > 0 ? size : d_.fontSize, bold);
        if (ellipsis)
            return {f.elide(QString(text).replace(u'\n', u' '), width), 1};
        if (!text.contains(u'\n') && f.fits(text, width))
            return {text, 1};
        const QStringList lines = f.wrap(text, width);
        return {lines.join(u'\n'), int(lines.size())};
    }

    // At most as many lines as a page holds; the last one kept ends in "…".
    void capLines(Fitted &fitted, double width, bool bold) const
    {
        // Two lines per group and two more are held back from a fresh page. With 600 of room,
        // lines of 15 and one group, a cell may have 40 - 2 - 2 = 36 lines.
        const int most = qMax(1, int(freshRoom_ / lh_) - 2 * groupCount_ - 2);
        if (fitted.count <= most)
            return;
        QStringList lines = fitted.text.split(u'\n');
        const QString rest = lines.mid(most - 1).join(u' ');
        lines = lines.mid(0, most - 1);
        lines << textFitter(d_.fontFamily, d_.fontSize, bold).elide(rest, width);
        fitted = {lines.join(u'\n'), int(lines.size())};
    }

    QString textOf(const QVariant &v) const { return displayText(v, ValueFormat(), style_); }

    // Row and index are set together so that field values and group aggregates refer to the same
    // record. An index outside the rows, such as -1 for an empty report, gives a null row.
    void setRecord(int r)
    {
        context_.row = r >= 0 && r < rows_.size() ? &rows_[r] : nullptr;
        context_.record = r;
    }

    // ---- pages

    Page &page() { return out_.pages.last(); }

    // Places the item at the cursor without moving it, so the cells of one row share y_ and row_
    // until endRow() is called. Use the returned reference at once: adding another item can
    // reallocate the list and leave it dangling.
    PageItem &addText(Band band, int column, double x, double width, const Fitted &lines, double size, bool bold,
                      Align align)
    {
        PageItem i;
        i.x = x;
        i.y = y_;
        i.width = width;
        i.height = lines.size() * lineHeightOf(size);
        i.fontFamily = d_.fontFamily;
        i.fontSize = size;
        i.bold = bold;
        i.align = align;
        i.text = lines.text;
        i.band = band;
        i.row = row_;
        i.column = column;
        page().items.push_back(std::move(i));
        return page().items.last();
    }

    // Takes no height and no row number of its own; the line shares row_ with the row placed after
    // it.
    void rule()
    {
        PageItem i;
        i.kind = PageItem::Rule;
        i.x = left_;
        i.y = y_;
        i.width = columnsRight_ - left_;
        i.row = row_;
        page().items.push_back(std::move(i));
    }

    void endRow(double height)
    {
        y_ += height;
        ++row_;
    }

    // Gives a page band the column matching its alignment: with five columns, left is 0, centre is
    // 2 and right is 4.
    int columnFor(Align a) const
    {
        const int n = int(d_.columns.size());
        return a == Align::Left ? 0 : a == Align::Center ? n / 2 : n - 1;
    }

    // Builds the top of a page in the order it is read: title, page header, report header on page
    // 1, column headings, then the groups that continue. It overwrites context_ as well as the
    // cursor, so a caller must not count on the record it had set.
    void newPage()
    {
        const qsizetype itemsBefore = out_.pages.isEmpty() ? 0 : page().items.size();
        out_.pages << Page();
        page().items.reserve(itemsBefore + 8);
        // Stays -1 on a page that receives no detail row, for example one holding only totals; its
        // bands are then evaluated without a record.
        firstRecordOfPage_.push_back(-1);
        row_ = 0;
        y_ = top_;
        const double fs = d_.fontSize;
        const int number = int(out_.pages.size());
        if (!d_.title.trimmed().isEmpty()) {
            // The title reads the record about to be placed. The minimum turns the index into -1
            // when there are no rows.
            setRecord(qMin(nextRecord_, int(rows_.size()) - 1));
            context_.pageNumber = number;
            const QString title = textOf(in_.band(d_.title).evaluate(context_));
            const Fitted lines = fit(title, right_ - left_, true, false, fs + 4);
            addText(Band::Title, -1, left_, right_ - left_, lines, fs + 4, true, Align::Center).value = title;
            endRow(lines.size() * lineHeightOf(fs + 4));
        }
        if (!d_.header.isEmpty()) {
            for (const BandItem &b : d_.header) {
                // The text stays empty until fillPageBands(). The item is remembered by page and
                // position, since a reference would not survive the growth of the lists.
                addText(Band::PageHeader, columnFor(b.align), left_, right_ - left_, Fitted(), fs, false, b.align);
                pageBands_ << PendingBand{number - 1, int(page().items.size()) - 1, b.expression};
            }
            endRow(lh_);
        }
        double reportHeader = 0;
        if (number == 1) {
            for (const auto &[align, text] : std::as_const(reportHeader_)) {
                const Fitted lines = fit(text, right_ - left_, false, false);
                addText(Band::ReportHeader, -1, left_, right_ - left_, lines, fs, false, align).value = text;
                endRow(lines.size() * lh_);
                reportHeader += lines.size() * lh_;
            }
        }
        int headingLines = 1;
        for (qsizetype c = 0; c < d_.columns.size(); ++c) {
            addText(Band::ColumnHeading, int(c), columnX_[c] + cellPadding, boxWidth(int(c)), headingLines_[c], fs,
                    true, d_.columns[c].align);
            headingLines = qMax(headingLines, int(headingLines_[c].size()));
        }
        endRow(headingLines * lh_);
        rule();
        y_ += 2;
        for (const BandItem &b : d_.footer) {
            const double y = y_;
            // The cursor is moved to the foot of the page just for this item and restored
            // afterwards, so the body still starts below the headings.
            y_ = footerY_;
            PageItem &i =
                addText(Band::PageFooter, columnFor(b.align), left_, right_ - left_, Fitted(), fs, false, b.align);
            // The footer is added before the body, so keeping row_ here would give it the same row
            // number as the first body row.
            i.row = 1000;
            y_ = y;
            pageBands_ << PendingBand{number - 1, int(page().items.size()) - 1, b.expression};
        }
        // Page 1 alone carries the report header, so its height is added back to get the room of a
        // later page. If the body ends at 800 and the headings end at 200, 45 of it report header,
        // a later page holds 645.
        if (number == 1)
            freshRoom_ = bodyBottom_ - y_ + reportHeader;
        // the groups that go on from the page before
        for (const QString &text : std::as_const(openGroups_)) {
            const Fitted lines = fit(text + u' ' + style_.continued, spanWidth(), true, false);
            addText(Band::GroupContinued, -1, left_ + cellPadding, spanWidth(), lines, fs, true, Align::Left);
            endRow(lines.size() * lh_);
        }
    }

    // The page the next rows go on: a new one when `height` does not fit below.
    void room(double height)
    {
        // The small tolerance keeps a row that exactly fills the page from being pushed off by
        // rounding in the sums of heights. At most one page is started, so a height larger than a
        // page is placed all the same; placeRecord() therefore caps what it asks for.
        if (out_.pages.isEmpty() || y_ + height > bodyBottom_ + 0.001)
            newPage();
    }

    // ---- records, groups and totals

    // What the headers of the groups under way take at the top of a new page: those of the
    // groups outside `level`, and the ones this record opens or continues.
    double continuedHeight(int level) const
    {
        double height = 0;
        for (int g = 0; g < groupCount_; ++g) {
            // Groups from this level inwards are not yet in openGroups_, so their text is built
            // from nextRecord_, which placeRecord() sets first.
            const QString text = g < level && g < openGroups_.size() ? openGroups_[g] : groupHeaderText(nextRecord_, g);
            height += fit(text + u' ' + style_.continued, spanWidth(), true, false).size() * lh_;
        }
        return height;
    }

    QString groupHeaderText(int r, int g) const
    {
        const QString &caption = d_.groups[g].caption;
        const QString &shown = shown_[size_t(r)][g];
        return caption.isEmpty() ? shown : caption + QStringLiteral(": ") + shown;
    }

    // Has to measure with the same widths, font and texts as totalRow() uses, or the space
    // placeRecord() keeps would not match the row that is drawn.
    double totalsHeight(const std::vector<double> &sums, const QString &caption) const
    {
        int lines = 1;
        if (firstTotal_ > 0)
            lines = int(fit(caption, columnX_[firstTotal_] - left_ - 2 * cellPadding, true, false).size());
        for (qsizetype c = 0; c < d_.columns.size(); ++c)
            if (d_.columns[c].total)
                lines = qMax(lines, int(fit(totalText(int(c), sums[size_t(c)]), boxWidth(int(c)), true, false).size()));
        return lines * lh_;
    }

    QString totalText(int column, double value) const
    {
        ValueFormat f = d_.columns[column].format;
        // A total is shown as a number whatever the kind of its column, and a sum of 0 is printed
        // even where the column leaves zeros blank.
        f.kind = ValueKind::Number;
        f.blankZero = false;
        return displayText(value, f, style_);
    }

    // The level is an index into totals_: 0 for the report, g + 1 for group g. Room is made before
    // the rule is drawn, so the rule stays on the page of its sums.
    void totalRow(int level, const QString &caption, Band band)
    {
        const std::vector<double> &sums = totals_[size_t(level)];
        room(totalsHeight(sums, caption));
        rule();
        int lines = 1;
        if (firstTotal_ > 0) {
            const double width = columnX_[firstTotal_] - left_ - 2 * cellPadding;
            const Fitted captionLines = fit(caption, width, true, false);
            PageItem &i = addText(band, 0, left_ + cellPadding, width, captionLines, d_.fontSize, true, Align::Left);
            i.value = caption;
            lines = int(captionLines.size());
        }
        for (qsizetype c = 0; c < d_.columns.size(); ++c) {
            if (!d_.columns[c].total)
                continue;
            const double v = sums[size_t(c)];
            const Fitted valueLines = fit(totalText(int(c), v), boxWidth(int(c)), true, false);
            PageItem &i = addText(band, int(c), columnX_[c] + cellPadding, boxWidth(int(c)), valueLines, d_.fontSize,
                                  true, d_.columns[c].align);
            i.value = v;
            i.valueKind = ValueKind::Number;
            i.decimals = d_.columns[c].format.decimals;
            lines = qMax(lines, int(valueLines.size()));
        }
        endRow(lines * lh_);
    }

    QString totalCaptionOf(int r, int g) const { return d_.totalsCaption + u' ' + shown_[size_t(r)][g]; }

    // The typed value is kept beside the fitted text, because the sums and the exported value must
    // not depend on wrapping or shortening. The height returned is that of the tallest cell.
    std::vector<Cell> cellsOf(int r, double &height)
    {
        setRecord(r);
        context_.pageNumber = int(out_.pages.size());
        std::vector<Cell> cells(size_t(d_.columns.size()));
        int lines = 1;
        for (qsizetype c = 0; c < d_.columns.size(); ++c) {
            const ColumnDefinition &col = d_.columns[c];
            Cell &cell = cells[size_t(c)];
            const QVariant raw = (*in_.columns)[size_t(c)].evaluate(context_);
            cell.value = typedValue(raw, col.format, style_);
            cell.kind = kindOf(cell.value, col.format);
            cell.lines = fit(displayText(cell.value, col.format, style_), boxWidth(int(c)), false, col.ellipsis);
            capLines(cell.lines, boxWidth(int(c)), false);
            lines = qMax(lines, int(cell.lines.size()));
        }
        height = lines * lh_;
        return cells;
    }

    // Measures the record first, then opens its groups, places the row, adds it to the sums and
    // closes the groups that end with it.
    void placeRecord(int r)
    {
        nextRecord_ = r;
        double rowHeight = 0;
        std::vector<Cell> cells = cellsOf(r, rowHeight);
        // the totals that close after this record stay on its page: never alone at the top
        // of the next one
        double keep = rowHeight;
        if (anyTotal_) {
            const int closeFrom = changed_[size_t(r) + 1];
            for (int g = groupCount_ - 1; g >= closeFrom; --g) {
                // The running sums do not hold this record yet, so it is added to a copy to
                // measure the total as it will be printed: 990 plus 15 becomes 1005, and the
                // longer text may need another line.
                std::vector<double> sums = totals_[size_t(g) + 1];
                addRow(sums, cells);
                keep += totalsHeight(sums, totalCaptionOf(r, g));
            }
            if (r == int(rows_.size()) - 1) {
                std::vector<double> sums = totals_[0];
                addRow(sums, cells);
                keep += totalsHeight(sums, d_.totalsCaption);
            }
        }
        // Never asks for more than a fresh page can give below its repeated group headers, but at
        // least for the row itself. With 45 to keep, 60 of fresh room and 30 of headers, 30 is
        // asked for.
        keep = qMax(rowHeight, qMin(keep, freshRoom_ - continuedHeight(changed_[size_t(r)])));

        const int level = changed_[size_t(r)];
        if (level < groupCount_) {
            // Cut before a page can start, so that the new page repeats the outer groups that go
            // on and not the ones this record replaces.
            openGroups_ = openGroups_.mid(0, level);
            bool ownPage = false;
            for (int g = level; g < groupCount_; ++g)
                ownPage = ownPage || d_.groups[g].newPage || (g == 0 && in_.outerGroupOnNewPage);
            // The first record needs no break, since its page has just been started.
            if (ownPage && r > 0)
                newPage();
            QList<Fitted> headers;
            double headersHeight = 0;
            for (int g = level; g < groupCount_; ++g) {
                headers << fit(groupHeaderText(r, g), spanWidth(), true, false);
                headersHeight += headers.last().size() * lh_;
            }
            // Headers, row and closing totals are asked for together, so that a header is not left
            // at the foot of a page without its first record.
            room(headersHeight + keep);
            for (int g = level; g < groupCount_; ++g) {
                const Fitted &lines = headers[g - level];
                PageItem &i = addText(Band::GroupHeader, -1, left_ + cellPadding, spanWidth(), lines, d_.fontSize, true,
                                      Align::Left);
                i.value = groupHeaderText(r, g);
                endRow(lines.size() * lh_);
                // Added once the header is placed; earlier, a break in room() above would print
                // the group as continued and then again as new.
                openGroups_ << groupHeaderText(r, g);
            }
        }
        room(keep);
        // Read after room(), when the page the record lands on is settled.
        if (firstRecordOfPage_.back() < 0)
            firstRecordOfPage_.back() = r;
        for (qsizetype c = 0; c < d_.columns.size(); ++c) {
            const ColumnDefinition &col = d_.columns[c];
            Cell &cell = cells[size_t(c)];
            PageItem &i = addText(Band::Detail, int(c), columnX_[c] + cellPadding, boxWidth(int(c)), cell.lines,
                                  d_.fontSize, false, col.align);
            i.value = cell.value;
            i.valueKind = cell.kind;
            i.decimals = col.format.decimals;
        }
        endRow(rowHeight);
        // The row is added at each level before the closing totals are drawn, since they must
        // include it.
        for (auto &sums : totals_)
            addRow(sums, cells);

        // the groups this record closes, innermost first
        const int closeFrom = changed_[size_t(r) + 1];
        // With three groups and a next change at level 1, levels 2 and 1 close in that order and
        // level 0 goes on. The sums are cleared so that the next group starts from 0.
        for (int g = groupCount_ - 1; g >= closeFrom; --g) {
            if (anyTotal_)
                totalRow(g + 1, totalCaptionOf(r, g), Band::GroupTotal);
            std::fill(totals_[size_t(g) + 1].begin(), totals_[size_t(g) + 1].end(), 0.0);
        }
        // Cut after the total rows, so that a total falling on a new page still has the header of
        // its group above it.
        openGroups_ = openGroups_.mid(0, qMin(int(openGroups_.size()), closeFrom));
    }

    void addRow(std::vector<double> &sums, const std::vector<Cell> &cells) const
    {
        // Cells that do not hold a double, such as Null or text, add nothing to the sum.
        for (qsizetype c = 0; c < d_.columns.size(); ++c)
            if (d_.columns[c].total && cells[size_t(c)].value.typeId() == QMetaType::Double)
                sums[size_t(c)] += cells[size_t(c)].value.toDouble();
    }

    void placeReportFooter()
    {
        if (d_.reportFooter.isEmpty())
            return;
        for (const BandItem &b : d_.reportFooter) {
            // The footer texts read the last record, or none in an empty report. Each item takes a
            // row of its own.
            setRecord(int(rows_.size()) - 1);
            context_.pageNumber = int(out_.pages.size());
            const QString text = textOf(in_.band(b.expression).evaluate(context_));
            const Fitted lines = fit(text, right_ - left_, false, false);
            room(lines.size() * lh_);
            addText(Band::ReportFooter, -1, left_, right_ - left_, lines, d_.fontSize, false, b.align).value = text;
            endRow(lines.size() * lh_);
        }
    }

    // Page headers and footers, now that the pages are counted: one line each.
    void fillPageBands()
    {
        context_.totalPageCount = int(out_.pages.size());
        for (const PendingBand &band : std::as_const(pageBands_)) {
            context_.pageNumber = band.page + 1;
            // A page's header and footer read the first record placed on that page.
            setRecord(firstRecordOfPage_[size_t(band.page)]);
            PageItem &i = out_.pages[band.page].items[band.item];
            // Just one line was reserved for these bands, so the text is flattened and cut to the
            // width instead of wrapped.
            i.text = textFitter(d_.fontFamily, d_.fontSize, false)
                         .elide(textOf(in_.band(band.expression).evaluate(context_)).replace(u'\n', u' '), i.width);
        }
    }

    struct PendingBand {
        int page;
        int item;
        QString expression;
    };

    const LayoutInput &in_;
    const ReportDefinition &d_;
    const QList<QVariantList> &rows_;
    PageList &out_;
    FormulaContext context_;
    ValueStyle style_;

    double lh_ = 0, left_ = 0, right_ = 0, top_ = 0, footerY_ = 0, bodyBottom_ = 0, columnsRight_ = 0;
    double freshRoom_ = 0; // what a new page holds below its headings
    QList<double> columnX_;
    QList<Fitted> headingLines_;
    int groupCount_ = 0;
    int firstTotal_ = -1;
    bool anyTotal_ = false;

    double y_ = 0;
    int row_ = 0;
    // The record being placed; after the last one it keeps that index, so titles of pages started
    // by the totals or the report footer still read a record.
    int nextRecord_ = 0;
    std::vector<QVariantList> keys_;
    std::vector<QStringList> shown_;
    std::vector<int> changed_; // per record: the outermost group level that changes at it
    std::vector<std::vector<double>> totals_;
    QStringList openGroups_; // the headers of the groups under way, outermost first
    QList<QPair<Align, QString>> reportHeader_;
    QList<PendingBand> pageBands_;
    std::vector<int> firstRecordOfPage_;
};

} // namespace

// Returns -1, 0 or 1. Null comes first and equals Null, so records with Null keys share a group.
// Numbers and truth values compare as doubles, dates and date-times as points in time, and other
// pairs as text: the number 2 comes before 10, but the text "2" comes after "10".
int compareSortValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : a.isNull() ? -1 : 1;
    const auto numeric = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::UInt ||
               t == QMetaType::ULongLong || t == QMetaType::Short || t == QMetaType::UShort || t == QMetaType::Float ||
               t == QMetaType::Bool;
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
    const int c = a.toString().compare(b.toString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The layout object lives just for this call and writes straight into the list returned. A
// ReportError from the geometry check or from evaluating a formula reaches the caller, and no
// partial list is returned.
PageList layOutRecords(const LayoutInput &input)
{
    PageList out;
    Layout layout(input, out);
    layout.run();
    return out;
}

} // namespace report
