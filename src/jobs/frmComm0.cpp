/*
 * Builds and runs the window that shows a job document's totals, with the preventive and day
 * blocks in a part to the right that opens on request. The constructor creates the widgets and
 * binds boxes to three data controls; the figures appear once recordsets are attached to these and
 * a calculation runs. CalcTotDoc() computes the document block and then calls CalcTotDoc1() for
 * the preventive one, while CalcTotDoc2() follows the day typed in. Later steps read the costs,
 * expenses and currency total kept in document_, so CalcTotDoc() has to come first. Edits go into
 * the header record and mark the title with "+++", which makes the next leave of a price box
 * recalculate. Closing only hides the window; unload() saves the preventive row and then lets the
 * recordsets go.
 */
#include "jobs/frmComm0.h"

#include "core/DatabaseServices.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/TwipsPlacement.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace
{

const QString comm0Band = QStringLiteral("Principale");
const QString comm0FigureFormat = QStringLiteral("#,###.#0");
// Sizes in twips. The narrow width is also the left edge of Frame2 and Frame3, so both lie outside
// the window until it is widened: 8060 + 5400 = 13460 fits within the 13600 of the wide form. The
// two columns end at 2040 + 4700 and 4020 + 2720, both 6740, just inside the height.
constexpr double comm0NarrowWidth = 8060;
constexpr double comm0WideWidth = 13600;
constexpr double comm0Height = 6900;

// One runner for the whole program, created on first use. It is returned by reference so that
// setModalRunner() can replace it and showModal() can test it in place.
std::function<void(frmComm0 &)> &comm0Runner()
{
    static std::function<void(frmComm0 &)> runner;
    return runner;
}

// The caption of the box or figure `partner`, named "Label" + its name, so that the window's
// texts reach it.
QLabel *comm0Caption(QWidget *parent, const QString &partner, const QString &text, double left, double top,
                     double width)
{
    auto *label = new QLabel(text, parent);
    // The prefix is added even when the partner is itself a label: the caption of "Label29" is
    // "LabelLabel29", so the caption and its figure never share a name.
    label->setObjectName(QStringLiteral("Label") + partner);
    placeInTwips(label, left, top, width, 255);
    return label;
}

// A label that shows a computed figure, right-aligned.
QLabel *comm0Figure(QWidget *parent, const QString &name, double left, double top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    placeInTwips(label, left, top, 1500, 285);
    return label;
}

// Makes an amount box and ties it to a field of the record. With a null `data` the box stays
// unbound and `field` is ignored, as for the boxes that the code fills itself or that hold a day.
ui::MaskEdBox *comm0Box(QWidget *parent, const QString &name, ui::DataControl *data, const QString &field, double left,
                        double top)
{
    auto *box = new ui::MaskEdBox(parent);
    box->setObjectName(name);
    if (data) {
        box->setDataSource(data);
        box->setDataField(field);
    }
    box->setAlignment(Qt::AlignRight);
    placeInTwips(box, left, top, 1500, 285);
    return box;
}

QCheckBox *comm0Check(QWidget *parent, const QString &name, const QString &text, double left, double top, double width)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    placeInTwips(box, left, top, width, 255);
    return box;
}

// A number of the current record: Null, an empty text or no record count 0.
double comm0Number(const db::RecordsetPtr &rs, const char *field)
{
    // The tests run from left to right, so a null pointer is never dereferenced and a closed
    // recordset is never asked for its current record.
    if (!rs || rs->State() != db::adStateOpen || !rs->hasCurrentRecord())
        return 0;
    const QVariant v = rs->value(QLatin1String(field));
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return 0;
    return v.toDouble();
}

// A typed number of a box: none when empty or no number.
std::optional<double> comm0Typed(const ui::MaskEdBox *box)
{
    // "None" is kept apart from a typed 0, so the caller decides what an empty box means;
    // MaskEdBox3_Validate() takes it as 0.
    const QString text = box->Text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return readTypedNumber(text);
}

} // namespace

