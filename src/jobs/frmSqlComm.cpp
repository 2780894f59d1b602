/*
 * Builds the search dialog for jobs and turns what the user enters into one condition with its
 * bound values. The constructor creates the widgets, lays them out in rows and connects them.
 * Lookup buttons and focus handlers then help fill the boxes, and fields() copies the widget state
 * into a plain JobSearchFields. A run passes that to the free function ElabSqlComm, stores the
 * result and hides the dialog, which stays loaded and registered. Leaving instead goes through
 * Unload, which takes the dialog out of the window registry and bars it from being shown again.
 */
#include "jobs/frmSqlComm.h"

#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowFrame.h"
#include "jobs/WorkCentreLines.h"
#include "jobs/frmComm.h"
#include "jobs/frmVarie.h"
#include "lookup/PartyConfirmBranches.h"
#include "lookup/SeekArtXXX.h"
#include "lookup/SeekCF.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Key in the shared window registry. showModal adds the dialog under it and Unload takes it out,
// so both must use the same text.
const QString sqlCommKey = QStringLiteral("Duecento");

// Holds the replacement for the modal loop as a function-local static. It is built on first use,
// so a caller running during static initialisation still finds it ready.
std::function<void(frmSqlComm &)> &sqlCommModalRunner()
{
    static std::function<void(frmSqlComm &)> runner;
    return runner;
}

// Creates a child widget and gives it an object name. The parent owns it, which is why the
// destructor deletes no widget.
template <typename T> T *sqlCommNamed(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    // Text is applied to buttons and labels alone. The test is made at compile time because T may
    // be a class with no setText, such as ui::DataControl or QComboBox.
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        if (!text.isEmpty())
            w->setText(text);
    return w;
}

// A masked box that shows only its mask's placeholders counts as empty.
QString sqlCommTyped(const QLineEdit *box)
{
    // The placeholders are stripped from a copy, for the test alone. "__/__/__" gives an empty
    // string, while "12/__/__" still holds digits and comes back unchanged, underscores included.
    // Text made up of just dashes or slashes also counts as empty.
    const QString text = box->text();
    return QString(text).remove(u'_').remove(u'/').remove(u'-').trimmed().isEmpty() ? QString() : text;
}

// Reads the code behind a combo's choice. A blank text or a blank bound value gives an invalid
// QVariant, so the condition can tell "nothing chosen" from a real code.
QVariant sqlCommBound(const ui::DataCombo *combo)
{
    if (combo->Text().trimmed().isEmpty() || combo->BoundText().trimmed().isEmpty())
        return QVariant();
    return combo->BoundText().trimmed();
}

} // namespace

