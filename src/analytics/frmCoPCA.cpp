/*
 * Shows the analytic chart as a list page and a detail page over the same current row. The option
 * handlers write a code into the row and then call GestMask, which repaints the dependent controls
 * from it. Text5 is shared state: CreaXPConti puts the parent's code there, the code checks and
 * the selection in the code box depend on it, and listShown empties it. Check2 records that a
 * search condition is active, which keeps Crea and Cancella disabled. A typed code is checked on
 * leaving its box, on leaving the detail and on closing the window.
 */
#include "analytics/frmCoPCA.h"

#include "analytics/AnalyticAccountCodes.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/TabGuard.h"
#include "lookup/SeekXXX.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

namespace
{

// Shown when the window closes on a new account that still has no valid code.
constexpr int msgNewAccountNotKept = 9890;

// The band through which the constructor and setListTools reach the tools of ActiveBar21, so both
// must use the same name.
const QString principale = QStringLiteral("Principale");

} // namespace

// Controls go to the page chosen by the last setPage, so the order of these calls is also the
// layout. The signals are connected after the controls exist, because the handlers use them
// directly.
frmCoPCA::frmCoPCA(QWidget *parent)
    : MasterDataWindow(QStringLiteral("frmCoPCA"), QStringLiteral("Piano dei Conti Analitico"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Ricerca"),
                              QStringLiteral("Stampa"), QStringLiteral("Exp. Word"), QStringLiteral("Exp. Excel"),
                              QStringLiteral("Exp. Html"), QStringLiteral("Uscita")});
    ui::Band &band = ActiveBar21->Bands(principale);
    band.Tools(QStringLiteral("Crea")).setToolTipText(QStringLiteral("Crea"));
    band.Tools(QStringLiteral("Cancella")).setToolTipText(QStringLiteral("Cancella"));
    band.Tools(QStringLiteral("Ricerca")).setToolTipText(QStringLiteral("Condizioni di Ricerca"));
    band.Tools(QStringLiteral("Exp. Word")).setToolTipText(QStringLiteral("Esporta in formato Word"));
    band.Tools(QStringLiteral("Exp. Excel")).setToolTipText(QStringLiteral("Esporta in formato Excel"));
    band.Tools(QStringLiteral("Exp. Html")).setToolTipText(QStringLiteral("Esporta in formato Html"));
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setMask(QStringLiteral("#&&&&&"));
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox11 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"));
    // Fifty positions, as many as Text3 accepts, so that a complete description can be typed as
    // search text.
    MaskEdBox11->setMask(QStringLiteral(">") + QString(50, u'&'));
    MaskEdBox11->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatPCA = addDataControl(QStringLiteral("DatPCA"));
    GridPCA = addGrid(QStringLiteral("GridPCA"), DatPCA,
                      {{QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCR1"), QStringLiteral("Descrizione")},
                       {QStringLiteral("CODCENTROC"), QStringLiteral("Centro")}});

    setPage(SSTab1, 1);
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Codice"));
    // Six positions, the length of the deepest code. Shorter codes leave the rest unused, which is
    // why the text is trimmed before it goes into the row.
    MaskEdBox2->setMask(QStringLiteral("######"));
    Text3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text3"), QStringLiteral("Descrizione"));
    Text3->setMaxLength(50);
    Text1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text1"), QStringLiteral("Centro di Costo/Ricavo"));
    // The centre is not typed: Command1 opens the picker, and GestMask then looks up the name for
    // Text2.
    Text1->setReadOnly(true);
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("..."));
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral(" Tipo di Conto "));
    Option1 = addOption(Frame1, QStringLiteral("Option1"), QStringLiteral("Costo"));
    Option2 = addOption(Frame1, QStringLiteral("Option2"), QStringLiteral("Ricavo"));
    Frame2 = addControl<QGroupBox>(QStringLiteral("Frame2"));
    Frame2->setTitle(QStringLiteral("Tipo Costo "));
    Option3 = addOption(Frame2, QStringLiteral("Option3"), QStringLiteral("Diretto"));
    Option4 = addOption(Frame2, QStringLiteral("Option4"), QStringLiteral("Indiretto"));
    Frame3 = addControl<QGroupBox>(QStringLiteral("Frame3"));
    Frame3->setTitle(QStringLiteral(" Specifiche Costo "));
    QList<QRadioButton *> costClassOptions;
    // The object names matter: index 0 becomes Option5 and index 4 becomes Option9, and GestMask
    // later finds the button by that name. Renaming or renumbering here must be matched there.
    for (int i = 0; i < costClasses().size(); ++i)
        costClassOptions << addOption(Frame3, QStringLiteral("Option%1").arg(5 + i), costClasses()[i].option);
    // These members need at least five entries in costClasses(), in the order of the options on
    // screen.
    Option5 = costClassOptions[0];
    Option6 = costClassOptions[1];
    Option7 = costClassOptions[2];
    Option8 = costClassOptions[3];
    Option9 = costClassOptions[4];
    Text4 = addControl<QLineEdit>(QStringLiteral("Text4"));
    Text4->setReadOnly(true);
    Text5 = addControl<QLineEdit>(QStringLiteral("Text5"));
    Text5->hide();
    Check2 = addControl<QCheckBox>(QStringLiteral("Check2"));
    Check2->setText(QStringLiteral("Controllo x buttons del Toolbar"));
    Check2->hide();
    DatCdC = addDataControl(QStringLiteral("DatCdC"));
    DatCdC->hide();
    setPage(nullptr, 0);

    for (ui::MaskEdBox *box : {MaskEdBox2, Text3, Text1}) {
        box->setDataSource(DatPCA);
        // The pointer is captured by value, because the loop variable no longer exists when the
        // signal arrives.
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });
    }
    MaskEdBox2->setDataField(QStringLiteral("CODCONTO"));
    Text3->setDataField(QStringLiteral("DESCR1"));
    Text1->setDataField(QStringLiteral("CODCENTROC"));
    // The code is closed by default. CreaXPConti opens the box for a new account, and
    // detailCanBeLeft opens it when a code has been refused.
    MaskEdBox2->setEnabled(false);
    // A row is found again by SQZ and not by CODCONTO, since the code of a new account changes
    // while the row is being edited.
    setUpList(DatPCA, GridPCA, QStringLiteral("SQZ"), QStringLiteral("SELECT * FROM tbXPConti WHERE SQZ = ?"));

    connect(MaskEdBox2, &ui::MaskEdBox::Validate, this, &frmCoPCA::MaskEdBox2_Validate);
    // While a code is typed the list cannot be reached.
    connect(MaskEdBox2, &ui::MaskEdBox::GotFocus, this, [this] { SSTab1->setTabEnabled(0, false); });
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, [this] { SSTab1->setTabEnabled(0, true); });
    // The options use clicked, which Qt emits for a user's click but not for setChecked. GestMask
    // can therefore set the buttons from the row without calling these handlers again.
    connect(Option1, &QRadioButton::clicked, this, [this] { Opt12(1); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Opt12(2); });
    connect(Option3, &QRadioButton::clicked, this, [this] { Opt34(1); });
    connect(Option4, &QRadioButton::clicked, this, [this] { Opt34(2); });
    for (int i = 0; i < costClassOptions.size(); ++i)
        connect(costClassOptions[i], &QRadioButton::clicked, this, [this, i] { ElabCosti(i); });
    connect(Command1, &QPushButton::clicked, this, &frmCoPCA::Command1_Click);
    // RicTab chooses when a search runs: when it is off, at each change of the text, including the
    // change that empties the box; when it is on, only on leaving a box that holds something. The
    // two pairs of connections below test it in opposite ways, so one action does not search
    // twice.
    connect(MaskEdBox1, &ui::MaskEdBox::Change, this, [this] {
        if (!GOptions().RicTab)
            search(MaskEdBox1, QStringLiteral("CODCONTO LIKE '%%"));
    });
    connect(MaskEdBox11, &ui::MaskEdBox::Change, this, [this] {
        if (!GOptions().RicTab)
            search(MaskEdBox11, QStringLiteral("DESCR1 LIKE '%%"));
    });
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, [this] {
        if (GOptions().RicTab && !MaskEdBox1->text().trimmed().isEmpty())
            search(MaskEdBox1, QStringLiteral("CODCONTO LIKE '%%"));
    });
    connect(MaskEdBox11, &ui::MaskEdBox::LostFocus, this, [this] {
        if (GOptions().RicTab && !MaskEdBox11->text().trimmed().isEmpty())
            search(MaskEdBox11, QStringLiteral("DESCR1 LIKE '%%"));
    });
    setToolsToEnable({{QStringLiteral("Piani dei Conti + Causali"), QStringLiteral("Analitico (Spese e Ricavi)")},
                      {QStringLiteral("zToolbarC"), QStringLiteral("Analitico (Spese e Ricavi)")}});
}

