/*
 * Shows a party's outstanding payments and sets its total exposure against its credit line. On
 * first show, Form_Activate adds up the rows of DatScad, then calls ElabFido for the exposure and
 * the bars and Semaforo for the light. The other three amounts come from CalcTotFido through
 * CalcolaTotali; until that has run, the exposure consists of the instalments alone. Each amount
 * is kept as a number beside the box that shows it, and ElabFido must run before Semaforo, which
 * reads the difference it leaves. DatCF and DatScad need their recordsets before the window is
 * shown.
 */
#include "lookup/frmClientiSC.h"

#include "accounting/engine/CalcTotFido.h"
#include "core/DatabaseServices.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowFrame.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/TwipsPlacement.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

namespace
{

const QString amountFormat = QStringLiteral("#,###.#0");
// The width in twips that stands for the larger of credit line and exposure; the other bar is
// drawn in proportion to it.
constexpr double fullBar = 4000;

// Holds the one runner shared by all windows of this class; as a local static it exists from the
// first call, whichever function makes it.
std::function<void(frmClientiSC &)> &clientiSCRunner()
{
    static std::function<void(frmClientiSC &)> runner;
    return runner;
}

const vb::Locale &userLocale()
{
    return vb::Locale::forIso(GLocale().Iso);
}

// The date of a due-date field: a date, a date-time or a date text.
std::optional<QDate> dueDateOf(const QVariant &value)
{
    // No value, no date: Form_Activate then counts the row in the total but not as overdue.
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Ten characters keep the date and drop a time after it: "31/12/2024 00:00:00" is parsed as
    // "31/12/2024". The order of day and month follows the user's locale.
    return vb::parseDate(value.toString().left(10), userLocale());
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, double left, double top, double width)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    placeInTwips(label, left, top, width, 255);
    return label;
}

// Read-only because these boxes show results; the number behind each text is kept separately by
// showAmount.
QLineEdit *amountBox(QWidget *parent, const QString &name, double left, double top)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    placeInTwips(box, left, top, 1695, 285);
    return box;
}

ui::MaskEdBox *boundBox(QWidget *parent, const QString &name, ui::DataControl *data, const QString &field, double left,
                        double top)
{
    auto *box = new ui::MaskEdBox(parent);
    box->setObjectName(name);
    box->setDataSource(data);
    box->setDataField(field);
    box->setAlignment(Qt::AlignRight);
    placeInTwips(box, left, top, 1335, 285);
    return box;
}

} // namespace

