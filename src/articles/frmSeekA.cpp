/*
 * Builds the article picker dialog and runs its life from opening to closing: the article list
 * with its search boxes and toolbar, and below it the fields of the row being entered. The
 * constructor creates the widgets, lays them out, connects them and then applies the options and
 * fonts. The hidden field vrf carries the caller's code, which steers the focus, one key and the
 * totals' format. Function keys and Esc are caught by an event filter before the focused widget
 * sees them. Esc, reject and the destructor all end in Unload, which empties vrf and takes the
 * window out of the registry.
 */
#include "articles/frmSeekA.h"

#include "articles/frmPrdUV.h"
#include "articles/frmSeekSt.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Serves both as the window's object name, which Form_Initialize passes to DizionForm, and as the
// key that Unload gives to ScaricaForm, so the two uses must stay the same string.
const QString seekARegistryName = QStringLiteral("frmSeekA");

// One runner shared by all pickers of the process. The static inside the function is created on
// first use, so it does not depend on the start-up order of other globals; while it is empty
// showModal runs the real modal loop.
std::function<void(frmSeekA &)> &seekAModalRunner()
{
    static std::function<void(frmSeekA &)> runner;
    return runner;
}

// The new widget belongs to `parent`, which deletes it, so callers keep plain pointers and never
// delete them. T needs a constructor that takes just the parent.
template <typename T> T *seekANamed(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *seekALabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = seekANamed<QLabel>(parent, name);
    label->setText(caption);
    return label;
}

// A line edit used as a store for text rather than for typing. Hiding it explicitly keeps it
// hidden when the window is shown, since Qt shows only those children that were not hidden by
// hand.
QLineEdit *seekAHidden(QWidget *parent, const char *name)
{
    auto *field = seekANamed<QLineEdit>(parent, name);
    field->hide();
    return field;
}

// The picker's tools by identifier, in the order the band shows them; an empty name is a
// separator.
struct SeekATool {
    // The slot in tools_, not the position on the band: "Giù" stands fourth but is tool 2. Ids
    // must be unique, or a later entry replaces an earlier one's pointer.
    int id;
    const char *name;
    const char *caption;
    int type;
};
// Form_Initialize assigns the icons by the names given here, so a renamed tool needs the same
// change in its icon lists.
const SeekATool seekATools[] = {
    {0, "Ordina Codice", "Codice", ui::ButtonTool},
    {1, "Ordina Descrizione", "Descrizione", ui::ButtonTool},
    {9, "", "", ui::SeparatorTool},
    {2, "Giù", "Giù", ui::ButtonTool},
    {3, "Su", "Su", ui::ButtonTool},
    {10, "", "", ui::SeparatorTool},
    {4, "Ordinato Fornitori", "Ordinato", ui::ButtonTool},
    {11, "Ultimi P. Vend.", "Ult. Prezzi", ui::ButtonTool},
    {5, "Immagine", "Immagine", ui::ButtonTool},
    {17, "Allegati", "Allegati", ui::ButtonTool},
    {6, "Import", "Import", ui::ButtonTool},
    {12, "", "", ui::SeparatorTool},
    {8, "Uscita", "Uscita", ui::ButtonTool},
    {13, "Note", "Note", ui::ButtonTool},
    {14, "Materiali", "Materiali", ui::ButtonTool},
    {15, "Distinta Base", "Distinta", ui::ButtonTool},
    {19, "Lingua", "", ui::ComboBoxTool},
    {16, "Conto Lav.", "Conto Lav.", ui::ButtonTool},
};

} // namespace

