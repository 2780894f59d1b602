/*
 * Shows the transport data of a host's header record in a dialog and lets the user edit it.
 * `SettaDatiTrasp` is the way in: it binds the boxes by caller code, fills the lists, attaches the
 * host's recordset to `DatMov`, then has `refresh` and `Ddtt` bring the lists and the carrier
 * boxes into line with the record. Choices in the lists, the tick and the time stamps go straight
 * into that record through `writeField`, so closing the dialog undoes none of them. The host's
 * answer comes from comparing the fields before and after.
 */
#include "documents/headerdialogs/frmPrdPODT.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/SeekCF.h"
#include "lookup/SeekXXX.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

const QString podtKey = QStringLiteral("Duecento");

// The replaceable way of running the dialog. The reference lets `setModalRunner` assign to the
// static; while it is empty, `showModal` uses `exec`.
std::function<void(frmPrdPODT &)> &podtRunner()
{
    static std::function<void(frmPrdPODT &)> r;
    return r;
}

// False for a null or closed recordset and for one without a current record. `DatMov` has no host
// recordset before the set-up attaches it, so code that touches fields asks here first.
bool podtOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

bool podtIn(int caller, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (caller == c)
            return true;
    return false;
}

// The header fields the dialog may write, for the change mark.
const char *const podtFields[] = {
    "NUMCOLLI",   "COLLPES",  "PESO",        "TARA",     "COLLPES1",  "PORTO",      "TRASPMEZZ", "SPEDIZIONE",
    "RESA",       "GARANZIA", "TEMPICONS",   "VALIDITA", "ASPETMERC", "VETTORE1",   "VETTORE2",  "VETTORE3",
    "ORA1",       "DATA1",    "ORA2",        "DATA2",    "ORA3",      "DATA3",      "LUOGOCAR",  "LUOGOSCAR",
    "MEZZOTRASP", "AUTISTA",  "CODICE_CAUS", "CODVETT",  "COSTOORA",  "COSTOTRASF", "OREMINFATT"};

} // namespace

