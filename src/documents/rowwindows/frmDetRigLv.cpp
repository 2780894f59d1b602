/*
 * Shows one processing line of the host's rows and books time or cost on it. showProcessingRow
 * binds the host's recordset, stores the caller code in vrf, opens the window and reports whether
 * a booking was made. ElabConsLav adds or subtracts a typed value, and Combo1_Click changes the
 * state; both write to the row and then refresh the display through DisMask, and activate decides
 * whether the booking controls are usable. Two pieces of state live in widgets: the Tag of
 * LabelMode holds the time or cost mode, and a "+++" at the end of the title marks a booking.
 */
#include "documents/rowwindows/frmDetRigLv.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "documents/engine/ProcessingBooking.h"
#include "lookup/DedicatedLists.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace
{

// Serves both as the first caption of the mode label and as the text timeMode compares with, so
// the time mode holds only while the label's Tag equals it exactly.
const QString lvTimeWord = QStringLiteral("T I M E");
const QString lvFigure = QStringLiteral("#,###.#0");
// The length of the longer indicator bar; DisMask scales the other one against it.
constexpr double lvBarTwips = 5000;

// For these two callers the window shows the plan only: the state list is disabled and no
// consumption is displayed or booked.
bool lvQuoteOr602(const QString &caller)
{
    return caller == QLatin1String("602") || caller == QLatin1String("3001");
}

// The mode label answers a double-click.
class LvModeLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // A plain callback, since the class has no Q_OBJECT macro and so cannot declare a signal of
    // its own.
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        // Calling an empty std::function would throw, so a label without a handler ignores the
        // double-click.
        if (onDoubleClick)
            onDoubleClick();
    }
};

// A label named after what it stands for ("LabelQUANTITA"), so that the window texts reach it.
QLabel *lvLabel(const char *name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("Label") + QLatin1String(name));
    return label;
}

} // namespace

