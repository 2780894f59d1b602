/*
 * Shows and edits the settings of the company in use and switches the working year, the working
 * date and the company. DatConf holds the settings record, DatAnni the years and DatAZ the
 * companies; the session and option globals are updated along with them. Each activation sets the
 * controls from the session, and a change of year or company first closes the other windows. Two
 * flags keep the window from reacting to itself: settingScroll_ while code moves the scroll bar,
 * busy_ while other windows close. Pending settings are written before a company switch and on
 * unloading.
 */
#include "shell/frmConf.h"

#include "core/CommonRoutines.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/StepText.h"
#include "core/WorkingYearCurrency.h"
#include "core/windows/BoundData.h"
#include "core/windows/ControlRanges.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/BoundCheckBoxes.h"
#include "shell/CompanySwitch.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"
#include "shell/RicavaVariabXX.h"
#include "shell/ShellServices.h"
#include "shell/frmConfTDL.h"
#include "shell/frmCtConfA.h"

#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The last step text of the option loader when it read every option.
const QString optionsLoaded = QStringLiteral("Loading Variables completed ...");

bool monthFirst()
{
    return GLocale().Iso == QLatin1String("US");
}

// The stored colour number (the old runtime's 0x00BBGGRR) of a colour.
long storedNumberOf(const QColor &colour)
{
    // Red sits in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    return long(colour.red()) | (long(colour.green()) << 8) | (long(colour.blue()) << 16);
}

void setButtonColour(QPushButton *button, const QColor &colour)
{
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
}

// A range rule of a numeric field: what an empty text becomes, the lowest and highest
// accepted values with the value each side is put back to and whether message 276 says so,
// the range text of the message and the global the value goes to.
struct RangeRule {
    QString empty{}; // empty: no rule of its own (the text reads 0)
    int low = 0;
    QString lowValue{}; // empty: no lower bound
    // When false, a value that is too low is put back without a word.
    bool lowMessage = false;
    int high = 0;
    QString highValue{};
    // Values above the upper bound that pass all the same, such as 61 and 62 for MaskEdBox3.
    QList<int> alsoAccepted{};
    QString suffix{};
    // Null for a box whose value goes to no global; validateRange then skips the store.
    short CompanyOptionGlobals::*global = nullptr;
};

} // namespace

// The order counts: setupUi creates the controls that the rest binds and connects, and Form_Load
// comes last because it puts pictures on both toolbars and fills the lists, which must exist by
// then.
frmConf::frmConf(QWidget *parent) : WorkWindow(QStringLiteral("frmConf"), QStringLiteral("Configurazione"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Other"), QStringLiteral("ToDoList"), QStringLiteral("Stampa"),
                               QStringLiteral("Info Tecniche"), QStringLiteral("Uscita")});
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    band.Tools(QStringLiteral("Other")).setCaption(QStringLiteral("Altro"));
    band.Tools(QStringLiteral("ToDoList")).setCaption(QStringLiteral("To Do List ...  "));
    band.Tools(QStringLiteral("Stampa")).setCaption(QStringLiteral("Stampa  "));
    band.Tools(QStringLiteral("Info Tecniche")).setCaption(QStringLiteral("Info"));
    band.Tools(QStringLiteral("Uscita")).setCaption(QStringLiteral("Uscita"));

    auto *body = addControl<QWidget>(QStringLiteral("frmConfForm"));
    setupUi(body);

    ActiveBar21 = new ui::CommandBar;
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &mailBand = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    for (const char *tool : {"Nuovo", "Modifica", "Elimina"})
        mailBand.addTool(QString::fromLatin1(tool));
    auto *place = new QVBoxLayout(ActiveBar21Place);
    place->setContentsMargins(0, 0, 0, 0);
    // The bar was created without a parent; adding it to this layout makes ActiveBar21Place its
    // parent, which deletes it with the form.
    place->addWidget(ActiveBar21);

    // The year, the working date and the numeric fields.
    DBCombo3->setRowSource(DatAZ);
    DBCombo3->setListField(QStringLiteral("TIPO"));
    MaskEdBox104->setMask(QStringLiteral("##-##-##"));
    Text2->setDataSource(DatAnni);
    Text2->setDataField(QStringLiteral("ANNO"));
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox4, MaskEdBox8, MaskEdBox18, MaskEdBox180, MaskEdBox20})
        box->setMask(QStringLiteral("9"));
    // Two digits, because MaskEdBox3 accepts 61 and 62 besides its range of 1 to 6.
    for (ui::MaskEdBox *box : {MaskEdBox3, MaskEdBox16, MaskEdBox1})
        box->setMask(QStringLiteral("99"));
    MaskEdBox17->setFormat(QStringLiteral("#,##0.00"));
    // These boxes read and write the field of DatConf's current record, so after a company switch
    // they follow the new settings record without being bound again.
    const QList<QPair<ui::MaskEdBox *, QString>> bound = {{MaskEdBox2, QStringLiteral("NUMDECD")},
                                                          {MaskEdBox4, QStringLiteral("NUMDECQ")},
                                                          {MaskEdBox3, QStringLiteral("FINDA")},
                                                          {MaskEdBox8, QStringLiteral("PRDFCOD")},
                                                          {MaskEdBox1, QStringLiteral("RITARDO")}};
    for (const auto &[box, field] : bound) {
        box->setDataSource(DatConf);
        box->setDataField(field);
    }
    auto *checks = new BoundCheckBoxes(DatConf, this);
    checks->add(Check1, QStringLiteral("CALCOF"));
    checks->add(Check2, QStringLiteral("PREVCONS"));
    checks->add(Check9, QStringLiteral("MESSAGGI"));
    checks->add(Check6, QStringLiteral("RICTAB"));
    checks->add(Check4, QStringLiteral("BACKLOGO"));
    // The signal is clicked and not toggled: it comes from the user's action, not from setChecked,
    // so showing another record's values does not pass through checkClicked.
    for (QCheckBox *box : {Check1, Check2, Check9, Check7, Check6})
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { checkClicked(box, checked); });

    connect(DBCombo3, &ui::DataCombo::Click, this, &frmConf::DBCombo3_Click);
    // valueChanged also fires when code sets the value; only a move made by the user may start a
    // change of year.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] {
        if (!settingScroll_)
            VScroll1_Change();
    });
    connect(MaskEdBox104, &ui::MaskEdBox::GotFocus, this, &frmConf::MaskEdBox104_GotFocus);
    connect(MaskEdBox104, &ui::MaskEdBox::Validate, this, &frmConf::MaskEdBox104_Validate);
    connect(MaskEdBox2, &ui::MaskEdBox::Validate, this, &frmConf::MaskEdBox2_Validate);
    connect(MaskEdBox4, &ui::MaskEdBox::Validate, this, &frmConf::MaskEdBox4_Validate);
    connect(MaskEdBox3, &ui::MaskEdBox::Validate, this, &frmConf::MaskEdBox3_Validate);
    connect(MaskEdBox8, &ui::MaskEdBox::Validate, this, &frmConf::MaskEdBox8_Validate);
    connect(MaskEdBox18, &ui::MaskEdBox::Validate, this, &frmConf::MaskEdBox18_Validate);
    connect(MaskEdBox180, &ui::MaskEdBox::Validate, this, &frmConf::MaskEdBox180_Validate);
    connect(MaskEdBox17, &ui::MaskEdBox::Validate, this, &frmConf::MaskEdBox17_Validate);
    connect(Command4, &QPushButton::clicked, this, &frmConf::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmConf::Command5_Click);

    Form_Load();
}

