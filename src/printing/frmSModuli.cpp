/*
 * Shows a print layout as a page with boxes and lets the user move, size and format its elements
 * and change the layout's settings. Choosing a family or a number leads to ElabModd, which has the
 * designer load the records and then fills the controls and draws the page.
 * GridModuli_RowColChange copies the selected element into the controls and enables those its
 * rules allow. An edit goes the other way: its handler writes through designer_ at once and, where
 * the box changes, calls Ridisegna. settingUp_ is raised while code fills the controls, so that
 * filling them is not taken for an edit.
 */
#include "printing/frmSModuli.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalPrintLists.h"
#include "core/Messages.h"
#include "core/OutsideLinks.h"
#include "core/ProgramTexts.h"
#include "core/windows/VisNote.h"
#include "core/windows/WindowFrame.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "printing/LayoutPageView.h"
#include "printing/PrinterChoice.h"
#include "printing/StampRpt.h"
#include "printing/engine/DocumentLayouts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace
{

constexpr int msgLayoutNotesTip = 12300;

// Compares the whole string, so an empty family, as before any choice, matches none of the
// letters.
bool isFamily(const QString &family, std::initializer_list<const char *> letters)
{
    for (const char *l : letters)
        if (family == QLatin1String(l))
            return true;
    return false;
}

// A mask of 9s accepts digits but requires none, so an emptied box still counts as complete and
// reports editingFinished; numberIn then reads it as 0. Three digits give a box at most 50 pixels
// wide.
QLineEdit *numberBox(const QString &name, int digits)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setInputMask(QString(digits, u'9'));
    box->setMaximumWidth(20 + 10 * digits);
    return box;
}

QCheckBox *check(const QString &name, const QString &caption, const QString &tip = QString())
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setToolTip(tip);
    return box;
}

} // namespace

frmSModuli::frmSModuli(QWidget *parent)
    : WorkWindow(QStringLiteral("frmSModuli"), QStringLiteral("Imposta Moduli"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Nuovo"), QStringLiteral("Cancella"), QStringLiteral("Modulo"),
                               QStringLiteral("Sistema"), QStringLiteral("Settaggi"), QStringLiteral("Stampa"),
                               QStringLiteral("Selezione File"), QStringLiteral("Tipo Carattere"),
                               QStringLiteral("AiutoF"), QStringLiteral("Uscita")});
    const QList<std::pair<const char *, const char *>> tips = {
        {"Nuovo", "Nuovo Modulo"},
        {"Cancella", "Cancella Modulo"},
        {"Modulo", "Modulo Grafico"},
        {"Sistema", "Sistema numerazione progressiva dei campi"},
        {"Settaggi", "In Stampa Modulo compare la finestra Preview ..."},
        {"Stampa", "Anteprima impostazioni"},
        {"AiutoF", "Aiuto"},
        {"Selezione File", "Selezione del file"},
        {"Tipo Carattere", "Tipo Carattere"}};
    for (const auto &[name, tip] : tips)
        ActiveBarPrc->Tools(QString::fromUtf8(name)).setToolTipText(QString::fromUtf8(tip));
    // the help tool reads as help, not as its name
    ActiveBarPrc->Tools(QStringLiteral("AiutoF")).setCaption(QStringLiteral("Aiuto"));
    // The data controls come before build, which binds the family list and the grids to them. The
    // designer follows, and wire comes after it because the handlers use designer_.
    DatConf1 = addDataControl(QStringLiteral("DatConf1"));
    DatConf = addDataControl(QStringLiteral("DatConf"));
    DatModuli = addDataControl(QStringLiteral("DatModuli"));
    DatQL = addDataControl(QStringLiteral("DatQL"));
    for (ui::DataControl *d : {DatConf1, DatConf, DatModuli, DatQL})
        d->setVisible(false);
    build();
    designer_ = std::make_unique<LayoutDesigner>(DatConf1, DatConf, DatModuli);
    wire();
    // Until a family is chosen only the family list works.
    enableDesigner();
    // enableDesigner has just enabled the whole toolbar, so this loop has to come after it.
    // DBCombo1_Click calls enableDesigner again at the first family and so brings the tools back.
    for (ui::Tool *tool : ActiveBarPrc->Bands(0).tools())
        if (tool->Name() != QLatin1String("Uscita"))
            tool->setEnabled(false);
}

frmSModuli::~frmSModuli() = default;