// The order matters: the widgets come first with their object names, then translation and
// pictures, which work on the finished window, and last the connections, whose lambdas use the
// member pointers set above. The widgets are children of the window or of its frames, so Qt
// deletes them with it.
frmComm0::frmComm0(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmComm0"));
    setWindowTitle(QStringLiteral("Totali Documento"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twipsToPixelsSize(comm0NarrowWidth, comm0Height));

    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(comm0Band, ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    band.addTool(QStringLiteral("Dettagli"), ui::ButtonTool, QStringLiteral("Dettagli"))
        .setToolTipText(QStringLiteral("Totali Preventivo e Consuntivo/Giorno"));
    placeInTwips(ActiveBar31, 0, 0, comm0WideWidth, 650);

    // A hidden box whose text is the window's mode. "3000" is the normal job case, any other text
    // makes quote() true, and "3001" also forces the preventive calculation. It is read anew at
    // each call, so a new text counts from the next calculation on.
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->setText(QStringLiteral("3000"));
    vrf->hide();
    // DatMov carries the document header, DatMovv the lines used by the day block, and DatLista
    // the preventive row. No recordset is opened here; until one is attached, the calculations
    // that need it return early or work without it.
    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMov->hide();
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatMovv->hide();
    DatLista = new ui::DataControl(this);
    DatLista->setObjectName(QStringLiteral("DatLista"));
    DatLista->hide();

    // the options
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    placeInTwips(Frame4, 120, 720, 7800, 1260);
    Check4 = comm0Check(Frame4, QStringLiteral("Check4"), QStringLiteral("Calcolo per unità (Q.tà Rich.=1)"), 120, 150,
                        3800);
    Check3 = comm0Check(Frame4, QStringLiteral("Check3"), QStringLiteral("Calcolo Offerta Finale"), 120, 420, 3800);
    Check1 = comm0Check(Frame4, QStringLiteral("Check1"), QStringLiteral("Materiali, Lavorazioni calcolati per costo"),
                        120, 690, 3800);
    Check9 = comm0Check(Frame4, QStringLiteral("Check9"),
                        QStringLiteral("Escludi Movimento dalle ricerche e dai calcoli ..."), 120, 960, 4400);
    Opt1 = new QRadioButton(QStringLiteral("Preventivo"), Frame4);
    Opt1->setObjectName(QStringLiteral("Opt1"));
    placeInTwips(Opt1, 5400, 150, 2200, 255);
    Opt2 = new QRadioButton(QStringLiteral("Consuntivo"), Frame4);
    Opt2->setObjectName(QStringLiteral("Opt2"));
    placeInTwips(Opt2, 5400, 420, 2200, 255);

    // the document block
    Frame1 = new QGroupBox(QStringLiteral(" Totali documento "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeInTwips(Frame1, 120, 2040, 7800, 4700);
    const double left = 120, boxes = 2400, right = 4100, figures = 6150;
    comm0Caption(Frame1, QStringLiteral("MaskEdBox39"), QStringLiteral("Ricarico %"), left, 300, 2200);
    MaskEdBox39 = comm0Box(Frame1, QStringLiteral("MaskEdBox39"), DatMov, QStringLiteral("RICARICO"), boxes, 300);
    comm0Caption(Frame1, QStringLiteral("MaskEdBox1"), QStringLiteral("Sconto %"), left, 660, 2200);
    MaskEdBox1 = comm0Box(Frame1, QStringLiteral("MaskEdBox1"), DatMov, QStringLiteral("SCONTO1"), boxes, 660);
    comm0Caption(Frame1, QStringLiteral("MaskEdBox3"), QStringLiteral("Offerta"), left, 1020, 2200);
    MaskEdBox3 = comm0Box(Frame1, QStringLiteral("MaskEdBox3"), DatMov, QStringLiteral("PREVENTIVO"), boxes, 1020);
    comm0Caption(Frame1, QStringLiteral("MaskEdBox7"), QStringLiteral("Già Fatturato ..."), left, 1380, 2200);
    MaskEdBox7 = comm0Box(Frame1, QStringLiteral("MaskEdBox7"), DatMov, QStringLiteral("GIAFATT"), boxes, 1380);
    comm0Caption(Frame1, QStringLiteral("MaskEdBox9"), QStringLiteral("Avanzamento %"), left, 1740, 2200);
    MaskEdBox9 = comm0Box(Frame1, QStringLiteral("MaskEdBox9"), DatMov, QStringLiteral("AVANZ"), boxes, 1740);
    comm0Caption(Frame1, QStringLiteral("MaskEdBox8"), QStringLiteral("Al"), left, 2100, 2200);
    MaskEdBox8 = comm0Box(Frame1, QStringLiteral("MaskEdBox8"), DatMov, QStringLiteral("AVANZAL"), boxes, 2100);
    // With this mask a complete date leaves six digits once the separators are dropped.
    MaskEdBox8->setMask(QStringLiteral("##-##-##"));
    comm0Caption(Frame1, QStringLiteral("MaskEdBox2"), QStringLiteral("Totale ivato ..."), left, 2460, 2200);
    // Unbound and read-only, because the total with VAT is a result that CalcTotDoc() writes and
    // no field of the header.
    MaskEdBox2 = comm0Box(Frame1, QStringLiteral("MaskEdBox2"), nullptr, QString(), boxes, 2460);
    MaskEdBox2->setReadOnly(true);

    comm0Caption(Frame1, QStringLiteral("Label29"), QStringLiteral("Materiali"), right, 300, 2000);
    Label29 = comm0Figure(Frame1, QStringLiteral("Label29"), figures, 300);
    comm0Caption(Frame1, QStringLiteral("Label30"), QStringLiteral("Lavorazioni"), right, 660, 2000);
    Label30 = comm0Figure(Frame1, QStringLiteral("Label30"), figures, 660);
    comm0Caption(Frame1, QStringLiteral("Label31"), QStringLiteral("Spese e Costi"), right, 1020, 2000);
    Label31 = comm0Figure(Frame1, QStringLiteral("Label31"), figures, 1020);
    comm0Caption(Frame1, QStringLiteral("Label32"), QStringLiteral("Totale Costi e Spese"), right, 1380, 2000);
    Label32 = comm0Figure(Frame1, QStringLiteral("Label32"), figures, 1380);
    comm0Caption(Frame1, QStringLiteral("Label44"), QStringLiteral("Preventivo calcolato ..."), right, 1740, 2000);
    Label44 = comm0Figure(Frame1, QStringLiteral("Label44"), figures, 1740);
    comm0Caption(Frame1, QStringLiteral("Label46"), QStringLiteral("Preventivo in valuta ...."), right, 2100, 2000);
    Label46 = comm0Figure(Frame1, QStringLiteral("Label46"), figures, 2100);
    comm0Caption(Frame1, QStringLiteral("Label3"), QStringLiteral("Iva"), right, 2460, 2000);
    Label3 = comm0Figure(Frame1, QStringLiteral("Label3"), figures, 2460);
    comm0Caption(Frame1, QStringLiteral("Label37"), QStringLiteral("Utile documento ........."), right, 2820, 2000);
    Label37 = comm0Figure(Frame1, QStringLiteral("Label37"), figures, 2820);
    comm0Caption(Frame1, QStringLiteral("Label49"), QStringLiteral("Percentuale Utile ........"), right, 3180, 2000);
    Label49 = comm0Figure(Frame1, QStringLiteral("Label49"), figures, 3180);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    placeInTwips(Image1, left, 3000, 900, 900);
    Image2 = new QLabel(Frame1);
    Image2->setObjectName(QStringLiteral("Image2"));
    placeInTwips(Image2, left + 1000, 3000, 900, 900);
    Shape1 = new QFrame(Frame1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    placeInTwips(Shape1, right, 3600, 3550, 30);

    // the preventive block
    const double detail = comm0NarrowWidth;
    // Placed from the narrow width on, so this block and the day block below it are cut off until
    // "Dettagli" widens the window.
    Frame2 = new QGroupBox(QStringLiteral(" Totali Preventivo "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeInTwips(Frame2, detail, 720, 5400, 3240);
    const double dLeft = 120, dBoxes = 3700;
    comm0Caption(Frame2, QStringLiteral("MaskEdBox4"), QStringLiteral("Materiali"), dLeft, 300, 3000);
    MaskEdBox4 = comm0Box(Frame2, QStringLiteral("MaskEdBox4"), DatLista, QStringLiteral("TOTXXX"), dBoxes, 300);
    comm0Caption(Frame2, QStringLiteral("MaskEdBox5"), QStringLiteral("Lavorazioni"), dLeft, 600, 3000);
    MaskEdBox5 = comm0Box(Frame2, QStringLiteral("MaskEdBox5"), DatLista, QStringLiteral("TOTLXXX"), dBoxes, 600);
    comm0Caption(Frame2, QStringLiteral("MaskEdBox6"), QStringLiteral("Spese"), dLeft, 900, 3000);
    MaskEdBox6 = comm0Box(Frame2, QStringLiteral("MaskEdBox6"), DatLista, QStringLiteral("TOTSXXX"), dBoxes, 900);
    comm0Caption(Frame2, QStringLiteral("Label5"), QStringLiteral("Totale Preventivo"), dLeft, 1200, 3000);
    Label5 = comm0Figure(Frame2, QStringLiteral("Label5"), dBoxes, 1200);
    comm0Caption(Frame2, QStringLiteral("Label10"), QStringLiteral("Differenza Costi Preventivo/Consuntivo"), dLeft,
                 1500, 3500);
    Label10 = comm0Figure(Frame2, QStringLiteral("Label10"), dBoxes, 1500);
    comm0Caption(Frame2, QStringLiteral("MaskEdBox14"), QStringLiteral("Pezzi/Ora-Min. ..."), dLeft, 1800, 3000);
    MaskEdBox14 = comm0Box(Frame2, QStringLiteral("MaskEdBox14"), DatLista, QStringLiteral("PEZZI"), dBoxes, 1800);
    comm0Caption(Frame2, QStringLiteral("MaskEdBox66"), QStringLiteral("Prezzo unitario"), dLeft, 2100, 3000);
    MaskEdBox66 = comm0Box(Frame2, QStringLiteral("MaskEdBox66"), DatLista, QStringLiteral("PREZZ_PROD"), dBoxes, 2100);
    comm0Caption(Frame2, QStringLiteral("Label9"), QStringLiteral("Fatturato per i pezzi"), dLeft, 2400, 3000);
    Label9 = comm0Figure(Frame2, QStringLiteral("Label9"), dBoxes, 2400);
    comm0Caption(Frame2, QStringLiteral("Label21"), QStringLiteral("Utile"), dLeft, 2700, 1400);
    // Two figures share this row: the profit stands further left, from 1300 to 2800, to leave room
    // for the percentage at 3700.
    Label21 = comm0Figure(Frame2, QStringLiteral("Label21"), 1300, 2700);
    Label20 = comm0Figure(Frame2, QStringLiteral("Label20"), dBoxes, 2700);

    // the day block
    Frame3 = new QGroupBox(QStringLiteral(" Consuntivo/Giorno "), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    placeInTwips(Frame3, detail, 4020, 5400, 2720);
    comm0Caption(Frame3, QStringLiteral("MaskEdBox10"), QStringLiteral("Data Riferim."), dLeft, 300, 1800);
    MaskEdBox10 = comm0Box(Frame3, QStringLiteral("MaskEdBox10"), nullptr, QString(), 1900, 300);
    MaskEdBox10->setMask(QStringLiteral("##-##-##"));
    Check2 = comm0Check(Frame3, QStringLiteral("Check2"), QStringLiteral("anche Spese Aggiuntive"), 3500, 300, 1850);
    comm0Caption(Frame3, QStringLiteral("MaskEdBox11"), QStringLiteral("Pezzi/Ora-Min. ..."), dLeft, 600, 1800);
    MaskEdBox11 = comm0Box(Frame3, QStringLiteral("MaskEdBox11"), nullptr, QString(), 1900, 600);
    comm0Caption(Frame3, QStringLiteral("Label13"), QStringLiteral("Materiali"), dLeft, 960, 1800);
    Label13 = comm0Figure(Frame3, QStringLiteral("Label13"), 1900, 960);
    comm0Caption(Frame3, QStringLiteral("Label15"), QStringLiteral("Lavorazioni"), dLeft, 1260, 1800);
    Label15 = comm0Figure(Frame3, QStringLiteral("Label15"), 1900, 1260);
    comm0Caption(Frame3, QStringLiteral("Label14"), QStringLiteral("Costi"), dLeft, 1560, 1800);
    Label14 = comm0Figure(Frame3, QStringLiteral("Label14"), 1900, 1560);
    comm0Caption(Frame3, QStringLiteral("Label17"), QStringLiteral("Fatturato per i pezzi"), dLeft, 1860, 1800);
    Label17 = comm0Figure(Frame3, QStringLiteral("Label17"), 1900, 1860);
    comm0Caption(Frame3, QStringLiteral("Label18"), QStringLiteral("Utile"), dLeft, 2160, 1800);
    Label18 = comm0Figure(Frame3, QStringLiteral("Label18"), 1900, 2160);
    Label19 = comm0Figure(Frame3, QStringLiteral("Label19"), 3600, 2160);

    // Form_Initialize: translation, pictures, the day block's empty figures
    DizionForm(0, objectName(), this);
    // The part before each comma has to match the name of a tool added to the band above.
    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Dettagli,Data"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar31, QString(), icons, 0);
    // The day figures get a written zero, since they are computed only after a valid day is
    // entered. The decimal sign follows the locale: a point for US, otherwise a comma.
    const QString zero = GLocale().Iso == QLatin1String("US") ? QStringLiteral("0.00") : QStringLiteral("0,00");
    for (QLabel *label : {Label13, Label15, Label14, Label17, Label18, Label19})
        label->setText(zero);

    // the events
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &frmComm0::ActiveBar31_ToolClick);
    // All three controls report errors the same way: the control's own display is cancelled and a
    // message box is shown instead, except for number 383, which is dropped silently.
    for (ui::DataControl *control : {DatMov, DatMovv, DatLista})
        connect(control, &ui::DataControl::Error, this,
                [](long number, const QString &description, bool &cancelDisplay) {
                    cancelDisplay = true;
                    if (number != 383)
                        ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") +
                                       description,
                                   ui::vbOKOnly);
                });
    connect(Opt1, &QRadioButton::clicked, this, [this] { ElabOpt12(false); });
    connect(Opt2, &QRadioButton::clicked, this, [this] { ElabOpt12(true); });
    // Only this option marks the totals as changed on each click; the two below do so just when
    // the stored value really changes.
    connect(Check1, &QCheckBox::clicked, this, [this] { optionClicked(Check1, "MATLAVCOST", true); });
    connect(Check3, &QCheckBox::clicked, this, [this] { optionClicked(Check3, "CALCOF", false); });
    connect(Check4, &QCheckBox::clicked, this, [this] { optionClicked(Check4, "CALCQTA1", false); });
    // Written straight into the header, without marking the title, so a click here does not lead
    // to a recalculation.
    connect(Check9, &QCheckBox::clicked, this, [this] {
        if (const db::RecordsetPtr header = DatMov->Recordset(); header && header->hasCurrentRecord())
            (*header)[QStringLiteral("ESCL")].setValue(Check9->isChecked() ? 1 : 0);
    });

    connect(MaskEdBox3, &ui::MaskEdBox::Validate, this, [this](bool &) { MaskEdBox3_Validate(); });
    // These boxes mark the title in Validate, and the LostFocus handlers below read that mark, so
    // Validate has to come first. MaskEdBox9 is checked and marked like the others but does not
    // start a calculation when it is left.
    for (ui::MaskEdBox *box : {MaskEdBox39, MaskEdBox1, MaskEdBox9})
        connect(box, &ui::MaskEdBox::Validate, this, [this, box](bool &) {
            if (!box->DataChanged())
                return;
            VerifNumMask(*box, QString());
            setChanged();
        });
    // Leaving a box recalculates whenever the title carries the mark, even if the change was made
    // elsewhere, for example by an option or a radio button.
    for (ui::MaskEdBox *box : {MaskEdBox39, MaskEdBox1, MaskEdBox3})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this] {
            if (changed())
                CalcTotDoc();
        });
    // The preventive boxes change only their own block, so leaving one runs CalcTotDoc1() and not
    // the full calculation. An empty box skips the number check and stays empty.
    for (ui::MaskEdBox *box : {MaskEdBox4, MaskEdBox5, MaskEdBox6, MaskEdBox14, MaskEdBox66}) {
        connect(box, &ui::MaskEdBox::Validate, this, [box](bool &) {
            if (box->DataChanged() && !box->Text().trimmed().isEmpty())
                VerifNumMask(*box, QString());
        });
        connect(box, &ui::MaskEdBox::LostFocus, this, [this] { CalcTotDoc1(); });
    }
    connect(MaskEdBox7, &ui::MaskEdBox::Validate, this, [this](bool &) { VerifNumMask(*MaskEdBox7, QString()); });
    connect(MaskEdBox11, &ui::MaskEdBox::LostFocus, this, [this] {
        MaskEdBox11->setDataChanged(true);
        VerifNumMask(*MaskEdBox11, QString());
    });
    // VerifData() answers -1 for an accepted date. Any other answer cancels the validation, so the
    // focus stays in the box; an unchanged date is not checked again.
    connect(MaskEdBox8, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (MaskEdBox8->DataChanged() && VerifData(*MaskEdBox8, 0, 1, 0) != -1)
            cancel = true;
    });
    // An empty day is passed over without a check, and the day block is computed only for a date
    // that VerifData() accepts.
    connect(MaskEdBox10, &ui::MaskEdBox::LostFocus, this, [this] {
        if (!MaskEdBox10->ClipText().trimmed().isEmpty() && VerifData(*MaskEdBox10, 0, 2, -1) == -1)
            CalcTotDoc2();
    });
    // Ticking the box recalculates only when all six digits of the day are there; otherwise the
    // choice is picked up by the next calculation.
    connect(Check2, &QCheckBox::clicked, this, [this] {
        if (MaskEdBox10->ClipText().trimmed().size() == 6)
            CalcTotDoc2();
    });
}

frmComm0::~frmComm0() = default;

// The runner applies to all windows of this class, not to one instance. Passing an empty function
// brings back the normal exec() in showModal().
void frmComm0::setModalRunner(std::function<void(frmComm0 &)> runner)
{
    comm0Runner() = std::move(runner);
}

// Returns once the window is hidden, with its recordsets still attached; unload() is a separate
// step that must follow when the caller is done. With a runner set, no event loop is started here:
// the window is shown, handed to the runner and hidden when that returns.
void frmComm0::showModal()
{
    if (const auto &runner = comm0Runner()) {
        show();
        runner(*this);
        hide();
        return;
    }
    exec();
}

// True for any mode other than "3000". The preventive row and the day block are then neither
// computed nor saved.
bool frmComm0::quote() const
{
    return vrf->text() != QLatin1String("3000");
}

// Mode "3001" wins over the radio buttons: the preventive calculation is used even when Opt1 is
// not checked.
bool frmComm0::preventiveSelected() const
{
    return Opt1->isChecked() || vrf->text() == QLatin1String("3001");
}

// The title itself is the changed flag. Testing the ending keeps a second call from adding another
// "+++" and works whatever language the title is in; code that sets a new title therefore also
// clears the flag.
void frmComm0::setChanged()
{
    if (!windowTitle().endsWith(QLatin1String("+++")))
        setWindowTitle(windowTitle() + QStringLiteral("+++"));
}

bool frmComm0::changed() const
{
    return windowTitle().endsWith(QLatin1String("+++"));
}

void frmComm0::showFigure(QLabel *label, double value)
{
    label->setText(vb::Format(value, comm0FigureFormat, vb::Locale::forIso(GLocale().Iso)));
}

void frmComm0::refreshBound(ui::DataControl *control)
{
    // the boxes show the record's values again (a box being typed in keeps its text)
    if (const db::RecordsetPtr rs = control->Recordset())
        control->setRecordset(rs);
}

// Brings the boxes in line with the header; without a current record all four are unticked, as
// comm0Number() then gives 0. The blockers hold back the boxes' signals until the method ends. The
// radio buttons are not touched.
void frmComm0::showOptions()
{
    const db::RecordsetPtr header = DatMov->Recordset();
    const QSignalBlocker b1(Check1), b3(Check3), b4(Check4), b9(Check9);
    Check4->setChecked(comm0Number(header, "CALCQTA1") != 0);
    Check3->setChecked(comm0Number(header, "CALCOF") != 0);
    Check1->setChecked(comm0Number(header, "MATLAVCOST") != 0);
    Check9->setChecked(comm0Number(header, "ESCL") != 0);
}

// Stores the option as 1 or 0 in the header, where the calculation finds it. Nothing is
// recalculated here: the mark in the title leaves that to the next price box that loses the focus.
void frmComm0::optionClicked(QCheckBox *box, const char *field, bool always)
{
    const db::RecordsetPtr header = DatMov->Recordset();
    if (!header || !header->hasCurrentRecord())
        return;
    // Compared before the field is overwritten, since afterwards the two would always agree. Only
    // zero against non-zero counts: a stored -1 with a ticked box is no difference, while a Null
    // with a ticked box is one.
    const bool differs = (comm0Number(header, field) != 0) != box->isChecked();
    (*header)[QLatin1String(field)].setValue(box->isChecked() ? 1 : 0);
    if (always || differs)
        setChanged();
}

// The full calculation. Without an open header and a current record it returns early and the
// figures on screen stay as they were.
void frmComm0::CalcTotDoc()
{
    atRoutineBoundary(QStringLiteral("Sect. CalcTotDoc()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!header || header->State() != db::adStateOpen || !header->hasCurrentRecord())
            return;
        showOptions();
        // The block receives the record and not the check boxes, so an option counts only once it
        // is stored in the header. The result is kept because CalcTotDoc1() needs its costs,
        // CalcTotDoc2() its expenses and MaskEdBox3_Validate() its total in currency.
        document_ = jobDocumentBlock(header, preventiveSelected());
        showFigure(Label29, document_.materials);
        showFigure(Label30, document_.processing);
        showFigure(Label31, document_.expenses);
        showFigure(Label32, document_.costs);
        showFigure(Label44, document_.computed);
        showFigure(Label46, document_.inCurrency);
        showFigure(Label3, document_.vat);
        showFigure(Label37, document_.profit);
        showFigure(Label49, document_.profitPercent);
        MaskEdBox2->setText(vb::Format(document_.withVat, comm0FigureFormat, vb::Locale::forIso(GLocale().Iso)));
        // the offer or mark-up written by the block
        refreshBound(DatMov);
        // Comes after document_ is filled, because the difference between preventive and actual
        // costs is taken from the new costs.
        CalcTotDoc1();
    });
}

// Can also run alone, when a preventive box is left; it then compares against the costs of the
// last CalcTotDoc().
void frmComm0::CalcTotDoc1()
{
    if (quote())
        return;
    atRoutineBoundary(QStringLiteral("Sect. CalcTotDoc1()"), [&] {
        preventive_ = jobPreventiveBlock(DatLista->Recordset(), document_.costs);
        showFigure(Label5, preventive_.total);
        showFigure(Label10, preventive_.difference);
        showFigure(Label9, preventive_.turnover);
        showFigure(Label21, preventive_.profit);
        showFigure(Label20, preventive_.profitPercent);
    });
}

// Computes the figures of one day. The day is passed as bare digits, so 15-03-24 becomes "150324";
// a shorter entry, a missing header or an empty set of lines ends the method with the old figures
// still showing.
void frmComm0::CalcTotDoc2()
{
    const QString day = MaskEdBox10->ClipText().trimmed();
    if (quote() || day.size() < 6)
        return;
    const db::RecordsetPtr header = DatMov->Recordset();
    const db::RecordsetPtr lines = DatMovv->Recordset();
    if (!header || !header->hasCurrentRecord() || !lines || lines->State() != db::adStateOpen ||
        lines->RecordCount() <= 0)
        return;
    atRoutineBoundary(QStringLiteral("Sect. CalcTotDoc2()"), [&] {
        // Stays empty when there is no preventive row or its price is Null, so that jobDayBlock()
        // can tell "no price" from a price of 0.
        std::optional<double> unitPrice;
        if (const db::RecordsetPtr row = DatLista->Recordset(); row && row->State() == db::adStateOpen &&
                                                                row->hasCurrentRecord() &&
                                                                !row->value(QStringLiteral("PREZZ_PROD")).isNull())
            unitPrice = row->value(QStringLiteral("PREZZ_PROD")).toDouble();
        // The expenses are handed over only when Check2 is ticked, and they are those of the whole
        // document from the last CalcTotDoc(). No value is passed otherwise, which is not the same
        // as 0.
        const std::optional<JobDayBlock> block =
            jobDayBlock(header, lines, day, preventiveSelected(), vrf->text(),
                        Check2->isChecked() ? std::optional<double>(document_.expenses) : std::nullopt, unitPrice);
        // Without a result, both day_ and the figures on screen keep their earlier values.
        if (!block)
            return;
        day_ = *block;
        // Overwrites whatever was typed in the box with the computed pieces. The empty format
        // string leaves out the two fixed decimals used for amounts.
        MaskEdBox11->setText(vb::Format(day_.pieces, QString(), vb::Locale::forIso(GLocale().Iso)));
        showFigure(Label13, day_.materials);
        showFigure(Label15, day_.processing);
        showFigure(Label14, day_.costs);
        showFigure(Label17, day_.turnover);
        showFigure(Label18, day_.profit);
        showFigure(Label19, day_.profitPercent);
    });
}

// Switches the document between preventive (false, Opt1) and final (true, Opt2). Like the options
// it only stores and marks; the figures follow with the next calculation.
void frmComm0::ElabOpt12(bool final)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabOpt12()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!header || !header->hasCurrentRecord())
            return;
        // A click on the button already in force changes nothing and sets no mark. With PREVCONS
        // at 0, a click on Opt2 compares false with true and goes on to store 1.
        if ((comm0Number(header, "PREVCONS") != 0) == final)
            return;
        (*header)[QStringLiteral("PREVCONS")].setValue(final ? 1 : 0);
        // The final calculation excludes the option of Check1, so it is cleared in the record as
        // well as on screen and the box is disabled. Going back to preventive enables the box
        // again but does not restore the earlier tick.
        if (final) {
            (*header)[QStringLiteral("MATLAVCOST")].setValue(0);
            const QSignalBlocker quiet(Check1);
            Check1->setChecked(false);
        }
        Check1->setEnabled(!final);
        setChanged();
    });
}

