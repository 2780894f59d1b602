/*
 * Shows the search conditions for documents and turns the filled ones into one SQL condition with
 * bound values. The constructor builds the controls, and showModal registers the window in
 * `Finestre` and waits while the user fills the boxes, partly through lookups opened by the "..."
 * buttons. Costruisci then reads the boxes, leaves the condition text in the Tag of `ActiveBarPrc`
 * and its values in `Parametri`, and hides the window, which stays loaded. Leaving by Esc,
 * "Uscita" or the close button goes through Unload instead, so `loaded_` tells the two endings
 * apart. The caller code in `vrf` has to be set before showModal, which reads it first.
 */
#include "lookup/frmSqlM.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowFrame.h"
#include "lookup/SeekArtXXX.h"
#include "lookup/SeekCF.h"
#include "lookup/SeekXXXSql.h"
#include "lookup/engine/PartySearchText.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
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

// Serves as the object name, the key in `Finestre` and, through objectName(), the name handed to
// DizionForm, so the three have to stay equal.
const QString registryName = QStringLiteral("frmSqlM");

// Returns a reference to a static created on first use, so setModalRunner can assign the runner
// and showModal reads the same one for every window.
std::function<void(frmSqlM &)> &sqlMModalRunner()
{
    static std::function<void(frmSqlM &)> runner;
    return runner;
}

// Creates a control as a child of the window, which therefore deletes it, and gives it the object
// name under which it can be found later.
template <typename T> T *named(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

// Gives the trimmed content of a box, or an empty text when nothing was typed. An untouched date
// box showing "__/__/__" gives "", while "12/05/24" comes back with its slashes, because the
// separators are removed only for the test.
QString sqlMTyped(const ui::MaskEdBox *box)
{
    const QString text = box->text().trimmed();
    // a masked box that still shows its placeholders counts as empty
    return QString(text).remove(u'_').remove(u'/').remove(u'-').trimmed().isEmpty() ? QString() : text;
}

// The condition being built: conditions joined by " AND ", and their bound values.
struct Condition {
    // Values are bound by position, so `values` has to follow the order of the "?" marks in
    // `text`.
    QString text;
    QVariantList values;
    // Adding "A = ?" with 1 and then "B = 0" gives "A = ? AND B = 0" and one value. A condition
    // containing OR must bring its own parentheses, or the joining AND would bind to just one side
    // of it.
    void add(const QString &condition, const QVariantList &bound = {})
    {
        if (!text.isEmpty())
            text += QStringLiteral(" AND ");
        text += condition;
        values += bound;
    }
};

// The typed text is escaped before the outer signs are added, so those two remain wildcards: "abc"
// becomes "%abc%". The pattern belongs with `like`, which declares the escape character.
QString containsPattern(const QString &text)
{
    return u'%' + escapedLikeText(text) + u'%';
}

// Same escaping as containsPattern, with a wildcard at the end only: "abc" becomes "abc%".
QString beginsPattern(const QString &text)
{
    return escapedLikeText(text) + u'%';
}

// Starts with a space because it is appended directly to a column name. Each use takes exactly one
// bound pattern.
const QString like = QStringLiteral(" LIKE ? ESCAPE '!'");

} // namespace

