/*
 * Prints what is attached to a row behind that row's label, and readies the PDF files for
 * two-sided runs. With duplex, prepare has to run before the records: it converts the PDF
 * attachments, and printAfter later looks up their pictures by path. Pictures, converted ones
 * included, are drawn on the report printer's own pages; other files go out as separate jobs, for
 * which the open document is closed first. A false result from either method tells the caller to
 * stop.
 */
#include "printing/LabelRowAttachments.h"

#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "documents/engine/AttachmentFiles.h"
#include "platform/db/HostPaths.h"
#include "platform/report/Printer.h"
#include "platform/ui/Prompt.h"
#include "printing/FilePrint.h"
#include "printing/engine/LabelRun.h"

#include <QCoreApplication>
#include <QImage>

namespace
{
bool yes(const QString &text)
{
    return ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
}

// A picture over the whole printable page.
void pagePicture(const QString &hostFile)
{
    report::Printer &printer = report::currentPrinter();
    const QImage picture(hostFile);
    // Throws, so printAfter stops at a picture that is missing or unreadable instead of going on.
    if (picture.isNull())
        throw LabelRunError(("The picture cannot be loaded: " + hostFile).toStdString());
    printer.PaintPicture(picture, 0, 0, printer.ScaleWidth(), printer.ScaleHeight(), hostFile.section(u'/', -1));
}
} // namespace

LabelRowAttachments::LabelRowAttachments(db::Connection &document, const QString &rowsTable, const QVariant &numeroDoc,
                                         bool duplex, std::function<bool()> pause)
    : attachments_(document, labelAttachmentOwner(rowsTable), numeroDoc), duplex_(duplex), pause_(std::move(pause))
{
}

bool LabelRowAttachments::prepare(const std::function<void(const QString &)> &step)
{
    if (!duplex_)
        return true;
    step(QStringLiteral("Add-On (JPG) Settings ..."));
    const db::RecordsetPtr pdfs = attachments_.pdfAttachments();
    // Leaves before the pause, so a document without PDF attachments raises no question.
    if (pdfs->Eof())
        return true;
    step(QStringLiteral("Add-On (JPG) Conversions ..."));
    if (pause_ && !pause_())
        return false;
    int sinceAsked = 0;
    for (; !pdfs->Eof(); pdfs->MoveNext()) {
        QString path;
        if (DocUnitaRetePath(path, -1, 560, pdfs) != 0)
            return false;
        step(QStringLiteral("Add-On (JPG) Conversions ... [") + path.section(u'\\', -1) + u']');
        if (!attachments_.convert(path))
            return false;
        QCoreApplication::processEvents();
        // The pause comes back after every fifth conversion: with 12 files it is asked before the
        // first, then after the 5th and the 10th.
        if (++sinceAsked == 5) {
            sinceAsked = 0;
            if (pause_ && !pause_())
                return false;
        }
    }
    return true;
}

bool LabelRowAttachments::printAfter(const LabelRecord &record, const std::function<void(const QString &)> &step)
{
    report::Printer &printer = report::currentPrinter();
    step(QStringLiteral("Printing Add-On ... [") + record.record.value(QStringLiteral("CODICE")).toString() + u']');
    if (pause_ && !pause_())
        return false;
    const db::RecordsetPtr row = attachments_.rowAttachment(record.record.value(QStringLiteral("RIFSP")));
    if (row->Eof())
        return true;
    QString path;
    // A path that cannot be made is put to the user: Yes passes over this attachment, No ends the
    // records.
    if (DocUnitaRetePath(path, -1, 560, row) != 0)
        return yes(DizionMsg(633));
    switch (labelAttachmentKind(path)) {
    case LabelAttachmentKind::Picture:
        // One-sided, the picture needs a new page after the label's. Two-sided, it is drawn on the
        // page open at the call, and the next page is opened after it.
        if (!duplex_)
            printer.NewPage();
        pagePicture(db::hostPath(path));
        if (duplex_)
            printer.NewPage();
        break;
    case LabelAttachmentKind::Pdf:
        if (duplex_) {
            const QString picture = attachments_.pictureOf(path);
            if (picture.isEmpty())
                return yes(DizionMsg(560) + QStringLiteral("!\r\n[") + path + QStringLiteral("]\r\n\r\n") +
                           DizionMsg(633) + QStringLiteral(" [ElabStamp()]"));
            pagePicture(picture);
            printer.NewPage();
        } else {
            // The pages so far are sent before lp gets the file, so the labels go out ahead of
            // their attachment. PrintPDFs makes the host path itself and therefore gets the stored
            // one.
            if (printer.Page() > 0)
                printer.EndDoc();
            PrintPDFs({path});
        }
        break;
    case LabelAttachmentKind::Word:
        if (printer.Page() > 0)
            printer.EndDoc();
        DocStmpFile(row, 0);
        break;
    case LabelAttachmentKind::None:
        break;
    }
    QCoreApplication::processEvents();
    return true;
}
