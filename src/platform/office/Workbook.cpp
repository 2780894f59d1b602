/*
 * Reads and edits spreadsheet packages as XML text. Opening maps sheet names to archive parts and
 * reads the style list; a sheet is cut into rows and cell strings when it is first asked for.
 * Edits replace single cell strings in that table and may append styles to the list all sheets
 * share. Writing puts changed sheets and styles back into the archive, asks for recalculation on
 * opening and packs the result. Each sheet keeps a plain pointer to its workbook, so the workbook
 * must outlive any use of a sheet.
 */
#include "platform/office/Workbook.h"

#include "platform/office/WorkbookError.h"
#include "platform/office/ZipArchive.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <algorithm>

namespace office
{

namespace
{

constexpr QLatin1StringView workbookPart("xl/workbook.xml");
constexpr QLatin1StringView workbookRelsPart("xl/_rels/workbook.xml.rels");
constexpr QLatin1StringView stylesPart("xl/styles.xml");
constexpr QLatin1StringView contentTypesPart("[Content_Types].xml");
constexpr QLatin1StringView calcChainPart("xl/calcChain.xml");
// The date formats this layer gives date cells by default, in either order: a cell that has
// one of them (and nothing else of a style) takes the workbook's date formats when written.
bool defaultDateFormat(const QString &code)
{
    static const QStringList formats = {QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"),
                                        QStringLiteral("dd/mm/yyyy hh:mm"), QStringLiteral("mm/dd/yyyy hh:mm")};
    return formats.contains(code);
}

// The value of attribute `name` in a start tag, empty when it has none.
QByteArray xmlAttribute(const QByteArray &tag, const char *name, qsizetype tagEnd = -1)
{
    // The search is held to the start tag because the text may go on with child elements that have
    // an attribute of the same name. Callers that know the end of the tag pass it in.
    if (tagEnd < 0)
        tagEnd = tag.indexOf('>');
    // The leading space and the =" make the match exact: a search for "s" does not stop at
    // "spans".
    const QByteArray needle = QByteArray(" ") + name + "=\"";
    const qsizetype at = tag.indexOf(needle);
    if (at < 0 || (tagEnd >= 0 && at > tagEnd))
        return {};
    const qsizetype start = at + needle.size();
    const qsizetype end = tag.indexOf('"', start);
    return end < 0 ? QByteArray() : tag.mid(start, end - start);
}

// The tag with attribute `name` removed.
QByteArray withoutAttribute(QByteArray tag, const char *name)
{
    const QByteArray needle = QByteArray(" ") + name + "=\"";
    const qsizetype at = tag.indexOf(needle);
    const qsizetype tagEnd = tag.indexOf('>');
    if (at < 0 || at > tagEnd)
        return tag;
    const qsizetype end = tag.indexOf('"', at + needle.size());
    tag.remove(at, end + 1 - at);
    return tag;
}

// Sets attribute `name` of the first start tag named `element` (adding it when missing).
QByteArray withAttribute(QByteArray xml, const QByteArray &element, const char *name, const QByteArray &value)
{
    // The character after the name is part of each search, so that numFmt does not stop at
    // numFmts. When none of the three spellings is found the XML comes back unchanged, without an
    // error.
    qsizetype at = xml.indexOf("<" + element + " ");
    if (at < 0)
        at = xml.indexOf("<" + element + ">");
    if (at < 0)
        at = xml.indexOf("<" + element + "/");
    if (at < 0)
        return xml;
    qsizetype tagEnd = xml.indexOf('>', at);
    QByteArray tag = xml.mid(at, tagEnd + 1 - at);
    // Removing the old value first keeps the attribute from appearing twice, which XML forbids.
    // The new one goes last in the tag and is inserted as given, so a caller must escape it
    // beforehand.
    tag = withoutAttribute(tag, name);
    const qsizetype insertAt = tag.endsWith("/>") ? tag.size() - 2 : tag.size() - 1;
    tag.insert(insertAt, QByteArray(" ") + name + "=\"" + value + "\"");
    xml.replace(at, tagEnd + 1 - at, tag);
    return xml;
}

QByteArray escapeXml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            // characters XML cannot carry are left out
            if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
                out += c;
        }
    }
    return out.toUtf8();
}

