/*
 * Builds and runs the modal window where a header record's payment term, instalments, prices,
 * discounts, agents and notes are edited. SettaCondComm is the way in: it locks, binds and shows
 * controls by caller code, opens the lists, hands the host's header recordset to DatMov, runs the
 * dialog and then reports whether the host must recompute. Edits reach the host's current record
 * through the bound boxes or through writeField, so there is no separate saving step. Three pieces
 * of state tie the methods together: the caller code kept as text in vrf, the " +++" at the end of
 * the caption for changed conditions, and the "*" in Frame2's Tag property for a schedule edited
 * by hand. The schedule has to be written back while DatMov still holds the header, so
 * SettaCondComm detaches the recordsets last.
 */
#include "documents/headerdialogs/frmPrdPODP.h"

#include "accounting/engine/terms/CalcPg.h"
#include "accounting/engine/terms/InstalmentWriteBack.h"
#include "accounting/engine/terms/PaymentTerms.h"
#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/SeekXXXSql.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Serves both as the key of this dialog in the open windows' collection and as part of the lookup
// request built by Command13_Click, so a change here reaches both.
const QString podpKey = QStringLiteral("Duecento");

// A static inside a function exists from its first use, so the runner can be set from any start-up
// code without depending on initialisation order.
std::function<void(frmPrdPODP &)> &podpRunner()
{
    static std::function<void(frmPrdPODP &)> r;
    return r;
}

// The tests run left to right: a null pointer or a closed recordset stops the chain before the
// current record is asked for.
bool podpOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

// A header without the named column gives an empty string, as does one without a current record.
// The caller rules can therefore ask for fields that some headers lack; toInt() on the result is
// then 0.
QString podpText(const db::RecordsetPtr &rs, const char *name)
{
    const QString f = QString::fromLatin1(name);
    return podpOnRow(rs) && rs->fields().indexOf(f) >= 0 ? rs->value(f).toString().trimmed() : QString();
}

// Lets the caller rules be written as lists of codes; an empty list matches nothing.
bool podpIn(int caller, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (caller == c)
            return true;
    return false;
}

// The instalment boxes: amounts and dates, in instalment order.
const char *const podpAmountBoxes[] = {"MaskEdBox19", "MaskEdBox21", "MaskEdBox22", "MaskEdBox27", "MaskEdBox29"};
// Runs parallel to the amounts: the same index in both arrays is the same instalment. Index 2, for
// example, is MaskEdBox22 and MaskEdBox24, both tagged 3, for the fields SCADTOT3 and SCADDAT3.
// Reordering one array alone would pair amounts with the wrong dates.
const char *const podpDateBoxes[] = {"MaskEdBox20", "MaskEdBox23", "MaskEdBox24", "MaskEdBox28", "MaskEdBox30"};

} // namespace

