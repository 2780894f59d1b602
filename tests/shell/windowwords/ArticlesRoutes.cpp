// The articles' windows that other windows open: the windows the article picker of a job
// card's lines offers, the supplier price list of a line's detail, and the article windows of
// the family that no window of this program opens, as their set-ups open them.

#include "../WindowWordsFixture.h"

#include "articles/frmArticoli.h"
#include "articles/frmIArt.h"
#include "articles/frmListGrp.h"
#include "articles/frmPrdDB.h"
#include "articles/frmPrdUV.h"
#include "articles/frmSeekA.h"
#include "articles/frmSeekAF.h"
#include "articles/frmSeekCV.h"
#include "articles/frmSeekImg.h"
#include "articles/frmSeekSt.h"
#include "articles/frmSqlA.h"
#include "core/GlobalOptions.h"
#include "documents/headerdialogs/frmPrdPODP.h"
#include "documents/rowwindows/frmDetRig.h"
#include "jobs/frmComm.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/ModalRunner.h"

#include <QCheckBox>
#include <QPushButton>

namespace
{

// The article picker of the job card's lines (the lines' tool "Articoli"), handed to `act`.
void articlesPicker(frmComm &jobs, const std::function<void(frmSeekA &)> &act)
{
    ModalRunner<frmSeekA> runner([&](frmSeekA &picker) {
        act(picker);
        picker.Unload();
    });
    jobs.ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("Articoli"));
}

void articlesPicker(WindowRouteTest &t, const std::function<void(frmSeekA &)> &act)
{
    if (frmComm *jobs = t.jobCard(true))
        articlesPicker(*jobs, act);
}

// The texts of the window of class W that the picker's tool `tool` opens.
template <typename W> QStringList articlesPickerTool(WindowRouteTest &t, const char *tool)
{
    QStringList texts;
    articlesPicker(t, [&](frmSeekA &picker) {
        ModalRunner<W> runner([&](W &w) {
            texts = WindowRouteTest::textsOfEveryPage(&w);
            w.Unload();
        });
        picker.ActiveBar21->click(QStringLiteral("Principale"), QString::fromUtf8(tool));
    });
    return texts;
}

