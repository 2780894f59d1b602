/*
 * Builds the dialog in which the user picks a print and its conditions, and carries that choice
 * back to the caller. The constructor makes the controls and wires their signals; the rules of the
 * print families sit in free functions that receive the dialog and change its controls.
 * ElabStmpPrs fills the custom print list, chooseCustomPrint narrows DatSttp to the picked
 * definition and runChosenCustomPrint reads that same recordset, so they have to run in this
 * order. Confirming and leaving both just hide the window: tag_ tells them apart, because reject()
 * empties it.
 */
#include "printing/frmSqlXX.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "documents/engine/WarehouseList.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/PrintSelectionRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// A function-local static gives one runner for all the dialogs, built at first use. The reference
// lets setModalRunner replace it and showModal read it.
std::function<void(frmSqlXX &)> &modalRunner()
{
    static std::function<void(frmSqlXX &)> runner;
    return runner;
}

const QString tagProperty = QStringLiteral("Tag");

ui::MaskEdBox *maskBox(QWidget *parent, const QString &name, const QString &mask)
{
    auto *box = new ui::MaskEdBox(parent);
    box->setObjectName(name);
    box->setMask(mask);
    return box;
}

QPushButton *searchButton(QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    return button;
}

} // namespace

frmSqlXX::frmSqlXX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlXX"));
    setWindowTitle(QStringLiteral("Tipi di Stampe"));
    // A fixed-size window with only a title and a close button, which QDialog turns into a call of
    // reject().
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    band.addTool(QStringLiteral("Anteprima"), ui::ButtonTool, QStringLiteral("Anteprima"))
        .setToolTipText(QStringLiteral("Anteprima (F7)"));
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"))
        .setToolTipText(QStringLiteral("Stampa (F8)"));
    ui::Tool &custom = band.addTool(QStringLiteral("Stampa Pers."), ui::ComboBoxTool, QStringLiteral("Stampa Pers."));
    custom.setToolTipText(QStringLiteral("Stampe personalizzate"));
    // laid out hidden: shown when the caller's area has custom prints
    custom.setVisible(false);
    layout->addWidget(ActiveBar21);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *options = new QVBoxLayout(Frame1);
    // The index counts from 0, the names and option() from 1: i = 4 makes "Opt5", which starts
    // disabled and is stored in options_[4].
    for (int i = 0; i < 10; ++i) {
        auto *option = new QRadioButton(i == 0 ? QStringLiteral("Stampa Videata") : QStringLiteral("....."), Frame1);
        option->setObjectName(QStringLiteral("Opt%1").arg(i + 1));
        // the options after the fourth are offered only by the callers that name them
        option->setEnabled(i < 4);
        options->addWidget(option);
        options_[size_t(i)] = option;
    }
    // The named members point at the same buttons as the array, so a change made through one is
    // seen through the other.
    Opt1 = options_[0];
    Opt2 = options_[1];
    Opt3 = options_[2];
    Opt4 = options_[3];
    Opt5 = options_[4];
    Opt6 = options_[5];
    Opt7 = options_[6];
    Opt8 = options_[7];
    Opt9 = options_[8];
    Opt10 = options_[9];
    layout->addWidget(Frame1);

    auto *conditions = new QFormLayout;
    layout->addLayout(conditions);
    auto *dates = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Dal"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    MaskEdBox1 = maskBox(this, QStringLiteral("MaskEdBox1"), QStringLiteral("##-##-##"));
    Label2 = new QLabel(QStringLiteral("al"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    MaskEdBox2 = maskBox(this, QStringLiteral("MaskEdBox2"), QStringLiteral("##-##-##"));
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(MaskEdBox1),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(MaskEdBox2)})
        dates->addWidget(w);
    conditions->addRow(dates);

    auto *main = new QHBoxLayout;
    MaskEdBox5 = maskBox(this, QStringLiteral("MaskEdBox5"), QStringLiteral(">") + QString(15, u'&'));
    MaskEdBox3 = maskBox(this, QStringLiteral("MaskEdBox3"), QStringLiteral(">") + QString(40, u'&'));
    Command3 = searchButton(this, QStringLiteral("Command3"));
    main->addWidget(MaskEdBox5);
    main->addWidget(MaskEdBox3);
    main->addWidget(Command3);
    conditions->addRow(main);

    auto *second = new QHBoxLayout;
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    MaskEdBox4 = maskBox(this, QStringLiteral("MaskEdBox4"), QStringLiteral(">") + QString(40, u'&'));
    Command6 = searchButton(this, QStringLiteral("Command6"));
    second->addWidget(Text3);
    second->addWidget(MaskEdBox4);
    second->addWidget(Command6);
    conditions->addRow(second);

    auto *third = new QHBoxLayout;
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    MaskEdBox6 = maskBox(this, QStringLiteral("MaskEdBox6"), QStringLiteral(">") + QString(20, u'&'));
    MaskEdBox6->setToolTip(QStringLiteral("Reparto"));
    Command66 = searchButton(this, QStringLiteral("Command66"));
    third->addWidget(Text2);
    third->addWidget(MaskEdBox6);
    third->addWidget(Command66);
    conditions->addRow(third);

    Label3 = new QLabel(QStringLiteral("Livello Distinta"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    conditions->addRow(Label3, Combo1);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setToolTip(QStringLiteral("Riferito ai soli Materiali, facenti parte la Distinta Base"));
    Combo2->setVisible(false);
    conditions->addRow(Combo2);
    Label4 = new QLabel(QStringLiteral("Estero"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Combo3 = new QComboBox(this);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    conditions->addRow(Label4, Combo3);
    Combo500 = new QComboBox(this);
    Combo500->setObjectName(QStringLiteral("Combo500"));
    Combo500->setToolTip(QStringLiteral("Deposito corrente"));
    Combo500->setVisible(false);
    conditions->addRow(Combo500);
    auto *checks = new QHBoxLayout;
    Check1 = new QCheckBox(QStringLiteral("-"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("per tutti Gruppi Merceologici ..."));
    Check2 = new QCheckBox(QStringLiteral("Solo Articoli"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check3 = new QCheckBox(QStringLiteral("..."), this);
    Check3->setObjectName(QStringLiteral("Check3"));
    checks->addWidget(Check1);
    checks->addWidget(Check2);
    checks->addWidget(Check3);
    conditions->addRow(checks);

    // From here on the controls are children of the dialog but in no layout: they hold values,
    // such as the caller code that customPrintCaller reads from `vrf`, and are not meant to be
    // seen.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);
    vrf = new QLabel(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->setVisible(false);
    DatSttp = new ui::DataControl(this);
    DatSttp->setObjectName(QStringLiteral("DatSttp"));
    DatSttp->setVisible(false);
    DatSttpp = new ui::DataControl(this);
    DatSttpp->setObjectName(QStringLiteral("DatSttpp"));
    DatSttpp->setVisible(false);

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSqlXX::ActiveBar21_ToolClick);
    // The signal comes for the bar's combo tools by name, so the handler filters on the one it
    // serves.
    connect(ActiveBar21, &ui::CommandBar::ComboSelChange, this, [this](ui::Tool *t) {
        if (t && t->Name() == QLatin1String("Stampa Pers."))
            chooseCustomPrint(t->CBListIndex());
    });
    // `clicked` and, for Combo1, `activated` answer the user and not setChecked or
    // setCurrentIndex. Rules that set these controls from code therefore do not start the handlers
    // again.
    connect(Opt1, &QRadioButton::clicked, this, [this] { Opt1_Click(); });
    for (int i = 2; i <= 10; ++i)
        connect(option(i), &QRadioButton::clicked, this, [this, i] { optionClicked(*this, i); });
    connect(Command3, &QPushButton::clicked, this, [this] { searchMainSubject(); });
    connect(Command6, &QPushButton::clicked, this, [this] { searchSecondSubject(); });
    connect(Command66, &QPushButton::clicked, this, [this] { searchThirdSubject(); });
    connect(Combo1, &QComboBox::activated, this, [this] { combo1Clicked(*this); });
    connect(Check1, &QCheckBox::clicked, this, [this] { check1Clicked(*this); });
    // Only the first date passes true: leaving it may copy its value into the second one.
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, [this] { dateLeft(MaskEdBox1, true); });
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, [this] { dateLeft(MaskEdBox2, false); });

    atRoutineExit(QString(), [&] {
        // The word before the comma is the tool's name as given to addTool above; a tool renamed
        // there needs the same change here.
        IconList icons{QStringLiteral("Anteprima,Preview"), QStringLiteral("Stampa,Print"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
    });
    // the warehouses of the company
    atRoutineExit(QStringLiteral("Sect. Form_Load()"), [&] { Combo500->addItems(warehouseEntries()); });
    // laid out on "Stampa Videata"; the caller puts the dialog into its first state
    Opt1->setChecked(true);
}

// The runner outlives the dialog and serves each later showModal until an empty function is set.
void frmSqlXX::setModalRunner(std::function<void(frmSqlXX &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmSqlXX::showModal()
{
    // show() comes before the runner so that showEvent has kept the captions and applied the first
    // activation by the time the runner touches the controls.
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        return;
    }
    // The hide() in Anteprima, Stampa or reject() ends this event loop; accept() is never called
    // here and the result of exec() is dropped, so the outcome has to be read from Tag().
    exec();
}

ui::Tool &frmSqlXX::tool(const QString &name) const
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name);
}

// Returns a number from 1 to 10. It is 0 while a custom print is chosen, because chooseCustomPrint
// unchecks all the options.
int frmSqlXX::chosenOption() const
{
    for (int i = 0; i < 10; ++i)
        if (options_[size_t(i)]->isChecked())
            return i + 1;
    return 0;
}

QString frmSqlXX::optionTag(int number) const
{
    // isValid() asks whether a tag was kept, not whether it has text: a caption that was empty
    // when kept stays an empty tag and does not fall back to the present caption.
    const QVariant kept = option(number)->property("Tag");
    return kept.isValid() ? kept.toString() : option(number)->text();
}

// Works once; later calls return at the flag. Captions the caller wants as tags must be set before
// it runs, since a caption changed afterwards no longer reaches the tag.
void frmSqlXX::keepFirstCaptions()
{
    if (captionsKept_)
        return;
    captionsKept_ = true;
    for (int i = 1; i <= 10; ++i)
        option(i)->setProperty("Tag", option(i)->text());
    Command6->setProperty("Tag", Command6->text());
    Command66->setProperty("Tag", Command66->text());
    Label3->setProperty("Tag", Label3->text());
}

void frmSqlXX::showEvent(QShowEvent *event)
{
    // The flag also marks the first showing: a hidden dialog shown again keeps the state it had.
    // The captions are kept before firstActivation so that the tags exist when it runs, and both
    // come before the base class handles the event.
    if (!captionsKept_) {
        atRoutineExit(QStringLiteral("Sect. Form_Activate()"), [&] {
            keepFirstCaptions();
            firstActivation(*this);
        });
    }
    QDialog::showEvent(event);
}

// Checks Opt1 itself because callers also call this directly, without a click that would have
// checked the button.
void frmSqlXX::Opt1_Click()
{
    atRoutineExit(QStringLiteral("Sect. Opt1_Click()"), [&] {
        Opt1->setChecked(true);
        firstState(*this);
    });
}

void frmSqlXX::AttivaCC(const QString &caption)
{
    atRoutineExit(QStringLiteral("Sect. AttivaCC()"), [&] { applyOptionRules(*this, caption); });
}

// Builds the filter on `tbStamp` piece by piece with one parameter for each placeholder. Called
// with (2, 3, 0) it asks for TIPOSW 2, TIPOMOD 3, SCHEDA 0; with kind 0 the TIPOMOD part is left
// out and the parameters are 2 and 0. A failed opening or an empty result returns early and leaves
// the tool hidden as the constructor made it.
void frmSqlXX::ElabStmpPrs(short program, short kind, short card)
{
    atRoutineExit(QStringLiteral("Sect. ElabStmpPrs()"), [&] {
        QString condition;
        QVariantList params;
        // The one pair that widens the search: area 0 also takes area 2, and kind 5 also takes
        // kind 1. The numbers stand in the text, so no parameter is added. The brackets are needed
        // because AND binds tighter than OR and another AND follows.
        if (program == 0 && kind == 5) {
            condition = QStringLiteral("(TIPOSW = 0 OR TIPOSW = 2) AND (TIPOMOD = 5 OR TIPOMOD = 1)");
        } else {
            condition = QStringLiteral("TIPOSW = ?");
            params << int(program);
            if (kind > 0) {
                condition += QStringLiteral(" AND TIPOMOD = ?");
                params << int(kind);
            }
        }
        // Added last because the SCHEDA placeholder is appended at the end of the statement; the
        // parameters must keep the order of the placeholders.
        params << int(card);
        QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        if (ApriDBAdo(this, DatSttp, file,
                      QStringLiteral("SELECT * FROM tbStamp WHERE ") + condition + QStringLiteral(" AND SCHEDA = ?"),
                      connection, rs, params) != 0)
            return;
        // TOP(0) opens `tbStampp` without rows; the conditions are loaded by chooseCustomPrint
        // once a definition is picked.
        db::RecordsetPtr none;
        if (ApriDBAdo(this, DatSttpp, file, QStringLiteral("SELECT TOP(0) TIPO FROM tbStampp"), connection, none) != 0)
            return;
        rs = DatSttp->Recordset();
        if (!rs || rs->RecordCount() == 0)
            return;
        ui::Tool &list = tool(QStringLiteral("Stampa Pers."));
        list.CBClear();
        // The default entry takes index 0, so an index above 0 means a custom print.
        // customPrintChosen and chooseCustomPrint both rely on this.
        list.CBAddItem(u'<' + DizionMsg(1071) + u'>');
        rs->MoveFirst();
        while (!rs->Eof()) {
            // Rows with a blank name are skipped, so an entry's position in the list is not its
            // row position; chooseCustomPrint therefore looks the definition up by name.
            const QString name = rs->value(QStringLiteral("NOME")).toString();
            if (!name.trimmed().isEmpty())
                list.CBAddItem(name);
            rs->MoveNext();
        }
        list.setVisible(true);
        list.setCBListIndex(0);
    });
}

bool frmSqlXX::customPrintChosen() const
{
    return tool(QStringLiteral("Stampa Pers.")).CBListIndex() > 0;
}

// Gathers the conditions from the controls as they stand. A control that is not offered gives -1
// for its choice, or leaves the date at its initial value, so that it differs from a first entry
// with index 0.
CustomPrintCaller frmSqlXX::customPrintCaller() const
{
    CustomPrintCaller caller;
    caller.fromCustomPrintsWindow = false;
    caller.vrf = vrf->text();
    // ClipText decides whether a date was typed and Text gives the value: a box left blank yields
    // a null string.
    if (MaskEdBox1->isEnabled())
        caller.date1 = MaskEdBox1->ClipText().trimmed().isEmpty() ? QString() : MaskEdBox1->Text();
    if (MaskEdBox2->isEnabled())
        caller.date2 = MaskEdBox2->ClipText().trimmed().isEmpty() ? QString() : MaskEdBox2->Text();
    caller.party = MaskEdBox5->ClipText().trimmed();
    caller.agent = Text3->text().trimmed();
    // isVisibleTo(this) and not isVisible(): after a confirmation the dialog itself is hidden, and
    // isVisible() would then be false for its children too.
    caller.foreign = Combo3->isVisibleTo(this) ? Combo3->currentIndex() : -1;
    caller.state = Combo1->isEnabled() ? Combo1->currentIndex() : -1;
    caller.stateText = Combo1->currentText();
    return caller;
}

// Needs chooseCustomPrint to have run, as the definition is read from the row DatSttp stands on.
// `ran` starts false and changes only with the answer of runCustomPrint, so the early returns
// inside the lambda report that nothing ran.
bool frmSqlXX::runChosenCustomPrint(const QString &selection, const QString &yearOverride)
{
    bool ran = false;
    atRoutineBoundary(QStringLiteral("Sect. EsecStpPrs()"), [&] {
        const db::RecordsetPtr rs = DatSttp->Recordset();
        if (!customPrintChosen() || !rs || rs->RecordCount() == 0) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation);
            return;
        }
        const CustomPrintDefinition definition = customPrintDefinition(*rs);
        const QList<CustomPrintCondition> conditions =
            customPrintConditions(*rs->ActiveConnection(), definition.numero);
        CustomPrintLists lists =
            EsecStpPrs(definition, conditions, customPrintCaller(), GSession().AnnoTab, yearOverride,
                       GFolders().CartellaCondivisa, GFolders().CartellaStampe, selection);
        // A refusal other than 0 is itself the number of the message to show.
        if (lists.refusal != 0) {
            ui::MsgBox(DizionMsg(lists.refusal), ui::vbInformation);
            return;
        }
        ran = runCustomPrint(lists);
    });
    return ran;
}

// Switches between the ordinary options and a custom print. An index of 0 or less gives the
// options back; a higher one disables and unchecks them, then loads the definition and its
// conditions.
void frmSqlXX::chooseCustomPrint(int index)
{
    atRoutineExit(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
        const bool first = index <= 0;
        // With Opt1 still enabled no custom print had taken over, so there is nothing to undo and
        // the user's chosen option is left alone.
        if (first && Opt1->isEnabled())
            return;
        for (QRadioButton *o : options_)
            o->setEnabled(first);
        Opt1->setChecked(true);
        if (!first) {
            // no option stands chosen beside a custom print
            for (QRadioButton *o : options_) {
                // Auto-exclusive radio buttons do not let the checked one be unchecked from code.
                // The rule is lifted for the moment of the change and then restored.
                o->setAutoExclusive(false);
                o->setChecked(false);
                o->setAutoExclusive(true);
            }
        }
        // With Combo1 disabled customPrintCaller gives -1 as the state, unless a later rule
        // enables it again.
        Label3->setEnabled(false);
        Combo1->setEnabled(false);
        if (first)
            return;
        const QString name = tool(QStringLiteral("Stampa Pers.")).CBList(index);
        db::RecordsetPtr rs = DatSttp->Recordset();
        if (!rs)
            return;
        // Read before DatSttp is given another recordset. From then on DatSttp holds the picked
        // definition instead of the list, but the next pick still works, since only the connection
        // string is taken from it.
        const QString connectionString = rs->ActiveConnectionString();
        auto chosen = std::make_shared<db::Recordset>();
        chosen->Open(QStringLiteral("SELECT * FROM tbStamp WHERE NOME = ?"), connectionString, db::adOpenKeyset,
                     db::adLockOptimistic, {name});
        DatSttp->setRecordset(chosen);
        // The names were loaded earlier, so the definition may have been deleted or renamed in the
        // meantime.
        if (chosen->RecordCount() == 0) {
            ui::MsgBox(DizionMsg(10), ui::vbInformation);
            return;
        }
        customPrintChosenRules(*this, *chosen);
        auto conditions = std::make_shared<db::Recordset>();
        conditions->Open(QStringLiteral("SELECT * FROM tbStampp WHERE NUMERO = ? ORDER BY SQZ"), connectionString,
                         db::adOpenKeyset, db::adLockOptimistic, {chosen->value(QStringLiteral("NUMERO"))});
        DatSttpp->setRecordset(conditions);
    });
}

// A failed check leaves the dialog open for the user to complete. On success it hides with tag_
// untouched, which is what marks the choice as confirmed.
bool frmSqlXX::Anteprima()
{
    bool ok = false;
    atRoutineExit(QString(), [&] {
        if (!previewConditionsFilled(*this)) {
            ui::MsgBox(DizionMsg(99), ui::vbInformation);
            return;
        }
        ok = true;
        hide();
    });
    return ok;
}

// Differs from Anteprima only in the check it applies.
bool frmSqlXX::Stampa()
{
    bool ok = false;
    atRoutineExit(QString(), [&] {
        if (!printConditionsFilled(*this)) {
            ui::MsgBox(DizionMsg(99), ui::vbInformation);
            return;
        }
        ok = true;
        hide();
    });
    return ok;
}

// Replaces QDialog::reject() without calling it. Esc and the title bar's close button arrive here
// through QDialog, so both empty the tag as "Uscita" does. The tag is cleared before hide()
// because hiding lets showModal return.
void frmSqlXX::reject()
{
    tag_.clear();
    hide();
}

void frmSqlXX::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+P: the main window offers no printer choice here, so it does nothing
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::ControlModifier)
        return;
    if (event->key() == Qt::Key_F8) {
        Stampa();
        return;
    }
    // F2 acts as F7 for one family only; for the others it goes on to QDialog, as Esc does.
    if (event->key() == Qt::Key_F7 || (event->key() == Qt::Key_F2 && tag_ == QLatin1String("Beni Strumentali"))) {
        Anteprima();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSqlXX::ActiveBar21_ToolClick(ui::Tool *clicked)
{
    if (!clicked)
        return;
    const QString name = clicked->Name();
    if (name == QLatin1String("Uscita")) {
        reject();
        return;
    }
    // A click on the combo tool is ignored here: its pick arrives through ComboSelChange.
    if (name != QLatin1String("Anteprima") && name != QLatin1String("Stampa"))
        return;
    // disabled while it runs; the rules may leave the other tool off (a confirmed print
    // turns "Anteprima" off where the family marks the action)
    clicked->setEnabled(false);
    if (name == QLatin1String("Anteprima"))
        Anteprima();
    else
        Stampa();
    // Runs after a failed check too, so that the user can fill in the conditions and try again.
    clicked->setEnabled(true);
}

// Checks a date when its box loses the focus. Two families are left out of both the check and the
// copy.
void frmSqlXX::dateLeft(ui::MaskEdBox *box, bool copy)
{
    if (tag_ == QLatin1String("Stampa Inventario") || tag_ == QLatin1String("Stampe Cespiti"))
        return;
    // A result of 0 means the date was not accepted and stops the copy. The working year is passed
    // along for the check.
    if (VerifData(*box, 0, GSession().AnnoTab.toInt(), 0) == 0)
        return;
    // The copy replaces what the second box held: leaving the first with 01-03-24 puts 01-03-24 in
    // the second as well. A blank first date or a disabled second box changes nothing.
    if (copy && MaskEdBox2->isEnabled() && !box->ClipText().trimmed().isEmpty())
        MaskEdBox2->setText(box->Text());
}

void frmSqlXX::searchMainSubject()
{
    atRoutineExit(QString(), [&] { openMainSubjectSearch(*this); });
}

void frmSqlXX::searchSecondSubject()
{
    atRoutineExit(QString(), [&] { openSecondSubjectSearch(*this); });
}

void frmSqlXX::searchThirdSubject()
{
    atRoutineExit(QString(), [&] { openThirdSubjectSearch(*this); });
}