// Creates the controls once in their design state and connects them; no record is attached yet.
// What depends on the caller, such as field names, locks and hidden groups, is left to
// SettaCondComm.
frmPrdPODP::frmPrdPODP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrdPODP"));
    setWindowTitle(QStringLiteral("Condizioni Commerciali"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Annotaz"));
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    outer->addWidget(ActiveBar31);
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    const auto dataControl = [this](const char *name) {
        auto *d = new ui::DataControl(this);
        d->setObjectName(QString::fromLatin1(name));
        d->hide();
        connect(d, &ui::DataControl::Error, this, [](long number, const QString &, bool &cancelDisplay) {
            // Setting cancelDisplay keeps error 383 from being shown; for other numbers the flag
            // stays as it came in.
            if (number == 383)
                cancelDisplay = true;
        });
        return d;
    };
    DatMov = dataControl("DatMov");
    DatMovv = dataControl("DatMovv");
    DatPagam = dataControl("DatPagam");
    DatAgenti = dataControl("DatAgenti");

    // Labels, check boxes and lists created without a parent are adopted by the widget whose
    // layout they join. That gives them an owner and lets findChildren in SettaCondComm reach
    // them.
    auto *g = new QGridLayout;
    outer->addLayout(g);
    const auto label = [&](QGridLayout *grid, const char *name, const char *text, int row, int column) {
        auto *l = new QLabel(QString::fromUtf8(text));
        if (name)
            l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, column);
        return l;
    };
    // Each box gets DatMov as its source but no field yet, and is registered under its object
    // name. box() finds it through that registry, so a misspelt name there yields a null pointer.
    const auto addBox = [&](QGridLayout *grid, QWidget *parentWidget, const char *name, const QString &mask, int row,
                            int column, int span = 1) {
        auto *b = new ui::MaskEdBox(parentWidget);
        b->setObjectName(QString::fromLatin1(name));
        if (!mask.isEmpty())
            b->setMask(mask);
        b->setDataSource(DatMov);
        boxes_.insert(b->objectName(), b);
        grid->addWidget(b, row, column, 1, span);
        return b;
    };
    const auto check = [&](QGridLayout *grid, const char *name, const char *text, int row, int column) {
        auto *c = new QCheckBox(QString::fromUtf8(text));
        c->setObjectName(QString::fromLatin1(name));
        grid->addWidget(c, row, column);
        return c;
    };
    // The list shows one column of its row source and carries another as its value, so the record
    // stores a code while the user reads a description.
    const auto dataCombo = [&](const char *name, ui::DataControl *rowSource, const char *listField,
                               const char *boundColumn) {
        auto *c = new ui::DataCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setRowSource(rowSource);
        c->setListField(QString::fromLatin1(listField));
        c->setBoundColumn(QString::fromLatin1(boundColumn));
        return c;
    };

    // Running grid row, raised after each finished line; a control inserted between two blocks
    // needs its own increment or it shares cells with the next one.
    int r = 0;
    // the payment
    label(g, "Label1", "Tipo Pagamento", r, 0);
    addBox(g, this, "Text7", QString(), r, 1);
    DBCombo2 = dataCombo("DBCombo2", DatPagam, "TIPO", "CODICE_PAG");
    DBCombo2->setDescriptionField(QStringLiteral("XXX"));
    g->addWidget(DBCombo2, r, 2, 1, 2);
    Check2 = check(g, "Check2", "BLOCCATO", r, 4);
    Check2->setToolTip(QStringLiteral("Se attivo non aggiorna (automaticamente) ..."));
    ++r;
    Check1 = check(g, "Check1", "No scadenze in stampa documento", r, 1);
    ++r;
    // the instalments
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *fg = new QGridLayout(Frame2);
    for (int i = 0; i < 5; ++i) {
        ui::MaskEdBox *date = addBox(fg, Frame2, podpDateBoxes[i], QStringLiteral("##-##-##"), i, 0);
        // The tag carries the instalment number 1 to 5. VerifTTSC appends it to SCADDAT to find
        // the field, so the third date box writes SCADDAT3.
        date->setTag(QString::number(i + 1));
        ui::MaskEdBox *amount = addBox(fg, Frame2, podpAmountBoxes[i], QString(), i, 1);
        amount->setFormat(QStringLiteral("#,###.#0"));
        amount->setMaxLength(13);
        amount->setTag(QString::number(i + 1));
    }
    g->addWidget(Frame2, r, 0, 1, 5);
    ++r;
    // the excluded months and the due days
    Label45 = label(g, "Label45", "Mesi Esclusi", r, 0);
    Combo8 = new QComboBox;
    Combo8->setObjectName(QStringLiteral("Combo8"));
    Combo9 = new QComboBox;
    Combo9->setObjectName(QStringLiteral("Combo9"));
    // Twelve months at indexes 0 to 11 and a blank at index 12, which is the choice that clears
    // the month. ElabCombo89 relies on exactly this order.
    for (QComboBox *months : {Combo8, Combo9}) {
        months->addItems({QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                          QStringLiteral("Aprile"), QStringLiteral("Maggio"), QStringLiteral("Giugno"),
                          QStringLiteral("Luglio"), QStringLiteral("Agosto"), QStringLiteral("Settembre"),
                          QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre"),
                          QString()});
        // Filling an empty combo box makes Qt select its first entry; -1 keeps January from
        // looking chosen.
        months->setCurrentIndex(-1);
    }
    g->addWidget(Combo8, r, 1);
    addBox(g, this, "MaskEdBox3", QStringLiteral("##"), r, 2);
    g->addWidget(Combo9, r, 3);
    addBox(g, this, "MaskEdBox44", QStringLiteral("##"), r, 4);
    ++r;
    Label28 = label(g, "Label28", "++ giorni", r, 0);
    addBox(g, this, "MaskEdBox45", QStringLiteral("##"), r, 1);
    Label8 = label(g, "Label8", "Superbonus", r, 2);
    addBox(g, this, "MaskEdBox35", QStringLiteral("###"), r, 3);
    ++r;
    Frame3 = new QGroupBox(QStringLiteral(" Documenti Esclusi (Pilota) "), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *eg = new QGridLayout(Frame3);
    Check7 = check(eg, "Check7", "Fatture di Vendita", 0, 0);
    Check8 = check(eg, "Check8", "Ricevute Fiscali", 0, 1);
    Check9 = check(eg, "Check9", "Scontrini Fiscali", 0, 2);
    Check10 = check(eg, "Check10", "Fatture Accompagnatorie", 1, 0);
    Check11 = check(eg, "Check11", "D. D. T.", 1, 1);
    g->addWidget(Frame3, r, 0, 1, 5);
    ++r;
    // prices
    label(g, "Label2", "Listino Prezzi", r, 0);
    Combo2 = new QComboBox;
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // "0" stands last, so position and price list number do not match. The handler stores the text
    // and refresh() searches by text; neither may use the index.
    Combo2->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                      QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                      QStringLiteral("9"), QStringLiteral("0")});
    g->addWidget(Combo2, r, 1);
    Check12 = check(g, "Check12", "Ultimo Prezzo Vendita", r, 2);
    Option1 = new QRadioButton(QStringLiteral("Ricarico"));
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Sconto"));
    Option2->setObjectName(QStringLiteral("Option2"));
    // Discount is the starting mode; SettaCondComm switches to Option1 when the header holds 0 in
    // RICARSCON.
    Option2->setChecked(true);
    g->addWidget(Option1, r, 3);
    g->addWidget(Option2, r, 4);
    ++r;
    label(g, "Label5", "Fattore Molt.", r, 0);
    addBox(g, this, "MaskEdBox17", QString(), r, 1)
        ->setToolTipText(QStringLiteral("(Sistema di calcolo listini per ...)"));
    label(g, "Label10", "Sconto %", r, 2);
    addBox(g, this, "MaskEdBox2", QString(), r, 3)->setFormat(QStringLiteral("##.0"));
    addBox(g, this, "MaskEdBox33", QString(), r, 4)->setFormat(QStringLiteral("##.0"));
    ++r;
    label(g, "Label11", "1°Sc.% ....... per Fattura Magg.", r, 0);
    addBox(g, this, "MaskEdBox1", QString(), r, 1)->setFormat(QStringLiteral("#,##0.00"));
    ++r;
    // agents, product group, conformity
    Label27 = label(g, "Label27", "Agenti o Agenzie", r, 0);
    DBComboAg1 = dataCombo("DBComboAg1", DatAgenti, "NOMINATIVO", "CODICE_AG");
    DBComboAg2 = dataCombo("DBComboAg2", DatAgenti, "NOMINATIVO", "CODICE_AG");
    g->addWidget(DBComboAg1, r, 1, 1, 2);
    g->addWidget(DBComboAg2, r, 3, 1, 2);
    ++r;
    Label9 = label(g, "Label9", "Gruppo Merc.", r, 0);
    // Not typed by hand: the group comes from the lookup behind Command13 and is removed by a
    // double click, which the event filter catches.
    addBox(g, this, "Text3", QString(), r, 1)->setReadOnly(true);
    box(QStringLiteral("Text3"))->installEventFilter(this);
    Command13 = new QPushButton(QStringLiteral("..."));
    Command13->setObjectName(QStringLiteral("Command13"));
    g->addWidget(Command13, r, 2);
    Label12 = label(g, "Label12", "Conforme/Non Conf.", r, 3);
    Combo5 = new QComboBox;
    Combo5->setObjectName(QStringLiteral("Combo5"));
    Combo5->addItems({QStringLiteral("C"), QStringLiteral("NC")});
    Combo5->setToolTip(
        QStringLiteral("Conforme, Non Conf., COnfermato, PRoduzione, PN Prod. Note, ViStato, Conf. Vistato"));
    g->addWidget(Combo5, r, 4);
    ++r;
    // references and notes (the wide window)
    Label6 = label(g, "Label6", "Rif. Vostra Offerta", r, 0);
    addBox(g, this, "MaskEdBox5", QString(), r, 1, 2)->setMaxLength(38);
    Label4 = label(g, "Label4", "Rif. Vostro D.D.T.", r, 3);
    addBox(g, this, "MaskEdBox6", QString(), r, 4)->setMaxLength(38);
    ++r;
    Label7 = label(g, "Label7", "M.R.N.", r, 0);
    addBox(g, this, "MaskEdBox7", QStringLiteral(">") + QString(25, u'&'), r, 1, 2);
    ++r;
    Label3 = label(g, "Label3", "Annotazioni, riferimenti, note (di evasione), ...", r, 0);
    addBox(g, this, "MaskEdBox4", QString(), r, 1, 2)->setMaxLength(60);
    addBox(g, this, "MaskEdBox40", QString(), r, 3, 2)->setMaxLength(60);
    ++r;
    addBox(g, this, "MaskEdBox41", QStringLiteral(">") + QString(50, u'&'), r, 1, 2);
    addBox(g, this, "MaskEdBox42", QString(), r, 3, 2)->setMaxLength(60);

    // initial states
    for (QWidget *w : std::initializer_list<QWidget *>{Check2, Combo5, Combo8, Combo9, Label3, Label4, Label6, Label7,
                                                       Label12, Label28, Label45})
        w->setEnabled(false);
    // Frame3 appears for callers 50 and 51, and the Superbonus pair for some document callers when
    // the locale is Italian.
    for (QWidget *w : std::initializer_list<QWidget *>{Label8, box(QStringLiteral("MaskEdBox35")), Frame3})
        w->hide();

    // Uscita hides the dialog, and hiding a modal QDialog ends its exec(). No close event is
    // involved, so the pending schedule is written back by SettaCondComm after showModal returns.
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita"))
            hide();
        else if (t->Name() == QLatin1String("Annotaz")) {
            // The tool has to be toggled first, because SettaDim(false) takes the width from its
            // checked state.
            t->setChecked(!t->Checked());
            SettaDim(false);
        }
    });
    connect(DBCombo2, &ui::DataCombo::Click, this, [this] { DBCombo2_Click(DBCombo2->currentIndex()); });
    connect(Check12, &QCheckBox::clicked, this, [this] { Check12_Click(); });
    // Ticking asks for confirmation; Yes stores BLOC = 1 and locks the payment list. The clicked
    // signal comes from user clicks, not from setChecked, so refresh() can set the tick without
    // raising the question.
    connect(Check2, &QCheckBox::clicked, this, [this] {
        if (!isVisible())
            return;
        if (Check2->isEnabled())
            DBCombo2->setEnabled(true);
        if (!Check2->isChecked())
            return;
        if (ui::MsgBox(DizionMsg(1528) + QStringLiteral(", ") + DizionMsg(3), ui::vbYesNo | ui::vbQuestion,
                       zavroTitle) != ui::vbYes) {
            // Taking the tick back in code emits no clicked signal, so the question is not asked
            // again; the list stays open as set above.
            Check2->setChecked(false);
            return;
        }
        writeField(QStringLiteral("BLOC"), 1);
        DBCombo2->setEnabled(false);
        markChanged();
    });
    // RICARSCON holds 0 for mark-up and 1 for discount. As a missing or null value also reads as
    // 0, such a header opens in mark-up mode.
    connect(Option1, &QRadioButton::clicked, this, [this] {
        if (isVisible())
            writeField(QStringLiteral("RICARSCON"), 0);
        markChanged();
    });
    connect(Option2, &QRadioButton::clicked, this, [this] {
        if (isVisible())
            writeField(QStringLiteral("RICARSCON"), 1);
        markChanged();
    });
    // The activated signal follows a choice by the user, so refresh() can set the index without
    // writing the value back. This list and the next one store their text without adding the
    // change marker.
    connect(Combo2, &QComboBox::activated, this,
            [this](int) { writeField(QStringLiteral("PREZZ_LIST"), Combo2->currentText().toInt()); });
    connect(Combo5, &QComboBox::activated, this,
            [this](int) { writeField(QStringLiteral("CNC"), Combo5->currentText()); });
    connect(Combo8, &QComboBox::activated, this, [this](int) { ElabCombo89(1); });
    connect(Combo9, &QComboBox::activated, this, [this](int) { ElabCombo89(2); });
    // An untouched box is left without a check, so tabbing through does not mark the conditions
    // changed. When VerifNumMask rejects the content, cancel is set to hold the user in the box.
    for (const char *n : {"MaskEdBox2", "MaskEdBox1", "MaskEdBox33"}) {
        ui::MaskEdBox *b = box(QString::fromLatin1(n));
        connect(b, &ui::MaskEdBox::Validate, this, [this, b](bool &cancel) {
            if (!b->DataChanged())
                return;
            if (VerifNumMask(*b, QStringLiteral("0")) != 0)
                cancel = true;
            markChanged();
        });
    }
    connect(box(QStringLiteral("MaskEdBox17")), &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        ui::MaskEdBox *b = box(QStringLiteral("MaskEdBox17"));
        // An empty or untouched factor is accepted as it is, which also keeps CDbl from being
        // given an empty text.
        if (b->ClipText().trimmed().isEmpty() || !b->DataChanged())
            return;
        if (VerifNumMask(*b, QStringLiteral("0")) != 0) {
            cancel = true;
            return;
        }
        // The accepted factor goes through ArrotDec with the price decimals of the options, the
        // same setting that SettaCondComm uses for this box's display format.
        b->setText(QString::number(ArrotDec(vb::CDbl(b->Text()), GOptions().NumDecPrz)));
    });
    // Both lists draw on the same agents but belong to different header fields, so each handler
    // captures its own target field.
    for (ui::DataCombo *agents : {DBComboAg1, DBComboAg2}) {
        const QString target = agents == DBComboAg1 ? QStringLiteral("CODICE_AG") : QStringLiteral("CODICE_AG1");
        connect(agents, &ui::DataCombo::DblClick, this, [this, agents, target] {
            const db::RecordsetPtr rs = DatMov->Recordset();
            if (!agents->isEnabled() || agents->currentIndex() < 0 || !podpOnRow(rs))
                return;
            atRoutineBoundary(QStringLiteral("Sect. DBComboAg_DblClick()"), [&] {
                // The selection is read back from the record after the call, so the list shows
                // what the header really holds, whether or not the field was cleared.
                CancCampoRs(target, *rs);
                agents->setBoundText(rs->value(target).toString());
            });
        });
    }
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    // Amounts are bound to SCADTOT fields and checked on Validate. Date boxes have a source but no
    // field, so leaving one has to call VerifTTSC with kind 2, which writes the date itself.
    for (int i = 0; i < 5; ++i) {
        ui::MaskEdBox *amount = box(QString::fromLatin1(podpAmountBoxes[i]));
        connect(amount, &ui::MaskEdBox::Validate, this, [this, amount](bool &) { VerifTTSC(1, amount); });
        ui::MaskEdBox *date = box(QString::fromLatin1(podpDateBoxes[i]));
        connect(date, &ui::MaskEdBox::LostFocus, this, [this, date] { VerifTTSC(2, date); });
    }
    box(QStringLiteral("Text7"))->installEventFilter(this);

    // Runs after all controls exist, because the translation, the icons and the width setting work
    // on the finished window.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize"), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Annotaz,Data"), QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar31, QString(), icons, 0);
        if (GLocale().Dizionario != QLatin1String("Default")) {
            for (QComboBox *months : {Combo8, Combo9}) {
                DizionCmbBx(95, 10, months);
                // The selection is cleared again after the list has been translated, so that no
                // month looks chosen.
                months->setCurrentIndex(-1);
            }
            DizionCmbBx(15, 1, Combo5);
        }
        // With NoPrezVen set the whole instalment group is hidden. SettaCondComm does not show it
        // again; it can only hide or lock it further.
        if (GOptions().NoPrezVen)
            Frame2->hide();
        SettaDim(true);
    });
}