frmSeekA::frmSeekA(QWidget *parent) : QDialog(parent)
{
    setObjectName(seekARegistryName);
    setWindowTitle(QString::fromUtf8("Selezionare un Articolo"));

    vrf = seekAHidden(this, "vrf");
    vrf1 = seekAHidden(this, "vrf1");
    vrf2 = seekAHidden(this, "vrf2");
    vrf3 = seekAHidden(this, "vrf3");
    vrf4 = seekAHidden(this, "vrf4");
    vrf5 = seekAHidden(this, "vrf5");
    vrf6 = seekAHidden(this, "vrf6");
    vrf7 = seekAHidden(this, "vrf7");
    vrf8 = seekAHidden(this, "vrf8");
    vrfdati = seekAHidden(this, "vrfdati");
    vrf4->setText(QStringLiteral("D"));

    ActiveBar21 = seekANamed<ui::CommandBar>(this, "ActiveBar21");
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // Keeps the address of each tool under its id, so that toolById can find it without a search
    // by name. The band's order comes from the table, the slot from the id.
    for (const SeekATool &t : seekATools) {
        if (t.type == ui::SeparatorTool)
            tools_[size_t(t.id)] = &band.addSeparator();
        else
            tools_[size_t(t.id)] = &band.addTool(QString::fromUtf8(t.name), t.type, QString::fromUtf8(t.caption));
    }
    // Ids 7 and 18 have no entry in the table. They are created on the bar itself instead of on
    // the band, which fills the remaining slots between 0 and 19, so toolById finds a tool for
    // every id in that range.
    tools_[7] = &ActiveBar21->addTool(QStringLiteral("Tool7"));
    tools_[18] = &ActiveBar21->addTool(QStringLiteral("Tool18"));
    toolById(13).setToolTipText(QStringLiteral("Note"));
    toolById(8).setToolTipText(QStringLiteral("Uscita (Esc)"));
    for (QString lang : {QStringLiteral("Default"), QStringLiteral("Inglese"), QStringLiteral("Francese"),
                         QStringLiteral("Tedesco"), QStringLiteral("Spagnolo")})
        toolById(19).CBAddItem(lang);

    // the article list and its search boxes
    DatSeekA = seekANamed<ui::DataControl>(this, "DatSeekA");
    DatSeekA->setCaption(QStringLiteral("    Record  0 / 0"));
    GridSeekA = seekANamed<ui::DataGrid>(this, "GridSeekA");
    GridSeekA->setDataSource(DatSeekA);
    GridSeekA->setAllowUpdate(false);
    // The column order is relied on elsewhere: setDecimalsAndWidths sizes columns 0 and 1 as code
    // and description, and the key handler of the list treats column 2 and up as numeric.
    GridSeekA->addColumn(QStringLiteral("CODICE"), QStringLiteral("Codice")).setWidth(1700);
    GridSeekA->addColumn(QStringLiteral("DESCRIZION"), QStringLiteral("Descrizione")).setWidth(4600);
    for (const auto &[field, caption] :
         {std::pair{"QUANTITA", QString::fromUtf8("Quantità")}, std::pair{"ORDINATO", QStringLiteral("Ordinato")},
          std::pair{"IMPEGNATO", QStringLiteral("Impegnato")}}) {
        ui::DataGridColumn &c = GridSeekA->addColumn(QString::fromLatin1(field), caption);
        c.setAlignment(ui::AlignRight);
        c.setWidth(1100);
        // The three amounts are locked one by one, in addition to the grid's own ban on updates;
        // code and description carry no such lock.
        c.setLocked(true);
    }
    GridSeekA->setHoldLayout(true);
    GridVar = seekANamed<QTableWidget>(this, "GridVar");
    GridVar->hide();
    MaskEdBox6 = seekANamed<ui::MaskEdBox>(this, "MaskEdBox6");
    MaskEdBox6->setToolTipText(QStringLiteral("Ricerca per Codice"));
    MaskEdBox10 = seekANamed<ui::MaskEdBox>(this, "MaskEdBox10");
    MaskEdBox10->setToolTipText(QStringLiteral("Ricerca per Codice Prodotto"));
    MaskEdBox11 = seekANamed<ui::MaskEdBox>(this, "MaskEdBox11");
    MaskEdBox11->setToolTipText(QStringLiteral("Ricerca per Codice Alternativo"));
    MaskEdBox16 = seekANamed<ui::MaskEdBox>(this, "MaskEdBox16");
    MaskEdBox16->setToolTipText(QStringLiteral("Ricerca per Codice Fornitore"));
    MaskEdBox7 = seekANamed<ui::MaskEdBox>(this, "MaskEdBox7");
    MaskEdBox7->setToolTipText(QStringLiteral("Ricerca per Descrizione"));
    MaskEdBox19 = seekANamed<ui::MaskEdBox>(this, "MaskEdBox19");
    MaskEdBox19->setToolTipText(QStringLiteral("Ricerca per Codice Disegno"));
    // each box says what it searches, above the list's columns
    const std::pair<ui::MaskEdBox *, const char *> placeholders[] = {{MaskEdBox6, "Codice"},
                                                                     {MaskEdBox10, "Codice Prodotto"},
                                                                     {MaskEdBox11, "Codice Alternativo"},
                                                                     {MaskEdBox16, "Codice Fornitore"},
                                                                     {MaskEdBox7, "Descrizione"},
                                                                     {MaskEdBox19, "Codice Disegno"}};
    for (const auto &[box, text] : placeholders)
        box->setPlaceholderText(QString::fromUtf8(text));
    Label11 = seekANamed<QLabel>(this, "Label11");
    Label11->setWordWrap(true);

    // the row fields
    Frame1 = seekANamed<QGroupBox>(this, "Frame1");
    Label1 = seekALabel(Frame1, "Label1", QString::fromUtf8("Q.tà"));
    MaskEdBox1 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox1");
    Label7 = seekALabel(Frame1, "Label7", QStringLiteral("U.M."));
    Combo1 = seekANamed<QComboBox>(Frame1, "Combo1");
    Label2 = seekALabel(Frame1, "Label2", QStringLiteral("Listino"));
    MaskEdBox2 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox2");
    Combo2 = seekANamed<QComboBox>(Frame1, "Combo2");
    // the price lists by number, "0" the tenth
    for (const char *list : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        Combo2->addItem(QString::fromLatin1(list));
    Label3 = seekALabel(Frame1, "Label3", QStringLiteral("Ric.%"));
    MaskEdBox3 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox3");
    Label8 = seekALabel(Frame1, "Label8", QString::fromUtf8("2°Sc."));
    MaskEdBox9 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox9");
    Label12 = seekALabel(Frame1, "Label12", QString::fromUtf8("3°Sc."));
    MaskEdBox12 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox12");
    MaskEdBox13 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox13");
    MaskEdBox13->hide();
    Label4 = seekALabel(Frame1, "Label4", QStringLiteral("Valuta"));
    MaskEdBox4 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox4");
    Label15 = seekALabel(Frame1, "Label15", QStringLiteral("Fattore Mlt."));
    MaskEdBox15 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox15");
    Label17 = seekALabel(Frame1, "Label17", QStringLiteral("Iva"));
    MaskEdBox8 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox8");
    Label14 = seekALabel(Frame1, "Label14", QStringLiteral("Tara"));
    MaskEdBox17 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox17");
    Label5 = seekALabel(Frame1, "Label5", QStringLiteral("Totali"));
    MaskEdBox5 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox5");
    Text2 = seekANamed<QLineEdit>(Frame1, "Text2");
    Label13 = seekALabel(Frame1, "Label13", QStringLiteral("Totali Ivati"));
    MaskEdBox14 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox14");
    Text3 = seekANamed<QLineEdit>(Frame1, "Text3");
    Label16 = seekALabel(Frame1, "Label16", QStringLiteral("Prezzo Acquisto  +  Ric. %"));
    Text5 = seekANamed<QLineEdit>(Frame1, "Text5");
    MaskEdBox18 = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBox18");
    LabelOrd = seekALabel(Frame1, "LabelOrd", QStringLiteral("Rif. Ord."));
    MaskEdBoxOrd = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBoxOrd");
    LabelDT = seekALabel(Frame1, "LabelDT", QStringLiteral("Data Cons."));
    MaskEdBoxDT = seekANamed<ui::MaskEdBox>(Frame1, "MaskEdBoxDT");
    MaskEdBoxDT->setMask(QStringLiteral("##/##/##"));
    Label9 = seekALabel(Frame1, "Label9", QStringLiteral("Doc.to Carico"));
    Text1 = seekANamed<QLineEdit>(Frame1, "Text1");
    Text4 = seekANamed<QLineEdit>(Frame1, "Text4");
    Label10 = seekANamed<QLabel>(Frame1, "Label10");
    HScroll1 = seekANamed<QScrollBar>(Frame1, "HScroll1");
    HScroll1->setOrientation(Qt::Horizontal);
    // Three positions only: 0 is the rest position, -1 starts the calculation for the quantity and
    // 1 the one for the price. The value is set before connectEvents, so nothing runs during
    // construction.
    HScroll1->setRange(-1, 1);
    HScroll1->setValue(0);
    HScroll1->setToolTip(QStringLiteral("Calcolo Dimensioni (F5 quantità, F6 prezzo)"));
    Command1 = seekANamed<QPushButton>(Frame1, "Command1");
    Command1->setText(QStringLiteral("[DB]"));
    Command2 = seekANamed<QPushButton>(Frame1, "Command2");
    Command2->setText(QStringLiteral("Variants"));
    Command13 = seekANamed<QPushButton>(Frame1, "Command13");
    Command13->setText(QStringLiteral("?"));
    Cmd1 = seekANamed<QPushButton>(Frame1, "Cmd1");
    Cmd1->setText(QStringLiteral("OK"));
    // OK waits for a row that the quantity's checks accept, or for a chooser's opener
    Cmd1->setEnabled(false);
    Check4 = seekANamed<QCheckBox>(this, "Check4");
    RichTextBox1 = seekANamed<QTextEdit>(this, "RichTextBox1");
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // the data controls: none is shown but the list's record counter
    DatSeekA1 = seekANamed<ui::DataControl>(this, "DatSeekA1");
    DatSeekA0 = seekANamed<ui::DataControl>(this, "DatSeekA0");
    DatSeekAL = seekANamed<ui::DataControl>(this, "DatSeekAL");
    DatSeekVV = seekANamed<ui::DataControl>(this, "DatSeekVV");
    DatSeekVV1 = seekANamed<ui::DataControl>(this, "DatSeekVV1");
    DatSeekCodA = seekANamed<ui::DataControl>(this, "DatSeekCodA");
    DatSeekD = seekANamed<ui::DataControl>(this, "DatSeekD");
    DatSeekDD = seekANamed<ui::DataControl>(this, "DatSeekDD");
    DatListP = seekANamed<ui::DataControl>(this, "DatListP");
    DatCodQta = seekANamed<ui::DataControl>(this, "DatCodQta");
    for (ui::DataControl *hidden : {DatSeekA1, DatSeekA0, DatSeekAL, DatSeekVV, DatSeekVV1, DatSeekCodA, DatSeekD,
                                    DatSeekDD, DatListP, DatCodQta})
        hidden->hide();

    // hidden until an option, a mode or an opener shows them
    for (QWidget *w : std::initializer_list<QWidget *>{Label15, MaskEdBox15, Label14, MaskEdBox17, Label16, Text5,
                                                       MaskEdBox18, LabelOrd, MaskEdBoxOrd, LabelDT, MaskEdBoxDT, Text4,
                                                       Label10, Command2, Check4, RichTextBox1})
        w->hide();
    Text1->setReadOnly(true);
    Text4->setReadOnly(true);

    // The order matters. connectEvents finds its targets with findChildren, so a widget created
    // after it would get neither the error handler nor the key filter; Form_Initialize and
    // Form_Load come last because they adjust finished widgets.
    layOut();
    connectEvents();
    Form_Initialize();
    Form_Load();
}

frmSeekA::~frmSeekA()
{
    // Covers a picker destroyed without having been closed. The child widgets still exist here,
    // because Qt deletes them only in the base destructor, so Unload can still use the timer and
    // vrf. After an earlier Unload this does nothing.
    Unload();
}

void frmSeekA::setModalRunner(std::function<void(frmSeekA &)> runner)
{
    // Stays in force for every later picker until it is replaced; passing an empty function brings
    // the modal loop back.
    seekAModalRunner() = std::move(runner);
}

ui::Tool &frmSeekA::toolById(int id)
{
    // The checked access throws for an id outside the table, and a negative id becomes a huge
    // index and throws as well.
    return *tools_.at(size_t(id));
}

void frmSeekA::layOut()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar21);
    auto *boxes = new QHBoxLayout;
    for (ui::MaskEdBox *box : {MaskEdBox6, MaskEdBox10, MaskEdBox11, MaskEdBox16, MaskEdBox7, MaskEdBox19})
        boxes->addWidget(box, box == MaskEdBox7 ? 3 : 1);
    layout->addLayout(boxes);
    layout->addWidget(GridSeekA, 1);
    // Has the same stretch as the article list, but takes no room while it is hidden.
    layout->addWidget(GridVar, 1);
    layout->addWidget(DatSeekA);
    layout->addWidget(Label11);

    auto *fields = new QGridLayout(Frame1);
    // Shared by the calls of `field` below, which move it on by one each time; it must go back to
    // 0 before the second row begins.
    int column = 0;
    // a caption above its box, side by side along the row
    auto field = [&](int row, QLabel *caption, std::initializer_list<QWidget *> widgets) {
        caption->setBuddy(*widgets.begin());
        auto *pair = new QHBoxLayout;
        for (QWidget *w : widgets)
            pair->addWidget(w);
        fields->addWidget(caption, row * 2, column);
        fields->addLayout(pair, row * 2 + 1, column);
        ++column;
    };
    field(0, Label1, {MaskEdBox1});
    field(0, Label7, {Combo1});
    field(0, Label2, {MaskEdBox2, Combo2});
    field(0, Label3, {MaskEdBox3});
    field(0, Label8, {MaskEdBox9});
    field(0, Label12, {MaskEdBox12});
    field(0, Label4, {MaskEdBox4});
    field(0, Label15, {MaskEdBox15});
    field(0, Label14, {MaskEdBox17});
    column = 0;
    field(1, Label5, {MaskEdBox5, Text2});
    field(1, Label13, {MaskEdBox14, Text3});
    field(1, Label17, {MaskEdBox8});
    field(1, Label16, {Text5, MaskEdBox18});
    field(1, LabelOrd, {MaskEdBoxOrd});
    field(1, LabelDT, {MaskEdBoxDT});
    field(1, Label9, {Text1, Text4});
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label10);
    buttons->addWidget(HScroll1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command13);
    buttons->addStretch(1);
    buttons->addWidget(Cmd1);
    // Spans nine columns because the first row has nine fields; a field added there calls for a
    // wider span.
    fields->addLayout(buttons, 4, 0, 1, 9);
    layout->addWidget(Frame1);
    resize(ui::twipsToPixelsSize(11600, 8400));
}