frmConf::~frmConf() = default;

// Gives null when the object registered as "Zero" is not a PrincTesor, so test the result before
// touching the main window's controls.
PrincTesor *frmConf::mainWindow() const
{
    return qobject_cast<PrincTesor *>(GWindows().Finestre.item(QStringLiteral("Zero")));
}

void frmConf::Form_Load()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Load()"), [&] {
        DizionForm(2, objectName(), this);
        IconList icons{QStringLiteral("Other,Data"), QStringLiteral("ToDoList,File"), QStringLiteral("Stampa,Print"),
                       QStringLiteral("Info Tecniche,Default"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
        // ActiveBar21 takes two calls, because Nuovo and Elimina are passed with 1 as the last
        // argument and Modifica with 0.
        icons = {QStringLiteral("Nuovo,New"), QStringLiteral("Elimina,Delete")};
        ActBarIco(ActiveBar21, QString(), icons, 1);
        icons = {QStringLiteral("Modifica,Edit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
        icons = {QStringLiteral("Edit,Edit")};
        ActBarIco(Command5, QString(), icons, 10);
        icons = {QStringLiteral("Legend,Legend")};
        ActBarIco(Command4, QString(), icons, 10);
        DizionCmbBx(438, 1, Combo1);
        DizionCmbBx(25, 1, Combo2);
        DizionCmbBx(440, 1, Combo3);
    });
}

void frmConf::showBackColour()
{
    const db::RecordsetPtr conf = DatConf->Recordset();
    if (!conf || !conf->hasCurrentRecord())
        return;
    // Null and 0 both leave the button's colour as it stands; any other number is turned back into
    // a colour and shown on the button.
    const QVariant colour = conf->value(QStringLiteral("BACKCOLOR"));
    if (!colour.isNull() && colour.toLongLong() != 0)
        setButtonColour(Command4, colorOfStoredNumber(long(colour.toLongLong())));
}

bool frmConf::event(QEvent *event)
{
    // The activation follows the window's frame: every time it becomes the active window of
    // the client area (from its first showing on).
    if (event->type() == QEvent::ParentChange) {
        // The frame is not there yet during construction, so the connection is made when the
        // window is put into it. watchedFrame_ prevents a second connection to the same frame,
        // which would run Form_Activate twice for each activation.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame != watchedFrame_) {
            watchedFrame_ = frame;
            connect(frame, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        // Only the step from inactive to active counts; other state changes of an
                        // active frame, such as maximizing it, do not refill the controls.
                        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                            Form_Activate();
                    });
        }
    }
    return WorkWindow::event(event);
}