// The prefix is an unfinished LIKE condition whose quotation mark is still open; a copy of it goes
// to ElaboraRicerca together with the box holding the search text.
void frmCoPCA::search(ui::MaskEdBox *box, const QString &prefix)
{
    // The detail is bound to the current row of this recordset, so a search may run only while the
    // list is showing; otherwise it could change the row under the open detail.
    if (SSTab1->currentIndex() != 0)
        return;
    QString criterion = prefix;
    ElaboraRicerca(DatPCA->Recordset(), box, criterion);
}

// Tools are recognised by name, and a name not handled here, such as Uscita, is passed to the base
// window.
void frmCoPCA::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineExit(QString(), [&] {
        if (name == QLatin1String("Crea")) {
            CreaXPConti();
        } else if (name == QLatin1String("Cancella")) {
            CancXPConti();
        } else if (name == QLatin1String("Ricerca")) {
            ApriSqlPCA();
        } else if (name == QLatin1String("Stampa")) {
            printListOrWindow(this, SSTab1, QStringLiteral("PContiA.rpt"));
        } else if (name == QLatin1String("Exp. Word") || name == QLatin1String("Exp. Excel") ||
                   name == QLatin1String("Exp. Html")) {
            // Word gives 1, Excel 2 and Html 3. The last case needs no test of its own, because
            // the branch admits only these three names.
            const short mode = name == QLatin1String("Exp. Word") ? 1 : name == QLatin1String("Exp. Excel") ? 2 : 3;
            StampData shownList;
            shownList.control = DatPCA;
            printReport(QStringLiteral("PContiA.rpt"), mode, shownList);
        } else {
            WorkWindow::onToolClick(tool);
        }
    });
}