// The entry is removed only if it still points to this object, so destroying an old dialog cannot
// unregister another one that took the same key.
frmPrdPODP::~frmPrdPODP()
{
    if (GWindows().Finestre.item(podpKey) == this)
        GWindows().Finestre.remove(podpKey);
}

// Text that is not a number gives 0, which is what the handlers see until SettaCondComm has filled
// vrf. Caller-dependent code must not count on it earlier.
int frmPrdPODP::caller() const
{
    return vrf->text().toInt();
}

// Without a current record or without the column the result is an invalid QVariant: isNull() is
// true, toInt() gives 0 and toString() is empty. This is why the other methods read fields without
// testing for the column first.
QVariant frmPrdPODP::field(const QString &name) const
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    return podpOnRow(rs) && rs->fields().indexOf(name) >= 0 ? rs->value(name) : QVariant();
}

// Does nothing when there is no current record, so the signal handlers need no test of their own.
// The value goes into the host's own recordset, not into a copy.
void frmPrdPODP::writeField(const QString &name, const QVariant &value)
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    if (podpOnRow(rs))
        AggRecAdo(11, rs, name, value);
}

// An empty field name both unbinds the box and disables it, whatever `editable` says. Caller 22
// uses this to take the product group away.
void frmPrdPODP::bindBox(const QString &name, const QString &fieldName, bool editable)
{
    ui::MaskEdBox *b = box(name);
    b->setDataField(fieldName);
    b->setEnabled(editable && !fieldName.isEmpty());
}

