/*
 * Prints into a PDF file through the same drawing code as other painted devices, and turns a PDF's
 * first page into a JPEG. One target, shared by the whole process, is set before printing;
 * openPdfPrinter copies it into a new device, so a later change of target does not move a document
 * already open. The device then ends in one of two ways: endDocument renames its temporary file,
 * or its destructor deletes it.
 */
#include "platform/report/PdfPrinter.h"

#include "platform/report/PrinterDevice.h"
#include "platform/vb/VbError.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPdfWriter>

namespace report
{

namespace
{

std::optional<PdfTarget> &currentTarget()
{
    static std::optional<PdfTarget> target;
    return target;
}

// The PDF printer's document: a PDF writer on "<target>.part", renamed to the target when the
// document ends.
class PdfPrinterDevice : public PaintedDevice
{
public:
    PdfPrinterDevice(const PrinterSetup &setup, const PdfTarget &target)
        : target_(target.hostFile), part_(target.hostFile + QStringLiteral(".part"))
    {
        // A leftover from an earlier run under the same name goes first.
        QFile::remove(part_);
        writer_ = std::make_unique<QPdfWriter>(part_);
        writer_->setCreator(QStringLiteral("Zavro"));
        writer_->setResolution(600);
        // The target's Letter wish overrides the paper in a copy of the setup; the orientation
        // still comes from the caller.
        PrinterSetup paper = setup;
        if (target.letter)
            paper.paperSize = 1;
        // a printer's printable area: what is printed at its origin does not touch the paper's
        // edge, which a printer clips when the PDF is printed
        const double margin = pdfPrinterMarginTwips / 20.0;
        writer_->setPageLayout(QPageLayout(paperOf(paper),
                                           setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                           QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
        // Painting begins last, once resolution and layout are set: begin works out its scale from
        // the writer's resolution.
        begin(*writer_, pdfPrinterName());
    }

    ~PdfPrinterDevice() override
    {
        // The order matters: the painter lives in the base class and would outlast the writer it
        // draws on, so it ends first. The writer then lets go of the file before the file is
        // removed.
        finish();
        writer_.reset();
        if (!ended_)
            QFile::remove(part_);
    }

    // Letter upright, 8.5 by 11 inches less a quarter inch on each side, gives 11520 by 15120
    // twips. Needs the writer, so it must not be called after endDocument.
    QSizeF pageSize() const override { return writer_->pageLayout().paintRect(QPageLayout::Inch).size() * 1440.0; }

    void endDocument() override
    {
        finish();
        writer_.reset();
        // QFile::rename does not overwrite, so an existing target has to go first. If the rename
        // fails, ended_ stays false and the destructor deletes the temporary file.
        QFile::remove(target_);
        if (!QFile::rename(part_, target_))
            throw vb::VbError(printerErrorNumber,
                              QStringLiteral("Printer error: the PDF file '%1' cannot be written").arg(target_));
        ended_ = true;
    }

    // Only stops painting; with ended_ still false, the destructor removes the file.
    void abortDocument() override { finish(); }

private:
    QString target_;
    QString part_;
    std::unique_ptr<QPdfWriter> writer_;
    bool ended_ = false;
};

} // namespace

QString pdfPrinterName()
{
    return QStringLiteral("Zavro PDF");
}

bool isPdfPrinter(const QString &name)
{
    return name.trimmed().startsWith(pdfPrinterName(), Qt::CaseInsensitive);
}

QStringList printersWithPdf()
{
    QStringList names = installedPrinters();
    // Keeps the name from being listed twice when the installed list has it already, in whatever
    // case.
    if (!names.contains(pdfPrinterName(), Qt::CaseInsensitive))
        names << pdfPrinterName();
    return names;
}

std::optional<PdfTarget> setPdfTarget(std::optional<PdfTarget> target)
{
    std::optional<PdfTarget> old = std::move(currentTarget());
    currentTarget() = std::move(target);
    return old;
}

std::optional<PdfTarget> pdfTarget()
{
    return currentTarget();
}

std::unique_ptr<PrinterDevice> openPdfPrinter(const PrinterSetup &setup)
{
    if (!currentTarget() || currentTarget()->hostFile.isEmpty())
        throw vb::VbError(
            printerErrorNumber,
            QStringLiteral("Printer error: the printer '%1' prints only in a PDF run").arg(pdfPrinterName()));
    return std::make_unique<PdfPrinterDevice>(setup, *currentTarget());
}

bool pdfFirstPageToJpeg(const QString &pdfHostFile, const QString &jpegHostFile)
{
    QPdfDocument document;
    if (document.load(pdfHostFile) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    // page 1 at 150 dots an inch
    const QSizeF points = document.pagePointSize(0);
    // An A4 page of 595 by 842 points becomes 1240 by 1754 dots.
    const QSize size((points * 150.0 / 72.0).toSize());
    QImage image = document.render(0, size);
    if (image.isNull())
        return false;
    // JPEG has no alpha channel, so a picture with transparency is first laid on white.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    return image.save(jpegHostFile, "JPG");
}

} // namespace report
