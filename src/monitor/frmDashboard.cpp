#include "monitor/frmDashboard.h"

#include "core/GlobalSession.h"
#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"

#include <QPushButton>

frmDashboard::frmDashboard(QWidget *parent)
    : WorkWindow(QStringLiteral("frmDashboard"), QStringLiteral("Dashboard"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"), {QStringLiteral("Run"), QStringLiteral("Stampa"),
                                                               QStringLiteral("BI"), QStringLiteral("Uscita")});
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    ui::Tool &year = band.addTool(QStringLiteral("Anno"), ui::ComboBoxTool);
    for (int i = 0; i < 2 && !GSession().ElencoAnni[i].isEmpty(); ++i)
        year.CBAddItem(GSession().ElencoAnni[i]);
    if (year.CBListCount() > 0)
        year.setCBListIndex(0);
    band.addTool(QStringLiteral("Tipo"), ui::ComboBoxTool);
    const char *const captions[] = {"UPDATE CASH-FLOW", "ANALYTICAL BALANCE",  "ANALYTICAL BUDGET",
                                    "BALANCE SHEETS",   "ACCOUNTING PAYMENTS", "BUSINESS INTELLIGENCE"};
    QPushButton **buttons[] = {&Command1, &Command2, &Command3, &Command4, &Command5, &Command6};
    for (int i = 0; i < 6; ++i) {
        *buttons[i] = addControl<QPushButton>(QStringLiteral("Command") + QString::number(i + 1));
        (*buttons[i])->setText(QString::fromLatin1(captions[i]));
    }
    // The figures, charts and workbooks come with the dashboard's own work.
    toolsNotAvailable(ActiveBarPrc);
    buttonsNotAvailable({Command1, Command2, Command3, Command4, Command5, Command6});
}

QList<WorkWindow::MainTool> frmDashboard::toolsToEnable() const
{
    if (Tag() == QLatin1String("@/ZAVRO XJ"))
        return {{QStringLiteral("Zavro Tesoreria"), QStringLiteral("Dashboard")},
                {QStringLiteral("zToolbarT"), QStringLiteral("Dashboard")}};
    return {{QStringLiteral("Statistica"), QStringLiteral("Dashboard")},
            {QStringLiteral("zToolbar1"), QStringLiteral("Dashboard")}};
}
