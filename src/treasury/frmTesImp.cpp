/*
 * Runs one forecast rebuild, from the choice of sources to the closing summary. ApriImpFlus
 * creates the window, binds the settings row to its boxes, shows it, and builds a request from the
 * check boxes after it is hidden. The modal loop's result is not used: the tag and the unloaded
 * flag carry the answer, so the tag must be set before showing, and the cancelling paths go
 * through Uscita, which clears it. Confirming saves the boxes before hiding, so the settings read
 * for the request include what was just typed.
 */
#include "treasury/frmTesImp.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalWindows.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace
{

// Must stay equal to the literal that confirmed() compares in the header; with any other text a
// confirmed window counts as cancelled and no run starts.
const QString runTag = QStringLiteral("Importazione flusso");

// Returned by reference so that setModalRunner can replace the stored function and showModal can
// test it. It is empty until a runner is set.
std::function<void(frmTesImp &)> &modalRunner()
{
    static std::function<void(frmTesImp &)> runner;
    return runner;
}

// The settings of a source: its caption and the fields of its causal and classification,
// with the numbers of their boxes.
struct SettingRow {
    const char *caption;
    const char *causal;
    const char *classification;
    // Numbered from 1. The classification box takes the next number: 19 here means MaskEdBox19 and
    // MaskEdBox20, kept in settingBoxes[18] and settingBoxes[19].
    int causalBox;
};

// The order of the rows is the order on screen, not that of the box numbers (19 comes fourth).
// Together the rows must fill numbers 1 to 20 with no gap, because Modifica and saveSettings use
// each entry of settingBoxes without testing for null.
const SettingRow settingRows[] = {
    {"Ordini Cliente", "OCCAUS", "OCCLAS", 1},
    {"Ordini Fornitore", "OFCAUS", "OFCLAS", 3},
    {"Preventivi", "PRCAUS", "PRCLAS", 5},
    {"Commesse Cliente", "CMCAUS", "CMCLAS", 19},
    {"DDT a Cliente", "DCCAUS", "DCCLAS", 7},
    {"DDT da Fornitore", "DFCAUS", "DFCLAS", 9},
    {"Incassi", "INCAUS", "INCLAS", 11},
    {"Pagamenti", "PACAUS", "PACLAS", 13},
    {"Note Accredito Cliente", "NCCAUS", "NCCLAS", 15},
    {"Note Accredito Fornitori", "NFCAUS", "NFCLAS", 17},
};

QCheckBox *checkBox(QGroupBox *frame, const QString &name, const QString &caption, bool on)
{
    auto *box = new QCheckBox(caption, frame);
    box->setObjectName(name);
    box->setChecked(on);
    frame->layout()->addWidget(box);
    return box;
}

QGroupBox *frame(QWidget *parent, QLayout *into, const QString &name, const QString &title)
{
    auto *f = new QGroupBox(title, parent);
    f->setObjectName(name);
    // The layout has to be there before checkBox() is called on the frame, since that helper adds
    // to it without creating one.
    f->setLayout(new QVBoxLayout);
    into->addWidget(f);
    return f;
}

// The main window's progress bar, when the main window has one.
QProgressBar *mainProgressBar()
{
    QWidget *main = GWindows().Finestre.item(QStringLiteral("Zero"));
    return main ? main->findChild<QProgressBar *>(QStringLiteral("ProgressBar1")) : nullptr;
}

} // namespace