// Called with false when the detail opens and with true when the list returns. Stampa is left out
// on purpose of the list below, since its command works on either page.
void frmCoPCA::setListTools(bool enabled)
{
    ui::Band &band = ActiveBar21->Bands(principale);
    for (const QString &tool : {QStringLiteral("Ricerca"), QStringLiteral("Exp. Word"), QStringLiteral("Exp. Excel"),
                                QStringLiteral("Exp. Html")})
        band.Tools(tool).setEnabled(enabled);
    // Crea and Cancella also need an unfiltered list. With a condition active, setListTools(true)
    // computes true && !true, so these two stay disabled while the search and the exports come
    // back.
    band.Tools(QStringLiteral("Crea")).setEnabled(enabled && !Check2->isChecked());
    band.Tools(QStringLiteral("Cancella")).setEnabled(enabled && !Check2->isChecked());
}

// The tools go first, so that no list command can be started while the row is shown in the detail.
void frmCoPCA::detailEntered()
{
    setListTools(false);
    GestMask();
}

// Clearing Text5 ends the coding of a new account. If it kept its text, the next existing account
// opened would be checked against the wrong parent and treated as new.
void frmCoPCA::listShown()
{
    Text5->clear();
    MaskEdBox2->setEnabled(false);
    setListTools(true);
}

