// The general accounting's windows that its work windows open.

#include "../WindowWordsFixture.h"

#include "accounting/engine/GestRit1.h"
#include "accounting/frmCoCaus.h"
#include "accounting/frmCoPCC.h"
#include "accounting/frmSqlPC.h"
#include "accounting/frmSqlPC1.h"
#include "analytics/frmCoPCA.h"
#include "core/GlobalSession.h"
#include "core/WindowRequests.h"
#include "lookup/frmSeekFF.h"
#include "platform/widgets/CommandBar.h"
#include "printing/frmSqlXX.h"
#include "support/ModalRunner.h"

#include <QRadioButton>

namespace
{

const QString accountingBand = QStringLiteral("Piano dei Conti + Causali");
const QString accountingChart = QStringLiteral("Piano dei Conti");

// The texts of the chart of accounts' search conditions ("Ricerca" of the window `W`), left
// without a search.
template <typename W> QStringList accountingSearchConditions(W *chart, ui::CommandBar *bar)
{
    QStringList texts;
    if (!chart)
        return texts;
    ModalRunner<frmSqlPC> runner([&](frmSqlPC &d) {
        texts = WindowRouteTest::textsOfEveryPage(&d);
        d.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
    });
    bar->click(QStringLiteral("Principale"), QStringLiteral("Ricerca"));
    return texts;
}

const std::vector<WindowRoute> accountingRoutes = {
    // the accounting causals ("Causali Contabili"), which translate themselves as they open; the
    // description's search box tells what the number's tells
    {"frmCoCaus",
     [](WindowRouteTest &t) {
         return t.textsOfMainTool<frmCoCaus>(QStringLiteral("Piano dei Conti + Causali"),
                                             QStringLiteral("Causali Contabili"));
     },
     {{"Descrizione Causale", "Transaction Type Description"},
      {"Registro Iva", "VAT Register"},
      {"Ricerca per ...", "Search by ..."}}},
    // the general chart's search conditions ("Ricerca")
    {"frmSqlPC",
     [](WindowRouteTest &t) {
         auto *chart = t.open<frmCoPCC>(accountingBand, accountingChart);
         return accountingSearchConditions(chart, chart ? chart->ActiveBar22 : nullptr);
     },
     {{"Condizioni di ricerca", "Search conditions"},
      {"Ordina per ...", "Sort by ..."},
      {"Sottoconti aggiunti", "Added sub-accounts"},
      {"Capoconto", "Main account"}},
     {QStringLiteral("Run")}},
    // the same conditions for the analytic chart ("Ricerca" of the analytic chart)
    {"frmSqlPC_AnalyticChart",
     [](WindowRouteTest &t) {
         auto *chart = t.open<frmCoPCA>(QStringLiteral("Piani dei Conti + Causali"),
                                        QStringLiteral("Analitico (Spese e Ricavi)"));
         return accountingSearchConditions(chart, chart ? chart->ActiveBar21 : nullptr);
     },
     {{"Condizioni di ricerca", "Search conditions"}, {"Categoria", "Category"}, {"Sottoconto", "Sub-account"}},
     {QStringLiteral("Run")}},
    // the prints of the chart ("Stampa" on the list)
    {"frmSqlXX_ChartPrints",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *chart = t.open<frmCoPCC>(accountingBand, accountingChart);
         if (!chart)
             return texts;
         ModalRunner<frmSqlXX> runner([&](frmSqlXX &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
         });
         chart->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
         return texts;
     },
     {{"Stampe Piano dei Conti", "Chart of accounts prints"},
      {"Stampa Classificazioni", "Classification print"},
      {"Risorse Tesoreria", "Treasury resources"}}},
    // the classification print, the second print of the chart; an installation that is not
    // Italian offers it to no clerk (the option is disabled there): the dialog the option opens
    // is shown by the routine the option runs
    {"frmSqlPC1",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *chart = t.open<frmCoPCC>(accountingBand, accountingChart);
         if (!chart)
             return texts;
         ModalRunner<frmSqlPC1> classification([&](frmSqlPC1 &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
         });
         bool offered = false;
         ModalRunner<frmSqlXX> prints([&](frmSqlXX &d) {
             offered = d.Opt2->isEnabled();
             if (offered) {
                 d.Opt2->click();
                 d.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Anteprima"));
             } else {
                 d.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
             }
         });
         chart->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
         EXPECT_EQ(offered, !t.us());
         if (!offered)
             ApriSqlPC1(chart);
         return texts;
     },
     {{"Classificazioni", "Classifications"},
      {"Riclassificazione 1 PdC", "Reclassification 1 CoA"},
      {"Solo SottoConti Movimentati", "Sub-accounts with Entries Only"}}},
    // the withholding-tax register's rows a payment or an invoice is linked to, as the posting
    // asks them (no menu of this system reaches it otherwise)
    {"frmSeekFF_Withholding",
     [](WindowRouteTest &) {
         QStringList texts;
         const auto choose = windowRequest<WithholdingPickRequest>(withholdingPickKey());
         if (!choose)
             return texts;
         ModalRunner<frmSeekFF> runner([&](frmSeekFF &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
         });
         choose(QStringLiteral("SELECT * FROM tbRitAcc") + GSession().AnnoTab +
                    QStringLiteral(" WHERE CODICE_CF = ? AND MovPag = 0 AND MovFatt <> 0 ORDER BY NUMERO"),
                {0}, 100.0);
         return texts;
     },
     {{"Ritenute d'acconto", "Withholding tax"},
      {"Imponibile Ritenuta", "Withholding Base"},
      {"Mov. Pag.", "Pay. Entry"}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Accounting, WindowRouteTest, windowRoutes(accountingRoutes), windowRouteName);
