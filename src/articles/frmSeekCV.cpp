/*
 * Drives a two-grid dialog over one article, in one of two modes that choiceMode() reads from the
 * Tag. In maintenance the toolbar edits the customers' codes on the left and one level of the
 * article's variants on the right; in choice mode both grids are pick lists, and one button joins
 * the two current rows into a text for the window registered as "Cento". The methods share three
 * bound lists: DatArt supplies the article's number and flags, DatCodA feeds the left grid and
 * DatVar the right one. These have to be bound before the commands are of use, since the methods
 * check for an open list or a current row and otherwise do little or nothing. Closing goes through
 * Unload(), which works once per window.
 */
#include "articles/frmSeekCV.h"

#include "articles/engine/Warehouses.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/SeekCF.h"
#include "lookup/SeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace
{

// Holds the replacement for exec() that showModal() looks for. As a function-local static it is
// built on first use and starts empty, which means the normal modal loop.
std::function<void(frmSeekCV &)> &seekCVModalRunner()
{
    static std::function<void(frmSeekCV &)> runner;
    return runner;
}

// Creates a widget as a child of parent, so Qt deletes it together with the window, and gives it
// the object name by which it can be found.
template <typename T> T *seekCVNamed(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The guard used before a row is read or deleted: a null pointer, a closed recordset and an open
// one without a current row all give false.
bool seekCVCurrent(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

// Reads a list again on its own statement and values.
void seekCVRequery(ui::DataControl *list)
{
    // A list that was not bound or is closed is left alone, so callers may ask for a refresh
    // without checking first.
    if (const db::RecordsetPtr rs = list->Recordset(); rs && rs->State() == db::adStateOpen)
        rs->Requery();
}

QString seekCVArticoli()
{
    return connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
}

// Spaced grid captions, as the window shows them.
QString spacedCaption(const char *text)
{
    return QString::fromUtf8(text);
}

// One toolbar button. The name is the key for both lookup and dispatch, while tip and caption are
// only shown.
struct SeekCVTool {
    const char *name, *tip, *caption;
    bool twoState;
};
// The order here is the order on the toolbar. Each name must match, letter for letter, the string
// tested in ActiveBar21_ToolClick() and the ones passed to tool(); renaming a button in one place
// only would leave it without effect.
const SeekCVTool seekCVTools[] = {
    {"Clienti", "Clienti", "Clienti", false},
    {"Elimina Codice", "Elimina codice", "Elimina Cod.", false},
    {"Tipo Variante", "Variante 1 o 2", "[ 1 ]", true},
    {"Varianti", "Varianti", "Varianti", false},
    {"Elimina Variante", "Elimina variante", "Elimina", false},
    {"Tutte le Varianti", "Inserisce TUTTE le Varianti", "A l l", false},
    {"Varianti Anagrafica", "Varianti dell'anagrafica base (non dell'articolo)", "Var. Base", true},
    {"Varianti Anagr.+", "Movimenta ... 10 Varianti (max.) dei documenti ...", "10", true},
    {"Uscita", "Uscita (Esc)", "Uscita", false},
};

} // namespace

// Builds the window in its maintenance form; setUpChoice() later replaces columns and captions for
// choice mode. No data is read here, because the three data controls are bound from outside
// afterwards.
frmSeekCV::frmSeekCV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSeekCV"));
    setWindowTitle(QStringLiteral("Codici Vari"));

    ActiveBar21 = seekCVNamed<ui::CommandBar>(this, "ActiveBar21");
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    for (const SeekCVTool &t : seekCVTools)
        band.addTool(QString::fromUtf8(t.name), ui::ButtonTool, QString::fromUtf8(t.caption))
            .setToolTipText(QString::fromUtf8(t.tip));

    CaptionCodA = seekCVNamed<QLabel>(this, "CaptionCodA");
    CaptionCodA->setText(spacedCaption("C o d i c i    A l t e r n a t i v i   C l i e n t e"));
    DatCodA = seekCVNamed<ui::DataControl>(this, "DatCodA");
    GridCodA = seekCVNamed<ui::DataGrid>(this, "GridCodA");
    GridCodA->setDataSource(DatCodA);
    GridCodA->addColumn(QStringLiteral("CODICE_CF"), QStringLiteral("Cod.")).setWidth(800);
    GridCodA->addColumn(QStringLiteral("NOMINATIVO"), QStringLiteral("Nominativo Cliente")).setWidth(3000);
    GridCodA->addColumn(QStringLiteral("CODALT"), QStringLiteral("Codice")).setWidth(1800);
    // The left grid starts with the customer columns, which fit the alternative codes only. Choice
    // mode drops them through ClearFields() and adds variant columns instead.
    GridCodA->setHoldLayout(true);

    CaptionVar = seekCVNamed<QLabel>(this, "CaptionVar");
    CaptionVar->setText(spacedCaption("V a r i a n t e  1"));
    DatVar = seekCVNamed<ui::DataControl>(this, "DatVar");
    GridVar = seekCVNamed<ui::DataGrid>(this, "GridVar");
    GridVar->setDataSource(DatVar);
    GridVar->addColumn(QStringLiteral("CODICE"), QStringLiteral("Cod.")).setWidth(600);
    GridVar->addColumn(QStringLiteral("VAR"), QStringLiteral("Variante")).setWidth(2950);
    GridVar->setHoldLayout(true);
    DatArt = seekCVNamed<ui::DataControl>(this, "DatArt");
    // DatArt has no grid and stays hidden; it serves as the source of the article's NUMERO and of
    // the VARVAR and VARVARQTA flags.
    DatArt->hide();

    MaskEdBox1 = seekCVNamed<ui::MaskEdBox>(this, "MaskEdBox1");
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox9 = seekCVNamed<ui::MaskEdBox>(this, "MaskEdBox9");
    MaskEdBox9->setToolTipText(MaskEdBox1->ToolTipText());

    // Each side stacks search box, caption, grid and data control. Only the grids have a stretch
    // factor, so extra height goes to them, and the two sides share the width equally.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar21);
    auto *grids = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(MaskEdBox1);
    left->addWidget(CaptionCodA);
    left->addWidget(GridCodA, 1);
    left->addWidget(DatCodA);
    auto *right = new QVBoxLayout;
    right->addWidget(MaskEdBox9);
    right->addWidget(CaptionVar);
    right->addWidget(GridVar, 1);
    right->addWidget(DatVar);
    grids->addLayout(left, 1);
    grids->addLayout(right, 1);
    layout->addLayout(grids, 1);
    // The size is given in twips, 1440 to the inch: at 96 dpi, with 15 twips to a pixel, 12200 x
    // 6450 comes to about 813 x 430 pixels.
    setMinimumSize(ui::twipsToPixelsSize(12200, 6450));

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSeekCV::ActiveBar21_ToolClick);
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox9}) {
        // textEdited fires for the user's typing but not for changes made by code, so the clear()
        // on losing focus does not start another search.
        connect(box, &QLineEdit::textEdited, this, [this, box] { searchBoxChanged(box); });
        connect(box, &ui::MaskEdBox::LostFocus, box, [box] { box->clear(); });
    }
    // The signal delivers button before shift, while AdoGCMouse takes shift before button; the
    // lambdas swap them.
    connect(GridCodA, &ui::DataGrid::MouseUp, this,
            [this](int button, int shift) { AdoGCMouse(DatCodA, shift, button); });
    connect(GridVar, &ui::DataGrid::MouseUp, this,
            [this](int button, int shift) { AdoGCMouse(DatVar, shift, button); });
    connectRecordCounter(DatCodA);
    for (ui::DataControl *control : {DatCodA, DatVar, DatArt})
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            // The error is marked as cancelled in every case; the numbers 383 and 7007 then pass
            // silently, and the others are shown with number and description.
            cancel = true;
            if (number != 383 && number != 7007)
                ui::MsgBox(QStringLiteral("[Error]  ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });

    // Texts and icons come last because they work on the widgets and tools created above.
    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        InsTextTTT(MaskEdBox1->ToolTipText(), MaskEdBox9);
        IconList body{QStringLiteral("Clienti,Customer"), QStringLiteral("Tipo Variante,Uno"),
                      QStringLiteral("Varianti,Item1")};
        ActBarIco(ActiveBar21, QString(), body, 2);
        IconList documents{QStringLiteral("Elimina Codice,Delete"), QStringLiteral("Elimina Variante,Delete")};
        ActBarIco(ActiveBar21, QString(), documents, 1);
        IconList states{QStringLiteral("Tutte le Varianti,File"), QStringLiteral("Varianti Anagrafica,Legend"),
                        QStringLiteral("Varianti Anagr.+,Legend"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), states, 0);
    });
}

