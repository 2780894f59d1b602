// The maintenance window ("Sistemazioni").

#include "../WindowWordsFixture.h"

#include "maintenance/frmSistmz.h"

namespace
{

const std::vector<WindowRoute> maintenanceRoutes = {
    {"frmSistmz",
     [](WindowRouteTest &t) {
         return t.textsOfMainTool<frmSistmz>(QStringLiteral("Impostazioni"), QStringLiteral("Sistemazioni"));
     },
     {{"Azzera tutti i dati", "Reset all data"},
      {"Indicare file di database (Es. Clienti.mdf, ...)", "Give the database file (e.g. CLIENTI.mdf, ...)"},
      {"Processi", "Processes"}},
     // the tools' captions of the window's design and the database console's commands
     {QStringLiteral("Exit"), QStringLiteral("2 Delete"), QStringLiteral("7 DB User")}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Maintenance, WindowRouteTest, windowRoutes(maintenanceRoutes), windowRouteName);
