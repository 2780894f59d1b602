/*
 * Shows the stock load batches of one article in one warehouse, with the supplier of the current
 * batch above the grid and, on request, the batch's order lines and the article's production
 * commitments below it. An opener function sets Tag and the warehouse suffix, binds the data
 * controls and runs the window modally, or hands it back to its caller; Tag then decides which
 * queries, tools and confirmations apply. Moving in a list drives the dependent ones through the
 * MoveComplete handlers. Additions, deletions and edits of stock rows put a '+' at the end of the
 * window title, and closing reads that mark to decide whether the warehouse totals are summed and
 * written again.
 */
#include "articles/frmSeekSt.h"

#include "articles/engine/StockLoad.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/SeekCF.h"
#include "lookup/SeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <stdexcept>

namespace
{

// Holding the runner in a function-local static means it exists from the first call on, whatever
// the order in which other statics are built. An empty function means the normal modal loop.
std::function<void(frmSeekSt &)> &seekStModalRunner()
{
    static std::function<void(frmSeekSt &)> runner;
    return runner;
}

// The widget belongs to its Qt parent, so nothing here deletes it. The object name is given in the
// same step so that no control is left without one.
template <typename T> T *seekStNamed(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// These texts are compared as values of Tag, so they work as mode keys and not just as wording.
// The first is also the beginning of the production and choice texts, which headClick relies on
// with startsWith; rewording one of them changes what a click on a column head does.
const QString seekStPlain = QStringLiteral("Situazione Carico");
const QString seekStOrdered = QStringLiteral("Ordinato a Fornitori");
const QString seekStProduction = QStringLiteral("Situazione Carico (Produzione)");
const QString seekStChoice = QStringLiteral("Situazione Carico (Articolo)");
const QString seekStRegistryKey = QStringLiteral("Duecento");
// Both heights are in twips and go through twipsToPixels or twipsToPixelsSize before they reach
// resize.
constexpr int seekStClosedHeight = 6450;
constexpr int seekStOpenHeight = 9705;

// One grid column as a literal table row. The caption is decoded as UTF-8 because of accented
// texts such as "Quantità", the field name as Latin-1.
struct SeekStColumn {
    const char *field;
    const char *caption;
    int width;
};

// Appends the columns in list order, so a column's place in the list is the index that Columns(n),
// the lookup buttons and the date formats use elsewhere. Inserting a column in the middle shifts
// those numbers. The grid is left read-only; ElabLoad and ElabModify open it for typing.
void seekStColumns(ui::DataGrid *grid, std::initializer_list<SeekStColumn> columns)
{
    for (const SeekStColumn &c : columns) {
        ui::DataGridColumn &column = grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
        column.setWidth(c.width);
        // a date column (DATA, DATAIMP, DATACONS) takes the width its dates need, whole
        if (QLatin1String(c.field).startsWith(QLatin1String("DATA")))
            column.setFitsContent(true);
    }
    grid->setHoldLayout(true);
    grid->setAllowUpdate(false);
}

} // namespace

// Builds the controls and wires their signals but reads no stock data: the lists stay unbound
// until an opener gives them a query and a connection string.
frmSeekSt::frmSeekSt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSeekSt"));
    setWindowTitle(seekStPlain);

    ActiveBar21 = seekStNamed<ui::CommandBar>(this, "ActiveBar21");
    ui::Band &main = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The columns are the tool's name, its tool-tip and the text handed to addTool. The names are
    // keys: toolClick compares them, the openers enable or hide tools by them, and the icon list
    // further down pairs pictures with them.
    const char *const mainTools[][3] = {
        {"Load", "Carico", "Load"},          {"Modifica", "Modifica dati ...", "Modify"},
        {"Download", "Scarico", "Download"}, {"Dettaglio Riga", "Dettaglio Impegni", "Details"},
        {"Stampa", "Stampa", "Print"},       {"Conferma", "Conferma (F2)", "Ok"},
        {"Uscita", "Uscita (Esc)", "Exit"}};
    for (const auto &t : mainTools)
        main.addTool(QString::fromUtf8(t[0]), ui::ButtonTool, QString::fromUtf8(t[2]))
            .setToolTipText(QString::fromUtf8(t[1]));
    ActiveBar22 = seekStNamed<ui::CommandBar>(this, "ActiveBar22");
    ui::Band &side = ActiveBar22->addBand(QStringLiteral("Laterale"), ui::BandType::Toolbar);
    const char *const sideTools[][2] = {{"Load", "Carico"},
                                        {"Modify", "Attiva modifica dati di carico"},
                                        {"Download", "Scarico"},
                                        {"Stampa", "Stampa"}};
    for (const auto &t : sideTools)
        side.addTool(QString::fromUtf8(t[0])).setToolTipText(QString::fromUtf8(t[1]));

    MaskEdBox1 = seekStNamed<ui::MaskEdBox>(this, "MaskEdBox1");
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox2 = seekStNamed<ui::MaskEdBox>(this, "MaskEdBox2");
    // This hidden field carries the warehouse suffix that completes the table name: "2" makes
    // tbSituaz2 and an empty text makes tbSituaz. In the choice mode it holds something else, and
    // warehouse() must be asked instead.
    vrf = seekStNamed<QLineEdit>(this, "vrf");
    vrf->hide();

    DatF = seekStNamed<ui::DataControl>(this, "DatF");
    DatF->hide();
    DatSituaz = seekStNamed<ui::DataControl>(this, "DatSituaz");
    DatDC = seekStNamed<ui::DataControl>(this, "DatDC");
    DatImpP = seekStNamed<ui::DataControl>(this, "DatImpP");

    GridSeekSTCaption = seekStNamed<QLabel>(this, "GridSeekSTCaption");
    GridSeekST = seekStNamed<ui::DataGrid>(this, "GridSeekST");
    GridSeekST->setDataSource(DatSituaz);
    seekStColumns(GridSeekST, {{"NUMERO", "Numero", 800},
                               {"CODICE_CF", "For.", 800},
                               {"PREZZ_ACQU", "Prez.-Acq.", 1100},
                               {"VALUTA", "Valuta", 700},
                               {"VAR", "Variante 1", 1200},
                               {"VAR1", "Variante 2", 1200},
                               {"UNITA_MIS1", "U.M.", 500},
                               {"QUANTITA", "Quantità", 1000},
                               {"ORDINATO", "Ordinato", 1000},
                               {"IMPEGNATO", "Impegnato", 1000},
                               {"DATA", "Data", 1000},
                               {"SQZ", "Rif.", 700}});
    // Positions follow the list above: 1 is the supplier code, 4 and 5 are the two variants, all
    // three filled through lookupButton. NUMERO (0) and SQZ (11) tie the row to its article and
    // its lines, so they are locked against typing.
    for (int c : {1, 4, 5})
        GridSeekST->Columns(c).setButton(true);
    GridSeekST->Columns(0).setLocked(true);
    GridSeekST->Columns(11).setLocked(true);