// Unload() also runs here, so a window destroyed without being closed does not leave its pointer
// registered under "Duecento".
frmSeekCV::~frmSeekCV()
{
    Unload();
}

// Applies to windows shown from now on. Passing an empty function brings back the ordinary exec().
void frmSeekCV::setModalRunner(std::function<void(frmSeekCV &)> runner)
{
    seekCVModalRunner() = std::move(runner);
}

ui::Tool &frmSeekCV::tool(const QString &name)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name);
}

// The level is not stored anywhere: the checked state of "Tipo Variante" is the only record of it,
// so whoever toggles the button changes the tables used by the other commands. The const_cast is
// needed because tool() is not const.
int frmSeekCV::level() const
{
    return const_cast<frmSeekCV *>(this)->tool(QStringLiteral("Tipo Variante")).Checked() ? 2 : 1;
}

// Any non-zero value counts as set, which matches the -1 written by setArticleFlag(). Without a
// current article the flag reads as off.
bool frmSeekCV::articleFlag(const char *field) const
{
    const db::RecordsetPtr article = DatArt->Recordset();
    return seekCVCurrent(article) && article->value(QString::fromLatin1(field)).toInt() != 0;
}

// Gives a null QVariant when there is no current article; CaricaVarArt() tests for that before it
// adds rows.
QVariant frmSeekCV::articleNumber() const
{
    const db::RecordsetPtr article = DatArt->Recordset();
    return seekCVCurrent(article) ? article->value(QStringLiteral("NUMERO")) : QVariant();
}

