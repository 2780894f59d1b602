// The production's windows that other windows open: the register of non-conformities of a job
// line, and the production windows that no window of this program opens, as their set-ups
// open them (the production look-ups, the order row with its bill of materials).

#include "../WindowWordsFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "jobs/frmComm.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "production/ProductionLookups.h"
#include "production/frmOper.h"
#include "production/frmScadOrd1.h"
#include "production/frmXNC.h"
#include "support/ModalRunner.h"

#include <QLineEdit>
#include <QPushButton>

namespace
{

QString productionCatalogue(const char *name)
{
    return connectionStringFor(GCompanyFolder().PathDitta + QString::fromLatin1(name) + QStringLiteral(".mdf"));
}

// The texts of the production look-up of list `list`, as it opens for a production window.
QStringList productionLookup(const char *list)
{
    QStringList texts;
    QWidget target;
    auto *record = new ui::DataControl(&target);
    record->setObjectName(QStringLiteral("DatP"));
    for (const char *box : {"MaskEdBox1", "MaskEdBox2", "MaskEdBox3"})
        (new QLineEdit(&target))->setObjectName(QString::fromLatin1(box));
    ModalRunner<frmSeekXXX> runner([&](frmSeekXXX &w) {
        texts = WindowRouteTest::textsOfEveryPage(&w);
        w.UscitaXXX();
    });
    frmSeekXXX lookup;
    ElabXXXRT(lookup, QString::fromUtf8(list), &target);
    return texts;
}

const std::vector<WindowRoute> productionRoutes = {
    // the operators ("Operatori"), on their card the tip of the notes box from the catalogue
    {"frmOper",
     [](WindowRouteTest &t) {
         return t.textsOfMainTool<frmOper>(QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Operatori"));
     },
     {{"Note varie ...", "Various notes ..."}, {"Scheda", "Card"}}},
    // the register of non-conformities of a job line worked at a centre by an operator (the job
    // card's "Non Conformità", answered Yes)
    {"frmXNC",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *jobs = t.open<frmComm>(QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
         if (!jobs)
             return texts;
         jobs->SSTab1->setCurrentIndex(1);
         QCoreApplication::processEvents();
         jobs->AbilitaModifica();
         const db::RecordsetPtr line = jobs->DatMovv->Recordset();
         if (!line || !line->hasCurrentRecord())
             return texts;
         db::Connection articoli;
         articoli.Open(productionCatalogue("ARTICOLI"));
         const db::RecordsetPtr centre =
             articoli.OpenRecordset(QStringLiteral("SELECT MIN(CODICE) AS CODICE FROM tbCC"));
         const db::RecordsetPtr worker =
             articoli.OpenRecordset(QStringLiteral("SELECT MIN(CODICE) AS CODICE FROM tbOperat"));
         (*line)[QStringLiteral("CODCENTRO")].setValue(centre->value(QStringLiteral("CODICE")));
         (*line)[QStringLiteral("CODICE_OPER")].setValue(worker->value(QStringLiteral("CODICE")));
         line->Update();
         ui::TestPrompt prompt;
         prompt.answer(ui::vbYes);
         ModalRunner<frmXNC> runner([&](frmXNC &w) {
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.leave();
         });
         jobs->Command1->click();
         return texts;
     },
     {{"Tipo Non Conformità", "Non-conformity Type"}, {"N° Reg.", "Reg. No."}, {"Trattamento", "Treatment"}}},
    // the production look-ups of launches, launch phases, work centres and operators
    {"frmSeekXXXLaunches",
     [](WindowRouteTest &) { return productionLookup("Ricerca Lanci (Produzione)"); },
     {{"Descrizione Lancio", "Launch Description"}, {"Consegna", "Delivery"}}},
    {"frmSeekXXXPhases",
     [](WindowRouteTest &) { return productionLookup("Centri (Produzione)"); },
     {{"Centro di Lavoro", "Work Centre"}, {"U.M.", "Unit"}}},
    {"frmSeekXXXCentres",
     [](WindowRouteTest &) { return productionLookup("Ricerca Centri (Produzione)"); },
     {{"Centro", "Centre"}, {"U.M.", "Unit"}}},
    {"frmSeekXXXOperators",
     [](WindowRouteTest &) { return productionLookup("Ricerca Operatori (Produzione)"); },
     {{"Reparto", "Department"}, {"Qualifica", "Qualification"}}},
    // the order row with the bill of materials of its article, on a line of the bracket kit
    {"frmScadOrd1",
     [](WindowRouteTest &) {
         QStringList texts;
         db::Connection articoli;
         articoli.Open(productionCatalogue("ARTICOLI"));
         const db::RecordsetPtr row = articoli.OpenRecordset(QStringLiteral(
             "SELECT NUMERO, 0 AS NUMERO_DOC, '' AS NOMIN_CF, 0 AS CODICE_CF, CODICE, DESCRIZION, UNITA_MIS1, "
             "'010326' AS DATACONS, '' AS VAR, '' AS VAR1, '' AS CODDS, '' AS CODDSSP, '' AS CODDSVR, 12 AS "
             "RIFORDCLI, 3 AS CODLANC, 5 AS QUANTITA, '010326' AS DATADOC FROM tbArticoli WHERE CODICE = "
             "'KIT-STAFFA'"));
         ModalRunner<frmScadOrd1> runner([&](frmScadOrd1 &w) { texts = WindowRouteTest::textsOfEveryPage(&w); });
         frmScadOrd1 window;
         DetDistComm(window, row, nullptr, QStringLiteral("0"), true);
         return texts;
     },
     {{"Disegno Variante", "Variant Drawing"}, {"Gestione Varianti", "Manage Variants"}, {"Valido dal", "Valid from"}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Production, WindowRouteTest, windowRoutes(productionRoutes), windowRouteName);