void frmSModuli::build()
{
    auto *body = addControl<QWidget>(QStringLiteral("Corpo"));
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);

    // left: the family, the layout number and the element list
    auto *left = new QVBoxLayout;
    auto *choice = new QHBoxLayout;
    DBCombo1 = new ui::DataCombo;
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatConf1);
    // Sizes the list by a minimum of 18 characters and not by its longest caption, so that a long
    // family name cannot widen the column.
    DBCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBCombo1->setMinimumContentsLength(18);
    Combo3 = new QComboBox;
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setEnabled(false);
    // the labels are named after the control they stand for, so that the window texts reach them
    auto *familyLabel = new QLabel(QStringLiteral("Tipo modulo"));
    familyLabel->setObjectName(QStringLiteral("LabelDBCombo1"));
    choice->addWidget(familyLabel);
    choice->addWidget(DBCombo1, 1);
    auto *numberLabel = new QLabel(QStringLiteral("N°"));
    numberLabel->setObjectName(QStringLiteral("LabelCombo3"));
    choice->addWidget(numberLabel);
    choice->addWidget(Combo3);
    left->addLayout(choice);
    GridModuli = addGrid(
        QStringLiteral("GridModuli"), DatModuli,
        {{QStringLiteral("CNT0"), QStringLiteral("N.")}, {QStringLiteral("STRINGA1"), QStringLiteral("Campo")}});
    GridModuli->setMinimumWidth(260);
    left->addWidget(GridModuli, 1);
    GridQL =
        addGrid(QStringLiteral("GridQL"), DatQL,
                {{QStringLiteral("QTA"), QStringLiteral("Q.tà")}, {QStringLiteral("LETT"), QStringLiteral("Lettera")}});
    GridQL->setToolTip(QStringLiteral("Transcodifica numeri in lettere ..."));
    GridQL->setMaximumHeight(160);
    // Shown by GridModuli_RowColChange for elements whose rules ask for the digit grid.
    GridQL->setVisible(false);
    left->addWidget(GridQL);
    grid->addLayout(left, 0, 0, 2, 1);

    // middle: the page image and its scroll bars
    auto *pageBox = new QGridLayout;
    Page = new LayoutPageView;
    VScroll1 = new QScrollBar(Qt::Vertical);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = new QScrollBar(Qt::Horizontal);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    pageBox->addWidget(Page, 0, 0);
    pageBox->addWidget(VScroll1, 0, 1);
    pageBox->addWidget(HScroll1, 1, 0);
    NomeCampo = new QLabel;
    NomeCampo->setObjectName(QStringLiteral("NomeCampo"));
    pageBox->addWidget(NomeCampo, 2, 0);
    grid->addLayout(pageBox, 0, 1, 2, 1);

    // right: the element selected
    auto *element = new QGroupBox(QStringLiteral(" Campo selezionato "));
    element->setObjectName(QStringLiteral("Frame2"));
    auto *e = new QGridLayout(element);
    MaskEdBox9 = numberBox(QStringLiteral("MaskEdBox9"), 3);
    MaskEdBox8 = numberBox(QStringLiteral("MaskEdBox8"), 3);
    MaskEdBox1 = numberBox(QStringLiteral("MaskEdBox1"), 2);
    MaskEdBox7 = numberBox(QStringLiteral("MaskEdBox7"), 3);
    MaskEdBox7->setToolTip(QStringLiteral("N° Colonne o Larghezza del Campo"));
    MaskEdBox6 = new QLineEdit;
    MaskEdBox6->setObjectName(QStringLiteral("MaskEdBox6"));
    MaskEdBox6->setToolTip(QStringLiteral("Formato di stampa del campo"));
    MaskEdBox6->setMaxLength(30);
    MaskEdBox11 = numberBox(QStringLiteral("MaskEdBox11"), 1);
    MaskEdBox11->setToolTip(QStringLiteral("Stabilisce la posiz.di stampa (Riga 1 o 2) del campo ..."));
    Text4 = new QLineEdit;
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setMaxLength(50);
    int row = 0;
    // Names each caption after its field, MaskEdBox9 giving LabelMaskEdBox9. row is captured by
    // reference, so the increments between the calls move the next pair down; col 2 puts a second
    // pair on the same line.
    const auto labelled = [&](QGridLayout *g, const QString &label, QWidget *w, int col = 0) {
        auto *caption = new QLabel(label);
        caption->setObjectName(QStringLiteral("Label") + w->objectName());
        g->addWidget(caption, row, col);
        g->addWidget(w, row, col + 1);
    };
    labelled(e, QStringLiteral("Riga"), MaskEdBox9);
    labelled(e, QStringLiteral("Colonna"), MaskEdBox8, 2);
    ++row;
    labelled(e, QStringLiteral("Righe"), MaskEdBox1);
    labelled(e, QStringLiteral("Colonne"), MaskEdBox7, 2);
    ++row;
    labelled(e, QStringLiteral("Formato"), MaskEdBox6);
    labelled(e, QStringLiteral("Posiz."), MaskEdBox11, 2);
    ++row;
    labelled(e, QStringLiteral("Nome campo"), Text4);
    ++row;
    Check1 = check(QStringLiteral("Check1"), QStringLiteral("Stampa campo"));
    Check3 = check(QStringLiteral("Check3"), QStringLiteral("Stampa Compressa"));
    Check4 = check(QStringLiteral("Check4"), QStringLiteral("Stampa Partita IVA"));
    Check5 = check(QStringLiteral("Check5"), QStringLiteral("anche 2° Sconto"));
    e->addWidget(Check1, row, 0, 1, 2);
    // The increment sits on the second box of each line, so that both boxes of a pair share a row.
    e->addWidget(Check3, row++, 2, 1, 2);
    e->addWidget(Check4, row, 0, 1, 2);
    e->addWidget(Check5, row++, 2, 1, 2);
    LabelText5 = new QLabel(QStringLiteral("Inserire path del file"));
    LabelText5->setObjectName(QStringLiteral("LabelText5"));
    Text5 = new QLineEdit;
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setMaxLength(255);
    e->addWidget(LabelText5, row++, 0, 1, 4);
    e->addWidget(Text5, row++, 0, 1, 4);
    grid->addWidget(element, 0, 2);

    // right, below: the layout's settings
    auto *settings = new QGroupBox(QStringLiteral(" Modulo "));
    settings->setObjectName(QStringLiteral("Frame3"));
    auto *s = new QGridLayout(settings);
    // labelled works on this one counter for both grids, so it starts again at 0 for the second.
    row = 0;
    MaskEdBox3 = numberBox(QStringLiteral("MaskEdBox3"), 1);
    MaskEdBox3->setToolTip(QStringLiteral("Imposta N° Copie di stampa del Modulo"));
    MaskEdBox10 = numberBox(QStringLiteral("MaskEdBox10"), 1);
    MaskEdBox10->setToolTip(QStringLiteral(
        "Se il valore corrisponde a quello inserito nel record del documento, la riga non viene stampata"));
    labelled(s, QStringLiteral("N° Copie"), MaskEdBox3);
    labelled(s, QStringLiteral("Tipo riga"), MaskEdBox10, 2);
    ++row;
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Ordinamento record ..."));
    labelled(s, QStringLiteral("Ordinamento"), Combo1);
    ++row;
    Combo2 = new QComboBox;
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setToolTip(QStringLiteral("Tipo di Stampante del modulo"));
    labelled(s, QStringLiteral("Stampante"), Combo2);
    ++row;
    Check2 = check(QStringLiteral("Check2"), QStringLiteral("No modulo predefinito"),
                   QStringLiteral("Se attivo esclude il modulo grafico predefinito"));
    Check7 = check(QStringLiteral("Check7"), QStringLiteral("Adatta modulo ..."));
    Check6 = check(QStringLiteral("Check6"), QStringLiteral("Salto pagina manuale"),
                   QStringLiteral("Per ogni nuova pagina da stampare viene chiesta conferma ..."));
    Check8 = check(QStringLiteral("Check8"), QStringLiteral("90°"),
                   QStringLiteral("Se attivo, la stampa viene orientata a 90°"));
    s->addWidget(Check2, row, 0, 1, 2);
    s->addWidget(Check7, row++, 2, 1, 2);
    s->addWidget(Check6, row, 0, 1, 2);
    s->addWidget(Check8, row++, 2, 1, 2);
    Frame1 = new QGroupBox(QStringLiteral(" Formato carta "));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *paper = new QHBoxLayout(Frame1);
    Option1 = new QRadioButton(QStringLiteral("11 Pollici"));
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("12 Pollici"));
    Option2->setObjectName(QStringLiteral("Option2"));
    Label23x11 = new QLabel(QStringLiteral("23 x 11 cm"));
    paper->addWidget(Option1);
    paper->addWidget(Option2);
    paper->addWidget(Label23x11);
    MaskEdBox2 = numberBox(QStringLiteral("MaskEdBox2"), 2);
    MaskEdBox2->setToolTip(QStringLiteral("Coordinata X dall'origine (numero di righe ...)"));
    MaskEdBox4 = numberBox(QStringLiteral("MaskEdBox4"), 2);
    MaskEdBox4->setToolTip(QStringLiteral("Coordinata Y dall'origine (numero di righe ...)"));
    // Built by hand because they sit in a box layout and not in a grid, but named by the same
    // pattern: ElabModd looks the labels up by name to hide them together with their fields.
    auto *labelX = new QLabel(QStringLiteral("X"));
    labelX->setObjectName(QStringLiteral("LabelMaskEdBox2"));
    labelX->setBuddy(MaskEdBox2);
    auto *labelY = new QLabel(QStringLiteral("Y"));
    labelY->setObjectName(QStringLiteral("LabelMaskEdBox4"));
    labelY->setBuddy(MaskEdBox4);
    paper->addWidget(labelX);
    paper->addWidget(MaskEdBox2);
    paper->addWidget(labelY);
    paper->addWidget(MaskEdBox4);
    s->addWidget(Frame1, row++, 0, 1, 4);
    Text3 = new QLineEdit;
    Text3->setObjectName(QStringLiteral("Text3"));
    // a text box takes no tip from the window texts: the tip is a catalogue message
    Text3->setToolTip(DizionMsg(msgLayoutNotesTip));
    Text3->setMaxLength(255);
    labelled(s, QStringLiteral("Note"), Text3);
    grid->addWidget(settings, 1, 2);
    grid->setColumnStretch(1, 1);

    // Both lists are filled before wire connects a handler and before a layout is loaded, since
    // ElabModd and showLayout select entries in them.
    StampPredefC(2, Combo2);
    DizionCmbBx(87, 1, Combo1, -1);
}