// Stores true as -1 and false as 0 in the article's record; without a current article nothing is
// written.
void frmSeekCV::setArticleFlag(const char *field, bool on)
{
    const db::RecordsetPtr article = DatArt->Recordset();
    if (seekCVCurrent(article))
        AggRecAdo(1, article, QString::fromLatin1(field), on ? -1 : 0);
}

// Turns the window into a pick list. It does not set the Tag, so the caller must also set
// "Varianti 1-2", or the button would still toggle levels. commonVariants must agree with the
// article's VARVAR, because searchBoxChanged() and CambiaTipoVar() read that flag again to decide
// between the XXX and VAR columns.
void frmSeekCV::setUpChoice(bool commonVariants)
{
    setWindowTitle(DizionMsg(1100));
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    for (const SeekCVTool &t : seekCVTools) {
        const QString name = QString::fromUtf8(t.name);
        // Only two tools remain visible: "Tipo Variante", which now confirms the choice, and
        // "Uscita".
        band.Tools(name).setVisible(name == QLatin1String("Tipo Variante") || name == QLatin1String("Uscita"));
    }
    ui::Tool &choose = band.Tools(QStringLiteral("Tipo Variante"));
    choose.setToolTipText(QString());
    choose.setCaption(DizionMsg(953));
    IconList select{QStringLiteral("Tipo Variante,Select")};
    ActBarIco(ActiveBar21, QString(), select, 0);

    CaptionCodA->setText(spacedCaption("V a r i a n t  1"));
    CaptionVar->setText(spacedCaption("V a r i a n t  2"));
    // Both grids become read-only, so picking a row cannot alter the lists.
    GridCodA->setAllowUpdate(false);
    GridVar->setAllowUpdate(false);
    // The text column is called XXX in the common variant lists and VAR in an article's own, hence
    // the switch. With common variants the left grid also gets NOTE, and its text column shrinks
    // from 2950 to 1900 to make room.
    const QString text = commonVariants ? QStringLiteral("XXX") : QStringLiteral("VAR");
    GridCodA->ClearFields();
    GridCodA->addColumn(QStringLiteral("CODICE"), QString()).setWidth(600);
    GridCodA->Columns(0).setAlignment(ui::AlignCenter);
    GridCodA->addColumn(text, QString()).setWidth(commonVariants ? 1900 : 2950);
    if (commonVariants)
        GridCodA->addColumn(QStringLiteral("NOTE"), QString()).setWidth(3550);
    GridVar->ClearFields();
    GridVar->addColumn(QStringLiteral("CODICE"), QString()).setWidth(600);
    GridVar->addColumn(text, QString()).setWidth(2950);
}