// ---------------------------------------------------------------------------------------
// Activation, years and working date

int frmConf::displayedYear() const
{
    // Text2 is bound to ANNO, so this is the year of the current record of DatAnni, not the
    // position of the scroll bar. A text that is empty or not a number gives 0.
    return Text2->text().trimmed().toInt();
}

void frmConf::setScrollValue(int value)
{
    // Raises the flag just for the assignment, so the valueChanged it causes does not reach
    // VScroll1_Change. The flag is cleared afterwards, not put back to its former state, so do not
    // call this inside another stretch that relies on it.
    settingScroll_ = true;
    VScroll1->setValue(value);
    settingScroll_ = false;
}

void frmConf::setYearRange()
{
    // A scroll bar whose new range excludes its value moves that value and emits valueChanged;
    // without the flag that would be taken for a change of year.
    settingScroll_ = true;
    if (db::RecordsetPtr years = DatAnni->Recordset())
        ElabVHScroll(VScroll1, *years, QStringLiteral("ANNO"));
    settingScroll_ = false;
}

void frmConf::Form_Activate()
{
    // Closing the other windows can bring this one to the front in the middle of a year or company
    // change. Going on here would move the years and companies while VScroll1_Change or
    // DBCombo3_Click is still working with them.
    if (busy_)
        return;
    atRoutineBoundary(QStringLiteral("Sect. Form_Activate()"), [&] {
        const db::RecordsetPtr years = DatAnni->Recordset();
        if (!years || years->State() != db::adStateOpen)
            return;
        setYearRange();
        const std::optional<QDate> working = dateOfStoredText(GSession().DataLavoro);
        // A working date that cannot be read is looked up as year 0 and normally ends in message
        // 135 below.
        const int year = working ? working->year() : 0;
        if (years->RecordCount() > 0) {
            // Find searches forward from the current record, so the search has to start at the
            // first one.
            years->MoveFirst();
            years->Find(QStringLiteral("ANNO = '%1'").arg(year));
        }
        if (years->Eof()) {
            // The working date's year is not among the years: the last one becomes current, and
            // the company and date boxes are left untouched.
            if (years->RecordCount() > 0)
                years->MoveLast();
            ui::MsgBox(DizionMsg(135), ui::vbInformation, zavroTitle);
            return;
        }
        setScrollValue(year);
        const db::RecordsetPtr companies = DatAZ->Recordset();
        const int company = int(vb::Val(GCompanyFolder().PathDitta.right(4)));
        if (companies && companies->RecordCount() > 0) {
            companies->MoveFirst();
            companies->Find(QStringLiteral("CODICE = %1").arg(company));
            if (!companies->Eof())
                DBCombo3->setText(companies->value(QStringLiteral("TIPO")).toString());
        }
        MaskEdBox104->setText(GSession().DataLavoro);
    });
}

void frmConf::setWorkingDate(const QString &date)
{
    // The date is six digits without separators and the year comes last in both orders: 150324 and
    // 031524 both give 24 for AnnoTab. Changing DataLavoro alone would leave AnnoTab and the
    // company's years behind, so every change of date in this window comes through here.
    GSession().DataLavoro = date;
    GSession().AnnoTab = date.right(2);
    if (db::RecordsetPtr years = DatAnni->Recordset())
        EserciziAzienda(*years, 0);
}

void frmConf::showWorkingDateInStatusBar()
{
    // Without a main window, status bar or panel SB4 nothing is shown and nothing fails. The
    // format keeps a leading zero: 050324 appears as 05-03-24.
    if (PrincTesor *main = mainWindow()) {
        if (ui::Band *status = main->ActiveBarPrc->findBand(QStringLiteral("zStatusBar")))
            if (ui::Tool *panel = status->findTool(QStringLiteral("SB4")))
                panel->setCaption(vb::Format(GSession().DataLavoro, QStringLiteral("0#-##-##")));
    }
}

// With the years 2021, 2023 and 2024, asking for 2022 lands on 2023 going up and on 2021 going
// down. Asking for 2026 going up finds nothing and takes 2024; asking for 2019 going down takes
// 2021. No years at all leaves everything as it is.
void frmConf::moveToYear(int year, bool upwards)
{
    const db::RecordsetPtr years = DatAnni->Recordset();
    if (!years || years->RecordCount() <= 0)
        return;
    // The year itself, else the nearest one beyond it in the direction of the move (the
    // years are in ascending order), else the last one on that side.
    QVariant target;
    years->MoveFirst();
    while (!years->Eof()) {
        const int anno = years->value(QStringLiteral("ANNO")).toString().trimmed().toInt();
        if (anno == year || (upwards && anno > year)) {
            target = years->Bookmark();
            break;
        }
        // Going down, each smaller year replaces the one noted before, so the nearest below
        // remains unless the exact year turns up. This works only because the years ascend.
        if (!upwards && anno < year)
            target = years->Bookmark();
        years->MoveNext();
    }
    if (target.isNull()) {
        if (upwards)
            years->MoveLast();
        else
            years->MoveFirst();
    } else {
        years->setBookmark(target);
    }
    // The year reached can differ from the one asked for, so the scroll bar is set from the
    // record; otherwise the bar and Text2 would disagree.
    setScrollValue(years->value(QStringLiteral("ANNO")).toString().trimmed().toInt());
}