    GridDC = seekStNamed<ui::DataGrid>(this, "GridDC");
    GridDC->setDataSource(DatDC);
    seekStColumns(GridDC, {{"TIPO", "Tipo", 500},
                           {"RIFORD", "Rif. Ord.", 900},
                           {"DATA", "Dt. Cons.", 1000},
                           {"QUANTITA", "Quantità", 1000}});
    GridImpP = seekStNamed<ui::DataGrid>(this, "GridImpP");
    GridImpP->setDataSource(DatImpP);
    seekStColumns(GridImpP, {{"TIPO", "Tipo", 500},
                             {"RIFLANCCAR", "Lanc./Car.", 900},
                             {"DATAIMP", "Dt. Imp.", 1000},
                             {"DATACONS", "Dt. Cons.", 1000},
                             {"RIFORDCLI", "Ord. Cli.", 900},
                             {"QTAPROD", "Quantità", 1000}});
    // This grid shares DatDC with GridDC. In the production mode DatDC holds the components of the
    // bill, otherwise the lines of a batch; the opener disables "Dettaglio Riga" in production, so
    // the two uses do not meet in one window.
    GridDistt = seekStNamed<ui::DataGrid>(this, "GridDistt");
    GridDistt->setDataSource(DatDC);
    seekStColumns(GridDistt, {{"NUMERO", "", 0},
                              {"CODICE", "Codice", 1700},
                              {"DESCRIZION", "Descrizione", 3000},
                              {"QUANTITA", "Quantità", 1000},
                              {"UNITA_MIS1", "U.M.", 500},
                              {"VAR", "Variante 1", 1200},
                              {"VAR1", "Variante 2", 1200}});
    // The hidden column still counts as index 0, which keeps the variants at 5 and 6.
    GridDistt->Columns(0).setVisible(false);
    for (int c : {0, 1, 2, 3, 4})
        GridDistt->Columns(c).setLocked(true);
    for (int c : {5, 6})
        GridDistt->Columns(c).setButton(true);
    // Undoes the read-only state set by seekStColumns. With columns 0 to 4 locked, just the two
    // variants can be typed.
    GridDistt->setAllowUpdate(true);
    GridDistt->hide();

    auto *detailDC = new QVBoxLayout;
    GridDCCaption = seekStNamed<QLabel>(this, "GridDCCaption");
    GridDCCaption->setText(QStringLiteral("Dettaglio Impegni-Ordini"));
    detailDC->addWidget(GridDCCaption);
    detailDC->addWidget(GridDC, 1);
    auto *detailImpP = new QVBoxLayout;
    GridImpPCaption = seekStNamed<QLabel>(this, "GridImpPCaption");
    GridImpPCaption->setText(QStringLiteral(" Dettaglio Impegni di Produzione"));
    detailImpP->addWidget(GridImpPCaption);
    detailImpP->addWidget(GridImpP, 1);
    auto *detail = new QHBoxLayout;
    detail->addLayout(detailDC, 1);
    detail->addWidget(ActiveBar22);
    detail->addLayout(detailImpP, 1);
    detail->addWidget(GridDistt, 1);
    auto *search = new QHBoxLayout;
    search->addWidget(MaskEdBox1);
    search->addWidget(MaskEdBox2);
    search->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar21);
    layout->addLayout(search);
    layout->addWidget(GridSeekSTCaption);
    layout->addWidget(GridSeekST, 1);
    layout->addWidget(DatSituaz);
    layout->addLayout(detail, 1);
    for (QWidget *w :
         {static_cast<QWidget *>(GridDC), static_cast<QWidget *>(GridImpP), static_cast<QWidget *>(ActiveBar22),
          static_cast<QWidget *>(DatDC), static_cast<QWidget *>(DatImpP)})
        w->hide();
    // findChildren searches the whole widget tree, so the captions of the detail grids are found
    // here without being named. toggleDetail shows those two again; GridSeekSTCaption stays
    // because batchMoved writes the supplier into it.
    for (QLabel *l : findChildren<QLabel *>())
        if (l != GridSeekSTCaption)
            l->setVisible(false);
    resize(ui::twipsToPixelsSize(12000, seekStClosedHeight));

    // Both bars have tools called Load, Download and Stampa, so the flag tells toolClick which bar
    // was clicked and therefore which grid is meant.
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) { toolClick(t, false); });
    connect(ActiveBar22, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) { toolClick(t, true); });
    connect(DatSituaz, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatSituaz, reason);
        batchMoved();
    });
    // A move in DatDC reloads the batches in the production mode alone, where its rows are
    // components. In the other modes its rows are lines of the current batch, and reloading from
    // them would replace the very list they depend on.
    connect(DatDC, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatDC, reason);
        if (Tag == seekStProduction)
            componentMoved();
    });
    connect(DatImpP, &ui::DataControl::MoveComplete, this, [this](int reason) { AdoNumRec(DatImpP, reason); });
    // Cancel is set whatever the error number; 383 and 7007 pass without a box, the others show
    // their number and description.
    for (ui::DataControl *control : {DatF, DatSituaz, DatDC, DatImpP})
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            cancel = true;
            if (number != 383 && number != 7007)
                ui::MsgBox(QStringLiteral("[Error] ") + QStringLiteral(" %1").arg(number) + QStringLiteral(" - ") +
                               description,
                           ui::vbOKOnly);
        });
    const std::pair<ui::DataGrid *, StockLoadGrid> grids[] = {{GridSeekST, StockLoadGrid::Batches},
                                                              {GridDC, StockLoadGrid::Lines},
                                                              {GridImpP, StockLoadGrid::Production},
                                                              {GridDistt, StockLoadGrid::Components}};
    // The pair is copied into plain locals because a lambda cannot portably capture structured
    // bindings before C++20. BeforeColUpdate and AfterColUpdate work as a couple: the first judges
    // the typed text, the second writes a corrected value if there is one.
    for (const auto &[grid, kind] : grids) {
        ui::DataGrid *g = grid;
        const StockLoadGrid k = kind;
        connect(g, &ui::DataGrid::BeforeColUpdate, this,
                [this, g, k](int column, const QVariant &, bool &cancel) { beforeColUpdate(g, k, column, cancel); });
        connect(g, &ui::DataGrid::AfterColUpdate, this, [this, g](int column) { afterColUpdate(g, column); });
        connect(g, &ui::DataGrid::ButtonClick, this, [this, g](int column) { lookupButton(g, column); });
        connect(g, &ui::DataGrid::MouseUp, this,
                [this, g](int button, int shift) { AdoGCMouse(dataOf(g), shift, button); });
    }
    connect(GridSeekST, &ui::DataGrid::HeadClick, this, &frmSeekSt::headClick);
    connect(GridSeekST, &ui::DataGrid::DblClick, this, [this] {
        if (tool(QStringLiteral("Conferma")).Visible())
            confirm();
    });
    // Entering a search box empties it, so a new search starts from nothing. That clearing may
    // itself raise Change, which is why the Change handler ignores an empty text. The first box
    // searches VAR, the second VAR1, both within the batches already loaded.
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox2}) {
        connect(box, &ui::MaskEdBox::GotFocus, this, [box] {
            if (!box->text().isEmpty())
                box->setText(QString());
        });
        connect(box, &ui::MaskEdBox::Change, this, [this, box] {
            if (box->text().isEmpty() || !current(DatSituaz))
                return;
            QString prefix = box == MaskEdBox1 ? QStringLiteral("VAR LIKE '") : QStringLiteral("VAR1 LIKE '");
            ElaboraRicerca(DatSituaz->Recordset(), box, prefix);
        });
    }
    // Lets Esc and F2 work whichever child has the focus. It has to follow the creation of the
    // controls, because a widget added later would not be covered.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        IconList mainIcons{QStringLiteral("Load,Load"),         QStringLiteral("Modifica,Edit"),
                           QStringLiteral("Download,Download"), QStringLiteral("Dettaglio Riga,Data"),
                           QStringLiteral("Stampa,Print"),      QStringLiteral("Conferma,Select"),
                           QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), mainIcons, 0);
        IconList sideIcons{QStringLiteral("Load,Load"), QStringLiteral("Modify,Edit"),
                           QStringLiteral("Download,Download"), QStringLiteral("Stampa,Print")};
        ActBarIco(ActiveBar22, QStringLiteral("Laterale"), sideIcons, 0);
        InsTextTTT(MaskEdBox1->ToolTipText(), MaskEdBox2);
    });
}