// Creates the controls first, then the layout and the connections, and calls Form_Initialize last
// because that works on controls that must already exist.
frmSqlM::frmSqlM(QWidget *parent) : QDialog(parent)
{
    setObjectName(registryName);
    setWindowTitle(QStringLiteral("Ricerca Documenti"));

    ActiveBarPrc = named<ui::CommandBar>(this, QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Run"), ui::ButtonTool, QStringLiteral("Run"))
        .setToolTipText(QStringLiteral("Run (F2)"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));

    Combo1 = named<QComboBox>(this, QStringLiteral("Combo1"));
    Combo5 = named<QComboBox>(this, QStringLiteral("Combo5"));
    DatGrp = named<ui::DataControl>(this, QStringLiteral("DatGrp"));
    DatGrp->hide();
    DatSeekMv1 = named<ui::DataControl>(this, QStringLiteral("DatSeekMv1"));
    DatSeekMv1->hide();
    DBCombo2 = named<ui::DataCombo>(this, QStringLiteral("DBCombo2"));
    // The list shows the column XXX, while BoundText gives the CODICE_MRC of the chosen row, which
    // is what Costruisci compares. DBCombo4 works the same way with CODICE_CAUS.
    DBCombo2->setRowSource(DatGrp);
    DBCombo2->setListField(QStringLiteral("XXX"));
    DBCombo2->setBoundColumn(QStringLiteral("CODICE_MRC"));
    DBCombo4 = named<ui::DataCombo>(this, QStringLiteral("DBCombo4"));
    DBCombo4->setRowSource(DatSeekMv1);
    DBCombo4->setListField(QStringLiteral("XXX"));
    DBCombo4->setBoundColumn(QStringLiteral("CODICE_CAUS"));
    MaskEdBox5 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox5"));
    Check2 = named<QCheckBox>(this, QStringLiteral("Check2"));
    Check2->setText(QStringLiteral("C.P."));
    Cmd5 = named<QPushButton>(this, QStringLiteral("Cmd5"));
    MaskEdBox55 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox55"));
    MaskEdBox2 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox2"));
    MaskEdBox4 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox4"));
    Opt7 = named<QRadioButton>(this, QStringLiteral("Opt7"));
    Opt7->setText(QStringLiteral("Data Cons."));
    Opt13 = named<QRadioButton>(this, QStringLiteral("Opt13"));
    Opt13->setText(QStringLiteral("Data Doc.to"));
    Opt13->setChecked(true);
    Check1 = named<QCheckBox>(this, QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Articoli"));
    MaskEdBox8 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox8"));
    Cmd4 = named<QPushButton>(this, QStringLiteral("Cmd4"));
    MaskEdBox19 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox19"));
    Cmd44 = named<QPushButton>(this, QStringLiteral("Cmd44"));
    MaskEdBox3 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox3"));
    Cmd31 = named<QPushButton>(this, QStringLiteral("Cmd31"));
    Cmd32 = named<QPushButton>(this, QStringLiteral("Cmd32"));
    MaskEdBox1 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox1"));
    MaskEdBox11 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox11"));
    Opt6 = named<QRadioButton>(this, QStringLiteral("Opt6"));
    Opt6->setText(QStringLiteral("Note (testa)"));
    Opt6->setChecked(true);
    Opt15 = named<QRadioButton>(this, QStringLiteral("Opt15"));
    Opt15->setText(QStringLiteral("Note"));
    Opt12 = named<QRadioButton>(this, QStringLiteral("Opt12"));
    Opt12->setText(QStringLiteral("Referente"));
    Opt16 = named<QRadioButton>(this, QStringLiteral("Opt16"));
    Opt16->setText(QString::fromUtf8("Località"));
    Opt11 = named<QRadioButton>(this, QStringLiteral("Opt11"));
    Opt11->setText(QStringLiteral("Variante 1-2"));
    MaskEdBox12 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox12"));
    MaskEdBox7 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox7"));
    MaskEdBox13 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox13"));
    Check4 = named<QCheckBox>(this, QStringLiteral("Check4"));
    Check4->setText(QStringLiteral("Not"));
    MaskEdBox9 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox9"));
    Cmd6 = named<QPushButton>(this, QStringLiteral("Cmd6"));
    MaskEdBox10 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox10"));
    Combo2 = named<QComboBox>(this, QStringLiteral("Combo2"));
    Combo3 = named<QComboBox>(this, QStringLiteral("Combo3"));
    MaskEdBox6 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox6"));
    Command10 = named<QPushButton>(this, QStringLiteral("Command10"));
    Check7 = named<QCheckBox>(this, QStringLiteral("Check7"));
    Check7->setText(QStringLiteral("Persona fisica"));
    Check3 = named<QCheckBox>(this, QStringLiteral("Check3"));
    Check3->setText(QStringLiteral("Soggetto Privato/Ente/Associazione"));
    Text1 = named<QLineEdit>(this, QStringLiteral("Text1"));
    Text2 = named<QLineEdit>(this, QStringLiteral("Text2"));
    Text22 = named<QLineEdit>(this, QStringLiteral("Text22"));
    Text3 = named<QLineEdit>(this, QStringLiteral("Text3"));
    // These fields carry values the user does not see: Costruisci reads the agent codes from Text2
    // and Text22, and a "1" in Text1 means suppliers rather than customers.
    for (QWidget *hidden : {static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text2),
                            static_cast<QWidget *>(Text22), static_cast<QWidget *>(Text3)})
        hidden->hide();
    // Holds the caller code; "4000" and "5" change what showModal does, and "5" also locks Check1.
    vrf = named<QLabel>(this, QStringLiteral("vrf"));
    vrf->hide();
    Label1 = named<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Condizioni di ricerca"));
    Image1 = named<QLabel>(this, QStringLiteral("Image1"));
    // the date options and the free-text options are two groups of their own
    auto *dateOptions = new QButtonGroup(this);
    for (QRadioButton *o : {Opt7, Opt13})
        dateOptions->addButton(o);
    auto *textOptions = new QButtonGroup(this);
    for (QRadioButton *o : {Opt6, Opt15, Opt12, Opt16, Opt11})
        textOptions->addButton(o);
    // Needed again here: until the groups exist, all the radio buttons are exclusive among
    // themselves as children of one window, so checking Opt6 above has cleared Opt13. With
    // separate groups both defaults can hold together.
    Opt13->setChecked(true);
    Opt6->setChecked(true);
    for (QPushButton *b : {Cmd5, Cmd4, Cmd44, Cmd31, Cmd32, Cmd6, Command10})
        b->setText(QStringLiteral("..."));
    // An untouched mask leaves its placeholders in the text, so these boxes have to be read
    // through sqlMTyped to be recognised as empty.
    for (ui::MaskEdBox *date : {MaskEdBox2, MaskEdBox4})
        date->setMask(QStringLiteral("##/##/##"));

    // the form: one line per condition, captions as designed
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBarPrc);
    layout->addWidget(Label1);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int line = 0;
    // each caption is named after the first control of its line ("Label" + its name), so that
    // the window's translation reaches it
    auto row = [&](const QString &caption, std::initializer_list<QWidget *> widgets) {
        // The list must not be empty, since its first control names the caption: the line that
        // starts with Combo1 gets the label "LabelCombo1". Column 0 holds the caption, so the
        // controls start at column 1.
        auto *label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label") + (*widgets.begin())->objectName());
        grid->addWidget(label, line, 0);
        int column = 1;
        for (QWidget *w : widgets)
            grid->addWidget(w, line, column++);
        ++line;
    };
    row(QStringLiteral("Evaso       C/CN"), {Combo1, Combo5});
    row(QStringLiteral("Gruppo Merc."), {DBCombo2});
    row(QStringLiteral("Tipo di Causale"), {DBCombo4});
    row(QStringLiteral("Codice Articolo"), {MaskEdBox5, Check2, Cmd5});
    row(QStringLiteral("Codice Disegno"), {MaskEdBox55});
    row(QStringLiteral("Data"), {MaskEdBox2, MaskEdBox4, Opt7, Opt13, Check1});
    row(QStringLiteral("Agente-Agenzia"), {MaskEdBox8, Cmd4, MaskEdBox19, Cmd44});
    row(QStringLiteral("Nominativo"), {MaskEdBox3, Cmd31, Cmd32});
    // This line has no caption of its own, because the chosen option says which column the text is
    // searched in.
    row(QString(), {MaskEdBox1, MaskEdBox11, Opt6, Opt15, Opt12, Opt16, Opt11});
    row(QStringLiteral("Descrizione"), {MaskEdBox12});
    row(QStringLiteral("Rif. Vostro Ordine/Offerta"), {MaskEdBox7});
    row(QStringLiteral("MRN"), {MaskEdBox13, Check4});
    row(QStringLiteral("Automezzo"), {MaskEdBox9, Cmd6});
    row(QStringLiteral("per Importo"), {MaskEdBox10});
    row(QStringLiteral("Estero"), {Combo2});
    row(QStringLiteral("Cee"), {Combo3});
    row(QStringLiteral("Tipologia Anagrafica"), {MaskEdBox6, Command10, Check7, Check3});
    layout->addWidget(Image1);

    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmSqlM::ActiveBarPrc_ToolClick);
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, &frmSqlM::MaskEdBox2_LostFocus);
    connect(MaskEdBox4, &ui::MaskEdBox::LostFocus, this, &frmSqlM::MaskEdBox4_LostFocus);
    connect(MaskEdBox10, &ui::MaskEdBox::LostFocus, this, &frmSqlM::MaskEdBox10_LostFocus);
    // `clicked` is sent for user clicks and not for setChecked, so setting an option from code
    // does not move the focus.
    for (QRadioButton *o : {Opt6, Opt15, Opt12, Opt16, Opt11})
        connect(o, &QRadioButton::clicked, this, [this] { MaskEdBox1->setFocus(); });
    // For caller code "5" the box cannot be cleared: showModal ticks it and a click that would
    // clear it ticks it again.
    connect(Check1, &QCheckBox::clicked, this, [this] {
        if (vrf->text() == QLatin1String("5"))
            Check1->setChecked(true);
    });
    // the party searches write their choice back into this window by its caller codes
    connect(Cmd31, &QPushButton::clicked, this, [this] {
        // Text1 is set before the search opens, so that Costruisci later takes the customer table
        // for the party conditions. The supplier button below sets it to "1" for the same reason.
        Text1->clear();
        SeekCF(QStringLiteral("C"), QStringLiteral("44"));
    });
    connect(Cmd32, &QPushButton::clicked, this, [this] {
        Text1->setText(QStringLiteral("1"));
        SeekCF(QStringLiteral("F"), QStringLiteral("44"));
    });
    // Both agent buttons run the same search and differ only in the caller code, which keeps the
    // choice for MaskEdBox8 apart from the one for MaskEdBox19.
    connect(Cmd4, &QPushButton::clicked, this, [] { SeekCF(QStringLiteral("A"), QStringLiteral("68")); });
    connect(Cmd44, &QPushButton::clicked, this, [] { SeekCF(QStringLiteral("A"), QStringLiteral("6888")); });
    connect(Cmd6, &QPushButton::clicked, this, [this] {
        QString kind = QStringLiteral("Automezzi+");
        SeekXXXSql(kind, this);
    });
    connect(Command10, &QPushButton::clicked, this, [this] {
        QString kind = QStringLiteral("Tipologie (Documenti)");
        SeekXXXSql(kind, this);
    });
    connect(Cmd5, &QPushButton::clicked, this, [this] {
        // with LimitMg the article lookup, otherwise the article picker as a chooser on the
        // first warehouse (caller code "55"); either writes the chosen code into MaskEdBox5
        if (GOptions().LimitMg) {
            SeekArtXXX(nullptr, MaskEdBox5, nullptr, nullptr);
            return;
        }
        // The picker is looked up by name and may be absent, so the result is tested before it is
        // called.
        const auto picker =
            windowRequest<void(QWidget *, const QString &, const QString &, const QString &)>(QStringLiteral("SeekAA"));
        if (picker)
            picker(this, QStringLiteral("55"), QString(), QString());
        else
            answerNotAvailable();
    });

    Form_Initialize();
}

