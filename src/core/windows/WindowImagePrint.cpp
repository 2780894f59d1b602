/*
 * Grabs a window as an image and sends it either to an installed replacement function or to the
 * default printer. The replacement lives in one static function object that printWindowImage
 * consults on each call, so a change takes effect with the next print.
 */
#include "core/windows/WindowImagePrint.h"

#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/Prompt.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace
{

WindowImagePrinter &imagePrinter()
{
    static WindowImagePrinter printer;
    return printer;
}

void printOnDefaultPrinter(const QImage &image)
{
    // The lookup throws before a QPrinter is built when there is no default printer.
    QPrinter printer(defaultPrinterOrError(), QPrinter::HighResolution);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ui::ControlError(482, QStringLiteral("Printer error: the printer cannot be opened"));
    const QRect page = painter.viewport();
    // Small images are enlarged as well as large ones reduced: 800 x 600 on a page of 4000 x 6000
    // becomes 4000 x 3000, drawn from the top left corner.
    const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), fitted), image);
    painter.end();
}

} // namespace

QPrinterInfo defaultPrinterOrError()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ui::ControlError(482, QStringLiteral("Printer error: no printer is installed"));
    return info;
}

void printWindowImage(QWidget *window)
{
    if (!window)
        return;
    const QImage image = window->grab().toImage();
    if (imagePrinter())
        imagePrinter()(image);
    else
        printOnDefaultPrinter(image);
}

void askAndPrintWindowImage(QWidget *window)
{
    if (ui::MsgBox(DizionMsg(118), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbYes)
        printWindowImage(window);
}

WindowImagePrinter setWindowImagePrinter(WindowImagePrinter printer)
{
    WindowImagePrinter previous = std::move(imagePrinter());
    imagePrinter() = std::move(printer);
    return previous;
}
