// The monitor's windows: the business intelligence, the dashboard, and the party search that
// the business intelligence's customer button opens.

#include "../WindowWordsFixture.h"

#include "core/GlobalWindows.h"
#include "lookup/frmSeekCF.h"
#include "monitor/frmDashboard.h"
#include "monitor/frmStatBI.h"
#include "monitor/frmTasks.h"
#include "platform/db/Recordset.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "support/ModalRunner.h"

#include <QPushButton>

namespace
{

// Texts that the business intelligence's design gives as they stand in both languages: its
// tools' tips and captions and the programs of the family.
const QStringList monitorBiAsGiven = {QStringLiteral("Run"), QStringLiteral("Preview"), QStringLiteral("Print"),
                                      QStringLiteral("@/Zavro Job Order")};

const std::vector<WindowRoute> monitorRoutes = {
    {"frmStatBI",
     [](WindowRouteTest &t) { return t.textsOfMainTool<frmStatBI>(QStringLiteral("zToolbarT"), QStringLiteral("BI")); },
     {{"Filtri Dati", "Data Filters"}, {"Fatture Vendita", "Sales Invoices"}, {"Uscita", "Exit"}},
     monitorBiAsGiven},
    // the dashboard, which shows beside the main window
    {"frmDashboard",
     [](WindowRouteTest &t) {
         QStringList texts;
         if (auto *w = t.openShown<frmDashboard>(QStringLiteral("zToolbarT"), QStringLiteral("Dashboard"))) {
             texts = WindowRouteTest::textsOfEveryPage(w);
             w->Uscita();
         }
         return texts;
     },
     {{"CONTI CORRENTI BANCARI", "BANK CURRENT ACCOUNTS"}, {"Uscita", "Exit"}},
     // the tool that refreshes the charts
     {QStringLiteral("Run")}},
    // the customer of an extraction ("..." beside "Cliente")
    {"frmSeekCF",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *w = t.open<frmStatBI>(QStringLiteral("zToolbarT"), QStringLiteral("BI"));
         if (!w)
             return texts;
         {
             ModalRunner<frmSeekCF> runner([&](frmSeekCF &d) {
                 texts = WindowRouteTest::textsOfEveryPage(&d);
                 d.Unload();
             });
             // an extraction that takes a customer
             const db::RecordsetPtr list = w->DatBI->Recordset();
             for (list->MoveFirst(); !list->Eof() && !w->Cmd31->isEnabled(); list->MoveNext())
                 QCoreApplication::processEvents();
             w->Cmd31->click();
         }
         w->Uscita();
         return texts;
     },
     {{"Ricerca per Nominativo", "Search by name"}, {"Città", "City"}},
     // the tools' captions of the window's design
     {QStringLiteral("Exit")}},
    // the monitor writing a message: the lists of the companies and of the addressees
    {"frmTasks",
     [](WindowRouteTest &) {
         QStringList texts;
         auto *monitor = qobject_cast<frmTasks *>(GWindows().Finestre.item(QStringLiteral("ZeroZero")));
         if (!monitor)
             return texts;
         monitor->ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Messaggio"));
         QCoreApplication::processEvents();
         texts = WindowRouteTest::textsOfEveryPage(monitor);
         // a list tool's tip as the screen shows it: its caption while it has no tip of its own
         for (const char *name : {"Aziende", "Utenti"}) {
             const ui::Tool &list =
                 monitor->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(name));
             if (list.Visible())
                 texts << (list.ToolTipText().isEmpty() ? list.Caption() : list.ToolTipText());
         }
         return texts;
     },
     {{"Aziende", "Companies"}, {"Utenti", "Users"}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Monitor, WindowRouteTest, windowRoutes(monitorRoutes), windowRouteName);