void frmSeekCV::searchBoxChanged(ui::MaskEdBox *box)
{
    // MaskEdBox1 belongs to the left list and any other box to the right one.
    ui::DataControl *list = box == MaskEdBox1 ? DatCodA : DatVar;
    // The criterion stops after the opening quote because the typed text is handed over
    // separately, through the box. In maintenance the left list is searched by customer name; in
    // choice mode both lists use the same variant column.
    QString prefix;
    if (!choiceMode())
        prefix = box == MaskEdBox1 ? QStringLiteral("NOMINATIVO LIKE '") : QStringLiteral("VAR LIKE '");
    else
        prefix = articleFlag("VARVAR") ? QStringLiteral("XXX LIKE '") : QStringLiteral("VAR LIKE '");
    // An empty box, or a list without a current row, leaves the grid where it is.
    if (box->text().isEmpty() || !seekCVCurrent(list->Recordset()))
        return;
    ElaboraRicerca(list->Recordset(), box, prefix);
}

// Dispatches by tool name. A return inside the lambda leaves only the lambda, which is enough
// because nothing follows it.
void frmSeekCV::ActiveBar21_ToolClick(ui::Tool *clicked)
{
    const QString name = clicked->Name();
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar21_ToolClick() [") + name + QStringLiteral("]"), [&] {
        if (name == QLatin1String("Clienti")) {
            SeekCF(QStringLiteral("C"), QStringLiteral("21"));
        } else if (name == QLatin1String("Elimina Codice")) {
            // Deletes the current customer code after a yes/no question. A result of 0 from
            // BlockDBAdo is taken as success, and only then is the list read again.
            const db::RecordsetPtr codes = DatCodA->Recordset();
            if (!seekCVCurrent(codes) || ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
                return;
            short flag = 0;
            if (BlockDBAdo(BlockDelete, codes, QString(), flag) == 0)
                seekCVRequery(DatCodA);
        } else if (name == QLatin1String("Tipo Variante")) {
            CambiaTipoVar();
        } else if (name == QLatin1String("Varianti")) {
            // The lookup receives the right grid's own recordset, and its title gets " 2" on the
            // second level, so it follows the level shown at that moment.
            SeekXXX(QStringLiteral("Varianti del Codice") + (level() == 2 ? QStringLiteral(" 2") : QString()), this,
                    DatVar->Recordset(), QString());
        } else if (name == QLatin1String("Elimina Variante")) {
            EliminaVarArt();
        } else if (name == QLatin1String("Tutte le Varianti")) {
            CaricaVarArt();
        } else if (name == QLatin1String("Varianti Anagrafica") || name == QLatin1String("Varianti Anagr.+")) {
            // The button is toggled first and its new state then written, so record and toolbar
            // carry the same value: VARVAR for "Varianti Anagrafica", VARVARQTA for "Varianti
            // Anagr.+".
            clicked->setChecked(!clicked->Checked());
            setArticleFlag(name == QLatin1String("Varianti Anagrafica") ? "VARVAR" : "VARVARQTA", clicked->Checked());
        } else if (name == QLatin1String("Uscita")) {
            ui::setMousePointerDefault();
            Unload();
        }
    });
}