void frmSModuli::wire()
{
    connect(DBCombo1, &ui::DataCombo::Click, this, &frmSModuli::DBCombo1_Click);
    // activated follows a choice by the user, so the setCurrentIndex call in ElabModd does not
    // come back here and load the layout a second time.
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(GridModuli, &ui::DataGrid::RowColChange, this, [this] { GridModuli_RowColChange(); });
    // A move can be reported by the grid and by the data control, so the handler may run twice for
    // one move. It copies from the records and writes nothing to them, which makes the repeat
    // harmless.
    connect(DatModuli, &ui::DataControl::MoveComplete, this, [this] { GridModuli_RowColChange(); });
    connect(GridModuli, &ui::DataGrid::DblClick, this, [this] {
        // A notes value of 0 means the element has no notes to show; another value is passed on to
        // VisNote as its mode.
        const LayoutElementRules rules = designer_->currentRules();
        if (rules.notes == 0 || !designer_->layout())
            return;
        short mode = short(rules.notes);
        short editable = -1;
        VisNote(mode, NoteArgument(designer_->layout()), NoteArgument(), editable);
    });
    connect(GridQL, &ui::DataGrid::BeforeColUpdate, this, [this](int column, const QVariant &, bool &) {
        const db::RecordsetPtr rs = DatQL->Recordset();
        if (!rs || !rs->hasCurrentRecord())
            return;
        if (column == 0) {
            // A number that validDigit does not return unchanged is replaced by 0.
            const int digit = rs->value(QStringLiteral("QTA")).toInt();
            if (digit != LayoutDesigner::validDigit(digit))
                rs->fields()[QStringLiteral("QTA")].setValue(0);
        } else {
            // Each digit stands for one letter, so a longer entry is cut: AB becomes A.
            const QString letter = rs->value(QStringLiteral("LETT")).toString();
            if (letter.size() > 1)
                rs->fields()[QStringLiteral("LETT")].setValue(letter.left(1));
        }
    });

    // the element
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        // Two cases must not write: the bar being set by code, as AggiornaHS does, and a value the
        // element already has. Without the first test, loading an element would count as moving
        // it.
        if (settingUp_ || value == designer_->elements()->value(QStringLiteral("INIZIO_RIG")).toInt())
            return;
        // The designer returns 0 when the move was stored. On any other result the box stays where
        // it was drawn.
        if (designer_->moveRow(value) == 0)
            Ridisegna();
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        if (settingUp_ || value == designer_->elements()->value(QStringLiteral("INIZIO_COL")).toInt())
            return;
        if (designer_->moveColumn(value) == 0)
            Ridisegna();
    });
    connect(MaskEdBox9, &QLineEdit::editingFinished, this, [this] {
        if (designer_->moveRow(numberIn(MaskEdBox9)) == 0)
            Ridisegna();
    });
    connect(MaskEdBox8, &QLineEdit::editingFinished, this, [this] {
        if (designer_->moveColumn(numberIn(MaskEdBox8)) == 0)
            Ridisegna();
    });
    connect(MaskEdBox1, &QLineEdit::editingFinished, this, [this] {
        if (!designer_->currentRules().rows)
            return;
        // Locked while the rows are written. GridModuli_RowColChange at the end sets the enabled
        // state again from the element's rules, and Disegna redraws the whole page, not just one
        // box.
        MaskEdBox1->setEnabled(false);
        designer_->setBodyRows(numberIn(MaskEdBox1));
        Disegna();
        GridModuli_RowColChange();
    });
    connect(MaskEdBox7, &QLineEdit::editingFinished, this, [this] {
        // The column count changes the width of the box, so the element is redrawn. The format,
        // position and name handlers below write without redrawing.
        if (designer_->writeElement(QStringLiteral("COLONNE"), numberIn(MaskEdBox7)) == 0)
            Ridisegna();
    });
    connect(MaskEdBox6, &QLineEdit::editingFinished, this,
            [this] { designer_->writeElement(QStringLiteral("FORMATO"), MaskEdBox6->text().trimmed()); });
    connect(MaskEdBox11, &QLineEdit::editingFinished, this, [this] {
        // The corrected value goes back into the box before it is stored, so that screen and
        // record agree.
        const int value = LayoutDesigner::validPosition(numberIn(MaskEdBox11));
        MaskEdBox11->setText(QString::number(value));
        designer_->writeElement(QStringLiteral("POSIZ"), value);
    });
    connect(Text4, &QLineEdit::editingFinished, this,
            [this] { designer_->writeElement(QStringLiteral("CAMPO"), Text4->text().trimmed()); });
    // clicked, unlike toggled, does not follow setChecked, so the boxes ticked in
    // GridModuli_RowColChange and showLayout write nothing back.
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) {
        if (designer_->writeElement(QStringLiteral("CNT2"), on ? -1 : 0) != 0)
            return;
        const int number = designer_->elements()->value(QStringLiteral("CNT0")).toInt();
        // The page is given boxes for element numbers 0 to 149. Ticking an element numbered 150
        // stores the flag but places no box.
        if (on && number >= 0 && number <= 149) {
            if (const auto box = designer_->currentBox())
                Page->placeBox(number, *box);
        } else {
            Page->hideBox(number);
        }
        GridModuli_RowColChange();
    });
    connect(Check3, &QCheckBox::clicked, this, [this](bool on) {
        if (designer_->setCompressed(on) == 0) {
            // Compressed print changes the font, and with it the caption of the font tool, the box
            // and the last column that bounds the horizontal bar.
            TipoCart();
            Ridisegna();
            AggiornaHS();
        }
    });
    connect(Check4, &QCheckBox::clicked, this, [this](bool on) {
        // The tick belongs to the layout and not to the element: the rules name the layout field
        // that goes with the selected element, and GridModuli_RowColChange reads the same field
        // back.
        const LayoutElementRules rules = designer_->currentRules();
        if (rules.vatNumber)
            designer_->writeLayout(rules.vatField, on ? -1 : 0);
    });
    connect(Check5, &QCheckBox::clicked, this,
            [this](bool on) { designer_->writeLayout(QStringLiteral("SCONTO1"), on ? -1 : 0); });
    connect(Text5, &QLineEdit::editingFinished, this, [this] {
        const LayoutElementRules rules = designer_->currentRules();
        if (rules.filePath)
            designer_->writeLayout(rules.pathField, Text5->text().trimmed());
    });

    // the layout
    connect(MaskEdBox3, &QLineEdit::editingFinished, this, [this] {
        const int copies = LayoutDesigner::validCopies(numberIn(MaskEdBox3));
        MaskEdBox3->setText(QString::number(copies));
        designer_->writeLayout(QStringLiteral("NUMCOPIE"), copies);
    });
    connect(MaskEdBox10, &QLineEdit::editingFinished, this,
            [this] { designer_->writeLayout(QStringLiteral("TIPP"), numberIn(MaskEdBox10)); });
    // One handler serves both offsets. It copies box and field, because the loop variables are
    // gone by the time an edit ends.
    for (auto [box, field] : {std::pair{MaskEdBox2, "XBUSTA"}, std::pair{MaskEdBox4, "YBUSTA"}})
        connect(box, &QLineEdit::editingFinished, this, [this, box = box, field = field] {
            const int value = LayoutDesigner::validEnvelopeOffset(numberIn(box));
            box->setText(QString::number(value));
            designer_->writeLayout(QString::fromLatin1(field), value);
        });
    connect(Combo1, &QComboBox::activated, this, [this](int index) {
        if (settingUp_ || Combo1->currentText().isEmpty())
            return;
        // The first entry is stored as an empty string and the others by their first 15
        // characters. showLayout compares on the same 15, so both places have to change together.
        designer_->writeLayout(QStringLiteral("ORDD"), index == 0 ? QString() : Combo1->currentText().left(15));
    });
    connect(Combo2, &QComboBox::activated, this, [this](int index) {
        if (settingUp_ || !Combo2->isEnabled() || Combo2->currentText().isEmpty())
            return;
        // Index and name are stored as a pair, the name after the index has been written. Entry 0
        // stores an empty name, and ElabModd then selects no printer, since it looks for a
        // TIPOSTAMP above 0.
        if (designer_->writeLayout(QStringLiteral("TIPOSTAMP"), index) != 0)
            return;
        designer_->writeLayout(QStringLiteral("TIPOSTAMP1"), index > 0 ? Combo2->currentText().left(50) : QString());
    });
    connect(Check2, &QCheckBox::clicked, this, [this](bool on) {
        if (designer_->writeLayout(QStringLiteral("CNT2"), on ? -1 : 0) != 0)
            return;
        // Without the predefined picture there is nothing to fit or to open, so both controls go
        // off. showLayout applies the same rule when a layout is loaded.
        Check7->setEnabled(!on);
        ActiveBarPrc->Tools(QStringLiteral("Modulo")).setEnabled(!on);
    });
    connect(Check7, &QCheckBox::clicked, this,
            [this](bool on) { designer_->writeLayout(QStringLiteral("CNT22"), on ? -1 : 0); });
    connect(Check6, &QCheckBox::clicked, this,
            [this](bool on) { designer_->writeLayout(QStringLiteral("SALTOPGMAN"), on ? -1 : 0); });
    connect(Check8, &QCheckBox::clicked, this,
            [this](bool on) { designer_->writeLayout(QStringLiteral("ORIENT90"), on ? -1 : 0); });
    connect(Text3, &QLineEdit::editingFinished, this,
            [this] { designer_->writeLayout(QStringLiteral("NOTE"), Text3->text().trimmed()); });
    connect(Option1, &QRadioButton::clicked, this, [this] { Opt12(11); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Opt12(12); });
}