// Builds the dialog in a fixed order: widgets first, then the grid that places them, then the
// connections, then the captions and icons. Widgets that hold data for the code, such as TBComm
// and Text1, are hidden and never enter the grid.
frmSqlComm::frmSqlComm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlComm"));
    setWindowTitle(QStringLiteral("Condizioni di ricerca"));

    ActiveBarPrc = sqlCommNamed<ui::CommandBar>(this, "ActiveBarPrc");
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Run"), ui::ButtonTool, QStringLiteral("Run"))
        .setToolTipText(QStringLiteral("Run (F2)"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    TBComm = sqlCommNamed<QLineEdit>(this, "TBComm");
    TBComm->hide();

    Check2 = sqlCommNamed<QCheckBox>(this, "Check2", QStringLiteral("Movimenti esclusi ..."));
    Combo1 = sqlCommNamed<QComboBox>(this, "Combo1");
    Combo1->addItems(
        {QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("AN"), QStringLiteral("SP"), QStringLiteral("TE")});
    Combo2 = sqlCommNamed<QComboBox>(this, "Combo2");
    Combo2->addItems({QStringLiteral("C"), QStringLiteral("NC")});
    // Makes a combo together with the hidden data control that supplies its rows. The control
    // comes in as a reference to the member pointer, so the call fills both members.
    const auto dataCombo = [this](const char *name, ui::DataControl *&control, const char *controlName,
                                  const char *list, const char *bound) {
        control = sqlCommNamed<ui::DataControl>(this, controlName);
        control->hide();
        auto *combo = sqlCommNamed<ui::DataCombo>(this, name);
        combo->setRowSource(control);
        combo->setListField(QString::fromLatin1(list));
        combo->setBoundColumn(QString::fromLatin1(bound));
        return combo;
    };
    // Here and in DBCombo3 the listed column differs from the bound one, so fields() reads them
    // through sqlCommBound. The two combos after them list and bind the same column, and their
    // visible text is enough.
    DBCombo5 = dataCombo("DBCombo5", DatGrpMr, "DatGrpMr", "TIPO", "CODICE_MRC");
    DBCombo3 = dataCombo("DBCombo3", DatTC, "DatTC", "XXX", "CODICE");
    DBCombo1 = dataCombo("DBCombo1", DatNaz, "DatNaz", "NAZIONE", "NAZIONE");
    DBCombo2 = dataCombo("DBCombo2", DatZon, "DatZon", "XXX", "XXX");
    // Makes a masked box with an optional tooltip. The tip is decoded as UTF-8 because some of
    // them, such as "Località", hold accented letters.
    const auto box = [this](const char *name, const char *tip = "") {
        auto *b = sqlCommNamed<ui::MaskEdBox>(this, name);
        if (*tip)
            b->setToolTipText(QString::fromUtf8(tip));
        return b;
    };
    MaskEdBox2 = box("MaskEdBox2", "Codice Prodotto");
    MaskEdBox26 = box("MaskEdBox26", "Descrizione Prodotto");
    Command2 = sqlCommNamed<QPushButton>(this, "Command2", QStringLiteral("..."));
    MaskEdBox6 = box("MaskEdBox6");
    MaskEdBox5 = box("MaskEdBox5");
    MaskEdBox7 = box("MaskEdBox7");
    Command3 = sqlCommNamed<QPushButton>(this, "Command3", QStringLiteral("..."));
    MaskEdBox9 = box("MaskEdBox9");
    Option1 = sqlCommNamed<QRadioButton>(this, "Option1", QStringLiteral("Descrizione"));
    Option11 = sqlCommNamed<QRadioButton>(this, "Option11", QStringLiteral("Note"));
    Option17 = sqlCommNamed<QRadioButton>(this, "Option17", QStringLiteral("Variante"));
    MaskEdBox14 = box("MaskEdBox14", "Variante 2");
    MaskEdBox17 = box("MaskEdBox17");
    MaskEdBox18 = box("MaskEdBox18");
    MaskEdBox11 = box("MaskEdBox11");
    Command5 = sqlCommNamed<QPushButton>(this, "Command5", QStringLiteral("..."));
    MaskEdBox12 = box("MaskEdBox12");
    MaskEdBox21 = box("MaskEdBox21");
    MaskEdBox22 = box("MaskEdBox22");
    MaskEdBox20 = box("MaskEdBox20");
    MaskEdBox13 = box("MaskEdBox13", "Codice Cliente");
    MaskEdBox1 = box("MaskEdBox1", "Nominativo");
    Check1 = sqlCommNamed<QCheckBox>(this, "Check1", QStringLiteral("Destinazione"));
    Command1 = sqlCommNamed<QPushButton>(this, "Command1", QStringLiteral("..."));
    Text1 = sqlCommNamed<QLineEdit>(this, "Text1");
    Text1->hide();
    MaskEdBox88 = box("MaskEdBox88", "Operatore");
    Command4 = sqlCommNamed<QPushButton>(this, "Command4", QStringLiteral("..."));
    MaskEdBox3 = box("MaskEdBox3", "da data");
    MaskEdBox4 = box("MaskEdBox4", "a data");
    // The date mask is eight characters long. The focus handler further down selects positions 0
    // to 8 and has to follow any change of the mask.
    for (ui::MaskEdBox *date : {MaskEdBox3, MaskEdBox4})
        date->setMask(QStringLiteral("##/##/##"));
    Option12 = sqlCommNamed<QRadioButton>(this, "Option12", QStringLiteral("Consegna"));
    Option3 = sqlCommNamed<QRadioButton>(this, "Option3", QStringLiteral("Inizio"));
    Option4 = sqlCommNamed<QRadioButton>(this, "Option4", QStringLiteral("Fine"));
    Option2 = sqlCommNamed<QRadioButton>(this, "Option2", QStringLiteral("Scadenze di pagamento"));
    MaskEdBox10 = box("MaskEdBox10");
    MaskEdBox15 = box("MaskEdBox15", "Località");
    MaskEdBox16 = box("MaskEdBox16", "Provincia");
    MaskEdBox8 = box("MaskEdBox8", "Agente");
    Text2 = sqlCommNamed<QLineEdit>(this, "Text2");
    Text2->hide();
    Cmd4 = sqlCommNamed<QPushButton>(this, "Cmd4", QStringLiteral("..."));
    MaskEdBox19 = box("MaskEdBox19", "Agente 2");
    Text22 = sqlCommNamed<QLineEdit>(this, "Text22");
    Text22->hide();
    Cmd5 = sqlCommNamed<QPushButton>(this, "Cmd5", QStringLiteral("..."));
    Option22 = sqlCommNamed<QRadioButton>(this, "Option22", QStringLiteral("Numero"));
    Option23 = sqlCommNamed<QRadioButton>(this, "Option23", QStringLiteral("Data Consegna"));
    // Radio buttons with the same parent exclude each other in Qt. Without these groups the nine
    // buttons would form a single choice, and picking a date kind would clear the sort order.
    for (auto group : {std::initializer_list<QRadioButton *>{Option1, Option11, Option17},
                       std::initializer_list<QRadioButton *>{Option12, Option3, Option4, Option2},
                       std::initializer_list<QRadioButton *>{Option22, Option23}}) {
        auto *g = new QButtonGroup(this);
        for (QRadioButton *o : group)
            g->addButton(o);
    }
    // The first two defaults match the fallbacks in fields(). setChecked does not emit clicked, so
    // choosing the default date kind here, or later from code, does not put the working date into
    // the boxes.
    Option1->setChecked(true);
    Option12->setChecked(true);
    Option22->setChecked(true);

    // the form: one line per condition
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBarPrc);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int line = 0;
    // Adds one line to the form: the label in column 0 and the widgets from column 1 on. The
    // running line number is captured by reference, so the order of the calls below is the order
    // on screen.
    const auto row = [&](QLabel *label, std::initializer_list<QWidget *> widgets) {
        grid->addWidget(label, line, 0);
        int column = 1;
        for (QWidget *w : widgets)
            grid->addWidget(w, line, column++);
        ++line;
    };
    const auto caption = [this](const char *name, const char *text) {
        return sqlCommNamed<QLabel>(this, name, QString::fromUtf8(text));
    };
    // Labels kept in a member can be renamed from outside the dialog. The others are reachable by
    // object name alone.
    LabelState = caption("Label3", "Stato");
    row(LabelState, {Combo1, caption("Label4", "C/CN"), Combo2, Check2});
    row(caption("Label5", "Gruppo Merc."), {DBCombo5});
    LabelCallType = caption("Label20", "Tipo Chiamata");
    row(LabelCallType, {DBCombo3});
    LabelProduct = caption("Label23", "Codice Prodotto");
    row(LabelProduct, {MaskEdBox2, MaskEdBox26, Command2});
    LabelOrder = caption("Label6", "Rif. Ordine Cliente");
    row(LabelOrder, {MaskEdBox6});
    LabelOffer = caption("Label2", "Rif. Ns. Offerta");
    row(LabelOffer, {MaskEdBox5});
    row(caption("Label7", "Codice Articolo"), {MaskEdBox7, Command3});
    row(caption("Label9", "Descrizione / Note / Variante"), {MaskEdBox9, Option1, Option11, Option17, MaskEdBox14});
    LabelSchema = caption("Label14", "Schemi vari");
    row(LabelSchema, {MaskEdBox17, MaskEdBox18});
    LabelList = caption("Label10", "Elenco ...");
    row(LabelList, {MaskEdBox11, Command5});
    LabelManual = caption("Label12", "Manuale");
    row(LabelManual, {MaskEdBox12});
    LabelIso = caption("Label22", "ISO");
    row(LabelIso, {MaskEdBox21, MaskEdBox22, MaskEdBox20});
    row(caption("Label1", "Nominativo"), {MaskEdBox13, MaskEdBox1, Command1, Check1});
    row(caption("Label88", "Operatore"), {MaskEdBox88, Command4});
    row(caption("Label15", "Per Data ..."), {MaskEdBox3, MaskEdBox4, Option12, Option3, Option4, Option2});
    LabelSerial = caption("Label11", "Matricola");
    row(LabelSerial, {MaskEdBox10});
    row(caption("Label16", "Nazione e zona"), {DBCombo1, DBCombo2});
    row(caption("Label17", "Località e Prov."), {MaskEdBox15, MaskEdBox16});
    row(caption("Label8", "Agente-Agenzia"), {MaskEdBox8, Cmd4, MaskEdBox19, Cmd5});
    row(caption("Label18", "Ordina per ..."), {Option22, Option23});

    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmSqlComm::ActiveBarPrc_ToolClick);
    connect(MaskEdBox3, &ui::MaskEdBox::LostFocus, this, &frmSqlComm::MaskEdBox3_LostFocus);
    connect(MaskEdBox4, &ui::MaskEdBox::LostFocus, this, &frmSqlComm::MaskEdBox4_LostFocus);
    // An untouched box skips the numeric check, so tabbing through an empty customer code does
    // nothing.
    connect(MaskEdBox13, &ui::MaskEdBox::LostFocus, this, [this] {
        if (!sqlCommTyped(MaskEdBox13).isEmpty())
            VerifNumMask(*MaskEdBox13, QStringLiteral("0"));
    });
    // Selects the whole masked date on entry, so that typing replaces it.
    for (ui::MaskEdBox *date : {MaskEdBox3, MaskEdBox4})
        connect(date, &ui::MaskEdBox::GotFocus, this, [date] { date->setSelection(0, 8); });
    // Option2, the payment due dates, is left out on purpose of this list: choosing it keeps the
    // dates already typed.
    for (QRadioButton *o : {Option12, Option3, Option4})
        connect(o, &QRadioButton::clicked, this, &frmSqlComm::dateKindChosen);
    // Moves on to the text box after the kind of text is picked. Option1 has no such handler and
    // leaves the focus where the click put it.
    for (QRadioButton *o : {Option11, Option17})
        connect(o, &QRadioButton::clicked, this, [this] { MaskEdBox9->setFocus(); });
    connect(Check1, &QCheckBox::clicked, this, [this] {
        if (Check1->isChecked())
            MaskEdBox1->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, &frmSqlComm::Command1_Click);
    connect(Cmd4, &QPushButton::clicked, this, [] { SeekCF(QStringLiteral("A"), QStringLiteral("68")); });
    connect(Cmd5, &QPushButton::clicked, this, [] { SeekCF(QStringLiteral("A"), QStringLiteral("6888")); });
    connect(Command4, &QPushButton::clicked, this, [this] { OperProduz(3, this, nullptr); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(true); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command2_Click(false); });
    // the lists button: a list code into the condition's box
    connect(Command5, &QPushButton::clicked, this, [this] {
        frmVarie window(this);
        RifElenco(window, MaskEdBox11, nullptr, 1);
    });
    // Takes over error display for the four list controls. The control's own message is cancelled
    // in each case; number 383 is then dropped silently, and other numbers appear as, for example,
    // "[Error] 5 - text".
    for (ui::DataControl *control : {DatGrpMr, DatTC, DatNaz, DatZon})
        connect(control, &ui::DataControl::Error, this,
                [](long number, const QString &description, bool &cancelDisplay) {
                    cancelDisplay = true;
                    if (number != 383)
                        ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") +
                                       description,
                                   ui::vbOKOnly);
                });

    atRoutineExit(QStringLiteral("Sect. Form_Initialize"), [&] {
        DizionForm(2, objectName(), this);
        DizionCmbBx(10, 1, Combo1);
        DizionCmbBx(15, 1, Combo2);
        IconList icons{QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
    });
    // Qt selects the first entry when items are added to an empty combo box. Clearing that
    // selection after the caption calls makes an untouched dialog search without a state;
    // otherwise fields() would report "NO" and "C" as if the user had chosen them.
    for (QComboBox *c : {Combo1, Combo2})
        c->setCurrentIndex(-1);
}