void frmSeekCV::CambiaTipoVar()
{
    atRoutineBoundary(QStringLiteral("Sect. CambiaTipoVar()"), [&] {
        if (choiceMode()) {
            const db::RecordsetPtr first = DatCodA->Recordset();
            const db::RecordsetPtr second = DatVar->Recordset();
            // The cast gives null if nothing, or a window of another class, is registered as
            // "Cento"; in that case nothing is handed over.
            auto *picker = qobject_cast<frmSeekA *>(GWindows().Finestre.item(QStringLiteral("Cento")));
            if (picker && seekCVCurrent(first)) {
                const QString field = articleFlag("VARVAR") ? QStringLiteral("XXX") : QStringLiteral("VAR");
                // The first level alone is enough. With RED current on the left and XL on the
                // right the result is RED+XL; with no row on the right it is just RED.
                QString text = first->value(field).toString().trimmed();
                if (seekCVCurrent(second))
                    text += QStringLiteral("+") + second->value(field).toString().trimmed();
                picker->Command2->setText(text);
            }
            // The window closes even when no text was passed on, for example because the left list
            // is empty.
            Unload();
            return;
        }
        ui::setMousePointerHourglass();
        ui::Tool &type = tool(QStringLiteral("Tipo Variante"));
        // The toggle has to come before level() is read, so that icon, caption and query below all
        // refer to the new level.
        type.setChecked(!type.Checked());
        const int lvl = level();
        IconList picture{QStringLiteral("Tipo Variante,") + (lvl == 2 ? QStringLiteral("Due") : QStringLiteral("Uno"))};
        ActBarIco(ActiveBar21, QString(), picture, 2);
        CaptionVar->setText(DizionMsg(834) + QStringLiteral("  ") + QString::number(lvl));
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // Rebinds DatVar to the other table: tbVarianti for level 1, tbVarianti1 for level 2. The
        // article's number goes in as a parameter, and a null number matches no row in SQL, so the
        // grid is then empty.
        ApriDBAdo(this, DatVar, file,
                  QStringLiteral("SELECT * FROM tbVarianti") + (lvl == 2 ? QStringLiteral("1") : QString()) +
                      QStringLiteral(" WHERE NUMERO = ? ORDER BY ORD, VAR"),
                  connection, rows, {articleNumber()});
        ui::setMousePointerDefault();
    });
}

void frmSeekCV::EliminaVarArt()
{
    atRoutineBoundary(QStringLiteral("Sect. EliminaVarArt()"), [&] {
        const db::RecordsetPtr variants = DatVar->Recordset();
        if (!seekCVCurrent(variants))
            return;
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
            return;
        ui::setMousePointerHourglass();
        // In the warehouse tables the two levels are columns of one row, VAR and VAR1, whereas in
        // the article's variant tables the text is called VAR on both levels.
        const QString field = level() == 2 ? QStringLiteral("VAR1") : QStringLiteral("VAR");
        const QString variant = variants->value(QStringLiteral("VAR")).toString().trimmed();
        // A batch of any warehouse that still carries the variant keeps it.
        db::Connection articoli;
        articoli.Open(seekCVArticoli());
        // Each warehouse has its own table, tbSituaz plus a suffix made from its code, so the
        // codes are read first and the tables queried one at a time.
        db::Recordset warehouses;
        warehouses.Open(QStringLiteral("SELECT CODICE FROM tbDepositi ORDER BY CODICE"), articoli,
                        db::adOpenForwardOnly, db::adLockReadOnly);
        bool used = false;
        // The loop ends at the first table with a match; one row is proof enough, hence TOP(1).
        // The value was trimmed above and the column is cut by RTRIM, so trailing blanks do not
        // hide a use.
        for (; !warehouses.Eof() && !used; warehouses.MoveNext()) {
            db::Recordset batch;
            batch.Open(QStringLiteral("SELECT TOP(1) NUMERO FROM tbSituaz") +
                           warehouseSuffix(warehouses.value(QStringLiteral("CODICE")).toString()) +
                           QStringLiteral(" WHERE NUMERO = ? AND RTRIM(") + field + QStringLiteral(") = ?"),
                       articoli, db::adOpenForwardOnly, db::adLockReadOnly, {articleNumber(), variant});
            used = !batch.Eof();
        }
        // Recordset and connection are closed before the message or the delete, so neither stays
        // open while the user reads the box.
        warehouses.Close();
        articoli.Close();
        ui::setMousePointerDefault();
        if (used) {
            ui::MsgBox(DizionMsg(47), ui::vbInformation, zavroTitle);
            return;
        }
        short flag = 0;
        if (BlockDBAdo(BlockDelete, variants, QString(), flag) == 0)
            seekCVRequery(DatVar);
    });
}