// Builds the controls only: the boxes get `DatMov` as their source but no field yet, because the
// field depends on the caller code, known in the set-up.
frmPrdPODT::frmPrdPODT(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrdPODT"));
    setWindowTitle(QStringLiteral("Dati Trasporto"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar1 = new ui::CommandBar(this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    ui::Band &band = ActiveBar1->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    outer->addWidget(ActiveBar1);
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMov->hide();

    // The grid joins the outer layout before it is filled, so captions and buttons made without a
    // parent are adopted by the dialog as they are added. `r` is the current row; a new line of
    // controls needs its own `++r`, or it lands on the previous one.
    auto *g = new QGridLayout;
    outer->addLayout(g);
    int r = 0;
    // a label is named after the box it stands for ("LabelText9"), so that the window texts reach it
    auto label = [&](const char *box, const char *text, int row, int column) {
        auto *caption = new QLabel(QString::fromUtf8(text));
        caption->setObjectName(QStringLiteral("Label") + QLatin1String(box));
        g->addWidget(caption, row, column);
    };
    // Boxes are filed in `boxes_` under their object name, by which the set-up and the handlers
    // find them; a repeated name would replace the earlier entry.
    auto addBox = [&](const char *name, const QString &mask, int row, int column, int span = 1) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QString::fromLatin1(name));
        if (!mask.isEmpty())
            b->setMask(mask);
        b->setDataSource(DatMov);
        boxes_.insert(b->objectName(), b);
        g->addWidget(b, row, column, 1, span);
        return b;
    };
    auto button = [&](const char *name, const char *text, const char *tip, int row, int column) {
        auto *b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        g->addWidget(b, row, column);
        return b;
    };
    label("MaskEdBox16", "N° Colli o Q.tà", r, 0);
    addBox("MaskEdBox16", QString(), r, 1)->setToolTipText(QStringLiteral("(Totale Colonna Q.tà)"));
    label("MaskEdBox1", "N° Colli", r, 2);
    addBox("MaskEdBox1", QString(), r, 3)->setToolTipText(QStringLiteral("(Campo numerico libero ...)"));
    box(QStringLiteral("MaskEdBox1"))->setFormat(QStringLiteral("#,###.#0"));
    ++r;
    label("MaskEdBox20", "Peso", r, 0);
    addBox("MaskEdBox20", QString(), r, 1)->setToolTipText(QStringLiteral("(Peso Netto + Tara)"));
    label("MaskEdBox27", "Peso Netto", r, 2);
    addBox("MaskEdBox27", QString(), r, 3);
    ++r;
    Check8 = new QCheckBox(QStringLiteral("Auto Colli/Peso"));
    Check8->setObjectName(QStringLiteral("Check8"));
    Check8->setToolTip(QStringLiteral("Calcola automaticamente N° Colli, Peso, ..."));
    g->addWidget(Check8, r, 1);
    ++r;
    label("Combo3", "Porto", r, 0);
    Combo3 = new QComboBox;
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->addItems({QStringLiteral("Franco"), QStringLiteral("Assegnato"), QStringLiteral("Franco Addeb.")});
    g->addWidget(Combo3, r, 1);
    label("Combo4", "Trasporto a mezzo", r, 2);
    Combo4 = new QComboBox;
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo4->addItems({QStringLiteral("Mittente"), QStringLiteral("Destinatario"), QStringLiteral("Vettore")});
    g->addWidget(Combo4, r, 3);
    ++r;
    label("Text9", "Spedizione o dati compilatore", r, 0);
    addBox("Text9", QString(), r, 1, 3);
    ++r;
    label("Text14", "Resa merce o tipologia", r, 0);
    addBox("Text14", QString(), r, 1, 3);
    ++r;
    label("Text10", "Garanzia merce", r, 0);
    addBox("Text10", QString(), r, 1, 3);
    ++r;
    label("Text7", "Tempi consegna", r, 0);
    addBox("Text7", QString(), r, 1);
    label("Text4", "Validità", r, 2);
    addBox("Text4", QString(), r, 3);
    ++r;
    label("DBCombo2", "Aspetto esteriore beni", r, 0);
    DBCombo2 = new QComboBox;
    DBCombo2->setObjectName(QStringLiteral("DBCombo2"));
    g->addWidget(DBCombo2, r, 1);
    ++r;
    label("Text17", "Vettore", r, 0);
    addBox("Text17", QString(), r, 1);
    addBox("Text18", QString(), r, 2);
    addBox("Text2", QString(), r, 3);
    Command9 = button("Command9", "...", "Vettori", r, 4);
    ++r;
    const QString time = QStringLiteral("##&##"), date = QStringLiteral("##-##-##");
    label("MaskEdBox2", "Ora e Data Vettore", r, 0);
    addBox("MaskEdBox2", time, r, 1);
    addBox("MaskEdBox19", date, r, 2);
    Command12 = button("Command12", "<>", "Inserisce ora e data odierna", r, 3);
    ++r;
    addBox("MaskEdBox17", time, r, 1);
    addBox("MaskEdBox3", date, r, 2);
    Command13 = button("Command13", "<", "Inserisce ora e data odierna", r, 3);
    ++r;
    label("MaskEdBox18", "Ora/Data Mitt./Dest.", r, 0);
    addBox("MaskEdBox18", time, r, 1);
    addBox("MaskEdBox21", date, r, 2);
    ++r;
    label("Text3", "Luogo di carico", r, 0);
    addBox("Text3", QString(), r, 1);
    label("Text6", "Luogo di scarico", r, 2);
    addBox("Text6", QString(), r, 3);
    ++r;
    label("Text1", "Mezzo, Targa, Autista", r, 0);
    addBox("Text1", QString(), r, 1);
    addBox("Text5", QString(), r, 2);
    Command14 = button("Command14", "...", "Seleziona Automezzo, Autista", r, 3);
    ++r;
    label("DBCombo5", "Causale di Magazzino", r, 0);
    DBCombo5 = new QComboBox;
    DBCombo5->setObjectName(QStringLiteral("DBCombo5"));
    DBCombo5->setToolTip(QStringLiteral("Doppio-Click elimina la Causale ..."));
    g->addWidget(DBCombo5, r, 1);
    ++r;
    label("Text29", "Vettore", r, 0);
    addBox("Text29", QString(), r, 1);
    Command20 = button("Command20", "...", "Seleziona Vettore", r, 2);
    ++r;
    label("MaskEdBox62", "Automezzo", r, 0);
    addBox("MaskEdBox62", QString(), r, 1, 2);
    Command21 = button("Command21", "...", "Automezzi", r, 3);
    ++r;
    auto *costs = new QLabel(QStringLiteral("Costo/Ora ... Trasferta ... Ore Min.Fat."));
    costs->setObjectName(QStringLiteral("LabelCosti"));
    g->addWidget(costs, r, 0);
    addBox("MaskEdBox47", QString(), r, 1)->setFormat(QStringLiteral("#,###.#0"));
    addBox("MaskEdBox48", QString(), r, 2)->setFormat(QStringLiteral("#,###.#0"));
    addBox("MaskEdBox65", QStringLiteral("###"), r, 3);

    // initial states: the searches and the carriage terms wait for the set-up; the lists of the
    // hosts that have them are enabled by the set-up alone
    for (QWidget *w :
         std::initializer_list<QWidget *>{Command9, Command14, Command20, Command21, Combo3, DBCombo2, DBCombo5})
        w->setEnabled(false);

    connect(ActiveBar1, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita")) {
            ui::setMousePointerDefault();
            hide();
        }
    });
    // `activated` comes from the user's choice, not from `setCurrentIndex`, so showing the stored
    // value in `refresh` does not write it back.
    connect(Combo3, &QComboBox::activated, this,
            [this](int) { writeField(QStringLiteral("PORTO"), Combo3->currentText()); });
    // The choice is stored first, then `Ddtt` adapts the carrier boxes and, for a host with
    // carrier data, may empty the carrier fields.
    connect(Combo4, &QComboBox::activated, this, [this](int) {
        writeField(QStringLiteral("TRASPMEZZ"), Combo4->currentText());
        Ddtt();
    });
    connect(DBCombo2, &QComboBox::activated, this, [this](int) {
        atRoutineBoundary(QStringLiteral("Sect. DBCombo2_Click()"),
                          [&] { writeField(QStringLiteral("ASPETMERC"), DBCombo2->currentText()); });
    });
    // The list shows the description, but the code held as the entry's data goes into the record.
    connect(DBCombo5, &QComboBox::activated, this, [this](int) {
        atRoutineBoundary(QStringLiteral("Sect. DBCombo5_Click()"),
                          [&] { writeField(QStringLiteral("CODICE_CAUS"), DBCombo5->currentData()); });
    });
    // Automatic and typed packages exclude each other: ticking stores 1 and closes both package
    // boxes, unticking stores 0 and opens them.
    connect(Check8, &QCheckBox::clicked, this, [this] {
        writeField(QStringLiteral("COLLPES1"), Check8->isChecked() ? 1 : 0);
        for (const char *n : {"MaskEdBox16", "MaskEdBox1"})
            box(QString::fromLatin1(n))->setEnabled(!Check8->isChecked() && Check8->isEnabled());
    });
    // typing packages makes them manual
    for (const char *n : {"MaskEdBox16", "MaskEdBox1"})
        connect(box(QString::fromLatin1(n)), &QLineEdit::textEdited, this, [this] {
            // `setChecked` does not emit `clicked`, so the handler above does not run and the 0 is
            // stored here. The case arises because the set-up enables these boxes by `editable`,
            // without looking at the tick.
            if (Check8->isChecked()) {
                Check8->setChecked(false);
                writeField(QStringLiteral("COLLPES1"), 0);
            }
        });
    for (const char *n : {"MaskEdBox16", "MaskEdBox20", "MaskEdBox27", "MaskEdBox47", "MaskEdBox48", "MaskEdBox65"}) {
        ui::MaskEdBox *b = box(QString::fromLatin1(n));
        connect(b, &ui::MaskEdBox::Validate, this, [b](bool &cancel) {
            // An unchanged number is not checked again. Here a result other than 0 refuses the
            // entry; the date check below reads its result the other way round, 0 being the
            // refusal.
            if (b->DataChanged() && VerifNumMask(*b, QStringLiteral("0")) != 0)
                cancel = true;
        });
    }
    for (const char *n : {"MaskEdBox19", "MaskEdBox3", "MaskEdBox21"}) {
        ui::MaskEdBox *b = box(QString::fromLatin1(n));
        connect(b, &ui::MaskEdBox::Validate, this, [b](bool &cancel) {
            // A date left blank passes without a check.
            if (!b->ClipText().trimmed().isEmpty() && VerifData(*b, 1, GSession().AnnoTab.toInt(), 0) == 0)
                cancel = true;
        });
    }
    // With the carrier chosen the stamp goes into ORA1 and DATA1, otherwise into ORA3 and DATA3,
    // the pair of the sender and recipient boxes.
    connect(Command12, &QPushButton::clicked, this,
            [this] { stamp(Combo4->currentText().trimmed() == carrierWord() ? 1 : 3); });
    // `Ddtt` closes the row 2 time box when someone else does the transport but leaves this button
    // as it is, hence the test.
    connect(Command13, &QPushButton::clicked, this, [this] {
        if (box(QStringLiteral("MaskEdBox17"))->isEnabled())
            stamp(2);
    });
    connect(Command9, &QPushButton::clicked, this, [this] {
        // The search code does not follow one pattern from the caller code (8 gives "888", 13
        // gives "1333", 4000 gives "40000"), hence the table. Its keys are the carrier hosts
        // listed in `Ddtt` and in the set-up; a host added there needs an entry here, or the
        // search gets an empty string.
        static const QHash<int, QString> codes = {{50, "5000"},  {51, "5111"},   {13, "1333"},   {12, "1222"},
                                                  {8, "888"},    {6, "6666"},    {7, "7777"},    {5, "5555"},
                                                  {602, "6022"}, {4001, "4001"}, {4000, "40000"}};
        SeekCF(QStringLiteral("V"), codes.value(caller()));
    });
    connect(Command20, &QPushButton::clicked, this, [] { SeekCF(QStringLiteral("V"), QStringLiteral("50")); });
    connect(Command14, &QPushButton::clicked, this,
            [this] { SeekXXX(QStringLiteral("Automezzi"), this, DatMov->Recordset(), QString()); });
    connect(DatMov, &ui::DataControl::Error, this, [](long number, const QString &, bool &cancelDisplay) {
        if (number == 383)
            cancelDisplay = true;
    });

    // Last in the constructor, because texts, icons and list entries are laid on controls that
    // must already exist. With `NoPrezVen` the cost caption and its three boxes are hidden; the
    // set-up may still bind them, which does not show them again.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize"), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar1, QString(), icons, 0);
        DizionCmbBx(46, 1, Combo3);
        DizionCmbBx(47, 1, Combo4);
        if (GOptions().NoPrezVen)
            for (QWidget *w : std::initializer_list<QWidget *>{costs, box(QStringLiteral("MaskEdBox47")),
                                                               box(QStringLiteral("MaskEdBox48")),
                                                               box(QStringLiteral("MaskEdBox65"))})
                w->hide();
    });
}

