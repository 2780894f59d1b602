// The treasury's windows that its work windows open.

#include "../WindowWordsFixture.h"

#include "accounting/engine/GestPNota.h"
#include "core/GlobalSession.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "printing/frmSqlXX.h"
#include "support/ModalRunner.h"
#include "treasury/frmClientiDE.h"
#include "treasury/frmSqlTes.h"
#include "treasury/frmTesAnD.h"
#include "treasury/frmTesAnR.h"
#include "treasury/frmTesAnt.h"
#include "treasury/frmTesGr1.h"
#include "treasury/frmTesImp.h"
#include "treasury/frmTesMov.h"
#include "treasury/frmTesMovC.h"

#include <QPushButton>
#include <QTabWidget>

namespace
{

// The bank movements window as "Movimenti Tesoreria" opens it.
frmTesMov *treasuryMovements(WindowRouteTest &t)
{
    return t.open<frmTesMov>(QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
}

// The texts of the modal window `W` that clicking the tool `tool` of the movements window
// shows; `leave` closes it as the user would, when the window's own modal end does not.
template <typename W>
QStringList treasuryModalTexts(frmTesMov *movements, const QString &tool, const std::function<void(W &)> &leave = {})
{
    QStringList texts;
    if (!movements)
        return texts;
    ModalRunner<W> runner([&](W &w) {
        texts = WindowRouteTest::textsOfEveryPage(&w);
        if (leave)
            leave(w);
    });
    movements->ActiveBar21->click(QStringLiteral("Principale"), tool);
    return texts;
}

const std::vector<WindowRoute> treasuryRoutes = {
    // the summaries by party ("Riepiloghi per Soggetto"): the tips of the party's, the causal's and
    // the classification's boxes come from the catalogue
    {"frmTesAnR",
     [](WindowRouteTest &t) {
         return t.textsOfMainTool<frmTesAnR>(QStringLiteral("Analisi"), QStringLiteral("Riepiloghi per Soggetto"));
     },
     {{"Soggetto", "Party"}, {"Causale", "Transaction type"}, {"Classificazione", "Classification"}}},
    // the bank movements' search conditions ("Ricerca"); its tools' captions are the design's
    {"frmSqlTes",
     [](WindowRouteTest &t) {
         return treasuryModalTexts<frmSqlTes>(treasuryMovements(t), QStringLiteral("Ricerca"),
                                              [](frmSqlTes &d) { d.close(); });
     },
     {{"Ricerche memorizzate", "Saved searches"},
      {"Salva nuova Ricerca", "Save new search"},
      {"Non Saldati", "Unsettled"}},
     {QStringLiteral("Save"), QStringLiteral("Delete"), QStringLiteral("Exit")}},
    // a movement's accounting data ("Dati Cont." on the list)
    {"frmClientiDE",
     [](WindowRouteTest &t) {
         return treasuryModalTexts<frmClientiDE>(treasuryMovements(t), QStringLiteral("Dati Cont."));
     },
     {{"Dati contabili", "Accounting data"}, {"Importo saldato", "Amount settled"}, {"Bloccato", "Locked"}}},
    // the advances of a movement posted from the journal ("Tesoreria"): a bank-charges entry
    // of the working day posts it
    {"frmTesAnt",
     [](WindowRouteTest &t) {
         short causal = 14;
         double total = 33.35;
         GestPNotaOptions noWindows;
         noWindows.showWindows = false;
         if (GestPNota(0, -1, GSession().DataLavoro, GSession().DataLavoro, causal, 0, 0, total, 0, QString(),
                       QString(), false, nullptr, GSession().AnnoTab, noWindows) != 0)
             return QStringList();
         frmTesMov *movements = treasuryMovements(t);
         if (!movements)
             return QStringList();
         const db::RecordsetPtr list = movements->DatMov->Recordset();
         list->MoveFirst();
         list->Find(QStringLiteral("NUMREG > 0"));
         if (list->Eof())
             return QStringList();
         return treasuryModalTexts<frmTesAnt>(movements, QStringLiteral("Tesoreria"));
     },
     {{"Dettaglio Anticipi (Tesoreria)", "Advances detail (Treasury)"},
      {"Descrizione Documenti", "Documents description"},
      {"Nuova riga", "New line"}}},
    // the forecast import's settings ("Importa Flussi"), left by "Uscita"
    {"frmTesImp",
     [](WindowRouteTest &t) {
         return treasuryModalTexts<frmTesImp>(treasuryMovements(t), QStringLiteral("Importa Flussi"),
                                              [](frmTesImp &w) { w.Uscita(); });
     },
     {{"Scadenzari", "Schedules"},
      {"Ordini Cliente", "Customer orders"},
      {"Causale Tesoreria ...", "Treasury transaction type ..."}}},
    // the movements' print choices ("Stampa" on the list), left by "Uscita"
    {"frmSqlXX_MovementPrints",
     [](WindowRouteTest &t) {
         return treasuryModalTexts<frmSqlXX>(treasuryMovements(t), QStringLiteral("Stampa"),
                                             [](frmSqlXX &d) { d.tool(QStringLiteral("Uscita")).Click(); });
     },
     {{"Stampe Tesoreria", "Treasury prints"},
      {"..... per Risorsa", "..... by resource"},
      {"Stampa Videata+++", "Print the list+++"}}},
    // the classification picker of a movement's card, left by "Uscita"
    {"frmSeekXXX_Classifications",
     [](WindowRouteTest &t) {
         QStringList texts;
         frmTesMov *movements = treasuryMovements(t);
         if (!movements)
             return texts;
         // a movement not ticked off: its card offers the classifications of its causal
         const db::RecordsetPtr list = movements->DatMov->Recordset();
         list->MoveFirst();
         list->Find(QStringLiteral("RUN = 0"));
         if (list->Eof())
             return texts;
         movements->SSTab1->setCurrentIndex(1);
         if (!movements->Command3->isEnabled())
             return texts;
         ModalRunner<frmSeekXXX> runner([&](frmSeekXXX &lookup) {
             texts = WindowRouteTest::textsOfEveryPage(&lookup);
             lookup.UscitaXXX();
         });
         movements->Command3->click();
         movements->SSTab1->setCurrentIndex(0);
         return texts;
     },
     {{"Classificazioni", "Classifications"}, {"Classificazione", "Classification"}}},
    // the classification picker of a new contract, which has no causal yet: every
    // classification is offered; left by "Uscita"
    {"frmSeekXXX_AllClassifications",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *contracts = t.open<frmTesMovC>(QStringLiteral("Movimenti Bancari"), QStringLiteral("Contratti"));
         if (!contracts)
             return texts;
         contracts->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Crea"));
         ModalRunner<frmSeekXXX> runner([&](frmSeekXXX &lookup) {
             texts = WindowRouteTest::textsOfEveryPage(&lookup);
             lookup.UscitaXXX();
         });
         contracts->Command3->click();
         return texts;
     },
     {{"Classificazioni", "Classifications"}, {"Classificazione", "Classification"}, {"Note", "Notes"}}},
    // the availability chart ("Statistica" once the analysis has run)
    {"frmTesGr1",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *availability = t.open<frmTesAnD>(QStringLiteral("zToolbarT"), QStringLiteral("Disponibilità"));
         if (!availability)
             return texts;
         ui::TestPrompt run;
         run.answer(ui::vbYes);
         ui::Band &tools = availability->ActiveBar21->Bands(QStringLiteral("Principale"));
         tools.Tools(QStringLiteral("Elabora")).Click();
         ModalRunner<frmTesGr1> runner([&](frmTesGr1 &chart) { texts = WindowRouteTest::textsOfEveryPage(&chart); });
         tools.Tools(QStringLiteral("Statistica")).Click();
         return texts;
     },
     {{"Andamento disponibilità risorse", "Availability trend"},
      {"Calcola Grafico", "Draw Chart"},
      {"Rappresentazione a foglio di lavoro", "Worksheet view"}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Treasury, WindowRouteTest, windowRoutes(treasuryRoutes), windowRouteName);