void frmSeekA::connectEvents()
{
    // the list
    connectRecordCounter(DatSeekA);
    // Shows the note of the current article. Without a recordset, with a closed one or at either
    // end there is no row to read, so the label is emptied; the field is looked up first because a
    // list statement may not select NOTE.
    connect(DatSeekA, &ui::DataControl::MoveComplete, this, [this](int) {
        const db::RecordsetPtr rs = DatSeekA->Recordset();
        const bool current = rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
        Label11->setText(current && rs->fields().indexOf(QStringLiteral("NOTE")) >= 0
                             ? rs->value(QStringLiteral("NOTE")).toString()
                             : QString());
    });
    // Qt calls slots in the order of their connection, so the note is already up to date when this
    // handler runs.
    connect(DatSeekA, &ui::DataControl::MoveComplete, this, &frmSeekA::DatSeekA_MoveComplete);
    connect(GridSeekA, &ui::DataGrid::RowColChange, this, [this](int, int) { GridSeekA_RowColChange(); });
    connect(GridSeekA, &ui::DataGrid::AfterColUpdate, this, &frmSeekA::GridSeekA_AfterColUpdate);
    connect(GridSeekA, &ui::DataGrid::DblClick, this, [this] {
        if (MaskEdBox1->isEnabled())
            MaskEdBox1->setFocus();
    });
    connect(GridSeekA, &ui::DataGrid::MouseUp, this, [this](int button, int shift) {
        // Only the exact value 1 goes to AdoGCMouse; any other value, a combined one such as 3
        // included, goes to GridSeekA_MouseUp.
        if (shift == 1)
            AdoGCMouse(DatSeekA, shift, button);
        else
            GridSeekA_MouseUp(button, shift);
    });
    // The key arrives by reference, so the change made here is what the grid goes on to use. This
    // needs a direct connection, which is what Qt makes within one thread.
    connect(GridSeekA, &ui::DataGrid::KeyPress, this, [this](int &key) {
        // numeric columns take "," as their decimal separator
        if (key == '.' && GridSeekA->Col() >= 2)
            key = ',';
    });
    GridSeekA->installEventFilter(this);
    // Only the second of the four hooks is filled; the result of writeProvisionalArticle goes back
    // to the grid.
    GridSeekA->setEditHooks({{}, [this] { return writeProvisionalArticle(); }, {}, {}});
    // One handler for every data control of the window, the hidden ones included. It sets `cancel`
    // for all errors, then reports them itself except for the four numbers listed.
    for (ui::DataControl *control : findChildren<ui::DataControl *>())
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            cancel = true;
            // the grid's own layout errors are not the user's concern
            if (number != 383 && number != 7007 && number != 6152 && number != 6153)
                ui::MsgBox(QStringLiteral("[Error]  ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });

    // the search boxes
    for (ui::MaskEdBox *box : {MaskEdBox6, MaskEdBox7, MaskEdBox10, MaskEdBox11, MaskEdBox19}) {
        connect(box, &ui::MaskEdBox::GotFocus, this, [this, box] { searchBoxEntered(box); });
        connect(box, &ui::MaskEdBox::Change, this, [this, box] { searchBoxChanged(box); });
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { searchBoxLeft(box); });
    }
    // MaskEdBox16 is left out of the loop above: it has no handler for entering or typing and
    // searches only when it is left.
    connect(MaskEdBox16, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBox16_LostFocus);
    // Enter starts the search by alternative code only while RicTab is off. The option is read at
    // each key press, so a change takes effect without reopening the window.
    connect(MaskEdBox11, &QLineEdit::returnPressed, this, [this] {
        if (!GOptions().RicTab)
            VerSqlMask11();
    });

    // the row fields
    connect(MaskEdBox1, &ui::MaskEdBox::Change, this, &frmSeekA::MaskEdBox1_Change);
    connect(MaskEdBox1, &ui::MaskEdBox::GotFocus, this, &frmSeekA::MaskEdBox1_GotFocus);
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBox1_LostFocus);
    // `activated` reports only a choice made by the user, so filling the box or selecting an entry
    // from code does not run Combo1_Click. The same holds for Combo2 below.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3, MaskEdBox9, MaskEdBox12, MaskEdBox15, MaskEdBox18})
        connect(box, &ui::MaskEdBox::GotFocus, this,
                [box] { QTimer::singleShot(0, box, [box] { box->selectAll(); }); });
    connect(MaskEdBoxDT, &ui::MaskEdBox::GotFocus, this, [this] {
        QTimer::singleShot(0, MaskEdBoxDT, [this] { MaskEdBoxDT->setSelection(0, MaskEdBoxDT->text().size()); });
    });
    connect(MaskEdBoxOrd, &ui::MaskEdBox::GotFocus, this,
            [this] { QTimer::singleShot(0, MaskEdBoxOrd, [this] { MaskEdBoxOrd->setSelection(0, 6); }); });
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBox2_LostFocus);
    for (ui::MaskEdBox *box : {MaskEdBox3, MaskEdBox9, MaskEdBox12})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { DiscountBox_LostFocus(box); });
    connect(MaskEdBox4, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBox4_LostFocus);
    connect(MaskEdBox15, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBox15_LostFocus);
    connect(MaskEdBox17, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBox17_LostFocus);
    // Text5 is a plain line edit without the LostFocus signal of the masked boxes. editingFinished
    // also comes on Enter, so the handler may run while the field still has the focus.
    connect(Text5, &QLineEdit::editingFinished, this, &frmSeekA::Text5_LostFocus);
    connect(MaskEdBox18, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBox18_LostFocus);
    connect(MaskEdBoxOrd, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBoxOrd_LostFocus);
    connect(MaskEdBoxDT, &ui::MaskEdBox::LostFocus, this, &frmSeekA::MaskEdBoxDT_LostFocus);
    // This signal also comes from setValue, which is how F5 and F6 start the calculation. It stays
    // silent when the value does not change, so the bar must have left -1 before another F5 has
    // any effect.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int) { HScroll1_Change(); });
    connect(Command1, &QPushButton::clicked, this, &frmSeekA::Command1_Click);
    connect(Command13, &QPushButton::clicked, this, &frmSeekA::Command13_Click);
    connect(Cmd1, &QPushButton::clicked, this, &frmSeekA::Cmd1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSeekA::Command2_Click);
    // cellChanged is emitted for changes made by code as well as by typing, so code that fills
    // GridVar reaches this handler unless it blocks the signals.
    connect(GridVar, &QTableWidget::cellChanged, this, &frmSeekA::GridVar_CellChanged);
    connect(GridVar, &QTableWidget::cellDoubleClicked, this, [this](int, int) { GridVar_DblClick(); });
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSeekA::ActiveBar21_ToolClick);
    connect(Combo2, &QComboBox::activated, this, [this](int) { Combo2_Click(); });
    connect(Timer1, &QTimer::timeout, this, &frmSeekA::Timer1_Timer);

    // the window sees its keys first
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void frmSeekA::Form_Initialize()
{
    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        setWindowTitle(DizionMsg(636));
        IconList first{QStringLiteral("Ordina Codice,Articles"), QStringLiteral("Giù,Download"),
                       QStringLiteral("Su,Load"), QStringLiteral("Ultimi P. Vend.,File"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), first, 0);
        IconList second{QStringLiteral("Ordina Descrizione,Articles"), QStringLiteral("Ordinato Fornitori,Supplier"),
                        QStringLiteral("Allegati,AddOn")};
        ActBarIco(ActiveBar21, QString(), second, 2);
        IconList third{QStringLiteral("Immagine,Image"), QStringLiteral("Import,Download"),
                       QStringLiteral("Conto Lav.,Work")};
        ActBarIco(ActiveBar21, QString(), third, 1);

        const short pricing = GOptions().NoFatMlt;
        if (pricing == 1 || pricing == 4 || pricing == 6) {
            Label15->show();
            MaskEdBox15->show();
        }
        if (pricing == 4) {
            HScroll1->hide();
            for (QWidget *w : std::initializer_list<QWidget *>{MaskEdBox15, Text2, Text3})
                w->setToolTip(QString());
        }
        ui::Tool &language = toolById(19);
        DizionCmbBx(91, 20, language);
        // Preselects the second language when the locale is US, otherwise the first. With a single
        // entry the US case also falls back to index 0, and an empty list is left alone.
        if (language.CBListCount() > 0)
            language.setCBListIndex(GLocale().Iso == QLatin1String("US") && language.CBListCount() > 1 ? 1 : 0);
        const short variants = GOptions().VarSet;
        // Values 3 to 6 change the caption and tooltip of the document field. For example, 3 gives
        // message 980 and shows Text4, 5 gives 980 without Text4, and 6 gives message 1406 without
        // Text4.
        if (variants >= 3 && variants <= 6) {
            Label9->setText(DizionMsg(variants == 6 ? 1406 : 980));
            Text1->setToolTip(DizionMsg(981));
            if (variants == 3 || variants == 4)
                Text4->show();
        }
        // Must follow DizionForm, since it replaces the caption of the quantity label with another
        // message for companies that work with weights.
        if (GOptions().PesiArt) {
            Label1->setText(DizionMsg(1119));
            Label14->show();
            MaskEdBox17->show();
        }
    });
}