frmTesImp::frmTesImp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTesImp"));
    setWindowTitle(QStringLiteral("Importa flussi previsionali"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    for (const char *tool : {"Stampa", "Modifica", "Conferma", "Uscita"})
        band.addTool(QString::fromLatin1(tool), ui::ButtonTool, QString::fromLatin1(tool));
    layout->addWidget(ActiveBar21);
    DatImpFlus = new ui::DataControl(this);
    DatImpFlus->setObjectName(QStringLiteral("DatImpFlus"));
    DatImpFlus->hide();

    auto *frames = new QHBoxLayout;
    layout->addLayout(frames);
    QGroupBox *orders = frame(this, frames, QStringLiteral("Frame1"), QStringLiteral(" Ordini, Mov.ti Stimati"));
    Check1 = checkBox(orders, QStringLiteral("Check1"), QStringLiteral("Ordini Cliente"), false);
    Check2 = checkBox(orders, QStringLiteral("Check2"), QStringLiteral("Ordini Fornitore"), false);
    Check3 = checkBox(orders, QStringLiteral("Check3"), QStringLiteral("Preventivi"), false);
    Check10 = checkBox(orders, QStringLiteral("Check10"), QStringLiteral("Commesse Cliente"), false);
    Check11 = checkBox(orders, QStringLiteral("Check11"), QStringLiteral("da solo scadenzario"), false);
    QGroupBox *deliveries = frame(this, frames, QStringLiteral("Frame2"), QStringLiteral(" DDT da fatturare "));
    Check9 = checkBox(deliveries, QStringLiteral("Check9"), QStringLiteral("a Cliente"), false);
    Check8 = checkBox(deliveries, QStringLiteral("Check8"), QStringLiteral("da Fornitore"), false);
    QGroupBox *schedules = frame(this, frames, QStringLiteral("Frame3"), QStringLiteral(" Scadenzari "));
    Check4 = checkBox(schedules, QStringLiteral("Check4"), QStringLiteral("Incassi"), true);
    Check5 = checkBox(schedules, QStringLiteral("Check5"), QStringLiteral("Pagamenti"), true);
    QGroupBox *journal = frame(this, frames, QStringLiteral("Frame4"), QStringLiteral(" Prima Nota "));
    Check6 = checkBox(journal, QStringLiteral("Check6"), QStringLiteral("Note Accredito Cliente"), false);
    Check7 = checkBox(journal, QStringLiteral("Check7"), QStringLiteral("Note Accredito Fornitori"), false);
    // the job instalments are a way of reading the jobs: one goes with the other
    connect(Check10, &QCheckBox::toggled, this, [this](bool on) {
        // The two handlers don't chase each other: ticking Check11 ticks Check10, whose handler
        // acts only on unticking, and unticking Check10 unticks Check11, whose handler acts only
        // on ticking.
        if (!on)
            Check11->setChecked(false);
    });
    connect(Check11, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Check10->setChecked(true);
    });

    auto *settings = new QGroupBox(this);
    settings->setObjectName(QStringLiteral("Frame5"));
    auto *grid = new QGridLayout(settings);
    // Twenty empty places first, because the boxes are then stored by number and not in the order
    // they are made.
    for (int i = 0; i < 20; ++i)
        settingBoxes << nullptr;
    int line = 0;
    for (const SettingRow &row : settingRows) {
        auto *label = new QLabel(QString::fromUtf8(row.caption), settings);
        // named after the source's causal box, whose row it heads
        label->setObjectName(QStringLiteral("LabelMaskEdBox") + QString::number(row.causalBox));
        grid->addWidget(label, line, 0);
        const std::pair<const char *, int> fields[] = {{row.causal, row.causalBox},
                                                       {row.classification, row.causalBox + 1}};
        int column = 1;
        for (const auto &[field, number] : fields) {
            auto *box = new ui::MaskEdBox(settings);
            box->setObjectName(QStringLiteral("MaskEdBox") + QString::number(number));
            box->setMaxLength(5);
            box->setAlignment(Qt::AlignRight);
            box->setDataSource(DatImpFlus);
            // The field name serves twice: it binds the box to its column, and saveSettings reads
            // it back to know which column to write.
            box->setDataField(QString::fromLatin1(field));
            box->setToolTipText(column == 1 ? QStringLiteral("Causale Tesoreria ...")
                                            : QStringLiteral("Classificazione (della Causale) ..."));
            // The boxes start locked; Modifica opens them.
            box->setEnabled(false);
            connect(box, &ui::MaskEdBox::Validate, this, [box](bool &cancel) {
                // Here a non-zero answer means the text was refused, so the box isn't left with
                // it.
                if (VerifNumMask(*box, QStringLiteral("0")) != 0)
                    cancel = true;
            });
            grid->addWidget(box, line, column++);
            settingBoxes[number - 1] = box;
        }
        ++line;
    }
    layout->addWidget(settings);

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmTesImp::ActiveBar21_ToolClick);
    try {
        IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Modifica,Edit"), QStringLiteral("Conferma,Run"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
        DizionForm(0, objectName(), this);
    } catch (const std::exception &) {
        // pictures and translations are a nicety: the window works without them
    }
}

