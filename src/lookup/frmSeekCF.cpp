/*
 * Runs a modal window that finds a party in a list read from tbClienti, tbFornitori or tbAgenti.
 * Two hidden labels steer the searches: vrf1 holds the kind of party, vrf a further code, and both
 * have to be set before a search starts. A change in a search box, or leaving it, goes through
 * runSearch and ElabRic125 to readAgain, which queries again, or to position, which moves within
 * the loaded rows; GOptions decides when and which. The tax number and fiscal code boxes go
 * straight to ElaboraRicerca. showModal turns the other searches on through shown_, and Unload
 * turns them off and drops the recordsets.
 */
#include "lookup/frmSeekCF.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "lookup/SeekCF.h"
#include "lookup/TwipsPlacement.h"
#include "lookup/engine/PartySearchText.h"
#include "lookup/frmClientiSC.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <memory>

namespace
{

// The resting text of vrf and vrf1. It equals none of the codes compared below, so a search made
// with it reads tbClienti by CODICE with no fixed condition.
const QString designText = QStringLiteral("Text1");
// The window's width in twips (its columns' widths, the list's borders and its scroll bar).
constexpr double seekCFWidth = 12000;
const QString altraSedeTool = QStringLiteral("Altra Sede");

// Holds the replacement for exec() used by showModal. A function-local static is built on first
// use, so setModalRunner works even when called while other statics are still being initialised.
std::function<void(frmSeekCF &)> &seekCFModalRunner()
{
    static std::function<void(frmSeekCF &)> runner;
    return runner;
}

// Positions and width are in twips and the height is fixed at 285. The box belongs to its Qt
// parent, so nobody deletes it by hand.
ui::MaskEdBox *searchBox(QWidget *parent, const QString &name, const QString &tip, double left, double top,
                         double width)
{
    auto *box = new ui::MaskEdBox(parent);
    box->setObjectName(name);
    box->setToolTipText(tip);
    placeInTwips(box, left, top, width, 285);
    return box;
}

// What the user really typed: "____" gives an empty string, while "12__" comes back whole,
// underscores included, because only a box with nothing but placeholders is treated as empty.
QString seekCFTyped(const ui::MaskEdBox *box)
{
    const QString text = box->text().trimmed();
    // a masked box that still shows its placeholders counts as empty
    return text.contains(u'_') && QString(text).remove(u'_').trimmed().isEmpty() ? QString() : text;
}

} // namespace