// Closing work is done here too, for a window that is destroyed without having been closed. The
// grids still exist at this point, since Qt deletes child widgets after this body has run; after
// an earlier Unload the call does nothing.
frmSeekSt::~frmSeekSt()
{
    Unload();
}

void frmSeekSt::setModalRunner(std::function<void(frmSeekSt &)> runner)
{
    seekStModalRunner() = std::move(runner);
}

ui::Tool &frmSeekSt::tool(const QString &name)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name);
}

ui::Tool &frmSeekSt::sideTool(const QString &name)
{
    return ActiveBar22->Bands(QStringLiteral("Laterale")).Tools(name);
}

// The '+' at the end of the title is the change flag itself; there is no separate variable.
// Setting a new title after an edit would lose the mark, and with it the rewriting of the totals,
// so the openers set theirs before the window is shown.
bool frmSeekSt::changed() const
{
    return windowTitle().endsWith(u'+');
}

// Adds the mark once, however many edits follow.
void frmSeekSt::markChanged()
{
    if (!changed())
        setWindowTitle(windowTitle() + u'+');
}

// True when the control stands on a real row. The checks run from left to right, so a missing or
// closed recordset is ruled out before Eof and Bof are asked. An empty list gives false.
bool frmSeekSt::current(ui::DataControl *control) const
{
    const db::RecordsetPtr rs = control->Recordset();
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

ui::DataControl *frmSeekSt::dataOf(ui::DataGrid *grid) const
{
    return grid->DataSource();
}

// The opener stores this string after binding the batches. The detail lists, the deletes and
// Ricalc reuse it and so reach the same database.
QString frmSeekSt::articoliConnection() const
{
    return DatSituaz->ConnectionString();
}

// The article's number comes from the tag in the "*" modes, so "*57" gives 57, because there the
// caller's record is not kept as DatArt. Otherwise it is read from the current row of DatArt at
// each call, so it follows that cursor. Without a current row the result is 0.
qlonglong frmSeekSt::article() const
{
    if (Tag.startsWith(u'*'))
        return Tag.mid(1).toLongLong();
    return DatArt && DatArt->State() == db::adStateOpen && !DatArt->Eof() && !DatArt->Bof()
               ? DatArt->value(QStringLiteral("NUMERO")).toLongLong()
               : 0;
}

// Brings what depends on the current batch up to date. The caption is blanked first, so an empty
// list or an unknown supplier does not keep the previous name. When a supplier is found the
// caption is its name, " - " and its currency; the detail grids are read again if they are open.
void frmSeekSt::batchMoved()
{
    atRoutineExit(QStringLiteral("Sect. DatSituaz_MoveComplete()"), [&] {
        GridSeekSTCaption->setText(QStringLiteral(" "));
        if (!current(DatSituaz))
            return;
        QueryDB2(DatF, QString(), QStringLiteral("SELECT NOMINATIVO, VALUTA FROM tbFornitori WHERE CODICE = ?"),
                 QString(), {DatSituaz->Recordset()->value(QStringLiteral("CODICE_CF")).toLongLong()});
        if (current(DatF))
            GridSeekSTCaption->setText(DatF->Recordset()->value(QStringLiteral("NOMINATIVO")).toString().trimmed() +
                                       QStringLiteral(" - ") +
                                       DatF->Recordset()->value(QStringLiteral("VALUTA")).toString());
        if (detailOpen_)
            RefreshSitCarDet();
    });
}

// Production mode: lists the batches of the component the bill stands on. NUMERO1 of the bill row
// is the number looked for in the batch table; with no current component the query runs with 0.
void frmSeekSt::componentMoved()
{
    atRoutineExit(QStringLiteral("Sect. DatDC_MoveComplete()"), [&] {
        const qlonglong component =
            current(DatDC) ? DatDC->Recordset()->value(QStringLiteral("NUMERO1")).toLongLong() : 0;
        // The table name has to be joined into the text, since a query parameter can stand for a
        // value but not for a table. The component's number goes in as a parameter.
        QueryDB2(DatSituaz, QString(),
                 QStringLiteral("SELECT * FROM tbSituaz%1 WHERE NUMERO = ? ORDER BY DATA ASC, SQZ")
                     .arg(vrf->text().trimmed()),
                 QString(), {component});
        GridSeekST->ReBind();
    });
}

// The two details have different keys: the lines are those whose SQZ matches the current batch,
// while the production commitments belong to the article and stay the same from batch to batch.
// With no current batch the lines are asked for with 0.
void frmSeekSt::RefreshSitCarDet()
{
    atRoutineExit(QString(), [&] {
        const qlonglong batch =
            current(DatSituaz) ? DatSituaz->Recordset()->value(QStringLiteral("SQZ")).toLongLong() : 0;
        QueryDB2(DatDC, QString(),
                 QStringLiteral("SELECT * FROM tbSituaz0 WHERE SQZ = ? ORDER BY TIPO, RIFORD, DATA, SQZ1"), QString(),
                 {batch});
        QueryDB2(DatImpP, QString(), QStringLiteral("SELECT * FROM tbImpProd WHERE NUMERO = ? ORDER BY DATACONS, SQZ"),
                 QString(), {article()});
        // Ricalc passes this on to sumStockLoad, so the totals are summed knowing that the
        // commitments were read in this window. Closing the detail does not reset it.
        productionRead_ = true;
        GridDC->ReBind();
        GridImpP->ReBind();
    });
}

// Opens or closes the lower half of the window. The flag is flipped before anything else, because
// batchMoved, toolClick and the deletes read it to choose between batches and lines.
void frmSeekSt::toggleDetail()
{
    ui::Tool &t = tool(QStringLiteral("Dettaglio Riga"));
    detailOpen_ = !detailOpen_;
    t.setChecked(detailOpen_);
    if (detailOpen_) {
        ui::setMousePointerHourglass();
        resize(width(), ui::twipsToPixels(seekStOpenHeight));
        // the two detail grids show under their captions
        for (QWidget *w :
             std::initializer_list<QWidget *>{GridDC, GridImpP, ActiveBar22, GridDCCaption, GridImpPCaption})
            w->setVisible(true);
        // the sibling programs' views ("*" modes) edit nothing: no side toolbar
        ActiveBar22->setVisible(!Tag.startsWith(u'*'));
        // The opener binds just the batch list in the modes that allow this detail, so both
        // controls need their connection before RefreshSitCarDet runs its queries.
        DatDC->setConnectionString(articoliConnection());
        DatImpP->setConnectionString(articoliConnection());
        RefreshSitCarDet();
        // The numbers are the date columns: DATA in the lines, DATAIMP and DATACONS in the
        // commitments.
        usDateColumns(GridDC, {2});
        usDateColumns(GridImpP, {2, 3});
        ui::setMousePointerDefault();
    } else {
        resize(width(), ui::twipsToPixels(seekStClosedHeight));
        for (QWidget *w :
             std::initializer_list<QWidget *>{GridDC, GridImpP, ActiveBar22, GridDCCaption, GridImpPCaption})
            w->setVisible(false);
        // With its recordset closed, current(DatDC) answers false until the detail is opened
        // again.
        if (const db::RecordsetPtr rs = DatDC->Recordset(); rs && rs->State() == db::adStateOpen)
            rs->Close();
    }
}

// Adds one row to the list behind the grid, fills the keys and defaults that the user does not
// type, stores it and opens the grid for typing on column 1. For GridDC a batch must be current,
// since the new line takes its SQZ; toolClick checks this before choosing that grid.
void frmSeekSt::ElabLoad(ui::DataGrid *grid)
{
    atRoutineExit(QStringLiteral("Sect. ElabLoad()"), [&] {
        ui::DataControl *list = dataOf(grid);
        const db::RecordsetPtr rs = list->Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return;
        // Today's date at midnight, so the stored value carries no time of day.
        const QDateTime working(QDate::currentDate(), QTime(0, 0));
        const QVariant batch = grid == GridDC ? DatSituaz->Recordset()->value(QStringLiteral("SQZ")) : QVariant();
        short lockFlag = 0;
        // A result other than 0 means the new row could not be started, and nothing is filled or
        // stored.
        if (BlockDBAdo(BlockAppend, rs, QString(), lockFlag) != 0)
            return;
        // SQZ ties the line to its batch and RIFMAG records the warehouse. The lines of all
        // warehouses lie in one table, and the print of kind 2 selects them by RIFMAG.
        if (grid == GridDC) {
            (*rs)[QStringLiteral("TIPO")].setValue(QStringLiteral("C"));
            (*rs)[QStringLiteral("SQZ")].setValue(batch);
            (*rs)[QStringLiteral("RIFMAG")].setValue(vrf->text().trimmed());
        }
        (*rs)[QStringLiteral("NUMERO")].setValue(article());
        // A new batch starts with the article's own unit of measure, or with a null value when
        // DatArt has no current row.
        if (grid == GridSeekST && DatArt)
            (*rs)[QStringLiteral("UNITA_MIS1")].setValue(DatArt->State() == db::adStateOpen && !DatArt->Eof() &&
                                                                 !DatArt->Bof()
                                                             ? DatArt->value(QStringLiteral("UNITA_MIS1"))
                                                             : QVariant());
        if (grid == GridImpP) {
            (*rs)[QStringLiteral("TIPO")].setValue(QStringLiteral("C"));
            (*rs)[QStringLiteral("DATAIMP")].setValue(working);
            (*rs)[QStringLiteral("DATACONS")].setValue(working);
        } else {
            (*rs)[QStringLiteral("DATA")].setValue(working);
        }
        rs->Update();
        rs->MoveLast();
        // a new row changes the totals the window writes back when it closes
        markChanged();
        grid->ReBind();
        grid->setAllowUpdate(true);
        grid->setCol(1);
        grid->setFocus();
    });
}

// Opens the grid for typing, unless its list is missing, closed or empty. A half-typed cell is
// written first. The window counts as changed from here on, so closing recalculates the totals
// even if nothing is typed afterwards.
void frmSeekSt::ElabModify(ui::DataGrid *grid)
{
    atRoutineExit(QStringLiteral("Sect. ElabModify()"), [&] {
        const db::RecordsetPtr rs = dataOf(grid)->Recordset();
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() <= 0)
            return;
        grid->writePendingEdit();
        markChanged();
        grid->setAllowUpdate(true);
        grid->setCol(1);
        grid->setFocus();
    });
}