QString unescapeXml(const QByteArray &text)
{
    QString s = QString::fromUtf8(text);
    if (!s.contains(u'&'))
        return s;
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand comes last: done first, "&amp;lt;" would become "&lt;" and then "<", although
    // it stands for the four characters "&lt;".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// The text between <tag…> and </tag> of an element, null when absent.
QByteArray elementText(const QByteArray &xml, const char *tag)
{
    const QByteArray open = QByteArray("<") + tag;
    qsizetype at = 0;
    while ((at = xml.indexOf(open, at)) >= 0) {
        const char next = at + open.size() < xml.size() ? xml[at + open.size()] : '\0';
        if (next == '>' || next == ' ' || next == '/')
            break;
        at += open.size();
    }
    if (at < 0)
        return {};
    const qsizetype tagEnd = xml.indexOf('>', at);
    // A self-closed element gives an empty but non-null array, so callers can tell an element
    // without text from an absent one by isNull().
    if (xml[tagEnd - 1] == '/')
        return QByteArray("");
    const qsizetype close = xml.indexOf(QByteArray("</") + tag + ">", tagEnd);
    return close < 0 ? QByteArray() : xml.mid(tagEnd + 1, close - tagEnd - 1);
}

// Part names inside the archive: a relationship's target from the folder "xl/".
QString partOfTarget(const QString &target)
{
    // A leading slash counts from the root of the archive, everything else from "xl/":
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "../docs/a.xml" becomes
    // "docs/a.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    // "../" steps
    QStringList parts;
    for (const QString &p : path.split(u'/')) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts.append(p);
    }
    return parts.join(u'/');
}

// Built-in formats are known by number alone and need no code in the style list, so isDateStyle
// tests the id before it looks for a code.
bool builtInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

bool dateFormatCode(const QString &code)
{
    // Quoted texts and bracketed parts are dropped first, as their letters say nothing about
    // dates: "[Red]0.00" leaves "0.00" and is no date although "Red" holds a d. Only d and y
    // count, because m also stands for minutes: "h:mm" is no date, "mm/yyyy" is one.
    QString plain;
    bool quoted = false;
    bool bracket = false;
    for (const QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            bracket = true;
        else if (!quoted && c == u']')
            bracket = false;
        else if (!quoted && !bracket)
            plain += c.toLower();
    }
    return plain.contains(u'd') || plain.contains(u'y');
}