// Repaints what the bound boxes do not cover: options, enabled states, the centre's name and the
// text of the cost class. It reads the row and writes nothing to it, so it can be called again
// after any change.
void frmCoPCA::GestMask()
{
    atRoutineBoundary(QStringLiteral("Sect. GestMask()"), [&] {
        ui::setMousePointerHourglass();
        const db::RecordsetPtr rs = rows();
        if (!onRow()) {
            ui::setMousePointerDefault();
            return;
        }
        // Only 1 counts as a cost; a null or any other value is shown as revenue.
        const bool cost = rs->value(QStringLiteral("TIPOCONTO")).toInt() == 1;
        Option1->setChecked(cost);
        Option2->setChecked(!cost);
        // For a revenue account the cost frames are only disabled. TIPOCOSTO and SPECIFCOSTO keep
        // their values in the row, so going back to Costo shows the earlier choice again.
        Frame2->setEnabled(cost);
        Frame3->setEnabled(cost);
        Text4->setEnabled(cost);
        if (!cost)
            Text4->clear();

        // Emptied before the lookup, so an account without a centre, or with a number that no
        // longer exists in tbXCdC, does not keep the name of the previous row.
        Text2->clear();
        const int centre = rs->value(QStringLiteral("CODCENTROC")).toInt();
        if (centre > 0) {
            // Held by a shared pointer because DatCdC keeps using the recordset after this block
            // ends.
            auto names = std::make_shared<db::Recordset>();
            names->Open(QStringLiteral("SELECT CENTRO FROM tbXCdC WHERE NUMERO = ?"), DatPCA->ConnectionString(),
                        db::adOpenKeyset, db::adLockReadOnly, {centre});
            DatCdC->setRecordset(names);
            if (!names->Eof())
                Text2->setText(names->value(QStringLiteral("CENTRO")).toString().trimmed());
        }
        // a category takes no centre
        Command1->setEnabled(rs->value(QStringLiteral("CODCONTO")).toString().trimmed().size() > 2);

        if (Frame2->isEnabled()) {
            const bool direct = rs->value(QStringLiteral("TIPOCOSTO")).toInt() == 1;
            Option3->setChecked(direct);
            Option4->setChecked(!direct);
            // All class buttons are cleared first, because a row with no valid class must show
            // none selected and the check below then sets no button.
            clearOptions(Frame3);
            Text4->clear();
            // Stored classes count from 1 and the table from 0: class 3 reads costClasses()[2] and
            // selects Option7. The range test protects both the table access and the result of
            // findChild, which would be null for a button that does not exist.
            const int costClass = rs->value(QStringLiteral("SPECIFCOSTO")).toInt();
            if (costClass >= 1 && costClass <= costClasses().size()) {
                Frame3->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(4 + costClass))->setChecked(true);
                Text4->setText(DizionMsg(costClasses()[costClass - 1].message));
            }
            // The code of a cost account stays as it is, unless a new account is being coded:
            // its placeholder must give way to a code.
            if (Text5->text().isEmpty())
                MaskEdBox2->setEnabled(false);
        }
        ui::setMousePointerDefault();
    });
}

// Takes 1 for a cost and 2 for a revenue. When the row already has that value nothing is written,
// so clicking the selected option does not mark the row as changed.
void frmCoPCA::Opt12(short tipoConto)
{
    atRoutineBoundary(QStringLiteral("Sect. Opt12()"), [&] {
        const db::RecordsetPtr rs = rows();
        if (SSTab1->currentIndex() != 1 || !onRow() || rs->value(QStringLiteral("TIPOCONTO")).toInt() == tipoConto)
            return;
        (*rs)[QStringLiteral("TIPOCONTO")].setValue(tipoConto);
        // The repaint enables or disables the cost frames to suit the new type.
        GestMask();
    });
}

// Takes 1 for direct and 2 for indirect, and leaves SPECIFCOSTO alone; it is ElabCosti that sets
// type and class together.
void frmCoPCA::Opt34(short tipoCosto)
{
    atRoutineBoundary(QStringLiteral("Sect. Opt34()"), [&] {
        const db::RecordsetPtr rs = rows();
        if (SSTab1->currentIndex() != 1 || !onRow() || rs->value(QStringLiteral("TIPOCOSTO")).toInt() == tipoCosto)
            return;
        (*rs)[QStringLiteral("TIPOCOSTO")].setValue(tipoCosto);
        GestMask();
    });
}