// Deletes the current row of the given grid after message 3 is answered with yes. The delete runs
// on a connection of its own, chosen by grid: a batch by SQZ within its warehouse, a line by SQZ1,
// a commitment by SQZ. The change mark is set after the delete and the refresh have succeeded.
void frmSeekSt::CancSitCar0(ui::DataGrid *grid)
{
    ui::DataControl *list = dataOf(grid);
    if (!current(list))
        return;
    QString question = DizionMsg(3);
    if (grid == GridDC)
        question += QStringLiteral(" [Dettaglio Impegni-Ordini]");
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    ui::setMousePointerHourglass();
    // While the tag is "X", beforeColUpdate lets cell events through without checking or asking,
    // so the row being deleted raises no questions. The tag is cleared at the end on success and
    // on failure alike.
    grid->setTag(QStringLiteral("X"));
    const db::RecordsetPtr rs = list->Recordset();
    db::Connection connection;
    try {
        connection.Open(articoliConnection());
        if (grid == GridSeekST)
            deleteStockBatch(connection, vrf->text(), rs->value(QStringLiteral("SQZ")).toLongLong());
        else if (grid == GridDC)
            deleteStockLine(connection, rs->value(QStringLiteral("SQZ1")).toLongLong());
        else
            deleteProductionCommitment(connection, rs->value(QStringLiteral("SQZ")).toLongLong());
        connection.Close();
        // The batches are read again after a deleted line or commitment too, and the open detail
        // follows from whichever batch is then current.
        DatSituaz->Recordset()->Requery();
        GridSeekST->ReBind();
        if (detailOpen_)
            RefreshSitCarDet();
        markChanged();
    } catch (const std::exception &e) {
        // a row held by another user fails the delete whole: the box names the holder
        QString text = QStringLiteral("Sect. CancSitCar0()");
        // In a lock conflict the same connection is asked who holds the row, and database, login
        // and host are added to the message. If that question fails as well, the inner catch drops
        // the second error so that the first one is still reported.
        const auto *dbError = dynamic_cast<const db::DbException *>(&e);
        if (dbError && dbError->error().nativeError == db::nativeLockConflict) {
            try {
                if (const std::optional<db::LockHolder> holder = connection.lockHolder())
                    text += QStringLiteral("\r\n\r\nDatabase Name: ") + holder->database +
                            QStringLiteral("\r\nLoginName: ") + holder->login + QStringLiteral("\r\nHostName: ") +
                            holder->host;
            } catch (const std::exception &) {
                // the holder cannot be told
            }
        }
        MsgErrore(PendingError::from(e), text);
    }
    grid->setTag(QString());
    ui::setMousePointerDefault();
}

