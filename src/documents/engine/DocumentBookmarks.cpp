/*
 * Fills the bookmarks of a word-processor document by editing its main XML part as plain text with
 * regular expressions. The constructor chooses between the two formats and loads that part into
 * document_, on which all later calls work. find() turns a name into offsets in document_; text()
 * and length() read between them, and DocBookmark() rewrites the string, so a Span taken before a
 * fill is stale after it. toBytes() puts the edited part back into the package as it was read.
 */
#include "documents/engine/DocumentBookmarks.h"

#include "platform/office/WorkbookError.h"
#include "platform/office/ZipArchive.h"
#include "platform/vb/Format.h"

#include <QRegularExpression>

namespace
{

const QString bookmarkDocumentPart = QStringLiteral("word/document.xml");
const QString bookmarkOdfPart = QStringLiteral("content.xml");

const QRegularExpression &bookmarkStartPattern(bool odf)
{
    static const QRegularExpression docx(QStringLiteral("<w:bookmarkStart\\b[^>]*>"));
    // a bookmark's start, or a point bookmark (which spans no text)
    static const QRegularExpression odt(QStringLiteral("<text:bookmark(?:-start)?\\b[^>]*>"));
    return odf ? odt : docx;
}

// The text between tags of an OpenDocument region, and the spans of its character data.
const QRegularExpression &odfTextPattern()
{
    // the region starts right after a tag: text runs from there, or from the end of a tag
    static const QRegularExpression re(QStringLiteral("(?:^|(?<=>))[^<]+"));
    return re;
}

// Group 1 is the content of the element and stays empty for the self-closed form. The name must be
// followed by white space, "/>" or ">", so that <w:tab/> or <w:tbl> is not taken for text.
const QRegularExpression &bookmarkTextPattern()
{
    // a text element with its content, or an empty one
    static const QRegularExpression re(QStringLiteral("<w:t(?:\\s[^>]*)?/>|<w:t(?:\\s[^>]*)?>(.*?)</w:t>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Gives the attribute as written in the tag, with its entities still escaped, or an empty string
// when the tag lacks it. names() and find() both work on this raw form, so a name from the one is
// found by the other.
QString bookmarkAttribute(const QString &tag, const QString &attribute)
{
    const QRegularExpression re(QStringLiteral("\\b") + QRegularExpression::escape(attribute) +
                                QStringLiteral("\\s*=\\s*\"([^\"]*)\""));
    return re.match(tag).captured(1);
}

QString bookmarkUnescape(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and an earlier replacement
    // would turn it into "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

QString bookmarkEscape(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

DocumentBookmarks::DocumentBookmarks(const QByteArray &package) : package_(package)
{
    const office::ZipArchive archive = office::ZipArchive::fromBytes(package);
    // content.xml alone does not prove a text document, since other OpenDocument kinds have it
    // too, so the mimetype entry decides. A package that fails this test is treated as Office Open
    // XML and is refused below when it has no word/document.xml.
    odf_ = !archive.contains(bookmarkDocumentPart) && archive.contains(bookmarkOdfPart) &&
           archive.contains(QStringLiteral("mimetype")) &&
           archive.data(QStringLiteral("mimetype")).trimmed() == "application/vnd.oasis.opendocument.text";
    part_ = odf_ ? bookmarkOdfPart : bookmarkDocumentPart;
    if (!archive.contains(part_))
        throw office::WorkbookError(QStringLiteral("The file is no word-processor document: ") + bookmarkDocumentPart +
                                    QStringLiteral(" is missing"));
    document_ = QString::fromUtf8(archive.data(part_));
}

// Rescans document_ at each call, so filled bookmarks are gone from the list. Duplicates are
// dropped with case respected, whereas find() ignores case.
QStringList DocumentBookmarks::names() const
{
    QStringList out;
    auto it = bookmarkStartPattern(odf_).globalMatch(document_);
    while (it.hasNext()) {
        const QString name =
            bookmarkAttribute(it.next().captured(0), odf_ ? QStringLiteral("text:name") : QStringLiteral("w:name"));
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    }
    return out;
}

// Takes the first bookmark of that name, in document order, that also has its end. When none
// qualifies the offsets stay -1, which the callers test on startTag.
DocumentBookmarks::Span DocumentBookmarks::find(const QString &name) const
{
    Span span;
    auto it = bookmarkStartPattern(odf_).globalMatch(document_);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (bookmarkAttribute(m.captured(0), odf_ ? QStringLiteral("text:name") : QStringLiteral("w:name"))
                .compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (odf_) {
            span.startTag = m.capturedStart(0);
            span.startTagEnd = m.capturedEnd(0);
            if (!m.captured(0).startsWith(QLatin1String("<text:bookmark-start"))) {
                // a point bookmark: no text, nothing after it to remove
                span.endTag = span.endTagEnd = span.startTagEnd;
                break;
            }
            // The end tag is paired by the name exactly as the start tag writes it, whatever case
            // the caller used, and is searched only after the start.
            const QRegularExpression end(
                QStringLiteral("<text:bookmark-end\\b[^>]*\\btext:name\\s*=\\s*\"") +
                QRegularExpression::escape(bookmarkAttribute(m.captured(0), QStringLiteral("text:name"))) +
                QStringLiteral("\"[^>]*>"));
            const QRegularExpressionMatch e = end.match(document_, m.capturedEnd(0));
            if (!e.hasMatch()) {
                // The start offsets were already set above; without this reset a bookmark lacking
                // its end would pass for found.
                span = Span();
                continue;
            }
            span.endTag = e.capturedStart(0);
            span.endTagEnd = e.capturedEnd(0);
            break;
        }
        // In this format the end element carries no name, only the id it shares with its start.
        // Pairing by id also keeps nested or overlapping bookmarks apart.
        const QString id = bookmarkAttribute(m.captured(0), QStringLiteral("w:id"));
        const QRegularExpression end(QStringLiteral("<w:bookmarkEnd\\b[^>]*\\bw:id\\s*=\\s*\"") +
                                     QRegularExpression::escape(id) + QStringLiteral("\"[^>]*>"));
        const QRegularExpressionMatch e = end.match(document_, m.capturedEnd(0));
        if (!e.hasMatch())
            continue;
        span.startTag = m.capturedStart(0);
        span.startTagEnd = m.capturedEnd(0);
        span.endTag = e.capturedStart(0);
        span.endTagEnd = e.capturedEnd(0);
        break;
    }
    return span;
}

bool DocumentBookmarks::exists(const QString &name) const
{
    return find(name).startTag >= 0;
}

// Joins the text pieces of the region, since a placeholder may be split over several runs. Markup
// between them, paragraph ends included, adds no character.
QString DocumentBookmarks::text(const QString &name) const
{
    const Span span = find(name);
    if (span.startTag < 0)
        return QString();
    QString out;
    const QString region = document_.mid(span.startTagEnd, span.endTag - span.startTagEnd);
    auto it = (odf_ ? odfTextPattern() : bookmarkTextPattern()).globalMatch(region);
    while (it.hasNext())
        out += bookmarkUnescape(it.next().captured(odf_ ? 0 : 1));
    return out;
}

// Counts the unescaped text, so "&amp;" is one character. A point bookmark gives 0, not -1.
int DocumentBookmarks::length(const QString &name) const
{
    return exists(name) ? int(text(name).size()) : -1;
}

// A Null value leaves the bookmark in place, while an empty text clears the placeholder and
// removes the bookmark. If the region holds no text element there is nowhere to write: the markup
// stays and just the bookmark tags go.
void DocumentBookmarks::DocBookmark(const QString &name, const QVariant &value)
{
    if (value.isNull())
        return;
    const Span span = find(name);
    if (span.startTag < 0)
        return;
    QString typed = value.toString().trimmed();
    // The cut is made before escaping, so the limit counts visible characters and no entity is
    // split. With the placeholder "XXXX", the value "ABCDEF" becomes "ABCD".
    const int room = length(name);
    if (!typed.isEmpty() && typed.size() > room)
        typed = typed.left(room);
    // the first text of the bookmark takes the value, the others are emptied
    const QString region = document_.mid(span.startTagEnd, span.endTag - span.startTagEnd);
    QString filled;
    qsizetype at = 0;
    bool first = true;
    auto it = (odf_ ? odfTextPattern() : bookmarkTextPattern()).globalMatch(region);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Markup between two texts is copied untouched, which keeps the runs and their formatting.
        filled += region.mid(at, m.capturedStart(0) - at);
        const QString text = first ? bookmarkEscape(typed) : QString();
        // The Office pattern matches the whole element, so its tags must be written again; the
        // OpenDocument one matches bare text. The preserve attribute keeps a space that the cut
        // may leave at the end.
        filled += odf_ ? text : QStringLiteral("<w:t xml:space=\"preserve\">") + text + QStringLiteral("</w:t>");
        first = false;
        at = m.capturedEnd(0);
    }
    filled += region.mid(at);
    // typing over the selected bookmark removes it
    document_ = document_.left(span.startTag) + filled + document_.mid(span.endTagEnd);
}

// Starts again from the original package, so it can be called more than once, also between fills.
QByteArray DocumentBookmarks::toBytes() const
{
    office::ZipArchive archive = office::ZipArchive::fromBytes(package_);
    archive.setData(part_, document_.toUtf8());
    return archive.toBytes();
}

int fillDocumentBookmarks(DocumentBookmarks &document, const QStringList &columns,
                          const std::function<QVariant(const QString &)> &value)
{
    int filled = 0;
    const QStringList names = document.names();
    for (const QString &name : names) {
        // Both sides are upper-cased, so the match ignores case; the first matching column in the
        // list wins.
        const QString wanted = name.toUpper();
        for (const QString &column : columns) {
            if (column.toUpper() != wanted)
                continue;
            QVariant v = value(column);
            // The value goes through Format as text: by VB's rules 50326 gives "05-03-26", the 0
            // supplying the missing first digit. The result is still cut to the placeholder.
            if (!v.isNull() && column.toUpper().startsWith(QLatin1String("DATA")))
                v = vb::Format(v.toString(), QStringLiteral("0#-##-##"));
            document.DocBookmark(name, v);
            // Counts the match even when the value is Null and DocBookmark() wrote nothing.
            ++filled;
            break;
        }
    }
    return filled;
}
