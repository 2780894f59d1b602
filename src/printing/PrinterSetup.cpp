/*
 * Runs the system print dialog on a temporary QPrinter and copies the accepted printer,
 * orientation and paper back to the shared current printer.
 */
#include "printing/PrinterSetup.h"

#include "core/Messages.h"
#include "platform/report/Printer.h"
#include "platform/ui/Prompt.h"
#include "printing/PrinterChoice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool printerSetup(QWidget *parent)
{
    report::Printer &current = report::currentPrinter();
    const QPrinterInfo info = QPrinterInfo::printerInfo(current.DeviceName());
    if (info.isNull()) {
        ui::MsgBox(DizionMsg(217), ui::vbExclamation);
        return false;
    }
    QPrinter printer(info);
    printer.setPageOrientation(current.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog setup(&printer, parent);
    setup.setOption(QAbstractPrintDialog::PrintToFile, false);
    setup.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (setup.exec() != QDialog::Accepted)
        return false; // a cancel is silent
    // Goes through StampPredef so that a failing change ends in its message; `current` refers to
    // the shared printer and stays valid.
    if (!printer.printerName().isEmpty() && !samePrinterName(printer.printerName(), current.DeviceName()))
        StampPredef(printer.printerName(), nullptr);
    current.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    // Only Letter is told apart, as 1; every other page size is stored as 9.
    current.PaperSize = printer.pageLayout().pageSize().id() == QPageSize::Letter ? 1 : 9;
    return true;
}
