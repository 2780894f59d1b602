/*
 * Edits the saved search on which DatSeek stands. Most controls write their field into that row
 * through writeSearch as soon as they change, and VisCorr goes the other way, from row to
 * controls, with showing_ raised so that the handlers do not write back. Choosing another search
 * moves the recordset, and with it the target of later writes. The dates, the amount, and the
 * extension and date-kind options are not put into the row; they stay in their controls. showModal
 * ends through Conferma, which accepts, or through Unload, which rejects.
 */
#include "treasury/frmSqlTes.h"

#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/SeekCF.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QButtonGroup>
#include <QCheckBox>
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

// Shared by all instances and empty at first, in which case showModal runs the real modal loop.
std::function<void(frmSqlTes &)> &sqlTesRunner()
{
    static std::function<void(frmSqlTes &)> runner;
    return runner;
}

// Guards reads and writes of the search row; a null, closed or empty recordset gives false.
bool sqlTesOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

// An option button named as the dialog's member that holds it.
QRadioButton *sqlTesOption(const char *name, const char *caption)
{
    // Created without a parent; adding it to a layout that belongs to a widget gives it one, and
    // with it an owner.
    auto *option = new QRadioButton(QString::fromUtf8(caption));
    option->setObjectName(QString::fromLatin1(name));
    return option;
}

// The label of a box, named "Label" + the box's name.
QLabel *sqlTesLabel(const QString &caption, const QWidget *box)
{
    auto *label = new QLabel(caption);
    label->setObjectName(QStringLiteral("Label") + box->objectName());
    return label;
}

// A frame of three exclusive options, the last one "Tutti"; the options are named by
// `names` (the dialog's members).
QGroupBox *sqlTesFrame(const char *name, const QString &caption, const char *const (&names)[3], QRadioButton *&a,
                       const char *aText, QRadioButton *&b, const char *bText, QRadioButton *&c)
{
    // The three reference parameters are the dialog's members, so they point to live buttons once
    // this returns and the constructor can connect them.
    auto *frame = new QGroupBox(caption);
    frame->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout(frame);
    a = sqlTesOption(names[0], aText);
    b = sqlTesOption(names[1], bText);
    c = sqlTesOption(names[2], "Tutti");
    auto *group = new QButtonGroup(frame);
    for (QRadioButton *o : {a, b, c}) {
        group->addButton(o);
        row->addWidget(o);
    }
    // Runs before the constructor connects any handler, so the initial choice writes nothing.
    c->setChecked(true);
    return frame;
}

} // namespace

