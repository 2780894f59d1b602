#include "printing/ListPrint.h"

#include "core/ErrorBox.h"
#include "core/WindowImagePrint.h"

#include <QTabWidget>

void printListOrWindow(QWidget *window, QTabWidget *tabs, const QString &reportName, const StampData &data)
{
    if (tabs && tabs->currentIndex() != 0) {
        PendingError pending;
        try {
            askAndPrintWindowImage(window);
        } catch (const std::exception &e) {
            pending = PendingError::from(e);
        }
        MsgErrore0(pending);
        return;
    }
    printReport(reportName, 0, data);
}