void frmConf::VScroll1_Change()
{
    atRoutineExit(QStringLiteral("Sect. VScroll1_Change()"), [&] {
        const int value = VScroll1->value();
        const int shown = displayedYear();
        // Nothing to do when the bar already agrees with the displayed year; the windows stay
        // open.
        if (value == shown)
            return;
        ui::setMousePointerHourglass();
        // Keeps Form_Activate out while the windows close. The flag is lowered before the result
        // is examined, so a refusal does not leave activation blocked.
        busy_ = true;
        const bool closed = closeOtherWindows(this);
        busy_ = false;
        if (!closed) {
            // A window stayed open, so the year does not change: the bar returns to the year still
            // displayed and message 9645 says so.
            setScrollValue(shown);
            ui::MsgBox(DizionMsg(9645), ui::vbInformation, zavroTitle);
        } else {
            QCoreApplication::processEvents();
            moveToYear(value, shown < value);
            // Read back after the move, because moveToYear may have stopped at another year than
            // the bar's value; the working date must match the year really shown.
            const QString year = Text2->text().trimmed();
            setWorkingDate(workingDateInYear(GSession().DataLavoro, year.toInt(), monthFirst()));
            MaskEdBox104->setText(GSession().DataLavoro);
            showWorkingDateInStatusBar();
            // the new year's currency, and the company's default VAT rate with it
            loadCurrencyAndVat();
            if (PrincTesor *main = mainWindow())
                main->ActiveBarPrc->RecalcLayout();
        }
    });
}

void frmConf::MaskEdBox104_GotFocus()
{
    // The mask ##-##-## shows eight characters, so the whole date is selected and typing replaces
    // it.
    MaskEdBox104->setSelection(0, 8);
}

void frmConf::MaskEdBox104_Validate(bool &cancel)
{
    // cancel stays false throughout: the focus may always leave this box, and a bad entry is
    // replaced instead of being held.
    cancel = false;
    atRoutineBoundary(QStringLiteral("Sect. MaskEdBox104_Validate()"), [&] {
        QString typed = MaskEdBox104->ClipText().trimmed();
        // Fewer than six digits is no complete date: the session's date returns to the box, and
        // the comparison below then ends the routine with nothing changed.
        if (typed.size() < 6) {
            MaskEdBox104->setText(GSession().DataLavoro);
            typed = GSession().DataLavoro;
        }
        if (typed == GSession().DataLavoro)
            return;
        // The date must lie in the displayed year; a rejected date has been told (222) and
        // the working date is back in the box.
        if (VerifData(*MaskEdBox104, 1, displayedYear() % 100, -1) != -1)
            return;
        // Reached only when VerifData accepted the date for the displayed year, which it gets as
        // two digits (2024 % 100 = 24). The text is read again from the box, which VerifData was
        // given to work on.
        setWorkingDate(MaskEdBox104->ClipText().trimmed());
        showWorkingDateInStatusBar();
    });
}

// ---------------------------------------------------------------------------------------
// Numeric fields and check boxes