frmClientiSC::frmClientiSC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClientiSC"));
    setWindowTitle(QStringLiteral("Scadenzario Pagamenti"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // At 96 dpi, 15 twips make a pixel, so the window measures 630 by 510 pixels.
    setFixedSize(ui::twipsToPixelsSize(9450, 7650));

    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Calcola"), ui::ButtonTool, QStringLiteral("Calcola"))
        .setToolTipText(QStringLiteral("Calcola DDT, Ordini, Mov.ti, Esposizioni ..."));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    placeInTwips(ActiveBar31, 0, 0, 9450, 650);

    // DatCF only feeds the three party boxes and stays hidden, whereas DatScad is visible below
    // the grid and moves through its rows.
    DatCF = new ui::DataControl(this);
    DatCF->setObjectName(QStringLiteral("DatCF"));
    DatCF->hide();
    DatScad = new ui::DataControl(this);
    DatScad->setObjectName(QStringLiteral("DatScad"));
    DatScad->setCaption(QStringLiteral("    Record  0 / 0"));
    placeInTwips(DatScad, 120, 4020, 9195, 330);

    GridScad = new ui::DataGrid(this);
    GridScad->setObjectName(QStringLiteral("GridScad"));
    GridScad->setAllowUpdate(false);
    GridScad->setDataSource(DatScad);
    GridScad->setToolTip(QStringLiteral("Pagamenti Sospesi"));
    GridScad->addColumn(QStringLiteral("CNT"), QStringLiteral("CNT"));
    GridScad->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Fatt."));
    GridScad->addColumn(QStringLiteral("DATA"), QStringLiteral("Data")).setNumberFormat(QStringLiteral("0#-##-##"));
    GridScad->addColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    // the due date in the installation's order, as the stored dates beside it show
    GridScad->addColumn(QStringLiteral("DATA_SCAD"), QStringLiteral("Scad."))
        .setNumberFormat(shownDatePattern(u'-', false));
    GridScad->addColumn(QStringLiteral("CONTROLLO"), QStringLiteral("CONTROLLO"));
    GridScad->addColumn(QStringLiteral("TOTXXX"), QStringLiteral("Totale")).setNumberFormat(amountFormat);
    GridScad->addColumn(QStringLiteral("NUMRATA"), QStringLiteral("Rata"));
    GridScad->addColumn(QStringLiteral("VALUTA"), QStringLiteral("Valuta"));
    GridScad->addColumn(QStringLiteral("TOTVALUTA"), QStringLiteral("Totale (Valuta)")).setNumberFormat(amountFormat);
    GridScad->setHoldLayout(true);
    placeInTwips(GridScad, 120, 720, 9195, 3300);

    // Form_Activate replaces the dots with the total, followed by the overdue part if there is
    // one, and Timer1 makes the label blink.
    Label4 = caption(this, QStringLiteral("Label4"), QStringLiteral("..."), 120, 4440, 5000);
    caption(this, QStringLiteral("Label7"), QStringLiteral("Totale:"), 5400, 4440, 1800);
    Text7 = amountBox(this, QStringLiteral("Text7"), 7500, 4440);
    caption(this, QStringLiteral("Label1"), QStringLiteral("DDT (non fatturati)"), 120, 4860, 2200);
    Text1 = amountBox(this, QStringLiteral("Text1"), 2400, 4860);
    caption(this, QStringLiteral("Label3"), QStringLiteral("Ordini (non evasi)"), 120, 5220, 2200);
    Text3 = amountBox(this, QStringLiteral("Text3"), 2400, 5220);
    caption(this, QStringLiteral("Label5"), QStringLiteral("Movimenti (sospesi)"), 120, 5580, 2200);
    Text4 = amountBox(this, QStringLiteral("Text4"), 2400, 5580);
    QLabel *exposureLabel =
        caption(this, QStringLiteral("Label6"), QStringLiteral("Totale Esposizione"), 120, 5940, 2200);
    exposureLabel->setToolTip(QStringLiteral("(Comprende anche Pag.ti Sospesi)"));
    Text5 = amountBox(this, QStringLiteral("Text5"), 2400, 5940);
    // a text box's tip is no window text of the dictionary: it comes from the catalogue
    Text5->setToolTip(DizionMsg(12354));

    caption(this, QStringLiteral("Label35"), QStringLiteral("Fido"), 4400, 4860, 1500);
    MaskEdBox35 = boundBox(this, QStringLiteral("MaskEdBox35"), DatCF, QStringLiteral("FIDO"), 6000, 4860);
    Label36 = caption(this, QStringLiteral("Label36"), QStringLiteral("Totale Insoluti"), 4400, 5220, 1500);
    MaskEdBox36 = boundBox(this, QStringLiteral("MaskEdBox36"), DatCF, QStringLiteral("TOTINSOL"), 6000, 5220);
    Label37 = caption(this, QStringLiteral("Label37"), QStringLiteral("N° Insol."), 4400, 5580, 1500);
    MaskEdBox37 = boundBox(this, QStringLiteral("MaskEdBox37"), DatCF, QStringLiteral("NUMINSOL"), 6000, 5580);
    caption(this, QStringLiteral("Label8"), QStringLiteral("Fido - Esposizione"), 4400, 5940, 1500);
    Text6 = amountBox(this, QStringLiteral("Text6"), 6000, 5940);

    caption(this, QStringLiteral("Label9"), QStringLiteral("Indicatori Fido/Esposizione"), 120, 6420, 4000);
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setStyleSheet(QStringLiteral("background-color: #2e7d32;"));
    Shape3 = new QFrame(this);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    Shape3->setStyleSheet(QStringLiteral("background-color: #c62828;"));
    placeInTwips(Shape2, 120, 6720, 0, 180);
    placeInTwips(Shape3, 120, 6960, 0, 180);
    // The width in twips is kept as a property because the widget holds whole pixels, from which
    // the exact value could not be recovered.
    Shape2->setProperty("WidthTwips", 0.0);
    Shape3->setProperty("WidthTwips", 0.0);

    Stoplight = new QLabel(this);
    Stoplight->setObjectName(QStringLiteral("Stoplight"));
    placeInTwips(Stoplight, 8520, 6420, 600, 900);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    placeInTwips(Image1, 4400, 6420, 1200, 900);
    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    placeInTwips(Slider1, 5700, 6720, 2700, 300);
    // Created without being started; Form_Activate starts it only when something is overdue.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    connectRecordCounter(DatScad);
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &frmClientiSC::ActiveBar31_ToolClick);
    connect(Timer1, &QTimer::timeout, this, &frmClientiSC::Timer1_Timer);
    connect(MaskEdBox35, &ui::MaskEdBox::LostFocus, this, &frmClientiSC::MaskEdBox35_LostFocus);
    // These two boxes are verified only after the user has changed them, and unlike the credit
    // line they start no new calculation.
    for (ui::MaskEdBox *box : {MaskEdBox36, MaskEdBox37})
        connect(box, &ui::MaskEdBox::LostFocus, this, [box] {
            if (box->isModified())
                VerifNumMask(*box, QString());
        });
    for (ui::DataControl *ctrl : {DatCF, DatScad})
        connect(ctrl, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancelDisplay) {
            cancelDisplay = true;
            if (number != 383)
                ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });

    DizionForm(0, objectName(), this);
    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Calcola,Calculate"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar31, QString(), icons, 0);
    // The slider takes no input; the amounts decide what the window shows.
    Slider1->setEnabled(false);
    QString folder, file = QStringLiteral("Icon22.jpg");
    folder = QStringLiteral("*#");
    VerifUDF(Image1, folder, file);
}