// Unload takes the window out of `Finestre`, which would otherwise keep a pointer to a deleted
// object. After an earlier Unload this does nothing.
frmSqlM::~frmSqlM()
{
    Unload();
}

// The runner is shared by all windows of this class; an empty function brings back the normal
// modal loop.
void frmSqlM::setModalRunner(std::function<void(frmSqlM &)> runner)
{
    sqlMModalRunner() = std::move(runner);
}

// Runs its work once per window: the Tag of Label1 is empty only before the first run, and the
// next line fills it with the caption set by the constructor.
void frmSqlM::Form_Initialize()
{
    if (!Label1->property("Tag").toString().isEmpty())
        return;
    Label1->setProperty("Tag", Label1->text());
    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        DizionCmbBx(11, 10, Combo1);
        DizionCmbBx(11, 10, Combo2);
        DizionCmbBx(11, 10, Combo3);
        DizionCmbBx(15, 1, Combo5);
        // Has to follow the filling of the lists, because a QComboBox selects its first entry when
        // it gets one. Index 0 is a real choice in Costruisci, so without this reset an untouched
        // window would already restrict the search.
        for (QComboBox *c : {Combo1, Combo2, Combo3, Combo5})
            c->setCurrentIndex(-1);
        IconList icons{QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
    });
}