// Removes the register entry only if it is this dialog, so one destroyed late cannot take away
// another registered under the same key.
frmPrdPODT::~frmPrdPODT()
{
    if (GWindows().Finestre.item(podtKey) == this)
        GWindows().Finestre.remove(podtKey);
}

int frmPrdPODT::caller() const
{
    return vrf->text().toInt();
}

// The way into the record for lists, tick and stamps. Without a current record the value is
// silently dropped.
void frmPrdPODT::writeField(const QString &field, const QVariant &value)
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    if (podtOnRow(rs))
        AggRecAdo(11, rs, field, value);
}

// An empty field name unbinds the box and disables it whatever `editable` says. `Ddtt` later takes
// the empty `DataField` as the sign to keep the box closed.
void frmPrdPODT::bindBox(const QString &name, const QString &field, bool editable)
{
    ui::MaskEdBox *b = box(name);
    b->setDataField(field);
    b->setEnabled(editable && !field.isEmpty());
}

// The word to compare with the text of `Combo4`. It is asked for under 47, the number also passed
// with that list in the constructor, so that both use the same wording; the built-in "Vettore"
// serves when the lookup gives nothing.
QString frmPrdPODT::carrierWord() const
{
    QString text, key2;
    int key1 = 2;
    const QString word = ElabLingArt(47, text, key2, key1).trimmed();
    return word.isEmpty() ? QStringLiteral("Vettore") : word;
}