void frmSeekA::Form_Load()
{
    atRoutineExit(QStringLiteral("Sect. Form_Load()"), [&] {
        // Six lists of eleven zeros, with one row counted as in use. The cells hold the integer 0
        // rather than an empty QVariant, so they can be read as numbers at once.
        variantMatrix = QVector<QVector<QVariant>>(6, QVector<QVariant>(11, QVariant(0)));
        matrixRows = 1;
        if (!GOptions().GrdHFontName.isEmpty()) {
            QFont font(GOptions().GrdHFontName);
            // A size of zero or less keeps the default size of QFont, because setPointSize accepts
            // only positive values.
            if (GOptions().GrdHFontSize > 0)
                font.setPointSize(GOptions().GrdHFontSize);
            GridSeekA->horizontalHeader()->setFont(font);
        }
        if (!GOptions().GrdFontName.isEmpty()) {
            QFont font(GOptions().GrdFontName);
            if (GOptions().GrdFontSize > 0)
                font.setPointSize(GOptions().GrdFontSize);
            GridSeekA->setFont(font);
        }
    });
}

void frmSeekA::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // the amounts' decimals and the code and description widths hold from the first show,
    // also for a caller whose OK is enabled from the start (the activation then stops early)
    atRoutineBoundary(QStringLiteral("Sect. Form_Activate()"), [&] { setDecimalsAndWidths(); });
    // Called here as well as from changeEvent, so one opening can run it twice; whatever is added
    // to Form_Activate must bear being repeated.
    Form_Activate();
}