// Blank text gives 0, which the valid functions of the designer then get to judge.
int frmSModuli::numberIn(QLineEdit *box) const
{
    return box->text().trimmed().toInt();
}

// Switches the input controls by familyChosen_ but enables the tools regardless, so a caller that
// wants tools off has to do that afterwards.
void frmSModuli::enableDesigner()
{
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *w : controls) {
        // The family list stays usable, as it is the way to make the first choice. Controls
        // without a name are passed over too.
        if (w == DBCombo1 || w->objectName().isEmpty() || qobject_cast<ui::DataControl *>(w))
            continue;
        // Containers are left alone, since disabling a parent would disable the family list inside
        // it as well.
        if (w->objectName() == QLatin1String("Corpo") || w->objectName().startsWith(QLatin1String("Frame")))
            continue;
        // These follow the layout and not just the choice of a family: ElabModd sets Combo1 by the
        // family letter, and showLayout sets Check7 by Check2.
        if (w == Combo1 || w == Check7 || w == Page)
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QRadioButton *>(w) || qobject_cast<QScrollBar *>(w) || w == GridModuli || w == GridQL)
            w->setEnabled(familyChosen_);
    }
    for (ui::Tool *tool : ActiveBarPrc->Bands(0).tools())
        tool->setEnabled(true);
}