// Builds the line's boxes, the flags and the booking part, then connects them. Nothing is bound to
// a row yet: the boxes know their columns, but the recordset arrives in showProcessingRow.
frmDetRigLv::frmDetRigLv(QWidget *parent) : RowWindow(parent)
{
    setObjectName(QStringLiteral("frmDetRigLv"));
    setWindowTitle(QStringLiteral("Dettaglio riga ... Lavorazione"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    // A hidden carrier for the caller code. showProcessingRow fills it, and DisMask, activate and
    // Combo1_Click read it to tell jobs from quotes.
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatOper = new ui::DataControl(this);
    DatOper->setObjectName(QStringLiteral("DatOper"));
    DatOper->hide();

    auto *head = new QHBoxLayout;
    head->addWidget(lvLabel("Cod", QStringLiteral("Cod.")));
    LabelCentro = new QLabel;
    LabelCentro->setObjectName(QStringLiteral("LabelCentro"));
    head->addWidget(LabelCentro);
    LabelDescr = new QLabel(QStringLiteral("Descrizione ..."));
    LabelDescr->setObjectName(QStringLiteral("LabelDescr"));
    head->addWidget(LabelDescr, 1);
    outer->addLayout(head);

    auto *g = new QGridLayout;
    outer->addLayout(g);
    // Creates a box bound to a column of the row and enters it in boxes_ under the column name,
    // which is how box() finds it later.
    auto addBox = [this](const QString &field, const QString &mask = QString()) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QStringLiteral("Mask") + field);
        if (!mask.isEmpty())
            b->setMask(mask);
        b->setDataSource(DatMovv);
        b->setDataField(field);
        boxes_.insert(field, b);
        return b;
    };
    int r = 0;
    g->addWidget(lvLabel("CODICE_OPER", QStringLiteral("Operatore")), r, 0);
    auto *oper = new QHBoxLayout;
    // The same widget is reachable as TextOper and as box("CODICE_OPER"). It is read-only because
    // the operator is chosen with the button beside it, and DisOper shows the matching name.
    TextOper = addBox(QStringLiteral("CODICE_OPER"));
    TextOper->setReadOnly(true);
    oper->addWidget(TextOper);
    CmdOper = new QPushButton(QStringLiteral("..."));
    CmdOper->setObjectName(QStringLiteral("CmdOper"));
    oper->addWidget(CmdOper);
    TextNomeOper = new QLineEdit;
    TextNomeOper->setObjectName(QStringLiteral("TextNomeOper"));
    TextNomeOper->setReadOnly(true);
    oper->addWidget(TextNomeOper, 1);
    g->addLayout(oper, r, 1, 1, 3);
    ++r;
    g->addWidget(lvLabel("STATO", QStringLiteral("Stato")), r, 0);
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The position in the list is the value stored in STATO: 0 to begin, 1 running, 2 finished.
    // The order of the entries must not change.
    Combo1->addItems({QStringLiteral("Da Iniziare"), QStringLiteral("In Esecuzione"), QStringLiteral("Terminato!")});
    g->addWidget(Combo1, r, 1);
    g->addWidget(lvLabel("QUANTITA", QStringLiteral("U.M., Quantità")), r, 2);
    auto *qty = new QHBoxLayout;
    qty->addWidget(addBox(QStringLiteral("UNITA_MIS1")));
    qty->addWidget(addBox(QStringLiteral("QUANTITA")));
    g->addLayout(qty, r, 3);
    ++r;
    g->addWidget(lvLabel("ALIQCOD", QStringLiteral("Aliquota, % Indetraibile")), r, 0);
    auto *vat = new QHBoxLayout;
    for (const char *f : {"ALIQCOD", "CODICE_IVA", "PERC_IND"})
        vat->addWidget(addBox(QString::fromLatin1(f)));
    g->addLayout(vat, r, 1);
    g->addWidget(lvLabel("DATACONS", QStringLiteral("Consegna")), r, 2);
    g->addWidget(addBox(QStringLiteral("DATACONS"), QStringLiteral("##-##-##")), r, 3);
    ++r;
    auto *drawingLabel = lvLabel("CODDS", QStringLiteral("Codice Disegno, Speciale, Variante"));
    g->addWidget(drawingLabel, r, 0);
    auto *drawing = new QHBoxLayout;
    drawing->addWidget(addBox(QStringLiteral("CODDS"), QStringLiteral(">") + QString(15, u'&')));
    drawing->addWidget(addBox(QStringLiteral("CODDSSP"), QStringLiteral(">&&&&&")));
    drawing->addWidget(addBox(QStringLiteral("CODDSVR"), QStringLiteral(">&&&&&")));
    g->addLayout(drawing, r, 1);
    g->addWidget(lvLabel("TIPP", QStringLiteral("Flag Stampa")), r, 2);
    g->addWidget(addBox(QStringLiteral("TIPP")), r, 3);
    ++r;
    g->addWidget(lvLabel("SQZ", QStringLiteral("Rif. Int. / Rif. Art.")), r, 0);
    auto *refs = new QHBoxLayout;
    refs->addWidget(addBox(QStringLiteral("SQZ")));
    refs->addWidget(addBox(QStringLiteral("NUMERO")));
    box(QStringLiteral("SQZ"))->setToolTipText(QStringLiteral("(SQZ)"));
    box(QStringLiteral("NUMERO"))->setToolTipText(QStringLiteral("(NUMERO)"));
    // References shown for information only; showProcessingRow makes them read-only again after
    // its general pass over the boxes.
    box(QStringLiteral("SQZ"))->setReadOnly(true);
    box(QStringLiteral("NUMERO"))->setReadOnly(true);
    g->addLayout(refs, r, 1);
    g->addWidget(lvLabel("RIFSP", QStringLiteral("Scheda Produzione")), r, 2);
    // Created without a column and taken out of boxes_ at once, so that no box stays registered
    // under an empty name. showProcessingRow binds it to RIFSP for the callers "3000" and "3001";
    // for others it remains unbound.
    MaskRifSP = addBox(QString());
    boxes_.remove(QString());
    MaskRifSP->setObjectName(QStringLiteral("MaskRIFSP"));
    g->addWidget(MaskRifSP, r, 3);
    ++r;
    g->addWidget(lvLabel("CODCENTROC", QStringLiteral("Centro CR")), r, 0);
    auto *centre = new QHBoxLayout;
    centre->addWidget(addBox(QStringLiteral("CODCENTROC")));
    CmdCdC = new QPushButton(QStringLiteral("..."));
    CmdCdC->setObjectName(QStringLiteral("CmdCdC"));
    centre->addWidget(CmdCdC);
    g->addLayout(centre, r, 1);
    g->addWidget(lvLabel("CODCONTO", QStringLiteral("PdC Ana.")), r, 2);
    auto *account = new QHBoxLayout;
    account->addWidget(addBox(QStringLiteral("CODCONTO")));
    CmdConto = new QPushButton(QStringLiteral("..."));
    CmdConto->setObjectName(QStringLiteral("CmdConto"));
    account->addWidget(CmdConto);
    g->addLayout(account, r, 3);
    ++r;
    auto *ticks = new QHBoxLayout;
    const char *const tickRows[][3] = {{"CheckRun", "Eseguito", "Articolo già elaborato"},
                                       {"CheckEscl", "Escluso", "Articolo escluso dal calcolo (omaggio)"},
                                       {"CheckNoFatt", "No Evasione", ""}};
    // Runs parallel to tickRows: entry i of both arrays describes the same tick box.
    const char *const tickFields[] = {"RUN", "ESCL", "NOFATT"};
    for (int i = 0; i < 3; ++i) {
        auto *c = new QCheckBox(QString::fromUtf8(tickRows[i][1]));
        c->setObjectName(QString::fromLatin1(tickRows[i][0]));
        c->setToolTip(QString::fromUtf8(tickRows[i][2]));
        ticks->addWidget(c);
        flags << RowFlagBinding{c, QString::fromLatin1(tickFields[i])};
        // The handler finds its binding by position, so flags has to keep the order in which this
        // loop fills it. The signal clicked comes from the user alone; showRowFlags can set the
        // ticks for a new row without writing them back.
        connect(c, &QCheckBox::clicked, this, [this, i] { writeRowFlag(flags[i], DatMovv->Recordset()); });
    }
    g->addLayout(ticks, r, 0, 1, 4);
    ++r;

    // ---- the booking
    auto *book = new QGridLayout;
    outer->addLayout(book);
    auto *mode = new LvModeLabel(lvTimeWord);
    // The double-click switches between time and cost; the label's Tag, not its caption, is what
    // timeMode reads.
    mode->onDoubleClick = [this] { LabelMode_DblClick(); };
    LabelMode = mode;
    LabelMode->setObjectName(QStringLiteral("LabelMode"));
    LabelMode->setToolTip(QStringLiteral("Doppio-click per cambiare stato ..."));
    book->addWidget(LabelMode, 0, 0);
    LabelPrev = lvLabel("Prev", QStringLiteral("Preventivo"));
    book->addWidget(LabelPrev, 0, 1);
    TextPrev = new QLineEdit;
    TextPrev->setObjectName(QStringLiteral("TextPrev"));
    TextPrev->setReadOnly(true);
    TextPrev->setAlignment(Qt::AlignRight);
    book->addWidget(TextPrev, 0, 2);
    LabelCons = lvLabel("Cons", QStringLiteral("Consuntivo"));
    book->addWidget(LabelCons, 0, 3);
    // Has a data source but no column here, because DisMask chooses TEMPOCNS or COSTOCNS according
    // to the mode.
    MaskCons = new ui::MaskEdBox(this);
    MaskCons->setObjectName(QStringLiteral("MaskCons"));
    MaskCons->setDataSource(DatMovv);
    MaskCons->setFormat(lvFigure);
    connect(MaskCons, &ui::MaskEdBox::Validate, this, [this](bool &) { VerifNumMask(*MaskCons, QStringLiteral("0")); });
    book->addWidget(MaskCons, 0, 4);
    // Not bound to the row: it holds the amount to book until the "=" button is pressed. It starts
    // at 0, a value that ElabConsLav refuses.
    MaskValore = new ui::MaskEdBox(this);
    MaskValore->setObjectName(QStringLiteral("MaskValore"));
    MaskValore->setText(QStringLiteral("0"));
    MaskValore->setToolTipText(
        QStringLiteral("Inserire valore di Tempo/Costo ... (per avanzare lavorazione del centro)"));
    connect(MaskValore, &ui::MaskEdBox::Validate, this,
            [this](bool &) { VerifNumMask(*MaskValore, QStringLiteral("0")); });
    book->addWidget(MaskValore, 1, 0);
    OptPiu = new QRadioButton(QStringLiteral("+"));
    OptPiu->setObjectName(QStringLiteral("OptPiu"));
    OptPiu->setToolTip(QStringLiteral("Aggiunge il valore ... al totale consuntivo"));
    // Adding is the default. The two radio buttons exclude each other because they share the same
    // parent, without a button group.
    OptPiu->setChecked(true);
    OptMeno = new QRadioButton(QStringLiteral("-"));
    OptMeno->setObjectName(QStringLiteral("OptMeno"));
    OptMeno->setToolTip(QStringLiteral("Sottrae il valore ... al totale consuntivo"));
    book->addWidget(OptPiu, 1, 1);
    book->addWidget(OptMeno, 1, 2);
    CheckEnd = new QCheckBox(QStringLiteral("END"));
    CheckEnd->setObjectName(QStringLiteral("CheckEnd"));
    CheckEnd->setToolTip(QStringLiteral("Attivare se fine lavorazione ... (prima del pulsante di calcolo)"));
    book->addWidget(CheckEnd, 1, 3);
    CmdBook = new QPushButton(QStringLiteral("="));
    CmdBook->setObjectName(QStringLiteral("CmdBook"));
    CmdBook->setToolTip(QStringLiteral("Conferma il valore ..."));
    book->addWidget(CmdBook, 1, 4);
    outer->addWidget(lvLabel("Indicatori", QStringLiteral("Indicatori di lavorazione:")));
    // Both bars begin with no width and get their length from DisMask.
    for (QFrame **bar : {&BarPrev, &BarCons}) {
        *bar = new QFrame;
        (*bar)->setFrameShape(QFrame::Box);
        (*bar)->setFixedHeight(ui::twipsToPixels(180));
        (*bar)->setFixedWidth(0);
        outer->addWidget(*bar, 0, Qt::AlignLeft);
    }
    BarPrev->setObjectName(QStringLiteral("BarPrev"));
    BarPrev->setStyleSheet(QStringLiteral("background: #3060c0"));
    BarCons->setObjectName(QStringLiteral("BarCons"));
    BarCons->setStyleSheet(QStringLiteral("background: #c04030"));
    Slider1 = new QSlider(Qt::Horizontal);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(0, 100);
    outer->addWidget(Slider1);
    outer->addWidget(DatMovv);

    connect(CmdBook, &QPushButton::clicked, this, [this] { ElabConsLav(); });
    // The signal activated follows a choice by the user only, so the setCurrentIndex calls in
    // DisMask and Combo1_Click do not start another state change.
    connect(Combo1, &QComboBox::activated, this, [this](int index) { Combo1_Click(index); });
    // Ticking END books nothing; it only leads the user to the value, and the tick is read when
    // "=" is pressed.
    connect(CheckEnd, &QCheckBox::clicked, this, [this] {
        if (CheckEnd->isChecked())
            MaskValore->setFocus();
    });
    // The chooser gets the recordset and can set the operator in the row, so the name is read
    // again afterwards. If no chooser is registered, only that refresh takes place.
    connect(CmdOper, &QPushButton::clicked, this, [this] {
        if (const auto chooseOperator =
                windowRequest<void(int, QWidget *, const db::RecordsetPtr &)>(QStringLiteral("OperProduz")))
            chooseOperator(2, this, DatMovv->Recordset());
        DisOper();
    });
    connect(CmdConto, &QPushButton::clicked, this, [this] { SeekXPConti(4, QString(), nullptr, DatMovv, this); });
    connect(CmdCdC, &QPushButton::clicked, this, [this] { SeekXCdC(3, DatMovv, this); });
    // The date is checked only after a change; a result of 0 from VerifData cancels the
    // validation.
    connect(box(QStringLiteral("DATACONS")), &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (box(QStringLiteral("DATACONS"))->DataChanged() && VerifData(*box(QStringLiteral("DATACONS")), 0, 0, 0) == 0)
            cancel = true;
    });
    // Each move to another row refreshes what is not bound to a column by itself: the flags, the
    // operator's name, and the plan, consumption and bars.
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatMovv, reason);
        showRowFlags(flags, DatMovv->Recordset());
        DisOper();
        DisMask();
    });

    // Comes after all widgets are named, since the texts are assigned by name. The state list is
    // then filled with its own set of texts.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(2, objectName(), this);
        DizionCmbBx(250, 1, Combo1);
        // The option carries two things: its last two characters are cut from the caption, and a
        // final "2" also hides the variant box. "AB-2", for instance, gives the caption "AB" and
        // no variant.
        if (const QString codes = GOptions().DrawingCodes; !codes.isEmpty()) {
            drawingLabel->setText(codes.left(codes.size() - 2));
            if (codes.endsWith(u'2'))
                box(QStringLiteral("CODDSVR"))->hide();
        }
        // Runs after DizionForm, so a Tag still empty takes the caption the label has by then.
        // That caption must equal lvTimeWord if the window is to open in time mode.
        if (LabelMode->property("Tag").toString().isEmpty())
            LabelMode->setProperty("Tag", LabelMode->text());
    });
}