// The caption itself is the flag. Any call that sets a new window title therefore also resets the
// changed state.
bool frmPrdPODP::changed() const
{
    return windowTitle().endsWith(QLatin1String("+++"));
}

// The marker is added once: "Condizioni Commerciali" becomes "Condizioni Commerciali +++", and
// further calls leave it so.
void frmPrdPODP::markChanged()
{
    if (!changed())
        setWindowTitle(windowTitle() + QStringLiteral(" +++"));
}

// Copies into the controls the header values that have no data binding. DatMov must already hold
// the recordset. The blockers keep this loading from looking like input by the user.
void frmPrdPODP::refresh()
{
    const QSignalBlocker q2(Combo2), q5(Combo5), q12(Check12), q1(Check1), q22(Check2);
    // A value that is not in the list gives index -1 and an empty display. A stored 0 finds the
    // text "0" at index 9.
    Combo2->setCurrentIndex(Combo2->findText(field(QStringLiteral("PREZZ_LIST")).toString().trimmed()));
    Combo5->setCurrentIndex(Combo5->findText(field(QStringLiteral("CNC")).toString().trimmed()));
    Check12->setChecked(field(QStringLiteral("ULTVEND")).toInt() != 0);
    Check2->setChecked(field(QStringLiteral("BLOC")).toInt() != 0);
    Check1->setChecked(field(QStringLiteral("NOSTAMPASCAD")).toInt() != 0);
    const std::pair<QCheckBox *, const char *> excluded[] = {
        {Check7, "ESCLFV"}, {Check8, "ESCLRF"}, {Check9, "ESCLSF"}, {Check10, "ESCLFA"}, {Check11, "ESCLDT"}};
    for (const auto &[c, f] : excluded) {
        const QSignalBlocker quiet(c);
        c->setChecked(field(QLatin1String(f)).toInt() != 0);
    }
}

// With FrzFrm true the notes tool is released and the window goes to its narrow width; with false
// the width follows the tool. At 15 twips to a pixel, 15000 and 10260 twips are 1000 and 684
// pixels.
void frmPrdPODP::SettaDim(bool FrzFrm)
{
    atRoutineBoundary(QStringLiteral("Sect. SettaDim()"), [&] {
        ui::Tool &notes = ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Annotaz"));
        if (FrzFrm)
            notes.setChecked(false);
        const int twips = notes.Checked() && !FrzFrm ? 15000 : 10260;
        const int width = ui::twipsToPixelsSize(twips, 0).width();
        // Skipping an equal width avoids a needless resize; the window is still centred below.
        if (this->width() != width)
            resize(width, height());
        // Only the horizontal position is recomputed. With the screen's centre at 960 and a width
        // of 1000 the left edge goes to 460, while the height on the screen stays.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center().x() - width / 2, y());
    });
}

// Turns the stored months into list positions: MESIESCL1 = 8 selects index 7, August. Null and 0
// leave the list without a selection. It reads through DatMov, so the header must be attached
// first.
void frmPrdPODP::ElabCombo89x()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCombo89x()"), [&] {
        const QSignalBlocker q8(Combo8), q9(Combo9);
        Combo8->setCurrentIndex(-1);
        Combo9->setCurrentIndex(-1);
        const QVariant first = field(QStringLiteral("MESIESCL1")), second = field(QStringLiteral("MESIESCL2"));
        if (!first.isNull() && first.toInt() > 0)
            Combo8->setCurrentIndex(first.toInt() - 1);
        if (!second.isNull() && second.toInt() > 0)
            Combo9->setCurrentIndex(second.toInt() - 1);
    });
}

// Stores the month chosen in list 1 or 2 and moves on to the day box beside it. Index 7 is stored
// as 8 in MESIESCL1 or MESIESCL2.
void frmPrdPODP::ElabCombo89(int index)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCombo89()"), [&] {
        QComboBox *months = index == 1 ? Combo8 : Combo9;
        ui::MaskEdBox *day = box(index == 1 ? QStringLiteral("MaskEdBox3") : QStringLiteral("MaskEdBox44"));
        const QString target = QStringLiteral("MESIESCL") + QString::number(index);
        const int entry = months->currentIndex();
        if (entry < 0)
            return;
        // the blank last entry stores Null, the others the month 1 … 12
        const QVariant month = entry < 12 ? QVariant(entry + 1) : QVariant();
        const QVariant stored = field(target);
        // Equal means both null, or both set to the same number. A stored 0 and the blank entry
        // differ in this test, so choosing the blank turns the 0 into Null.
        if (stored.isNull() == month.isNull() && (month.isNull() || stored.toInt() == month.toInt()))
            return;
        writeField(target, month);
        // The day completes the excluded month, so its content is selected ready for overtyping; a
        // locked box is passed over because it cannot take the focus.
        if (day->isEnabled()) {
            day->selectAll();
            day->setFocus();
        }
    });
}