void frmSeekCV::CaricaVarArt()
{
    atRoutineBoundary(QStringLiteral("Sect. CaricaVarArt()"), [&] {
        const db::RecordsetPtr variants = DatVar->Recordset();
        // The article's number is written into each new row, so without a current article there is
        // nothing to attach the variants to.
        if (!variants || variants->State() != db::adStateOpen || articleNumber().isNull())
            return;
        if (ui::MsgBox(DizionMsg(48), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
            return;
        // Collects the trimmed texts the article has already. The set answers both whether
        // question 49 is needed and which rows to skip; the comparison is case-sensitive.
        QSet<QString> present;
        {
            // The walk uses a clone, which has its own position, so the grid's current row does
            // not move.
            const db::RecordsetPtr copy = variants->Clone();
            for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
                present.insert(copy->value(QStringLiteral("VAR")).toString().trimmed());
        }
        if (!present.isEmpty() && ui::MsgBox(DizionMsg(49), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
            return;
        ui::setMousePointerHourglass();
        // The common lists in VARIE.mdf have the same two table names as the article's, but keep
        // the text in XXX instead of VAR.
        const QString suffix = level() == 2 ? QStringLiteral("1") : QString();
        db::Recordset common;
        common.Open(QStringLiteral("SELECT * FROM tbVarianti") + suffix + QStringLiteral(" ORDER BY ORD, XXX"),
                    connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")), db::adOpenForwardOnly,
                    db::adLockReadOnly);
        short flag = 0;
        for (; !common.Eof(); common.MoveNext()) {
            const QString text = common.value(QStringLiteral("XXX")).toString().trimmed();
            // a variant the article has already is not added twice
            if (present.contains(text))
                continue;
            // If a row cannot be appended the loop stops. Rows added before it stay, as each is
            // saved by its own Update(), and the clean-up below still runs.
            if (BlockDBAdo(BlockAppend, variants, QString(), flag) != 0)
                break;
            (*variants)[QStringLiteral("NUMERO")].setValue(articleNumber());
            (*variants)[QStringLiteral("CODICE")].setValue(common.value(QStringLiteral("CODICE")));
            (*variants)[QStringLiteral("VAR")].setValue(text);
            (*variants)[QStringLiteral("ORD")].setValue(common.value(QStringLiteral("ORD")));
            variants->Update();
            // Remembering the new text also catches repeats inside the common list: with BLUE
            // present and a list of RED, BLUE, RED, only one RED is added.
            present.insert(text);
        }
        common.Close();
        // Reading the list again puts the new rows into the order of its own statement instead of
        // the order in which they were added.
        seekCVRequery(DatVar);
        ui::setMousePointerDefault();
    });
}

void frmSeekCV::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Qt calls this when a dialog is dismissed, for instance by the title bar's close button, so that
// route performs the same clean-up as Esc and "Uscita".
void frmSeekCV::reject()
{
    Unload();
}

// Returns at once for a window that has been unloaded. Otherwise it blocks, either in exec() or
// for as long as an installed runner takes.
void frmSeekCV::showModal()
{
    if (!loaded_)
        return;
    if (const auto &runner = seekCVModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// Closes once: loaded_ starts true and is cleared here, so later calls, including the
// destructor's, do nothing and the window cannot be shown modally again.
void frmSeekCV::Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    // The entry is removed only if it is this window, so another one registered under the same
    // name keeps its place.
    if (GWindows().Finestre.item(QStringLiteral("Duecento")) == this)
        GWindows().Finestre.remove(QStringLiteral("Duecento"));
    ui::setMousePointerDefault();
    // Hiding a dialog also ends its exec() loop, which is how showModal() gets back to its caller.
    hide();
}