frmSeekCF::frmSeekCF(QWidget *parent) : KeyPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmSeekCF"));
    setWindowTitle(QStringLiteral("Ricerca Nominativo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // wide enough for its columns: a party's name, address and town read whole
    setFixedSize(ui::twipsToPixelsSize(seekCFWidth, 7845));

    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(altraSedeTool, ui::ButtonTool, QStringLiteral("Altra Sede"))
        .setToolTipText(QStringLiteral("Sede legale o altra sede"));
    band.addTool(QStringLiteral("Note"), ui::ButtonTool, QStringLiteral("Info"));
    // Starts disabled, so its branch in ActiveBar21_ToolClick stays out of the user's reach until
    // something enables the tool.
    band.addTool(QStringLiteral("Scadenzario"), ui::ButtonTool, QStringLiteral("Effects")).setEnabled(false);
    band.addTool(QStringLiteral("Conferma"), ui::ButtonTool, QStringLiteral("Ok"))
        .setToolTipText(QStringLiteral("Conferma (F2)"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Exit"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    placeInTwips(ActiveBar21, 0, 0, seekCFWidth, 650);

    MaskEdBox5 =
        searchBox(this, QStringLiteral("MaskEdBox5"), QStringLiteral("Ricerca per Codice Plus"), 585, 840, 1560);
    MaskEdBox1 = searchBox(this, QStringLiteral("MaskEdBox1"), QStringLiteral("Ricerca per Codice"), 585, 1110, 840);
    MaskEdBox2 =
        searchBox(this, QStringLiteral("MaskEdBox2"), QStringLiteral("Ricerca per Nominativo"), 1365, 1110, 1755);
    MaskEdBox3 = searchBox(this, QStringLiteral("MaskEdBox3"), QStringLiteral("Ricerca per P.Iva"), 3135, 1110, 1155);
    MaskEdBox4 = searchBox(this, QStringLiteral("MaskEdBox4"), QStringLiteral("Ricerca per C.F."), 4305, 1110, 1065);

    DatSeekCF = new ui::DataControl(this);
    DatSeekCF->setObjectName(QStringLiteral("DatSeekCF"));
    DatSeekCF->setCaption(QStringLiteral("    Record  0 / 0"));
    placeInTwips(DatSeekCF, 120, 7395, 4005, 330);
    DatValut = new ui::DataControl(this);
    DatValut->setObjectName(QStringLiteral("DatValut"));
    DatValut->hide();
    DatEmail = new ui::DataControl(this);
    DatEmail->setObjectName(QStringLiteral("DatEmail"));
    DatEmail->hide();

    GridSeekCF = new ui::DataGrid(this);
    GridSeekCF->setObjectName(QStringLiteral("GridSeekCF"));
    GridSeekCF->setAllowUpdate(false);
    GridSeekCF->setDataSource(DatSeekCF);
    // The order matters: ElabColSede rebinds columns 1 to 5 by index, so NOMINATIVO to PROVINCIA
    // must stay in those places. The widths add up to 11300 twips; the grid is 12000 - 255 = 11745
    // wide, which leaves 445 for borders and scroll bar. A wider column needs a larger
    // seekCFWidth.
    const struct {
        const char *field;
        const char *caption;
        int width;
    } columns[] = {{"CODICE", "Cod.", 800},          {"NOMINATIVO", "Nominativo", 3400},
                   {"INDIRIZZO", "Indirizzo", 2700}, {"CAP", "Cap", 700},
                   {"LOCALITA", "Città", 2100},      {"PROVINCIA", "Prov.", 600},
                   {"CODICEPLUS", "Cod. Plus", 1000}};
    for (const auto &c : columns)
        GridSeekCF->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption)).setWidth(c.width);
    GridSeekCF->setHoldLayout(true);
    placeInTwips(GridSeekCF, 120, 1395, seekCFWidth - 255, 5985);

    // These labels are never seen; they carry state. ElabRic125 reads vrf to choose the code
    // column, and readAgain reads vrf1 for the table and both for the fixed condition.
    vrf = new QLabel(designText, this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    vrf1 = new QLabel(designText, this);
    vrf1->setObjectName(QStringLiteral("vrf1"));
    vrf1->hide();

    connectRecordCounter(DatSeekCF);
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSeekCF::ActiveBar21_ToolClick);
    connect(GridSeekCF, &ui::DataGrid::DblClick, this, &frmSeekCF::ConfermaCF);
    connect(GridSeekCF, &ui::DataGrid::MouseUp, this,
            [this](int button, int shift) { AdoGCMouse(DatSeekCF, shift, button); });
    connect(MaskEdBox1, &ui::MaskEdBox::Change, this, &frmSeekCF::MaskEdBox1_Change);
    connect(MaskEdBox2, &ui::MaskEdBox::Change, this, &frmSeekCF::MaskEdBox2_Change);
    connect(MaskEdBox5, &ui::MaskEdBox::Change, this, &frmSeekCF::MaskEdBox5_Change);
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, &frmSeekCF::MaskEdBox1_LostFocus);
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, &frmSeekCF::MaskEdBox2_LostFocus);
    connect(MaskEdBox5, &ui::MaskEdBox::LostFocus, this, &frmSeekCF::MaskEdBox5_LostFocus);
    connect(MaskEdBox3, &ui::MaskEdBox::GotFocus, this, &frmSeekCF::MaskEdBox3_GotFocus);
    connect(MaskEdBox4, &ui::MaskEdBox::GotFocus, this, &frmSeekCF::MaskEdBox4_GotFocus);
    connect(MaskEdBox3, &ui::MaskEdBox::LostFocus, this, &frmSeekCF::MaskEdBox3_LostFocus);
    connect(MaskEdBox4, &ui::MaskEdBox::LostFocus, this, &frmSeekCF::MaskEdBox4_LostFocus);
    for (ui::DataControl *control : {DatSeekCF, DatValut, DatEmail})
        connect(control, &ui::DataControl::Error, this,
                [](long number, const QString &description, bool &cancelDisplay) {
                    // The control's own error display is suppressed in every case; the message box
                    // below replaces it, except for number 383, which passes silently.
                    cancelDisplay = true;
                    if (number != 383)
                        ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") +
                                       description,
                                   ui::vbOKOnly);
                });
    previewKeysOf({MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4, MaskEdBox5, GridSeekCF});

    DizionForm(0, objectName(), this);
    IconList icons{QStringLiteral("Altra Sede,File"), QStringLiteral("Note,Default"),
                   QStringLiteral("Scadenzario,Bank"), QStringLiteral("Conferma,Select"),
                   QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar21, QString(), icons, 0);
}