// All controls are created and given their first state before the signals are connected. Moving a
// connection above that part would let default choices run handlers while later members are still
// unset.
frmSqlTes::frmSqlTes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlTes"));
    setWindowTitle(QStringLiteral("Condizioni di Ricerca"));
    resize(ui::twipsToPixelsSize(9000, 7000));
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    const struct {
        const char *name, *tip, *caption;
    } tools[] = {{"Salva", "Salva nuova Ricerca", "Save"},
                 {"Cancella", "Cancella Ricerca corrente", "Delete"},
                 {"Default", "Resetta Controlli", "Default"},
                 {"Conferma", "Conferma (F2)", ""},
                 {"Uscita", "Uscita (Esc)", "Exit"}};
    for (const auto &t : tools)
        band.addTool(QString::fromUtf8(t.name), ui::ButtonTool, QString::fromUtf8(t.caption))
            .setToolTipText(QString::fromUtf8(t.tip));
    layout->addWidget(ActiveBar21);

    // The pairs hold the addresses of the members, so the loop assigns the members themselves and
    // not copies.
    for (auto [control, name] : {std::pair{&DatSeek, "DatSeek"}, std::pair{&DatRis, "DatRis"},
                                 std::pair{&DatCau, "DatCau"}, std::pair{&DatCla, "DatCla"}}) {
        *control = new ui::DataControl(this);
        (*control)->setObjectName(QString::fromUtf8(name));
        (*control)->hide();
    }
    // The combo takes its list from a data control but is not bound to a field of the search, so
    // each Click handler has to store the choice.
    const auto combo = [this](const char *name, ui::DataControl *source, const char *field) {
        auto *c = new ui::DataCombo;
        c->setObjectName(QString::fromUtf8(name));
        c->setRowSource(source);
        c->setListField(QString::fromUtf8(field));
        Q_UNUSED(this);
        return c;
    };
    auto *saved = new QGroupBox(QStringLiteral(" Ricerche memorizzate "));
    saved->setObjectName(QStringLiteral("FrameRicerche"));
    auto *savedRow = new QHBoxLayout(saved);
    DBCombo1 = combo("DBCombo1", DatSeek, "RICERCA");
    Text2 = new QLineEdit;
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(50);
    savedRow->addWidget(DBCombo1, 2);
    savedRow->addWidget(Text2, 1);
    layout->addWidget(saved);

    auto *form = new QFormLayout;
    DBCombo3 = combo("DBCombo3", DatRis, "NOMINATIVO");
    DBCombo2 = combo("DBCombo2", DatCau, "CAUSALE");
    DBCombo4 = combo("DBCombo4", DatCla, "CLASSIF");
    form->addRow(sqlTesLabel(QStringLiteral("Risorsa"), DBCombo3), DBCombo3);
    form->addRow(sqlTesLabel(QStringLiteral("Causale"), DBCombo2), DBCombo2);
    form->addRow(sqlTesLabel(QStringLiteral("Classificaz."), DBCombo4), DBCombo4);
    auto *subject = new QHBoxLayout;
    Text1 = new QLineEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Command6 = new QPushButton(QStringLiteral("..."));
    Command6->setObjectName(QStringLiteral("Command6"));
    OptCliente = sqlTesOption("OptCliente", "Cliente");
    OptFornitore = sqlTesOption("OptFornitore", "Fornitore");
    // The group makes these two exclusive between themselves, independent of other option buttons
    // with the same parent.
    auto *parties = new QButtonGroup(this);
    parties->addButton(OptCliente);
    parties->addButton(OptFornitore);
    OptCliente->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{Text1, Command6, OptCliente, OptFornitore})
        subject->addWidget(w);
    form->addRow(sqlTesLabel(QStringLiteral("Soggetto"), Text1), subject);
    Check1 = new QCheckBox(QStringLiteral("Controllo"));
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Movimenti \"spuntati\" con l'estratto conto bancario"));
    form->addRow(QString(), Check1);
    layout->addLayout(form);

    layout->addWidget(sqlTesFrame("FrameOperazione", QStringLiteral(" Operazione "),
                                  {"OptEntrate", "OptUscite", "OptOpTutti"}, OptEntrate, "Entrate", OptUscite, "Uscite",
                                  OptOpTutti));
    layout->addWidget(sqlTesFrame("FrameTipoMovimento", QStringLiteral(" Tipo Movimento "),
                                  {"OptSaldati", "OptNonSaldati", "OptTipoTutti"}, OptSaldati, "Saldati", OptNonSaldati,
                                  "Non Saldati", OptTipoTutti));
    layout->addWidget(sqlTesFrame("FrameProrogabilita", QStringLiteral(" Prorogabilità "),
                                  {"OptProrogabile", "OptNonProrogabile", "OptProrTutti"}, OptProrogabile,
                                  "Prorogabile", OptNonProrogabile, "Non Prorogabile", OptProrTutti));

    auto *dates = new QGroupBox(QStringLiteral(" Intervallo date "));
    dates->setObjectName(QStringLiteral("FrameDate"));
    auto *datesRow = new QHBoxLayout(dates);
    MaskEdBox1 = new ui::MaskEdBox;
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    MaskEdBox2 = new ui::MaskEdBox;
    MaskEdBox2->setObjectName(QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setToolTipText(QStringLiteral("Data di valuta"));
    OptValuta = sqlTesOption("OptValuta", "Valuta");
    OptScadenza = sqlTesOption("OptScadenza", "Scadenza");
    auto *dateKinds = new QButtonGroup(dates);
    dateKinds->addButton(OptValuta);
    dateKinds->addButton(OptScadenza);
    OptValuta->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{MaskEdBox1, MaskEdBox2, OptValuta, OptScadenza})
        datesRow->addWidget(w);
    layout->addWidget(dates);
    auto *amount = new QFormLayout;
    MaskEdBox9 = new ui::MaskEdBox;
    MaskEdBox9->setObjectName(QStringLiteral("MaskEdBox9"));
    amount->addRow(sqlTesLabel(QStringLiteral("per Importo"), MaskEdBox9), MaskEdBox9);
    layout->addLayout(amount);
    auto *conditions = new QLabel(QStringLiteral("Condizioni filtro:"));
    conditions->setObjectName(QStringLiteral("LabelFiltro"));
    layout->addWidget(conditions);

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSqlTes::ActiveBar21_ToolClick);
    connect(DBCombo1, &ui::DataCombo::Click, this, &frmSqlTes::DBCombo1_Click);
    connect(DBCombo3, &ui::DataCombo::Click, this, &frmSqlTes::DBCombo3_Click);
    connect(DBCombo2, &ui::DataCombo::Click, this, &frmSqlTes::DBCombo2_Click);
    connect(DBCombo4, &ui::DataCombo::Click, this, &frmSqlTes::DBCombo4_Click);
    // A change within a group emits toggled twice, once for the button going off and once for the
    // one going on; testing `on` gives one ElabTip per choice.
    for (QRadioButton *o : {OptEntrate, OptUscite, OptOpTutti, OptSaldati, OptNonSaldati, OptTipoTutti})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !showing_)
                ElabTip();
        });
    // A name entered for one kind of party does not carry over to the other. The empty value is
    // written explicitly because clear() emits no editingFinished.
    for (QRadioButton *o : {OptCliente, OptFornitore})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !showing_) {
                Text1->clear();
                writeSearch(QStringLiteral("NOMIN_CF"), QString());
            }
        });
    // Emitted when the user leaves the box or presses Enter, not by setText, so this handler needs
    // no test of showing_.
    connect(Text1, &QLineEdit::editingFinished, this,
            [this] { writeSearch(QStringLiteral("NOMIN_CF"), Text1->text().trimmed()); });
    // Unlike editingFinished, toggled also follows setChecked, so without the test VisCorr would
    // write to the row it is reading.
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            writeSearch(QStringLiteral("RUN"), on ? 1 : 0);
    });
    connect(Command6, &QPushButton::clicked, this, [this] {
        SeekCF(OptFornitore->isChecked() ? QStringLiteral("F") : QStringLiteral("C"), QStringLiteral("7001"));
        // Text placed in the box by program emits no editingFinished, so the name is stored here
        // after the lookup. If the box has not changed, the same name is simply written again.
        writeSearch(QStringLiteral("NOMIN_CF"), Text1->text().trimmed());
    });
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, [this] { dateLeft(MaskEdBox1); });
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, [this] { dateLeft(MaskEdBox2); });
    // An empty amount means no condition on it, so the number check is left out.
    connect(MaskEdBox9, &ui::MaskEdBox::LostFocus, this, [this] {
        if (!MaskEdBox9->text().trimmed().isEmpty())
            VerifNumMask(*MaskEdBox9, QString());
    });
    // Number 383 is passed over without a message; other errors are shown with their number and
    // description.
    connect(DatSeek, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
        cancel = true;
        if (number != 383)
            ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                       ui::vbOKOnly, zavroTitle);
    });

    // An error while loading texts or pictures ends at the boundary, so the constructor still
    // completes.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Salva,Save"), QStringLiteral("Cancella,Delete"),
                       QStringLiteral("Default,Default"), QStringLiteral("Conferma,Run"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
    });
}

