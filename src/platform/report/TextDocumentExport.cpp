// The text document export (OpenDocument, .odt): the report's title, its report header,
// one table whose heading row the word processor repeats on every page, the data rows
// (group headers across the row, totals in bold) and the report footer, on pages of the
// report's paper, orientation and margins.

#include "platform/report/ExportRows.h"
#include "platform/report/ZipPackage.h"

#include <QXmlStreamWriter>

namespace report
{

namespace odt
{

// Builds the XML parts of an OpenDocument text package in memory and writes them as one zip.
// writeTextDocument flattens the laid-out pages into rows once; the pages still supply paper,
// margins and column widths, and the font of a heading supplies the base size. Elements refer to
// styles by name only, so a name used in the body has to match one declared in the same part's
// automatic styles. Part leaves the balancing of start and end to its callers. The manifest has a
// root in a name space of its own and is written without Part.
const char *const officeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char *const styleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char *const textNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char *const tableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char *const foNs = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
const char *const metaNs = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
const char *const dcNs = "http://purl.org/dc/elements/1.1/";
const char *const manifestNs = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// Two fixed decimals and a decimal point whatever the user's language, since QString::number
// ignores the locale: 841.89 gives "841.89pt", 9 gives "9.00pt".
QString points(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("pt");
}

// Writes the document element of one part, with the name spaces its elements use.
class Part
{
public:
    explicit Part(const char *root) : xml_(&data_)
    {
        // Name spaces written before the first element are declared on that element, here the
        // root, so the whole part shares these prefixes. Declared later, they would be repeated
        // further down or replaced by generated ones.
        xml_.writeStartDocument();
        xml_.writeNamespace(QString::fromLatin1(officeNs), QStringLiteral("office"));
        xml_.writeNamespace(QString::fromLatin1(styleNs), QStringLiteral("style"));
        xml_.writeNamespace(QString::fromLatin1(textNs), QStringLiteral("text"));
        xml_.writeNamespace(QString::fromLatin1(tableNs), QStringLiteral("table"));
        xml_.writeNamespace(QString::fromLatin1(foNs), QStringLiteral("fo"));
        xml_.writeNamespace(QString::fromLatin1(metaNs), QStringLiteral("meta"));
        xml_.writeNamespace(QString::fromLatin1(dcNs), QStringLiteral("dc"));
        xml_.writeStartElement(QString::fromLatin1(officeNs), QString::fromLatin1(root));
        attribute(officeNs, "version", QStringLiteral("1.2"));
    }
    QXmlStreamWriter &xml() { return xml_; }
    void start(const char *ns, const char *name)
    {
        xml_.writeStartElement(QString::fromLatin1(ns), QString::fromLatin1(name));
    }
    void end() { xml_.writeEndElement(); }
    // Belongs to the element started last, so it must be called before any text or child element
    // is written into it.
    void attribute(const char *ns, const char *name, const QString &value)
    {
        xml_.writeAttribute(QString::fromLatin1(ns), QString::fromLatin1(name), value);
    }
    QByteArray finish()
    {
        // Closes whatever is still open, which is how the root element from the constructor gets
        // its end. A forgotten end() therefore still gives well-formed XML, but with the elements
        // nested wrongly.
        xml_.writeEndDocument();
        return data_;
    }

private:
    // Must stay declared before xml_: members are constructed in this order, and the writer gets
    // the address of this buffer when it is constructed.
    QByteArray data_;
    QXmlStreamWriter xml_;
};

// A size of 0 writes no font size, so the paragraph keeps the one of the default style in
// styles.xml.
void paragraphStyle(Part &p, const QString &name, const char *align, bool bold, double size = 0)
{
    p.start(styleNs, "style");
    p.attribute(styleNs, "name", name);
    p.attribute(styleNs, "family", QStringLiteral("paragraph"));
    p.start(styleNs, "paragraph-properties");
    p.attribute(foNs, "text-align", QString::fromLatin1(align));
    p.end();
    if (bold || size > 0) {
        p.start(styleNs, "text-properties");
        if (bold)
            p.attribute(foNs, "font-weight", QStringLiteral("bold"));
        if (size > 0)
            p.attribute(foNs, "font-size", points(size));
        p.end();
    }
    p.end();
}

// Weight letter, then alignment letter: bold and right gives "BR", plain and left gives "PL". Both
// the style declarations and the paragraphs take their names from here, so they cannot drift
// apart.
QString paragraphStyleName(Align a, bool bold)
{
    const QString base = a == Align::Left     ? QStringLiteral("L")
                         : a == Align::Center ? QStringLiteral("C")
                                              : QStringLiteral("R");
    return (bold ? QStringLiteral("B") : QStringLiteral("P")) + base;
}

void paragraph(Part &p, const QString &style, const QString &text)
{
    p.start(textNs, "p");
    p.attribute(textNs, "style-name", style);
    p.xml().writeCharacters(text);
    p.end();
}

QByteArray styles(const PageList &pages, double fontSize, const QString &fontFamily)
{
    Part p("document-styles");
    p.start(officeNs, "styles");
    p.start(styleNs, "default-style");
    p.attribute(styleNs, "family", QStringLiteral("paragraph"));
    p.start(styleNs, "text-properties");
    p.attribute(foNs, "font-family", fontFamily);
    p.attribute(foNs, "font-size", points(fontSize));
    p.end();
    p.end();
    p.end();
    p.start(officeNs, "automatic-styles");
    p.start(styleNs, "page-layout");
    p.attribute(styleNs, "name", QStringLiteral("ReportPage"));
    p.start(styleNs, "page-layout-properties");
    // Width and height are written as they come, without a swap for landscape, so the size must
    // already be that of the turned page. The orientation below merely states it.
    p.attribute(foNs, "page-width", points(pages.size.width()));
    p.attribute(foNs, "page-height", points(pages.size.height()));
    p.attribute(styleNs, "print-orientation",
                pages.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    // The margins are held in the order left, top, right, bottom.
    p.attribute(foNs, "margin-left", points(pages.margins[0]));
    p.attribute(foNs, "margin-top", points(pages.margins[1]));
    p.attribute(foNs, "margin-right", points(pages.margins[2]));
    p.attribute(foNs, "margin-bottom", points(pages.margins[3]));
    p.end();
    p.end();
    p.end();
    p.start(officeNs, "master-styles");
    p.start(styleNs, "master-page");
    // No paragraph style asks for a master page, so the text runs on the default one, which word
    // processors such as LibreOffice know by this name.
    p.attribute(styleNs, "name", QStringLiteral("Standard"));
    p.attribute(styleNs, "page-layout-name", QStringLiteral("ReportPage"));
    p.end();
    p.end();
    return p.finish();
}

void cell(Part &p, const PageItem *item, bool bold, int span = 1)
{
    p.start(tableNs, "table-cell");
    p.attribute(tableNs, "style-name", QStringLiteral("Cell"));
    if (span > 1)
        p.attribute(tableNs, "number-columns-spanned", QString::number(span));
    // Every value goes out as the text the report shows, numbers and dates included, so the word
    // processor does not format it again.
    p.attribute(officeNs, "value-type", QStringLiteral("string"));
    // A missing item or an empty text still leaves an empty cell behind; without it the cells to
    // the right would move one column left.
    if (item && !item->text.isEmpty())
        paragraph(p, paragraphStyleName(item->align, bold), cellText(*item));
    p.end();
    // Covered cells stand in for the columns under the span, so the row keeps its full count: a
    // span of 4 gives one cell and three covered ones.
    for (int k = 1; k < span; ++k) {
        p.start(tableNs, "covered-table-cell");
        p.end();
    }
}

QByteArray content(const PageList &pages, const ExportRows &rows, double fontSize)
{
    const int columns = int(pages.columnWidths.size());
    Part p("document-content");
    p.start(officeNs, "automatic-styles");
    // Widths of 100, 150 and 250 give a table of 500.00pt. The left alignment below makes this
    // width count; a table aligned to the margins would fill the text area instead.
    double tableWidth = 0;
    for (double w : pages.columnWidths)
        tableWidth += w;
    p.start(styleNs, "style");
    p.attribute(styleNs, "name", QStringLiteral("Table"));
    p.attribute(styleNs, "family", QStringLiteral("table"));
    p.start(styleNs, "table-properties");
    p.attribute(styleNs, "width", points(tableWidth));
    p.attribute(tableNs, "align", QStringLiteral("left"));
    p.end();
    p.end();
    for (int c = 0; c < columns; ++c) {
        p.start(styleNs, "style");
        // Numbered from 1, and the table-column elements in the body build the same name again;
        // change both together.
        p.attribute(styleNs, "name", QStringLiteral("Column%1").arg(c + 1));
        p.attribute(styleNs, "family", QStringLiteral("table-column"));
        p.start(styleNs, "table-column-properties");
        p.attribute(styleNs, "column-width", points(pages.columnWidths[c]));
        p.end();
        p.end();
    }
    p.start(styleNs, "style");
    p.attribute(styleNs, "name", QStringLiteral("Cell"));
    p.attribute(styleNs, "family", QStringLiteral("table-cell"));
    p.start(styleNs, "table-cell-properties");
    p.attribute(foNs, "padding", QStringLiteral("1pt"));
    p.attribute(foNs, "border", QStringLiteral("none"));
    p.end();
    p.end();
    // Declares all six combinations of alignment and weight, used or not, so any name from
    // paragraphStyleName finds its style.
    for (const bool bold : {false, true}) {
        paragraphStyle(p, paragraphStyleName(Align::Left, bold), "start", bold);
        paragraphStyle(p, paragraphStyleName(Align::Center, bold), "center", bold);
        paragraphStyle(p, paragraphStyleName(Align::Right, bold), "end", bold);
    }
    // Four points above the base size: 9 gives a title of 13.00pt.
    paragraphStyle(p, QStringLiteral("Title"), "center", true, fontSize + 4);
    p.end();

    p.start(officeNs, "body");
    p.start(officeNs, "text");
    // The visible title comes from the laid-out rows; the title handed to writeTextDocument
    // reaches the document properties only.
    if (!rows.title.isEmpty())
        paragraph(p, QStringLiteral("Title"), rows.title);
    for (const QString &line : rows.reportHeader)
        paragraph(p, paragraphStyleName(Align::Left, false), line);
    p.start(tableNs, "table");
    p.attribute(tableNs, "name", QStringLiteral("Report"));
    p.attribute(tableNs, "style-name", QStringLiteral("Table"));
    for (int c = 0; c < columns; ++c) {
        p.start(tableNs, "table-column");
        p.attribute(tableNs, "style-name", QStringLiteral("Column%1").arg(c + 1));
        p.end();
    }
    p.start(tableNs, "table-header-rows");
    p.start(tableNs, "table-row");
    // With fewer headings than columns, the rest become empty cells, so the heading row is as wide
    // as the data rows.
    for (int c = 0; c < columns; ++c)
        cell(p, c < rows.headings.size() ? rows.headings[c] : nullptr, true);
    p.end();
    p.end();
    for (const ExportRow &r : rows.rows) {
        p.start(tableNs, "table-row");
        const bool bold = r.band != Band::Detail;
        // A group header puts its first cell across the whole table; any further cells of that row
        // are not written.
        if (r.band == Band::GroupHeader) {
            cell(p, r.cells.value(0), true, columns);
        } else {
            // value() gives null for a cell the row lacks, so a row of 3 cells in a table of 5
            // columns ends with 2 empty ones.
            for (int c = 0; c < columns; ++c)
                cell(p, r.cells.value(c), bold);
        }
        p.end();
    }
    p.end();
    for (const QString &line : rows.reportFooter)
        paragraph(p, paragraphStyleName(Align::Left, false), line);
    p.end();
    p.end();
    return p.finish();
}

QByteArray meta(const QString &title)
{
    Part p("document-meta");
    p.start(officeNs, "meta");
    p.start(dcNs, "title");
    p.xml().writeCharacters(title);
    p.end();
    p.start(metaNs, "generator");
    p.xml().writeCharacters(QStringLiteral("Zavro"));
    p.end();
    p.end();
    return p.finish();
}

// Names the parts the package holds, except the mimetype entry and the manifest itself. A part
// added in writeTextDocument needs its entry here too.
QByteArray manifest()
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    const QString ns = QString::fromLatin1(manifestNs);
    xml.writeStartDocument();
    xml.writeNamespace(ns, QStringLiteral("manifest"));
    xml.writeStartElement(ns, QStringLiteral("manifest"));
    xml.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
    const auto entry = [&](const QString &path, const QString &type) {
        xml.writeStartElement(ns, QStringLiteral("file-entry"));
        xml.writeAttribute(ns, QStringLiteral("full-path"), path);
        // The entry "/" stands for the document as a whole and carries the format version along
        // with its media type.
        if (path == u"/")
            xml.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
        xml.writeAttribute(ns, QStringLiteral("media-type"), type);
        xml.writeEndElement();
    };
    entry(QStringLiteral("/"), QStringLiteral("application/vnd.oasis.opendocument.text"));
    for (const char *part : {"content.xml", "styles.xml", "meta.xml"})
        entry(QString::fromLatin1(part), QStringLiteral("text/xml"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

} // namespace odt

void writeTextDocument(const PageList &pages, const QString &hostFile, const QString &title)
{
    const ExportRows rows = exportRowsOf(pages);
    double fontSize = 9;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    // The first heading present sets the font of the whole document; columns without a heading are
    // passed over. With no heading at all, the values above stay.
    for (const PageItem *h : rows.headings)
        if (h) {
            fontSize = h->fontSize;
            fontFamily = h->fontFamily;
            break;
        }
    // The mimetype goes in ahead of the other parts because OpenDocument wants it as the first
    // entry of the zip, where programs can tell the file type without unpacking.
    ZipPackage package;
    package.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    package.add(QStringLiteral("META-INF/manifest.xml"), odt::manifest());
    package.add(QStringLiteral("content.xml"), odt::content(pages, rows, fontSize));
    package.add(QStringLiteral("styles.xml"), odt::styles(pages, fontSize, fontFamily));
    package.add(QStringLiteral("meta.xml"), odt::meta(title.isEmpty() ? rows.title : title));
    package.write(hostFile);
}

} // namespace report
