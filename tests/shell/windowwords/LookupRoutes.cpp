// The lookups and search windows, each opened from the window that offers it: the coded-table
// lookup with the lists of its dedicated openers, the party search and the branches, the
// administrative office and the bank branches of a job. The windows that no window of this
// program opens (the loyalty cards, the document search, its search conditions and the
// customer schedule) are opened as their openers open them.

#include "../WindowWordsFixture.h"

#include "analytics/frmAAnalisi.h"
#include "analytics/frmContratti.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/windows/frmSeekX1.h"
#include "documents/headerdialogs/frmPrdPOBK.h"
#include "documents/headerdialogs/frmPrdPODC.h"
#include "documents/rowwindows/frmDetRig.h"
#include "jobs/frmComm.h"
#include "jobs/frmSqlComm.h"
#include "lookup/PartyConfirmBranches.h"
#include "lookup/SeekDoc.h"
#include "lookup/frmBanche.h"
#include "lookup/frmClientiSA.h"
#include "lookup/frmClientiSC.h"
#include "lookup/frmClientiTS.h"
#include "lookup/frmSeekCF.h"
#include "lookup/frmSeekFF.h"
#include "lookup/frmSeekXXX.h"
#include "lookup/frmSqlM.h"
#include "monitor/frmStatBI.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "printing/frmSqlXX.h"
#include "production/frmPrdCC.h"
#include "support/ModalRunner.h"
#include "support/UserTyping.h"
#include "treasury/frmTesMov.h"

#include <QPushButton>
#include <QTabWidget>