ui::MaskEdBox *frmDetRigLv::box(const QString &field) const
{
    return boxes_.value(field);
}

bool frmDetRigLv::timeMode() const
{
    return LabelMode->property("Tag").toString() == lvTimeWord;
}

// The title itself is the record of a booking: there is no separate flag, so code that sets a new
// title also resets this answer.
bool frmDetRigLv::booked() const
{
    return windowTitle().endsWith(QLatin1String("+++"));
}

// Can be called repeatedly; the mark is appended once.
void frmDetRigLv::markBooked()
{
    if (!booked())
        setWindowTitle(windowTitle() + QStringLiteral(" +++"));
}

// Shows the name that belongs to the row's operator number. The old name is cleared first, so a
// missing row, a failed opening or an unknown number leaves the field blank and not with the
// previous operator's name.
void frmDetRigLv::DisOper()
{
    atRoutineBoundary(QStringLiteral("Sect. DisOper()"), [&] {
        TextNomeOper->clear();
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (!rowWindowOnRow(rs))
            return;
        ConnectionPtr connection;
        db::RecordsetPtr oper;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        if (ApriDBAdo(nullptr, nullptr, file,
                      QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbOperat WHERE CODICE = ?"), connection, oper,
                      {rs->value(QStringLiteral("CODICE_OPER")).toInt()}) != 0)
            return;
        if (oper && !oper->Eof())
            TextNomeOper->setText(oper->value(QStringLiteral("NOMINATIVO")).toString().trimmed());
    });
}