// `findText` gives -1 for a text that is not in the list, so an empty or unknown value leaves the
// list without a selection; `Ddtt` then reads a blank `Combo4` as the carrier. A field the
// recordset lacks counts as empty.
void frmPrdPODT::refresh()
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    if (!podtOnRow(rs))
        return;
    const auto text = [&](const char *field) {
        return rs->fields().indexOf(QLatin1String(field)) >= 0 ? rs->value(QLatin1String(field)).toString().trimmed()
                                                               : QString();
    };
    const QSignalBlocker q3(Combo3), q4(Combo4), q8(Check8);
    Combo3->setCurrentIndex(Combo3->findText(text("PORTO")));
    Combo4->setCurrentIndex(Combo4->findText(text("TRASPMEZZ")));
    Check8->setChecked(text("COLLPES1").toInt() != 0);
}

// Decides from `Combo4` whether a carrier does the transport and opens or closes the carrier's
// boxes. It reads the list and not TRASPMEZZ, so the list must already show the stored value. A
// blank choice counts as carrier.
void frmPrdPODT::Ddtt()
{
    atRoutineBoundary(QStringLiteral("Sect. Ddtt()"), [&] {
        const int c = caller();
        const bool carrierHost = podtIn(c, {5, 6, 7, 8, 12, 13, 50, 51, 602, 4000, 4001});
        bool carrier = false;
        if (carrierHost)
            carrier = Combo4->currentText().trimmed().isEmpty() || Combo4->currentText().trimmed() == carrierWord();
        const db::RecordsetPtr rs = DatMov->Recordset();
        // VETTORE1 stands for the whole group: when it is empty nothing is cleared, when it is
        // filled all three names go, and for 8, 12 and 13 the carrier's two times and dates as
        // well. ORA3 and DATA3 are kept, being the sender's or recipient's.
        if (carrierHost && !carrier && podtOnRow(rs) && rs->fields().indexOf(QStringLiteral("VETTORE1")) >= 0 &&
            !rs->value(QStringLiteral("VETTORE1")).isNull() &&
            !rs->value(QStringLiteral("VETTORE1")).toString().isEmpty()) {
            for (const char *f : {"VETTORE1", "VETTORE2", "VETTORE3"})
                AggRecAdo(11, rs, QLatin1String(f), QString());
            if (podtIn(c, {8, 12, 13}))
                for (const char *f : {"ORA1", "DATA1", "ORA2", "DATA2"})
                    AggRecAdo(11, rs, QLatin1String(f), QString());
        }
        for (const char *n : {"Text17", "Text18", "Text2"})
            box(QString::fromLatin1(n))->setEnabled(carrier && !box(QString::fromLatin1(n))->DataField().isEmpty());
        Command9->setEnabled(carrier);
        // From here on `carrier` also needs a host with carrier times: caller 5 with "Vettore"
        // chosen has the name boxes open but the four time and date boxes closed.
        if (!podtIn(c, {8, 12, 13}))
            carrier = false;
        for (const char *n : {"MaskEdBox2", "MaskEdBox19", "MaskEdBox17", "MaskEdBox3"})
            box(QString::fromLatin1(n))->setEnabled(carrier && !box(QString::fromLatin1(n))->DataField().isEmpty());
    });
}