// Returns once the window is hidden, either with a condition built or unloaded. A window that is
// already unloaded is not shown again.
void frmSqlM::showModal()
{
    if (!loaded_)
        return;
    if (vrf->text() == QLatin1String("4000"))
        DizionForm(0, objectName(), this, QStringLiteral("1"));
    if (vrf->text() == QLatin1String("5"))
        Check1->setChecked(true);
    // Registered before the window opens, so that a lookup started from one of its buttons can
    // find it by name. An entry already present under this name is left in place.
    if (!GWindows().Finestre.item(registryName))
        GWindows().Finestre.add(registryName, this);
    // With a runner set, the window is shown without an event loop and the call returns as soon as
    // the runner does.
    if (const auto &runner = sqlMModalRunner()) {
        show();
        runner(*this);
        return;
    }
    // Hiding a QDialog ends its exec(), which is how both Costruisci and Unload bring control back
    // to the opener.
    exec();
}

// Hides the window and marks it unloaded without deleting it. The flag is cleared first and tested
// on entry, so leaving with Esc and then destroying the window does the work once.
void frmSqlM::Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
    // Only this window's own entry is removed; another window registered under the same name keeps
    // its place.
    if (GWindows().Finestre.item(registryName) == this)
        GWindows().Finestre.remove(registryName);
}