// Brings the unbound parts of the window in line with the current row and mode. It writes nothing
// to the row, so it can be called after any change.
void frmDetRigLv::DisMask()
{
    atRoutineBoundary(QStringLiteral("Sect. DisMask()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (!rowWindowOnRow(rs))
            return;
        ui::setMousePointerHourglass();
        LabelCentro->setText(rs->value(QStringLiteral("CODCENTRO")).toString());
        LabelDescr->setText(rs->value(QStringLiteral("DESCRIZION")).toString());
        const QString caller = vrf->text();
        // For a quote or caller "602" the list is disabled and keeps its position; for the others
        // it follows STATO.
        if (lvQuoteOr602(caller))
            Combo1->setEnabled(false);
        else
            Combo1->setCurrentIndex(int(rowWindowField(rs, QStringLiteral("STATO"))));
        const bool time = timeMode();
        // The plan is QUANTITA2 in time mode and PREZZ_VEND in cost mode, and the consumption
        // below is TEMPOCNS or COSTOCNS accordingly.
        const double planned = rowWindowField(rs, time ? QStringLiteral("QUANTITA2") : QStringLiteral("PREZZ_VEND"));
        TextPrev->setText(ui::displayText(planned, lvFigure));
        if (!lvQuoteOr602(caller)) {
            const QString field = time ? QStringLiteral("TEMPOCNS") : QStringLiteral("COSTOCNS");
            // The box is bound anew only when the mode has really changed its column, not on every
            // refresh.
            if (MaskCons->DataField() != field)
                MaskCons->setDataField(field);
            const double actual = rowWindowField(rs, field);
            // The larger figure gets the full 5000 twips and the other its share. A plan of 8 with
            // 6 consumed gives 5000 and 6 × 5000 / 8 = 3750; with 10 consumed the plan's bar
            // shrinks to 8 × 5000 / 10 = 4000. The tests against 0 keep each divisor from being
            // zero.
            if (actual <= planned && planned != 0) {
                BarPrev->setFixedWidth(ui::twipsToPixels(lvBarTwips));
                BarCons->setFixedWidth(ui::twipsToPixels(actual * lvBarTwips / planned));
            } else if (actual > planned && actual != 0) {
                BarCons->setFixedWidth(ui::twipsToPixels(lvBarTwips));
                BarPrev->setFixedWidth(ui::twipsToPixels(planned * lvBarTwips / actual));
            }
        }
        ui::setMousePointerDefault();
    });
}