void frmPrdPODT::stamp(int row)
{
    // the date's day, month and year in the order of FmtData, "-" between them; the time "hh.mm"
    const QDateTime now = QDateTime::currentDateTime();
    const QString order = GLocale().FmtData.toLower();
    // Each part is paired with the place of its letter in the format, then sorted by it. For
    // "mm/dd/yyyy" the places are d 3, m 0 and y 6, so day 05, month 03, year 24 become
    // "03-05-24". A missing letter gives -1 and goes first; with all three missing, the stable
    // sort keeps day, month, year.
    QList<std::pair<qsizetype, QString>> parts = {{order.indexOf(u'd'), now.toString(QStringLiteral("dd"))},
                                                  {order.indexOf(u'm'), now.toString(QStringLiteral("MM"))},
                                                  {order.indexOf(u'y'), now.toString(QStringLiteral("yy"))}};
    std::stable_sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const QString date = parts[0].second + u'-' + parts[1].second + u'-' + parts[2].second;
    writeField(QStringLiteral("DATA") + QString::number(row), date);
    writeField(QStringLiteral("ORA") + QString::number(row), now.toString(QStringLiteral("hh.mm")));
}

// Escape hides the dialog as "Uscita" does, and hiding also ends the loop of `exec`. What was
// written to the record stays.
void frmPrdPODT::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPrdPODT::setModalRunner(std::function<void(frmPrdPODT &)> runner)
{
    podtRunner() = std::move(runner);
}

