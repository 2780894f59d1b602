/*
 * Builds the window in which the user picks an analysis and its conditions, and turns those
 * controls into a run. The Tag decides the mode, so it and Anno have to be set before a run
 * starts. The toolbar and the function keys both end in ElabStmp, which checks the dates and reads
 * the conditions through choice. The movement analysis then goes through the global print lists to
 * a report, while balances and budget go as an AnalysisRun to StampBil or StampBud.
 */
#include "analytics/frmAAnalisi.h"

#include "analytics/AnalyticTextReports.h"
#include "analytics/AnalyticsOpeners.h"
#include "analytics/engine/AnalysisPages.h"
#include "core/GlobalLocale.h"
#include "core/GlobalPrintLists.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "lookup/DedicatedLists.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// The Tag is compared with these texts character by character, so they act as keys: a changed or
// translated text would no longer match its mode, and keyOfMode and mainToolOfMode would return an
// empty string.
const QString analysisMovements = QStringLiteral("Analisi Movimenti");
const QString analysisBalances = QStringLiteral("Analisi Bilanci");
const QString analysisBudget = QStringLiteral("Analisi Budget");

// Creates a control inside a frame and appends it to the frame's layout, so the frame must already
// have one and the order of the calls is the order on screen. The caption is applied to buttons
// alone; for edit boxes it is ignored.
template <typename T> T *inFrame(QGroupBox *frame, const QString &name, const QString &caption = QString())
{
    auto *control = new T(frame);
    control->setObjectName(name);
    if constexpr (std::is_base_of_v<QAbstractButton, T>)
        control->setText(caption);
    frame->layout()->addWidget(control);
    return control;
}

// A date box's text as a date, read through "0#-##-##" in the user's order.
QDate boxDate(const ui::MaskEdBox &box)
{
    // The digits 050324 become 05-03-24, the leading 0 of the pattern keeping the first pair at
    // two digits. The locale then decides the order: 5 March where the day comes first, 3 May
    // where the month does.
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    return vb::CDate(vb::Format(box.ClipText().trimmed(), QStringLiteral("0#-##-##"), locale), locale);
}

} // namespace