void frmSeekA::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Qt sends ActivationChange both when the window gains the activation and when it loses it;
    // the test of isActiveWindow keeps only the gain. Coming back from a message box therefore
    // also passes through here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        Form_Activate();
}

void frmSeekA::Form_Activate()
{
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. Form_Activate()"), [&] {
        const QString code = vrf->text();
        // These three callers get the focus on the search box even when OK is already enabled, so
        // the test has to come before the early return below.
        if (code == QLatin1String("601") || code == QLatin1String("606") || code == QLatin1String("2000"))
            FocusSeekBox();
        // With OK enabled a row is being completed, and moving the focus to the search box at each
        // activation would pull the user out of it.
        if (Cmd1->isEnabled())
            return false;
        const short pricing = GOptions().NoFatMlt;
        if ((pricing == 3 || pricing == 5) && !HScroll1->isEnabled())
            return false;
        FocusSeekBox();
        setDecimalsAndWidths();
        return true;
    });
}

// The quantity, price, totals and exchange boxes and the list's amounts with the configured
// decimals; the code and description columns (and the code boxes) as wide as the company set.
void frmSeekA::setDecimalsAndWidths()
{
    QString pattern;
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox2, MaskEdBox5, MaskEdBox4, MaskEdBox14})
        GestNumDecD(*box, pattern);
    GestNumDecD(*GridSeekA, pattern);
    // Runs after GestNumDecD so that this format is the one that stands. For caller "60" with
    // NumDec 2 and NumDecPrz 4 the two totals boxes get it; with both at 2 they keep what
    // GestNumDecD set.
    if (vrf->text() == QLatin1String("60") && GCurrency().NumDec < GOptions().NumDecPrz)
        for (ui::MaskEdBox *box : {MaskEdBox5, MaskEdBox14})
            box->setFormat(QStringLiteral("#,###.#0"));
    // The option is in twips, the unit of the grid's columns, while Qt widgets need pixels, hence
    // the conversion for the boxes only. Zero or less leaves the widths set by the constructor.
    if (const short width = GOptions().DimCod; width > 0) {
        GridSeekA->Columns(0).setWidth(width);
        for (ui::MaskEdBox *box : {MaskEdBox10, MaskEdBox6})
            box->setFixedWidth(ui::twipsToPixels(width));
    }
    if (const short width = GOptions().DimDes; width > 0)
        GridSeekA->Columns(1).setWidth(width);
}

