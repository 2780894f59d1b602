/*
 * Shows production sheets in one grid and the work rows of the current sheet in a second one.
 * SettaFormSdPrd fills a window the constructor has laid out: it builds the sheet query, opens the
 * six data controls, picks the starting row, adapts the tools and shows the window. From then on
 * DatMov's recordset leads: a move in it fires MoveComplete, and showRows reads the matching rows
 * into DatMovv. Tools are addressed by their position in the bar, so the order in which the
 * constructor lists them must match the indexes used later.
 */
#include "production/frmSdPrd.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/MainWindowLink.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/WindowPlacement.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

namespace
{

// The null test has to come first, since the other tests go through the pointer. An empty
// recordset fails too, because it is at both its beginning and its end.
bool sheetOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

} // namespace

frmSdPrd::frmSdPrd(QWidget *parent)
    : WorkWindow(QStringLiteral("frmSdPrd"), QStringLiteral("Schede Produzione"), parent)
{
    ActiveBarPrc =
        addToolbar(QStringLiteral("ActiveBarPrc"),
                   {QStringLiteral("Nuova"), QStringLiteral("Cancella"), QStringLiteral("Duplica"),
                    QStringLiteral("Stampa"), QStringLiteral("Su"), QStringLiteral("Ricerca"), QStringLiteral("Copia"),
                    QStringLiteral("Conferma"), QStringLiteral("Costi"), QString::fromUtf8("Giù"),
                    QStringLiteral("Allegati"), QStringLiteral("Elenco"), QStringLiteral("Uscita")});
    // These are "Conferma", "Costi" and "Elenco". SettaFormSdPrd shows them again when the window
    // lists every sheet and not those of one article.
    for (int hidden : {7, 8, 11})
        tool(hidden).setVisible(false);
    MaskRic0 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskRic0"), QStringLiteral("Codice"));
    MaskRic1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskRic1"), QStringLiteral("Descrizione"));
    MaskRic2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskRic2"), QStringLiteral("Cliente"));
    MaskRic3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskRic3"), QStringLiteral("Lotto"));
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("NUMERO_DOC"), QString::fromUtf8("N°")},
                       {QStringLiteral("CODICE"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCRIZION"), QStringLiteral("Descrizione")},
                       {QStringLiteral("CODICE_CF"), QStringLiteral("Cliente")},
                       {QStringLiteral("CONFIRM"), QStringLiteral("Conf.")},
                       {QStringLiteral("LOTTO"), QStringLiteral("Lotto"), QStringLiteral("#,###.###0")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")}});
    DatMovv = addDataControl(QStringLiteral("DatMovv"));
    GridMovv = addGrid(QStringLiteral("GridMovv"), DatMovv,
                       {{QStringLiteral("CODICE_CC"), QStringLiteral("Centro")},
                        {QStringLiteral("DESCRIZ_CC"), QStringLiteral("Lavorazione")},
                        {QStringLiteral("UNITA_MIS1"), QStringLiteral("U.M.")},
                        {QStringLiteral("QUANT_CC"), QString::fromUtf8("Q.tà"), QStringLiteral("#,###.###0")},
                        {QStringLiteral("COSTUNIT_CC"), QStringLiteral("Costo"), QStringLiteral("#,###.#0")}});
    for (auto [control, name] : {std::pair{&DatCF, "DatCF"}, std::pair{&DatMat, "DatMat"}, std::pair{&DatLot, "DatLot"},
                                 std::pair{&DatArticol, "DatArticol"}}) {
        *control = addDataControl(QString::fromLatin1(name));
        (*control)->hide();
    }
    // Reloads the work rows after a requery or a move. The ADO reasons for field changes, added,
    // deleted and updated records are lower numbers than adRsnMove, so editing the current sheet
    // does not read its rows again.
    connect(DatMov, &ui::DataControl::MoveComplete, this, [this](int reason) {
        if (reason == db::adRsnRequery || reason >= db::adRsnMove)
            showRows();
    });
}

// Indexes count from 0 in the constructor's order and include hidden tools: 0 is "Nuova", 6
// "Copia", 12 "Uscita". Inserting a tool shifts the indexes after it.
ui::Tool &frmSdPrd::tool(int index)
{
    return ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(index);
}

void frmSdPrd::showRows()
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr sheet = DatMov->Recordset();
        // With no current sheet there is no NUMERO_DOC to bind, so DatMovv is left as it stands.
        if (!sheetOnRow(sheet))
            return;
        QString produz = GCompanyFolder().PathDitta + QStringLiteral("PRODUZ.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        ApriDBAdo(this, DatMovv, produz, QStringLiteral("SELECT * FROM tbSdPrdd WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                  connection, rows, {sheet->value(QStringLiteral("NUMERO_DOC"))});
    });
}

void frmSdPrd::onToolClick(ui::Tool *t)
{
    if (t->Name() == QLatin1String("Uscita")) {
        WorkWindow::onToolClick(t);
        return;
    }
    const db::RecordsetPtr rs = DatMov->Recordset();
    if (t->Name() == QLatin1String("Su")) {
        // Positions run from 1 to RecordCount, so the two tests stop at the ends and the recordset
        // never steps onto its beginning or end marker. With 3 sheets, "Giù" works at 1 and 2 and
        // does nothing at 3. The move itself brings up the new work rows through MoveComplete.
        if (sheetOnRow(rs) && rs->AbsolutePosition() > 1)
            rs->MovePrevious();
    } else if (t->Name() == QString::fromUtf8("Giù")) {
        if (sheetOnRow(rs) && rs->AbsolutePosition() < rs->RecordCount())
            rs->MoveNext();
    } else if (t->ControlType() == ui::ButtonTool) {
        // the sheets' own work belongs to the family's programs
        answerNotAvailable();
    }
}