frmAAnalisi::frmAAnalisi(QWidget *parent) : WorkWindow(QStringLiteral("frmAAnalisi"), QStringLiteral("Analisi"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("BI"), QStringLiteral("Anteprima"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    ActiveBar21->Bands(QStringLiteral("Principale"))
        .Tools(QStringLiteral("BI"))
        .setCaption(QStringLiteral("Business Intelligence"));
    auto label = [this](const QString &name, const QString &caption) {
        QLabel *l = addControl<QLabel>(name);
        l->setText(caption);
        return l;
    };
    auto dateBox = [this](const QString &name) {
        auto *box = addControl<ui::MaskEdBox>(name);
        box->setMask(QStringLiteral("##-##-##"));
        return box;
    };
    // The layout is set here because inFrame adds its controls through it: side by side with
    // `across`, stacked otherwise.
    auto frame = [this](const QString &name, const QString &title, bool across) {
        QGroupBox *f = addControl<QGroupBox>(name);
        f->setTitle(title);
        if (across)
            f->setLayout(new QHBoxLayout);
        else
            f->setLayout(new QVBoxLayout);
        return f;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Tipo di Stampa"));
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Ordinamento"));
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Causale Analitica"));
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    Command2 = addControl<QPushButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("..."));
    label(QStringLiteral("Label5"), QStringLiteral("Da data ..... a data"));
    MaskEdBox5 = dateBox(QStringLiteral("MaskEdBox5"));
    MaskEdBox6 = dateBox(QStringLiteral("MaskEdBox6"));
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Livelli da esplodere"));
    MaskEdBox3 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"));
    MaskEdBox3->setMask(QStringLiteral("#"));
    MaskEdBox4 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"));
    MaskEdBox4->setMask(QStringLiteral("#"));
    Frame1 = frame(QStringLiteral("Frame1"), QStringLiteral(" Tipo di Conto "), true);
    Option1 = inFrame<QRadioButton>(Frame1, QStringLiteral("Option1"), QStringLiteral("Costo"));
    Option2 = inFrame<QRadioButton>(Frame1, QStringLiteral("Option2"), QStringLiteral("Ricavo"));
    Option3 = inFrame<QRadioButton>(Frame1, QStringLiteral("Option3"), QStringLiteral("Entrambi"));
    // Radio buttons with the same parent exclude each other, so one of the three stays checked
    // from here on; this default makes choice return account kind 0, both costs and revenues.
    Option3->setChecked(true);
    Frame2 = frame(QStringLiteral("Frame2"), QStringLiteral(" Tipo di Costo "), true);
    Check1 = inFrame<QCheckBox>(Frame2, QStringLiteral("Check1"), QStringLiteral("Diretto"));
    Check2 = inFrame<QCheckBox>(Frame2, QStringLiteral("Check2"), QStringLiteral("Indiretto"));
    Frame3 = frame(QStringLiteral("Frame3"), QStringLiteral(" Specifiche di Costo "), false);
    Check3 = inFrame<QCheckBox>(Frame3, QStringLiteral("Check3"), QStringLiteral("Costo Primo"));
    Check4 = inFrame<QCheckBox>(Frame3, QStringLiteral("Check4"), QStringLiteral("..... Fisso specifico"));
    Check5 = inFrame<QCheckBox>(Frame3, QStringLiteral("Check5"), QStringLiteral("..... Industriale"));
    Check6 = inFrame<QCheckBox>(Frame3, QStringLiteral("Check6"), QStringLiteral("..... Complessivo"));
    Check7 = inFrame<QCheckBox>(Frame3, QStringLiteral("Check7"), QStringLiteral("..... Economico/Tecnico"));
    Frame4 = frame(QStringLiteral("Frame4"), QStringLiteral(" Centro di Costo "), true);
    Text1 = inFrame<QLineEdit>(Frame4, QStringLiteral("Text1"));
    Command1 = inFrame<QPushButton>(Frame4, QStringLiteral("Command1"), QStringLiteral("..."));
    Frame5 = frame(QStringLiteral("Frame5"), QStringLiteral(" Voce Spesa/Ricavo "), true);
    MaskEdBox1 = inFrame<ui::MaskEdBox>(Frame5, QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setMask(QStringLiteral("######"));
    MaskEdBox2 = inFrame<ui::MaskEdBox>(Frame5, QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setMask(QStringLiteral("######"));

    // The window's texts, then the sort orders from the vocabulary (category 200), in the
    // user's language.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        // Runs after the last control has been created, so that the window handed over is complete
        // and Combo2 exists to be filled. The captions set above are what the window starts with.
        DizionForm(3, objectName(), this);
        DizionCmbBx(200, 1, Combo2, -1);
    });

    // Qt emits `activated` for a choice of the user, not for an index set by code. Code that sets
    // Combo1 itself has to call Combo1_Click for the sort controls to follow.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, &frmAAnalisi::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmAAnalisi::Command2_Click);
    connect(MaskEdBox4, &ui::MaskEdBox::Validate, this, &frmAAnalisi::MaskEdBox4_Validate);
    for (ui::MaskEdBox *box : {MaskEdBox5, MaskEdBox6}) {
        // Eight characters are the whole mask, six digits and two separators, so typing replaces
        // the old date.
        connect(box, &ui::MaskEdBox::GotFocus, box, [box] { box->setSelection(0, 8); });
        connect(box, &ui::MaskEdBox::Validate, this, [box](bool &cancel) {
            if (VerifData(*box, 0, 0, -1) == 0)
                cancel = true;
        });
    }
}

QString frmAAnalisi::keyOfMode(const QString &mode)
{
    if (mode == analysisMovements)
        return QStringLiteral("Seimiladue");
    if (mode == analysisBalances)
        return QStringLiteral("Seimilatre");
    if (mode == analysisBudget)
        return QStringLiteral("Seimilaquatt");
    return {};
}

QString frmAAnalisi::mainToolOfMode(const QString &mode)
{
    if (mode == analysisMovements)
        return QStringLiteral("Mov.ti Analitici");
    if (mode == analysisBalances)
        return QStringLiteral("Mov.ti Bilanci");
    if (mode == analysisBudget)
        return QStringLiteral("Mov.ti Budget");
    return {};
}

// Names the main-window tools that belong to the current mode; a Tag that is none of the three
// modes gives an empty list.
QList<WorkWindow::MainTool> frmAAnalisi::toolsToEnable() const
{
    const QString tool = mainToolOfMode(Tag());
    if (tool.isEmpty())
        return {};
    // the band of the family's statistics program when the main window is that program
    QString band = QStringLiteral("Analisi1");
    // The ten characters compared start at the third one of the title, so the test depends on the
    // exact wording of the main window's title and on a two-character prefix. Without a main
    // window or frame the default band stays.
    if (MainWindowLink *main = mainWindowLink();
        main && main->frame() && main->frame()->windowTitle().mid(2, 10) == QLatin1String("ZAVRO ver."))
        band = QStringLiteral("Statistica_Analisi1");
    QList<MainTool> tools{{band, tool}};
    // Balances and budget have a second tool of the same name in zToolbarC, which is added only
    // when the band is still Analisi1.
    if (Tag() != analysisMovements && band == QLatin1String("Analisi1"))
        tools.append({QStringLiteral("zToolbarC"), tool});
    return tools;
}

// Collects the raw choices without checking them; analysisConditions turns them into the filter.
// Account bounds stay text, while centre and causal are read as numbers.
AnalysisChoice frmAAnalisi::choice() const
{
    AnalysisChoice c;
    c.accountFrom = MaskEdBox1->ClipText().trimmed();
    c.accountTo = MaskEdBox2->ClipText().trimmed();
    c.centre = vb::Val(Text1->text());
    c.causal = vb::Val(Text2->text());
    // 1 is cost, 2 is revenue and 0 is both, so Option3 needs no test of its own.
    c.accountKind = Option1->isChecked() ? 1 : Option2->isChecked() ? 2 : 0;
    c.direct = Check1->isChecked();
    c.indirect = Check2->isChecked();
    // The classes are told apart by position, Check3 first and Check7 last; a reordering here
    // would silently select other cost classes.
    c.classes = {Check3->isChecked(), Check4->isChecked(), Check5->isChecked(), Check6->isChecked(),
                 Check7->isChecked()};
    return c;
}

// Runs in three steps: the refusals, the reading of dates and conditions, then the branch of the
// mode. `flag` reaches StampBud and StampBil only; the movement report is called the same way for
// both values. A `return` inside the lambda leaves just the lambda, so the pointer is still reset
// at the end.
void frmAAnalisi::ElabStmp(short flag)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. ElabStmp()"), [&] {
        // Both dates are required, and this test comes before boxDate so that an empty box is
        // never converted. The pointer is reset first because the message waits for the user.
        if (MaskEdBox5->ClipText().trimmed().isEmpty() || MaskEdBox6->ClipText().trimmed().isEmpty()) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(99), ui::vbInformation, zavroTitle);
            return;
        }
        const QString mode = Tag();
        const bool textMode = mode == analysisBalances || mode == analysisBudget;
        // The second print type of balances and budget is offered only to users whose main window
        // has the Commesse tool enabled; the movement analysis is not subject to this test.
        if (textMode && Combo1->currentIndex() == 1 &&
            !mainToolEnabled(QStringLiteral("Movimenti Analitici"), QStringLiteral("Commesse"))) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(749), ui::vbInformation, zavroTitle);
            return;
        }
        const QDate from = boxDate(*MaskEdBox5);
        const QDate to = boxDate(*MaskEdBox6);
        const AnalysisFilter filter = analysisConditions(choice(), textMode);
        if (mode == analysisMovements) {
            static const char *const reports[] = {"AnaMov", "AnaMovO", "AnaMovV", "AnaMovC"};
            // With nothing selected the index is -1 and is raised to 0, giving AnaMov; anything
            // above 3 is lowered to 3, giving AnaMovC. The array is therefore never read outside
            // its four names.
            const int variant = qBound(0, Combo1->currentIndex(), 3);
            PrintListGlobals &lists = GPrintLists();
            // These lists are global and are not passed to printReport, so they have to be filled
            // before the call. Slot 0 holds the year and slots 1 to 3 the tables.
            lists.StmpTabelle[0] = Anno;
            lists.StmpTabelle[1] = QStringLiteral("CONTABPN+tbMov+tbMov");
            lists.StmpTabelle[2] = QStringLiteral("CONTABPN+tbMovv+tbMovv");
            lists.StmpTabelle[3] = QStringLiteral("CONTABPN+tbPNota+tbPNota");
            lists.StmpFormule[0] = QStringLiteral("Form1+") + reportDateFormula(from);
            lists.StmpFormule[1] = QStringLiteral("Form2+") + reportDateFormula(to);
            if (variant != 3 && Combo2->currentIndex() >= 0) {
                // The pair set first is centre, then DATACONS, and the cases replace only what
                // differs. Index 0 sorts by centre and DESCR1, 2 by centre and CAUSALE, 3 by
                // DESCR1 and centre, 4 by DESCR1 and DATACONS, 5 by CAUSALE and DATACONS. Index 1
                // has no case and keeps the pair as it is.
                lists.StmpOrdin[0] = QStringLiteral("tbMovv+CENTRO");
                lists.StmpOrdin[1] = QStringLiteral("tbMovv+DATACONS");
                switch (Combo2->currentIndex()) {
                case 0:
                    lists.StmpOrdin[1] = QStringLiteral("tbMovv+DESCR1");
                    break;
                case 2:
                    lists.StmpOrdin[1] = QStringLiteral("tbMov+CAUSALE");
                    break;
                case 3:
                    lists.StmpOrdin[0] = QStringLiteral("tbMovv+DESCR1");
                    lists.StmpOrdin[1] = QStringLiteral("tbMovv+CENTRO");
                    break;
                case 4:
                    lists.StmpOrdin[0] = QStringLiteral("tbMovv+DESCR1");
                    break;
                case 5:
                    lists.StmpOrdin[0] = QStringLiteral("tbMov+CAUSALE");
                    break;
                default:
                    break;
                }
            }
            // Without conditions the selection stays empty instead of becoming a pair of empty
            // brackets.
            const QString selection = filter.formula.isEmpty() ? QString() : u'(' + filter.formula + u')';
            printReport(QString::fromLatin1(reports[variant]) + QStringLiteral(".rpt"), 0, {}, selection);
            return;
        }
        AnalysisRun run;
        run.from = from;
        run.to = to;
        run.filter = filter;
        run.year = Anno;
        run.lastLevel = int(vb::Val(MaskEdBox4->ClipText()));
        // Variants count from 1 here, unlike the report index above: the first entry of Combo1 is
        // variant 1.
        const short variant = short(Combo1->currentIndex() + 1);
        if (mode == analysisBudget)
            StampBud(variant, flag, run);
        else
            StampBil(variant, flag, run);
    });
    ui::setMousePointerDefault();
}