void frmConf::validateRange(ui::MaskEdBox *box, bool &cancel)
{
    // The rules are found by the box's object name, so renaming a control in the form silently
    // drops its check. For example, 7 in MaskEdBox4 exceeds 4, brings message 276 with (1-4)! and
    // becomes 2, while 1 in MaskEdBox2 becomes 2 without a message.
    static const QList<QPair<QString, RangeRule>> rules = {
        {QStringLiteral("MaskEdBox2"),
         {.low = 2,
          .lowValue = QStringLiteral("2"),
          .high = 6,
          .highValue = QStringLiteral("2"),
          .suffix = QStringLiteral(" (2-6)!"),
          .global = &CompanyOptionGlobals::NumDecPrz}},
        {QStringLiteral("MaskEdBox4"),
         {.empty = QStringLiteral("2"),
          .low = 1,
          .lowValue = QStringLiteral("2"),
          .lowMessage = true,
          .high = 4,
          .highValue = QStringLiteral("2"),
          .suffix = QStringLiteral(" (1-4)!"),
          .global = &CompanyOptionGlobals::NumDecQta}},
        {QStringLiteral("MaskEdBox3"),
         {.empty = QStringLiteral("2"),
          .low = 1,
          .lowValue = QStringLiteral("2"),
          .lowMessage = true,
          .high = 6,
          .highValue = QStringLiteral("2"),
          .alsoAccepted = {61, 62},
          .suffix = QStringLiteral(" (1-6)!"),
          .global = &CompanyOptionGlobals::FindA}},
        {QStringLiteral("MaskEdBox8"),
         {.low = 1,
          .lowValue = QStringLiteral("1"),
          .high = 4,
          .highValue = QStringLiteral("1"),
          .suffix = QStringLiteral(" (1-4)!"),
          .global = &CompanyOptionGlobals::PrdfCod}},
        {QStringLiteral("MaskEdBox18"),
         {.high = 2, .highValue = QStringLiteral("0"), .suffix = QStringLiteral(" (0-2)!")}},
        {QStringLiteral("MaskEdBox180"),
         {.high = 2, .highValue = QStringLiteral("0"), .suffix = QStringLiteral(" (0-2)!")}},
    };
    cancel = false;
    atRoutineBoundary(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_Validate()"), [&] {
        const RangeRule *rule = nullptr;
        for (const auto &[name, r] : rules)
            if (name == box->objectName())
                rule = &r;
        if (!rule)
            return;
        const auto outOfRange = [&](const QString &value) {
            ui::MsgBox(DizionMsg(276) + rule->suffix, ui::vbInformation, zavroTitle);
            box->setText(value);
            // A correction made by code has to count as an edit too, so that the bound field takes
            // the corrected value and not the typed one.
            box->setDataChanged(true);
        };
        const QString typed = box->ClipText().trimmed();
        // An empty text reads as 0. With no rule for empty, MaskEdBox2 therefore falls below its
        // lower bound and gets 2, whereas MaskEdBox18 has no lower bound and stays empty.
        const int value = int(vb::Val(typed));
        // Tested before the bounds: otherwise an empty MaskEdBox4 would count as 0, below 1, and
        // bring up the range message instead of quietly taking its default of 2.
        if (typed.isEmpty() && !rule->empty.isEmpty()) {
            box->setText(rule->empty);
            box->setDataChanged(true);
        } else if (!rule->lowValue.isEmpty() && value < rule->low) {
            if (rule->lowMessage) {
                outOfRange(rule->lowValue);
            } else {
                box->setText(rule->lowValue);
                box->setDataChanged(true);
            }
        } else if (value > rule->high && !rule->alsoAccepted.contains(value)) {
            outOfRange(rule->highValue);
        }
        // Read again from the box and not from value, which still holds what was typed: after 7 is
        // corrected to 2, the global must receive 2.
        if (rule->global)
            GOptions().*(rule->global) = short(vb::Val(box->ClipText()));
    });
}

void frmConf::MaskEdBox2_Validate(bool &cancel)
{
    validateRange(MaskEdBox2, cancel);
}

void frmConf::MaskEdBox4_Validate(bool &cancel)
{
    validateRange(MaskEdBox4, cancel);
}

void frmConf::MaskEdBox3_Validate(bool &cancel)
{
    validateRange(MaskEdBox3, cancel);
}

void frmConf::MaskEdBox8_Validate(bool &cancel)
{
    validateRange(MaskEdBox8, cancel);
}

void frmConf::MaskEdBox18_Validate(bool &cancel)
{
    validateRange(MaskEdBox18, cancel);
}

void frmConf::MaskEdBox180_Validate(bool &cancel)
{
    validateRange(MaskEdBox180, cancel);
}

void frmConf::MaskEdBox17_Validate(bool &cancel)
{
    // Unlike the range boxes, this one can keep the focus: any result of VerifNumMask other than 0
    // cancels leaving it.
    cancel = VerifNumMask(*MaskEdBox17, QStringLiteral("0")) != 0;
}

void frmConf::checkClicked(QCheckBox *box, bool checked)
{
    // The option global changes with the click itself, before the settings record is written, so
    // code that reads the global sees the new choice at once. Writing the fields is left to the
    // bindings made in the constructor.
    if (box == Check1)
        GOptions().CalcOF = checked;
    else if (box == Check2)
        GOptions().PrevCons = checked;
    else if (box == Check9)
        GOptions().Messaggi = checked;
    else if (box == Check7)
        GOptions().FrzRic = checked;
    else if (box == Check6)
        GOptions().RicTab = checked;
}

// ---------------------------------------------------------------------------------------
// Colour and logo

void frmConf::Command4_Click()
{
    atRoutineExit(QStringLiteral("Sect. Command4_Click()"), [&] {
        const db::RecordsetPtr conf = DatConf->Recordset();
        // Stays an invalid colour when there is no record or BACKCOLOR is null, so the dialog
        // opens without a colour taken from the settings.
        QColor initial;
        if (conf && conf->hasCurrentRecord() && !conf->value(QStringLiteral("BACKCOLOR")).isNull())
            initial = colorOfStoredNumber(long(conf->value(QStringLiteral("BACKCOLOR")).toLongLong()));
        const std::optional<QColor> colour = ui::ChooseColor(initial);
        // Closing the dialog without a choice changes nothing. Otherwise the button and the main
        // window show the colour at once, even when there is no settings record to store it in.
        if (colour && colour->isValid()) {
            setButtonColour(Command4, *colour);
            if (PrincTesor *main = mainWindow())
                main->setBackColor(*colour);
            if (conf && conf->hasCurrentRecord())
                AggRecAdo(1, conf, QStringLiteral("BACKCOLOR"), qlonglong(storedNumberOf(*colour)));
        }
    });
}

