#pragma once
// The bookmarks of a word-processor document (.DOCX, an Office Open XML package, or .ODT, an
// OpenDocument text as the program's own exports write them): their names, and the text typed
// over one of them. A filled bookmark's placeholder text is
// replaced by the value, cut to the placeholder's length, and the bookmark is removed, as
// typing over a selected bookmark does. The package is read and written with the zip
// container of the workbooks (platform/office); every other part of it stays as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DocumentBookmarks
{
public:
    // Reads the package; throws office::WorkbookError when it is no package with a document.
    explicit DocumentBookmarks(const QByteArray &package);

    // The names of the document's bookmarks in the order they start.
    QStringList names() const;
    bool exists(const QString &name) const;
    // The length of the bookmark's placeholder text (End − Start); -1 when there is none.
    int length(const QString &name) const;
    // The placeholder text of the bookmark; empty when there is none.
    QString text(const QString &name) const;

    // Types the value over the bookmark (DocBookmark): a Null value or an unknown name writes
    // nothing; the value is trimmed and, when longer than the bookmark, cut to its length.
    void DocBookmark(const QString &name, const QVariant &value);

    // The package with the document as now filled.
    QByteArray toBytes() const;

private:
    // The package's kind: the part that holds the text and how bookmarks and text are written.
    bool odf_ = false;
    QString part_;

    struct Span {
        qsizetype startTag = -1; // the bookmarkStart element (an OpenDocument point bookmark too)
        qsizetype startTagEnd = -1;
        qsizetype endTag = -1; // the bookmarkEnd element
        qsizetype endTagEnd = -1;
    };
    Span find(const QString &name) const;

    QByteArray package_;
    QString document_;
};

// Fills every bookmark whose name, upper-cased, is a column of the header row (CompilaDati):
// `column` gives the columns' names in their order and `value` the row's value of one.
// A column whose name begins with "DATA" is written with the pattern "0#-##-##". The walk
// goes over the names as they were before the first fill, so an unmatched bookmark stops
// nothing. The number of bookmarks matched by a column.
int fillDocumentBookmarks(DocumentBookmarks &document, const QStringList &columns,
                          const std::function<QVariant(const QString &)> &value);