void frmSModuli::DBCombo1_Click()
{
    const db::RecordsetPtr families = DatConf1->Recordset();
    const int index = DBCombo1->currentIndex();
    if (!families || index < 0 || index >= families->RecordCount())
        return;
    // The list counts from 0 and the recordset from 1, so the third entry, index 2, is record 3.
    // The designer works on the record made current here, so the move has to come before ElabModd.
    families->setAbsolutePosition(index + 1);
    if (!familyChosen_) {
        familyChosen_ = true;
        enableDesigner();
    }
    // 0 asks for a newly chosen family, which also refills the list of layout numbers.
    ElabModd(0);
    GridModuli->setFocus();
}

void frmSModuli::Combo3_Click()
{
    const short n = short(Combo3->currentText().toInt());
    // Picking the number already shown would load the same layout again, and text that is no
    // number gives 0; both are ignored.
    if (n > 0 && n != designer_->shown())
        ElabModd(n);
}

// Loads layout n of the current family and shows it; n below 1 means that the family is new or its
// layouts have changed, so the number list is rebuilt as well. The order matters: the designer
// loads first, the controls are filled under settingUp_, and the page is drawn after the flag has
// been lowered.
void frmSModuli::ElabModd(short n)
{
    ui::setMousePointerHourglass();
    settingUp_ = true;
    const bool first = n < 1;
    // Nothing was loaded, so the guard and the mouse pointer have to be restored here before
    // leaving.
    if (!designer_->ElabModd(n)) {
        settingUp_ = false;
        ui::setMousePointerDefault();
        return;
    }
    if (first) {
        Combo3->setEnabled(true);
        Combo3->clear();
        const int count = designer_->storedLayoutCount();
        for (int k = 1; k <= count; ++k)
            Combo3->addItem(QString::number(k));
    }
    // Layout numbers start at 1 and list entries at 0, so layout 3 is entry 2.
    Combo3->setCurrentIndex(designer_->shown() - 1);
    const QString family = designer_->family();
    // the caption: the base caption, then the layout folder and the background's file name
    const int base = windowTag(ActiveBarPrc).toInt();
    QString caption = windowTitle().left(base > 0 ? base : windowTitle().size()) + QString(6, u' ');
    // Families R, S and T show no folder, just as VisModulo opens no picture for them.
    if (!isFamily(family, {"R", "S", "T"})) {
        QString folder = GFolders().CartellaCondivisa + QStringLiteral("ditta") + GCompanyFolder().PathDitta.right(4) +
                         QStringLiteral("moduli");
        // Countries other than IT have a folder of their own. A company path ending in 0012 with
        // the code FR gives ditta0012moduli-fr.
        if (GLocale().Iso != QLatin1String("IT"))
            folder += u'-' + GLocale().Iso;
        caption += folder.toLower() + u'\\';
    }
    const db::RecordsetPtr layout = designer_->layout();
    const bool hasLayout = layout && layout->hasCurrentRecord();
    if (hasLayout)
        caption += layout->value(QStringLiteral("LOGOAZIEND0")).toString().trimmed();
    setWindowTitle(caption);
    // The former printer is deselected first, so a layout without one does not appear to keep it.
    Combo2->setCurrentIndex(-1);
    if (hasLayout && layout->value(QStringLiteral("TIPOSTAMP")).toInt() > 0)
        StampDefinC(Combo2, layout->value(QStringLiteral("TIPOSTAMP1")).toString().trimmed());
    if (designer_->hasElements()) {
        // Family B is the envelope: it swaps the paper choice for a fixed size and shows the X and
        // Y offsets and the 90-degree box.
        const bool envelope = family == QLatin1String("B");
        Frame1->setTitle(u' ' + DizionMsg(envelope ? 1549 : 1548) + u' ');
        Option1->setVisible(!envelope);
        Option2->setVisible(!envelope);
        Label23x11->setVisible(envelope);
        for (QWidget *box : {static_cast<QWidget *>(MaskEdBox2), static_cast<QWidget *>(MaskEdBox4)}) {
            box->setVisible(envelope);
            if (auto *label = findChild<QLabel *>(QStringLiteral("Label") + box->objectName()))
                label->setVisible(envelope);
        }
        Check8->setVisible(envelope);
        Combo1->setEnabled(!isFamily(family, {"B", "K", "I", "Q"}));
        // The settings are shown first, then the page takes its geometry, and the bars get their
        // ranges last. AggiornaHS lowers settingUp_ when it returns, so a step that needs the
        // guard must stand before it.
        showLayout();
        Page->setPage(designer_->geometry());
        AggiornaHS();
    }
    // Has to be lowered before GridModuli_RowColChange, which returns at once while it is set and
    // would leave the element's controls unfilled.
    settingUp_ = false;
    Disegna();
    GridModuli_RowColChange();
    ui::setMousePointerDefault();
}