// F2 and Esc do the same as the two tools. Esc is taken here and not passed on, while other keys
// keep the QDialog behaviour.
void frmSqlM::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        Costruisci();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog also calls this when the window is closed from its frame, so that way out unloads the
// window as well instead of merely hiding it.
void frmSqlM::reject()
{
    Unload();
}

void frmSqlM::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Run"))
        Costruisci();
    else if (tool->Name() == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        Unload();
    }
}

// A valid, filled "from" date is copied into the "to" box, even over a date already there. Typing
// 01/03/24 thus proposes a range of that single day, which the user can then widen.
void frmSqlM::MaskEdBox2_LostFocus()
{
    if (VerifData(*MaskEdBox2, 0, 0, -1) == -1 && !sqlMTyped(MaskEdBox2).isEmpty())
        MaskEdBox4->setText(MaskEdBox2->text());
}

// Only the check matters here; its result is not used and the "from" box is left alone.
void frmSqlM::MaskEdBox4_LostFocus()
{
    VerifData(*MaskEdBox4, 0, 0, -1);
}

// An empty amount is not checked, because it simply means no condition on the amount.
void frmSqlM::MaskEdBox10_LostFocus()
{
    if (!sqlMTyped(MaskEdBox10).isEmpty())
        VerifNumMask(*MaskEdBox10, QStringLiteral("0"));
}