// Meant to be read after the window is hidden: checked and enabled states don't depend on
// visibility.
ForecastSources frmTesImp::sources() const
{
    ForecastSources s;
    s.customerOrders = Check1->isChecked();
    s.supplierOrders = Check2->isChecked();
    s.quotes = Check3->isChecked();
    s.customerSchedule = Check4->isChecked();
    s.supplierSchedule = Check5->isChecked();
    s.customerCreditNotes = Check6->isChecked();
    s.supplierCreditNotes = Check7->isChecked();
    s.supplierDeliveries = Check8->isChecked();
    s.customerDeliveries = Check9->isChecked();
    // The enabled test is needed because ApriImpFlus disables only Check10. Ticking Check11 still
    // ticks the disabled Check10, and without the test the jobs would be run although they are not
    // available.
    s.jobs = Check10->isChecked() && Check10->isEnabled();
    s.jobInstalmentsOnly = s.jobs && Check11->isChecked();
    return s;
}

void frmTesImp::saveSettings()
{
    const db::RecordsetPtr rs = DatImpFlus->Recordset();
    // With no open recordset or no current row there is nothing to write to, and the typed values
    // are dropped without a message.
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || rs->Eof() || rs->Bof())
        return;
    bool changed = false;
    for (ui::MaskEdBox *box : std::as_const(settingBoxes)) {
        if (!box->DataChanged())
            continue;
        const int value = int(vb::Val(box->text()));
        // Compared as whole numbers, so a box retyped from 12 to 012 gives 12 again and doesn't
        // count as a change.
        if (rs->value(box->DataField()).toInt() != value) {
            (*rs)[box->DataField()].setValue(value);
            changed = true;
        }
        // Cleared even when the number was the same, so that a second save skips the box.
        box->setDataChanged(false);
    }
    // The edit mode is tested as well, so that an edit already pending on the row is written even
    // if no box gave a new value.
    if (changed || rs->EditMode() != db::adEditNone)
        rs->Update();
}

void frmTesImp::Conferma()
{
    atRoutineBoundary(QStringLiteral("Sect. Conferma()"), [&] {
        // Any answer but Yes leaves the window open with its tag untouched, and the user can go on
        // choosing.
        if (ui::MsgBox(DizionMsg(576), ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zavro")) != ui::vbYes)
            return;
        // Saving comes before hiding: if it throws, hide() is not reached and the window stays
        // open.
        saveSettings();
        hide();
    });
}

void frmTesImp::F2()
{
    atRoutineBoundary(QStringLiteral("Sect. F2()"), [&] {
        saveSettings();
        hide();
    });
}

void frmTesImp::Uscita()
{
    // Either of these two makes confirmed() false. They are set before hide(), because hiding the
    // dialog ends exec() and ApriImpFlus then asks confirmed(). Box values not yet saved are not
    // written here.
    tag_.clear();
    unloaded_ = true;
    hide();
}

void frmTesImp::Modifica()
{
    ui::Tool &tool = ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Modifica"));
    tool.setChecked(!tool.Checked());
    // The first box can stand for all twenty because they are switched together; from the initial
    // locked state the first click enables them.
    const bool enable = !settingBoxes[0]->isEnabled();
    for (ui::MaskEdBox *box : std::as_const(settingBoxes))
        box->setEnabled(enable);
}

void frmTesImp::ActiveBar21_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Conferma"))
        Conferma();
    else if (name == QLatin1String("Uscita"))
        Uscita();
    else if (name == QLatin1String("Modifica"))
        Modifica();
    else if (name == QLatin1String("Stampa"))
        atRoutineBoundary(QStringLiteral("Sect. Stampa()"), [&] { askAndPrintWindowImage(this); });
}

void frmTesImp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        F2();
        return;
    }
    // The other keys must reach QDialog, which turns Esc into reject() and so into Uscita.
    QDialog::keyPressEvent(event);
}