// Sums the rows of the article in this warehouse and writes the result back as its totals. Errors
// are shown here and not passed on: Unload calls this, also from the destructor, where an escaping
// exception would end the program.
void frmSeekSt::Ricalc()
{
    db::Connection connection;
    try {
        connection.Open(articoliConnection());
        const StockLoadTotals totals = sumStockLoad(connection, vrf->text(), article(), productionRead_);
        writeStockTotals(connection, vrf->text(), article(), totals);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Ricalc()"));
    }
}

// Gives the current component the two variants of the current batch, asking first when the batch
// has too little free. With 2 pieces per article and 30 articles the need is 60; a batch of 100
// with 50 committed has 50 free, so the question appears, and an answer other than yes leaves the
// component as it was. Without a current article the need counts as 0.
void frmSeekSt::AssegnaVarLoad()
{
    atRoutineExit(QString(), [&] {
        if (!current(DatDC) || !current(DatSituaz))
            return;
        const db::RecordsetPtr component = DatDC->Recordset();
        const db::RecordsetPtr batch = DatSituaz->Recordset();
        const double produced = DatArt && DatArt->State() == db::adStateOpen && !DatArt->Eof() && !DatArt->Bof()
                                    ? DatArt->value(QStringLiteral("QUANTITA")).toDouble()
                                    : 0;
        const double needed = component->value(QStringLiteral("QUANTITA")).toDouble() * produced;
        const double available =
            batch->value(QStringLiteral("QUANTITA")).toDouble() - batch->value(QStringLiteral("IMPEGNATO")).toDouble();
        if (needed > available &&
            ui::MsgBox(DizionMsg(977) + u'\n' + DizionMsg(491), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        (*component)[QStringLiteral("VAR")].setValue(batch->value(QStringLiteral("VAR")));
        (*component)[QStringLiteral("VAR1")].setValue(batch->value(QStringLiteral("VAR1")));
        component->Update();
        GridDistt->ReBind();
    });
}

// Kind 1 prints the article's batches, 2 the lines of this warehouse, 3 the production
// commitments. The commitments are not kept per warehouse, so kind 3 takes no notice of the
// suffix. For warehouse "2" the other kinds set the first table entry to
// "ARTICOLI+tbSituaz+tbSituaz2".
void frmSeekSt::StampSitCar(int kind)
{
    const QString suffix = vrf->text().trimmed();
    const QString number = QString::number(article());
    QString report, selection;
    if (kind == 1) {
        report = QStringLiteral("ArticoliSitCar");
        selection = QStringLiteral("{tbSituaz.NUMERO} = ") + number;
    } else if (kind == 2) {
        // the lines of this warehouse's batches only: the lines of every warehouse share one table
        report = QStringLiteral("ArticoliSitCar1");
        selection = QStringLiteral("{tbArticoli.NUMERO} = ") + number +
                    QStringLiteral(" And Trim({tbSituaz0.RIFMAG}) = '") + suffix + u'\'';
    } else {
        report = QStringLiteral("ArticoliSitCar2");
        selection = QStringLiteral("{tbArticoli.NUMERO} = ") + number;
    }
    // the layouts name the first warehouse's batch table; another warehouse's is pointed at
    // its own (the suffix is digits, checked when the window was opened)
    if (!suffix.isEmpty() && kind != 3)
        GPrintLists().StmpTabelle[0] = QStringLiteral("ARTICOLI+tbSituaz+tbSituaz") + suffix;
    ui::setMousePointerHourglass();
    short modal = -1, mode = 0, printFlag = 0;
    QString path = GFolders().CartellaStampe + report + QStringLiteral(".rpt");
    StampRpt(modal, mode, printFlag, path, {}, GPrintLists().StmpTabelle, GPrintLists().StmpFormule, selection,
             GPrintLists().StmpOrdin, GPrintLists().StmpParam);
    ui::setMousePointerDefault();
}

// Applies to the US locale alone, and needs a date pattern of at least six characters to cut into
// three pairs. A pattern "mmddyy" becomes "mm-dd-yy"; characters after the sixth are left out.
void frmSeekSt::usDateColumns(ui::DataGrid *grid, std::initializer_list<int> columns)
{
    if (GLocale().Iso != QLatin1String("US") || GLocale().FmtData.size() < 6)
        return;
    const QString &f = GLocale().FmtData;
    const QString format = f.mid(0, 2) + u'-' + f.mid(2, 2) + u'-' + f.mid(4, 2);
    for (int c : columns)
        grid->Columns(c).setNumberFormat(format);
}

// Runs each time the window becomes active, not just once. Putting the focus on the first search
// box also empties it through its GotFocus handler. The US date format comes after GestNumDecD, so
// it is the last one set on the date column.
void frmSeekSt::Form_Activate()
{
    atRoutineExit(QString(), [&] {
        QString none;
        for (ui::DataGrid *grid : {GridSeekST, GridDC, GridImpP, GridDistt})
            GestNumDecD(*grid, none);
        usDateColumns(GridSeekST, {10});
        if (MaskEdBox1->isEnabled() && MaskEdBox1->isVisible())
            MaskEdBox1->setFocus();
    });
}

// Qt sends ActivationChange when the window loses activation as well, hence the isActiveWindow
// test. After Unload, loaded_ keeps a late event from touching the grids.
void frmSeekSt::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_)
        Form_Activate();
}