// Gives the shortest digits that read back as the same double, so 0.1 is written as "0.1". The
// decimal separator is a point whatever the user's locale, as the file format requires.
QByteArray numberText(double v)
{
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// ---- Worksheet ----

Worksheet::Worksheet(Workbook *book, const QString &name, const QString &part) : book_(book), name_(name), part_(part)
{
}

// Cuts the sheet into the text before the cell table, the rows with their cells, and the text
// after it. Each cell stays an XML string filed under its column; only its position is parsed, so
// attributes and child elements unknown to this code survive as long as the cell is not replaced.
void Worksheet::load()
{
    if (loaded_)
        return;
    const QByteArray xml = book_->zip_->data(part_);
    qsizetype open = xml.indexOf("<sheetData");
    if (open < 0)
        throw WorkbookError(QStringLiteral("The sheet %1 holds no cell table.").arg(name_));
    const qsizetype openEnd = xml.indexOf('>', open);
    if (xml[openEnd - 1] == '/') {
        head_ = xml.left(open);
        tail_ = xml.mid(openEnd + 1);
        loaded_ = true;
        return;
    }
    const qsizetype close = xml.indexOf("</sheetData>", openEnd);
    if (close < 0)
        throw WorkbookError(QStringLiteral("The sheet %1 is damaged.").arg(name_));
    head_ = xml.left(open);
    tail_ = xml.mid(close + 12);
    qsizetype pos = openEnd + 1;
    int previousRow = 0;
    while ((pos = xml.indexOf("<row", pos)) >= 0 && pos < close) {
        const qsizetype tagEnd = xml.indexOf('>', pos);
        const bool selfClosing = xml[tagEnd - 1] == '/';
        // A self-closed row is stored with an open start tag, because serialize writes an end tag
        // for each row and cells may be added to it later.
        QByteArray startTag = selfClosing ? xml.mid(pos, tagEnd - 1 - pos) + ">" : xml.mid(pos, tagEnd + 1 - pos);
        const QByteArray r = xmlAttribute(startTag, "r");
        // The row number is optional in the format: a row without one follows the row before it,
        // so after row 7 comes 8. The number is written into the tag, at offset 4 right behind
        // "<row", so that it still holds when rows are added in between.
        const int rowNumber = r.isEmpty() ? previousRow + 1 : r.toInt();
        if (r.isEmpty())
            startTag.insert(4, " r=\"" + QByteArray::number(rowNumber) + "\"");
        previousRow = rowNumber;
        Row &row = rows_[rowNumber];
        row.startTag = startTag;
        if (selfClosing) {
            pos = tagEnd + 1;
            continue;
        }
        const qsizetype rowEnd = xml.indexOf("</row>", tagEnd);
        if (rowEnd < 0)
            throw WorkbookError(QStringLiteral("The sheet %1 is damaged.").arg(name_));
        qsizetype p = tagEnd + 1;
        int previousColumn = 0;
        while ((p = xml.indexOf("<c", p)) >= 0 && p < rowEnd) {
            const char next = xml[p + 2];
            if (next != ' ' && next != '>' && next != '/') {
                p += 2;
                continue;
            }
            const qsizetype cTagEnd = xml.indexOf('>', p);
            const qsizetype cellEnd = xml[cTagEnd - 1] == '/' ? cTagEnd + 1 : xml.indexOf("</c>", cTagEnd) + 4;
            if (cellEnd < 4)
                throw WorkbookError(QStringLiteral("The sheet %1 is damaged.").arg(name_));
            QByteArray cell = xml.mid(p, cellEnd - p);
            const QByteArray ref = xmlAttribute(cell, "r");
            int column = 0;
            if (ref.isEmpty()) {
                // A cell without a reference sits right of the one before it. The reference is
                // added to its text, because fillDown searches for it and cells may later be put
                // in between.
                column = previousColumn + 1;
                cell.insert(2, " r=\"" + cellName(column, rowNumber).toLatin1() + "\"");
            } else {
                column = parseCell(QString::fromLatin1(ref)).column;
            }
            previousColumn = column;
            row.cells.emplace_back(column, std::move(cell));
            p = cellEnd;
        }
        // cellXml and putCell find cells by binary search, so the columns must be in ascending
        // order whatever order the file had.
        std::sort(row.cells.begin(), row.cells.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        pos = rowEnd + 6;
    }
    loaded_ = true;
}

QByteArray Worksheet::serialize() const
{
    QByteArray out;
    qsizetype size = head_.size() + tail_.size() + 32;
    for (const auto &[number, row] : rows_) {
        size += row.startTag.size() + 6;
        for (const auto &cell : row.cells)
            size += cell.second.size();
    }
    out.reserve(size);
    out += head_;
    out += "<sheetData>";
    for (const auto &[number, row] : rows_) {
        // the span hint of a rewritten row may no longer hold
        out += changed_ ? withoutAttribute(row.startTag, "spans") : row.startTag;
        for (const auto &cell : row.cells)
            out += cell.second;
        out += "</row>";
    }
    out += "</sheetData>";
    out += tail_;
    return out;
}

// Adds the row when it is missing, with only its number in the start tag. Reading goes through
// cellXml, which adds none.
Worksheet::Row &Worksheet::rowAt(int row)
{
    auto it = rows_.find(row);
    if (it != rows_.end())
        return it->second;
    Row &r = rows_[row];
    r.startTag = "<row r=\"" + QByteArray::number(row) + "\">";
    return r;
}

// Returns null when there is no such cell. The pointer leads into the row's cell list and is good
// only until that row changes, so a caller copies the text before it calls putCell for the row.
// The cast lets a const read fill the table on first use.
const QByteArray *Worksheet::cellXml(CellPosition p) const
{
    const_cast<Worksheet *>(this)->load();
    auto it = rows_.find(p.row);
    if (it == rows_.end())
        return nullptr;
    const auto &cells = it->second.cells;
    auto c = std::lower_bound(cells.begin(), cells.end(), p.column,
                              [](const auto &cell, int column) { return cell.first < column; });
    return c != cells.end() && c->first == p.column ? &c->second : nullptr;
}

void Worksheet::putCell(CellPosition p, QByteArray xml)
{
    load();
    changed_ = true;
    Row &row = rowAt(p.row);
    auto &cells = row.cells;
    // A column beyond the last one needs no search, which keeps filling a row from left to right
    // cheap. An empty row falls under this too. An empty xml means removal, and here there is no
    // cell to remove.
    if (cells.empty() || cells.back().first < p.column) {
        if (!xml.isEmpty())
            cells.emplace_back(p.column, std::move(xml));
        return;
    }
    auto c = std::lower_bound(cells.begin(), cells.end(), p.column,
                              [](const auto &cell, int column) { return cell.first < column; });
    if (c != cells.end() && c->first == p.column) {
        if (xml.isEmpty())
            cells.erase(c);
        else
            c->second = std::move(xml);
    } else if (!xml.isEmpty()) {
        cells.emplace(c, p.column, std::move(xml));
    }
}

int Worksheet::styleOf(CellPosition p) const
{
    const QByteArray *xml = cellXml(p);
    if (!xml)
        return -1;
    const QByteArray s = xmlAttribute(*xml, "s");
    return s.isEmpty() ? -1 : s.toInt();
}

// Builds the cell text that putCell stores. keptStyle is the style the cell had, so that a new
// value does not take its look away; a date may get another style through dateStyle. An empty
// result tells putCell to remove the cell.
QByteArray Worksheet::cellFor(CellPosition p, const QVariant &value, int keptStyle)
{
    QByteArray xml = "<c r=\"" + cellName(p).toLatin1() + "\"";
    auto withStyle = [&](int style) {
        if (style > 0)
            xml += " s=\"" + QByteArray::number(style) + "\"";
    };
    // Clearing a styled cell leaves it in place without a value: with style 5 the text holds the
    // position and s="5" and nothing else. With style 0 or none, the cell goes altogether.
    if (!value.isValid() || value.isNull()) {
        if (keptStyle <= 0)
            return {};
        withStyle(keptStyle);
        return xml + "/>";
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        double serial = 0;
        bool withTime = false;
        if (value.typeId() == QMetaType::QDate) {
            // Dates are stored as days since 30 December 1899: 1 January 2024 is 45292. This base
            // matches the 1900 date system from 1 March 1900, which is day 61.
            serial = double(QDate(1899, 12, 30).daysTo(value.toDate()));
        } else {
            const QDateTime dt = value.toDateTime();
            // The time of day is a fraction of the day's 86400000 milliseconds: 18:00 is 64800000
            // of them and adds 0.75.
            serial = double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
            withTime = dt.time().msecsSinceStartOfDay() != 0;
        }
        withStyle(book_->dateStyle(keptStyle, withTime));
        return xml + "><v>" + numberText(serial) + "</v></c>";
    }
    case QMetaType::Bool:
        withStyle(keptStyle);
        return xml + " t=\"b\"><v>" + (value.toBool() ? "1" : "0") + "</v></c>";
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        withStyle(keptStyle);
        return xml + "><v>" + QByteArray::number(value.toLongLong()) + "</v></c>";
    case QMetaType::Double:
    case QMetaType::Float:
        withStyle(keptStyle);
        return xml + "><v>" + numberText(value.toDouble()) + "</v></c>";
    default: {
        // Types not listed above go in as text. An inline string sits in the cell itself, so the
        // shared string table, whose entries other cells name by index, needs no change.
        const QString text = value.toString();
        withStyle(keptStyle);
        const bool preserve = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
        return xml + " t=\"inlineStr\"><is><t" + (preserve ? " xml:space=\"preserve\"" : "") + ">" + escapeXml(text) +
               "</t></is></c>";
    }
    }
}

void Worksheet::clearRange(const QString &range)
{
    const CellRange r = parseRange(range);
    load();
    changed_ = true;
    // Visits only rows that exist, starting at the first one inside the range, so clearing "A:C"
    // does not step through a million rows.
    for (auto it = rows_.lower_bound(r.first.row); it != rows_.end() && it->first <= r.last.row; ++it) {
        auto &cells = it->second.cells;
        for (auto c = cells.begin(); c != cells.end();) {
            if (c->first < r.first.column || c->first > r.last.column) {
                ++c;
                continue;
            }
            const QByteArray s = xmlAttribute(c->second, "s");
            // A cell with a style stays as an empty cell, in line with what cellFor does for a
            // null value.
            if (s.isEmpty() || s == "0") {
                c = cells.erase(c);
            } else {
                c->second = "<c r=\"" + cellName(c->first, it->first).toLatin1() + "\" s=\"" + s + "\"/>";
                ++c;
            }
        }
    }
}

void Worksheet::setValue(const QString &cell, const QVariant &value)
{
    const CellPosition p = parseCell(cell);
    putCell(p, cellFor(p, value, styleOf(p)));
}

void Worksheet::setFormula(const QString &cell, const QString &formula)
{
    const CellPosition p = parseCell(cell);
    const int style = styleOf(p);
    // The file stores formulas without the leading sign: "=A1*2" is written as A1*2. No result is
    // stored with it, so value() gives an invalid QVariant until a spreadsheet has calculated and
    // saved the workbook.
    QString f = formula.trimmed();
    if (f.startsWith(u'='))
        f.remove(0, 1);
    QByteArray xml = "<c r=\"" + cellName(p).toLatin1() + "\"";
    if (style > 0)
        xml += " s=\"" + QByteArray::number(style) + "\"";
    xml += "><f>" + escapeXml(f) + "</f></c>";
    putCell(p, std::move(xml));
}

void Worksheet::setNumberFormat(const QString &range, const QString &formatCode)
{
    const CellRange r = parseRange(range);
    // The style replaces the former one as a whole: font, fill and border become entry 0 of their
    // lists.
    const int style = book_->numberFormatStyle(formatCode);
    const QByteArray styleText = QByteArray::number(style);
    // whole columns: the rows that hold cells
    const int lastRowOfRange = r.last.row == 1048576 ? std::max(lastRow(), r.first.row) : r.last.row;
    // For whole columns the range ends at the last row with cells, so "C:C" in a sheet of 20 rows
    // formats C1 to C20; in an empty sheet only row 1 is done. Missing cells inside the range are
    // created empty to carry the format.
    for (int row = r.first.row; row <= lastRowOfRange; ++row)
        for (int column = r.first.column; column <= r.last.column; ++column) {
            const CellPosition p{column, row};
            const QByteArray *old = cellXml(p);
            QByteArray xml;
            if (!old) {
                xml = "<c r=\"" + cellName(p).toLatin1() + "\" s=\"" + styleText + "\"/>";
            } else {
                xml = withoutAttribute(*old, "s");
                xml.insert(2, " s=\"" + styleText + "\"");
                // the position attribute first, as written elsewhere
            }
            putCell(p, std::move(xml));
        }
}

void Worksheet::fillDown(const QString &range)
{
    const CellRange r = parseRange(range);
    for (int column = r.first.column; column <= r.last.column; ++column) {
        const CellPosition top{column, r.first.row};
        const QByteArray *source = cellXml(top);
        const QByteArray topXml = source ? *source : QByteArray();
        const QString f = formula(cellName(top));
        for (int row = r.first.row + 1; row <= r.last.row; ++row) {
            const CellPosition p{column, row};
            // An empty top cell empties the cells below it, styles included.
            if (topXml.isEmpty()) {
                putCell(p, {});
                continue;
            }
            // A formula is written anew for each row with its relative rows moved: A2*$B$1 in row
            // 2 becomes A5*$B$1 in row 5. The stored result is left out, as it belongs to the top
            // row.
            if (!f.isEmpty()) {
                const QByteArray s = xmlAttribute(topXml, "s");
                putCell(p, "<c r=\"" + cellName(p).toLatin1() + "\"" + (s.isEmpty() ? "" : " s=\"" + s + "\"") +
                               "><f>" + escapeXml(shiftFormulaRows(f, row - r.first.row)) + "</f></c>");
            } else {
                // Any other cell is copied whole, style and type included, and only its position
                // is exchanged. This relies on each stored cell having its r attribute, which load
                // adds where the file left it out.
                QByteArray xml = topXml;
                const QByteArray oldRef = " r=\"" + cellName(top).toLatin1() + "\"";
                xml.replace(xml.indexOf(oldRef), oldRef.size(), " r=\"" + cellName(p).toLatin1() + "\"");
                putCell(p, std::move(xml));
            }
        }
    }
}

qsizetype Worksheet::pasteRows(const QString &cell, const QList<QVariantList> &rows)
{
    qsizetype i = 0;
    return pasteRows(cell, [&](QVariantList &row) {
        if (i >= rows.size())
            return false;
        row = rows[i++];
        return true;
    });
}

qsizetype Worksheet::pasteRows(const QString &cell, const RowSource &next, qsizetype maxRows)
{
    const CellPosition start = parseCell(cell);
    load();
    changed_ = true;
    QVariantList values;
    qsizetype count = 0;
    // The limit is tested before next is called, so no row beyond maxRows is taken from the source
    // and lost: it is still there for a further call, for instance on another sheet. A negative
    // maxRows means no limit.
    while ((maxRows < 0 || count < maxRows) && next(values)) {
        const int row = start.row + int(count);
        // 1048576 is the last row of a sheet. Rows put before this throws stay in the table.
        if (row > 1048576)
            throw WorkbookError(QStringLiteral("The rows do not fit in the sheet %1.").arg(name_));
        for (int i = 0; i < values.size(); ++i) {
            const CellPosition p{start.column + i, row};
            putCell(p, cellFor(p, values[i], styleOf(p)));
        }
        ++count;
        values.clear();
    }
    return count;
}

QVariant Worksheet::value(const QString &cell) const
{
    const CellPosition p = parseCell(cell);
    const QByteArray *xml = cellXml(p);
    if (!xml)
        return {};
    const qsizetype tagEnd = xml->indexOf('>');
    const QByteArray type = xmlAttribute(*xml, "t", tagEnd);
    if (type == "inlineStr") {
        const QByteArray is = elementText(*xml, "is");
        QString text;
        qsizetype at = 0;
        // Formatted text comes in several runs, each with its own t element; they are joined in
        // order, so "Net " and "sum" give "Net sum".
        while ((at = is.indexOf("<t", at)) >= 0) {
            const qsizetype tEnd = is.indexOf('>', at);
            const qsizetype close = is.indexOf("</t>", tEnd);
            if (is[tEnd - 1] != '/' && close > 0)
                text += unescapeXml(is.mid(tEnd + 1, close - tEnd - 1));
            at = tEnd;
        }
        return text;
    }
    const QByteArray v = elementText(*xml, "v");
    // There is no v element in a cell that only carries a style, nor in a formula without a stored
    // result.
    if (v.isNull())
        return {};
    if (type == "s")
        return book_->sharedString(v.toInt());
    if (type == "str" || type == "e")
        return unescapeXml(v);
    if (type == "b")
        return v == "1";
    const double number = v.toDouble();
    const QByteArray s = xmlAttribute(*xml, "s", tagEnd);
    // The fraction is cut off, so a date with a time comes back as its day: 45292.75 gives 1
    // January 2024.
    if (!s.isEmpty() && book_->isDateStyle(s.toInt()))
        return QDate(1899, 12, 30).addDays(qint64(number));
    return number;
}

QString Worksheet::formula(const QString &cell) const
{
    const QByteArray *xml = cellXml(parseCell(cell));
    if (!xml)
        return {};
    const QByteArray f = elementText(*xml, "f");
    return f.isNull() ? QString() : unescapeXml(f);
}

QString Worksheet::numberFormat(const QString &cell) const
{
    const int style = styleOf(parseCell(cell));
    return book_->formatOfStyle(style < 0 ? 0 : style);
}

int Worksheet::lastRow() const
{
    const_cast<Worksheet *>(this)->load();
    // Rows can exist without cells: the file may hold formatted empty rows, and putCell adds the
    // row even when it has nothing to store. They are passed over, while a cell that carries only
    // a style counts. 0 means there are no cells at all.
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
        if (!it->second.cells.empty())
            return it->first;
    return 0;
}

// ---- Workbook ----

Workbook::Workbook() : zip_(std::make_unique<ZipArchive>()) {}
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::open(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xlsm"))
        throw WorkbookError(QStringLiteral("%1 is no .xlsx or .xlsm workbook.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    return fromBytes(file.readAll());
}

std::unique_ptr<Workbook> Workbook::fromBytes(const QByteArray &bytes)
{
    std::unique_ptr<Workbook> book(new Workbook);
    *book->zip_ = ZipArchive::fromBytes(bytes);
    book->readParts();
    return book;
}

void Workbook::readParts()
{
    if (!zip_->contains(workbookPart))
        throw WorkbookError(QStringLiteral("The file is no workbook."));
    // The workbook part names its sheets by relationship id, and the relationships tell which part
    // an id means, so they are read first.
    QHash<QString, QString> targets;
    QXmlStreamReader rels(zip_->data(workbookRelsPart));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship"))
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           partOfTarget(rels.attributes().value(QLatin1String("Target")).toString()));
    }
    QXmlStreamReader xml(zip_->data(workbookPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            QString id;
            // Compared by local name, the id is found whichever prefix the file gives its
            // namespace, while sheetId has another local name and is passed over.
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            SheetEntry entry;
            entry.name = xml.attributes().value(QLatin1String("name")).toString();
            // An unknown id gives an empty part, which sheet() reports once that sheet is asked
            // for; the other sheets stay usable.
            entry.part = targets.value(id);
            sheets_.push_back(std::move(entry));
        }
    }
    if (xml.hasError())
        throw WorkbookError(QStringLiteral("The workbook's sheet list is damaged: %1").arg(xml.errorString()));
    readStyles();
}

void Workbook::readStyles()
{
    if (!zip_->contains(stylesPart))
        return;
    // The text is kept for later insertions, while the lists built here answer questions about
    // styles. A workbook without this part still opens, but numberFormatStyle throws for it.
    styles_ = zip_->data(stylesPart);
    QXmlStreamReader xml(styles_);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                formatCodes_.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                    xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                // Only xf entries inside cellXfs count, because cells name their style by its
                // position in that list and cellStyleXfs holds xf elements too. Each entry goes
                // into both lists, which must stay the same length.
                const QXmlStreamAttributes a = xml.attributes();
                styleFormats_.push_back(a.value(QLatin1String("numFmtId")).toInt());
                const auto first = [&](const char *name) { return a.value(QLatin1String(name)).toInt() == 0; };
                plainStyles_.push_back(first("fontId") && first("fillId") && first("borderId") && first("xfId"));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const SheetEntry &s : sheets_)
        names.append(s.name);
    return names;
}

