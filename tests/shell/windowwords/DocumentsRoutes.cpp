// The document rows' and headers' windows that the job card opens: the line windows of its
// lines (with the dimension calculator of the line detail), the picking list's row, the header
// dialogs of its header tools, the attached documents; and the two row windows that only the
// family's document windows open.

#include "../WindowWordsFixture.h"

#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/WindowRequests.h"
#include "core/windows/frmSeekX1.h"
#include "documents/frmDetRigTrc.h"
#include "documents/frmGestDocc.h"
#include "documents/headerdialogs/frmPrdPOBK.h"
#include "documents/headerdialogs/frmPrdPODC.h"
#include "documents/headerdialogs/frmPrdPODT.h"
#include "documents/rowwindows/frmDetRig.h"
#include "documents/rowwindows/frmDetRigBO.h"
#include "documents/rowwindows/frmDetRigLP.h"
#include "documents/rowwindows/frmDetRigLv.h"
#include "documents/rowwindows/frmDetRigSL.h"
#include "documents/rowwindows/frmDetRigVxx.h"
#include "jobs/frmComm.h"
#include "jobs/frmLista.h"
#include "platform/db/Session.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "support/ModalRunner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabWidget>

namespace
{

const QString documentsBand = QStringLiteral("Principale");

// The card's lines on the first line that `processing` says is (or is not) a processing line: a
// line of type "L" or tied to a work centre.
bool documentsOnLine(frmComm &jobs, bool processing)
{
    const db::RecordsetPtr lines = jobs.DatMovv->Recordset();
    if (!lines || lines->RecordCount() == 0)
        return false;
    for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext()) {
        const bool isProcessing = lines->value(QStringLiteral("TIPO")).toString() == QLatin1String("L") ||
                                  lines->value(QStringLiteral("CODCENTRO")).toInt() > 0;
        if (isProcessing == processing)
            return true;
    }
    return false;
}

// The texts of the modal window of class W that `action` shows on the job card.
template <typename W>
QStringList documentsShownBy(const std::function<void()> &action, const std::function<void(W &)> &before = {})
{
    QStringList texts;
    ModalRunner<W> runner([&](W &w) {
        if (before)
            before(w);
        texts = WindowRouteTest::textsOfEveryPage(&w);
        w.hide();
    });
    action();
    return texts;
}