namespace
{

// The texts of the coded-table lookup that `open` shows, closed again.
QStringList lookupListOf(const std::function<void()> &open)
{
    QStringList texts;
    ModalRunner<frmSeekXXX> runner([&](frmSeekXXX &w) {
        texts = WindowRouteTest::textsOfEveryPage(&w);
        w.Unload();
    });
    open();
    return texts;
}

// A new card of the first customer, as "Nuovo" adds it on the cards of a customer.
void lookupNewCard(frmClientiTS &cards)
{
    const db::QueryResult first =
        db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf")))
            ->execute(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY CODICE"));
    ASSERT_GT(first.rowCount, 0);
    cards.setCustomer(first.cells[0], first.cells[1].toString());
    cards.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Nuovo"));
}

const std::vector<WindowRoute> lookupRoutes = {
    // the analyses' cost centre and analytic causal ("..." of "Centro di Costo" and "Causale Analitica")
    {"frmSeekXXX_CostCentres",
     [](WindowRouteTest &t) {
         auto *w = t.open<frmAAnalisi>(QStringLiteral("Analisi1"), QStringLiteral("Mov.ti Analitici"));
         return w ? lookupListOf([w] { w->Command1->click(); }) : QStringList();
     },
     {{"Centri di costo", "Cost centres"}, {"Centro", "Centre"}, {"Cod.", "Code"}}},
    {"frmSeekXXX_AnalyticCausals",
     [](WindowRouteTest &t) {
         auto *w = t.open<frmAAnalisi>(QStringLiteral("Analisi1"), QStringLiteral("Mov.ti Analitici"));
         return w ? lookupListOf([w] { w->Command2->click(); }) : QStringList();
     },
     {{"Causale", "Transaction type"}, {"Tipo", "Type"}}},
    // the currency of a new bank movement
    {"frmSeekXXX_Currencies",
     [](WindowRouteTest &t) {
         auto *w = t.open<frmTesMov>(QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
         if (!w)
             return QStringList();
         w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Click();
         return lookupListOf([w] { w->Command10->click(); });
     },
     {{"Valute", "Currencies"}, {"Sigla", "Abbrev."}}},
    // the accounting counterpart of a work centre, typed in part
    {"frmSeekXXX_SubAccounts",
     [](WindowRouteTest &t) {
         auto *w = t.open<frmPrdCC>(QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Centri di Lavoro"));
         if (!w)
             return QStringList();
         w->SSTab1->setCurrentIndex(1);
         QCoreApplication::processEvents();
         // left without a choice, the lookup asks whether the box is emptied (message 230)
         ui::TestPrompt prompt;
         prompt.answer(ui::vbNo);
         return lookupListOf([w] { typeAndLeave(w->MaskEdBox15, QStringLiteral("41")); });
     },
     {{"Elenco SottoConti", "Sub-account list"}, {"Descrizione Conto", "Account Description"}}},
    // the other sites of the job's customer ("..." beside the customer)
    {"frmAltreSedi",
     [](WindowRouteTest &t) {
         QStringList texts;
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return texts;
         frmAltreSedi::setModalRunner([&](frmAltreSedi &w) {
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.Unload();
         });
         jobs->Command6_Click();
         frmAltreSedi::setModalRunner({});
         return texts;
     },
     {{"Elenco", "List"}, {"Dettaglio", "Detail"}, {"Indirizzo", "Address"}}},
    // the job's other destination (a double-click on its address)
    {"frmClientiSA",
     [](WindowRouteTest &t) {
         QStringList texts;
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return texts;
         ModalRunner<frmClientiSA> runner([&](frmClientiSA &w) {
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.Unload();
         });
         jobs->ElabTextNom(QStringLiteral("1"), jobs->TextNom1);
         return texts;
     },
     {{"Modif. Nom.", "Edit Name"}, {"Sede Amministrativa", "Administrative Office"}}},
    // the towns of the job's other destination ("..." beside its town)
    {"frmSeekXXX_Towns",
     [](WindowRouteTest &t) {
         QStringList texts;
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return texts;
         ModalRunner<frmClientiSA> runner([&](frmClientiSA &w) {
             texts = lookupListOf([&w] { w.Command1->click(); });
             w.Unload();
         });
         jobs->ElabTextNom(QStringLiteral("1"), jobs->TextNom1);
         return texts;
     },
     {{"Comuni", "Municipalities"}, {"C.A.P.", "Postal code"}}},
    // the bank branches of the job's bank data ("Dati Cont.", "Banca", "..." beside the branch)
    {"frmBanche",
     [](WindowRouteTest &t) {
         QStringList texts;
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return texts;
         ModalRunner<ListDetailDialog> branches([&](ListDetailDialog &w) {
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.close();
         });
         ModalRunner<frmPrdPOBK> bank([&](frmPrdPOBK &b) {
             b.Command16->click();
             b.hide();
         });
         ModalRunner<frmPrdPODC> accounting([&](frmPrdPODC &d) {
             d.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Banca")).Click();
             d.hide();
         });
         jobs->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Dati Cont.")).Click();
         return texts;
     },
     {{"Sportello", "Branch"}, {"Ricerca per Sportello", "Search by branch"}, {"Scheda", "Card"}}},
    // the analytic account of a contract's row ("PdC Analitico")
    {"frmSeekXXX_AnalyticAccounts",
     [](WindowRouteTest &t) {
         auto *w = t.open<frmContratti>(QStringLiteral("Budget"), QStringLiteral("Contratti ..."));
         if (!w)
             return QStringList();
         w->SSTab1->setCurrentIndex(1);
         QCoreApplication::processEvents();
         return lookupListOf(
             [w] { w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("PdC Analitico")); });
     },
     {{"Piano dei Conti Analitico", "Analytic chart of accounts"}, {"Descrizione", "Description"}}},
    // the category of a job line, in its detail ("..." beside "Categoria")
    {"frmSeekXXX_Categories",
     [](WindowRouteTest &t) {
         QStringList texts;
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return texts;
         ModalRunner<frmDetRig> detail([&](frmDetRig &d) {
             texts = lookupListOf([&d] { d.CmdCategoria->click(); });
             d.close();
         });
         emit jobs->GridMovv->DblClick();
         return texts;
     },
     {{"Categoria", "Category"}, {"Cod.", "Code"}}},
    // the operator of the jobs' search conditions ("..." beside the operator)
    {"frmSeekXXX_Operators",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *jobs = t.open<frmComm>(QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
         if (!jobs)
             return texts;
         ModalRunner<frmSqlComm> conditions([&](frmSqlComm &d) {
             texts = lookupListOf([&d] { d.Command4->click(); });
             d.close();
         });
         jobs->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Ricerca"));
         return texts;
     },
     {{"Nominativo", "Name"}, {"Reparto", "Department"}, {"Qualifica", "Qualification"}}},
    // the schedule and credit line of a customer ("Scadenzario" of the party search, which the
    // callers of the document windows offer)
    {"frmClientiSC",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *bi = t.open<frmStatBI>(QStringLiteral("zToolbarT"), QStringLiteral("BI"));
         if (!bi)
             return texts;
         const db::RecordsetPtr extractions = bi->DatBI->Recordset();
         for (extractions->MoveFirst(); !extractions->Eof() && !bi->Cmd31->isEnabled(); extractions->MoveNext())
             QCoreApplication::processEvents();
         ModalRunner<frmClientiSC> schedule([&](frmClientiSC &w) {
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.unload();
         });
         ModalRunner<frmSeekCF> search([&](frmSeekCF &d) {
             ui::Tool &tool = d.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scadenzario"));
             tool.setEnabled(true);
             tool.Click();
             d.Unload();
         });
         bi->Cmd31->click();
         bi->Uscita();
         return texts;
     },
     {{"Totale Esposizione", "Total Exposure"}, {"Fido", "Credit Line"}, {"Calcola", "Calculate"}}},
    // the loyalty cards of every customer, their print choice ("Stampa" on the list) and the
    // range of cards that "Scarica" asks for
    {"frmClientiTS",
     [](WindowRouteTest &) {
         QStringList texts;
         ModalRunner<ListDetailDialog> runner([&](ListDetailDialog &w) {
             lookupNewCard(static_cast<frmClientiTS &>(w));
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.close();
         });
         frmClientiTS cards;
         SettaTessere(cards, 0, nullptr, true);
         return texts;
     },
     {{"N° Tessera", "Card No."},
      {"Promozione a Punti", "Points Promotion"},
      {" Situazione Punti Cliente ", "Customer Points"}}},
    {"frmSqlXX_Cards",
     [](WindowRouteTest &) {
         QStringList texts;
         ModalRunner<frmSqlXX> choice([&](frmSqlXX &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.tool(QStringLiteral("Uscita")).Click();
         });
         ModalRunner<ListDetailDialog> runner([&](ListDetailDialog &w) {
             static_cast<frmClientiTS &>(w).ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
             w.close();
         });
         frmClientiTS cards;
         SettaTessere(cards, 0, nullptr, true);
         return texts;
     },
     {{"Stampe Tessere", "Card prints"},
      {"Stampa Videata", "Print the list"},
      {"Situazione Punti Clienti", "Customer points summary"}}},
    {"frmSeekX1",
     [](WindowRouteTest &) {
         QStringList texts;
         ModalRunner<frmSeekX1> range([&](frmSeekX1 &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.close();
         });
         ModalRunner<ListDetailDialog> runner([&](ListDetailDialog &w) {
             auto &cards = static_cast<frmClientiTS &>(w);
             lookupNewCard(cards);
             cards.SSTab1->setCurrentIndex(0);
             cards.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Scarica"));
             w.close();
         });
         frmClientiTS cards;
         SettaTessere(cards, 0, nullptr, true);
         return texts;
     },
     {{"Conferma", "Confirm"}, {"Uscita (Esc)", "Exit (Esc)"}}},
    // the document search of the sale invoices and of the jobs
    {"frmSeekFF",
     [](WindowRouteTest &) {
         QStringList texts;
         setSeekDocObserver([&](frmSeekFF &w) { texts << WindowRouteTest::textsOfEveryPage(&w); });
         SeekDoc(QStringLiteral("V"), 0, QStringLiteral("26"));
         SeekDoc(QStringLiteral("CM"), 0, QStringLiteral("26"));
         setSeekDocObserver({});
         texts.removeDuplicates();
         return texts;
     },
     {{"Nominativo", "Name"}, {"Imponibile", "Taxable Amount"}, {"Conferma (F2)", "Confirm (F2)"}}},
    // the search conditions of a document list
    {"frmSqlM",
     [](WindowRouteTest &) {
         QStringList texts;
         ModalRunner<frmSqlM> runner([&](frmSqlM &w) {
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.Unload();
         });
         frmSqlM conditions;
         conditions.SpcTB = QStringLiteral("FV26");
         conditions.showModal();
         return texts;
     },
     {{"Gruppo Merc.", "Product Group"}, {"Tipologia Anagrafica", "Party Type"}, {"Note (testa)", "Notes (header)"}},
     // the tool that builds the conditions
     {QStringLiteral("Run"), QStringLiteral("Run (F2)")}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Lookup, WindowRouteTest, windowRoutes(lookupRoutes), windowRouteName);