// The picker supplies what confirming a batch does. Without it, confirming in the choice mode ends
// in answerNotAvailable.
void frmSeekSt::setBatchConfirmation(std::function<void(frmSeekSt &)> confirmation)
{
    batchConfirmation_ = std::move(confirmation);
}

// Hands out the window's own recordset, standing on the chosen row, and not a copy: it moves when
// the grid moves. The result is null when no batch is current.
db::RecordsetPtr frmSeekSt::currentBatch() const
{
    return current(DatSituaz) ? DatSituaz->Recordset() : nullptr;
}

// Depends on Tag: in production the batch's variants go to the component, in the choice mode the
// picker's function takes over, and in the other modes nothing happens.
void frmSeekSt::confirm()
{
    if (Tag == seekStProduction) {
        AssegnaVarLoad();
    } else if (Tag == seekStChoice) {
        // the picker's confirmation writes the batch into the picker and hides the window
        if (batchConfirmation_)
            batchConfirmation_(*this);
        else
            answerNotAvailable();
    }
}

// Carries out the verdict of checkStockCell on the typed text: show its message, ask if it wants a
// confirmation, then refuse the cell or let it pass, perhaps with another value. Forgetting the
// remembered column at the start keeps a replacement from an earlier, unfinished update out of
// this one.
void frmSeekSt::beforeColUpdate(ui::DataGrid *grid, StockLoadGrid kind, int column, bool &cancel)
{
    replaceColumn_ = -1;
    if (grid->Tag() == QLatin1String("X"))
        return;
    // The check goes by the column's field name and the kind of grid, so it does not depend on
    // column positions.
    const StockCellVerdict verdict = checkStockCell(kind, grid->Columns(column).DataField(), grid->typedText());
    if (verdict.message != 0)
        ui::MsgBox(DizionMsg(verdict.message) + verdict.messageTail, ui::vbExclamation, zavroTitle);
    if (verdict.askFirst && ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes) {
        cancel = true;
        return;
    }
    // The typed text is rejected, and if the verdict brings a value, that value is put into the
    // cell in its place.
    if (verdict.refused) {
        cancel = true;
        if (verdict.stored)
            grid->writeCurrentValue(column, *verdict.stored);
        return;
    }
    // The update is still under way here, so the corrected value is remembered and afterColUpdate
    // writes it once the column has taken the typed text.
    if (verdict.stored) {
        replaceColumn_ = column;
        replaceValue_ = *verdict.stored;
    }
}

// The remembered column is cleared before the value is written, so if that write raises the event
// again the replacement is not repeated. Edits of the bill's variants do not touch the stock
// totals and therefore leave the window unmarked.
void frmSeekSt::afterColUpdate(ui::DataGrid *grid, int column)
{
    if (replaceColumn_ == column) {
        replaceColumn_ = -1;
        grid->writeCurrentValue(column, replaceValue_);
    }
    // any edit changes what the window writes back when it closes
    if (grid != GridDistt)
        markChanged();
}

// The cell buttons of the batches work after the grid has been opened by Load or Modifica. The
// bill is editable from the start, so a current component is enough there. The variant columns
// differ between the grids: 4 and 5 in the batches, 5 and 6 in the bill.
void frmSeekSt::lookupButton(ui::DataGrid *grid, int column)
{
    atRoutineExit(QString(), [&] {
        if (grid == GridSeekST) {
            if (!current(DatSituaz) || !GridSeekST->AllowUpdate())
                return;
            if (column == 1)
                SeekCF(QStringLiteral("F"), QStringLiteral("202"));
            else if (column == 4 || column == 5)
                SeekXXX(column == 4 ? QStringLiteral("Varianti Distinta") : QStringLiteral("Varianti Distinta 2"), this,
                        DatSituaz->Recordset(), QString());
            else
                return;
            markChanged();
            GridSeekST->ReBind();
        } else if (grid == GridDistt && (column == 5 || column == 6) && current(DatDC)) {
            SeekXXX(column == 5 ? QStringLiteral("Varianti Distinta") : QStringLiteral("Varianti Distinta 2"), this,
                    DatDC->Recordset(), QString());
            GridDistt->ReBind();
        }
    });
}

// In the choice mode vrf holds "101" or "0", so the real suffix comes from pickerSuffix_. Code
// that builds a batch table name for that mode must take it from here.
QString frmSeekSt::warehouse() const
{
    return Tag == seekStChoice ? pickerSuffix_ : vrf->text().trimmed();
}

// A click on the supplier column sorts by supplier and variants, newest date first within them.
// The prefix test admits the plain, choice and production tags, and production is then ruled out;
// in the "*" and ordered modes, and for other columns, the click is handled by AdoGCMouse.
void frmSeekSt::headClick(int column)
{
    if (column != 1 || !Tag.startsWith(seekStPlain) || Tag == seekStProduction) {
        AdoGCMouse(DatSituaz, 0, 1);
        return;
    }
    ui::setMousePointerHourglass();
    QueryDB2(DatSituaz, QString(),
             QStringLiteral("SELECT * FROM tbSituaz%1 WHERE NUMERO = ? ORDER BY CODICE_CF, VAR, VAR1, DATA DESC, SQZ")
                 .arg(warehouse()),
             QString(), {article()});
    GridSeekST->ReBind();
    ui::setMousePointerDefault();
}