// Turns a typed offer into the matching discount. It sets the mark, so the LostFocus that follows
// runs CalcTotDoc() with the new discount.
void frmComm0::MaskEdBox3_Validate()
{
    if (!MaskEdBox3->DataChanged())
        return;
    atRoutineBoundary(QStringLiteral("Sect. MaskEdBox3_Validate()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!header || !header->hasCurrentRecord())
            return;
        const double offer = comm0Typed(MaskEdBox3).value_or(0);
        const double computed = document_.inCurrency;
        double discount = 0;
        // A discount is derived only in preventive mode, with the discount box enabled and a
        // computed total other than 0. With a total of 1000, an offer of 900 gets one; an offer of
        // 1100 gets one only if CALCOF is set. In the remaining cases the discount stays 0, and
        // that 0 replaces the one stored before.
        if (computed != 0 && MaskEdBox1->isEnabled() && Opt1->isChecked() &&
            (comm0Number(header, "CALCOF") != 0 || offer < computed))
            discount = jobDiscountForOffer(offer, computed);
        (*header)[QStringLiteral("SCONTO1")].setValue(discount);
        // The box is written along with the field, so that the screen and the record show the same
        // discount before the recalculation.
        MaskEdBox1->setText(vb::Format(discount, QString(), vb::Locale::forIso(GLocale().Iso)));
        VerifNumMask(*MaskEdBox3, QString());
        setChanged();
    });
}