// Conferma leaves the "Duecento" entry in place, so it has to be removed here at the latest.
frmSqlTes::~frmSqlTes()
{
    GWindows().Finestre.remove(QStringLiteral("Duecento"));
}

void frmSqlTes::setModalRunner(std::function<void(frmSqlTes &)> runner)
{
    sqlTesRunner() = std::move(runner);
}

// The controls are filled before the dialog appears. With a runner set, the call returns when the
// runner does, and hiding the dialog is left to the runner.
void frmSqlTes::showModal()
{
    VisCorr();
    if (const auto &runner = sqlTesRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmSqlTes::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        Conferma();
        return;
    }
    // Esc is handled by QDialog, which calls reject() and so ends in Unload.
    QDialog::keyPressEvent(event);
}

// Esc and the window's close button both arrive here through QDialog, so they clean up in the same
// way as "Uscita".
void frmSqlTes::reject()
{
    Unload();
}

void frmSqlTes::Unload()
{
    tag_.clear();
    GWindows().Finestre.remove(QStringLiteral("Duecento"));
    hide();
    // The qualified call is needed: a plain reject() would come back to this class's override and
    // recurse without end.
    QDialog::reject();
}

// Without a current row the change is dropped silently, so handlers can call this before a search
// is loaded.
void frmSqlTes::writeSearch(const QString &field, const QVariant &value)
{
    const db::RecordsetPtr rs = DatSeek->Recordset();
    if (sqlTesOnRow(rs))
        AggRecAdo(1, rs, field, value);
}

