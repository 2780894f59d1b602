#pragma once
// The attachments of a job's or quote's rows printed behind their labels. The owner code of
// the rows' attachments is "C" (jobs) or "P" (quotes) followed by the rows table's year. With
// front and back printing the PDF attachments of the document are turned into pictures first,
// each run in a folder of its own (no other run's pictures are touched), and printed as pages.

#include "platform/db/Recordset.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace db
{
class Connection;
}

// The attachment owner code of a rows table: "C26" for tbComm26, "P26" for tbPrvv26.
QString labelAttachmentOwner(const QString &rowsTable);

// What an attachment's file extension makes of it on the labels.
enum class LabelAttachmentKind { Picture, Pdf, Word, None };
LabelAttachmentKind labelAttachmentKind(const QString &path);

class LabelAttachments
{
public:
    LabelAttachments(db::Connection &document, const QString &owner, const QVariant &numeroDoc);
    ~LabelAttachments();

    // The document's PDF attachments of product-sheet rows, in their order (RETE, PATHH).
    db::RecordsetPtr pdfAttachments();
    // Converts a PDF (stored path) into the run's picture of the same name; false when it
    // cannot be read or written.
    bool convert(const QString &storedPdf);
    // The run's picture of a converted PDF (a host path); empty when it was not converted.
    QString pictureOf(const QString &storedPdf) const;
    // The first attachment of a row's product sheet (RETE, PATHH); at its end when none.
    db::RecordsetPtr rowAttachment(const QVariant &rifsp);

private:
    db::Connection &document_;
    QString owner_;
    QVariant numeroDoc_;
    std::unique_ptr<QTemporaryDir> pictures_;
};
