/*
 * Holds the current printer's settings and position and sends output to a device that is opened
 * only when something is first printed. Print, PaintPicture and Box all go through device(), which
 * opens the document with the settings of that moment; EndDoc and KillDoc give the device up and
 * return the printer to page 0. An open device_ is thus the mark of a document in progress. The
 * installed list, the default name and the device factory can each be overridden through
 * process-wide state, which is asked before the printer service.
 */
#include "platform/report/Printer.h"

#include "platform/report/PdfPrinter.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/PrinterFonts.h"
#include "platform/report/PrinterService.h"
#include "platform/vb/VbError.h"

#include <utility>

namespace report
{

namespace
{

PrinterDeviceFactory &deviceFactory()
{
    static PrinterDeviceFactory factory;
    return factory;
}

std::optional<QStringList> &installedOverride()
{
    static std::optional<QStringList> names;
    return names;
}

QString defaultPrinterName()
{
    // An override holding an empty list still counts: value(0) then gives an empty name, meaning
    // no printer, and the service is not asked.
    if (installedOverride())
        return installedOverride()->value(0);
    return printerService() ? printerService()->defaultPrinter() : QString();
}

} // namespace

Printer::Printer() = default;
Printer::~Printer() = default;

QString Printer::DeviceName() const
{
    // The default is looked up on each call and not stored, so it follows the system until a name
    // is chosen.
    return deviceName_.isEmpty() ? defaultPrinterName() : deviceName_;
}

void Printer::setDeviceName(const QString &name)
{
    const QStringList names = printersWithPdf();
    const auto found = std::find_if(names.begin(), names.end(), [&](const QString &n) {
        return n.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
    // Checked before the open document is touched: an unknown name leaves both the document and
    // the current printer as they were.
    if (found == names.end())
        throw vb::VbError(printerErrorNumber,
                          QStringLiteral("Printer error: the printer '%1' is not installed").arg(name));
    // The document ends under the old name. Should that throw, the new name is not taken.
    if (device_)
        EndDoc();
    // Stores the list's own spelling, not the caller's case or spaces.
    deviceName_ = *found;
}

PrinterFont Printer::font() const
{
    return PrinterFont{FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru};
}

void Printer::setFont(const PrinterFont &font)
{
    FontName = font.name;
    FontSize = font.size;
    FontBold = font.bold;
    FontItalic = font.italic;
    FontUnderline = font.underline;
    FontStrikethru = font.strikethru;
}

PrinterSetup Printer::setup() const
{
    return PrinterSetup{DeviceName(), Orientation, PaperSize, Duplex};
}

// Returns the open device, opening one if needed. When opening throws, device_ stays empty and the
// page stays 0, so the next output tries again.
PrinterDevice &Printer::device()
{
    if (!device_) {
        const PrinterSetup s = setup();
        // The PDF printer is tested first, so it is used even when a device factory is installed.
        if (isPdfPrinter(s.deviceName)) {
            device_ = openPdfPrinter(s);
        } else if (deviceFactory()) {
            device_ = deviceFactory()(s);
        } else {
            // without a printer service no printer of the system is installed
            if (s.deviceName.isEmpty() || !printerService())
                throw vb::VbError(printerErrorNumber, QStringLiteral("Printer error: no printer is installed"));
            device_ = printerService()->open(s);
        }
        page_ = 1;
    }
    return *device_;
}

namespace
{

// The printable area of a setup before its document is open: the paper, less the built-in PDF
// printer's margins on it.
QSizeF printableTwips(const PrinterSetup &setup)
{
    const QSizeF paper = paperTwips(setup);
    // The margin comes off both sides: Letter upright is 12240 twips wide and leaves 11520, the
    // width the open PDF device reports for that paper.
    const double margins = isPdfPrinter(setup.deviceName) ? 2 * pdfPrinterMarginTwips : 0;
    return QSizeF(paper.width() - margins, paper.height() - margins);
}

} // namespace

double Printer::ScaleWidth() const
{
    // An open document answers with its own page, since settings changed after its start do not
    // apply to it.
    return device_ ? device_->pageSize().width() : printableTwips(setup()).width();
}

double Printer::ScaleHeight() const
{
    return device_ ? device_->pageSize().height() : printableTwips(setup()).height();
}

double Printer::TextWidth(const QString &text) const
{
    return textWidthTwips(font(), text);
}

double Printer::TextHeight(const QString &) const
{
    // Depends on the font alone; the text, even an empty one, makes no difference.
    return textHeightTwips(font());
}

void Printer::Print(const QString &text)
{
    // The position moves only after the device has taken the text, so a printer that fails to open
    // leaves it in place.
    device().text(CurrentX, CurrentY, font(), ForeColor, text);
    CurrentX = 0;
    CurrentY += TextHeight();
}

void Printer::PaintPicture(const QImage &picture, double x, double y, double width, double height,
                           const QString &source)
{
    QSizeF size(width, height);
    // One side at 0 or below is enough to discard both. A picture 600 dots wide at 11811 dots per
    // metre counts as 300 dots an inch and prints 2880 twips wide.
    if (width <= 0 || height <= 0) {
        // its own size: the picture's dots at its resolution (96 dots an inch when it has none)
        // (files store dots per metre: the whole dots per inch they stand for)
        const double dpiX = picture.dotsPerMeterX() > 0 ? qRound(picture.dotsPerMeterX() * 0.0254) : 96.0;
        const double dpiY = picture.dotsPerMeterY() > 0 ? qRound(picture.dotsPerMeterY() * 0.0254) : 96.0;
        size = QSizeF(picture.width() * 1440.0 / dpiX, picture.height() * 1440.0 / dpiY);
    }
    // Unlike Print, this leaves CurrentX and CurrentY where they are.
    device().picture(QRectF(QPointF(x, y), size), picture, source);
}

void Printer::Box(double x, double y, double width, double height, long colour)
{
    device().box(QRectF(x, y, width, height), colour);
}

void Printer::NewPage()
{
    if (!device_)
        return;
    device_->newPage();
    ++page_;
    CurrentX = 0;
    CurrentY = 0;
}

void Printer::EndDoc()
{
    if (!device_)
        return;
    // The device is taken out and the state reset before the document ends. If ending throws, the
    // printer is already free for a new document, and the old device is destroyed on the way out.
    std::unique_ptr<PrinterDevice> done = std::move(device_);
    page_ = 0;
    CurrentX = 0;
    CurrentY = 0;
    done->endDocument();
}

void Printer::KillDoc()
{
    if (!device_)
        return;
    // Dropped at the end of this method, after the abort, which lets the device clean up in its
    // destructor.
    std::unique_ptr<PrinterDevice> dropped = std::move(device_);
    page_ = 0;
    CurrentX = 0;
    CurrentY = 0;
    dropped->abortDocument();
}

Printer &currentPrinter()
{
    static Printer printer;
    return printer;
}

void resetCurrentPrinter()
{
    // A Printer cannot be assigned, so its settings are put back one by one; the values must match
    // the defaults in the class.
    Printer &p = currentPrinter();
    p.KillDoc();
    p.deviceName_.clear();
    p.setFont(PrinterFont{});
    p.ForeColor = 0;
    p.Orientation = 1;
    p.PaperSize = 9;
    p.Duplex = 1;
}

QStringList installedPrinters()
{
    // An override with no names means no printers, and differs from having no override.
    if (installedOverride())
        return *installedOverride();
    return printerService() ? printerService()->installedPrinters() : QStringList();
}

PrinterDeviceFactory setPrinterDeviceFactory(PrinterDeviceFactory factory)
{
    PrinterDeviceFactory old = std::move(deviceFactory());
    deviceFactory() = std::move(factory);
    return old;
}

std::optional<QStringList> setInstalledPrinters(std::optional<QStringList> names)
{
    std::optional<QStringList> old = std::move(installedOverride());
    installedOverride() = std::move(names);
    return old;
}

} // namespace report