void frmSModuli::showLayout()
{
    const db::RecordsetPtr rs = designer_->layout();
    if (!rs || !rs->hasCurrentRecord())
        return;
    // A flag is on for any value other than 0; the handlers store -1.
    const auto flag = [&](const char *field) { return rs->value(QString::fromLatin1(field)).toInt() != 0; };
    MaskEdBox3->setText(rs->value(QStringLiteral("NUMCOPIE")).toString());
    MaskEdBox10->setText(rs->value(QStringLiteral("TIPP")).toString());
    MaskEdBox2->setText(rs->value(QStringLiteral("XBUSTA")).toString());
    MaskEdBox4->setText(rs->value(QStringLiteral("YBUSTA")).toString());
    Text3->setText(rs->value(QStringLiteral("NOTE")).toString());
    Check2->setChecked(flag("CNT2"));
    Check6->setChecked(flag("SALTOPGMAN"));
    Check7->setChecked(flag("CNT22"));
    Check8->setChecked(flag("ORIENT90"));
    Check7->setEnabled(familyChosen_ && !Check2->isChecked());
    ActiveBarPrc->Tools(QStringLiteral("Modulo")).setEnabled(!Check2->isChecked());
    const QString order = rs->value(QStringLiteral("ORDD")).toString().trimmed();
    int orderIndex = 0;
    // Entry 0 stands for no order, so the search starts at 1, and an empty or unknown order stays
    // at 0. Stored text such as Codice articolo, 15 characters long, finds an entry that begins
    // with it.
    for (int k = 1; k < Combo1->count(); ++k)
        if (!order.isEmpty() && Combo1->itemText(k).left(15) == order)
            orderIndex = k;
    Combo1->setCurrentIndex(Combo1->count() > 0 ? orderIndex : -1);
    if (designer_->family() != QLatin1String("B")) {
        const int inches = rs->value(QStringLiteral("POLLICI")).toInt();
        // 11 ticks the first option; any other value, including an empty field, shows as 12
        // inches.
        Option1->setChecked(inches == 11);
        Option2->setChecked(inches != 11);
    } else {
        // Qt keeps one button of an auto-exclusive set ticked, so the set is broken up while both
        // are cleared for an envelope, which has neither paper length.
        Option1->setAutoExclusive(false);
        Option1->setChecked(false);
        Option2->setChecked(false);
        Option1->setAutoExclusive(true);
    }
    ActiveBarPrc->Tools(QStringLiteral("Settaggi")).setChecked(flag("PRVW"));
}

// Redraws the page from scratch: geometry first, then the boxes, then the selection, with -1 when
// there is no current element. Ridisegna is the short way for a change to one element.
void frmSModuli::Disegna()
{
    NomeCampo->clear();
    Page->setPage(designer_->geometry());
    Page->setBoxes(designer_->Disegna());
    const db::RecordsetPtr rs = designer_->elements();
    Page->setSelected(rs && rs->hasCurrentRecord() ? rs->value(QStringLiteral("CNT0")).toInt() : -1);
}

// Updates the page after the current element has changed, placing its one box again and leaving
// the others as drawn.
void frmSModuli::Ridisegna()
{
    const db::RecordsetPtr rs = designer_->elements();
    if (!rs || !rs->hasCurrentRecord())
        return;
    const int number = rs->value(QStringLiteral("CNT0")).toInt();
    // An element that is not printed has no box, so it is not placed, though its position is still
    // shown in the fields below.
    if (rs->value(QStringLiteral("CNT2")).toInt() != 0 && number >= 0 && number <= 149)
        if (const auto box = designer_->currentBox())
            Page->placeBox(number, *box);
    settingUp_ = true;
    // Read back from the record, so the fields show what was stored and not what was typed or
    // dragged.
    MaskEdBox9->setText(rs->value(QStringLiteral("INIZIO_RIG")).toString());
    MaskEdBox8->setText(rs->value(QStringLiteral("INIZIO_COL")).toString());
    settingUp_ = false;
    AggiornaHS();
}

void frmSModuli::AggiornaHS()
{
    const db::RecordsetPtr rs = designer_->elements();
    const LayoutPageGeometry g = designer_->geometry();
    // setRange can pull a bar's value into the new range and so emit valueChanged. Without the
    // guard that value would be written to the element as if the user had moved it.
    settingUp_ = true;
    VScroll1->setRange(0, g.lastRow);
    HScroll1->setRange(0, designer_->lastColumn());
    if (rs && rs->hasCurrentRecord()) {
        const int row = rs->value(QStringLiteral("INIZIO_RIG")).toInt();
        // A row below the page leaves the bar where it is. With a last row of 60, an element on
        // row 70 does not make the bar claim row 60.
        if (row <= g.lastRow)
            VScroll1->setValue(row);
        HScroll1->setValue(rs->value(QStringLiteral("INIZIO_COL")).toInt());
    }
    // Lowered whatever it was on entry, so a caller still filling controls has to raise it again.
    settingUp_ = false;
}

void frmSModuli::TipoCart()
{
    ui::Tool &tool = ActiveBarPrc->Tools(QStringLiteral("Tipo Carattere"));
    // A disabled font tool keeps the caption it had.
    if (tool.Enabled())
        tool.setCaption(designer_->fontCaption());
}