frmSeekCF::~frmSeekCF() = default;

// The runner is shared by every instance of the window. Passing an empty function brings back the
// normal exec().
void frmSeekCF::setModalRunner(std::function<void(frmSeekCF &)> runner)
{
    seekCFModalRunner() = std::move(runner);
}

void frmSeekCF::showModal()
{
    // loaded_ has to be true beforehand; it is not set here. After an Unload the window therefore
    // stays closed until it has been loaded again.
    if (!loaded_)
        return;
    // Set before the window appears, because the Change and LostFocus handlers of the code, name
    // and CODICEPLUS boxes ignore events while it is false. Text put into those boxes earlier
    // starts no search.
    shown_ = true;
    if (const auto &runner = seekCFModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// Closes the window and returns it to its resting state. Hiding a QDialog ends its exec() loop,
// but the rest of this method still runs before exec() returns, so a caller of showModal finds the
// labels already reset and the lists already detached.
void frmSeekCF::Unload()
{
    if (!loaded_)
        return;
    // Both flags fall before hide(): a second call made meanwhile returns at once, and the focus
    // lost through hiding starts no search from the boxes that check shown_.
    loaded_ = false;
    shown_ = false;
    hide();
    vrf->setText(designText);
    vrf1->setText(designText);
    DatSeekCF->setRecordset(nullptr);
    DatValut->setRecordset(nullptr);
    DatEmail->setRecordset(nullptr);
}

void frmSeekCF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the window on its own screen, or on the primary one if it has none. This is repeated
    // at each showing, so a position the user dragged it to is not kept.
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Form_Activate();
}

void frmSeekCF::Form_Activate()
{
    MaskEdBox2->setFocus();
}

void frmSeekCF::confirmByKey()
{
    ConfermaCF();
}

void frmSeekCF::leaveByKey()
{
    Unload();
}

// Enter has two meanings. In a box that searches when left, it moves the focus to the grid, and
// the resulting LostFocus runs the search; elsewhere it confirms the current row. With RicTab off,
// Enter in the name box confirms, since the list has already followed the typing.
bool frmSeekCF::enterKey(QWidget *from)
{
    const bool searchesOnLeaving =
        from == MaskEdBox3 || from == MaskEdBox4 ||
        (GOptions().RicTab && (from == MaskEdBox1 || from == MaskEdBox2 || from == MaskEdBox5));
    if (searchesOnLeaving)
        GridSeekCF->setFocus();
    else
        ConfermaCF();
    return true;
}

// The tool's checked state is the sole record of which address set is in use; both the name search
// and the grid columns follow it.
bool frmSeekCF::altraSede() const
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(altraSedeTool).Checked();
}