// Unload runs here as well, so the registry keeps no pointer to a destroyed dialog. After an
// earlier Unload the call returns at once.
frmSqlComm::~frmSqlComm()
{
    Unload();
}

void frmSqlComm::setModalRunner(std::function<void(frmSqlComm &)> runner)
{
    sqlCommModalRunner() = std::move(runner);
}

// Shows the dialog and returns once it is hidden or, with a runner set, once the runner returns.
// The caller can then ask loaded(): true after a run, false after an exit.
void frmSqlComm::showModal()
{
    // loaded_ starts true and nothing sets it back, so an unloaded dialog cannot be reused and a
    // new one has to be built.
    if (!loaded_)
        return;
    // Registered before it becomes visible, and only when the key is free. A second call after a
    // run finds the dialog already there.
    if (!GWindows().Finestre.item(sqlCommKey))
        GWindows().Finestre.add(sqlCommKey, this);
    if (const auto &runner = sqlCommModalRunner()) {
        show();
        runner(*this);
        return;
    }
    // The loop ends when the dialog is hidden, which both ElabSqlComm and Unload do.
    exec();
}

// The single way out without a result, shared by Esc, "Uscita", the window's close button and the
// destructor.
void frmSqlComm::Unload()
{
    if (!loaded_)
        return;
    // Cleared before hide(), so that a nested call caused by hiding returns at the guard above.
    loaded_ = false;
    hide();
    // This is the tag of the dialog itself. The condition left by a run sits in the tag of
    // ActiveBarPrc.
    setWindowTag(this, QString());
    // The key is released only if it points to this dialog. Another window may have registered
    // under it first, and its entry must stay.
    if (GWindows().Finestre.item(sqlCommKey) == this)
        GWindows().Finestre.remove(sqlCommKey);
}

