/*
 * Builds the entry form for one piece of work and keeps its amount, hours and total in step while
 * the user types. Leaving a number or time box, picking a type or closing the centre lookup ends
 * in CalcTot, which recomputes the total from the amount and quantity boxes. Toolbar clicks go
 * through onTool, while the function keys reach the same actions from keyPressEvent. Conferma and
 * Uscita both hide the sheet and differ in the confirmed_ flag they leave for the opener, which
 * then reads the boxes. The cost choice and the modal runner live outside the window and are
 * shared by all sheets.
 */
#include "jobs/frmComm1.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "jobs/ProcessingTimes.h"
#include "jobs/WorkCentreLines.h"
#include "lookup/SeekArtXXX.h"
#include "lookup/SeekXXXSql.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Kept outside the window, so a choice made in one sheet still holds when the next one opens. It
// starts at 0, the centre's rate.
int sheetCostChoice = 0;
// Empty at start, so showModal runs the ordinary modal loop until a runner is set; a runner then
// stays in force for later sheets as well.
std::function<void(frmComm1 &)> sheetModalRunner;

// The price pattern of the total by the price decimals.
QString sheetTotalPattern()
{
    // The lower bound of 2 keeps the repeat count of "#" at one or more. With 2 decimals the
    // pattern is "#,###.#0", with 4 it is "#,###.###0"; a setting of 8 is treated as 6.
    const int decimals = std::clamp<int>(GOptions().NumDecPrz, 2, 6);
    return QStringLiteral("#,###.") + QString(decimals - 1, u'#') + u'0';
}

// An empty box, or a text that does not read as a number, counts as 0. CalcTot then shows a zero
// total and Conferma asks its question instead of failing.
double sheetNumber(const ui::MaskEdBox *box)
{
    return readTypedNumber(box->text()).value_or(0);
}

} // namespace

int frmComm1::costChoice()
{
    return sheetCostChoice;
}

// The value is stored as given. When a sheet is shown only 1 is acted on; another value leaves the
// option buttons as they are.
void frmComm1::setCostChoice(int choice)
{
    sheetCostChoice = choice;
}

void frmComm1::setModalRunner(std::function<void(frmComm1 &)> runner)
{
    sheetModalRunner = std::move(runner);
}