bool frmSeekCF::listHasRows() const
{
    // The open state is tested before the count, since a closed ADO recordset cannot be asked for
    // its RecordCount.
    const db::RecordsetPtr rs = DatSeekCF->Recordset();
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

// ---- searches

void frmSeekCF::runSearch(ui::MaskEdBox *box, int selector)
{
    if (searching_)
        return; // a change the search itself made to the box
    searching_ = true;
    ElabRic125(box, selector);
    searching_ = false;
}

void frmSeekCF::MaskEdBox1_Change()
{
    // RicTab divides the work between two events: off, each change searches; on, the search waits
    // until the box is left. The Change and LostFocus handlers test opposite values, so one entry
    // is not searched twice.
    if (shown_ && !GOptions().RicTab)
        runSearch(MaskEdBox1, 0);
}

void frmSeekCF::MaskEdBox2_Change()
{
    if (shown_ && !GOptions().RicTab)
        runSearch(MaskEdBox2, 1);
}

void frmSeekCF::MaskEdBox5_Change()
{
    if (shown_ && !GOptions().RicTab)
        runSearch(MaskEdBox5, 2);
}

void frmSeekCF::MaskEdBox1_LostFocus()
{
    if (shown_ && GOptions().RicTab)
        runSearch(MaskEdBox1, 0);
}

void frmSeekCF::MaskEdBox2_LostFocus()
{
    // A code typed in MaskEdBox1 takes precedence: leaving the name box then does not search, and
    // the row found by code stays current.
    if (shown_ && GOptions().RicTab && seekCFTyped(MaskEdBox1).isEmpty())
        runSearch(MaskEdBox2, 1);
}

void frmSeekCF::MaskEdBox5_LostFocus()
{
    if (shown_ && GOptions().RicTab)
        runSearch(MaskEdBox5, 2);
}

void frmSeekCF::MaskEdBox3_GotFocus()
{
    // Emptied on entry, so each search by this box starts from nothing instead of extending the
    // previous text.
    MaskEdBox3->clear();
}

void frmSeekCF::MaskEdBox4_GotFocus()
{
    MaskEdBox4->clear();
}

void frmSeekCF::MaskEdBox3_LostFocus()
{
    // This box and MaskEdBox4 search on leaving whatever RicTab says, which is why enterKey always
    // moves the focus for them. The condition is handed over with its quote still open.
    QString prefix = QStringLiteral("PART_IVA LIKE '");
    ElaboraRicerca(DatSeekCF->Recordset(), MaskEdBox3, prefix);
}

void frmSeekCF::MaskEdBox4_LostFocus()
{
    QString prefix = QStringLiteral("COD_FISC LIKE '");
    ElaboraRicerca(DatSeekCF->Recordset(), MaskEdBox4, prefix);
}

void frmSeekCF::ElabRic125(ui::MaskEdBox *box, int selector)
{
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. ElabRic125()"), [&] {
        // With these options an empty box makes readAgain ask for zero rows, so there is no point
        // in querying when the list is already empty. If rows are still shown the search goes on,
        // and clears them.
        if (seekCFTyped(box).isEmpty() && GOptions().FastExe && GOptions().QrySelCF && !listHasRows())
            return false;
        const QString code = vrf->text();
        QString column;
        // For example, selector 0 with vrf "68" searches CODICE_AG, and with any code other than
        // these three it searches CODICE.
        if (selector == 0)
            column = code == QLatin1String("68") || code == QLatin1String("6888") || code == QLatin1String("1006")
                         ? QStringLiteral("CODICE_AG")
                         : QStringLiteral("CODICE");
        else if (selector == 1)
            column = altraSede() ? QStringLiteral("NOMINATIVO1") : QStringLiteral("NOMINATIVO");
        else
            column = QStringLiteral("CODICEPLUS");
        // QrySelCF on means the database is queried again with the new text; off means the loaded
        // list keeps its rows and just the current one moves. Only the second way compares codes
        // as numbers.
        if (GOptions().QrySelCF)
            readAgain(column, seekCFTyped(box));
        else
            position(box, column, column.startsWith(QLatin1String("CODICE_AG")) || column == QLatin1String("CODICE"));
        return true;
    });
}