// A cost class brings its own cost type, so both fields are written from one table entry.
void frmCoPCA::ElabCosti(int index)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCosti()"), [&] {
        const db::RecordsetPtr rs = rows();
        if (SSTab1->currentIndex() != 1 || !onRow() || index < 0 || index >= costClasses().size())
            return;
        const CostClass &s = costClasses()[index];
        // Both fields are compared, not just the class: after Opt34 has changed the type alone,
        // clicking the class already selected must still write the type that belongs to it.
        if (rs->value(QStringLiteral("SPECIFCOSTO")).toInt() == s.specifCosto &&
            rs->value(QStringLiteral("TIPOCOSTO")).toInt() == s.tipoCosto)
            return;
        (*rs)[QStringLiteral("SPECIFCOSTO")].setValue(s.specifCosto);
        (*rs)[QStringLiteral("TIPOCOSTO")].setValue(s.tipoCosto);
        GestMask();
    });
}

// Adds a child of the current account in two stages. The row is first stored with a placeholder
// code and the parent's description; then it is opened in the detail, where the classification is
// copied and the user types the code.
void frmCoPCA::CreaXPConti()
{
    ui::setMousePointerHourglass();
    const db::RecordsetPtr rs = rows();
    if (!onRow()) {
        ui::setMousePointerDefault();
        informUser(DizionMsg(5));
        return;
    }
    const QString parent = rs->value(QStringLiteral("CODCONTO")).toString().trimmed();
    // Six characters is the deepest level, so such an account cannot be a parent.
    if (parent.size() >= 6) {
        ui::setMousePointerDefault();
        informUser(DizionMsg(159));
        return;
    }
    // The parent is read into a recordset of its own, since rs is about to stand on the new row
    // while the parent's values are still needed after that.
    db::Recordset parentRow;
    parentRow.Open(QStringLiteral("SELECT * FROM tbXPConti WHERE SQZ = ?"), DatPCA->ConnectionString(),
                   db::adOpenForwardOnly, db::adLockReadOnly, {rs->value(QStringLiteral("SQZ"))});
    // The list may be older than the table: the parent can have been deleted by another user since
    // it was loaded.
    if (parentRow.Eof()) {
        ui::setMousePointerDefault();
        informUser(DizionMsg(5));
        return;
    }
    short flag = 0;
    if (BlockDBAdo(BlockAppend, rs, QString(), flag) != 0)
        return;
    (*rs)[QStringLiteral("CODCONTO")].setValue(proposedAccountCode(parent));
    (*rs)[QStringLiteral("DESCR1")].setValue(parentRow.value(QStringLiteral("DESCR1")));
    // With parent 12 the row is stored as 12XXXX. It has to be in the table before the page
    // changes, because the detail opens an existing row.
    rs->Update();

    // The detail locks the new row; the list finds it again by its key.
    SSTab1->setCurrentIndex(1);
    if (!rowLocked())
        return;
    forgetBookmark();
    // Asked for again instead of reusing rs, so that the writes go to the row the detail now
    // holds.
    const db::RecordsetPtr locked = rows();
    for (const QString &field :
         {QStringLiteral("TIPOCONTO"), QStringLiteral("TIPOCOSTO"), QStringLiteral("SPECIFCOSTO")})
        (*locked)[field].setValue(parentRow.value(field));
    (*locked)[QStringLiteral("NUOVO")].setValue(1);
    // Set after the page change but before GestMask: an empty Text5 would make GestMask treat the
    // row as an existing account. From here until listShown the code is checked as a child of this
    // parent.
    Text5->setText(parent);
    showRowAgain();
    GestMask();
    // Opening the detail left the code box disabled, and only an enabled box can receive the focus
    // given next.
    MaskEdBox2->setEnabled(true);
    selectCodeAfterParent();
    ui::setMousePointerDefault();
}

