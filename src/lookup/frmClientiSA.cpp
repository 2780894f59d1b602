/*
 * Builds and runs the dialog that edits one set of name and address fields of a header record.
 * SettaIntestatario chooses mode, master table and field names, hands the header recordset to
 * DatMov, then calls showModal and finally Unload. In a party master, the focus handlers of the
 * name, VAT and fiscal-code boxes work in pairs: GotFocus disables the name tool and LostFocus
 * checks the text, sharing inCheckBox_ and the entered texts. A changed customer name only sets
 * nameChanged_; leave() then runs NomCUpdt before unloading, which the close box does not. loaded_
 * goes from true to false once, so one window object serves one opening.
 */
#include "lookup/frmClientiSA.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/FiscalCodes.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/DedicatedLists.h"
#include "lookup/PartyConfirm.h"
#include "lookup/SeekCF.h"
#include "lookup/TwipsPlacement.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

namespace
{

// The check digits of a typed VAT number or fiscal code do not add up.
constexpr int msgInvalidVatNumber = 10470;
constexpr int msgInvalidFiscalCode = 10471;

// Compared case-sensitively with the window's tag. "Sede legale" switches the party-master checks
// on, while "Sede Legale" with a capital L is the mode of a job's holder and leaves them off.
const QString partyMaster = QStringLiteral("Sede legale");
// The key under which the tool is looked up in the band as well as its caption at design time;
// keyPressEvent, reject and closeEvent all ask this tool whether the window may be left.
const QString editNameTool = QStringLiteral("Modif. Nom.");

// Returns a reference, so setModalRunner replaces the very object that showModal reads. The local
// static is built on the first call and is shared by all windows of this class.
std::function<void(frmClientiSA &)> &clientiSARunner()
{
    static std::function<void(frmClientiSA &)> runner;
    return runner;
}

// A box bound by design to a field of DatMov; upper-case boxes keep what is typed in
// capitals.
ui::MaskEdBox *box(QWidget *parent, ui::DataControl *data, const char *name, const char *field, int maxLength,
                   bool upper, double left, double top, double width)
{
    auto *b = new ui::MaskEdBox(parent);
    b->setObjectName(QLatin1String(name));
    // A length of 0 means that no limit is set here, as for the address and the telephone.
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    if (upper)
        QObject::connect(b, &QLineEdit::textEdited, b, [b](const QString &text) {
            // textEdited fires for the user's typing but not for setText, so the setText below
            // does not call this handler again, and a value loaded from the record keeps its case.
            if (text != text.toUpper()) {
                // setText moves the cursor to the end. Without putting it back, a letter typed in
                // the middle of a name would send the next one to the end of the text.
                const int at = b->cursorPosition();
                b->setText(text.toUpper());
                b->setCursorPosition(at);
            }
        });
    b->setDataSource(data);
    b->setDataField(QLatin1String(field));
    placeInTwips(b, left, top, width, 285);
    return b;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// Creates the controls, connects them and only then passes the finished window to the icon and
// dictionary routines. The field names given to box() are design values: SettaIntestatario later
// passes each bound control through SettaDataField with the field of the chosen set.
frmClientiSA::frmClientiSA(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClientiSA"));
    setWindowTitle(QStringLiteral("Sede Amministrativa"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A twip is 1/1440 inch, so at 96 dpi 6300 by 4200 twips come to 420 by 280 pixels.
    setFixedSize(ui::twipsToPixelsSize(6300, 4200));

    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    // SettaIntestatario addresses two tools of this band by number, so a tool inserted or moved
    // here changes which ones it hides or disables.
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"));
    band.addTool(editNameTool, ui::ButtonTool, QStringLiteral("Modif. Nom."))
        .setToolTipText(QStringLiteral("Modifica del nominativo"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    placeInTwips(ActiveBar31, 0, 0, 6300, 650);

    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMov->hide();

    MaskEdBox16 = box(this, DatMov, "MaskEdBox16", "NOMINATIVO1", 40, true, 1500, 800, 4500);
    MaskEdBox53 = box(this, DatMov, "MaskEdBox53", "NOMINATIVO11", 40, true, 1500, 1100, 4500);
    MaskEdBox17 = box(this, DatMov, "MaskEdBox17", "INDIRIZZO1", 0, false, 1500, 1400, 4500);
    MaskEdBox20 = box(this, DatMov, "MaskEdBox20", "CAP1", 6, true, 1500, 1700, 800);
    MaskEdBox18 = box(this, DatMov, "MaskEdBox18", "LOCALITA1", 30, true, 2350, 1700, 2850);
    MaskEdBox19 = box(this, DatMov, "MaskEdBox19", "PROVINCIA1", 4, true, 5250, 1700, 750);
    MaskEdBox5 = box(this, DatMov, "MaskEdBox5", "COD_FISC", 16, true, 1500, 2000, 2000);
    MaskEdBox8 = box(this, DatMov, "MaskEdBox8", "PART_IVA", 16, true, 4000, 2000, 2000);
    Text5 = box(this, DatMov, "Text5", "TELEFONO1", 0, false, 1500, 2300, 2000);
    Text6 = box(this, DatMov, "Text6", "FAX1", 0, false, 4000, 2300, 2000);
    // Text1 and Text2 start without a field. Only a party master that is neither an agent nor tbX
    // gives them one, TELEFONOO and FAXX.
    Text1 = box(this, DatMov, "Text1", "", 50, false, 1500, 2600, 2000);
    Text2 = box(this, DatMov, "Text2", "", 50, false, 4000, 2600, 2000);
    Text3 = box(this, DatMov, "Text3", "PERS_RIF1", 0, false, 1500, 2900, 4500);

    Combo4 = new QComboBox(this);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo4->setEditable(true);
    // Combo4 and Check1 are plain Qt widgets, so their field name is kept in a dynamic property,
    // which their own handlers read before writing to the record.
    Combo4->setProperty("DataField", QStringLiteral("TIPOSEDE"));
    // The box is editable, and Combo4_LostFocus cuts the text to 20 characters. The longest entry,
    // "Sede Amministrativa", has 19, so the listed texts survive the cut whole.
    Combo4->addItems({QStringLiteral("Filiale"), QStringLiteral("Sede Amministrativa"),
                      QStringLiteral("Indirizzo Fiscale"), QStringLiteral("Sede Operativa"), QStringLiteral("Altro")});
    Combo4->setToolTip(QStringLiteral("Se si seleziona 'Sede Amministrativa', allora le ri.ba, buste, ..."));
    placeInTwips(Combo4, 1500, 3250, 2500, 300);
    Check1 = new QCheckBox(QStringLiteral("Sede Amministrativa"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeInTwips(Check1, 4100, 3250, 2000, 300);
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeInTwips(Command1, 6050, 1700, 240, 285);
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Stays hidden unless SettaIntestatario binds the fields of suffix "2", which suffix "3"
    // shares.
    Command2->hide();
    placeInTwips(Command2, 6050, 800, 240, 285);

    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &frmClientiSA::ActiveBar31_ToolClick);
    connect(MaskEdBox16, &ui::MaskEdBox::GotFocus, this, &frmClientiSA::MaskEdBox16_GotFocus);
    connect(MaskEdBox16, &ui::MaskEdBox::LostFocus, this, &frmClientiSA::MaskEdBox16_LostFocus);
    connect(MaskEdBox8, &ui::MaskEdBox::GotFocus, this, &frmClientiSA::MaskEdBox8_GotFocus);
    connect(MaskEdBox8, &ui::MaskEdBox::LostFocus, this, &frmClientiSA::MaskEdBox8_LostFocus);
    connect(MaskEdBox5, &ui::MaskEdBox::GotFocus, this, &frmClientiSA::MaskEdBox5_GotFocus);
    connect(MaskEdBox5, &ui::MaskEdBox::LostFocus, this, &frmClientiSA::MaskEdBox5_LostFocus);
    // clicked is raised by the user's action and not by setChecked, so ticking the box from code
    // does not write to the record.
    connect(Check1, &QCheckBox::clicked, this, &frmClientiSA::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmClientiSA::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmClientiSA::Command2_Click);
    // lineEdit() is null in a combo box that is not editable, so setEditable(true) has to come
    // before this connection.
    connect(Combo4->lineEdit(), &QLineEdit::editingFinished, this, &frmClientiSA::Combo4_LostFocus);
    // Setting cancelDisplay leaves the message to this handler. Error 383 is dropped silently; the
    // others are shown with their number.
    connect(DatMov, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancelDisplay) {
        cancelDisplay = true;
        if (number != 383)
            ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                       ui::vbOKOnly);
    });

    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Modif. Nom.,Edit"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar31, QString(), icons, 0);
    DizionForm(0, objectName(), this);
    DizionCmbBx(100, 1, Combo4);
}

frmClientiSA::~frmClientiSA() = default;

// The runner stays in force for later windows too, until another one is set; an empty function
// brings the modal loop back.
void frmClientiSA::setModalRunner(std::function<void(frmClientiSA &)> runner)
{
    clientiSARunner() = std::move(runner);
}

// Before SettaIntestatario sets the property this gives an empty string, which the duplicate and
// VAT checks take as "no table to look in".
QString frmClientiSA::masterTable() const
{
    return Combo4->property("Tag").toString();
}

bool frmClientiSA::partyMasterMode() const
{
    return tag_ == partyMaster;
}

// The name serves both as the column in the duplicate query and as the field read from the open
// record, so the two must be spelled alike.
QString frmClientiSA::keyColumn() const
{
    return masterTable() == QLatin1String("tbAgenti") ? QStringLiteral("CODICE_AG") : QStringLiteral("CODICE");
}

// A window that has been unloaded is not shown again. Form_Activate is called by hand before the
// window appears; the focus it gives to the name box takes effect when the window is shown.
void frmClientiSA::showModal()
{
    if (!loaded_)
        return;
    Form_Activate();
    if (const auto &runner = clientiSARunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// Hiding the dialog ends the loop started by exec(), which is how showModal comes back to
// SettaIntestatario. That function calls Unload once more, and the cleared loaded_ makes the
// second call return at once.
void frmClientiSA::Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
    // The LostFocus checks test Recordset() for null, so one that runs after this line leaves the
    // caller's record alone.
    DatMov->setRecordset(nullptr);
}

// With suffix "0" the name box has been disabled and nothing happens here. With "00", a new party
// master, it is still enabled if the window is editable, so the user starts in the name.
void frmClientiSA::Form_Activate()
{
    if (partyMasterMode() && MaskEdBox16->isEnabled())
        enableNameEditing();
}

// Only here does the second name line become editable again after SettaIntestatario disabled it:
// for a party master other than an agent, whose set has no field for it, and for tbCom in whatever
// mode.
void frmClientiSA::enableNameEditing()
{
    const QString table = masterTable();
    if ((partyMasterMode() && table != QLatin1String("tbAgenti")) || table == QLatin1String("tbCom"))
        MaskEdBox53->setEnabled(true);
    // Enabling comes before setFocus because a disabled widget cannot take the focus. The
    // selection of 40 covers the full length the box accepts, so typing replaces the old name.
    MaskEdBox16->setEnabled(true);
    MaskEdBox16->setSelection(0, 40);
    MaskEdBox16->setFocus();
}

// The "check box" is a text box whose content is checked, not Check1. The GotFocus handlers set
// inCheckBox_ in every mode, so the mode test here limits the effect to party masters.
bool frmClientiSA::checkBoxHasFocus() const
{
    return partyMasterMode() && inCheckBox_;
}

// ---- toolbar, Esc and the close box

void frmClientiSA::ActiveBar31_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    atRoutineExit(QString(), [&] {
        const QString name = tool->Name();
        if (name == QLatin1String("Stampa")) {
            if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes)
                printWindowImage(this);
        } else if (name == editNameTool) {
            // vbDefaultButton2 makes No the default answer, so pressing Enter by habit does not
            // open the name for editing.
            if (ui::MsgBox(DizionMsg(164), ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2, zavroTitle) ==
                ui::vbYes)
                enableNameEditing();
        } else if (name == QLatin1String("Uscita")) {
            leave();
        }
    });
}

// NomCUpdt reads the customer code from DatMov's recordset, so it must run before Unload detaches
// it.
void frmClientiSA::leave()
{
    if (nameChanged_)
        NomCUpdt();
    ui::setMousePointerDefault();
    Unload();
}

void frmClientiSA::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // While one of the checked boxes has the focus, Esc does nothing: the user has to leave
        // the box first, and that runs its check.
        if (!checkBoxHasFocus() && ActiveBar31->Bands(QStringLiteral("Principale")).Tools(editNameTool).Enabled())
            leave();
        // The key is swallowed even when the window stays open, because QDialog::keyPressEvent
        // would answer Esc by calling reject().
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog::reject is not called: the loop ends through the hide() in Unload, and a refused request
// leaves the window as it is.
void frmClientiSA::reject()
{
    // Esc reaches keyPressEvent; a close request of the dialog itself is the close box
    if (!checkBoxHasFocus() && ActiveBar31->Bands(QStringLiteral("Principale")).Tools(editNameTool).Enabled())
        Unload();
}

void frmClientiSA::closeEvent(QCloseEvent *event)
{
    // the close box leaves without renaming cards and tickets, and is refused while the
    // name tool is disabled
    if (loaded_ &&
        (checkBoxHasFocus() || !ActiveBar31->Bands(QStringLiteral("Principale")).Tools(editNameTool).Enabled())) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

// ---- the checks of a party master

namespace
{

// Works only in party-master mode. Disabling the tool has a second effect, since Esc, reject and
// the close box all test its Enabled(): the window cannot be left until the tool is enabled again.
void gateNameChangeTool(frmClientiSA &w, bool enteringCheckBox)
{
    if (w.tag() == QLatin1String("Sede legale"))
        w.ActiveBar31->Bands(QStringLiteral("Principale"))
            .Tools(QStringLiteral("Modif. Nom."))
            .setEnabled(!enteringCheckBox);
}

} // namespace

void frmClientiSA::MaskEdBox16_GotFocus()
{
    // MaskEdBox16_LostFocus compares with this text, so passing through the box without a change
    // starts no query and no rename.
    enteredName_ = MaskEdBox16->text();
    inCheckBox_ = true;
    gateNameChangeTool(*this, true);
}

void frmClientiSA::MaskEdBox8_GotFocus()
{
    enteredVat_ = MaskEdBox8->text();
    inCheckBox_ = true;
    gateNameChangeTool(*this, true);
}

// Unlike the other two boxes, no entered text is kept here, so the fiscal code is checked on each
// exit, changed or not.
void frmClientiSA::MaskEdBox5_GotFocus()
{
    inCheckBox_ = true;
    gateNameChangeTool(*this, true);
}

// Builds, for a customer, "SELECT CODICE FROM tbClienti WHERE CODICE <> ? AND NOMINATIVO = ?" and
// reports whether a row came back. The values travel as parameters, so an apostrophe in a name
// does not break the statement. Callers must first make sure that there is a recordset and a real
// master table.
bool frmClientiSA::otherPartyHas(const QString &column, const QString &value)
{
    const db::RecordsetPtr record = DatMov->Recordset();
    const QString key = keyColumn();
    // the table and column names are the window's own (set by its opener), never typed
    const db::QueryResult found = db::pooledSession(record->ActiveConnectionString())
                                      ->execute(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") +
                                                    masterTable() + QStringLiteral(" WHERE ") + key +
                                                    QStringLiteral(" <> ? AND ") + column + QStringLiteral(" = ?"),
                                                {record->value(key), value});
    return !found.cells.isEmpty();
}

void frmClientiSA::MaskEdBox16_LostFocus()
{
    // Cleared before anything else: if the focus is sent back below, GotFocus sets the flag again
    // and must have the last word.
    inCheckBox_ = false;
    const auto reopenNameChange = [this] { gateNameChangeTool(*this, false); };
    atRoutineExitOrEarlyReturn(QString(), reopenNameChange, [&] {
        // Runs in every mode and before the comparison, so the tests below see the text as
        // SostApici left it.
        SostApici(*MaskEdBox16);
        SostApici(*MaskEdBox53);
        const QString table = masterTable();
        if (partyMasterMode() && DatMov->Recordset() && MaskEdBox16->text() != enteredName_ && !table.isEmpty() &&
            table != QLatin1String("tbX")) {
            // An emptied name sends the focus back before the record is touched, so NOMINATIVO
            // keeps its former value.
            if (isBlank(MaskEdBox16->text())) {
                MaskEdBox16->setFocus();
                return false;
            }
            const db::RecordsetPtr record = DatMov->Recordset();
            (*record)[QStringLiteral("NOMINATIVO")].setValue(MaskEdBox16->text().trimmed());
            if (otherPartyHas(QStringLiteral("NOMINATIVO"), MaskEdBox16->text().trimmed())) {
                ui::MsgBox(DizionMsg(159), ui::vbInformation, zavroTitle);
                // A duplicate name is replaced by AutoCda followed by the record's own key: if
                // AutoCda were "ABC", code 125 would give "ABC125". Record and box both receive
                // it, and NomCUpdt recognises this form and renames nothing.
                const QString placeholder = GOptions().AutoCda + record->value(keyColumn()).toString();
                (*record)[QStringLiteral("NOMINATIVO")].setValue(placeholder);
                MaskEdBox16->setText(placeholder);
            }
            // Only customers have cards and tickets to rename. The flag is also set after a
            // duplicate; NomCUpdt sorts that case out by the name it finds.
            if (table == QLatin1String("tbClienti"))
                nameChanged_ = true;
        }
        return true;
    });
}

void frmClientiSA::MaskEdBox8_LostFocus()
{
    inCheckBox_ = false;
    const auto reopenNameChange = [this] { gateNameChangeTool(*this, false); };
    atRoutineExitOrEarlyReturn(QString(), reopenNameChange, [&] {
        const QString table = masterTable();
        const QString number = MaskEdBox8->text().trimmed();
        // An empty number, an unchanged one, and a window with no table or with tbX all pass
        // without a check.
        if (partyMasterMode() && DatMov->Recordset() && MaskEdBox8->text() != enteredVat_ && !number.isEmpty() &&
            !table.isEmpty() && table != QLatin1String("tbX")) {
            const db::RecordsetPtr record = DatMov->Recordset();
            // The duplicate test comes first and excludes the other: a number the user accepts as
            // a duplicate does not go through CheckPiva. The check digits are tested only for
            // agents and where ISO is blank or "IT", and the agent test comes first so that ISO is
            // not read from an agent's record.
            if (otherPartyHas(QStringLiteral("PART_IVA"), number)) {
                if (ui::MsgBox(DizionMsg(156), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo) {
                    (*record)[QStringLiteral("PART_IVA")].setValue(QString());
                    MaskEdBox8->setText(QString());
                    gateNameChangeTool(*this, false);
                    // The focus returns after the box is emptied, so MaskEdBox8_GotFocus stores
                    // the empty text as the new starting value and disables the tool again.
                    MaskEdBox8->setFocus();
                    return false;
                }
            } else if (table == QLatin1String("tbAgenti") || blankField(record->value(QStringLiteral("ISO"))) ||
                       record->value(QStringLiteral("ISO")).toString().trimmed() == QLatin1String("IT")) {
                // CheckPiva gets a copy, so nothing it does to its argument reaches the box or the
                // record. A failed check only informs; the number stays.
                QString checked = number;
                if (CheckPiva(checked) == 0)
                    ui::MsgBox(DizionMsg(msgInvalidVatNumber), ui::vbInformation, zavroTitle);
            }
        }
        return true;
    });
}

void frmClientiSA::MaskEdBox5_LostFocus()
{
    inCheckBox_ = false;
    const auto reopenNameChange = [this] { gateNameChangeTool(*this, false); };
    atRoutineExitSettling(QString(), reopenNameChange, [&] {
        const QString code = MaskEdBox5->text().trimmed();
        // A fiscal code equal to the VAT number is not put through CheckCF.
        if (partyMasterMode() && DatMov->Recordset() && !code.isEmpty() && code != MaskEdBox8->text().trimmed()) {
            const db::RecordsetPtr record = DatMov->Recordset();
            // A blank ISO counts as Italian. For agents the first test is false, so their record
            // is not asked for an ISO field.
            const bool foreign = masterTable() != QLatin1String("tbAgenti") &&
                                 !blankField(record->value(QStringLiteral("ISO"))) &&
                                 record->value(QStringLiteral("ISO")).toString().trimmed() != QLatin1String("IT");
            if (!foreign && CheckCF(code) == 0)
                ui::MsgBox(DizionMsg(msgInvalidFiscalCode), ui::vbInformation, zavroTitle);
        }
    });
}

// ---- other controls

void frmClientiSA::Combo4_LostFocus()
{
    atRoutineExit(QString(), [&] {
        const QString text = Combo4->currentText().left(20);
        Combo4->setCurrentText(text);
        const QString field = Combo4->property("DataField").toString();
        // Nothing is written while the control has no field or the window no recordset; the text
        // is still cut in the box.
        if (const db::RecordsetPtr record = DatMov->Recordset(); record && !field.isEmpty())
            (*record)[field].setValue(text);
    });
}

void frmClientiSA::Check1_Click()
{
    atRoutineExit(QString(), [&] {
        const QString field = Check1->property("DataField").toString();
        // True is stored as -1, the Visual Basic convention.
        if (const db::RecordsetPtr record = DatMov->Recordset(); record && !field.isEmpty())
            (*record)[field].setValue(Check1->isChecked() ? -1 : 0);
    });
}

void frmClientiSA::Command1_Click()
{
    atRoutineExit(QString(), [&] {
        // The field names come from the boxes, so the town lands in the set bound at the moment:
        // with suffix "2" these are CAP_CF2, LOCALIT_CF2 and PROVINC_CF2.
        SeekComuni(DatMov->Recordset(), MaskEdBox20->DataField(), MaskEdBox18->DataField(), MaskEdBox19->DataField());
        DatMov->setRecordset(DatMov->Recordset()); // the boxes show the town taken
    });
}

void frmClientiSA::Command2_Click()
{
    // Suffixes "2" and "3" both show this button and bind the same fields; only the tag still
    // tells them apart. Suffix "3" has "Altra Destinazione o Mandante" and passes "66666", suffix
    // "2" passes "12222".
    SeekCF(QStringLiteral("F"),
           tag_ == QLatin1String("Altra Destinazione o Mandante") ? QStringLiteral("66666") : QStringLiteral("12222"));
    DatMov->setRecordset(DatMov->Recordset());
}

// ---- the rename of a customer on its cards and tickets

void frmClientiSA::NomCUpdt()
{
    // The section text is put together from this variable when it is asked for, so it names the
    // step being worked on at that moment.
    QString step;
    // leave() sets the default pointer again once this returns.
    ui::setMousePointerHourglass();
    const auto section = [&] { return QStringLiteral("Sect. NomCUpdt() - ") + step; };
    atRoutineExitNamingStep(section, [&] {
        const db::RecordsetPtr record = DatMov->Recordset();
        const QString name = MaskEdBox16->text().trimmed();
        const QVariant code = record->value(QStringLiteral("CODICE"));
        // a name refused as a duplicate holds the new-record placeholder: the cards and
        // tickets keep the name they have
        if (name.isEmpty() || name == GOptions().AutoCda || name == GOptions().AutoCda + code.toString().trimmed())
            return;
        step = QStringLiteral("Customer Cards ...");
        // READPAST makes SQL Server skip rows locked by other transactions instead of waiting, so
        // such rows keep the old name. A result other than 0 ends the rename before the tickets.
        if (BloccaTbDBs(QStringLiteral("CLIENTI"), GCompanyFolder().PathDitta, QStringLiteral("tbTess"), -1,
                        QStringLiteral("UPDATE tbTess WITH (READPAST) SET NOMINATIVO = ? WHERE CODICE = ?"),
                        {name, code}) != 0)
            return;
        step = QStringLiteral("Tickets ...");
        for (const QString &year : GSession().ElencoAnni) {
            // The first blank entry ends the list of years; later entries are not looked at.
            if (year.trimmed().isEmpty())
                break;
            // Each year has its own table, named by the last two digits: "2024" gives tbMovSC24. A
            // result other than 0 for one year also stops the years after it.
            const QString table = QStringLiteral("tbMovSC") + year.trimmed().right(2);
            // only the open tickets take the new name; a closed ticket keeps the name it
            // was issued with
            if (BloccaTbDBs(QStringLiteral("FATTURE"), GCompanyFolder().PathDitta, table, -1,
                            QStringLiteral("UPDATE ") + table +
                                QStringLiteral(" WITH (READPAST) SET NOMIN_CF = ? WHERE CODICE_CF = ? AND "
                                               "(RUNDOC IS NULL OR RUNDOC = 0)"),
                            {name, code}) != 0)
                break;
        }
    });
}

// ---- the opener

void SettaIntestatario(frmClientiSA &w, const QString &callerCode, const QString &suffix, ui::DataControl *header,
                       ui::DataControl * /*rows*/, bool editable)
{
    // the window opens only when it was set up without an error
    const bool setUp = atRoutineExit(QStringLiteral("Sect. SettaIntestatario()"), [&] {
        const db::RecordsetPtr record = header->Recordset();
        // Suffix "3" borrows the fields of "2", while the tests on suffix itself still give it its
        // own mode and caption.
        const QString s = suffix == QLatin1String("3") ? QStringLiteral("2") : suffix;
        const bool master = suffix == QLatin1String("0") || suffix == QLatin1String("00");
        const bool job = callerCode == QLatin1String("3000") || callerCode == QLatin1String("3001");
        const bool card = callerCode == QLatin1String("600");

        // mode, caption and the master table of the checks
        int caption = 1245;
        QString mode;
        if (master) {
            mode = QStringLiteral("Sede legale");
        } else if (s.isEmpty()) {
            // The capital L keeps this mode out of partyMasterMode(), so a holder's name and VAT
            // number are not compared with a master table.
            mode = card || callerCode == QLatin1String("602") ? QStringLiteral("Intestatario")
                                                              : QStringLiteral("Sede Legale");
            caption = mode == QLatin1String("Intestatario") ? 791 : 1245;
        } else if (suffix == QLatin1String("1")) {
            if (card) {
                mode = QStringLiteral("Utilizzatore");
                caption = 1242;
            } else {
                // The mode stays empty here, so no test on the tag matches; only the caption tells
                // the user which address this is.
                caption = 1429;
            }
        } else if (suffix == QLatin1String("2")) {
            mode = QStringLiteral("Caricatore o Proprietario Merce");
            caption = 1243;
        } else {
            mode = QStringLiteral("Altra Destinazione o Mandante");
            caption = 1244;
        }
        w.setTag(mode);
        w.setWindowTitle(DizionMsg(caption));
        // For any other caller code the table stays empty, and the checks that need a master table
        // are skipped.
        QString table;
        if (callerCode == QLatin1String("50"))
            table = QStringLiteral("tbClienti");
        else if (callerCode == QLatin1String("51"))
            table = QStringLiteral("tbFornitori");
        else if (callerCode == QLatin1String("52"))
            table = QStringLiteral("tbAgenti");
        else if (callerCode == QLatin1String("609"))
            table = QStringLiteral("tbX");
        else if (job)
            table = QStringLiteral("tbCom");
        w.Combo4->setProperty("Tag", table);

        // the fields of the chosen set
        const bool agent = table == QLatin1String("tbAgenti");
        // Pairs a control with its field in the header; an empty field name means that the chosen
        // set has nothing for that control.
        struct Binding {
            QWidget *control;
            QString field;
        };
        QList<Binding> bindings;
        if (master) {
            const bool plain = table == QLatin1String("tbX");
            bindings = {{w.MaskEdBox16, QStringLiteral("NOMINATIVO")},
                        {w.MaskEdBox53, agent ? QString() : QStringLiteral("NOMINATIVOO")},
                        {w.MaskEdBox17, QStringLiteral("INDIRIZZO")},
                        {w.MaskEdBox20, QStringLiteral("CAP")},
                        {w.MaskEdBox18, QStringLiteral("LOCALITA")},
                        {w.MaskEdBox19, QStringLiteral("PROVINCIA")},
                        {w.MaskEdBox5, QStringLiteral("COD_FISC")},
                        {w.MaskEdBox8, QStringLiteral("PART_IVA")},
                        {w.Text5, QStringLiteral("TELEFONO")},
                        {w.Text6, QStringLiteral("FAX")},
                        {w.Text1, agent || plain ? QString() : QStringLiteral("TELEFONOO")},
                        {w.Text2, agent || plain ? QString() : QStringLiteral("FAXX")},
                        {w.Text3, agent ? QString() : QStringLiteral("PERS_RIF")},
                        {w.Check1, QString()},
                        {w.Combo4, QString()}};
        } else if (s.isEmpty()) {
            bindings = {{w.MaskEdBox16, QStringLiteral("NOMIN_CF")},
                        {w.MaskEdBox53, QStringLiteral("NOMIN_CF0")},
                        {w.MaskEdBox17, QStringLiteral("INDIRIZ_CF")},
                        {w.MaskEdBox20, QStringLiteral("CAP_CF")},
                        {w.MaskEdBox18, QStringLiteral("LOCALIT_CF")},
                        {w.MaskEdBox19, QStringLiteral("PROVINC_CF")},
                        {w.MaskEdBox5, QString()},
                        {w.MaskEdBox8, QStringLiteral("PARTIVA_CF")},
                        {w.Text5, QStringLiteral("TELEFONO")},
                        {w.Text6, QStringLiteral("FAX")},
                        {w.Text1, QString()},
                        {w.Text2, QString()},
                        {w.Text3, QStringLiteral("PERS_RIF")},
                        {w.Check1, QStringLiteral("SEDEAMM")},
                        {w.Combo4, QString()}};
        } else {
            // The field names are made by appending the suffix: "1" gives NOMIN_CF1, "2" gives
            // NOMIN_CF2. Only set "2" has a telephone, and only the others show the SEDEAMM tick.
            const bool second = s == QLatin1String("2");
            bindings = {{w.MaskEdBox16, QStringLiteral("NOMIN_CF") + s},
                        {w.MaskEdBox53, QString()},
                        {w.MaskEdBox17, QStringLiteral("INDIRIZ_CF") + s},
                        {w.MaskEdBox20, QStringLiteral("CAP_CF") + s},
                        {w.MaskEdBox18, QStringLiteral("LOCALIT_CF") + s},
                        {w.MaskEdBox19, QStringLiteral("PROVINC_CF") + s},
                        {w.MaskEdBox5, QString()},
                        {w.MaskEdBox8, QStringLiteral("PARTIVA_CF") + s},
                        {w.Text5, second ? QStringLiteral("TELEFONO_CF2") : QString()},
                        {w.Text6, QString()},
                        {w.Text1, QString()},
                        {w.Text2, QString()},
                        {w.Text3, QString()},
                        {w.Check1, second ? QString() : QStringLiteral("SEDEAMM")},
                        {w.Combo4, QString()}};
            w.Command2->setVisible(second);
        }
        // The field list is searched first because not every header has a RUNDOC. With editable
        // false the window is read-only whatever the caller code, so the exceptions for 60 and 600
        // lift only the RUNDOC rule.
        const bool readOnly = !editable || (record && record->fields().indexOf(QStringLiteral("RUNDOC")) >= 0 &&
                                            record->value(QStringLiteral("RUNDOC")).toDouble() == 1 &&
                                            callerCode != QLatin1String("60") && !card);
        for (const Binding &b : bindings)
            SettaDataField(b.control, b.field, !readOnly);
        // Hidden in every mode, Combo4 still carries the master table's name in its Tag.
        w.Combo4->setVisible(false);
        w.Check1->setVisible(!w.Check1->property("DataField").toString().isEmpty());
        w.Command1->setEnabled(!readOnly);
        w.Command2->setEnabled(!readOnly);
        // The recordset is attached after the fields are bound, so the boxes fill from the chosen
        // set and not from the design fields.
        w.DatMov->setRecordset(record);
        if (w.Check1->isVisible() && record)
            w.Check1->setChecked(partyFlag(record->value(w.Check1->property("DataField").toString())));

        // the name is edited only through "Modif. Nom.", except in a new party master
        if (suffix != QLatin1String("00") &&
            (master || (s.isEmpty() && callerCode != QLatin1String("50") && callerCode != QLatin1String("51"))))
            w.MaskEdBox16->setEnabled(false);
        // enableNameEditing turns this box on again when the user asks for a change of name.
        if (!master || suffix != QLatin1String("00"))
            w.MaskEdBox53->setEnabled(false);
        ui::Band &band = w.ActiveBar31->Bands(QStringLiteral("Principale"));
        band.Tools(2).setVisible(!readOnly && (suffix.isEmpty() || master));
        band.Tools(1).setEnabled(!readOnly);
    });
    if (setUp)
        w.showModal();
    // Reached also when the set-up failed and the window was never shown; it then detaches
    // whatever recordset DatMov had received.
    w.Unload();
}