// Returns true only when the condition has been stored and the window hidden. On a wrong range or
// amount it shows a message and returns false with the window still open, so the user can correct
// the entry.
bool frmSqlM::Costruisci()
{
    // Set as the last step of the block, so any earlier way out of it leaves the result false.
    bool built = false;
    atRoutineExitOrEarlyReturn(QString(), [&] {
        const QString from = sqlMTyped(MaskEdBox2);
        const QString to = sqlMTyped(MaskEdBox4);
        // the dates are typed in the installation's order
        const auto fromDate = dateOfStoredText(from);
        // an empty "to" box closes the range on the "from" date, as leaving the "from" box fills it
        const auto toDate = to.isEmpty() ? fromDate : dateOfStoredText(to);
        // Compares only when both boxes are filled and both dates could be read. From 10/05/24 to
        // 01/05/24 is refused, while two equal dates pass as a range of one day.
        if (!from.isEmpty() && !to.isEmpty() && fromDate && toDate && *fromDate > *toDate) {
            ui::MsgBox(DizionMsg(268), ui::vbInformation);
            return false;
        }
        // Opens a parenthesis that each user of this text has to close after its own WHERE. It
        // turns a condition on the rows in tbMovv into one on the document: it holds when at least
        // one row with its NUMERO_DOC matches.
        const QString rowsIn = QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv") + SpcTB;
        const QString header = QStringLiteral("tbMov") + SpcTB;
        // The window's Tag changes some conditions below: the open state for "2", "4000", "5", "6"
        // and "7", and the reference column for "4000".
        const QString tag = windowTag(this);
        Condition s;

        // The position in the list counts, not the translated text. Position 2 accepts both
        // states, and 0 or 1 is compared with RUNDOC directly.
        if (const int k = Combo1->currentIndex(); k >= 0 && !Combo1->currentText().trimmed().isEmpty()) {
            if (k == 2) {
                s.add(QStringLiteral("(RUNDOC = 0 OR RUNDOC = 1)"));
            } else {
                QString state = QStringLiteral("RUNDOC = ") + QString::number(k);
                // Position 0 also asks for a suitable row. With Tag "6" the result is RUNDOC = 0
                // AND NUMERO_DOC IN (… WHERE ESCL = 0 AND RUN = 0); with Tag "2" the RUN test is
                // absent and CNT = 1 is asked of the document itself.
                if (k == 0) {
                    if (tag == QLatin1String("2"))
                        state += QStringLiteral(" AND CNT = 1");
                    state += QStringLiteral(" AND ") + rowsIn + QStringLiteral(" WHERE ESCL = 0");
                    if (tag == QLatin1String("6") || tag == QLatin1String("7") || tag == QLatin1String("4000") ||
                        tag == QLatin1String("5"))
                        state += QStringLiteral(" AND RUN = 0");
                    state += u')';
                }
                s.add(state);
            }
        }
        // For the entry "C", documents with an empty or null CNC match too; any other entry has to
        // be equal to the stored marker.
        if (Combo5->currentIndex() >= 0) {
            const QString marker = Combo5->currentText().trimmed();
            s.add(
                QStringLiteral("(CNC = ?") +
                    (marker == QLatin1String("C") ? QStringLiteral(" OR CNC IS NULL OR RTrim(CNC) = ''") : QString()) +
                    u')',
                {marker});
        }
        // The visible text decides whether there is a condition, and the bound code is what gets
        // compared. The column carries the table name, so the statement using this condition must
        // know tbMov under that same name.
        if (!DBCombo2->Text().trimmed().isEmpty())
            s.add(header + QStringLiteral(".CODICE_MRC = ?"), {DBCombo2->BoundText().trimmed()});
        if (!DBCombo4->Text().trimmed().isEmpty())
            s.add(header + QStringLiteral(".CODICE_CAUS = ?"), {DBCombo4->BoundText().trimmed()});
        if (QString code = sqlMTyped(MaskEdBox5); !code.isEmpty()) {
            const QString field = Check2->isChecked() ? QStringLiteral("CODICE1") : QStringLiteral("CODICE");
            // A trailing "<" asks for the exact code: "AB1<" finds only AB1, while "AB1" also
            // finds AB10 and AB1X. The sign itself is removed before binding.
            if (code.endsWith(u'<')) {
                code.chop(1);
                s.add(rowsIn + QStringLiteral(" WHERE ") + field + QStringLiteral(" = ?)"), {code});
            } else {
                s.add(rowsIn + QStringLiteral(" WHERE ") + field + like + u')', {beginsPattern(code)});
            }
        }
        if (const QString drawing = sqlMTyped(MaskEdBox55); !drawing.isEmpty())
            s.add(rowsIn + QStringLiteral(" WHERE CODDS") + like + u')', {beginsPattern(drawing)});
        // Needs a readable "from" date; `toDate` then holds either the typed end or the same day.
        // Without both dates no date condition is added.
        if (!from.isEmpty() && fromDate && toDate) {
            const QString field = Opt13->isChecked() ? QStringLiteral("DATA") : QStringLiteral("DATACONS");
            // The same style number goes into the three CONVERT calls and into styleDateText
            // below. They must agree, or the server would read day and month in another order than
            // they were written.
            const QString style = QString::number(GLocale().StileDataSql);
            // the stored date text and the typed dates are compared as dates
            const QString between = QStringLiteral("CONVERT(datetime, ") + field + QStringLiteral(", ") + style +
                                    QStringLiteral(") BETWEEN CONVERT(datetime, ?, ") + style +
                                    QStringLiteral(") AND CONVERT(datetime, ?, ") + style + u')';
            // written in the order the style reads them
            const QVariantList dates{styleDateText(*fromDate, GLocale().StileDataSql),
                                     styleDateText(*toDate, GLocale().StileDataSql)};
            // The delivery date is searched in the rows when Check1 is ticked and in the document
            // otherwise. With Opt13 chosen, Check1 makes no difference here.
            if (!Opt13->isChecked() && Check1->isChecked())
                s.add(rowsIn + QStringLiteral(" WHERE DATACONS IS NOT NULL AND ") + between + u')', dates);
            else
                s.add(field + QStringLiteral(" IS NOT NULL AND ") + between, dates);
        }
        // The visible box only tells that an agent was chosen; the number compared comes from the
        // hidden Text2, and for the second agent from Text22.
        if (!sqlMTyped(MaskEdBox8).isEmpty())
            s.add(header + QStringLiteral(".CODICE_AG = ?"), {qlonglong(vb::Val(Text2->text()))});
        if (!sqlMTyped(MaskEdBox19).isEmpty())
            s.add(header + QStringLiteral(".CODICE_AG1 = ?"), {qlonglong(vb::Val(Text22->text()))});
        if (const QString name = sqlMTyped(MaskEdBox3); !name.isEmpty())
            s.add(QStringLiteral("NOMIN_CF") + like, {beginsPattern(name)});
        if (const QString text = sqlMTyped(MaskEdBox1); !text.isEmpty()) {
            // These three options search a column of the document itself, the other two search its
            // rows. Opt6 and Opt15 both use a column called NOTE, but at these two different
            // levels.
            if (Opt6->isChecked() || Opt12->isChecked() || Opt16->isChecked()) {
                const QString field = Opt6->isChecked()    ? QStringLiteral("NOTE")
                                      : Opt12->isChecked() ? QStringLiteral("RIFERIM")
                                                           : QStringLiteral("LOCALIT_CF");
                s.add(field + like, {containsPattern(text)});
            } else {
                const QString field = Opt11->isChecked() ? QStringLiteral("VAR") : QStringLiteral("NOTE");
                QString rows = rowsIn + QStringLiteral(" WHERE ") + field + like;
                QVariantList values{containsPattern(text)};
                // The second text counts only with Opt11. It goes into the same subselect as the
                // first, so one and the same row has to match both VAR and VAR1; two separate
                // subselects would accept a document whose matches lie in different rows.
                if (const QString second = sqlMTyped(MaskEdBox11); Opt11->isChecked() && !second.isEmpty()) {
                    rows += QStringLiteral(" AND VAR1") + like;
                    values << containsPattern(second);
                }
                s.add(rows + u')', values);
            }
        }
        if (const QString description = sqlMTyped(MaskEdBox12); !description.isEmpty())
            s.add(rowsIn + QStringLiteral(" WHERE DESCRIZION") + like + u')', {beginsPattern(description)});
        if (const QString reference = sqlMTyped(MaskEdBox7); !reference.isEmpty()) {
            const QString field =
                tag == QLatin1String("4000") ? QStringLiteral("RIFOFFCLI") : QStringLiteral("RIFVSOFF");
            s.add(field + QStringLiteral(" IS NOT NULL AND ") + field + like, {beginsPattern(reference)});
        }
        // The tick asks for documents without an MRN and takes precedence, so a text still
        // standing in MaskEdBox13 is then ignored.
        if (Check4->isChecked())
            s.add(QStringLiteral("(MRN IS NULL OR RTrim(MRN) = '')"));
        else if (const QString mrn = sqlMTyped(MaskEdBox13); !mrn.isEmpty())
            s.add(QStringLiteral("MRN IS NOT NULL AND MRN") + like, {beginsPattern(mrn)});
        if (const QString vehicle = sqlMTyped(MaskEdBox9); !vehicle.isEmpty())
            s.add(QStringLiteral("MEZZOTRASP") + like, {beginsPattern(vehicle)});
        if (const QString amount = sqlMTyped(MaskEdBox10); !amount.isEmpty()) {
            // the amount as the user writes numbers ("12,50" in Italian, "12.50" in the US)
            const std::optional<double> value = readTypedNumber(amount);
            // Nothing has been stored at this point, so the Tag and `Parametri` keep what they
            // held before.
            if (!value) {
                ui::MsgBox(DizionMsg(223), ui::vbInformation, QStringLiteral("Zavro"));
                return false;
            }
            // The price has to be equal to the amount, in at least one row of the document.
            s.add(rowsIn + QStringLiteral(" WHERE Prezz_Vend = ?)"), {*value});
        }
        // Positions 0 and 1 are the column's values themselves; no selection (-1) or a further
        // entry adds no condition. Combo3 below follows the same rule.
        if (const int foreign = Combo2->currentIndex(); foreign == 0 || foreign == 1)
            s.add(QStringLiteral("ESTERO = ") + QString::number(foreign));
        if (const int eu = Combo3->currentIndex(); eu == 0 || eu == 1)
            s.add(QStringLiteral("CEE = ") + QString::number(eu));
        const QString partyType = sqlMTyped(MaskEdBox6);
        if (!partyType.isEmpty() || Check7->isChecked() || Check3->isChecked()) {
            const QString catalogue = catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf"));
            // Suppliers are meant when the supplier button was used last, or when it is the only
            // one of the two that is enabled. In all other cases the customer table is taken.
            const bool suppliers = Text1->text() == QLatin1String("1") || (!Cmd31->isEnabled() && Cmd32->isEnabled());
            const QString party = catalogue + QStringLiteral(".dbo.") +
                                  (suppliers ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti"));
            // Links the document to its party and opens a parenthesis that each of the three
            // conditions below closes. Each repeats the link, so any one of them is complete by
            // itself.
            const QString join = QStringLiteral("(CODICE_CF = ") + party + QStringLiteral(".CODICE AND ") + party;
            if (!partyType.isEmpty())
                s.add(join + QStringLiteral(".TIPANA = ?)"), {partyType});
            if (Check7->isChecked())
                s.add(join + QStringLiteral(".PERS_FIS0 = 1)"));
            if (Check3->isChecked())
                s.add(join + QStringLiteral(".PRIVATO = 1)"));
            // The conditions refer to a party table that tbMov does not bring with it, so its full
            // name is also left in the window title, after "***, ".
            if (!windowTitle().startsWith(QLatin1String("***")))
                setWindowTitle(QStringLiteral("***, ") + party);
        }
        // Text and values belong together and must be used as a pair, since the values match the
        // "?" marks by position. With no box filled, both are empty.
        setWindowTag(ActiveBarPrc, s.text.trimmed());
        Parametri = s.values;
        // Hides without unloading, so the window stays loaded and in `Finestre`, and the opener
        // can still read its fields.
        hide();
        built = true;
        return true;
    });
    return built;
}