void frmSeekA::FocusSeekBox()
{
    // The option picks the box: 1 or 61 the code, 2 or 62 the description, 3 the product code, 4
    // to 6 the alternative code. Any other value leaves the focus where it is.
    const short mode = GOptions().FindA;
    ui::MaskEdBox *box = nullptr;
    if (mode == 1 || mode == 61)
        box = MaskEdBox6;
    else if (mode == 2 || mode == 62)
        box = MaskEdBox7;
    else if (mode == 3)
        box = MaskEdBox10;
    else if (mode >= 4 && mode <= 6)
        box = MaskEdBox11;
    if (box)
        SelTxtFocus(box);
    // Applies to every mode from 5 up, so also to 61 and 62, where the focus goes to another box.
    if (mode >= 5)
        MaskEdBox11->setToolTipText(DizionMsg(832));
}

void frmSeekA::SelTxtFocus(QWidget *box)
{
    // A box is not visible until its window is, so a call before the first show has no effect;
    // that is why the focus is set from the activation.
    if (!box || !box->isVisible())
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    box->setFocus();
}

// ---- keys

bool frmSeekA::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the key here, so the focused widget never receives it. Other keys go on
    // as usual.
    if (event->type() == QEvent::KeyPress && previewKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    if (watched == GridSeekA) {
        // The focus events are only observed: the grid still receives them through the call at the
        // end. Entering the list stops any blinking.
        if (event->type() == QEvent::FocusIn)
            setBlinking(0);
        else if (event->type() == QEvent::FocusOut)
            GridSeekA_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmSeekA::keyPressEvent(QKeyEvent *event)
{
    // Reached by keys that the window receives itself, for example when no child has the focus.
    if (!previewKey(event->key()))
        QDialog::keyPressEvent(event);
}

void frmSeekA::reject()
{
    // Replaces the behaviour of QDialog, so closing from the title bar also goes through Unload.
    // Hiding the dialog is what ends exec.
    Unload();
}

bool frmSeekA::previewKey(int key)
{
    // All twelve function keys are consumed, even those without an action below. Modifiers are not
    // looked at, so Shift+F5 acts like F5.
    const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F12;
    if (!functionKey && key != Qt::Key_Escape)
        return false;
    atRoutineExit(QStringLiteral("Sect. Form_KeyDown()"), [&] {
        if (key == Qt::Key_Escape) {
            Unload();
        } else if (key == Qt::Key_F5) {
            HScroll1->setValue(-1);
        } else if (key == Qt::Key_F6) {
            HScroll1->setValue(1);
        } else if (key == Qt::Key_F2 && (MaskEdBox1->isEnabled() || vrf->text() == QLatin1String("601"))) {
            if (Cmd1->isEnabled()) {
                // A key press does not move the focus, so a price still being typed would not have
                // been taken over. Running the handler by hand does that before OK reads the row.
                MaskEdBox2_LostFocus();
                Cmd1->click();
            } else {
                // Without an enabled OK, F2 enters the quantity instead; the focus moves on only
                // if the list has a current article.
                MaskEdBox1_GotFocus();
                if (hasCurrentArticle())
                    focusNextChild();
            }
            QApplication::processEvents();
        }
    });
    return true;
}

// ---- blinking labels

void frmSeekA::setBlinking(int interval)
{
    // The interval is both the timer's period in milliseconds and the choice of what blinks: 500
    // the quantity label, 600 the price label, 610 the three discount labels. Zero stops the timer
    // and shows them all, so none stays hidden in mid-blink.
    blinking_ = interval;
    if (interval == 0) {
        Timer1->stop();
        BlinkLabel(0);
        return;
    }
    Timer1->start(interval);
}

void frmSeekA::BlinkLabel(int interval)
{
    // Shows every label that is not blinking in this mode and leaves the blinking ones as they
    // are.
    if (interval != 500)
        Label1->setVisible(true);
    if (interval != 600)
        Label2->setVisible(true);
    if (interval != 610)
        for (QLabel *label : {Label3, Label8, Label12})
            label->setVisible(true);
}

void frmSeekA::Timer1_Timer()
{
    if (blinking_ == 500)
        Label1->setVisible(!Label1->isVisible());
    else if (blinking_ == 600)
        Label2->setVisible(!Label2->isVisible());
    else if (blinking_ == 610)
        for (QLabel *label : {Label3, Label8, Label12})
            label->setVisible(!label->isVisible());
    // Repairs a change of mode. If blinking goes from 500 to 600 while Label1 is hidden, the first
    // tick at 600 toggles Label2 and this call brings Label1 back.
    BlinkLabel(blinking_);
}

// ---- life

void frmSeekA::showModal()
{
    // A window that was already unloaded is not shown again.
    if (!loaded_)
        return;
    if (const auto &runner = seekAModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmSeekA::Unload()
{
    // Lets the several ways of closing call this freely. The flag is cleared before anything else,
    // so a call that arrives while the window is being hidden returns at once.
    if (!loaded_)
        return;
    loaded_ = false;
    Timer1->stop();
    // Hiding makes a running exec end, but the opener continues only after this method has
    // returned, so it already finds vrf empty.
    hide();
    // an opener that finds its caller code gone knows that the user left
    vrf->clear();
    // the window leaves the registry; a key already gone is no error
    try {
        // The exception must not get out, because this also runs from the destructor, where an
        // escaping exception would end the program.
        ScaricaForm(seekARegistryName);
    } catch (const std::exception &) {
    }
}