frmClientiSC::~frmClientiSC() = default;

void frmClientiSC::setModalRunner(std::function<void(frmClientiSC &)> runner)
{
    clientiSCRunner() = std::move(runner);
}

// With a runner, show() delivers the show event at once, so Form_Activate has already worked out
// the totals when the runner receives the window.
void frmClientiSC::showModal()
{
    if (const auto &runner = clientiSCRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// The timer stops first so that it does not go on switching the label of a hidden window. Hiding
// ends the exec() loop; callers set the dialog's result with done() afterwards.
void frmClientiSC::unload()
{
    Timer1->stop();
    hide();
    DatScad->setRecordset(nullptr);
    DatCF->setRecordset(nullptr);
}

void frmClientiSC::setEditing(bool editing)
{
    ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).setEnabled(editing);
    for (ui::MaskEdBox *box : {MaskEdBox35, MaskEdBox36, MaskEdBox37})
        box->setEnabled(editing);
}

void frmClientiSC::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also arrives when a minimised window is restored. The flag makes the sums run
    // for the first one only.
    if (!activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void frmClientiSC::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc closes like "Uscita" but leaves the result Rejected, where the tool gives Accepted.
        unload();
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(event);
}

double frmClientiSC::barWidth(const QFrame *bar) const
{
    return bar->property("WidthTwips").toDouble();
}

// Keeps the exact width for barWidth and rounds only the size on screen.
void frmClientiSC::setBar(QFrame *bar, double twips)
{
    bar->setProperty("WidthTwips", twips);
    bar->resize(ui::twipsToPixels(twips), bar->height());
}

// Stores the number next to its text, so that later sums use the full value instead of reading
// back a rounded, formatted one.
void frmClientiSC::showAmount(QLineEdit *box, std::optional<double> &kept, double amount)
{
    kept = amount;
    box->setText(vb::Format(amount, amountFormat, userLocale()));
}

// Tells "no credit line" from a credit line of zero: a null FIDO gives false, a FIDO of 0 gives
// true. The party recordset must be open and on a row, because value() is read from the current
// one.
bool frmClientiSC::hasCreditLine() const
{
    const db::RecordsetPtr party = DatCF->Recordset();
    return party && party->State() == db::adStateOpen && !party->Eof() && !party->Bof() &&
           !party->value(QStringLiteral("FIDO")).isNull();
}

double frmClientiSC::creditLine() const
{
    // the box shows the party's FIDO, or what the user typed in its place
    const QString text = MaskEdBox35->text().trimmed();
    // A blank or non-numeric text counts as a credit line of 0, which Semaforo never turns into a
    // red light.
    if (text.isEmpty() || !vb::IsNumeric(text, userLocale()))
        return 0;
    return vb::CDbl(text, userLocale());
}

void frmClientiSC::Form_Activate()
{
    atRoutineExit(QStringLiteral("Sect. Form_Activate()"), [&] {
        double total = 0;
        double overdue = 0;
        // Due dates are measured against the session's working date, not today's. If it cannot be
        // read, no row counts as overdue.
        const std::optional<QDate> working = vb::dateFromStoredText(GSession().DataLavoro, userLocale());
        if (const db::RecordsetPtr rows = DatScad->Recordset(); rows && rows->State() == db::adStateOpen) {
            // Sums from the current row to the end, so the recordset has to arrive on its first
            // row.
            while (!rows->Eof()) {
                const double amount = rows->value(QStringLiteral("TOTXXX")).toDouble();
                total += amount;
                const std::optional<QDate> due = dueDateOf(rows->value(QStringLiteral("DATA_SCAD")));
                // Strictly earlier: with a working date of 31 January, 100 due on the 10th and 200
                // due on the 31st give a total of 300 and 100 overdue.
                if (due && working && *due < *working)
                    overdue += amount;
                rows->MoveNext();
            }
            // The loop leaves the cursor past the last row, so it goes back to the first for the
            // grid and the counter. An empty recordset has no first row to move to.
            if (rows->RecordCount() > 0)
                rows->MoveFirst();
        }
        showAmount(Text7, instalments_, total);
        Label4->setText(Text7->text());
        // Negative rows can cancel the overdue amount; at zero or below, the label shows the total
        // alone and does not blink.
        if (overdue > 0) {
            Label4->setText(Text7->text() + QStringLiteral(" - ") + vb::Format(overdue, amountFormat, userLocale()));
            Timer1->start(1500);
        }
        // ElabFido sets difference_, which Semaforo reads, so the order matters.
        ElabFido();
        Semaforo();
    });
}

void frmClientiSC::Timer1_Timer()
{
    // An interval of 0 would fire without pause, so the label then simply stays visible. Otherwise
    // each tick reverses it; isHidden() tells the label's own state, whereas isVisible() also
    // depends on the window.
    if (Timer1->interval() == 0)
        Label4->setVisible(true);
    else
        Label4->setVisible(Label4->isHidden());
}

void frmClientiSC::CalcolaTotali()
{
    atRoutineExit(QStringLiteral("Sect. CalcolaTotali()"), [&] {
        const db::RecordsetPtr party = DatCF->Recordset();
        const int code = party ? party->value(QStringLiteral("CODICE")).toInt() : 0;
        // Any window tag other than "Clienti" selects -2. The mode goes to CalcTotFido with the
        // party code, which is 0 when there is no recordset.
        int mode = windowTag(this) == QLatin1String("Clienti") ? -1 : -2;
        double transport = 0, orders = 0, movements = 0;
        // Starts false, so the exposure counts as complete only when CalcTotFido says so.
        bool complete = false;
        CalcTotFido(mode, code, transport, orders, movements, &complete);
        exposureComplete_ = complete;
        showAmount(Text1, transport_, transport);
        showAmount(Text3, orders_, orders);
        showAmount(Text4, movements_, movements);
        // The light is not renewed here; the "Calcola" tool calls Semaforo as its next step.
        ElabFido();
    });
}

void frmClientiSC::ElabFido()
{
    atRoutineExit(QStringLiteral("Sect. ElabFido()"), [&] {
        // the amounts as numbers, each only while its box shows one
        double exposure = 0;
        // An amount not yet calculated has an empty box and adds nothing. With instalments of 300
        // and orders of 200 shown, the exposure is 500.
        for (const auto &[box, kept] : {std::pair{Text1, &transport_}, std::pair{Text3, &orders_},
                                        std::pair{Text4, &movements_}, std::pair{Text7, &instalments_}})
            if (!box->text().trimmed().isEmpty() && kept->has_value())
                exposure += **kept;
        showAmount(Text5, exposure_, exposure);
        // Bars, difference box and difference_ are all reset first, so a party without a credit
        // line keeps nothing from an earlier calculation.
        setBar(Shape2, 0);
        setBar(Shape3, 0);
        Text6->clear();
        difference_.reset();
        if (hasCreditLine()) {
            const double credit = creditLine();
            showAmount(Text6, difference_, credit - exposure);
            // With a credit of 5000 and an exposure of 2000, Shape2 gets the full 4000 twips and
            // Shape3 4000 / 5000 * 2000 = 1600. With the amounts exchanged, Shape3 is full and
            // Shape2 gets 1600.
            if (credit >= exposure) {
                setBar(Shape2, fullBar);
                // A credit of 0 would divide by zero, and a negative exposure has no length to
                // draw; in both cases Shape3 stays at 0.
                if (credit != 0 && exposure >= 0)
                    setBar(Shape3, fullBar / credit * exposure);
            } else {
                setBar(Shape3, fullBar);
                // The exposure can be 0 in this branch only when the credit line is negative; the
                // test then avoids a division by zero.
                if (exposure != 0)
                    setBar(Shape2, fullBar / exposure * credit);
            }
        }
    });
}

// With GestSemaforo off, the label is left untouched. Otherwise the later tests override the
// earlier ones: green is the starting value, unpaid items make it yellow, and an exceeded credit
// line makes it red whatever came before.
void frmClientiSC::Semaforo()
{
    if (!GOptions().GestSemaforo)
        return;
    atRoutineExit(QStringLiteral("Sect. Semaforo()"), [&] {
        // an exposure that misses a source shows no light rather than a green one
        if (!exposureComplete_) {
            Stoplight->clear();
            Stoplight->setToolTip(QString());
            lightKey_.clear();
            return;
        }
        QString light = QStringLiteral("SLGreen");
        QString tip;
        const db::RecordsetPtr party = DatCF->Recordset();
        const bool current = party && party->State() == db::adStateOpen && !party->Eof() && !party->Bof();
        // Reads TOTINSOL from the party's record, not from the box, and only while the recordset
        // stands on a row.
        if (current && party->value(QStringLiteral("TOTINSOL")).toDouble() > 0) {
            light = QStringLiteral("SLYellow");
            tip = Label36->text() + u'/' + Label37->text();
        }
        // A credit of 1000 with an exposure of 1200 leaves -200 and gives red. A credit of 0 does
        // not, even though the difference is negative.
        if (creditLine() > 0 && difference_.has_value() && *difference_ < 0) {
            light = QStringLiteral("SLRed");
            tip = DizionMsg(996);
        }
        IconList icons{light};
        ActBarIco(Stoplight, QString(), icons, 5);
        Stoplight->setToolTip(tip);
        lightKey_ = light;
    });
}

void frmClientiSC::MaskEdBox35_LostFocus()
{
    // a rejected credit line keeps the focus in the box; the window is worked out again in
    // any case, on the line the box now holds
    if (MaskEdBox35->isModified() && VerifNumMask(*MaskEdBox35, QString()) != 0)
        MaskEdBox35->setFocus();
    // Also runs when the box was not changed, so each exit from it calls CalcTotFido again.
    CalcolaTotali();
}

void frmClientiSC::ActiveBar31_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    atRoutineExit(QString(), [&] {
        if (tool->Name() == QLatin1String("Stampa")) {
            // Stops the blinking with the label visible, since the window might otherwise be
            // printed in the phase where the overdue amount is hidden. The timer is not started
            // again here.
            Timer1->stop();
            Label4->setVisible(true);
            if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) == ui::vbYes)
                printWindowImage(this);
        } else if (tool->Name() == QLatin1String("Calcola")) {
            // Semaforo comes second because it needs both the completeness flag and the difference
            // that CalcolaTotali renews.
            CalcolaTotali();
            Semaforo();
        } else if (tool->Name() == QLatin1String("Uscita")) {
            ui::setMousePointerDefault();
            unload();
            done(QDialog::Accepted);
        }
    });
}