bool SettaFormSdPrd(frmSdPrd &w, const QVariant &article, const QVariant &unused1, const QVariant &unused2,
                    bool mainSwitch, MainWindowLink *main)
{
    (void)unused1;
    (void)unused2;
    // Null, 0 and text that is not a number (toLongLong gives 0) all mean the whole list.
    const bool oneArticle = !article.isNull() && article.toLongLong() != 0;
    return atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        ui::Tool *sheets =
            main ? main->commandBar()->findTool(QStringLiteral("Analisi"), QStringLiteral("Schede Produzione"))
                 : nullptr;
        if (sheets) {
            sheets->setEnabled(false);
            w.setToolsToEnable({{QStringLiteral("Analisi"), QStringLiteral("Schede Produzione")}});
        }
        w.registerAs(QStringLiteral("Duemilaventi"));
        if (sheets)
            w.setWindowTitle(sheets->Caption());
        QString pattern;
        GestNumDecD(*w.GridMov, pattern);
        GestNumDecD(*w.GridMovv, pattern);
        // showRows reads NUMERO_DOC, which is not among the four columns added here, so it has to
        // come from the columns of GridMov.
        w.StrAdo0 = CampiGrid(*w.GridMov) + QStringLiteral(", NUMERO, CODICE_MAT, SPPR, ESCL");
        // For article 15 the query ends in "FROM tbSdPrd WHERE NUMERO = ?" plus the order, with 15
        // bound through byArticle. Without an article there is no condition, and Accesso limits
        // the list to the first 26 rows of the chosen order: by description when FindA is above 1,
        // otherwise by code.
        w.SqlFAD0 = QStringLiteral("SELECT ") +
                    (!oneArticle && GOptions().Accesso ? QStringLiteral("TOP(26) ") : QString()) + w.StrAdo0 +
                    QStringLiteral(" FROM tbSdPrd") + (oneArticle ? QStringLiteral(" WHERE NUMERO = ?") : QString()) +
                    (GOptions().FindA > 1 ? QStringLiteral(" ORDER BY DESCRIZION, CODICE_CF, CONFIRM DESC, LOTTO, DATA")
                                          : QStringLiteral(" ORDER BY CODICE, CODICE_CF, CONFIRM DESC, LOTTO, DATA"));
        QString produz = GCompanyFolder().PathDitta + QStringLiteral("PRODUZ.mdf");
        QString clienti = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        QString articoli = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr sheetsConnection, rows, customers, materials, lots, articles;
        db::RecordsetPtr opened;
        const QVariantList byArticle = oneArticle ? QVariantList{article} : QVariantList();
        // The first open that fails ends the chain, and the throw leaves the setup through the
        // routine boundary before the window is shown. The TOP(0) queries open a table without
        // reading rows. byArticle is passed to the first and last open, whose texts hold a ?
        // exactly when it holds a value.
        if (ApriDBAdo(&w, w.DatMov, produz, w.SqlFAD0, sheetsConnection, opened, byArticle) != 0 ||
            ApriDBAdo(&w, w.DatMovv, produz, QStringLiteral("SELECT TOP(0) SQZ FROM tbSdPrdd"), rows, opened) != 0 ||
            ApriDBAdo(&w, w.DatCF, clienti, QStringLiteral("SELECT TOP(0) CODICE FROM tbClienti"), customers, opened) !=
                0 ||
            ApriDBAdo(&w, w.DatMat, varie, QStringLiteral("SELECT * FROM tbMateriali WHERE DISATT = 0 ORDER BY XXX"),
                      materials, opened) != 0 ||
            ApriDBAdo(&w, w.DatLot, varie, QStringLiteral("SELECT * FROM tbLotti ORDER BY CODICE"), lots, opened) !=
                0 ||
            ApriDBAdo(&w, w.DatArticol, articoli,
                      oneArticle ? QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli WHERE NUMERO = ?")
                                 : QStringLiteral("SELECT TOP(0) NUMERO FROM tbArticoli"),
                      articles, opened, byArticle) != 0)
            throw std::runtime_error("The production sheets could not be read.");
        if (oneArticle)
            w.RifArt = article;
        w.OnOffMain = mainSwitch;
        const db::RecordsetPtr list = w.DatMov->Recordset();
        // The full list opens on its last sheet unless FastExe is set. The count is tested because
        // an empty list has no last row to move to.
        if (!oneArticle && !GOptions().FastExe && list && list->RecordCount() > 0)
            list->MoveLast();
        // Needed even if the opening or MoveLast already fired MoveComplete: the TOP(0) query on
        // DatMovv ran after the sheets were opened, and MoveLast is not called in every case.
        w.showRows();
        if (oneArticle) {
            w.tool(6).setEnabled(false);
        } else {
            for (int shown : {7, 8, 11})
                w.tool(shown).setVisible(true);
        }
        // With the switch and an article the searches are disabled and the tools stay. In the
        // other cases the searches stay usable, while "Nuova" and "Ricerca" are hidden and the bar
        // is laid out again.
        if (mainSwitch && oneArticle) {
            for (ui::MaskEdBox *search : {w.MaskRic0, w.MaskRic1, w.MaskRic2, w.MaskRic3})
                search->setEnabled(false);
        } else {
            for (int hidden : {0, 5})
                w.tool(hidden).setVisible(false);
            w.ActiveBarPrc->RecalcLayout();
        }
        ui::setMousePointerDefault();
        if (VisFinest(main, &w, 0, QString()) != 0)
            throw std::runtime_error("The production sheets could not be shown.");
        w.setFocus();
    });
}
