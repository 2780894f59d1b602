#include "monitor/MonitorOpeners.h"

#include "core/DataAccess.h"
#include "core/Globals.h"
#include "core/MainWindowLink.h"
#include "core/WindowFrame.h"
#include "core/WindowOpening.h"
#include "monitor/frmDashboard.h"
#include "monitor/frmStatBI.h"
#include "platform/ui/CommandBar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The bands of the caller's toolbar that carry the "BI" tool, by program code.
QPair<QString, QString> biBands(const QString &programCode)
{
    if (programCode == QLatin1String("@/ZAVRO XJ"))
        return {QStringLiteral("Zavro Tesoreria"), QStringLiteral("zToolbarT")};
    if (programCode == QLatin1String("@/ZAVRO VQ"))
        return {QStringLiteral("Riassunti e Saldi"), QString()};
    if (programCode == QLatin1String("@/ZAVRO KQ"))
        return {QStringLiteral("Contratti"), QStringLiteral("zToolbar1")};
    if (programCode == QLatin1String("@/ZAVRO ERP"))
        return {QStringLiteral("Analisi"), QString()};
    return {QStringLiteral("Statistica"), QStringLiteral("zToolbar1")};
}

ui::Tool *toolOf(MainWindowLink *caller, const QString &band, const QString &tool)
{
    ui::CommandBar *bar = caller ? caller->commandBar() : nullptr;
    ui::Band *b = bar && !band.isEmpty() ? bar->findBand(band) : nullptr;
    return b ? b->findTool(tool) : nullptr;
}

} // namespace

bool Business_Intelligence(MainWindowLink *caller, const QString &programCode, const QString &documentNumber,
                           const QString &customerCode, const QString &areaCondition, const QString &year)
{
    if (!caller)
        caller = mainWindowLink();
    const auto [first, second] = biBands(programCode);
    ui::Tool *firstTool = toolOf(caller, first, QStringLiteral("BI"));
    if (firstTool && !firstTool->Enabled()) {
        // Already open: brought to the front.
        for (QWidget *window : G().Finestre.windowsNamed(QStringLiteral("frmStatBI"))) {
            windowFrame(window)->raise();
            window->activateWindow();
        }
        return true;
    }
    auto *w = new frmStatBI;
    WindowOpening opening(w);
    opening.setSection(QStringLiteral("Sect. Business_Intelligence()"));
    try {
        opening.registerAs(QStringLiteral("Milledieci"));
        w->setTag(programCode);
        if (!year.isEmpty()) {
            w->Combo4->setCurrentText(year);
            w->Combo3->setCurrentText(year);
        }
        if (!documentNumber.isEmpty()) {
            w->Label11->show();
            w->Text3->show();
            w->Text3->setText(documentNumber);
        }
        if (!customerCode.isEmpty())
            w->Text29->setText(customerCode);
        const QString statement = QStringLiteral("SELECT * FROM tbBI") +
                                  (areaCondition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + areaCondition) +
                                  QStringLiteral(" ORDER BY ORD, SQZ");
        if (opening.bind(w->DatBI, QStringLiteral("DITTE.mdf"), statement, G().PathAltro) &&
            opening.bind(w->DatCateg, QStringLiteral("VARIE.mdf"),
                         QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NULL OR "
                                        "RTrim(SOTTOCATEGORIA) = '' ORDER BY XXX"),
                         G().PathAltro) &&
            opening.bind(w->DatCateg1, QStringLiteral("VARIE.mdf"),
                         QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NOT NULL AND "
                                        "RTrim(SOTTOCATEGORIA) <> '' ORDER BY XXX"),
                         G().PathAltro)) {
            QCoreApplication::processEvents();
            if (opening.show(0)) {
                if (firstTool)
                    firstTool->setEnabled(false);
                if (programCode != QLatin1String("@/ZAVRO VQ") && programCode != QLatin1String("@/ZAVRO ERP"))
                    if (ui::Tool *secondTool = toolOf(caller, second, QStringLiteral("BI")))
                        secondTool->setEnabled(false);
            }
        }
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool Dashboard(frmDashboard *window, MainWindowLink *main, const QString &caption, short analyticRight,
               ui::CommandBar *mainBar)
{
    WindowOpening opening(window);
    opening.setSection(QStringLiteral("Sect. Dashboard()"));
    try {
        window->setTag(caption);
        if (caption == QLatin1String("@/ZAVRO XJ"))
            window->Command5->setEnabled(false);
        if (analyticRight != -1) {
            window->Command2->setEnabled(false);
            window->Command3->setEnabled(false);
        }
        if (opening.show(0)) {
            AttesaRnd(5, 0);
            if (!mainBar && main)
                mainBar = main->commandBar();
            const bool xj = caption == QLatin1String("@/ZAVRO XJ");
            for (const QString &band : xj ? QStringList{QStringLiteral("Zavro Tesoreria"), QStringLiteral("zToolbarT")}
                                          : QStringList{QStringLiteral("Statistica"), QStringLiteral("zToolbar1")}) {
                ui::Band *b = mainBar ? mainBar->findBand(band) : nullptr;
                if (ui::Tool *t = b ? b->findTool(QStringLiteral("Dashboard")) : nullptr)
                    t->setEnabled(false);
            }
        }
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}
