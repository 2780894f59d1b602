// The treasury's windows that its work windows open.

#include "../WindowWordsFixture.h"

#include "support/ModalRunner.h"
#include "treasury/frmSqlTes.h"
#include "treasury/frmTesMov.h"

namespace
{

const std::vector<WindowRoute> treasuryRoutes = {
    // the bank movements' search conditions ("Ricerca")
    {"frmSqlTes",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *movements = t.open<frmTesMov>(QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
         if (!movements)
             return texts;
         ModalRunner<frmSqlTes> runner([&](frmSqlTes &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.close();
         });
         movements->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Ricerca"));
         return texts;
     }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Treasury, WindowRouteTest, windowRoutes(treasuryRoutes), windowRouteName);