bool Workbook::hasSheet(const QString &name) const
{
    return std::any_of(sheets_.begin(), sheets_.end(),
                       [&](const SheetEntry &s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
}

Worksheet &Workbook::sheet(const QString &name)
{
    // Names are compared without regard to case. The sheet is made and parsed at the first
    // request; later calls return the same object, with the changes made to it so far.
    for (SheetEntry &s : sheets_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (!s.sheet) {
                if (s.part.isEmpty() || !zip_->contains(s.part))
                    throw WorkbookError(QStringLiteral("The sheet %1 is missing from the workbook.").arg(name));
                s.sheet.reset(new Worksheet(this, s.name, s.part));
                s.sheet->load();
            }
            return *s.sheet;
        }
    throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(name));
}

int Workbook::numberFormatStyle(const QString &formatCode)
{
    // Each code is given one added style, found again here, so formatting a thousand cells with it
    // adds a single entry to the list.
    if (auto it = addedStyles_.constFind(formatCode); it != addedStyles_.constEnd())
        return *it;
    if (styles_.isEmpty())
        throw WorkbookError(QStringLiteral("The workbook has no style list."));
    int formatId = -1;
    for (auto it = formatCodes_.constBegin(); it != formatCodes_.constEnd(); ++it)
        if (it.value() == formatCode)
            formatId = it.key();
    if (formatId < 0) {
        // Custom formats start at 164, as lower ids are reserved for built-in ones. A new id is
        // one above the highest listed: with 164 and 170 taken it is 171.
        formatId = 164;
        for (auto it = formatCodes_.constBegin(); it != formatCodes_.constEnd(); ++it)
            formatId = std::max(formatId, it.key() + 1);
        formatCodes_.insert(formatId, formatCode);
        const QByteArray entry =
            "<numFmt numFmtId=\"" + QByteArray::number(formatId) + "\" formatCode=\"" + escapeXml(formatCode) + "\"/>";
        const qsizetype close = styles_.indexOf("</numFmts>");
        if (close >= 0) {
            styles_.insert(close, entry);
        } else {
            // The format list has to be the first child of the style sheet, so it goes right
            // behind the start tag. Its count of 0 is a placeholder, replaced just below.
            const qsizetype sheetStart = styles_.indexOf("<styleSheet");
            const qsizetype tagEnd = styles_.indexOf('>', sheetStart);
            styles_.insert(tagEnd + 1, "<numFmts count=\"0\">" + entry + "</numFmts>");
        }
        const qsizetype formats = styles_.count("<numFmt ");
        styles_ = withAttribute(styles_, "numFmts", "count", QByteArray::number(formats));
    }
    const qsizetype close = styles_.indexOf("</cellXfs>");
    if (close < 0)
        throw WorkbookError(QStringLiteral("The workbook's style list is damaged."));
    // The entry goes to the end because cells refer to styles by position, and an insertion
    // further up would shift them. Both lists grow along with the XML, and the new style is the
    // last index: with 12 entries before, it is 12.
    styles_.insert(close, "<xf numFmtId=\"" + QByteArray::number(formatId) +
                              "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>");
    styleFormats_.push_back(formatId);
    plainStyles_.push_back(true);
    const int style = int(styleFormats_.size()) - 1;
    styles_ = withAttribute(styles_, "cellXfs", "count", QByteArray::number(qsizetype(styleFormats_.size())));
    stylesChanged_ = true;
    addedStyles_.insert(formatCode, style);
    return style;
}

bool Workbook::isDateStyle(int style) const
{
    if (style < 0 || style >= int(styleFormats_.size()))
        return false;
    const int id = styleFormats_[size_t(style)];
    if (builtInDateFormat(id))
        return true;
    const auto it = formatCodes_.constFind(id);
    return it != formatCodes_.constEnd() && dateFormatCode(*it);
}

// Takes effect for dates written from then on; cells written earlier keep the style they were
// given.
void Workbook::setDateFormats(const QString &date, const QString &dateTime)
{
    dateFormat_ = date;
    dateTimeFormat_ = dateTime;
}

int Workbook::dateStyle(int kept, bool withTime)
{
    // A date format that the workbook brings along is kept, whether or not the value has a time.
    // The exception is a style with font, fill, border and base style 0 and one of the four
    // default codes: it yields to the formats set now, so a plain "dd/mm/yyyy" cell turns to
    // "mm/dd/yyyy" when that is the current date format.
    const bool ownFormat =
        kept > 0 && isDateStyle(kept) &&
        !(size_t(kept) < plainStyles_.size() && plainStyles_[size_t(kept)] && defaultDateFormat(formatOfStyle(kept)));
    return ownFormat ? kept : numberFormatStyle(withTime ? dateTimeFormat_ : dateFormat_);
}

QString Workbook::formatOfStyle(int style) const
{
    if (style < 0 || style >= int(styleFormats_.size()))
        return QStringLiteral("General");
    const int id = styleFormats_[size_t(style)];
    // Codes listed in the file go before the built-in ones below, so a file that states its own
    // code for such an id is followed.
    if (const auto it = formatCodes_.constFind(id); it != formatCodes_.constEnd())
        return *it;
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 14:
        return QStringLiteral("mm-dd-yy");
    default:
        return QStringLiteral("#%1").arg(id);
    }
}