void frmSModuli::GridModuli_RowColChange()
{
    // Record moves made while the designer is busy or a layout is being loaded are skipped;
    // ElabModd calls this method itself once loading is done.
    if (designer_->busy() || settingUp_)
        return;
    NomeCampo->clear();
    const db::RecordsetPtr rs = designer_->elements();
    // The recordset's state is tested before its current record, and an empty layout leaves the
    // controls as they are.
    if (!rs || rs->State() == 0 || !rs->hasCurrentRecord())
        return;
    settingUp_ = true;
    const int number = rs->value(QStringLiteral("CNT0")).toInt();
    Page->setSelected(number);
    const QString field = rs->value(QStringLiteral("CAMPO")).toString().trimmed();
    if (!field.isEmpty())
        NomeCampo->setText(u'[' + field + u']');
    MaskEdBox9->setText(rs->value(QStringLiteral("INIZIO_RIG")).toString());
    MaskEdBox8->setText(rs->value(QStringLiteral("INIZIO_COL")).toString());
    MaskEdBox1->setText(rs->value(QStringLiteral("RIGHE")).toString());
    MaskEdBox7->setText(rs->value(QStringLiteral("COLONNE")).toString());
    MaskEdBox6->setText(rs->value(QStringLiteral("FORMATO")).toString());
    MaskEdBox11->setText(rs->value(QStringLiteral("POSIZ")).toString());
    Text4->setText(field);
    Check1->setChecked(rs->value(QStringLiteral("CNT2")).toInt() != 0);
    Check3->setChecked(rs->value(QStringLiteral("COMPRESSO")).toInt() != 0);
    settingUp_ = false;
    AggiornaHS();

    // The rules depend on the selected element, so they are asked for at each move and decide
    // which fields are shown and which can be edited.
    const LayoutElementRules rules = designer_->currentRules();
    const bool on = familyChosen_;
    MaskEdBox1->setEnabled(on && rules.rows);
    MaskEdBox11->setEnabled(on && rules.position);
    MaskEdBox7->setEnabled(on && rules.columns);
    LabelText5->setVisible(rules.filePath);
    Text5->setVisible(rules.filePath);
    ActiveBarPrc->Tools(QStringLiteral("Selezione File")).setEnabled(rules.filePath);
    const db::RecordsetPtr layout = designer_->layout();
    const bool hasLayout = layout && layout->hasCurrentRecord();
    // The path belongs to the layout, in a field named by the rules, so Text5 is filled from the
    // layout row and not from the element.
    if (rules.filePath && hasLayout)
        Text5->setText(layout->value(rules.pathField).toString());
    Check4->setVisible(rules.vatNumber);
    if (rules.vatNumber && hasLayout)
        Check4->setChecked(layout->value(rules.vatField).toInt() != 0);
    Check3->setEnabled(on && rules.compressed);
    Check5->setVisible(rules.secondDiscount);
    if (rules.secondDiscount && hasLayout)
        Check5->setChecked(layout->value(QStringLiteral("SCONTO1")).toInt() != 0);
    GridQL->setVisible(rules.digitGrid);
    Text4->setVisible(rules.fieldName);
    TipoCart();
}

void frmSModuli::Opt12(int inches)
{
    // The paper length is stored first because the geometry read below comes from the designer. If
    // the write fails, the page stays as drawn.
    if (settingUp_ || designer_->writeLayout(QStringLiteral("POLLICI"), inches) != 0)
        return;
    Page->setPage(designer_->geometry());
    // Another paper length changes the last row, so the bars need new ranges before the boxes are
    // drawn again.
    AggiornaHS();
    Disegna();
}

void frmSModuli::VisModulo()
{
    const QString family = designer_->family();
    if (isFamily(family, {"R", "S", "T"})) {
        ui::MsgBox(DizionMsg(274), ui::vbInformation, zavroTitle);
        return;
    }
    const db::RecordsetPtr layout = designer_->layout();
    const QString name = layout && layout->hasCurrentRecord()
                             ? layout->value(QStringLiteral("LOGOAZIEND0")).toString().trimmed()
                             : QString();
    // The picture opens through the desktop's opener, and only from the company's layout
    // folder: a stored name that leaves it opens nothing.
    bool opened = false;
    if (!name.isEmpty()) {
        QString stored = GFolders().CartellaCondivisa + QStringLiteral("DITTA") + GCompanyFolder().PathDitta.right(4) +
                         QStringLiteral("MODULI");
        if (GLocale().Iso != QLatin1String("IT"))
            stored += u'-' + GLocale().Iso;
        // Both paths are brought to one form before they are compared, with steps such as ..
        // resolved. A stored name of ..\logo.bmp then lies outside the folder and is not opened.
        const QString folder = QDir::cleanPath(db::hostPath(stored));
        const QString file = QDir::cleanPath(db::hostPath(stored + u'\\' + name));
        // The added slash makes the match end at a whole folder name, so that MODULI-FR does not
        // pass as MODULI. A result above 32 counts as opened, the threshold ShellExecute uses on
        // Windows.
        if (file.startsWith(folder + u'/') && QFileInfo(file).isFile())
            opened = BrowserInternet(file) > 32;
    }
    // An empty name, a path outside the folder, a file that is not there and an opener that fails
    // all end in this one message.
    if (!opened)
        ui::MsgBox(DizionMsg(130), ui::vbOKOnly, zavroTitle);
}

void frmSModuli::StampaElenco()
{
    if (!designer_->hasElements()) {
        ui::MsgBox(DizionMsg(280), ui::vbInformation, zavroTitle);
        return;
    }
    const QString letter = designer_->family();
    const QString lingua = GLocale().LinguaCol;
    // Each formula entry is the formula's name, a plus sign and its text; quotes inside the text
    // mark a literal.
    GPrintLists().StmpFormule[0] = QStringLiteral("TipoMod+'") + designer_->familyCaption() + QStringLiteral(" - (") +
                                   letter + QStringLiteral(")'");
    // Picks the description column by language: with LinguaCol 2 the report reads STRINGA2.
    GPrintLists().StmpFormule[1] = QStringLiteral("TipoDescriz+{tbModuli.STRINGA") + lingua + u'}';
    GPrintLists().StmpFormule[2].clear();
    const QString n = QString::number(designer_->shown());
    // Number and letter are both needed for the layout row, since a layout is found by the pair.
    QString selection = QStringLiteral("{tbMConf.MODD} = ") + n + QStringLiteral(" AND {tbMConf.CNT1} = '") + letter +
                        QStringLiteral("' AND {tbModuli.MODD} = ") + n;
    // the report reads the elements and the layout row the window shows
    StampData rows;
    rows.recordset = designer_->elements()->Clone();
    rows.second = designer_->layout()->Clone();
    short modal = 0, mode = 97, printFlag = 0;
    QString path = GFolders().CartellaStampe + QStringLiteral("Moduli.rpt");
    StampRpt(modal, mode, printFlag, path, rows, GPrintLists().StmpTabelle, GPrintLists().StmpFormule, selection,
             GPrintLists().StmpOrdin, GPrintLists().StmpParam);
    // The print lists are shared by the program, so the formulas are emptied again; a later report
    // would otherwise receive them.
    GPrintLists().StmpFormule[0].clear();
    GPrintLists().StmpFormule[1].clear();
}