const std::vector<WindowRoute> articlesRoutes = {
    // the supplier orders of the current article ("Ordinato Fornitori"), with its detail open
    // ("Dettaglio Riga"); the window's design gives the captions under its tools in English
    {"frmSeekSt",
     [](WindowRouteTest &t) {
         QStringList texts;
         articlesPicker(t, [&](frmSeekA &picker) {
             ModalRunner<frmSeekSt> runner([&](frmSeekSt &w) {
                 texts = WindowRouteTest::textsOfEveryPage(&w);
                 w.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Dettaglio Riga"));
                 QCoreApplication::processEvents();
                 texts << WindowRouteTest::textsOfEveryPage(&w);
                 w.Unload();
             });
             picker.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Ordinato Fornitori"));
         });
         return texts;
     },
     {{"Dettaglio Impegni-Ordini", "Commitment and Order Details"},
      {"Prez.-Acq.", "Purch. Price"},
      {"Attiva modifica dati di carico", "Edit the load data"}},
     {QStringLiteral("Print"), QStringLiteral("Exit")}},
    // the last sale prices of the job's customer for the current article ("Ultimi P. Vend."),
    // once the job keeps them (its commercial conditions, "Ultimo Prezzo Vendita")
    {"frmPrdUV",
     [](WindowRouteTest &t) {
         QStringList texts;
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return texts;
         {
             ModalRunner<frmPrdPODP> conditions([](frmPrdPODP &d) {
                 d.Check12->click();
                 d.hide();
             });
             jobs->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Scadenz."));
         }
         articlesPicker(*jobs, [&](frmSeekA &picker) {
             ModalRunner<frmPrdUV> runner([&](frmPrdUV &w) {
                 texts = WindowRouteTest::textsOfEveryPage(&w);
                 w.Unload();
             });
             picker.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Ultimi P. Vend."));
         });
         return texts;
     },
     {{"Ricerca per ... (da data)", "Search by ... (from date)"}, {"3°Sc.%", "3rd Disc.%"}, {"Listino", "List Price"}},
     {QStringLiteral("Exit")}},
    // the picture of the current article ("Immagine")
    {"frmSeekImg",
     [](WindowRouteTest &t) { return articlesPickerTool<frmSeekImg>(t, "Immagine"); },
     {{"Salva File (F3)", "Save File (F3)"}, {"Cancella File (F5)", "Delete File (F5)"}, {"Salva", "Save"}}},
    // the search conditions of the article list (the right button over it)
    {"frmSqlA",
     [](WindowRouteTest &t) {
         QStringList texts;
         articlesPicker(t, [&](frmSeekA &picker) {
             ModalRunner<frmSqlA> runner([&](frmSqlA &w) {
                 texts = WindowRouteTest::textsOfEveryPage(&w);
                 w.Unload();
             });
             emit picker.GridSeekA->MouseUp(Qt::RightButton, 0);
         });
         return texts;
     },
     {{"Sole Distinte Base", "Bills of Materials Only"},
      {"da Codice ...", "from Code ..."},
      {"Ubicazione", "Location"}},
     {QStringLiteral("Run")}},
    // the data sheet of the current article ("[DB]"), which the picker offers to a company that
    // keeps its articles' sheets (variant mode 1); the window's design gives its tools' captions in English
    {"frmPrdDB",
     [](WindowRouteTest &t) {
         const short variantMode = GOptions().VarSet;
         GOptions().VarSet = 1;
         QStringList texts;
         articlesPicker(t, [&](frmSeekA &picker) {
             ModalRunner<frmPrdDB> runner([&](frmPrdDB &w) {
                 texts = WindowRouteTest::textsOfEveryPage(&w);
                 w.Unload();
             });
             if (!picker.Command1->isHidden())
                 picker.Command1->click();
         });
         GOptions().VarSet = variantMode;
         return texts;
     },
     {{"Allega Immagine", "Attach Picture"}, {"Conferma (F2)", "Confirm (F2)"}, {"Ricerca per ...", "Search by ..."}},
     {QStringLiteral("Delete"), QStringLiteral("Print"), QStringLiteral("Exit")}},
    // the variants of an article kept in variants ("Variants", once a quantity is asked)
    {"frmSeekCV",
     [](WindowRouteTest &t) {
         QStringList texts;
         articlesPicker(t, [&](frmSeekA &picker) {
             picker.MaskEdBox6->setFocus();
             picker.MaskEdBox6->setText(QStringLiteral("GUA-NITRILE"));
             QCoreApplication::processEvents();
             picker.MaskEdBox1_GotFocus();
             ModalRunner<frmSeekCV> runner([&](frmSeekCV &w) {
                 texts = WindowRouteTest::textsOfEveryPage(&w);
                 w.Unload();
             });
             if (!picker.Command2->isHidden())
                 picker.Command2->click();
         });
         return texts;
     },
     {{"Uscita (Esc)", "Exit (Esc)"}, {"Ricerca per ...", "Search by ..."}, {"Uscita", "Exit"}}},
    // the supplier price list of a job line's article (the line's detail › "Fornitori
    // dell'articolo"): the window is not translated, so it keeps its Italian design texts
    // in both languages (and the English captions of its tools), its caption aside
    {"frmSeekAF",
     [](WindowRouteTest &t) {
         QStringList texts;
         frmComm *jobs = t.jobCard(true);
         if (!jobs)
             return texts;
         ModalRunner<frmDetRig> detail([&](frmDetRig &d) {
             ModalRunner<ListDetailDialog> runner([&](ListDetailDialog &w) {
                 if (qobject_cast<frmSeekAF *>(&w))
                     texts = WindowRouteTest::textsOfEveryPage(&w);
                 w.Unload();
             });
             d.CmdFornitore->click();
             d.close();
         });
         emit jobs->GridMovv->DblClick();
         return texts;
     },
     {{"Fornitori", "Suppliers"}},
     {QStringLiteral("Elenco"), QStringLiteral("Scheda"), QStringLiteral("Ricerca per ..."),
      QStringLiteral("Fornitore"), QString::fromUtf8("1° Listino"), QStringLiteral("Inizio Val."),
      QStringLiteral("Fine Val."), QStringLiteral("Codice For."), QStringLiteral("Listino di acquisto"),
      QStringLiteral("Conferma"), QStringLiteral("Uscita (Esc)"), QStringLiteral("Exit"), QStringLiteral("Listino"),
      QStringLiteral("Totale"), QString::fromUtf8("Inizio Validità"), QString::fromUtf8("Fine Validità"),
      QString::fromUtf8("Quantità di riordino"), QStringLiteral("Codice Fornitore"),
      QStringLiteral("Condizioni Consegna (Delivery Condition)")}},
    // the settings of the row import, which the picker's "Import" asks; the picker offers it to
    // the family's transport documents and invoices, none of this program's windows: the
    // settings as the import asks them
    {"frmIArt",
     [](WindowRouteTest &) {
         QStringList texts;
         ModalRunner<frmIArt> runner([&](frmIArt &w) {
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.Unload();
         });
         frmIArt settings;
         askImportSettings(settings);
         return texts;
     },
     {{"Percorso del file", "File path"}, {"Numero colonna", "Column number"}, {"Cancella file", "Delete file"}}},
    // the family's article master, set up for a sibling program (kind "KQ"), which no window of
    // this program opens
    {"frmArticoli",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *w = new frmArticoli;
         if (SettaArticoli(QStringLiteral("KQ"), *w, QString(), t.main())) {
             texts = WindowRouteTest::textsOfEveryPage(w);
             w->Uscita();
         }
         return texts;
     },
     {{"Desc. Gruppo", "Group Descr."}, {"C/Vendite", "Sales Acc."}, {"Duplica", "Duplicate"}}},
    // the family's price lists by goods group of every customer, which no window of this program
    // opens; the window's design names two of its tools in English
    {"frmListGrp",
     [](WindowRouteTest &) {
         QStringList texts;
         ModalRunner<frmListGrp> runner([&](frmListGrp &w) { texts = WindowRouteTest::textsOfEveryPage(&w); });
         frmListGrp w;
         SettaListGrp(w, nullptr);
         return texts;
     },
     {{"Note (Gruppo Articolo)", "Notes (Article Group)"}, {"Gruppo Cli.", "Cust. Group"}, {"Legenda", "Legend"}},
     {QStringLiteral("Client Groups"), QStringLiteral("Article Groups")}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Articles, WindowRouteTest, windowRoutes(articlesRoutes), windowRouteName);