void frmComm0::ActiveBar31_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    atRoutineBoundary(QString(), [&] {
        // Tools are told apart by their internal name, so a translated caption does not affect the
        // choice.
        if (tool->Name() == QLatin1String("Stampa")) {
            askAndPrintWindowImage(this);
        } else if (tool->Name() == QLatin1String("Dettagli")) {
            // The tool's checked state records whether the window is wide, and it is flipped here
            // before being read. On widening, the window moves to 2000 twips from the left to make
            // room, keeping its height on the screen; on narrowing it stays where it is.
            tool->setChecked(!tool->Checked());
            if (tool->Checked()) {
                setFixedSize(ui::twipsToPixelsSize(comm0WideWidth, comm0Height));
                move(ui::twipsToPixels(2000), y());
            } else {
                setFixedSize(ui::twipsToPixelsSize(comm0NarrowWidth, comm0Height));
            }
        } else if (tool->Name() == QLatin1String("Uscita")) {
            hide();
        }
    });
}

void frmComm0::closeEvent(QCloseEvent *event)
{
    // a close by the user hides the window; its opener unloads it
    event->ignore();
    // Hiding a dialog also ends the loop of exec(), so showModal() returns even though the close
    // event was ignored.
    hide();
}

void frmComm0::keyPressEvent(QKeyEvent *event)
{
    // Escape does the same as "Uscita". It is caught before QDialog sees it, so reject() is not
    // called; other keys keep their usual dialog behaviour.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Final step after showModal(). The preventive row has to be saved while DatLista still holds it,
// so the recordsets are released last. Pending edits of the header are not written here.
void frmComm0::unload()
{
    // the job's preventive row is saved; a failure leaves it as it was
    if (!quote()) {
        // Only a row with an edit in progress is written; an untouched one is left alone.
        if (const db::RecordsetPtr row = DatLista->Recordset();
            row && row->State() == db::adStateOpen && row->EditMode() != db::adEditNone) {
            short noLock = 0;
            try {
                // A result other than 0 means the write did not succeed. The edit mode is asked
                // again, because there is something to cancel only if the edit is still open.
                if (BlockDBAdo(BlockWrite, row, QString(), noLock) != 0 && row->EditMode() != db::adEditNone)
                    row->CancelUpdate();
            } catch (const std::exception &) {
            }
        }
    }
    // Reached even when the save throws a standard exception, since that is caught above; the
    // controls therefore do not hold on to the recordsets after the window is done.
    for (ui::DataControl *control : {DatLista, DatMovv, DatMov})
        control->setRecordset(nullptr);
}