// Enables the booking controls first and then takes them away again where they do not apply, so a
// line set back from finished becomes bookable without special handling.
void frmDetRigLv::activate()
{
    QList<QWidget *> booking = {CheckEnd, OptPiu, OptMeno, MaskValore, CmdBook};
    for (QWidget *w : booking)
        w->setEnabled(true);
    if (lvQuoteOr602(vrf->text()))
        Combo1->setEnabled(false);
    // A disabled state list stands for a quote, for caller "602" or for a window opened without
    // editing, because showProcessingRow disables the list in that case. State 2 closes the
    // booking of a finished line.
    if (!Combo1->isEnabled() || rowWindowField(DatMovv->Recordset(), QStringLiteral("STATO")) == 2)
        for (QWidget *w : booking)
            w->setEnabled(false);
    DisMask();
}

// Books the typed value on the line. All questions are asked before the row is locked, so a No
// leaves the row unchanged and no lock is requested while a question waits for its answer.
void frmDetRigLv::ElabConsLav()
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        // Checks the button as well, so a direct call cannot book on a line whose booking controls
        // are disabled.
        if (!rowWindowOnRow(rs) || !CmdBook->isEnabled())
            return;
        const std::optional<double> typed = rowWindowNumber(MaskValore);
        // An unreadable value and 0 are treated alike: message 353 appears and the focus returns
        // to the box.
        if (!typed || *typed == 0) {
            ui::MsgBox(DizionMsg(353), ui::vbInformation, zavroTitle);
            MaskValore->setFocus();
            return;
        }
        const double value = *typed;
        const bool end = CheckEnd->isChecked();
        // Only a booking that finishes the work needs this confirmation.
        if (end && ui::MsgBox(DizionMsg(686), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        const bool time = timeMode();
        const bool add = OptPiu->isChecked();
        // Both totals are taken as they were before the booking; the plan check and the
        // calculation start from the same figures.
        const ProcessingConsumption before{rowWindowField(rs, QStringLiteral("TEMPOCNS")),
                                           rowWindowField(rs, QStringLiteral("COSTOCNS"))};
        // the plan the window shows is the one the warning weighs
        const double shownPlan = rowWindowField(rs, time ? QStringLiteral("QUANTITA2") : QStringLiteral("PREZZ_VEND"));
        // A subtraction cannot raise the consumption through a positive value, so the warning is
        // limited to "+".
        if (add && bookingExceedsPlan(before, time, value, shownPlan) &&
            ui::MsgBox(DizionMsg(687), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        // From here on showProcessingRow will report a booking to its caller.
        markBooked();
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return;
        // Time and cost are both passed in and both written back, whichever of them the value was
        // typed for; PREZZ_SCONT goes along as the last argument. The state becomes 2 with END and
        // 1 otherwise, so a first booking also starts the line.
        const ProcessingConsumption after =
            bookProcessing(before, time, add, value, rowWindowField(rs, QStringLiteral("PREZZ_SCONT")));
        (*rs)[QStringLiteral("COSTOCNS")].setValue(after.cost);
        (*rs)[QStringLiteral("TEMPOCNS")].setValue(after.time);
        (*rs)[QStringLiteral("STATO")].setValue(end ? 2 : 1);
        rs->Update();
        QApplication::processEvents();
        // Back to 0 after the save, so that a second press of "=" meets the message above instead
        // of booking the same amount twice.
        MaskValore->setText(QStringLiteral("0"));
        DisMask();
        // The line now has state 2, and activate disables the booking controls for it.
        if (end)
            activate();
    });
}

// Stores a state chosen by the user. Choosing the state the row already has does nothing, and
// neither does a choice for quotes or caller "602".
void frmDetRigLv::Combo1_Click(int index)
{
    atRoutineBoundary(QStringLiteral("Sect. Combo1_Click()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (lvQuoteOr602(vrf->text()) || !rowWindowOnRow(rs) ||
            index == int(rowWindowField(rs, QStringLiteral("STATO"))))
            return;
        markBooked();
        // Going back to "to begin" discards the consumption, so it is confirmed first. On No the
        // list returns to the stored state, as it has already moved to the new entry.
        if (index == 0 && ui::MsgBox(DizionMsg(685), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes) {
            Combo1->setCurrentIndex(int(rowWindowField(rs, QStringLiteral("STATO"))));
            return;
        }
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return;
        (*rs)[QStringLiteral("STATO")].setValue(index);
        // State 0 means that nothing has been done yet: consumed time, consumed cost and operator
        // are cleared together with it.
        if (index == 0)
            for (const char *f : {"TEMPOCNS", "COSTOCNS", "CODICE_OPER"})
                (*rs)[QLatin1String(f)].setValue(0);
        rs->Update();
        // The operator may just have been cleared, and the new state may open or close the
        // booking; both displays are therefore renewed, the second including DisMask.
        DisOper();
        activate();
    });
}

// Switches between time and cost. Message 856 has to read exactly like lvTimeWord, because
// timeMode compares the Tag with that word; DisMask then shows the plan and binds the consumption
// of the new mode.
void frmDetRigLv::LabelMode_DblClick()
{
    const QString next = DizionMsg(timeMode() ? 857 : 856);
    LabelMode->setText(next);
    LabelMode->setProperty("Tag", next);
    DisMask();
}

void frmDetRigLv::leave()
{
    leaveRowWindow(*this, CmdBook, DatMovv);
}

// Runs activate after showProcessingRow has set the general enabling, so the booking controls get
// their final state here, each time the window is shown.
void frmDetRigLv::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activate();
}

