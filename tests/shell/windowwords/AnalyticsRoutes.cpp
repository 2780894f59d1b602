// The analytical accounting's windows that its work windows open.

#include "../WindowWordsFixture.h"

#include "analytics/frmMovAna.h"
#include "analytics/frmSqlAnal.h"
#include "platform/widgets/CommandBar.h"
#include "support/ModalRunner.h"

namespace
{

const std::vector<WindowRoute> analyticsRoutes = {
    // the analytic movements' search conditions ("Ricerca")
    {"frmSqlAnal",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *movements =
             t.open<frmMovAna>(QStringLiteral("Movimenti Analitici"), QStringLiteral("Movimenti Analitici"));
         // A null pointer means the work window did not open; the route then hands back an empty
         // list instead of dereferencing it.
         if (!movements)
             return texts;
         // Set up before the click on "Ricerca", since that click opens the dialog modally and
         // returns only once it is closed; the handler fills `texts` by reference meanwhile.
         ModalRunner<frmSqlAnal> runner([&](frmSqlAnal &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             // Leaving through the dialog's own exit tool ends the modal wait without running a
             // search.
             d.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
         });
         movements->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Ricerca"));
         return texts;
     },
     {{"Condizioni di ricerca", "Search conditions"},
      {"Voce Costo/Ricavo", "Cost/Revenue Item"},
      {"Da data ..... a data", "From date ..... to date"},
      {"per Data Competenza", "by accrual date"}},
     {QStringLiteral("Run")}},
};

} // namespace

// The prefix keeps these tests apart from the Accounting and Articles instantiations of the same
// fixture.
INSTANTIATE_TEST_SUITE_P(Analytics, WindowRouteTest, windowRoutes(analyticsRoutes), windowRouteName);