QString Workbook::sharedString(int index) const
{
    // The table is read at the first request for a shared text. The flag is set even when the part
    // is missing, so the archive is asked just once.
    if (!sharedStringsRead_) {
        sharedStringsRead_ = true;
        const QString part = QStringLiteral("xl/sharedStrings.xml");
        if (zip_->contains(part)) {
            QXmlStreamReader xml(zip_->data(part));
            QString current;
            // Phonetic hints (rPh) have t elements of their own that do not belong to the text.
            // The runs outside them are joined into one string for each si, which keeps the list
            // in step with the indexes cells use.
            bool inPhonetic = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("si"))
                        current.clear();
                    else if (xml.name() == QLatin1String("rPh"))
                        inPhonetic = true;
                    else if (xml.name() == QLatin1String("t") && !inPhonetic)
                        current += xml.readElementText();
                } else if (xml.isEndElement()) {
                    if (xml.name() == QLatin1String("si"))
                        sharedStrings_.append(current);
                    else if (xml.name() == QLatin1String("rPh"))
                        inPhonetic = false;
                }
            }
        }
    }
    return index >= 0 && index < sharedStrings_.size() ? sharedStrings_[index] : QString();
}

void Workbook::setCompressionLevel(int level)
{
    zip_->setCompressionLevel(level);
}

