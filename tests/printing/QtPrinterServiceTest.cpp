// The program's printer service: the system's printers through Qt's print support, installed
// by the program (and the window tests) before the first print.
#include "platform/printer/QtPrinterService.h"
#include "platform/report/Printer.h"
#include "platform/report/PrinterDevice.h"
#include "platform/vb/VbError.h"

#include <gtest/gtest.h>

TEST(QtPrinterService, IsTheProgramsServiceAndRefusesAPrinterTheSystemDoesNotHave)
{
    auto *service = dynamic_cast<report::QtPrinterService *>(report::printerService());
    ASSERT_NE(service, nullptr);
    report::PrinterSetup setup;
    setup.deviceName = QStringLiteral("Plotter del magazzino");
    try {
        service->open(setup);
        ADD_FAILURE() << "a document was opened on a printer the system does not have";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), report::printerErrorNumber);
        EXPECT_EQ(e.description(),
                  QStringLiteral("Printer error: the printer 'Plotter del magazzino' is not installed"));
    }
}