// Without showing_, setting the first option group would run ElabTip while the second still shows
// the previous search. Moving from a search with "Entrate" to one with TIPOMOV 1 and TIPOOP 2,
// ElabTip would store TIPOOP 1 before the 2 was read.
void frmSqlTes::VisCorr()
{
    atRoutineBoundary(QStringLiteral("Sect. VisCorr()"), [&] {
        const db::RecordsetPtr rs = DatSeek->Recordset();
        if (!sqlTesOnRow(rs))
            return;
        showing_ = true;
        DBCombo1->setText(rs->value(QStringLiteral("RICERCA")).toString());
        DBCombo3->setText(rs->value(QStringLiteral("RISORSA")).toString().trimmed());
        DBCombo2->setText(rs->value(QStringLiteral("CAUSALE")).toString().trimmed());
        DBCombo4->setText(rs->value(QStringLiteral("CLASSIF")).toString().trimmed());
        // 1 and 2 select the first two options; 0, null and other values select "Tutti". TIPOOP is
        // read in the same way, and ElabTip is the reverse of both.
        const int type = rs->value(QStringLiteral("TIPOMOV")).toInt();
        (type == 1 ? OptSaldati : type == 2 ? OptNonSaldati : OptTipoTutti)->setChecked(true);
        const int operation = rs->value(QStringLiteral("TIPOOP")).toInt();
        (operation == 1 ? OptEntrate : operation == 2 ? OptUscite : OptOpTutti)->setChecked(true);
        Text2->clear();
        Text1->setText(rs->value(QStringLiteral("NOMIN_CF")).toString().trimmed());
        Check1->setChecked(rs->value(QStringLiteral("RUN")).toInt() != 0);
        showing_ = false;
    });
    // Repeated outside the boundary because an error inside would skip the reset and leave the
    // handlers mute.
    showing_ = false;
}

// Compares the names in full, untrimmed, and stops at the first match, so of two searches with the
// same name the earlier one is chosen. The walk itself makes the row current for later writes.
void frmSqlTes::DBCombo1_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
        const db::RecordsetPtr rs = DatSeek->Recordset();
        if (!rs || DBCombo1->Text().isEmpty())
            return;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->value(QStringLiteral("RICERCA")).toString() == DBCombo1->Text())
                break;
        // With no match the cursor is past the end, where nothing can be read or written, so the
        // first search takes over.
        if (rs->Eof())
            rs->MoveFirst();
        VisCorr();
    });
}

// Finds the row by its name and copies three of its fields into the search, so name, RIFBANCA and
// CC belong to the same row. Without a match none of the three is touched.
void frmSqlTes::DBCombo3_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo3_Click()"), [&] {
        const db::RecordsetPtr banks = DatRis->Recordset();
        if (!banks)
            return;
        for (banks->MoveFirst(); !banks->Eof(); banks->MoveNext())
            if (banks->value(QStringLiteral("NOMINATIVO")).toString() == DBCombo3->Text())
                break;
        if (banks->Eof())
            return;
        writeSearch(QStringLiteral("RIFBANCA"), banks->value(QStringLiteral("RIFBANCA")));
        // The search keeps at most 30 characters of the name, although the comparison above used
        // all of it.
        writeSearch(QStringLiteral("RISORSA"), banks->value(QStringLiteral("NOMINATIVO")).toString().left(30));
        writeSearch(QStringLiteral("CC"), banks->value(QStringLiteral("CC")).toString().trimmed());
    });
}

void frmSqlTes::DBCombo2_Click()
{
    // Cut to 30 characters before storing, as are the resource and the classification.
    atRoutineBoundary(QStringLiteral("Sect. DBCombo2_Click()"),
                      [&] { writeSearch(QStringLiteral("CAUSALE"), DBCombo2->Text().left(30)); });
}

void frmSqlTes::DBCombo4_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo4_Click()"),
                      [&] { writeSearch(QStringLiteral("CLASSIF"), DBCombo4->Text().left(30)); });
}

// Writes both fields whichever group changed: "Saldati" with "Uscite" gives TIPOMOV 1 and TIPOOP
// 2, and "Tutti" gives 0.
void frmSqlTes::ElabTip()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabTip()"), [&] {
        writeSearch(QStringLiteral("TIPOMOV"), OptSaldati->isChecked() ? 1 : OptNonSaldati->isChecked() ? 2 : 0);
        writeSearch(QStringLiteral("TIPOOP"), OptEntrate->isChecked() ? 1 : OptUscite->isChecked() ? 2 : 0);
    });
}