// Applies the chosen payment term to the header, shows the code the record then holds and, for
// documents with a schedule, has CalcPg work out the instalments anew.
void frmPrdPODP::DBCombo2_Click(int row)
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo2_Click()"), [&] {
        const int c = caller();
        const db::RecordsetPtr header = DatMov->Recordset();
        // A caller 11 header with PREFATTURA set keeps its term: message 97 is shown and neither
        // the header nor the schedule is touched here.
        if (c == 11 && field(QStringLiteral("PREFATTURA")).toInt() != 0) {
            ui::MsgBox(DizionMsg(97), ui::vbInformation, zavroTitle);
            return;
        }
        if (row < 0 || !podpOnRow(header))
            return;
        db::RecordsetPtr terms = DatPagam->Recordset();
        // Old code and type have to be read before CambioPagam is given the header, because CalcPg
        // is told both the previous and the new term.
        const qint32 oldCode = field(QStringLiteral("CODICE_PAG")).toInt();
        const QString oldType = c == 50 || c == 51 ? QString() : field(QStringLiteral("TIPO")).toString();
        CambioPagam(QString::number(c), header, terms, DBCombo2);
        // Every caller but the jobs (3000, 3001) gets a second pass with the code "9999", the same
        // one SettaCondComm uses on the host's own list.
        if (c != 3000 && c != 3001)
            CambioPagam(QStringLiteral("9999"), header, terms, DBCombo2);
        // List and code box are set from the record, not from the clicked row, so they agree with
        // what was actually stored.
        DBCombo2->setBoundText(field(QStringLiteral("CODICE_PAG")).toString());
        box(QStringLiteral("Text7"))->setText(field(QStringLiteral("CODICE_PAG")).toString());
        // the documents with a schedule: it follows the new term, unless the company keeps it
        if (podpIn(c, {10, 11, 13, 14, 33}) && !(c != 11 && GOptions().NoScPgCl) && !(c == 11 && GOptions().NoScPgFr)) {
            // Two options can hold the old schedule: NoScPgFr counts for caller 11 alone, NoScPgCl
            // for the other four. With only NoScPgCl set, caller 10 skips this block and caller 11
            // still recomputes.
            QString kind = QString::number(c);
            qint32 number = field(QStringLiteral("NUMERO")).toInt();
            QString date = field(QStringLiteral("DATA")).toString();
            qint32 party = field(QStringLiteral("CODICE_CF")).toInt();
            QString name = field(QStringLiteral("NOMIN_CF")).toString();
            qint32 newCode = field(QStringLiteral("CODICE_PAG")).toInt();
            qint32 previousCode = oldCode;
            QString previousType = oldType;
            // The amount handed over includes the tax: TOTIVA 220 and TOTXXX 1000 give 1220, with
            // the 220 passed again on its own as the VAT part.
            double amount = field(QStringLiteral("TOTIVA")).toDouble() + field(QStringLiteral("TOTXXX")).toDouble();
            double vat = field(QStringLiteral("TOTIVA")).toDouble();
            QVariant totInd = field(QStringLiteral("TOTIND"));
            // The header is both the record the schedule is read from and the one it is written
            // to.
            db::RecordsetPtr target = header, source = header;
            double causal = 0;
            QVariant protocol;
            short noQuestions = 0, unpaid = 0, purchase = c == 11 ? 2 : 0;
            CalcPg(kind, number, date, party, name, newCode, previousCode, previousType, amount, vat, totInd, target,
                   source, causal, protocol, noQuestions, unpaid, purchase);
            // The instalment boxes are locked after the recomputation, so no edit by hand lands on
            // top of the new schedule while the dialog stays open.
            if (Frame2->isVisible() && Frame2->isEnabled())
                Frame2->setEnabled(false);
        }
    });
    markChanged();
}

// Keeps ULTVEND in step with the tick. Removing the tick also deletes the party's stored last sale
// prices, so it asks first; setting it only writes the flag.
void frmPrdPODP::Check12_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Check12_Click()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!podpOnRow(header))
            return;
        const int ticked = Check12->isChecked() ? 1 : 0;
        // When the record already holds this state there is nothing to ask, delete or write.
        if (field(QStringLiteral("ULTVEND")).toInt() == ticked)
            return;
        if (ticked == 0) {
            if (ui::MsgBox(DizionMsg(120), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes) {
                // After a No the tick returns and the record is left alone, so box and field still
                // agree.
                const QSignalBlocker quiet(Check12);
                Check12->setChecked(true);
                return;
            }
            // the last sale prices of the header's own party: a document or job header names its
            // customer in CODICE_CF, a party master is the party (CODICE); nothing is deleted
            // when the header names none
            const db::RecordsetPtr rs = DatMov->Recordset();
            // Callers 50 and 51 are taken as a party master only if their record has no CODICE_CF
            // column; otherwise that column names the party, as on a document.
            const bool master =
                (caller() == 50 || caller() == 51) && rs->fields().indexOf(QStringLiteral("CODICE_CF")) < 0;
            const QVariant party = field(master ? QStringLiteral("CODICE") : QStringLiteral("CODICE_CF"));
            if (!party.isNull() && party.toInt() != 0) {
                ConnectionPtr connection;
                db::RecordsetPtr none;
                QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
                // Leaving here skips the write of ULTVEND below, so the flag is not cleared when
                // the database with the prices could not be opened.
                if (ApriDBAdo(nullptr, nullptr, file, QString(), connection, none) != 0 || !connection)
                    return;
                // READPAST makes SQL Server pass over rows locked by another session instead of
                // waiting for them, so such rows survive the deletion.
                connection->Execute(QStringLiteral("DELETE FROM tbUltVend WITH (READPAST) WHERE CODICE_CF = ?"),
                                    {party.toInt()});
            }
        }
        writeField(QStringLiteral("ULTVEND"), ticked);
    });
}

// Sends the lookup the request "*Duecento*Gruppo" with this dialog as its window. Afterwards the
// box is filled from GRUPPO_MRC, so it shows the header's group however the lookup ended.
void frmPrdPODP::Command13_Click()
{
    QString kind = QStringLiteral("*") + podpKey + QStringLiteral("*Gruppo");
    SeekXXXSql(kind, this);
    box(QStringLiteral("Text3"))->setText(field(QStringLiteral("GRUPPO_MRC")).toString().trimmed());
}

// Takes an instalment edited by hand: kind 1 is an amount, kind 2 a date. It flags the schedule
// for writeBackSchedule and sets BLOC, so that the hand-made schedule is kept.
void frmPrdPODP::VerifTTSC(int kind, ui::MaskEdBox *edited)
{
    atRoutineBoundary(QStringLiteral("Sect. VerifTTSC()"), [&] {
        const QString slot = QStringLiteral("SCADDAT") + edited->Tag();
        // the date as stored: day, month and year of the box's digits, "/" between them
        const QString digits = edited->ClipText().trimmed();
        // Six digits become a date with slashes: 311224 gives 31/12/24. Any other length is left
        // as typed, so an emptied box gives an empty text.
        const QString typed =
            digits.size() == 6 ? digits.left(2) + u'/' + digits.mid(2, 2) + u'/' + digits.mid(4) : digits;
        if (kind == 1 && !edited->DataChanged())
            return;
        // Date boxes are unbound, so a change is found by comparing with the stored text. Merely
        // passing through a box leaves the schedule and BLOC untouched.
        if (kind == 2 && typed == field(slot).toString().trimmed())
            return;
        // This mark is what writeBackSchedule looks for; without it the edited instalments would
        // stay in the header alone.
        Frame2->setProperty("Tag", QStringLiteral("*"));
        if (kind == 1) {
            if (VerifNumMask(*edited, QStringLiteral("0")) != 0)
                return;
        } else {
            VerifData(*edited, 0, 0, -1);
            // The box is read again because VerifData works on the box itself and may leave other
            // digits than those typed.
            const QString checked = edited->ClipText().trimmed();
            writeField(slot, checked.size() == 6 ? checked.left(2) + u'/' + checked.mid(2, 2) + u'/' + checked.mid(4)
                                                 : checked);
        }
        // a schedule edited by hand is no longer recomputed automatically
        const db::RecordsetPtr rs = DatMov->Recordset();
        // BLOC is set only where Check2 is open to the user and the header has the column. A value
        // already different from 0 needs no second write.
        if (Check2->isEnabled() && podpOnRow(rs) && rs->fields().indexOf(QStringLiteral("BLOC")) >= 0 &&
            field(QStringLiteral("BLOC")).toInt() == 0) {
            writeField(QStringLiteral("BLOC"), 1);
            const QSignalBlocker quiet(Check2);
            Check2->setChecked(true);
        }
    });
}