// With a runner set, the dialog is shown without blocking and the runner drives it. Either way the
// call returns only when the dialog is done, which the set-up needs before it detaches the
// recordset.
void frmPrdPODT::showModal()
{
    if (const auto &r = podtRunner()) {
        show();
        r(*this);
        hide();
        return;
    }
    exec();
}

// True when at least one of `podtFields` differs at the end; false without a dialog when the host
// has no current record. `editable` goes both ways: for callers 50 and 51 it comes back false. The
// dialog should be new for each call, as list entries are appended without clearing the old ones.
bool SettaDatiTrasp(frmPrdPODT &w, int callerCode, ui::DataControl *header, bool &editable)
{
    const db::RecordsetPtr rs = header ? header->Recordset() : db::RecordsetPtr();
    if (!podtOnRow(rs))
        return false;
    QVariantList before;
    const auto snapshot = [&] {
        QVariantList values;
        for (const char *f : podtFields)
            values << (rs->fields().indexOf(QLatin1String(f)) >= 0 ? rs->value(QLatin1String(f)) : QVariant());
        return values;
    };
    // Taken before the set-up, because `Ddtt` may clear carrier fields at the opening and that has
    // to count as a change. A field the recordset lacks gives the same invalid value both times.
    before = snapshot();
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        GWindows().Finestre.add(podtKey, &w);
        w.setProperty("Tag", QStringLiteral("Dati Trasporto"));
        w.setWindowTitle(DizionMsg(1431));
        w.vrf->setText(QString::number(callerCode));
        w.Combo3->setEnabled(editable);
        w.Combo4->setEnabled(editable);
        const int c = callerCode;
        // Reads `editable` at each call, so the point further down where it turns false matters.
        // As an example of the rules, caller 3000 gets delivery time, shipment, terms, warranty
        // and the four package and weight boxes, but nothing for carrier, places or costs.
        const auto bind = [&](const char *name, const char *field) {
            w.bindBox(QString::fromLatin1(name), QString::fromLatin1(field), editable);
        };
        // every box that a rule below does not bind stays unbound and disabled
        for (const char *n :
             {"Text7",       "Text4",      "Text17",      "Text18",      "Text2",       "MaskEdBox2", "MaskEdBox19",
              "MaskEdBox17", "MaskEdBox3", "MaskEdBox18", "MaskEdBox21", "Text3",       "Text6",      "Text1",
              "Text5",       "Text29",     "MaskEdBox62", "MaskEdBox47", "MaskEdBox48", "MaskEdBox65"})
            w.bindBox(QString::fromLatin1(n), QString(), false);
        if (!podtIn(c, {50, 51}))
            bind("Text7", "TEMPICONS");
        // MEZZOTRASP has two possible boxes, `Text1` here and `MaskEdBox62` for 50 and 51 below.
        // The two rules exclude each other, so the boxes do not compete for the field.
        if (!podtIn(c, {0, 50, 51, 3000, 3001})) {
            bind("Text1", "MEZZOTRASP");
            bind("Text5", "AUTISTA");
            w.Command14->setEnabled(editable);
        }
        if (podtIn(c, {5, 6, 7, 8, 12, 13, 50, 51, 602, 4000, 4001})) {
            w.Command9->setEnabled(editable);
            bind("Text17", "VETTORE1");
            bind("Text18", "VETTORE2");
            bind("Text2", "VETTORE3");
        }
        if (podtIn(c, {8, 12, 13})) {
            w.DBCombo2->setEnabled(editable);
            bind("Text3", "LUOGOCAR");
            bind("Text6", "LUOGOSCAR");
            bind("MaskEdBox2", "ORA1");
            bind("MaskEdBox19", "DATA1");
            bind("MaskEdBox17", "ORA2");
            bind("MaskEdBox3", "DATA2");
            bind("MaskEdBox18", "ORA3");
            bind("MaskEdBox21", "DATA3");
        } else {
            // The constructor leaves the two stamp buttons enabled; without this a click could
            // write times and dates that no box shows for these callers.
            for (QWidget *x :
                 std::initializer_list<QWidget *>{w.Command12, w.Command13, w.box(QStringLiteral("MaskEdBox18")),
                                                  w.box(QStringLiteral("MaskEdBox21"))})
                x->setEnabled(false);
        }
        if (podtIn(c, {5, 6, 7, 50, 51, 602, 4000})) {
            bind("MaskEdBox47", "COSTOORA");
            bind("MaskEdBox48", "COSTOTRASF");
            bind("MaskEdBox65", "OREMINFATT");
        }
        // the warehouse causal is the customer and supplier masters' alone: for every other
        // caller its list stays disabled and writes nothing into the header
        if (podtIn(c, {50, 51})) {
            w.DBCombo5->setEnabled(editable);
            bind("Text29", "CODVETT");
            bind("MaskEdBox62", "MEZZOTRASP");
            w.Command20->setEnabled(editable);
            w.Command21->setEnabled(editable);
        }
        if (podtIn(c, {5, 6, 7, 602, 4000}))
            bind("Text4", "VALIDITA");
        bind("Text9", "SPEDIZIONE");
        bind("Text14", "RESA");
        bind("Text10", "GARANZIA");
        if (podtIn(c, {50, 51})) {
            for (const char *n : {"MaskEdBox16", "MaskEdBox1", "MaskEdBox20", "MaskEdBox27"})
                w.bindBox(QString::fromLatin1(n), QString(), false);
            // Set after the binds, so the boxes of 50 and 51 keep the host's permission and only
            // `Check8` below is closed by it.
            editable = false;
        } else {
            bind("MaskEdBox16", "NUMCOLLI");
            bind("MaskEdBox1", "COLLPES");
            bind("MaskEdBox20", "PESO");
            bind("MaskEdBox27", "TARA");
        }
        w.Check8->setEnabled(editable);
        // the lists of the hosts that bind them
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr list;
        if (podtIn(c, {50, 51})) {
            // Caller 50 lists the causals of type "S", 51 those of type "C". On failure the return
            // leaves only the lambda: the dialog is not shown, but the clean-up after it still
            // runs.
            if (ApriDBAdo(&w, nullptr, varie,
                          QStringLiteral("SELECT CODICE_CAUS, DESC_CAUS FROM tbCausaliMg WHERE TIPOLOGIA = ?"),
                          connection, list, {c == 50 ? QStringLiteral("S") : QStringLiteral("C")}) != 0)
                return;
            for (; list && !list->Eof(); list->MoveNext())
                w.DBCombo5->addItem(list->value(QStringLiteral("DESC_CAUS")).toString().trimmed(),
                                    list->value(QStringLiteral("CODICE_CAUS")));
        }
        if (podtIn(c, {8, 12, 13})) {
            varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
            if (ApriDBAdo(&w, nullptr, varie, QStringLiteral("SELECT TIPO FROM tbAspMerc ORDER BY TIPO"), connection,
                          list) != 0)
                return;
            for (; list && !list->Eof(); list->MoveNext())
                w.DBCombo2->addItem(list->value(QStringLiteral("TIPO")).toString().trimmed());
        }
        // The order matters: `refresh` needs the recordset, and `Ddtt` needs what `refresh` put in
        // `Combo4`. A list just filled stands on its first entry, "Mittente"; with `Ddtt` run
        // first, a record with a carrier would lose VETTORE1 to VETTORE3.
        w.DatMov->setRecordset(rs);
        w.refresh();
        w.Ddtt();
        ui::setMousePointerDefault();
        w.showModal();
    });
    // Detaches the host's recordset after an early return too. The pointer is reset again below
    // for the same reason, as such a return skips the reset before `showModal`.
    w.DatMov->setRecordset(nullptr);
    GWindows().Finestre.remove(podtKey);
    ui::setMousePointerDefault();
    // Compares the start with the end, not the edits between: NUMCOLLI taken from 5 to 7 and back
    // to 5 gives false.
    return snapshot() != before;
}
