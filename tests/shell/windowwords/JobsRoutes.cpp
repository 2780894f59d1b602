// The jobs window's own windows: its card on each page and the dialogs that its tools and
// buttons open, each left by its own way out; and the jobs' windows that no command of the
// main window reaches here, opened as their openers open them.

#include "../WindowWordsFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "documents/rowwindows/frmDetRigLvLst.h"
#include "jobs/JobsOpeners.h"
#include "jobs/frmComm.h"
#include "jobs/frmComm0.h"
#include "jobs/frmComm1.h"
#include "jobs/frmCommSCD.h"
#include "jobs/frmCommSP.h"
#include "jobs/frmCommVR.h"
#include "jobs/frmEvas.h"
#include "jobs/frmListS.h"
#include "jobs/frmLista.h"
#include "jobs/frmSeekComm.h"
#include "jobs/frmSqlABC.h"
#include "jobs/frmSqlComm.h"
#include "jobs/frmSqlComm1.h"
#include "jobs/frmVarie.h"
#include "lookup/ListDetailDialog.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "support/ModalRunner.h"

#include <QCoreApplication>
#include <QPushButton>

namespace
{

const QString jobsBand = QStringLiteral("Principale");

// The jobs window as the main window's "Commesse" opens it (on its list).
frmComm *jobsWindow(WindowRouteTest &t)
{
    return t.open<frmComm>(QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
}

// The texts of the dialog D that the job card's tool `tool` of the bar `bar` shows, left by `leave`.
template <typename D>
QStringList jobsCardDialog(WindowRouteTest &t, ui::CommandBar *frmComm::*bar, const QString &tool,
                           const std::function<void(D &)> &leave)
{
    frmComm *jobs = t.jobCard(false);
    if (!jobs)
        return QStringList();
    return WindowRouteTest::modalTexts<D>([&] { (jobs->*bar)->click(jobsBand, tool); }, leave);
}

const std::vector<WindowRoute> jobsRoutes = {
    // the list and the card, with its pages "Generale" and "Rif. Cliente"
    {"frmComm",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(false);
         return jobs ? WindowRouteTest::textsOfEveryPage(jobs) : QStringList();
     },
     {{"Scheda (doppio-click)", "Card (double-click)"},
      {"Numero/Bis", "Number/Suffix"},
      {"Doppio-click per modifica ...", "Double-click to edit ..."},
      {"Note trasferibili con l'evasione del documento ...",
       "Notes carried over by the fulfilment of the document ..."}},
     // the lines' filters and orders and the back-order tool
     {QStringLiteral("Working"), QStringLiteral("Order-1"), QStringLiteral("Order-2"), QStringLiteral("Order-3"),
      QStringLiteral("Back-Order")}},
    // the totals of the card ("Totali")
    {"frmComm0",
     [](WindowRouteTest &t) {
         return jobsCardDialog<frmComm0>(t, &frmComm::ActiveBar21, QStringLiteral("Totali"),
                                         [](frmComm0 &d) { d.hide(); });
     },
     {{"Calcolo Offerta Finale", "Final offer calculation"},
      {"Preventivo calcolato ...", "Computed offer ..."},
      {"Totali Preventivo", "Estimate Totals"}}},
    // the job's payment schedule ("Scadenzario")
    {"frmCommSCD",
     [](WindowRouteTest &t) {
         return jobsCardDialog<frmCommSCD>(t, &frmComm::ActiveBar21, QStringLiteral("Scadenzario"),
                                           [](frmCommSCD &d) { d.hide(); });
     },
     {{"Tipo Pagamento", "Payment Type"}, {"Acconto", "Down Payment"}, {"Saldo (Valuta)", "Balance (Currency)"}}},
    // the product sheet ("Scheda Prodotto")
    {"frmCommSP",
     [](WindowRouteTest &t) {
         return jobsCardDialog<frmCommSP>(t, &frmComm::ActiveBar23, QStringLiteral("Scheda Prodotto"),
                                          [](frmCommSP &d) { d.hide(); });
     },
     {{"Q.tà Richiesta", "Required Qty"},
      {"Elenco Materie Prime", "Raw materials list"},
      {"(ricavato dal magazzino articoli)", "(taken from the articles)"}}},
    // the product sheet's miscellaneous costs, on an editable card
    {"frmVarieCosti",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(false);
         if (!jobs)
             return QStringList();
         jobs->AbilitaModifica();
         QStringList texts;
         ModalRunner<frmCommSP> sheet([&](frmCommSP &d) {
             texts = WindowRouteTest::modalTexts<ListDetailDialog>([&] { d.Command10->click(); },
                                                                   [](ListDetailDialog &costs) { costs.hide(); });
             d.hide();
         });
         jobs->ActiveBar23->click(jobsBand, QStringLiteral("Scheda Prodotto"));
         return texts;
     },
     {{"Totale Unit.", "Unit Total"}, {"Crea (F4)", "New (F4)"}, {"Elenco", "List"}}},
    // the job's miscellaneous data ("Varie")
    {"frmCommVR",
     [](WindowRouteTest &t) {
         return jobsCardDialog<frmCommVR>(t, &frmComm::ActiveBar23, QStringLiteral("Varie"),
                                          [](frmCommVR &d) { d.hide(); });
     },
     {{"Tipo Chiamata", "Call Type"}, {"Resp. Commerciale", "Sales Manager"}, {"Inizio Lavori", "Work Start"}}},
    // the serial numbers of the miscellaneous data ("..."), on an editable card
    {"frmVarie_Matricole",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(false);
         if (!jobs)
             return QStringList();
         jobs->AbilitaModifica();
         QStringList texts;
         ModalRunner<frmCommVR> data([&](frmCommVR &d) {
             texts = WindowRouteTest::modalTexts<frmVarie>([&] { d.Command8->click(); },
                                                           [](frmVarie &serials) { serials.hide(); });
             d.hide();
         });
         jobs->ActiveBar23->click(jobsBand, QStringLiteral("Varie"));
         return texts;
     },
     {{"Matricole, ... (Dati vari commessa)", "Serial numbers, ... (Job miscellaneous data)"},
      {"Matricola", "Serial Number"},
      {"Schema 1", "Scheme 1"}},
     // the tools' stored captions
     {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Ok"), QStringLiteral("Exit")}},
    // the list codes of the card's "..." ("Elenco ..."), on an editable card
    {"frmVarie",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(false);
         if (!jobs)
             return QStringList();
         jobs->AbilitaModifica();
         return WindowRouteTest::modalTexts<frmVarie>([&] { jobs->Command8->click(); }, [](frmVarie &d) { d.hide(); });
     },
     {{"Ricerca per ...", "Search by ..."}, {"Crea (F4)", "New (F4)"}, {"Scheda", "Card"}},
     // the tools' stored captions
     {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Print"), QStringLiteral("Ok"),
      QStringLiteral("Exit")}},
    // the processing sheet of the lines' "Lavorazioni", on an editable card
    {"frmComm1",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(false);
         if (!jobs)
             return QStringList();
         jobs->AbilitaModifica();
         return WindowRouteTest::modalTexts<frmComm1>(
             [&] { jobs->ActiveBarPP->click(jobsBand, QStringLiteral("Lavorazioni")); },
             [](frmComm1 &d) { d.Uscita(); });
     },
     {{"Importo Unitario", "Unit Amount"},
      {"Contropartita Contabile", "General ledger counter-account"},
      {"Costo Operatore", "Operator Cost"}},
     {QStringLiteral("Posizione (Item)")}},
    // the search conditions of the list ("Ricerca")
    {"frmSqlComm",
     [](WindowRouteTest &t) {
         frmComm *jobs = jobsWindow(t);
         if (!jobs)
             return QStringList();
         return WindowRouteTest::modalTexts<frmSqlComm>(
             [&] { jobs->ActiveBar22->click(jobsBand, QStringLiteral("Ricerca")); }, [](frmSqlComm &d) { d.Unload(); });
     },
     {{"Nazione e zona", "Country and zone"}, {"Scadenze di pagamento", "Payment due dates"}, {"Uscita", "Exit"}},
     // the tool that runs the search
     {QStringLiteral("Run"), QStringLiteral("Run (F2)")}},
    // the line search of the card ("Ricerca")
    {"frmSqlABC",
     [](WindowRouteTest &t) {
         return jobsCardDialog<frmSqlABC>(t, &frmComm::ActiveBar22, QStringLiteral("Ricerca"),
                                          [](frmSqlABC &d) { d.Unload(); });
     },
     {{"Ricerca", "Search"},
      {"Ricerca per Codice Padre", "Search by parent code"},
      {"Data Cons. (a data)", "Deliv. Date (to date)"}}},
    // the fulfilment of the current job ("Evasione"), after its question on the missing payment
    {"frmEvas",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(false);
         if (!jobs)
             return QStringList();
         QStringList texts;
         ui::TestPrompt prompt;
         prompt.answer(ui::vbYes);
         const frmEvas::ShowHook previous = frmEvas::setShowHook([&](frmEvas &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.ActiveBarPrc->click(jobsBand, QStringLiteral("Uscita"));
         });
         jobs->ActiveBar22->click(jobsBand, QStringLiteral("Evasione"));
         frmEvas::setShowHook(previous);
         return texts;
     },
     {{"Evasione Commessa?", "Fulfil the job?"},
      {"Fattura Vendita", "Sales Invoice"},
      {"Causale di evasione", "Fulfilment transaction type"}}},
    // the special price lists of the job: the analytic jobs window keeps "L.S." off, so they
    // are opened on its card as the tool opens them
    {"frmListS",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(false);
         if (!jobs)
             return QStringList();
         QStringList texts;
         ModalRunner<frmListS> runner([&](frmListS &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.hide();
         });
         frmListS lists(jobs);
         ListiniSpeciali(lists, *jobs, true);
         return texts;
     },
     {{"Svuota", "Empty"}, {"Togli", "Remove"}, {"Listino", "Price List"}}},
    // the average processing values of a quote: no command of this program opens a quote, so
    // the quotes window is opened as its opener does, and the averages on it
    {"frmSqlComm1",
     [](WindowRouteTest &t) {
         QStringList texts;
         if (!ApriGestComm(QStringLiteral("P"), 1, QStringLiteral("Preventivi"), t.main(), QString(), QString()))
             return texts;
         QCoreApplication::processEvents();
         auto *quotes = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremilauno")));
         if (!quotes)
             return texts;
         quotes->SSTab1->setCurrentIndex(1);
         QCoreApplication::processEvents();
         {
             frmSqlComm1 averages(*quotes);
             averages.setWindowTitle(DizionMsg(1379));
             texts = WindowRouteTest::textsOfEveryPage(&averages);
         }
         quotes->Uscita();
         return texts;
     },
     {{"da Anno", "from Year"}, {"Esercizio di origine", "Source year"}, {"Estrae Comm.", "Extract Jobs"}}},
    // the jobs picker of a document that refers to a job
    {"frmSeekComm",
     [](WindowRouteTest &) {
         QStringList texts;
         ModalRunner<frmSeekComm> runner([&](frmSeekComm &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.ActiveBar21_ToolClick(&d.ActiveBar21->Bands(jobsBand).Tools(QStringLiteral("Uscita")));
         });
         auto caller = db::Recordset::fromRows(
             {{QStringLiteral("RIFCOMM"), db::adInteger}, {QStringLiteral("RIFCOMMANN")}}, {{QVariant(), QVariant()}});
         frmSeekComm picker;
         RifCommesse(picker, QStringLiteral("2003"), nullptr, caller.get());
         return texts;
     },
     {{"Da Distinta", "From the Bill of Materials"}, {"Dt. Cons.", "Deliv. Date"}},
     // the tools' stored captions
     {QStringLiteral("Ok"), QStringLiteral("Exit")}},
    // the processing of a picking-list row, from the picking lists over every job of the year
    // as their host opens them, on the job of the demonstration's list row
    {"frmDetRigLvLst",
     [](WindowRouteTest &t) {
         QStringList texts;
         const QVariant job =
             db::pooledSession(connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\COMMESSE.mdf")))
                 ->execute(QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbLista26"))
                 .cells.value(0);
         auto *lists = new frmLista;
         if (job.isNull() || !ElabListaPrel(*lists, t.main(), nullptr, QStringLiteral("2026"), QString(), QVariant()))
             return texts;
         const db::RecordsetPtr jobs = lists->DatMov->Recordset();
         jobs->MoveFirst();
         jobs->Find(QStringLiteral("NUMERO_DOC = ") + job.toString());
         QCoreApplication::processEvents();
         {
             ModalRunner<frmDetRigLvLst> runner([&](frmDetRigLvLst &d) {
                 texts = WindowRouteTest::textsOfEveryPage(&d);
                 d.hide();
             });
             lists->ActiveBarPP->click(jobsBand, QStringLiteral("Lavorazione"));
         }
         lists->Uscita();
         return texts;
     },
     {{"Registra", "Book"}, {"1° Centro", "1st Centre"}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Jobs, WindowRouteTest, windowRoutes(jobsRoutes), windowRouteName);
