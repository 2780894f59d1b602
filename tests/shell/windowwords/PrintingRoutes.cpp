// The printing windows that the work windows open: the label window of the job card's lines with
// its list and its start position, the report viewer of the jobs' prints, and the print
// choices of the bank movements.

#include "../WindowWordsFixture.h"

#include "accounting/frmCoPCC.h"
#include "core/Messages.h"
#include "core/windows/frmSeekX1.h"
#include "jobs/frmComm.h"
#include "lookup/ListDetailDialog.h"
#include "lookup/frmClientiTS.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "printing/EtichElencoA.h"
#include "printing/EtichSTMP.h"
#include "printing/frmSqlXX.h"
#include "printing/frmSttpV.h"
#include "support/ModalRunner.h"
#include "treasury/frmTesMov.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

namespace
{

const QString printingBand = QStringLiteral("Principale");

// The label window of the job card's lines, as the job window's "Etichette" opens it (this
// program's job card keeps the tool hidden, the family's shows it); null when it did not open.
EtichSTMP *printingLabels(WindowRouteTest &t)
{
    auto *jobs = t.open<frmComm>(QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    if (!jobs)
        return nullptr;
    jobs->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto *labels = new EtichSTMP;
    if (!ElabEtcStmp(labels, 3000, jobs->DatMovv->Recordset(), DizionMsg(1281)))
        return nullptr;
    QCoreApplication::processEvents();
    return labels;
}

const std::vector<WindowRoute> printingRoutes = {
    // the label window of the job's lines ("Etichette")
    {"EtichSTMP",
     [](WindowRouteTest &t) {
         EtichSTMP *labels = printingLabels(t);
         if (!labels)
             return QStringList();
         QStringList texts = WindowRouteTest::textsOfEveryPage(labels);
         labels->Uscita();
         return texts;
     },
     {{"Tipo Etichetta", "Label Type"}, {"Stampa Allegato", "Print the Attachment"}, {"Orientamento", "Orientation"}},
     {QStringLiteral("RC")}},
    // the label list of the label window ("Elenco")
    {"EtichElencoA",
     [](WindowRouteTest &t) {
         EtichSTMP *labels = printingLabels(t);
         if (!labels)
             return QStringList();
         QStringList texts;
         {
             ModalRunner<EtichElencoA> runner([&](EtichElencoA &w) {
                 texts = WindowRouteTest::textsOfEveryPage(&w);
                 w.hide();
             });
             labels->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
         }
         labels->Uscita();
         return texts;
     },
     {{"Carica Articoli", "Load Articles"}, {"Azzera Tutto", "Clear All"}, {"Descrizione", "Description"}},
     {QStringLiteral("Run"), QStringLiteral("OK")}},
    // the start position on the sheet ("RC" of the label window)
    {"frmSeekX1",
     [](WindowRouteTest &t) {
         EtichSTMP *labels = printingLabels(t);
         if (!labels)
             return QStringList();
         QStringList texts;
         {
             ModalRunner<frmSeekX1> runner([&](frmSeekX1 &w) {
                 texts = WindowRouteTest::textsOfEveryPage(&w);
                 w.hide();
             });
             labels->ActiveBarPrc->click(printingBand, QStringLiteral("RC"));
         }
         labels->Uscita();
         return texts;
     },
     {{"Conferma", "Confirm"}, {"Uscita (Esc)", "Exit (Esc)"}},
     {QStringLiteral("DB")}},
    // the report viewer of the jobs' list print ("Stampa", its first print previewed)
    {"frmSttpV",
     [](WindowRouteTest &t) {
         auto *jobs = t.open<frmComm>(QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
         if (!jobs)
             return QStringList();
         {
             ModalRunner<frmSqlXX> choices([](frmSqlXX &d) {
                 d.Opt1->setChecked(true);
                 d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
             });
             jobs->ActiveBar22->click(printingBand, QStringLiteral("Stampa"));
         }
         QStringList texts;
         for (QWidget *w : QApplication::topLevelWidgets())
             if (auto *viewer = qobject_cast<frmSttpV *>(w); viewer && viewer->isVisible()) {
                 texts = WindowRouteTest::textsOfEveryPage(viewer);
                 viewer->close();
             }
         return texts;
     },
     {{"Anteprima di Stampa", "Print Preview"}, {"Ultima", "Last page"}},
     {QStringLiteral("PDF"), QStringLiteral("Word"), QStringLiteral("Excel"), QStringLiteral("Html"),
      QStringLiteral("Info")}},
    // the print choices of the bank movements' list ("Stampa")
    {"frmSqlXX",
     [](WindowRouteTest &t) {
         auto *movements = t.open<frmTesMov>(QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
         if (!movements)
             return QStringList();
         QStringList texts;
         ModalRunner<frmSqlXX> runner([&](frmSqlXX &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Uscita")));
         });
         movements->ActiveBar21->click(printingBand, QStringLiteral("Stampa"));
         return texts;
     },
     {{"Stampe Tesoreria", "Treasury prints"},
      {"Stampa Videata", "Print the list"},
      {"..... Anticipo Fatture", "..... invoice advances"}}},
    // the print choices of the chart of accounts opened from the analytical accounting's band
    // ("Contabile", its "Stampa")
    {"frmSqlXX_PConti",
     [](WindowRouteTest &t) {
         auto *accounts = t.open<frmCoPCC>(QStringLiteral("Piani dei Conti + Causali"), QStringLiteral("Contabile"));
         if (!accounts)
             return QStringList();
         QStringList texts;
         ModalRunner<frmSqlXX> runner([&](frmSqlXX &d) {
             texts = WindowRouteTest::textsOfEveryPage(&d);
             d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Uscita")));
         });
         accounts->ActiveBar22->click(printingBand, QStringLiteral("Stampa"));
         return texts;
     },
     {{"Ripartizione Analitica", "Analytic breakdown"}, {"Voci di Bilancio", "Balance sheet items"}}},
    // the print choices of the customers' loyalty cards ("Stampa" of their list), the cards
    // opened as the family's party windows open them (no window of this program does)
    {"frmSqlXX_Tessere",
     [](WindowRouteTest &) {
         QStringList texts;
         ListDetailDialog::setModalRunner([&](ListDetailDialog &d) {
             ModalRunner<frmSqlXX> runner([&](frmSqlXX &choice) {
                 texts = WindowRouteTest::textsOfEveryPage(&choice);
                 choice.ActiveBar21_ToolClick(&choice.tool(QStringLiteral("Uscita")));
             });
             static_cast<frmClientiTS &>(d).ActiveBar31->click(printingBand, QStringLiteral("Stampa"));
         });
         frmClientiTS cards;
         SettaTessere(cards, 0, nullptr, false);
         ListDetailDialog::setModalRunner({});
         return texts;
     },
     {{"Stampe Tessere", "Card prints"},
      {"Situazione Punti Clienti", "Customer points summary"},
      {"Stampa Videata", "Print the list"}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Printing, WindowRouteTest, windowRoutes(printingRoutes), windowRouteName);