void frmConf::Command5_Click()
{
    atRoutineExit(QStringLiteral("Sect. Command5_Click()"), [&] {
        QString filter;
        QString title = QStringLiteral("Zavro: File Logo .Bmp");
        QString folder = GFolders().PathImmagini;
        const QString path = DocApriFile(QStringLiteral("O"), filter, title, folder, this);
        const db::RecordsetPtr conf = DatConf->Recordset();
        // An empty path means that no file was chosen; the logo already stored then stays.
        if (!path.isEmpty() && conf && conf->hasCurrentRecord())
            AggRecAdo(1, conf, QStringLiteral("PATHLOGO"), path);
    });
}

// ---------------------------------------------------------------------------------------
// Company switch

void frmConf::rebind(ui::DataControl *control, const QString &connectionString, const QString &statement,
                     const db::RecordsetPtr &recordset)
{
    // The recordset is already open when it gets here. The connection and statement must still be
    // set along with it, because switchTo reads both back to undo a switch and QueryUnload takes
    // an empty connection string to mean that there is nothing to save.
    control->setConnectionString(connectionString);
    control->setRecordSource(statement);
    control->setRecordset(recordset);
}

void frmConf::DBCombo3_Click()
{
    PrincTesor *main = mainWindow();
    QProgressBar *progress = main ? main->ProgressBar1 : nullptr;
    const auto setProgress = [&](int value) {
        if (progress)
            progress->setValue(value);
    };
    QString step;
    QString problem;
    PendingError pending;
    // Covers refusals as well as errors: a window that would not close sets failed and problem,
    // whereas an exception sets failed and pending.
    bool failed = false;
    int connectionState = 0;
    ConnectionPtr optionsConnection;
    db::RecordsetPtr options;
    db::RecordsetPtr options1;
    const db::RecordsetPtr companies = DatAZ->Recordset();
    QVariant previous;
    QString previousName;
    ui::setMousePointerHourglass();
    busy_ = true;
    try {
        setStepText(step, QStringLiteral("pre-loading ..."));
        const int chosen = DBCombo3->currentIndex();
        if (companies && companies->hasCurrentRecord()) {
            // The row and name in use before the switch; both are needed to put the choice back
            // after a failure.
            previous = companies->Bookmark();
            previousName = companies->value(QStringLiteral("TIPO")).toString();
        }
        // Goes on only for a choice that is a row of the list and bears another name than the
        // current record; picking the same company again does nothing.
        if (companies && chosen >= 0 && chosen < companies->RecordCount() && DBCombo3->Text() != previousName) {
            if (progress)
                progress->setRange(0, 100);
            setProgress(30);
            // The list counts from 0 and the recordset from 1, so the first entry, index 0, is
            // record 1. This requires the list to show the companies in the order of the
            // recordset.
            companies->setAbsolutePosition(chosen + 1);
            // What the switch needs of the chosen company, read before anything else can move
            // the companies.
            const QString name = DBCombo3->Text().trimmed();
            // The folder names carry three digits: CODICE 5 becomes 005.
            const QString code = vb::Format(companies->value(QStringLiteral("CODICE")), QStringLiteral("000"));
            const QString rete = companies->value(QStringLiteral("RETE")).toString();
            const QVariant chosenRow = companies->Bookmark();

            setStepText(step, QStringLiteral("Closing forms ..."));
            failed = !closeOtherWindows(this);
            if (failed) {
                problem = DizionMsg(9645);
            } else {
                // Closing windows can run other code that moves the companies, so the chosen row
                // is made current again.
                companies->setBookmark(chosenRow);
                setStepText(step, QStringLiteral("Paths definition ..."));
                setProgress(60);
                // The chosen company's folder is already in use: nothing more to do.
                if (GFolders().PathZavro + QStringLiteral("DITTE\\DITTA") + code + u'\\' != GCompanyFolder().PathDitta)
                    failed = !switchTo(foldersOfCompany(CompanyFolders::current(), code, rete), name, step, problem,
                                       connectionState, optionsConnection, options, options1);
            }
        }
    } catch (const std::exception &e) {
        // The exception is kept, not reported here, so that the flag, the company choice and the
        // connection are dealt with first on every path.
        pending = PendingError::from(e);
        failed = true;
    }
    busy_ = false;
    if (failed) {
        // The company in use stays chosen.
        try {
            // An error while putting the choice back is dropped, so that the message below still
            // tells of the first one.
            if (!previous.isNull())
                companies->setBookmark(previous);
            DBCombo3->setText(previousName);
        } catch (const std::exception &) {
        }
    }
    // step still names the stage that was running when the error came, so the message shows how
    // far the switch had got.
    MsgErrore(pending, QStringLiteral("Sect. DBCombo3_Click() - ") + step);
    // switchTo hands this connection out through its parameter so that it is closed here whether
    // the switch succeeded, was refused or threw.
    closeIfOpen(optionsConnection);
    setProgress(0);
    ui::setMousePointerDefault();
    // Every failure ends with message 9640; when a reason such as an open window is known, it
    // stands above it.
    if (failed)
        ui::MsgBox((problem.isEmpty() ? QString() : problem + crlf + crlf) + DizionMsg(9640), ui::vbInformation,
                   zavroTitle);
}

