/*
 * Chooses by the current tab between the report and the window's image; a window without tabs gets
 * the report.
 */
#include "printing/ListPrint.h"

#include "core/ErrorBox.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowImagePrint.h"

#include <QTabWidget>

void printListOrWindow(QWidget *window, QTabWidget *tabs, const QString &reportName, const StampData &data)
{
    if (tabs && tabs->currentIndex() != 0) {
        atRoutineExit(QString(), [&] { askAndPrintWindowImage(window); });
        return;
    }
    printReport(reportName, 0, data);
}