// Returns 0 for an acceptable code, otherwise the number of the message to show. The rules are
// applied by typedAccountCodeRefusal; this method supplies the parent and the search for
// duplicates.
int frmCoPCA::codeRefusal(const QString &code)
{
    const QVariant sqz = rows()->value(QStringLiteral("SQZ"));
    const QString connection = DatPCA->ConnectionString();
    return typedAccountCodeRefusal(Text5->text(), code, [&](const QString &typed) {
        // The row's own SQZ is excluded, or an account would be refused as a duplicate of itself.
        return rowFound(connection, QStringLiteral("SELECT SQZ FROM tbXPConti WHERE SQZ <> ? AND CODCONTO = ?"),
                        {sqz, typed});
    });
}

void frmCoPCA::selectCodeAfterParent()
{
    MaskEdBox2->setFocus();
    // Under parent 12 the selection starts at position 2, so in 12XXXX typing replaces only the
    // XXXX. A length of 6 reaches the end of the code whatever the parent's length, and with an
    // empty Text5 it covers the whole code.
    MaskEdBox2->setSelection(int(Text5->text().trimmed().size()), 6);
}

void frmCoPCA::MaskEdBox2_Validate(bool &cancel)
{
    atRoutineBoundary(QStringLiteral("Sect. MaskEdBox2_Validate()"), [&] {
        if (!onRow())
            return;
        ui::setMousePointerHourglass();
        const int refusal = codeRefusal(MaskEdBox2->ClipText());
        ui::setMousePointerDefault();
        // Setting cancel keeps the focus in the box. The pointer has already been restored, so the
        // message does not appear under an hourglass.
        if (refusal != 0) {
            informUser(DizionMsg(refusal));
            cancel = true;
            selectCodeAfterParent();
        }
    });
}

// The callers check the value in the row, so text still waiting in the box must be moved there
// first. An untouched box is skipped and cannot overwrite the field.
void frmCoPCA::takeTypedCode()
{
    if (!MaskEdBox2->DataChanged())
        return;
    (*rows())[QStringLiteral("CODCONTO")].setValue(MaskEdBox2->ClipText().trimmed());
    // The text is now in the row, so the box no longer has a change of its own to report.
    MaskEdBox2->setDataChanged(false);
}

// The code is checked again when the account is written: the check on leaving the code box
// does not run when the box was never left, and the placeholder must never be stored.
bool frmCoPCA::detailCanBeLeft()
{
    if (!onRow())
        return true;
    takeTypedCode();
    const db::RecordsetPtr rs = rows();
    const db::Field code = (*rs)[QStringLiteral("CODCONTO")];
    // An existing account with an unchanged code needs no check. For a new account, unchanged
    // means that the stored placeholder is still there, so a filled Text5 forces the check.
    if (Text5->text().isEmpty() && code.Value() == code.OriginalValue())
        return true;
    const int refusal = codeRefusal(code.Value().toString());
    if (refusal == 0)
        return true;
    informUser(DizionMsg(refusal));
    // The box may be closed at this point, and a disabled widget cannot take the focus that
    // selectCodeAfterParent gives it.
    MaskEdBox2->setEnabled(true);
    selectCodeAfterParent();
    return false;
}

// A new account closed without a valid code is not kept; an account whose code was changed
// to one that is refused keeps its stored code.
void frmCoPCA::beforeUnloadSave()
{
    if (!onRow())
        return;
    takeTypedCode();
    const db::RecordsetPtr rs = rows();
    db::Field code = (*rs)[QStringLiteral("CODCONTO")];
    // The same exemption as in detailCanBeLeft, but here the window is closing and the user cannot
    // be sent back to the code, so a refused one has to be settled below.
    if (Text5->text().isEmpty() && code.Value() == code.OriginalValue())
        return;
    if (codeRefusal(code.Value().toString()) == 0)
        return;
    if (!Text5->text().isEmpty()) {
        // CreaXPConti has already stored this row, so abandoning the edit would leave the
        // placeholder in the table; the row itself must go.
        rs->Delete();
        informUser(DizionMsg(msgNewAccountNotKept));
    } else {
        code.setValue(code.OriginalValue());
    }
}