// Returns false for a refusal and throws for an error. Up to the snapshot nothing has been
// replaced, so those exits need no undoing; after it, both kinds of failure run putBack first. The
// reference parameters let DBCombo3_Click report the step and the problem and close the
// connection.
bool frmConf::switchTo(const CompanyFolders &target, const QString &name, QString &step, QString &problem,
                       int &connectionState, ConnectionPtr &optionsConnection, db::RecordsetPtr &options,
                       db::RecordsetPtr &options1)
{
    PrincTesor *main = mainWindow();
    const auto setProgress = [&](int value) {
        if (main)
            main->ProgressBar1->setValue(value);
    };

    // The company in use keeps its pending settings.
    setStepText(step, QStringLiteral("Saving data ..."));
    short noLock = 0;
    // This must come while DatConf still holds the old company's record. A result other than 0
    // means that the settings could not be saved, and the switch stops before anything is
    // replaced.
    if (const db::RecordsetPtr conf = DatConf->Recordset();
        conf && conf->hasCurrentRecord() && BlockDBAdo(BlockWrite, conf, QString(), noLock) != 0)
        return false;

    // Everything the switch needs of the new company is opened before anything changes.
    setStepText(step, QStringLiteral("Opening databases ..."));
    setProgress(90);
    CompanyDatabases databases;
    if (!openCompanyDatabases(target.PathDitta, databases, problem))
        return false;

    // All that putBack needs is read here, because target.apply and the two rebinds replace it.
    // The old recordsets are held as well, so undoing needs no reopening.
    const CompanyState before = CompanyState::current(main);
    const QString oldSettingsConnection = DatConf->ConnectionString();
    const QString oldSettingsSource = DatConf->RecordSource();
    const db::RecordsetPtr oldSettings = DatConf->Recordset();
    const QString oldYearsConnection = DatAnni->ConnectionString();
    const QString oldYearsSource = DatAnni->RecordSource();
    const db::RecordsetPtr oldYears = DatAnni->Recordset();
    const QString oldDate = MaskEdBox104->ClipText();
    const auto putBack = [&] {
        before.restore(main);
        rebind(DatConf, oldSettingsConnection, oldSettingsSource, oldSettings);
        rebind(DatAnni, oldYearsConnection, oldYearsSource, oldYears);
        // The range is set before the value because a scroll bar forces a value into its current
        // range: with the new company's years still in place, the old year could be cut off. It
        // works from DatAnni, so the rebind has to come first.
        setYearRange();
        if (oldYears && oldYears->hasCurrentRecord())
            setScrollValue(displayedYear());
        MaskEdBox104->setText(oldDate);
        showBackColour();
    };

    try {
        target.apply();
        rebind(DatConf, databases.settingsConnection, CompanyDatabases::settingsStatement, databases.settings);
        rebind(DatAnni, databases.yearsConnection, CompanyDatabases::yearsStatement, databases.years);
        setYearRange();
        // The new company opens on its last year. The years ascend, so that is the last record,
        // and the scroll bar is set to the same year.
        databases.years->MoveLast();
        setScrollValue(databases.lastYear);
        setStepText(step, QStringLiteral("General settings ..."));
        setProgress(100);
        // The working date is carried into the new company's last year before the options and the
        // currency are loaded.
        setWorkingDate(workingDateInYear(GSession().DataLavoro, databases.lastYear, monthFirst()));
        MaskEdBox104->setText(GSession().DataLavoro);
        showBackColour();

        RicavaVariabXX(2, main, step, connectionState, optionsConnection, options, options1);
        // The loader tells its outcome through step, not a return value: only its closing text
        // counts as success. The constant optionsLoaded must therefore match that text letter for
        // letter, or every switch would be undone.
        if (step != optionsLoaded) {
            // The loader has told what failed; the company in use comes back whole.
            putBack();
            return false;
        }
        // the new company's working year: its currency, and the rate of its default VAT code
        loadCurrencyAndVat();
        // Set only once the options are loaded, so that a refused load never puts the new
        // company's name in the session or the status bar.
        GSession().NomeDitta = name;
        if (main) {
            ui::Tool &panel = main->ActiveBarPrc->Bands(QStringLiteral("zStatusBar")).Tools(QStringLiteral("SB2"));
            panel.setCaption(companyPanelCaption(panel.Caption(), GSession().NomeDitta));
            main->ActiveBarPrc->RecalcLayout();
        }
        setStepText(step, QStringLiteral("Operations completed ..."));
        return true;
    } catch (...) {
        // The old company is restored before the exception goes on to DBCombo3_Click, which
        // reports it and puts the old choice back in the list.
        putBack();
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// Toolbar, technical information and closing

void frmConf::onToolClick(ui::Tool *tool)
{
    atRoutineExit(QString(), [&] {
        const QString name = tool->Name();
        if (name == QLatin1String("Other")) {
            openOther();
        } else if (name == QLatin1String("ToDoList")) {
            openToDoList();
        } else if (name == QLatin1String("Stampa")) {
            askAndPrintWindowImage(this);
        } else if (name == QLatin1String("Info Tecniche")) {
            InfoTecniche();
        } else if (name == QLatin1String("Uscita")) {
            ui::setMousePointerDefault();
            Uscita();
        }
    });
}

void frmConf::openToDoList()
{
    // Created outside the guarded block so that unload and delete still follow when something
    // inside it fails.
    auto *dialog = new frmConfTDL(this);
    atRoutineExit(QString(), [&] {
        // The dialog gets this window's own recordset, not a copy, so both work on the same
        // current settings record.
        dialog->DatConf->setRecordset(DatConf->Recordset());
        QCoreApplication::processEvents();
        dialog->ElabCmb1x();
        dialog->showModally();
    });
    dialog->unload();
    delete dialog;
}

void frmConf::openOther()
{
    auto *dialog = new frmCtConfA(this);
    atRoutineExit(QString(), [&] {
        // The title is taken from the tool's caption as displayed, so the dialog and the button
        // that opened it bear the same text.
        dialog->setWindowTitle(
            ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Other")).Caption());
        dialog->DatConf1->setRecordset(DatConf->Recordset());
        QCoreApplication::processEvents();
        dialog->showModally();
    });
    dialog->unload();
    delete dialog;
}

QString frmConf::technicalInformation()
{
    MainWindowLink *main = mainWindowLink();
    const QString caption = main && main->frame() ? main->frame()->windowTitle() : QString();
    const QString programFile = GFolders().PathZavro + QStringLiteral("VORADOV.EXE");
    // Paths are kept with backslashes; hostPath gives the form that the file system is asked with,
    // while the error below names the file in the kept form.
    const QFileInfo program(db::hostPath(programFile));
    if (!program.isFile())
        throw vb::VbError(53, QStringLiteral("File not found: ") + programFile);
    // The file's date in the order of FmtData ("ddmmyy", "mmddyy"), with "-" between the parts.
    const QString order =
        GLocale().FmtData.trimmed().isEmpty() ? QStringLiteral("ddmmyy") : GLocale().FmtData.trimmed();
    // The six-letter order is cut after the second and fourth letters: ddmmyy becomes dd-mm-yy.
    // Whatever follows the fourth letter is the year, so ddmmyyyy would give dd-mm-yyyy.
    const QString pattern = order.left(2) + u'-' + order.mid(2, 2) + u'-' + order.mid(4);
    // A setting that begins with pg:, in capitals or not, means the PostgreSQL server; anything
    // else, including an empty one, is reported as SQLite.
    const bool server = GInstallation().SqlServer.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive);

    // Each entry is one line of the note, and the empty strings become blank lines between the
    // sections.
    QStringList lines;
    lines << QStringLiteral("- Fonts used for then prints:")
          << QStringLiteral("  normal -> Courier New - compressed -> Orator BT") << QString();
    lines << QStringLiteral("- Default browsing: the desktop's default browser") << QString();
    lines << QStringLiteral("- Default paths:") << QStringLiteral("  main -> ") + GFolders().PathZavro
          << QStringLiteral("  common db -> ") + GFolders().PathAltro
          << QStringLiteral("  companies -> ") + GCompanyFolder().PathDitta
          << QStringLiteral("  shared directory (Client side) -> ") + GFolders().CartellaCondivisa
          << QStringLiteral("  prints -> ") + GFolders().CartellaStampe
          << QStringLiteral("  language definition -> ") + GLocale().Iso << QString();
    lines << QStringLiteral("- ") + caption.left(10).trimmed() + u':' << QStringLiteral("  owner -> Doderi")
          << QStringLiteral("  version -> ") + programVersion()
          << QStringLiteral("  byte -> ") +
                 vb::Format(double(program.size()), QStringLiteral("#,##0"), vb::Locale::forIso(GLocale().Iso))
          << QStringLiteral("  creation date -> ") + vb::Format(program.lastModified().date(), pattern) << QString();
    lines << QStringLiteral("- Tool for the preview prints:") << QStringLiteral("  the program's own report renderer")
          << QString();
    lines << QStringLiteral("- Database used:")
          << (server ? QStringLiteral("  PostgreSQL server") : QStringLiteral("  SQLite (one file per database)"));
    return lines.join(crlf);
}

void frmConf::InfoTecniche()
{
    // When the program file is missing, technicalInformation throws error 53; it is reported under
    // this section and no note opens.
    atRoutineExit(QStringLiteral("Sect. InfoTecniche()"), [&] {
        short mode = 8;
        short editable = 0;
        VisNote(mode, technicalInformation(), 0, editable);
    });
}

void frmConf::QueryUnload()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_QueryUnload()"), [&] {
        short noLock = 0;
        // With no connection string DatConf was never bound to a company, so its recordset is not
        // asked for and there is nothing to write.
        const db::RecordsetPtr conf = DatConf->ConnectionString().isEmpty() ? nullptr : DatConf->Recordset();
        if (conf && conf->hasCurrentRecord())
            BlockDBAdo(BlockWrite, conf, QString(), noLock);
    });
}

void frmConf::Form_Unload()
{
    // The pending settings are written first, while the window and its DatConf are still whole;
    // the base class unloads the window last.
    QueryUnload();
    ui::setMousePointerDefault();
    WorkWindow::Form_Unload();
}