// The side bar works on the production commitments. The main bar works on the lines while the
// detail is open and on the batches while it is closed.
void frmSeekSt::toolClick(ui::Tool *clicked, bool side)
{
    const QString name = clicked->Name();
    if (!side && name == QLatin1String("Uscita")) {
        Unload();
        return;
    }
    // Load needs a batch to attach a line to. With the detail open over an empty list it therefore
    // adds a batch, where Modifica and Download still address the lines.
    const bool withBatch = detailOpen_ && current(DatSituaz);
    if (side) {
        if (name == QLatin1String("Load"))
            ElabLoad(GridImpP);
        else if (name == QLatin1String("Modify"))
            ElabModify(GridImpP);
        else if (name == QLatin1String("Download"))
            CancSitCar0(GridImpP);
        else if (name == QLatin1String("Stampa"))
            StampSitCar(3);
        return;
    }
    if (name == QLatin1String("Load"))
        ElabLoad(withBatch ? GridDC : GridSeekST);
    else if (name == QLatin1String("Modifica"))
        ElabModify(detailOpen_ ? GridDC : GridSeekST);
    else if (name == QLatin1String("Download"))
        CancSitCar0(detailOpen_ ? GridDC : GridSeekST);
    else if (name == QLatin1String("Dettaglio Riga"))
        toggleDetail();
    else if (name == QLatin1String("Stampa"))
        StampSitCar(detailOpen_ ? 2 : 1);
    else if (name == QLatin1String("Conferma"))
        confirm();
}

// Sends Esc and F2 from a focused child straight to the window's own key handling. Returning true
// stops the event there, so the child does not see it and it cannot arrive a second time through
// the parent.
bool frmSeekSt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F2) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Esc is taken before QDialog sees it, whose default is to reject the dialog without the closing
// work done in Unload. F2 is consumed even when "Conferma" is hidden.
void frmSeekSt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        if (tool(QStringLiteral("Conferma")).Visible())
            confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSeekSt::closeEvent(QCloseEvent *event)
{
    Unload();
    event->accept();
}