// Builds the statement from three parts: the table for the kind, the fixed condition, and the
// typed text. Kind "V" on NOMINATIVO gives SELECT * FROM tbFornitori WHERE VETTORE = 1 AND,
// followed by the name condition. Kinds other than F, R, V and A read tbClienti.
void frmSeekCF::readAgain(const QString &column, const QString &text)
{
    const QString kind = vrf1->text();
    QString table = QStringLiteral("tbClienti");
    if (kind == QLatin1String("F") || kind == QLatin1String("R") || kind == QLatin1String("V"))
        table = QStringLiteral("tbFornitori");
    else if (kind == QLatin1String("A"))
        table = QStringLiteral("tbAgenti");
    // Each non-empty part must end in AND, because the condition on the typed text always follows.
    // The opener's condition also needs its parentheses: an OR inside it would otherwise let rows
    // escape the search text.
    QString fixed;
    if (kind == QLatin1String("V"))
        fixed = QStringLiteral("VETTORE = 1 AND ");
    else if (kind == QLatin1String("R"))
        fixed = QStringLiteral("RITENUTA = 1 AND ");
    // the opener's own condition (foreign parties, re-charge parties, the company's extra
    // condition) stays: a search narrows the list the caller asked for, never widens it
    if (kind == QLatin1String("C") || kind == QLatin1String("F"))
        if (const QString opener = partyListCondition(kind, vrf->text()); !opener.isEmpty())
            fixed = u'(' + opener + QStringLiteral(") AND ");
    // TOP(0) returns no rows but still delivers the table's columns, so the grid stays bound to a
    // valid, empty recordset.
    const bool emptyList = text.isEmpty() && GOptions().FastExe && GOptions().QrySelCF;
    const PartyNameCondition like = beginsWithCondition(column, typographicApostrophes(text));
    const QString statement = (emptyList ? QStringLiteral("SELECT TOP(0) * FROM ") : QStringLiteral("SELECT * FROM ")) +
                              table + QStringLiteral(" WHERE ") + fixed + like.condition;
    // the list is read again on the database of the recordset it shows
    if (const db::RecordsetPtr rs = DatSeekCF->Recordset(); rs && !rs->ActiveConnectionString().isEmpty())
        DatSeekCF->setConnectionString(rs->ActiveConnectionString());
    // The search values are passed in like.values, apart from the statement, and must stay in step
    // with the condition they were built with.
    QueryDB2(DatSeekCF, QString(), statement, QString(), like.values);
}