const std::vector<WindowRoute> documentsRoutes = {
    // the line detail with its accounting half shown ("Accounting")
    {"frmDetRig",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs || !documentsOnLine(*jobs, false))
             return QStringList();
         return documentsShownBy<frmDetRig>([jobs] { emit jobs->GridMovv->DblClick(); },
                                            [](frmDetRig &w) {
                                                w.ActiveBarPrc->click(documentsBand, QStringLiteral("Accounting"));
                                                QCoreApplication::processEvents();
                                            });
     },
     {{"Contropartita", "Counter-account"}, {"Margine, Margine %", "Margin, Margin %"}}},
    // the dimension calculator of the card's article picker ("Articoli"), its arrow moved to the
    // quantity side on the first article
    {"frmSeekX1",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return QStringList();
         QStringList texts;
         ModalRunner<frmSeekA> picker([&](frmSeekA &w) {
             texts = documentsShownBy<frmSeekX1>([&w] { w.HScroll1->setValue(-1); });
             w.Unload();
         });
         jobs->ActiveBarPP->click(documentsBand, QStringLiteral("Articoli"));
         return texts;
     },
     {{"Conferma (F2)", "Confirm (F2)"},
      {"Unità di misura", "Unit of measure"},
      {"Calcolo Quantità", "Quantity calculation"}},
     {QStringLiteral("DB")}},
    // the processing line's detail (a double-click on a processing line)
    {"frmDetRigLv",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs || !documentsOnLine(*jobs, true))
             return QStringList();
         return documentsShownBy<frmDetRigLv>([jobs] { emit jobs->GridMovv->DblClick(); });
     },
     {{"Consuntivo", "Actual"}, {"Da Iniziare", "To Start"}, {"Indicatori di lavorazione:", "Processing indicators:"}},
     {QStringLiteral("END")}},
    // the back-order of the line ("Back-Order")
    {"frmDetRigBO",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs || !documentsOnLine(*jobs, false))
             return QStringList();
         return documentsShownBy<frmDetRigBO>(
             [jobs] { jobs->ActiveBarPP->click(documentsBand, QStringLiteral("Back-Order")); });
     },
     {{"Rif. Ordine Fornitore", "Supplier Order Ref."}, {"Conforme/Non Conf.", "Compliant/Non-compliant"}},
     {QStringLiteral("Back-Order"), QStringLiteral("Posizione (Item)")}},
    // the variants of the lines (F9 on the card): the row code and the article's variants
    {"frmDetRigVxx",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs || !documentsOnLine(*jobs, false))
             return QStringList();
         return documentsShownBy<frmDetRigVxx>([jobs] {
             QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
             QApplication::sendEvent(jobs, &f9);
         });
     },
     {{"Codice", "Code"}, {"Variante 1-2", "Variant 1-2"}}},
    // The picking list's row ("Dettaglio Riga" of the picking lists). Their window is the family's:
    // this program's job card keeps its "Lista Prelievo" off, so the lists open over every job
    // of the year, as that window opens them, on the job of the demonstration's list.
    {"frmDetRigLP",
     [](WindowRouteTest &t) {
         const QVariant job =
             db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf")))
                 ->execute(QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbLista") + GSession().AnnoTab)
                 .cells.value(0);
         auto *lists = new frmLista;
         if (job.isNull() || !ElabListaPrel(*lists, t.main(), nullptr, QStringLiteral("20") + GSession().AnnoTab,
                                            QString(), QVariant()))
             return QStringList();
         const db::RecordsetPtr jobs = lists->DatMov->Recordset();
         jobs->MoveFirst();
         jobs->Find(QStringLiteral("NUMERO_DOC = ") + job.toString());
         QCoreApplication::processEvents();
         QStringList texts;
         if (!jobs->Eof())
             texts = documentsShownBy<frmDetRigLP>(
                 [lists] { lists->ActiveBarPP->click(documentsBand, QStringLiteral("Dettaglio Riga")); });
         lists->Uscita();
         return texts;
     },
     {{"Tavola-Disegno", "Drawing Sheet"},
      {"Q.tà Evasione", "Fulfilment Qty"},
      {"Tipologie Liste Prelievo", "Picking list types"}},
     {QStringLiteral("Posizione (Item)")}},
    // the transport data ("Dati Trasp.")
    {"frmPrdPODT",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return QStringList();
         return documentsShownBy<frmPrdPODT>(
             [jobs] { jobs->ActiveBar21->click(documentsBand, QStringLiteral("Dati Trasp.")); });
     },
     {{"Porto", "Carriage"}, {"Franco", "Prepaid"}, {"Garanzia merce", "Goods warranty"}}},
    // the accounting data ("Dati Cont.")
    {"frmPrdPODC",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return QStringList();
         return documentsShownBy<frmPrdPODC>(
             [jobs] { jobs->ActiveBar21->click(documentsBand, QStringLiteral("Dati Cont.")); });
     },
     {{"Aliquota IVA", "VAT Code"}, {"Causale Contabile", "Accounting Transaction Type"}, {"Caparra", "Deposit"}}},
    // the bank data, by the accounting data's "Banca"
    {"frmPrdPOBK",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return QStringList();
         QStringList texts;
         ModalRunner<frmPrdPODC> accounting([&](frmPrdPODC &w) {
             texts =
                 documentsShownBy<frmPrdPOBK>([&w] { w.ActiveBar31->click(documentsBand, QStringLiteral("Banca")); });
             w.hide();
         });
         jobs->ActiveBar21->click(documentsBand, QStringLiteral("Dati Cont."));
         return texts;
     },
     {{"Banca appoggio", "Supporting Bank"}, {"Banca d'incasso", "Collecting Bank"}},
     {QStringLiteral("IBAN"), QStringLiteral("BIC (SWIFT)")}},
    // the attached documents of the job ("Allegati")
    {"frmGestDocc",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return QStringList();
         return documentsShownBy<frmGestDocc>(
             [jobs] { jobs->ActiveBar21->click(documentsBand, QStringLiteral("Allegati")); });
     },
     {{"Allega Doc.", "Attach Doc."}, {"Foglio Excel", "Spreadsheet"}, {"Nome File", "File Name"}},
     {QStringLiteral("Run"), QStringLiteral("Info")}},
    // The two row windows that only the family's document windows open: the delivery note and
    // processing state of a row, through its set-up routine on the card's lines as such a window
    // calls it, and the traceability lines of an order row, as such a window creates it.
    {"frmDetRigSL",
     [](WindowRouteTest &t) {
         frmComm *jobs = t.jobCard(true);
         const auto open =
             windowRequest<void(QWidget *, const QString &, ui::DataControl *, bool)>(QStringLiteral("SettaStatoLav"));
         if (!jobs || !open || !documentsOnLine(*jobs, false))
             return QStringList();
         return documentsShownBy<frmDetRigSL>([&] { open(jobs, QStringLiteral("6"), jobs->DatMovv, true); });
     },
     {{"Data D.D.T.", "Delivery Note Date"}, {"Stato Lav.", "Processing State"}}},
    {"frmDetRigTrc",
     [](WindowRouteTest &) {
         frmDetRigTrc trace;
         trace.show();
         QCoreApplication::processEvents();
         return WindowRouteTest::textsOfEveryPage(&trace);
     },
     {{"Dettaglio riga ... (Tracciabilità)", "Row detail ... (Traceability)"}, {"Rif. Ord.", "Order Ref."}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Documents, WindowRouteTest, windowRoutes(documentsRoutes), windowRouteName);
