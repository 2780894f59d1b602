/*
 * Sends the computed cells of an analytic report to the printer or to a text spool that is then
 * previewed. StampBil and StampBud put the variant into the run and hand runTextReport the engine
 * call to make. With no rows it stops at a message; otherwise `q` 0 prints the pages and other
 * values spool and show them. Both paths write through writeCell, whose mode tells StampCalc where
 * the cell goes.
 */
#include "analytics/AnalyticTextReports.h"

#include "analytics/engine/AnalyticBalance.h"
#include "analytics/engine/BudgetAgainstActual.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "printing/StampVid.h"
#include "printing/engine/StampCalc.h"
#include "printing/engine/TextSpool.h"

#include <functional>

namespace
{

void writeCell(const AnalysisCell &cell, short mode, TextSpool *spool)
{
    QVariant value = cell.value;
    QString format = cell.format;
    short blankIfZero = -1;
    StampCalc(value, format, cell.column, cell.row, 0, true, blankIfZero, mode, spool, cell.page,
              QVariant(GCurrency().NumDec), 1, 9999, nullptr);
}

void printPages(const AnalysisPages &pages)
{
    report::Printer &printer = report::currentPrinter();
    const QString fontName = printer.FontName;
    const double fontSize = printer.FontSize;
    // Puts the font back however the function is left, by an exception too, because the printer is
    // the shared current one.
    struct Restore {
        report::Printer &printer;
        QString name;
        double size;
        ~Restore()
        {
            printer.FontName = name;
            printer.FontSize = size;
        }
    } restore{printer, fontName, fontSize};
    // Starting from the first cell's page avoids an empty sheet in front: cells on pages 2, 2, 3
    // give one NewPage, before the third cell.
    short page = pages.cells.isEmpty() ? 1 : pages.cells.first().page;
    for (const AnalysisCell &cell : pages.cells) {
        if (cell.page != page) {
            printer.NewPage();
            page = cell.page;
        }
        writeCell(cell, stampPrintOnly, nullptr);
    }
    printer.EndDoc();
}

void runTextReport(const QString &section, short q, const std::function<AnalysisPages()> &compute)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(section, [&] {
        const AnalysisPages pages = compute();
        if (pages.noRows) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(145), ui::vbInformation, zavroTitle);
            return;
        }
        if (q == 0) {
            printPages(pages);
            return;
        }
        TextSpool spool;
        int counter = 0;
        if (StampVid0(0, spool, QStringLiteral("tbStamp"), counter) == 0)
            return;
        // Declared after the spool, so it is destroyed first and closes the connection while the
        // spool still exists, also when spooling throws.
        struct Close {
            TextSpool &spool;
            ~Close() { closeIfOpen(spool.connection); }
        } close{spool};
        spoolAnalysisPages(pages, spool);
        StampVid(spool, 1, 9999, 0, 0);
    });
    // The returns above leave only the lambda, so a direct print or a spool that did not start
    // also gets its pointer reset here.
    ui::setMousePointerDefault();
}

} // namespace

void spoolAnalysisPages(const AnalysisPages &pages, TextSpool &spool)
{
    for (const AnalysisCell &cell : pages.cells)
        writeCell(cell, stampSpoolOnly, &spool);
}

void StampBil(short p, short q, AnalysisRun run)
{
    run.variant = p;
    runTextReport(QStringLiteral("Sect. StampBil()"), q, [&] { return analyticBalancePages(run); });
}

void StampBud(short p, short q, AnalysisRun run)
{
    run.variant = p;
    runTextReport(QStringLiteral("Sect. StampBud()"), q, [&] { return budgetAgainstActualPages(run); });
}