// Moves the list to the first row that matches, always scanning from the top. Codes must be equal
// as numbers; names and CODICEPLUS match anywhere in the field. An empty list or an empty box
// leaves everything as it is.
void frmSeekCF::position(ui::MaskEdBox *box, const QString &column, bool equal)
{
    const db::RecordsetPtr list = DatSeekCF->Recordset();
    const QString text = seekCFTyped(box);
    if (!listHasRows() || text.isEmpty())
        return;
    if (!equal)
        SostApici(*box);
    // The scan runs on a clone, so the visible list does not scroll row by row, and its current
    // row stays put when nothing matches.
    const db::RecordsetPtr clone = list->Clone();
    clone->MoveFirst();
    // Compared as a number, "0012" finds code 12, but "12" does not find 120.
    const double number = vb::Val(text);
    while (!clone->Eof()) {
        const QVariant value = clone->value(column);
        const bool match = equal ? !value.isNull() && value.toDouble() == number
                                 : containsIgnoringApostrophes(value.toString(), box->text().trimmed());
        if (match) {
            // A clone shares its bookmarks with the original recordset, so the position found can
            // be handed straight to the list.
            list->setBookmark(clone->Bookmark());
            clone->Close();
            return;
        }
        clone->MoveNext();
    }
    clone->Close();
    ui::MsgBox(DizionMsg(224), ui::vbInformation, QStringLiteral("Zavro"));
    // Returning the focus may take it from another search box the user has just entered; while
    // searching_ is set, that box's own LostFocus search is dropped.
    if (box->isVisible())
        box->setFocus();
    // Correcting the box raises Change, which must not start another search. With RicTab on the
    // whole text goes; otherwise just the last character does, so "rox" becomes "ro" and the user
    // can type on.
    searching_ = true;
    if (GOptions().RicTab) {
        box->clear();
    } else {
        box->end(false);
        box->backspace();
    }
    searching_ = false;
}

// Returns true, after telling the user, when the current row has a non-zero SOSP_CF. A null value
// counts as zero, and without a current row the answer is false.
bool frmSeekCF::VerifSosp()
{
    return atRoutineBoundary(QStringLiteral("Sect. VerifSosp()"), false, [&] {
        const db::RecordsetPtr list = DatSeekCF->Recordset();
        if (list && !list->Eof() && !list->Bof() && list->value(QStringLiteral("SOSP_CF")).toDouble() != 0) {
            ui::MsgBox(DizionMsg(203), ui::vbInformation, QStringLiteral("Zavro"));
            return true;
        }
        return false;
    });
}

// Switches the five name and address columns between the two sets of fields, for example LOCALITA
// and LOCALITA1. Column 0 (CODICE) and column 6 (CODICEPLUS) are the same for both and are left
// alone.
void frmSeekCF::ElabColSede()
{
    const QString suffix = altraSede() ? QStringLiteral("1") : QString();
    const char *fields[] = {"NOMINATIVO", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA"};
    for (int i = 0; i < 5; ++i)
        GridSeekCF->Columns(i + 1).setDataField(QString::fromLatin1(fields[i]) + suffix);
    GridSeekCF->setHoldLayout(true);
}

// ConfermaCF: ConfermaCF.cpp.

void frmSeekCF::ActiveBar21_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    atRoutineExit(QString(), [&] {
        const QString name = tool->Name();
        const db::RecordsetPtr list = DatSeekCF->Recordset();
        // The notes and schedule tools need a real row: reading a field at Eof or Bof fails in
        // ADO.
        const bool current = list && list->State() == db::adStateOpen && !list->Eof() && !list->Bof();
        if (name == altraSedeTool) {
            // The check is switched first, because ElabColSede reads it back through altraSede().
            tool->setChecked(!tool->Checked());
            ElabColSede();
        } else if (name == QLatin1String("Note")) {
            if (current) {
                short mode = 1, editable = 0; // read only: the search never writes the master
                VisNote(mode, list, 0, editable);
            }
        } else if (name == QLatin1String("Scadenzario")) {
            if (current) {
                const QString subject =
                    vrf1->text() == QLatin1String("F") ? QStringLiteral("Fornitori") : QStringLiteral("Clienti");
                // The schedule window is destroyed at the end of this block, so the opener must
                // have finished with it when it returns. If no opener is registered under the key,
                // nothing is shown.
                auto schedule = std::make_unique<frmClientiSC>(this);
                if (const auto open = windowRequest<ScheduleWindowRequest>(scheduleWindowKey()))
                    open(*schedule, list, list->value(QStringLiteral("CODICE")).toInt(), subject, false);
            }
        } else if (name == QLatin1String("Conferma")) {
            ConfermaCF();
        } else if (name == QLatin1String("Uscita")) {
            Unload();
        }
    });
}