// The checks for use in other tables come before the question, and the search for child accounts
// after it. Every refusal leaves the row untouched.
void frmCoPCA::CancXPConti()
{
    ui::setMousePointerHourglass();
    const db::RecordsetPtr rs = rows();
    if (!onRow()) {
        ui::setMousePointerDefault();
        informUser(DizionMsg(5));
        return;
    }
    const QString code = rs->value(QStringLiteral("CODCONTO")).toString().trimmed();
    const QString contab = DatPCA->ConnectionString();
    // A one-character code can be deleted only by the service user.
    if (code.size() == 1 && !GSession().UtenteService) {
        ui::setMousePointerDefault();
        informUser(DizionMsg(87));
        return;
    }
    // Receives the value that blocks the deletion, so the message can name the account or movement
    // found.
    QVariant found;
    if (rowFound(contab, QStringLiteral("SELECT CODCONTO FROM tbXPContiR WHERE CODCONTO1 = ?"), {code}, &found)) {
        ui::setMousePointerDefault();
        informUser(DizionMsg(679) + u' ' + found.toString().trimmed() + QStringLiteral(")!"));
        return;
    }
    // The movement lines are in another database, and their table name ends with the working year.
    // Only that year is searched, and the name is joined into the text because a table name cannot
    // be a query parameter.
    const QString contabpn = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    if (rowFound(contabpn,
                 QStringLiteral("SELECT NUMERO FROM tbMovv") + GSession().AnnoTab +
                     QStringLiteral(" WHERE CODCONTO = ?"),
                 {code}, &found)) {
        ui::setMousePointerDefault();
        informUser(DizionMsg(680) + found.toString().trimmed() + QStringLiteral(")!"));
        return;
    }
    ui::setMousePointerDefault();
    if (!confirmOperation())
        return;
    // An account with children (the accounts whose codes begin with its own) stays.
    if (!code.isEmpty() &&
        rowFound(contab,
                 QStringLiteral("SELECT TOP(1) SQZ FROM tbXPConti WHERE SUBSTRING(CODCONTO, 1, %1) = ? AND SQZ <> ?")
                     .arg(code.size()),
                 {code, rs->value(QStringLiteral("SQZ"))})) {
        // For code 12 the query compares the first two characters, so 1201 and 120101 both count
        // as children, while the account itself is left out by its SQZ.
        informUser(DizionMsg(87));
        return;
    }
    short flag = 0;
    if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
        return;
    rs->Requery();
    // The remembered position may belong to the deleted row.
    forgetBookmark();
}

// The dialog is obtained as a function by key. When none is available, or the user gives up, the
// list and the state of the tools stay as they were.
void frmCoPCA::ApriSqlPCA()
{
    // the chart's search conditions: the accounting windows' dialog, asked by key
    const auto askCondition = windowRequest<bool(QWidget *, QString &)>(QStringLiteral("Condizioni di ricerca (PCA)"));
    // The first function returns the focus to the grid when the command ends, including the early
    // return.
    atRoutineExitSettling(
        QString(), [&] { GridPCA->setFocus(); },
        [&] {
            QString condition;
            if (!askCondition || !askCondition(this, condition))
                return;
            // An empty condition means the whole chart and removes the filter mark. Check2 must be
            // set before setListTools, which reads it.
            Check2->setChecked(!condition.isEmpty());
            setListTools(true);
            // Codes sort as text, which puts children straight after their parent: 12, 1201,
            // 120101, 13.
            QueryDB2(DatPCA, QString(),
                     QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbXPConti") +
                         (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
                         QStringLiteral(" ORDER BY CODCONTO"),
                     QString());
            // The list now comes from another query, so a position remembered from the old one no
            // longer applies.
            forgetBookmark();
        });
}

void frmCoPCA::Command1_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command1_Click()"), [&] {
        if (!onRow())
            return;
        SeekXXX(QStringLiteral("Centri di Costo"), this, rows(), QString());
        // The bound boxes are refreshed first; GestMask then finds the name of the chosen centre,
        // which is not stored in the account row.
        showRowAgain();
        GestMask();
    });
}