// F2 and Esc are taken before QDialog sees them, and give the same results as the two toolbar
// buttons.
void frmSqlComm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        ElabSqlComm();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog calls this when the window is closed from its frame. Sending it to Unload keeps loaded_
// and the registry right, which the base version would not do.
void frmSqlComm::reject()
{
    Unload();
}

// Tools are told apart by name, so these texts must match the ones given to addTool in the
// constructor.
void frmSqlComm::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Run")) {
        ElabSqlComm();
    } else if (tool->Name() == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        Unload();
    }
}

// Starts a new date range for the kind just clicked: the working date as its beginning and no end.
// Leaving the first box then fills the second through MaskEdBox3_LostFocus.
void frmSqlComm::dateKindChosen()
{
    MaskEdBox3->setText(GSession().DataLavoro);
    MaskEdBox4->clear();
    MaskEdBox3->setFocus();
}

// Checks the from-date and copies it to the to-date, so a single entry means a one-day range. With
// 01/03/24 typed, both boxes hold 01/03/24 until the user changes the second. A to-date entered
// earlier is overwritten.
void frmSqlComm::MaskEdBox3_LostFocus()
{
    if (sqlCommTyped(MaskEdBox3).isEmpty())
        return;
    // The box is tested again after VerifData because the check receives the box itself and may
    // have altered it. The copy needs a result of -1 and a date still present.
    if (VerifData(*MaskEdBox3, 0, GSession().AnnoTab.toInt(), -1) == -1 && !sqlCommTyped(MaskEdBox3).isEmpty())
        MaskEdBox4->setText(MaskEdBox3->text());
}