void frmSqlTes::dateLeft(ui::MaskEdBox *box)
{
    if (box->text().trimmed().isEmpty())
        return;
    box->setDataChanged(true);
    // A result of 0 ends the handler, so a first date that fails the check is not copied into the
    // second box.
    if (VerifData(*box, 0, 0, -1) == 0)
        return;
    // Leaving the first date sets the second to the same day, replacing whatever it held. A
    // different end date therefore has to be typed afterwards.
    if (box == MaskEdBox1)
        MaskEdBox2->setText(MaskEdBox1->text());
}

// An end date needs a start date, while a start alone, or no dates at all, is accepted. Both tests
// come before hide(), so a refusal leaves the dialog open with its contents.
void frmSqlTes::Conferma()
{
    if (!MaskEdBox2->text().trimmed().isEmpty() && MaskEdBox1->text().trimmed().isEmpty()) {
        ui::MsgBox(DizionMsg(223), ui::vbInformation, zavroTitle);
        return;
    }
    // the amount is read before it becomes a condition
    if (!MaskEdBox9->text().trimmed().isEmpty() && !readTypedNumber(MaskEdBox9->text())) {
        ui::MsgBox(DizionMsg(223), ui::vbInformation, zavroTitle);
        MaskEdBox9->setFocus();
        return;
    }
    // Accepts without going through Unload, so tag_ and the "Duecento" entry survive a
    // confirmation, unlike an exit.
    hide();
    QDialog::accept();
}

// "Salva", "Cancella" and "Default" change the recordset and end with VisCorr, since the controls
// would otherwise keep showing the row that was current before.
void frmSqlTes::ActiveBar21_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr rs = DatSeek->Recordset();
        if (name == QLatin1String("Salva")) {
            if (Text2->text().trimmed().isEmpty()) {
                ui::MsgBox(DizionMsg(577), ui::vbInformation, zavroTitle);
                Text2->setFocus();
                return;
            }
            // On failure the typed name stays in its box, because VisCorr, which clears it, is not
            // reached.
            if (!rs || AggRecAdo(2, rs, QStringLiteral("RICERCA"), Text2->text().trimmed()) != 0)
                return;
            rs->Requery();
            // The requery loses the position, so the last row is made current and then shown; the
            // new search has to come last in the query's order for it to be the one.
            rs->MoveLast();
            DatSeek->setRecordset(rs);
            VisCorr();
        } else if (name == QLatin1String("Cancella")) {
            if (!sqlTesOnRow(rs))
                return;
            // Either test protects a row: NUMERO 1 is refused wherever it stands, and NUMERO 7 is
            // refused when it stands first. This keeps at least one search in the list.
            if (rs->value(QStringLiteral("NUMERO")).toInt() == 1 || rs->AbsolutePosition() == 1) {
                ui::MsgBox(DizionMsg(87), ui::vbInformation, zavroTitle);
                return;
            }
            if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
                return;
            short lock = 0;
            if (BlockDBAdo(BlockDelete, rs, QString(), lock) != 0)
                return;
            rs->Requery();
            // A first row still exists here, because the test above refused to delete it.
            rs->MoveFirst();
            DatSeek->setRecordset(rs);
            VisCorr();
        } else if (name == QLatin1String("Default")) {
            if (!rs)
                return;
            // The reset goes to the first search, not to the one on view, so the move must come
            // before any write below.
            rs->MoveFirst();
            // Day 01 and month 01 followed by AnnoTab, so the interval runs from 1 January to the
            // working date.
            MaskEdBox1->setText(QStringLiteral("0101") + GSession().AnnoTab);
            MaskEdBox2->setText(GSession().DataLavoro);
            OptTipoTutti->setChecked(true);
            OptOpTutti->setChecked(true);
            OptCliente->setChecked(true);
            // Called explicitly because setChecked emits nothing when "Tutti" was already on. If
            // the search on view had "Tutti" but the first row holds TIPOMOV 1, this call is what
            // stores the 0.
            ElabTip();
            // The text conditions are emptied in the row; the two numeric fields after them take 0
            // instead.
            for (const char *field : {"RISORSA", "CC", "CAUSALE", "CLASSIF", "NOMIN_CF"})
                writeSearch(QString::fromLatin1(field), QString());
            writeSearch(QStringLiteral("RIFBANCA"), 0);
            writeSearch(QStringLiteral("RUN"), 0);
            // The combos still show the earlier choices at this point; reading the row back
            // empties them.
            VisCorr();
        } else if (name == QLatin1String("Conferma")) {
            Conferma();
        } else if (name == QLatin1String("Uscita")) {
            Unload();
        }
    });
}