void frmSModuli::SceltaCarattere()
{
    const db::RecordsetPtr rs = designer_->elements();
    if (!rs || !rs->hasCurrentRecord())
        return;
    QFont initial;
    // 9 points is the starting size for an element without a font name. A stored size counts when
    // there is also a name and it is above 0.
    initial.setPointSizeF(9);
    const QString name = rs->value(QStringLiteral("FONTNAME")).toString().trimmed();
    if (!name.isEmpty()) {
        initial.setFamily(name);
        if (const double size = rs->value(QStringLiteral("FONTSIZE")).toDouble(); size > 0)
            initial.setPointSizeF(size);
    }
    initial.setBold(rs->value(QStringLiteral("FONTBOLD")).toInt() != 0);
    initial.setItalic(rs->value(QStringLiteral("FONTITALIC")).toInt() != 0);
    initial.setUnderline(rs->value(QStringLiteral("FONTUNDERLINE")).toInt() != 0);
    initial.setStrikeOut(rs->value(QStringLiteral("FONTSTRIKETHRU")).toInt() != 0);
    const std::optional<QFont> chosen = ui::ChooseFont(initial, zavroTitle);
    // Stays empty when the user cancels, and applyFont is still called with it. The colour is
    // taken from the record, as a QFont carries none.
    std::optional<LayoutElementFont> font;
    if (chosen)
        font = LayoutElementFont{chosen->family(),
                                 chosen->pointSizeF(),
                                 chosen->bold(),
                                 chosen->italic(),
                                 chosen->underline(),
                                 chosen->strikeOut(),
                                 rs->value(QStringLiteral("COLOR")).toInt()};
    if (designer_->applyFont(font) == 0) {
        // A font that was applied replaces compressed print, so the tick goes; setChecked does not
        // fire the handler that would write it.
        Check3->setChecked(false);
        TipoCart();
        Ridisegna();
    }
}

void frmSModuli::SelezioneFile()
{
    const LayoutElementRules rules = designer_->currentRules();
    if (!rules.filePath)
        return;
    QString filter, title = zavroTitle, folder = GFolders().CartellaCondivisa;
    QString chosen = DocApriFile(QStringLiteral("O"), filter, title, folder, this);
    // An empty answer clears the stored path, so the user is asked first if there is one. With
    // Text5 already blank the empty path is written without a question.
    if (chosen.isEmpty() && !Text5->text().trimmed().isEmpty() &&
        ui::MsgBox(DizionMsg(281), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    // The field follows the record: it changes when the write has worked.
    if (designer_->writeLayout(rules.pathField, chosen) == 0)
        Text5->setText(chosen);
    Text5->setFocus();
}

void frmSModuli::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // Keeps the tool disabled while its operation runs, so a second click during a message or
    // report cannot start it again. It is enabled afterwards without regard to its former state.
    const auto whileRunning = [tool](auto &&operation) {
        tool->setEnabled(false);
        operation();
        tool->setEnabled(true);
    };
    if (name == QLatin1String("Nuovo")) {
        whileRunning([this] {
            const short before = designer_->shown();
            // The result alone does not show that a layout was added, so the number shown is
            // compared too. The list is refilled here because ElabModd with a number above 0
            // leaves it alone.
            if (designer_->NuovoModulo() == 0 && designer_->shown() != before) {
                const short added = designer_->shown();
                Combo3->clear();
                for (int k = 1; k <= designer_->storedLayoutCount(); ++k)
                    Combo3->addItem(QString::number(k));
                ElabModd(added);
            }
        });
    } else if (name == QLatin1String("Cancella")) {
        whileRunning([this] {
            const short gone = designer_->shown();
            // Passing 0 rebuilds the number list as well, which has to shrink with the deleted
            // layout.
            if (designer_->CancModulo() == 0 && designer_->shown() != gone)
                ElabModd(0);
        });
    } else if (name == QLatin1String("Modulo")) {
        whileRunning([this] { VisModulo(); });
    } else if (name == QLatin1String("Sistema")) {
        designer_->RinumeraCampi();
        // The boxes on the page are keyed by element number, so after renumbering the whole page
        // is drawn again.
        Disegna();
        GridModuli_RowColChange();
    } else if (name == QLatin1String("Settaggi")) {
        // The new state is stored first and shown when the write worked, so the button does not
        // claim a setting the layout lacks.
        const bool pressed = !tool->Checked();
        if (designer_->writeLayout(QStringLiteral("PRVW"), pressed ? -1 : 0) == 0)
            tool->setChecked(pressed);
    } else if (name == QLatin1String("Stampa")) {
        whileRunning([this] { StampaElenco(); });
    } else if (name == QLatin1String("AiutoF")) {
        QString text;
        DizionMemo(9, text);
    } else if (name == QLatin1String("Selezione File")) {
        SelezioneFile();
    } else if (name == QLatin1String("Tipo Carattere")) {
        SceltaCarattere();
    } else {
        // What is not handled here, Uscita among it, goes to the base window.
        WorkWindow::onToolClick(tool);
    }
}

void frmSModuli::closeEvent(QCloseEvent *event)
{
    // Closing does not end the edit in the field that has the focus, so its last change would be
    // lost. isModified is true for typing and not for text set by code, so an untouched field
    // writes nothing.
    if (auto *box = qobject_cast<QLineEdit *>(focusWidget()); box && isAncestorOf(box) && box->isModified()) {
        // Cleared before the signal, so that writeFailed below speaks of this write and not of an
        // earlier one.
        designer_->clearWriteFailure();
        // The change is handed over once; a further close does not send it again.
        box->setModified(false);
        // Runs the same handler as leaving the field, with its checks and its write to the element
        // or layout.
        emit box->editingFinished();
        if (designer_->writeFailed()) {
            // The value could not be stored, so the window stays open with the field still in
            // view.
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
