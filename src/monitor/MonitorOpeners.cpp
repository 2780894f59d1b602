/*
 * Opens the business-intelligence window and the dashboard, and supplies the main window's
 * commands for them. Both openers hand the new window to a WindowOpening, prepare it, show it, and
 * return whether it was shown; exceptions go to the opening's fail. The toolbar is the shared
 * state: a tool is disabled once its window is on screen, and Business_Intelligence reads a
 * disabled "BI" tool as the sign that the window is already open.
 */
#include "monitor/MonitorOpeners.h"

#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/RightsAreas.h"
#include "core/windows/WindowFrame.h"
#include "core/windows/WindowOpening.h"
#include "monitor/frmDashboard.h"
#include "monitor/frmStatBI.h"
#include "platform/widgets/CommandBar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The caller's "BI" tool on a band; nullptr without caller, band or tool.
ui::Tool *biToolOf(MainWindowLink *caller, const QString &band)
{
    // Each missing link yields nullptr instead of an error, so callers can look up a tool without
    // first checking for a toolbar.
    ui::CommandBar *bar = caller ? caller->commandBar() : nullptr;
    return bar && !band.isEmpty() ? bar->findTool(band, QStringLiteral("BI")) : nullptr;
}

} // namespace

bool Business_Intelligence(MainWindowLink *caller, const QString &programCode, const QString &documentNumber,
                           const QString &customerCode, const QString &areaCondition, const QString &year)
{
    if (!caller)
        caller = mainWindowLink();
    // The program code decides which toolbar bands hold the tool. The first one also serves as the
    // open marker, so it is looked up before anything is created.
    const auto [first, second] = frmStatBI::biBands(programCode);
    ui::Tool *firstTool = biToolOf(caller, first);
    if (firstTool && !firstTool->Enabled()) {
        // Already open: brought to the front.
        for (QWidget *window : GWindows().Finestre.windowsNamed(QStringLiteral("frmStatBI"))) {
            windowFrame(window)->raise();
            window->activateWindow();
        }
        return true;
    }
    // A window is built only when the marker tool is enabled or absent; without that tool, an open
    // window is not detected here.
    auto *w = new frmStatBI;
    WindowOpening opening(w);
    opening.setSection(QStringLiteral("Sect. Business_Intelligence()"));
    try {
        opening.registerAs(QStringLiteral("Milledieci"));
        w->setTag(programCode);
        // Empty arguments leave the window's own initial values in place.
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
        // The condition goes into the statement as SQL, so it must be a complete predicate without
        // WHERE: "SW = 3" gives "SELECT * FROM tbBI WHERE SW = 3 ORDER BY ORD, SQZ".
        const QString statement = QStringLiteral("SELECT * FROM tbBI") +
                                  (areaCondition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + areaCondition) +
                                  QStringLiteral(" ORDER BY ORD, SQZ");
        // The binds run in order and stop at the first that fails; the window is then not shown,
        // the tools stay enabled and the result is false. The two tbSettori lists split the table
        // between rows without a subcategory and rows with one.
        if (opening.bind(w->DatBI, QStringLiteral("DITTE.mdf"), statement, GFolders().PathAltro) &&
            opening.bind(w->DatCateg, QStringLiteral("VARIE.mdf"),
                         QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NULL OR "
                                        "RTrim(SOTTOCATEGORIA) = '' ORDER BY XXX"),
                         GFolders().PathAltro) &&
            opening.bind(w->DatCateg1, QStringLiteral("VARIE.mdf"),
                         QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NOT NULL AND "
                                        "RTrim(SOTTOCATEGORIA) <> '' ORDER BY XXX"),
                         GFolders().PathAltro)) {
            QCoreApplication::processEvents();
            // The tools are switched off only after a successful show. Doing it earlier would make
            // a failed opening look like an open window on the next call.
            if (opening.show(0)) {
                if (firstTool)
                    firstTool->setEnabled(false);
                // "@/ZAVRO VQ" and "@/ZAVRO ERP" have no second band
                if (ui::Tool *secondTool = biToolOf(caller, second))
                    secondTool->setEnabled(false);
            }
        }
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

// The caller passes a newly made window and gives up ownership. An explicit toolbar takes
// precedence over the one of the main window; with neither, the dashboard still opens and no tool
// is disabled.
bool Dashboard(frmDashboard *window, MainWindowLink *main, const QString &caption, short analyticRight,
               ui::CommandBar *mainBar)
{
    WindowOpening opening(window);
    opening.setSection(QStringLiteral("Sect. Dashboard()"));
    try {
        window->setTag(caption);
        if (caption == QLatin1String("@/ZAVRO XJ"))
            window->Command5->setEnabled(false);
        // Only -1 counts as granted; another value, 0 included, disables both buttons but does not
        // stop the opening.
        if (analyticRight != -1) {
            window->Command2->setEnabled(false);
            window->Command3->setEnabled(false);
        }
        if (opening.show(0)) {
            AttesaRnd(5, 0);
            if (!mainBar && main)
                mainBar = main->commandBar();
            // the tools that its unload enables again
            for (const WorkWindow::MainTool &held : window->toolsToEnable())
                if (ui::Tool *t = mainBar ? mainBar->findTool(held.band, held.tool) : nullptr)
                    t->setEnabled(false);
        }
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

// Each entry joins a tool name, the rights areas it needs and the function that runs it. Both use
// the same area for access; the dashboard checks a second one when it is run.
QList<MainCommand> monitorCommands()
{
    return {
        {QStringLiteral("BI"), areas({AreaTreasuryAnalyses}),
         [](MainWindowLink &main, const ui::Tool &, const QString &) {
             return Business_Intelligence(&main, QStringLiteral("@/ZAVRO XJ"), QString(), QString(), QString(),
                                          QString());
         }},
        {QStringLiteral("Dashboard"), areas({AreaTreasuryAnalyses}),
         [](MainWindowLink &main, const ui::Tool &, const QString &) {
             // A refused analytic right is told and only switches off the analytic buttons.
             const short analyses = areaGranted(AreaAnalyticAnalyses) ? -1 : 0;
             // The right arrives here as -1 or 0, the form that Dashboard tests.
             return Dashboard(new frmDashboard, &main, QStringLiteral("@/ZAVRO XJ"), analyses, main.commandBar());
         }},
    };
}