// Kept per window class, so a runner set here applies to every instance shown later.
void frmDetRigLv::setModalRunner(std::function<void(frmDetRigLv &)> runner)
{
    RowWindowModal<frmDetRigLv>::runner() = std::move(runner);
}

void frmDetRigLv::showModal()
{
    RowWindowModal<frmDetRigLv>::show(*this);
}

// Binds the window to the host's current row, shows it and returns true if a booking or state
// change was started. Without a current row it returns false and shows nothing.
bool showProcessingRow(frmDetRigLv &w, QWidget *host, const QString &callerCode, ui::DataControl *rows, bool editable)
{
    Q_UNUSED(host);
    if (!rows || !rowWindowOnRow(rows->Recordset()))
        return false;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        // A fresh title also removes the "+++" of an earlier opening, so the answer at the end
        // concerns this opening alone.
        w.setWindowTitle(DizionMsg(1381));
        // Must be set before the window is shown, since activate and DisMask decide by this code.
        w.vrf->setText(callerCode);
        // Labels, line edits and the data controls with their inner widgets are left out, so that
        // text stays readable and the row control usable in a window opened without editing.
        for (QWidget *c : w.findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(c) || qobject_cast<QLineEdit *>(c) || c == w.DatMovv || c == w.DatOper ||
                w.DatMovv->isAncestorOf(c))
                continue;
            c->setEnabled(editable);
        }
        // Operator, SQZ and NUMERO remain read-only in an editable window too. MaskValore is
        // opened again just below because its use is governed by activate, through enabling and
        // not through the read-only flag.
        for (ui::MaskEdBox *b : w.findChildren<ui::MaskEdBox *>())
            b->setReadOnly(!editable || b == w.TextOper || b->DataField() == QLatin1String("SQZ") ||
                           b->DataField() == QLatin1String("NUMERO"));
        w.MaskValore->setReadOnly(false);
        if (callerCode == QLatin1String("3000") || callerCode == QLatin1String("3001")) {
            w.MaskRifSP->setDataField(QStringLiteral("RIFSP"));
            w.MaskRifSP->setToolTipText(QStringLiteral("(") + DizionMsg(1214) + QStringLiteral(" ''RIFSP'')"));
        }
        // The same recordset object the host uses, not a copy of its rows: a booking changes the
        // host's current row, and moving here moves the host as well.
        w.DatMovv->setRecordset(rows->Recordset());
        w.DatMovv->setCaption(rows->Caption());
        w.DatMovv->setTag(rows->Tag());
        w.DisOper();
        // DisMask binds no consumption column for these callers, so the box and its label are
        // hidden.
        if (lvQuoteOr602(callerCode)) {
            w.MaskCons->hide();
            w.LabelCons->hide();
        }
        w.Slider1->setValue(50);
        w.Slider1->setEnabled(false);
        ui::setMousePointerDefault();
        w.showModal();
    });
    // Read from the title once the window has closed, before anything else can change it.
    const bool booked = w.booked();
    // Detaches the host's rows, so the closed window no longer follows their movements.
    w.DatMovv->setRecordset(nullptr);
    // Repeated outside the routine boundary for the case that the setup ended before it reached
    // its own reset of the pointer.
    ui::setMousePointerDefault();
    return booked;
}
