/*
 * Looks up a document's attachments in tbDocc and turns its PDFs into JPEG pictures in a temporary
 * folder. convert creates the folder on first use, and pictureOf builds the same file name to find
 * the result, so the two must keep one naming rule. QTemporaryDir deletes the folder together with
 * the object, so the pictures must be used while it lives.
 */
#include "printing/engine/LabelAttachments.h"

#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"

#include <QDir>
#include <QFileInfo>

namespace
{
// The file name of a stored path without its folder and extension.
QString baseName(const QString &storedPath)
{
    // Cuts at both kinds of separator, since stored paths may hold either.
    const QString name = storedPath.section(u'\\', -1).section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes, so "a.b.pdf" gives "a.b"; a name that starts with its only dot
    // is kept whole.
    return dot > 0 ? name.left(dot) : name;
}
} // namespace

QString labelAttachmentOwner(const QString &rowsTable)
{
    const QString t = rowsTable.trimmed();
    // Any table not starting with "tbPrv" is treated as a job table.
    return (t.startsWith(QLatin1String("tbPrv"), Qt::CaseInsensitive) ? QStringLiteral("P") : QStringLiteral("C")) +
           t.right(2);
}

LabelAttachmentKind labelAttachmentKind(const QString &path)
{
    // A path without a dot is compared whole. Extensions must match exactly, so "DOCX" and "JPEG"
    // give None.
    const QString ext = path.trimmed().section(u'.', -1).toUpper();
    if (ext == QLatin1String("PDF"))
        return LabelAttachmentKind::Pdf;
    if (ext == QLatin1String("DOC"))
        return LabelAttachmentKind::Word;
    for (const char *picture : {"BMP", "WMF", "TIF", "JPG", "GIF"})
        if (ext == QLatin1String(picture))
            return LabelAttachmentKind::Picture;
    return LabelAttachmentKind::None;
}

LabelAttachments::LabelAttachments(db::Connection &document, const QString &owner, const QVariant &numeroDoc)
    : document_(document), owner_(owner), numeroDoc_(numeroDoc)
{
}

LabelAttachments::~LabelAttachments() = default;

db::RecordsetPtr LabelAttachments::pdfAttachments()
{
    return document_.OpenRecordset(
        QStringLiteral("SELECT RETE, PATHH FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ? AND RIFSP > 0 AND "
                       "PATHH IS NOT NULL AND UPPER(RIGHT(PATHH, 4)) = '.PDF' ORDER BY SQZ"),
        {owner_, numeroDoc_});
}

bool LabelAttachments::convert(const QString &storedPdf)
{
    if (!pictures_) {
        pictures_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zavro-labels-XXXXXX"));
        if (!pictures_->isValid())
            return false;
    }
    return report::pdfFirstPageToJpeg(db::hostPath(storedPdf),
                                      pictures_->filePath(baseName(storedPdf) + QStringLiteral(".JPG")));
}

QString LabelAttachments::pictureOf(const QString &storedPdf) const
{
    if (!pictures_)
        return QString();
    // The folder alone proves nothing about this PDF, whose conversion may have failed, so the
    // file itself is checked.
    const QString picture = pictures_->filePath(baseName(storedPdf) + QStringLiteral(".JPG"));
    return QFileInfo::exists(picture) ? picture : QString();
}

db::RecordsetPtr LabelAttachments::rowAttachment(const QVariant &rifsp)
{
    // Unlike pdfAttachments this does not filter by extension, so the path may be of any
    // LabelAttachmentKind.
    return document_.OpenRecordset(
        QStringLiteral(
            "SELECT RETE, PATHH FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ? AND RIFSP = ? ORDER BY SQZ"),
        {owner_, numeroDoc_, rifsp});
}