void Workbook::setCalculationOnOpen()
{
    // formulas recalculated on opening
    QByteArray book = zip_->data(workbookPart);
    if (book.contains("<calcPr")) {
        book = withAttribute(book, "calcPr", "fullCalcOnLoad", "1");
    } else {
        // The order of elements in this part is fixed, and calcPr comes before the ones listed
        // here. The list runs in that same order, so the first hit is the nearest follower; the
        // end tag serves when there is none.
        qsizetype at = -1;
        for (const char *next : {"<oleSize", "<customWorkbookViews", "<pivotCaches", "<smartTagPr", "<smartTagTypes",
                                 "<webPublishing", "<fileRecoveryPr", "<webPublishObjects", "<extLst", "</workbook>"}) {
            at = book.indexOf(next);
            if (at >= 0)
                break;
        }
        if (at < 0)
            throw WorkbookError(QStringLiteral("The workbook's sheet list is damaged."));
        book.insert(at, "<calcPr fullCalcOnLoad=\"1\"/>");
    }
    zip_->setData(workbookPart, book);
    // pivot caches refreshed on opening
    for (const QString &name : zip_->names())
        if (name.startsWith(QLatin1String("xl/pivotCache/pivotCacheDefinition")) &&
            name.endsWith(QLatin1String(".xml"))) {
            const QByteArray cache = zip_->data(name);
            const QByteArray refreshed = withAttribute(cache, "pivotCacheDefinition", "refreshOnLoad", "1");
            if (refreshed != cache)
                zip_->setData(name, refreshed);
        }
    // the calculation order names cells whose formulas may have gone: the spreadsheet
    // rebuilds it
    if (zip_->contains(calcChainPart)) {
        zip_->remove(calcChainPart);
        // The content type entry and the relationship have to go along with the part, or the
        // package would name a part it no longer holds.
        QByteArray types = zip_->data(contentTypesPart);
        const qsizetype at = types.indexOf("PartName=\"/xl/calcChain.xml\"");
        if (at >= 0) {
            // The attribute found lies inside its element, so the element's start is searched
            // backwards from it and its end forwards; 2 is the length of "/>".
            const qsizetype start = types.lastIndexOf("<Override", at);
            const qsizetype end = types.indexOf("/>", at) + 2;
            types.remove(start, end - start);
            zip_->setData(contentTypesPart, types);
        }
        QByteArray rels = zip_->data(workbookRelsPart);
        const qsizetype r = rels.indexOf("Target=\"calcChain.xml\"");
        if (r >= 0) {
            const qsizetype start = rels.lastIndexOf("<Relationship", r);
            const qsizetype end = rels.indexOf("/>", r) + 2;
            rels.remove(start, end - start);
            zip_->setData(workbookRelsPart, rels);
        }
    }
}

