/*
 * Grabs a window as an image and hands it to a replaceable function kept for the whole run or,
 * while that function is empty, to the default printer.
 */
#include "shell/WindowImagePrint.h"

#include "platform/ui/ControlError.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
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
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ui::ControlError(482, QStringLiteral("Printer error: no printer is installed"));
    QPrinter printer(info, QPrinter::HighResolution);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ui::ControlError(482, QStringLiteral("Printer error: the printer cannot be opened"));
    const QRect page = painter.viewport();
    // The smaller ratio decides: an 800 x 600 image on a 4000 x 6000 page prints as 4000 x 3000 at
    // the top left.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
    painter.end();
}

} // namespace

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

WindowImagePrinter setWindowImagePrinter(WindowImagePrinter printer)
{
    // The old function is moved out first, so the caller can put it back later.
    WindowImagePrinter previous = std::move(imagePrinter());
    imagePrinter() = std::move(printer);
    return previous;
}