// The reverse of VerifTTSC's conversion: 31/12/24 goes into the box as 311224, since the mask
// supplies the separators. An empty field empties its box.
void frmPrdPODP::showInstalmentDates()
{
    for (int i = 0; i < 5; ++i) {
        const QString stored = field(QStringLiteral("SCADDAT") + QString::number(i + 1)).toString().trimmed();
        QString digits = stored;
        digits.remove(u'/');
        digits.remove(u'-');
        box(QString::fromLatin1(podpDateBoxes[i]))->setText(digits);
    }
}

// Gives the two code boxes a double click that clears them. The event is consumed even when the
// conditions fail, so the box's own double-click handling does not run.
bool frmPrdPODP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box(QStringLiteral("Text7")) && event->type() == QEvent::MouseButtonDblClick) {
        // the party masters' payment code removed, after question 230
        const db::RecordsetPtr rs = DatMov->Recordset();
        if ((caller() == 50 || caller() == 51) && field(QStringLiteral("CODICE_PAG")).toInt() > 0 &&
            DBCombo2->isEnabled() && podpOnRow(rs))
            atRoutineBoundary(QStringLiteral("Sect. Text7_DblClick()"), [&] {
                CancCampoRs(QStringLiteral("CODICE_PAG"), *rs);
                // List and box are both read back from the record, so they still show the code if
                // the field was not cleared.
                DBCombo2->setBoundText(rs->value(QStringLiteral("CODICE_PAG")).toString());
                box(QStringLiteral("Text7"))->setText(rs->value(QStringLiteral("CODICE_PAG")).toString());
            });
        return true;
    }
    if (watched == box(QStringLiteral("Text3")) && event->type() == QEvent::MouseButtonDblClick) {
        // the product group removed, after question 230
        ui::MaskEdBox *group = box(QStringLiteral("Text3"));
        // Command13 stands for the right to change the group: where it is locked, as for a
        // read-only record or caller 22, the double click changes nothing.
        if (Command13->isEnabled() && !group->text().trimmed().isEmpty() &&
            ui::MsgBox(DizionMsg(230), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes) {
            // Code and description are cleared together; leaving one behind would make the header
            // name a group it no longer has.
            writeField(QStringLiteral("CODICE_MRC"), QVariant());
            writeField(QStringLiteral("GRUPPO_MRC"), QString());
            group->clear();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs CalcDocScPr if an instalment was edited by hand and does nothing otherwise. It needs vrf
// and DatMov still filled, so it must come before the recordsets are detached.
void frmPrdPODP::writeBackSchedule()
{
    if (Frame2->property("Tag").toString() != QLatin1String("*"))
        return;
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. CalcDocScPr()"), [&] {
        CalcDocScPr(caller(), DatMov->Recordset());
        // The mark is dropped only after CalcDocScPr has returned. The close box and SettaCondComm
        // can therefore both call this method without processing the same edits twice.
        Frame2->setProperty("Tag", QString());
    });
    ui::setMousePointerDefault();
}

void frmPrdPODP::closeEvent(QCloseEvent *event)
{
    // the close box writes the pending schedule back, but does not close the dialog
    writeBackSchedule();
    // Ignoring the event keeps the window open; Uscita and Esc leave it by hiding it instead.
    event->ignore();
}

void frmPrdPODP::keyPressEvent(QKeyEvent *event)
{
    // Esc is handled here and not passed on, as QDialog would call reject(). The "*" on the exit
    // tool stops a repeated key press from hiding the window again.
    if (event->key() == Qt::Key_Escape) {
        ui::Tool &exit = ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita"));
        if (exit.Tag() != QLatin1String("*")) {
            exit.setTag(QStringLiteral("*"));
            hide();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

// Replaces the normal modal loop for the dialogs shown afterwards; passing an empty function
// brings exec() back.
void frmPrdPODP::setModalRunner(std::function<void(frmPrdPODP &)> runner)
{
    podpRunner() = std::move(runner);
}

// With a runner set, the window is really shown while the runner works, because several handlers
// act only when isVisible() is true. Otherwise exec() blocks until the window is hidden.
void frmPrdPODP::showModal()
{
    if (const auto &r = podpRunner()) {
        show();
        r(*this);
        hide();
        return;
    }
    exec();
}

// Prepares the dialog for one header, runs it and returns true when its caption carries the change
// marker. Without a current header record it returns false at once, before anything is registered
// or altered. The caller rules run in order and later ones override earlier ones, so their
// sequence matters.
bool SettaCondComm(frmPrdPODP &w, QWidget *host, int callerCode, ui::DataControl *header, ui::DataControl *rows,
                   int rowCount, bool editable)
{
    const db::RecordsetPtr rs = header ? header->Recordset() : db::RecordsetPtr();
    if (!podpOnRow(rs))
        return false;
    // Set only once setup has succeeded. If a list cannot be opened it stays false: nothing is
    // written back and the result is false, yet the clean-up at the end still runs.
    bool shown = false;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        GWindows().Finestre.add(podpKey, &w);
        w.setProperty("Tag", QStringLiteral("Condizioni Commerciali"));
        // A fresh caption also removes a " +++" left from an earlier use of the same dialog.
        w.setWindowTitle(DizionMsg(1433));
        const int c = callerCode;
        // a host's card just created ("…" after the card's caption)
        bool freshCard = false;
        // Without a host the card counts as an existing one. A fresh card later keeps Check2 as it
        // was and locks the instalments and Check1, except that caller 13 keeps its instalments
        // open.
        if (host)
            for (QTabWidget *tabs : host->findChildren<QTabWidget *>(QStringLiteral("SSTab1")))
                freshCard = tabs->count() > 1 && tabs->tabText(1) == GOptions().TestoScheda + QStringLiteral("...");
        // every control as the editable flag says, but those that keep their design state
        const QList<QWidget *> keep = {w.box(QStringLiteral("Text7")),
                                       w.Combo8,
                                       w.Combo9,
                                       w.Combo5,
                                       w.box(QStringLiteral("MaskEdBox3")),
                                       w.box(QStringLiteral("MaskEdBox44")),
                                       w.box(QStringLiteral("MaskEdBox45")),
                                       w.box(QStringLiteral("MaskEdBox4")),
                                       w.box(QStringLiteral("MaskEdBox40")),
                                       w.box(QStringLiteral("MaskEdBox41")),
                                       w.box(QStringLiteral("MaskEdBox42")),
                                       w.box(QStringLiteral("MaskEdBox5")),
                                       w.box(QStringLiteral("MaskEdBox6")),
                                       w.box(QStringLiteral("MaskEdBox7")),
                                       w.Command13,
                                       w.Check2};
        // This general pass has to come before the caller rules, which then open or close single
        // controls. Labels, the toolbar and the controls in `keep` are left out.
        for (QWidget *x : w.findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(x) || x == w.ActiveBar31 || w.ActiveBar31->isAncestorOf(x) || keep.contains(x))
                continue;
            // The data controls and their inner widgets are left as they are, so a read-only
            // record does not disable the objects that feed the boxes.
            bool dataControl = false;
            for (ui::DataControl *d : {w.DatMov, w.DatMovv, w.DatPagam, w.DatAgenti})
                dataControl = dataControl || x == d || d->isAncestorOf(x);
            if (!dataControl)
                x->setEnabled(editable);
        }
        const auto bind = [&](const char *name, const char *f) {
            w.bindBox(QString::fromLatin1(name), QString::fromLatin1(f), editable);
        };
        // the fields bound by the rules below start unbound
        for (const char *n : {"MaskEdBox3", "MaskEdBox44", "MaskEdBox45", "MaskEdBox35", "MaskEdBox5", "MaskEdBox6",
                              "MaskEdBox7", "MaskEdBox4", "MaskEdBox40", "MaskEdBox41", "MaskEdBox42"})
            w.box(QString::fromLatin1(n))->setDataField(QString());
        // Cleared so that a dialog used before does not keep SCADTOT bindings for a caller without
        // a schedule.
        for (int i = 0; i < 5; ++i)
            w.box(QString::fromLatin1(podpAmountBoxes[i]))->setDataField(QString());
        // the boxes every caller binds
        w.box(QStringLiteral("Text7"))->setDataField(QStringLiteral("CODICE_PAG"));
        // The code is shown but not typed; it changes through the payment list, which is bound to
        // the same field and also brings the schedule up to date.
        w.box(QStringLiteral("Text7"))->setReadOnly(true);
        w.box(QStringLiteral("MaskEdBox17"))->setDataField(QStringLiteral("FATMLT"));
        w.box(QStringLiteral("MaskEdBox2"))->setDataField(QStringLiteral("SCONTO"));
        w.box(QStringLiteral("MaskEdBox33"))->setDataField(QStringLiteral("SCONTO1"));
        w.box(QStringLiteral("MaskEdBox1"))->setDataField(QStringLiteral("FATTMAGG"));
        w.box(QStringLiteral("Text3"))->setDataField(QStringLiteral("GRUPPO_MRC"));
        w.DBCombo2->setDataSource(w.DatMov);
        w.DBCombo2->setDataField(QStringLiteral("CODICE_PAG"));

        // the caller rules, in order
        if (podpIn(c, {50, 51})) {
            // Party masters have excluded months and due days but no instalments of their own, so
            // Frame2 gives way to Frame3. For caller 51 Frame3 is visible but locked.
            for (QWidget *x : std::initializer_list<QWidget *>{w.Label45, w.Label28, w.Combo8, w.Combo9})
                x->setEnabled(true);
            w.bindBox(QStringLiteral("MaskEdBox3"), QStringLiteral("GGSCAD1"), true);
            w.bindBox(QStringLiteral("MaskEdBox44"), QStringLiteral("GGSCAD2"), true);
            w.bindBox(QStringLiteral("MaskEdBox45"), QStringLiteral("GGPIU"), true);
            w.Check1->setEnabled(false);
            w.Frame2->hide();
            w.Frame3->show();
            w.Frame3->setEnabled(c != 51);
        }
        if (podpIn(c, {10, 11, 13, 14, 33, 38})) {
            // Index 0 to 4 become SCADTOT1 to SCADTOT5. The date boxes get no field here;
            // showInstalmentDates fills them further down.
            for (int i = 0; i < 5; ++i)
                w.bindBox(QString::fromLatin1(podpAmountBoxes[i]), QStringLiteral("SCADTOT") + QString::number(i + 1),
                          editable);
            if (c == 11)
                w.Check1->setEnabled(false);
            // Check2 is outside the general pass, so this is the one place where it opens; callers
            // not listed above cannot change it.
            if (!freshCard)
                w.Check2->setEnabled(editable);
        }
        // The pair was hidden by the constructor and is shown only for these callers under the
        // Italian locale.
        if (podpIn(c, {10, 13, 14, 16, 33, 38}) && GLocale().Iso == QLatin1String("IT")) {
            w.Label8->show();
            w.box(QStringLiteral("MaskEdBox35"))->show();
            bind("MaskEdBox35", "SB");
        }
        // The currency's name is cut to six characters to keep the frame title short: "Dollari
        // USA" would appear as "(Dollar)".
        if (!podpIn(c, {50, 51}))
            w.Frame2->setTitle(QStringLiteral(" ") + DizionMsg(1235) + QStringLiteral(" (") +
                               GCurrency().ValutaDes.left(6).trimmed() + QStringLiteral(") "));
        // These callers see instalments they cannot edit. Caller 13 is listed for Check1 alone,
        // and its frame stays as set before.
        if (podpIn(c, {2, 5, 6, 7, 8, 12, 13, 16, 36, 60, 3000, 4000, 4001}) || freshCard) {
            if (c != 13)
                w.Frame2->setEnabled(false);
            w.Check1->setEnabled(false);
        }
        if (!podpIn(c, {50, 51, 60, 3000})) {
            w.Label6->setEnabled(true);
            if (c == 6)
                w.Label6->setText(DizionMsg(987));
            bind("MaskEdBox5", "RIFVSOFF");
            w.Label4->setEnabled(true);
            bind("MaskEdBox6", "RIFVSDDT");
        }
        if (podpIn(c, {8, 10, 11, 12, 13, 38})) {
            w.Label7->setEnabled(true);
            bind("MaskEdBox7", "MRN");
        }
        // the header causal of caller 2 that opens mark-up, discount and price list
        const bool causalQualifies =
            c == 2 &&
            (podpText(rs, "TIPO_CAUS") == QLatin1String("S") ||
             (podpText(rs, "CLFR_CAUS") == QLatin1String("C") && podpText(rs, "TIPO_CAUS") == QLatin1String("X")));
        // Mark-up or discount can be chosen only while the document has no rows: caller 10 finds
        // it open with 0 rows and locked with 3. A session with UtenteService set skips this lock
        // altogether.
        if ((podpIn(c, {8, 11, 51, 7, 4000}) || (c == 2 && !causalQualifies) || rowCount > 0) &&
            !GSession().UtenteService) {
            w.Option1->setEnabled(false);
            w.Option2->setEnabled(false);
        }
        if (podpIn(c, {8, 11, 14, 22, 51, 60, 7, 4000}) || (c == 2 && !causalQualifies)) {
            w.Check12->setEnabled(false);
            // Callers 14, 22 and 60 lose the last-price tick but may still choose a price list.
            if (!podpIn(c, {14, 22, 60}))
                w.Combo2->setEnabled(false);
        }
        if (podpIn(c, {22, 60}))
            w.box(QStringLiteral("MaskEdBox17"))->setEnabled(false);
        if (c == 60) {
            for (const char *n : {"MaskEdBox2", "MaskEdBox1", "MaskEdBox33"})
                w.box(QString::fromLatin1(n))->setEnabled(false);
            w.SettaDim(true);
        }
        if (!podpIn(c, {22, 50, 51})) {
            w.Label3->setEnabled(true);
            bind("MaskEdBox4", "ANNOTAZ");
            if (c != 3000)
                bind("MaskEdBox40", "RIFERIM");
        }
        if (c != 3000) {
            bind("MaskEdBox41", "NOTE");
            // The box stays bound and so still shows NOTE; it is only closed to editing.
            if (c == 2 && podpText(rs, "FISCMG").toInt() != 0)
                w.box(QStringLiteral("MaskEdBox41"))->setEnabled(false);
            bind("MaskEdBox42", "NOTE1");
        }
        // Command13 was left out of the general pass, so it gets its state here; the rule for
        // caller 22 must follow to close it again.
        w.Command13->setEnabled(editable);
        if (c == 22) {
            w.Label9->setEnabled(false);
            w.bindBox(QStringLiteral("Text3"), QString(), false);
            w.Command13->setEnabled(false);
        }
        if (podpIn(c, {5, 6, 7, 3000})) {
            w.Label12->setEnabled(true);
            w.Combo5->setEnabled(editable);
        }
        // Callers without agents get the two lists hidden and not bound, so no agent code can be
        // written to their header.
        if (!podpIn(c, {2, 7, 8, 11, 51, 60, 4000})) {
            w.DBComboAg1->setDataSource(w.DatMov);
            w.DBComboAg1->setDataField(QStringLiteral("CODICE_AG"));
            w.DBComboAg2->setDataSource(w.DatMov);
            w.DBComboAg2->setDataField(QStringLiteral("CODICE_AG1"));
        } else {
            w.Label27->hide();
            w.DBComboAg1->hide();
            w.DBComboAg2->hide();
        }
        // a box that no rule bound stays disabled: it would edit nothing
        for (const char *n : {"MaskEdBox3", "MaskEdBox44", "MaskEdBox45", "MaskEdBox35", "MaskEdBox5", "MaskEdBox6",
                              "MaskEdBox7", "MaskEdBox4", "MaskEdBox40", "MaskEdBox41", "MaskEdBox42"})
            if (w.box(QString::fromLatin1(n))->DataField().isEmpty())
                w.box(QString::fromLatin1(n))->setEnabled(false);
        // Has to be set before the dialog runs, since the handlers and the schedule's write-back
        // learn the caller from this text.
        w.vrf->setText(QString::number(c));
        w.box(QStringLiteral("MaskEdBox17"))->setFormat(priceFormat(GOptions().NumDecPrz));

        // the lists
        ConnectionPtr varieConnection, clientiConnection;
        // Declared in the same scope that runs showModal, so connections and recordsets are still
        // held while the user works with the lists.
        db::RecordsetPtr terms, agents;
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        // the terms' descriptions (XXX) go with their types: the list says what each term is
        const QString termsStatement = QStringLiteral("SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE, TP, PCPART, XXX "
                                                      "FROM tbPagam") +
                                       (c == 60 ? QStringLiteral(" WHERE SOLOSCON = 1") : QString()) +
                                       QStringLiteral(" ORDER BY TIPO");
        if (ApriDBAdo(&w, w.DatPagam, varie, termsStatement, varieConnection, terms) != 0)
            return;
        // The callers listed here have their agent lists hidden, so the customers' database is not
        // opened for them.
        if (!podpIn(c, {2, 7, 8, 11, 51, 4000})) {
            QString clienti = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
            if (ApriDBAdo(&w, w.DatAgenti, clienti,
                          QStringLiteral("SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO"),
                          clientiConnection, agents) != 0)
                return;
        }
        // The header arrives once the field names and locks are in place. What follows, such as
        // ElabCombo89x and refresh(), reads through DatMov and so cannot be moved above this line.
        w.DatMov->setRecordset(rs);
        if (!podpIn(c, {22, 50, 51}) && rows)
            w.DatMovv->setRecordset(rows->Recordset());
        if (podpIn(c, {50, 51}))
            w.ElabCombo89x();
        w.refresh();
        // mark-up mode: selecting it marks the conditions changed, for a record that may change
        if (!podpIn(c, {11, 51}) && podpText(rs, "RICARSCON").toInt() == 0) {
            // Checking the button in code emits no clicked signal, so RICARSCON is not written.
            // With the marker added below, an editable header in mark-up mode returns true even if
            // the user changes nothing.
            w.Option1->setChecked(true);
            if (editable)
                w.markChanged();
        }
        // first activation
        if (w.Check2->isChecked())
            w.DBCombo2->setEnabled(false);
        // Needed because the date boxes are unbound: no data control would fill them.
        if (podpIn(c, {10, 11, 13, 14, 33}) && !podpText(rs, "SCADDAT1").isEmpty())
            w.showInstalmentDates();
        if (podpIn(c, {50, 51})) {
            // For party masters the notes tool is taken away and the toolbar laid out again to
            // close the gap.
            ui::Tool &notes = w.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Annotaz"));
            if (notes.Visible()) {
                notes.setVisible(false);
                w.ActiveBar31->RecalcLayout();
            }
        }
        ui::setMousePointerDefault();
        shown = true;
        w.showModal();
    });
    // By now the window is hidden but still attached to the header, which CalcDocScPr needs.
    if (shown)
        w.writeBackSchedule();
    const bool changedConditions = shown && w.changed();
    // the hosts of the family's documents: their own tick, and their own payment list put back
    // on the header's term; a job (3000, 3001) recomputes itself from the result
    if (changedConditions && host && callerCode != 3000 && callerCode != 3001) {
        // Runs only after a change and only with a host. The host's controls are looked up by
        // object name, and a host without them is simply passed over.
        atRoutineBoundary(QString(), [&] {
            if (podpIn(callerCode, {5, 6, 7, 10, 11, 13, 14, 16, 33, 38, 4000, 4001}))
                if (auto *tick = host->findChild<QCheckBox *>(QStringLiteral("Check2")))
                    tick->setChecked(true);
            if (!podpIn(callerCode, {50, 51, 60}) &&
                !host->property("Tag").toString().startsWith(QLatin1String("Attivit")))
                if (auto *hostTerms = host->findChild<ui::DataControl *>(QStringLiteral("DatPagam"))) {
                    // Uses the host's own terms recordset with the header, and no list to update,
                    // hence the null combo.
                    db::RecordsetPtr terms = hostTerms->Recordset();
                    if (terms)
                        CambioPagam(QStringLiteral("9999"), rs, terms, nullptr);
                }
        });
    }
    // The dialog lets go of the host's recordsets on every path that got past the first test, so
    // it does not keep them in use after the return.
    w.DatMovv->setRecordset(nullptr);
    w.DatMov->setRecordset(nullptr);
    GWindows().Finestre.remove(podpKey);
    // Repeated here because a setup that stopped early never reached the reset before showModal
    // and would leave the hourglass on.
    ui::setMousePointerDefault();
    return changedConditions;
}