void frmTesImp::reject()
{
    // Closing by the close box can run Uscita more than once, which gives the same result each
    // time.
    Uscita();
    QDialog::reject();
}

void frmTesImp::closeEvent(QCloseEvent *event)
{
    Uscita();
    QDialog::closeEvent(event);
}

void frmTesImp::setModalRunner(std::function<void(frmTesImp &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmTesImp::showModal()
{
    // With a runner set there is no wait: the runner itself must call Conferma, F2 or Uscita,
    // since the caller asks confirmed() as soon as it returns.
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// Each early return inside the routine leaves `rebuilt` false, so a failed opening, a cancelled
// window and a failed rebuild look the same to the caller. The first argument has no effect.
bool ApriImpFlus(short, const QString &year, const QVariant &bank)
{
    frmTesImp w;
    w.setTag(runTag);
    w.setWindowTitle(DizionMsg(1072));
    QProgressBar *progress = mainProgressBar();
    bool rebuilt = false;
    ForecastSummary summary;
    atRoutineBoundary(QStringLiteral("Sect. ImpFlus()"), [&] {
        QString contab = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr settings;
        // The settings row has to be open before the window is shown, as its boxes display and
        // save that row.
        if (ApriDBAdo(&w, w.DatImpFlus, contab, QStringLiteral("SELECT * FROM tbTImpFlus"), connection, settings) != 0)
            return;
        QString jobs = QStringLiteral("-COMMESSE");
        ConnectionPtr command;
        if (ConnettiDBs(jobs, GCompanyFolder().PathDitta + QStringLiteral("COMMESSE"), command, 0) != 0)
            return;
        // The call can change the text passed in; unless it then holds a '+', the job source is
        // disabled and sources() leaves it out.
        if (!jobs.contains(u'+'))
            w.Check10->setEnabled(false);
        QCoreApplication::processEvents();
        w.showModal();
        if (!w.confirmed())
            return;
        ui::setMousePointerHourglass();
        if (progress) {
            progress->setRange(0, 100);
            progress->setValue(20);
        }
        ForecastRequest request;
        // The tables are named by two digits: "2024" gives "24".
        request.year = year.right(2);
        request.sources = w.sources();
        // Read only now, after the window has saved its boxes; read earlier, the request would
        // miss what the user typed.
        request.settings = ForecastSettings::read();
        request.bank = bank;
        if (progress)
            request.progress = [progress](int value) {
                // Events are processed at each step because the rebuild runs on the interface's
                // own thread, and the bar would otherwise not repaint.
                progress->setValue(value);
                QCoreApplication::processEvents();
            };
        rebuilt = ElabImpFlus(request, summary) == 0;
    });
    // Placed after the routine so that the bar and the pointer are put back however it ended.
    if (progress)
        progress->setValue(0);
    ui::setMousePointerDefault();
    // A rebuild whose first count is 0 still returns true, but without a message.
    if (rebuilt && summary.item(1) > 0)
        ui::MsgBox(summary.text(), ui::vbInformation, QStringLiteral("Zavro"));
    return rebuilt;
}