void frmSqlComm::MaskEdBox4_LostFocus()
{
    if (!sqlCommTyped(MaskEdBox4).isEmpty())
        VerifData(*MaskEdBox4, 0, GSession().AnnoTab.toInt(), -1);
}

// Finds the customer name in one of two ways. With "Destinazione" off it opens the customer
// search; with it on it offers the other addresses of the customer of the job currently shown in
// the jobs window.
void frmSqlComm::Command1_Click()
{
    atRoutineBoundary(QString(), [&] {
        if (!Check1->isChecked()) {
            SeekCF(QStringLiteral("C"), QStringLiteral("2100"));
            return;
        }
        // the destinations of the customer of the job window's current job
        auto *jobs = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremila")));
        // A registry entry that is absent or of another class makes the cast null. Together with
        // the tests below, this makes the button do nothing unless a job is current.
        const db::RecordsetPtr header = jobs ? jobs->DatMov->Recordset() : nullptr;
        if (!header || header->State() != db::adStateOpen || !header->hasCurrentRecord())
            return;
        // An empty or non-numeric code converts to 0, which is treated as no customer.
        const long customer = long(header->value(QStringLiteral("CODICE_CF")).toDouble());
        if (customer == 0)
            return;
        frmAltreSedi window;
        // Goes in as "A" and is looked at again after the call. A changed text with a plus sign
        // carries the choice after the first plus: "X+Nord + Sud" gives "Nord + Sud".
        QString kind = QStringLiteral("A");
        SeekSEDI(window, kind, customer, false, nullptr);
        if (kind != QLatin1String("A") && kind.contains(u'+'))
            MaskEdBox1->setText(kind.section(u'+', 1).trimmed());
    });
}