// The order matters: the widgets and their object names come first, then the translated texts,
// then the company's own drawing-code caption so that it has the last word over the translation.
// The signals are connected at the end.
frmComm1::frmComm1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmComm1"));
    setWindowTitle(QStringLiteral("Scheda di Lavorazione"));
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Periodicità"), ui::ButtonTool);
    band.addTool(QStringLiteral("Conferma"), ui::ButtonTool);
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool);
    layout->addWidget(ActiveBar21);
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) { onTool(tool); });

    auto *form = new QFormLayout;
    layout->addLayout(form);
    const auto box = [this](const char *name) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // a row of the form; its caption, when it has one, is named "Label" + the first box's name
    const auto row = [this, form](const QString &label, QWidget *first, QWidget *second = nullptr,
                                  QWidget *third = nullptr) {
        auto *line = new QHBoxLayout;
        for (QWidget *w : {first, second, third})
            if (w)
                line->addWidget(w);
        // An empty caption still goes in as a label, so the boxes stay in the field column; adding
        // the line alone would stretch it over both columns.
        if (label.isEmpty()) {
            form->addRow(QString(), line);
            return;
        }
        auto *caption = new QLabel(label, this);
        // The first widget must already have its object name here, as box() gives it: MaskEdBox2
        // yields a caption named "LabelMaskEdBox2".
        caption->setObjectName(QStringLiteral("Label") + first->objectName());
        form->addRow(caption, line);
    };
    MaskEdBox1 = box("MaskEdBox1");
    MaskEdBox1->setMask(QStringLiteral("##-##-##"));
    MaskEdBox1->setToolTipText(QStringLiteral("Data di inserimento ..."));
    row(QStringLiteral("Data"), MaskEdBox1);
    Text2 = box("Text2");
    MaskEdBox5 = box("MaskEdBox5");
    MaskEdBox5->setReadOnly(true);
    Command4 = new QPushButton(QStringLiteral("..."), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("Elenco Centri (F3)"));
    row(QStringLiteral("Centro di Lavoro"), Text2, MaskEdBox5, Command4);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Tipo di Lavorazione del Centro selezionato"));
    Check2 = new QCheckBox(QStringLiteral("..."), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setToolTip(QStringLiteral("(Se attivo inserisce la descrizione della Sotto-lavorazione)"));
    Text6 = box("Text6");
    row(QString(), Combo1, Check2, Text6);
    Option1 = new QRadioButton(QStringLiteral("Costo Centro Lavoro"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("Costo Operatore"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    row(QString(), Option1, Option2);
    MaskEdBox2 = box("MaskEdBox2");
    row(QStringLiteral("Quantità"), MaskEdBox2);
    MaskEdBox4 = box("MaskEdBox4");
    row(QStringLiteral("Importo Unitario"), MaskEdBox4);
    Text1 = box("Text1");
    Text1->setReadOnly(true);
    row(QStringLiteral("Totale"), Text1);
    Text9 = box("Text9");
    Text10 = box("Text10");
    Text11 = box("Text11");
    // This box is in no row of the form, so it must stay hidden. It is there to receive the
    // article number from the lookup in article().
    Text11->hide();
    Command1 = new QPushButton(QStringLiteral("..."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Elenco Articoli (F5)"));
    row(QStringLiteral("Articolo Magazzino"), Text9, Text10, Command1);
    MaskEdBox6 = box("MaskEdBox6");
    MaskEdBox6->setToolTipText(QStringLiteral("Quantità Articolo prodotta"));
    Option10 = new QRadioButton(QStringLiteral("Listino Vendita per l'Articolo"), this);
    Option10->setObjectName(QStringLiteral("Option10"));
    // Option10 has the same parent as Option1 and Option2, and Qt makes such radio buttons exclude
    // one another. Without this line, checking it in article() would clear the chosen cost option.
    Option10->setAutoExclusive(false);
    Option10->setEnabled(false);
    row(QStringLiteral("Quantità (U.M.)"), MaskEdBox6, Option10);
    // Row 0 holds the headings, because the table's own headers are hidden; operators belong from
    // row 1 on.
    FGridFA = new QTableWidget(1, 3, this);
    FGridFA->setObjectName(QStringLiteral("FGridFA"));
    FGridFA->setFont(QFont(QStringLiteral("Calibri"), 11));
    FGridFA->horizontalHeader()->hide();
    FGridFA->verticalHeader()->hide();
    const int widths[] = {7, 47, 20};
    const int headings[] = {1142, 1138, 917};
    for (int c = 0; c < 3; ++c) {
        // Padding and then trimming leaves one effect, the cut: a heading longer than its width in
        // characters is shortened to it, so 10 characters in the first column become 7.
        auto *item = new QTableWidgetItem(DizionMsg(headings[c]).leftJustified(widths[c], u' ', true).trimmed());
        item->setTextAlignment(Qt::AlignCenter);
        // Enabled but neither selectable nor editable, so the user cannot overwrite the headings.
        item->setFlags(Qt::ItemIsEnabled);
        FGridFA->setItem(0, c, item);
    }
    Command3 = new QPushButton(QStringLiteral("..."), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Elenco Operatori (F4)"));
    row(QString(), FGridFA, Command3);
    MaskDal1 = box("MaskDal1");
    MaskDal1->setMask(QStringLiteral("##:##"));
    MaskDal1->setToolTipText(QStringLiteral("Dalle"));
    MaskAl1 = box("MaskAl1");
    MaskAl1->setMask(QStringLiteral("##:##"));
    MaskAl1->setToolTipText(QStringLiteral("alle"));
    row(QString(), MaskDal1, MaskAl1);
    // the window's texts cannot reach the tips of boxes named "Text...": the catalogue gives them
    Text7 = box("Text7");
    Text7->setToolTipText(DizionMsg(12201)); // "Contropartita Contabile"
    Text8 = box("Text8");
    Text8->setToolTipText(DizionMsg(12202)); // "Contropartita Analitica"
    Text12 = box("Text12");
    Text12->setToolTipText(DizionMsg(12203)); // "Centro di Costo/Ricavo (Analitica)"
    row(QString(), Text7, Text8, Text12);
    Text5 = box("Text5");
    Text5->setToolTipText(DizionMsg(12204)); // "Flag Stampa"
    MaskEdBox7 = box("MaskEdBox7");
    row(QString(), Text5, MaskEdBox7);
    MaskEdBox8 = box("MaskEdBox8");
    row(QStringLiteral("Posizione (Item)"), MaskEdBox8);
    MaskEdBox36 = box("MaskEdBox36");
    MaskEdBox20 = box("MaskEdBox20");
    MaskEdBox21 = box("MaskEdBox21");
    Label2 = new QLabel(QStringLiteral("Codice Disegno, Speciale, Variante"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    form->addRow(Label2);
    row(QString(), MaskEdBox36, MaskEdBox20, MaskEdBox21);
    Check3 = new QCheckBox(QStringLiteral("Escluso"), this);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check5 = new QCheckBox(QStringLiteral("No Evasione"), this);
    Check5->setObjectName(QStringLiteral("Check5"));
    row(QString(), Check3, Check5);
    auto *periods = new QGroupBox(QStringLiteral(" Periodicità "), this);
    periods->setObjectName(QStringLiteral("Frame3"));
    auto *periodsLayout = new QVBoxLayout(periods);
    Check1 = new QCheckBox(QStringLiteral("Fine Mese"), periods);
    Check1->setObjectName(QStringLiteral("Check1"));
    periodsLayout->addWidget(Check1);
    // Pointers to the members let one loop create all seven buttons; index 0 becomes Option3 and
    // index 6 Option9, so the captions must keep the same order. As children of the frame they
    // exclude one another without touching the cost options.
    QRadioButton **options[] = {&Option3, &Option4, &Option5, &Option6, &Option7, &Option8, &Option9};
    const char *captions[] = {"Giorno", "Settimana", "Mese", "Bimestre", "Trimestre", "Quadrimestre", "Semestre"};
    for (int i = 0; i < 7; ++i) {
        *options[i] = new QRadioButton(QString::fromUtf8(captions[i]), periods);
        (*options[i])->setObjectName(QStringLiteral("Option") + QString::number(i + 3));
        periodsLayout->addWidget(*options[i]);
    }
    MaskEdBox3 = box("MaskEdBox3");
    // box() makes the dialog the parent; moving the box into the frame lets it show and hide with
    // it.
    MaskEdBox3->setParent(periods);
    auto *periodsCount = new QLabel(QStringLiteral("N° Periodi"), periods);
    periodsCount->setObjectName(QStringLiteral("LabelMaskEdBox3"));
    periodsLayout->addWidget(periodsCount);
    periodsLayout->addWidget(MaskEdBox3);
    periods->hide();
    layout->addWidget(periods);
    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMov->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    layout->addWidget(Image1);

    // the window's texts in the user's language, then the drawing-code caption of the company
    DizionForm(2, objectName(), this);
    // The setting is the caption followed by two closing characters, which are cut off; a final 2
    // also hides the variant box. For example "ABCDE/2" shows "ABCDE" and leaves two code boxes.
    if (const QString codes = GOptions().DrawingCodes; !codes.isEmpty()) {
        Label2->setText(codes.left(codes.size() - 2));
        if (codes.endsWith(u'2'))
            MaskEdBox21->hide();
    }
    DataOraIniz(this, timeLength_);

    connect(Command4, &QPushButton::clicked, this, [this] { centres(); });
    connect(Command3, &QPushButton::clicked, this, [this] { operators(); });
    connect(Command1, &QPushButton::clicked, this, [this] { article(); });
    // The activated signal comes from the user's choice, not from code that fills the list, so
    // loading the types does not overwrite the amount.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    // The clicked signal is not sent by setChecked, so restoring the choice when the sheet is
    // shown does not store it again.
    connect(Option1, &QRadioButton::clicked, this, [] { setCostChoice(0); });
    connect(Option2, &QRadioButton::clicked, this, [] { setCostChoice(1); });
    // The number check runs before CalcTot, so the total is worked out from the text the check
    // leaves in the box. The quantity below follows the same order.
    connect(MaskEdBox4, &ui::MaskEdBox::LostFocus, this, [this] {
        VerifNumMask(*MaskEdBox4, QStringLiteral("0"));
        CalcTot();
    });
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, [this] {
        VerifNumMask(*MaskEdBox2, QStringLiteral("1"));
        CalcTot();
    });
    connect(MaskEdBox6, &ui::MaskEdBox::LostFocus, this, [this] { VerifNumMask(*MaskEdBox6, QStringLiteral("0")); });
    for (ui::MaskEdBox *time : {MaskDal1, MaskAl1}) {
        connect(time, &ui::MaskEdBox::GotFocus, this, [this, time] { time->setSelection(0, timeLength_); });
        connect(time, &ui::MaskEdBox::LostFocus, this, [this] { timesLeft(); });
    }
}

// The tool's checked state is the sole record of the repetition; there is no separate flag to keep
// in step.
bool frmComm1::periodic() const
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Periodicità")).Checked();
}

// The item data wins over the position, because a centre may have blank slots between its types.
// With types in slots 1 and 3 the second entry gives 3; without item data it would give 2.
int frmComm1::chosenTypeSlot() const
{
    if (Combo1->currentIndex() < 0)
        return 0;
    const QVariant slot = Combo1->currentData();
    return slot.isValid() ? slot.toInt() : Combo1->currentIndex() + 1;
}

// An amount of 12.5 and a quantity of 3 give 37.5, shown in the price pattern. The product is not
// rounded beforehand; the pattern only shapes the text.
void frmComm1::CalcTot()
{
    atRoutineBoundary(QStringLiteral("Sect. CalcTot()"), [&] {
        Text1->setText(ui::displayText(sheetNumber(MaskEdBox4) * sheetNumber(MaskEdBox2), sheetTotalPattern()));
    });
}

// Replaces the unit amount with the cost stored for the chosen type, even if the user had typed
// another one, and then refreshes the total. With an empty list or no centre number nothing
// changes.
void frmComm1::Combo1_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Combo1_Click()"), [&] {
        // A text that is not a whole number converts to 0, which the next test treats as no
        // centre.
        const qint32 centre = Text2->text().trimmed().toInt();
        if (Combo1->count() == 0 || centre == 0)
            return;
        // the cost of the type's own slot in the centre, blank slots between types aside
        const int slot = chosenTypeSlot();
        // The slot becomes part of a column name in the query, which cannot be a parameter, so it
        // must be kept within COSTOL1 to COSTOL10.
        if (slot < 1 || slot > 10)
            return;
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT COSTOL") + QString::number(slot) + QStringLiteral(" FROM tbCC WHERE CODICE = ?"),
                connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")), db::adOpenForwardOnly,
                db::adLockReadOnly, {centre});
        // A centre that is not found leaves the amount as it was; the steps below still run.
        if (!rs.Eof())
            MaskEdBox4->setText(ui::displayText(rs.fields()[0].Value()));
        // The first entry does not clear the box, so a tick set earlier stays.
        if (Combo1->currentIndex() > 0)
            Check2->setChecked(true);
        CalcTot();
    });
}

// Runs when either time box is left. An empty result from CalcolaOre keeps the quantity the user
// typed; otherwise the hours replace it and the total follows.
void frmComm1::timesLeft()
{
    QString hours;
    CalcolaOre(*MaskDal1, *MaskAl1, MaskEdBox1->text(), hours, 0);
    if (!hours.isEmpty()) {
        MaskEdBox2->setText(hours);
        CalcTot();
    }
}

// The tool is switched first and the frame follows its new state. Switching in either direction
// puts the number of periods back to 1, and switching on selects "Mese" again.
void frmComm1::Periodicita()
{
    ui::Tool &tool = ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Periodicità"));
    tool.setChecked(!tool.Checked());
    // The frame is not a member, so it is found by the object name set in the constructor; the two
    // names must stay the same, as the pointer is used without a check.
    QWidget *frame = findChild<QWidget *>(QStringLiteral("Frame3"));
    if (tool.Checked()) {
        frame->show();
        Option5->setChecked(true);
    } else {
        frame->hide();
    }
    MaskEdBox3->setText(QStringLiteral("1"));
}

// The checks run in order and stop at the first that fails, leaving the sheet open and confirmed_
// untouched.
bool frmComm1::Conferma()
{
    const auto tell = [](int message) { ui::MsgBox(DizionMsg(message), ui::vbInformation, QStringLiteral("Zavro")); };
    if (Text2->text().trimmed().isEmpty() || Text2->text().trimmed() == QLatin1String("0")) {
        tell(676);
        return false;
    }
    if (periodic() && MaskEdBox3->text().trimmed().toInt() <= 0) {
        tell(677);
        return false;
    }
    // A zero is allowed if the user agrees: amount 0 with quantity 2 asks once, and any answer but
    // yes returns to the sheet.
    if ((sheetNumber(MaskEdBox4) == 0 || sheetNumber(MaskEdBox2) == 0) &&
        ui::MsgBox(DizionMsg(248), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) != ui::vbYes)
        return false;
    confirmed_ = true;
    hide();
    // Under exec() the dialog is modal and done() gives the loop its result. Shown with plain
    // show() for a runner it is not modal, and hiding is enough.
    if (isModal())
        done(QDialog::Accepted);
    return true;
}

// Resets confirmed_ in case the same sheet was confirmed before, and empties the date as a second
// sign that it was left; the other boxes keep their contents.
void frmComm1::Uscita()
{
    confirmed_ = false;
    MaskEdBox1->clear();
    hide();
    if (isModal())
        done(QDialog::Rejected);
}

// Qt calls this when the dialog is closed from its title bar, so that counts as "Uscita" too.
// Uscita ends in done(), which does not call reject() again.
void frmComm1::reject()
{
    Uscita();
}

void frmComm1::onTool(ui::Tool *tool)
{
    atRoutineBoundary(QString(), [&] {
        // The names must match those given to the tools in the constructor, accent included; a
        // name that matches none is ignored.
        const QString name = tool->Name();
        if (name == QLatin1String("Conferma"))
            Conferma();
        else if (name == QLatin1String("Uscita"))
            Uscita();
        else if (name == QLatin1String("Periodicità"))
            Periodicita();
    });
}

void frmComm1::centres()
{
    atRoutineBoundary(QString(), [&] {
        QString kind = QStringLiteral("Centri di Lavoro (Rilevamento)");
        SeekXXXSql(kind, this);
        // The lookup writes into the sheet's boxes from code, which sends no focus signal, so the
        // total is refreshed here.
        CalcTot();
    });
}

void frmComm1::operators()
{
    OperProduz(1, this, nullptr);
    // From the quantity box the user's next move away runs its number check and the total.
    MaskEdBox2->setFocus();
}

void frmComm1::article()
{
    // The sales price list option stays disabled until the article lookup is first opened, and is
    // checked before the user has picked anything.
    Option10->setEnabled(true);
    Option10->setChecked(true);
    // This option selects the simple lookup, which fills three boxes; otherwise the full picker is
    // requested by name, and the user is told when none is available.
    if (GOptions().LimitMg) {
        // the simple lookup: number, code and description, and one piece
        SeekArtXXX(Text11, Text9, Text10, nullptr);
        MaskEdBox6->setText(QStringLiteral("1"));
        return;
    }
    // the picker writes the article's code, description, number, quantity and drawing codes
    // back into the sheet (caller code 3004)
    if (const auto pick =
            windowRequest<void(QWidget *, const QString &, const QString &, const QString &, const QString &)>(
                QStringLiteral("SeekA")))
        pick(this, QStringLiteral("3004"), QStringLiteral("3004"), QString(), QString());
    else
        answerNotAvailable();
}

// F2 goes through onTool like a click on the toolbar, the other function keys call their action
// directly, and keys not listed keep the dialog's usual handling.
void frmComm1::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        onTool(&ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Conferma")));
        return;
    case Qt::Key_Escape:
        Uscita();
        return;
    case Qt::Key_F3:
        centres();
        return;
    case Qt::Key_F4:
        operators();
        return;
    case Qt::Key_F5:
        article();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmComm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MaskEdBox1->setFocus();
    // Selects the 8 characters of the mask "##-##-##", so typing replaces the whole date.
    MaskEdBox1->setSelection(0, 8);
    // Option1 is checked by the constructor, so only the operator's choice needs restoring.
    if (costChoice() == 1)
        Option2->setChecked(true);
}

// Returns once the loop ends or the runner returns; the result of exec() is dropped, so the caller
// learns the outcome from confirmed(). A runner must call Conferma or Uscita itself, as nothing
// here hides the sheet after it.
void frmComm1::showModal()
{
    if (sheetModalRunner) {
        show();
        if (costChoice() == 1)
            Option2->setChecked(true);
        sheetModalRunner(*this);
        return;
    }
    exec();
}