// Switches the sort controls off for the fourth report, AnaMovC, for which ElabStmp sets no sort
// order. The index 3 here and the variant 3 there have to change together. In the other modes the
// controls are left alone.
void frmAAnalisi::Combo1_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Combo1_Click()"), [&] {
        if (Tag() != analysisMovements)
            return;
        const bool sorted = Combo1->currentIndex() != 3;
        Label2->setEnabled(sorted);
        Combo2->setEnabled(sorted);
    });
}

void frmAAnalisi::Command1_Click()
{
    SeekXCdC(5, nullptr, this);
}

void frmAAnalisi::Command2_Click()
{
    SeekXCaus(1, this);
}

// Corrects a wrong level instead of refusing it: `cancel` is left untouched and the box is set to
// 3. So 2 stays, while 0 or 5 brings the message and becomes 3.
void frmAAnalisi::MaskEdBox4_Validate(bool &cancel)
{
    (void)cancel;
    const double level = vb::Val(MaskEdBox4->ClipText());
    if (level == 0 || level > 3) {
        ui::MsgBox(DizionMsg(276) + QStringLiteral(" (1-3)!"), ui::vbInformation, zavroTitle);
        MaskEdBox4->setText(QStringLiteral("3"));
    }
}

// Leaves the closing of the window to the base class and returns at once, before any of the
// settling below is set up. The other tools share one settling step, so their branches only
// disable the tool and do their work.
void frmAAnalisi::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Uscita")) {
        WorkWindow::onToolClick(tool);
        return;
    }
    const auto settle = [&] {
        ui::setMousePointerDefault();
        // The window may have been unloaded while the run or its question was open, and the tool
        // belongs to the window's toolbar, so it is touched only if the window is still there.
        if (!unloaded())
            tool->setEnabled(true);
    };
    atRoutineExitSettling(QString(), settle, [&] {
        if (name == QLatin1String("Anteprima")) {
            // Disabled for the length of the run, so that a second click cannot start another one
            // meanwhile.
            tool->setEnabled(false);
            ElabStmp(-1);
        } else if (name == QLatin1String("Stampa")) {
            tool->setEnabled(false);
            // Any answer but Yes skips the run, and the settling step enables the tool again.
            if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbYes)
                ElabStmp(0);
        } else if (name == QLatin1String("BI")) {
            analyticBusinessIntelligence(QStringLiteral("@/ZAVRO XJ"), QStringLiteral("SW = 3"));
        }
    });
}

void frmAAnalisi::keyPressEvent(QKeyEvent *event)
{
    // Both keys call ElabStmp directly, which handles the mouse pointer itself, and return so that
    // the base class does not process the same key again.
    if (event->key() == Qt::Key_F7) {
        ElabStmp(-1);
        return;
    }
    if (event->key() == Qt::Key_F8) {
        ElabStmp(0);
        return;
    }
    WorkWindow::keyPressEvent(event);
}