// Serves both article buttons: true for the product boxes, false for the article code of the
// lines. The LimitMg option decides between the direct search, which is given the target boxes,
// and a picker requested by name.
void frmSqlComm::Command2_Click(bool product)
{
    atRoutineBoundary(QString(), [&] {
        if (GOptions().LimitMg) {
            if (product)
                SeekArtXXX(nullptr, MaskEdBox2, MaskEdBox26, nullptr);
            else
                SeekArtXXX(nullptr, MaskEdBox7, nullptr, nullptr);
            return;
        }
        const auto picker =
            windowRequest<void(QWidget *, const QString &, const QString &, const QString &)>(QStringLiteral("SeekAA"));
        // The request is empty when nothing answers to that name. It has to be tested, because
        // calling an empty function would throw.
        if (!picker) {
            answerNotAvailable();
            return;
        }
        // the product: only articles with a bill of materials
        if (product)
            picker(this, QStringLiteral("57"), QString(), QStringLiteral("DIST = 1"));
        else
            picker(this, QStringLiteral("58"), QString(), QString());
    });
}

// Takes a snapshot of the dialog without changing it. Masked boxes go through sqlCommTyped, so an
// untouched mask arrives as an empty string and not as underscores.
JobSearchFields frmSqlComm::fields() const
{
    JobSearchFields f;
    f.excludedToo = Check2->isChecked();
    // Index -1 means no choice and gives an empty text.
    f.state = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    f.cnc = Combo2->currentIndex() >= 0 ? Combo2->currentText() : QString();
    f.goodsGroup = sqlCommBound(DBCombo5);
    f.callType = sqlCommBound(DBCombo3);
    f.productCode = sqlCommTyped(MaskEdBox2);
    f.productDescription = sqlCommTyped(MaskEdBox26);
    f.orderReference = sqlCommTyped(MaskEdBox6);
    f.offerReference = sqlCommTyped(MaskEdBox5);
    f.articleCode = sqlCommTyped(MaskEdBox7);
    f.lineText = sqlCommTyped(MaskEdBox9);
    // Description is the fallback, so it also covers the case where neither of the other two
    // buttons is checked.
    f.lineTextKind = Option11->isChecked()   ? JobSearchFields::LineText::Note
                     : Option17->isChecked() ? JobSearchFields::LineText::Variant
                                             : JobSearchFields::LineText::Description;
    f.secondVariant = sqlCommTyped(MaskEdBox14);
    f.schema1 = sqlCommTyped(MaskEdBox17);
    f.schema2 = sqlCommTyped(MaskEdBox18);
    f.listCode = sqlCommTyped(MaskEdBox11);
    f.manual = sqlCommTyped(MaskEdBox12);
    f.iso1 = sqlCommTyped(MaskEdBox21);
    f.iso2 = sqlCommTyped(MaskEdBox22);
    f.iso3 = sqlCommTyped(MaskEdBox20);
    f.customerCode = sqlCommTyped(MaskEdBox13);
    f.customerName = sqlCommTyped(MaskEdBox1);
    f.destination = Check1->isChecked();
    // The codes in the hidden boxes Text1, Text2 and Text22 are passed on as they stand, next to
    // the names from the visible boxes.
    f.operatorCode = Text1->text();
    f.operatorName = sqlCommTyped(MaskEdBox88);
    f.from = sqlCommTyped(MaskEdBox3);
    f.to = sqlCommTyped(MaskEdBox4);
    // Delivery is the fallback here. The kind is reported even when both dates are empty.
    f.dateKind = Option2->isChecked()   ? JobSearchFields::DateKind::PaymentDue
                 : Option3->isChecked() ? JobSearchFields::DateKind::Start
                 : Option4->isChecked() ? JobSearchFields::DateKind::End
                                        : JobSearchFields::DateKind::Delivery;
    f.serial = sqlCommTyped(MaskEdBox10);
    f.country = DBCombo1->Text();
    f.zone = DBCombo2->Text();
    f.place = sqlCommTyped(MaskEdBox15);
    f.province = sqlCommTyped(MaskEdBox16);
    f.agentName = sqlCommTyped(MaskEdBox8);
    f.agentCode = Text2->text();
    f.secondAgentName = sqlCommTyped(MaskEdBox19);
    f.secondAgentCode = Text22->text();
    return f;
}

// Produces the result of the dialog. The opener must have set TBComm beforehand, since its text is
// passed on as the lines table.
void frmSqlComm::ElabSqlComm()
{
    atRoutineExit(QString(), [&] {
        // The leading :: is needed: inside the class the plain name finds this method, which takes
        // no arguments.
        const JobCondition c = ::ElabSqlComm(fields(), TBComm->text(), jobDateStyle());
        setWindowTag(ActiveBarPrc, c.text.trimmed());
        // Text and values come from the same call and belong together, as the values are bound by
        // placeholder position. hide() comes last because it ends the modal loop and lets the
        // caller read them.
        Parametri = c.values;
        hide();
    });
}