// Does nothing once the window has been unloaded. With a runner set, the window is shown and the
// call returns as soon as the runner does, without a modal loop.
void frmSeekSt::showModal()
{
    if (!loaded_)
        return;
    if (const auto &runner = seekStModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// All ways of closing meet here: Uscita, Esc, the window frame, the openers and the destructor.
// Clearing loaded_ first makes the work run once, even if a step below triggers another close.
void frmSeekSt::Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    // Pending cells are written before changed() is asked, because writing one can set the change
    // mark through afterColUpdate, and the totals must include it.
    for (ui::DataGrid *grid : {GridSeekST, GridDC, GridImpP})
        if (grid->hasPendingEdit())
            grid->writePendingEdit();
    // a change of batches, lines or commitments brings the warehouse totals back in line
    if (changed())
        Ricalc();
    ScaricaForm(QStringLiteral("frmSeekSt"));
    // The registry was given a pointer to this window, so the entry has to go before the window
    // does.
    GWindows().Finestre.remove(seekStRegistryKey);
    // Hiding a QDialog also ends its exec() loop, which is how showModal gets to return.
    hide();
}

// ---- the opener

void VisSituazCarico(const QString &mode, const QString &suffix, qlonglong article, const db::RecordsetPtr &caller)
{
    // The mode decides what the window is: empty for full editing, "100" for quantities ordered
    // from suppliers, "402" for choosing component batches in production, and other values such as
    // "6" and "7" for views that edit nothing. Article 0 opens no window.
    if (article == 0)
        return;
    ui::setMousePointerHourglass();
    // The window lives on the stack, so it lasts until this call returns; the call blocks while
    // the window is shown modally.
    frmSeekSt w;
    try {
        GWindows().Finestre.add(seekStRegistryKey, &w);
        if (mode.isEmpty())
            w.Tag = seekStPlain;
        else if (mode == QLatin1String("100"))
            w.Tag = seekStOrdered;
        else if (mode == QLatin1String("402"))
            w.Tag = seekStProduction;
        else
            w.Tag = u'*' + QString::number(article);
        w.setWindowTitle(DizionMsg(mode == QLatin1String("100") ? 1331 : mode == QLatin1String("402") ? 1193 : 1302));
        w.vrf->setText(suffix);
        // Mode "6" keeps batches with a committed quantity, "7" and "100" those with an ordered
        // one.
        QString filter;
        if (mode == QLatin1String("6"))
            filter = QStringLiteral(" AND IMPEGNATO > 0");
        else if (mode == QLatin1String("7") || mode == QLatin1String("100"))
            filter = QStringLiteral(" AND ORDINATO > 0");
        // The values must stand in the order of the question marks. Mode "6" for article 57 with a
        // caller on supplier 12 gives "NUMERO = ? AND IMPEGNATO > 0 AND CODICE_CF = ?" with 57 and
        // 12. The supplier is added to the text and to the list together, or to neither.
        QVariantList values{article};
        if ((mode == QLatin1String("6") || mode == QLatin1String("7")) && caller &&
            caller->State() == db::adStateOpen && !caller->Eof() && !caller->Bof() &&
            caller->value(QStringLiteral("CODICE_CF")).toLongLong() > 0) {
            filter += QStringLiteral(" AND CODICE_CF = ?");
            values << caller->value(QStringLiteral("CODICE_CF")).toLongLong();
        }
        QString clienti = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        QString articoli = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr suppliers, stock, bill;
        db::RecordsetPtr rows;
        const QString table = QStringLiteral("tbSituaz") + w.vrf->text().trimmed();
        // TOP(0) brings no suppliers. The query serves to open the connection, whose string DatF
        // keeps for the lookups in batchMoved.
        bool bound = ApriDBAdo(&w, w.DatF, clienti, QStringLiteral("SELECT TOP(0) CODICE FROM tbFornitori"), suppliers,
                               rows) == 0;
        if (bound)
            w.DatF->setConnectionString(w.DatF->Recordset()->ActiveConnectionString());
        // In production the batch list starts from article 0 and is filled by componentMoved once
        // the bill is bound. A failed step leaves bound false, which skips the later ones, and the
        // window is then not shown.
        if (bound)
            bound = mode == QLatin1String("402")
                        ? ApriDBAdo(&w, w.DatSituaz, articoli,
                                    QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO = 0"),
                                    stock, rows) == 0
                        : ApriDBAdo(&w, w.DatSituaz, articoli,
                                    QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO = ?") +
                                        filter + QStringLiteral(" ORDER BY DATA ASC, SQZ"),
                                    stock, rows, values) == 0;
        if (bound) {
            w.DatSituaz->setConnectionString(w.DatSituaz->Recordset()->ActiveConnectionString());
        }
        if (bound && mode == QLatin1String("402")) {
            bound = ApriDBAdo(&w, w.DatDC, articoli,
                              QStringLiteral("SELECT NUMERO, NUMERO1, CODICE, DESCRIZION, QUANTITA,") +
                                  QStringLiteral(" UNITA_MIS1, VAR, VAR1, SQZ FROM tbDistt WHERE NUMERO = ?"),
                              bill, rows, {article}) == 0;
            if (bound)
                w.DatDC->setConnectionString(w.DatDC->Recordset()->ActiveConnectionString());
        }
        // In these modes the caller's record is the article itself, and article() reads its number
        // from it. The other modes take the number from the tag, and their caller serves as the
        // supplier filter.
        if (mode.isEmpty() || mode == QLatin1String("100") || mode == QLatin1String("402"))
            w.DatArt = caller;
        ui::Tool &confirm = w.tool(QStringLiteral("Conferma"));
        confirm.setVisible(mode == QLatin1String("402"));
        if (mode == QLatin1String("402"))
            confirm.setCaption(DizionMsg(823));
        for (const char *editing : {"Load", "Modifica", "Download", "Stampa"})
            w.tool(QString::fromLatin1(editing)).setEnabled(mode.isEmpty());
        // In production DatDC is occupied by the bill, so the detail, which would load lines into
        // it, is not offered.
        w.tool(QStringLiteral("Dettaglio Riga")).setEnabled(mode != QLatin1String("402"));
        w.sideTool(QStringLiteral("Stampa")).setEnabled(GSession().ErpPresente);
        if (mode == QLatin1String("402")) {
            // The variants of a batch are the source for the component here, copied by confirming,
            // so their lookup buttons are removed from the batch grid.
            for (int c : {4, 5})
                w.GridSeekST->Columns(c).setButton(false);
            w.GridDistt->setVisible(true);
            w.resize(w.width(), ui::twipsToPixels(seekStOpenHeight));
        }
        w.ActiveBar21->RecalcLayout();
        w.GridSeekST->ReBind();
        w.GridDistt->ReBind();
        ui::setMousePointerDefault();
        // In production the batches of the first component have to be loaded before batchMoved,
        // which reads the supplier from the current batch.
        if (bound) {
            if (mode == QLatin1String("402"))
                w.componentMoved();
            w.batchMoved();
            w.showModal();
        }
    } catch (const std::exception &e) {
        MsgErrore0(PendingError::from(e));
    }
    // Restores the pointer also when an exception has skipped the reset above.
    ui::setMousePointerDefault();
    // After a normal close this returns at once. It matters when the window was never shown or its
    // runner left it open.
    w.Unload();
}

// Prepares the batch choice for the article picker without showing it. The caller owns the
// returned window and has to set the confirmation and call showModal. A null result means article
// 0, a suffix that is not digits, or data that could not be opened; errors have been reported by
// then.
std::unique_ptr<frmSeekSt> VisSituazCaricoArticolo(const QString &suffix, qlonglong article,
                                                   const db::RecordsetPtr &pickerArticle, bool quantityCheck)
{
    if (article == 0)
        return nullptr;
    ui::setMousePointerHourglass();
    auto w = std::make_unique<frmSeekSt>();
    bool bound = false;
    try {
        // the suffix names a table: a warehouse code is digits
        for (const QChar c : suffix.trimmed())
            if (!c.isDigit())
                throw std::invalid_argument("warehouse suffix is not a number: " + suffix.toStdString());
        GWindows().Finestre.add(seekStRegistryKey, w.get());
        w->Tag = seekStChoice;
        w->setWindowTitle(DizionMsg(1338));
        // In this mode vrf tells whether quantities are checked ("101") or not ("0"), so the
        // suffix is kept apart in pickerSuffix_.
        w->vrf->setText(quantityCheck ? QStringLiteral("101") : QStringLiteral("0"));
        w->pickerSuffix_ = suffix.trimmed();
        QString clienti = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        QString articoli = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr suppliers, stock;
        db::RecordsetPtr rows;
        bound = ApriDBAdo(w.get(), w->DatF, clienti, QStringLiteral("SELECT TOP(0) CODICE FROM tbFornitori"), suppliers,
                          rows) == 0;
        if (bound) {
            w->DatF->setConnectionString(w->DatF->Recordset()->ActiveConnectionString());
            // Offers batches with something left to take: one of 10 with 4 committed is listed,
            // one of 10 with 10 committed is not. The oldest come first.
            bound = ApriDBAdo(w.get(), w->DatSituaz, articoli,
                              QStringLiteral("SELECT * FROM tbSituaz") + suffix.trimmed() +
                                  QStringLiteral(" WHERE NUMERO = ? AND QUANTITA-IMPEGNATO > 0 ORDER BY DATA ASC, SQZ"),
                              stock, rows, {article}) == 0;
        }
        if (bound)
            w->DatSituaz->setConnectionString(w->DatSituaz->Recordset()->ActiveConnectionString());
        w->DatArt = pickerArticle;
        // Choosing a batch changes no stock, so the editing, detail and print tools are off and
        // "Conferma" is made visible; double-click and F2 depend on that visibility.
        for (const char *off : {"Load", "Modifica", "Download", "Dettaglio Riga", "Stampa"})
            w->tool(QString::fromLatin1(off)).setEnabled(false);
        w->tool(QStringLiteral("Conferma")).setVisible(true);
        w->ActiveBar21->RecalcLayout();
        w->GridSeekST->ReBind();
        if (bound)
            w->batchMoved();
    } catch (const std::exception &e) {
        MsgErrore0(PendingError::from(e));
        bound = false;
    }
    ui::setMousePointerDefault();
    // Unload takes the window out of the registry before the unique_ptr destroys it.
    if (!bound) {
        w->Unload();
        return nullptr;
    }
    return w;
}

// Opens the ordered quantities for the article the picker stands on, in the warehouse named by
// vrf8. It passes the picker's own recordset, from which the window goes on reading the article's
// number.
void pickerSupplierOrders(frmSeekA &picker)
{
    const db::RecordsetPtr article = picker.DatSeekA->Recordset();
    if (!article || article->State() != db::adStateOpen || article->Eof() || article->Bof())
        return;
    VisSituazCarico(QStringLiteral("100"), picker.vrf8->text().trimmed(),
                    article->value(QStringLiteral("NUMERO")).toLongLong(), article);
}