QByteArray Workbook::toBytes()
{
    for (SheetEntry &s : sheets_)
        if (s.sheet && s.sheet->changed_) {
            // serialize looks at changed_ to drop the span hints, so the flag may only be cleared
            // after it. Sheets that were merely read are not written again and stay as the archive
            // has them.
            zip_->setData(s.part, s.sheet->serialize());
            s.sheet->changed_ = false;
        }
    if (stylesChanged_) {
        zip_->setData(stylesPart, styles_);
        stylesChanged_ = false;
    }
    setCalculationOnOpen();
    return zip_->toBytes();
}

void Workbook::save(const QString &path)
{
    // The bytes are made before the file is opened, so an error in building them touches nothing
    // on disk. QSaveFile writes to a temporary file and replaces the target in commit(), which
    // leaves the old workbook in place when writing fails.
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw WorkbookError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
}

QString shiftFormulaRows(const QString &formula, int rows)
{
    // Group 1 is the column, group 2 the $ that fixes the row, group 3 the row. The checks on both
    // sides keep function and other names out: LOG10( looks like a cell but is followed by a
    // bracket, and in TAX_A1 the A1 follows part of a name.
    static const QRegularExpression reference(
        QStringLiteral("(?<![A-Za-z0-9_.$])(\\$?[A-Za-z]{1,3})(\\$?)([0-9]+)(?![0-9A-Za-z_(])"));
    QString out;
    // texts in quotes are left alone
    qsizetype i = 0;
    while (i < formula.size()) {
        const qsizetype quote = formula.indexOf(u'"', i);
        const qsizetype end = quote < 0 ? formula.size() : quote;
        const QString piece = formula.mid(i, end - i);
        qsizetype last = 0;
        for (auto m = reference.globalMatch(piece); m.hasNext();) {
            const auto match = m.next();
            out += piece.mid(last, match.capturedStart() - last);
            // Only rows without a $ move: shifted by 3, A1+$B$2 becomes A4+$B$2, and $C1 becomes
            // $C4.
            if (match.captured(2).isEmpty())
                out += match.captured(1) + QString::number(match.captured(3).toInt() + rows);
            else
                out += match.captured(0);
            last = match.capturedEnd();
        }
        out += piece.mid(last);
        if (quote < 0)
            break;
        // A doubled quote inside a text ends one quoted stretch and starts the next at once, so
        // the whole text is still copied unchanged. Without a closing quote, the rest of the
        // formula counts as text.
        const qsizetype closing = formula.indexOf(u'"', quote + 1);
        const qsizetype stop = closing < 0 ? formula.size() : closing + 1;
        out += formula.mid(quote, stop - quote);
        i = stop;
    }
    return out;
}

} // namespace office
