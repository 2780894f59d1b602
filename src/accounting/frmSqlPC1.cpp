/*
 * Offers four classifications of the chart of accounts and sends the chosen one to a preview or to
 * the printer. Both ways start from the same list of cells, each with its text, column, row and
 * page; a preview writes them into a spool that the viewer then reads, a print writes them
 * straight to the current printer. A preview leaves the dialog open for another choice, a print
 * hides it. ApriSqlPC1 runs the whole life of the dialog, from registration to removal.
 */
#include "accounting/frmSqlPC1.h"

#include "accounting/engine/ClassificationPrint.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "printing/StampVid.h"
#include "printing/engine/StampCalc.h"
#include "printing/engine/TextSpool.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace
{

// Private to this source file, so a runner set here does not affect other dialogs.
std::function<void(frmSqlPC1 &)> &modalRunner()
{
    static std::function<void(frmSqlPC1 &)> runner;
    return runner;
}

// The frame's layout has to exist already, since the button is added to it. The shared parent
// makes the buttons exclusive.
QRadioButton *option(QGroupBox *frame, const QString &name, const QString &caption)
{
    auto *button = new QRadioButton(caption, frame);
    button->setObjectName(name);
    frame->layout()->addWidget(button);
    return button;
}

// One cell through the field printer, compressed: on the printer (mode 0) or into the spool.
void writeCell(const ClassificationCell &cell, short mode, TextSpool *spool)
{
    QVariant value = cell.text;
    QString format = QStringLiteral("T");
    short blankIfZero = -1;
    StampCalc(value, format, cell.column, cell.row, 0, true, blankIfZero, mode, spool, cell.page,
              QVariant(GCurrency().NumDec), 1, 9999, nullptr);
}

} // namespace

frmSqlPC1::frmSqlPC1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlPC1"));
    setWindowTitle(QStringLiteral("Classificazione"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    for (const QString &name : {QStringLiteral("Anteprima"), QStringLiteral("Stampa"), QStringLiteral("Uscita")})
        band.addTool(name, ui::ButtonTool, name);
    layout->addWidget(ActiveBar21);

    Frame1 = new QGroupBox(QString(), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setLayout(new QVBoxLayout);
    Option1 = option(Frame1, QStringLiteral("Option1"), QStringLiteral("Classificazione Normale"));
    Option2 = option(Frame1, QStringLiteral("Option2"), QStringLiteral("Riclassificazione 1 PdC"));
    Option3 = option(Frame1, QStringLiteral("Option3"), QStringLiteral("Riclassificazione 2 PdC"));
    Option4 = option(Frame1, QStringLiteral("Option4"), QStringLiteral("Riclassificazione 3 PdC"));
    Option1->setChecked(true);
    layout->addWidget(Frame1);
    Check1 = new QCheckBox(QStringLiteral("Solo SottoConti Movimentati"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    layout->addWidget(Check1);

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSqlPC1::ActiveBar21_ToolClick);
    try {
        IconList icons{QStringLiteral("Anteprima,Preview"), QStringLiteral("Stampa,Print"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
        DizionForm(2, objectName(), this);
    } catch (const std::exception &) {
        // pictures and translations are a nicety: the dialog works without them
    }
}

// The result is the number of the reclassification, so Option3 gives 2; 0 stands for the normal
// classification and is also the fallback.
int frmSqlPC1::chosenKind() const
{
    return Option2->isChecked() ? 1 : Option3->isChecked() ? 2 : Option4->isChecked() ? 3 : 0;
}

// Preview and print share the cells but not the page handling: the spool receives each cell's page
// number with the cell, the printer needs an explicit page break.
void frmSqlPC1::StampClass(bool preview)
{
    ui::setMousePointerHourglass();
    // Declared outside the guarded block so that the spool outlives a failure there and can still
    // be shown.
    std::unique_ptr<TextSpool> spool;
    // Declared after the spool and therefore destroyed before it: the connection is closed once
    // the viewer has returned, while the spool object still exists.
    struct Close {
        std::unique_ptr<TextSpool> &spool;
        ~Close()
        {
            if (spool)
                closeIfOpen(spool->connection);
        }
    } close{spool};
    atRoutineBoundary(QStringLiteral("Sect. StampClass()"), [&] {
        if (preview) {
            spool = std::make_unique<TextSpool>();
            int counter = 0;
            // On 0 the spool is dropped, and the test further down then opens no viewer.
            if (StampVid0(0, *spool, QStringLiteral("tbStamp"), counter) == 0) {
                spool.reset();
                return;
            }
        }
        const QList<ClassificationCell> cells = classificationCells(chosenKind(), Check1->isChecked());
        if (preview) {
            for (const ClassificationCell &cell : cells)
                writeCell(cell, stampSpoolOnly, spool.get());
            // Leaves only the lambda; the viewer is still opened below.
            return;
        }
        report::Printer &printer = report::currentPrinter();
        // The printer object is shared, so its font is put back when the block is left, after
        // EndDoc on the normal path and also when an exception passes through.
        const QString fontName = printer.FontName;
        const double fontSize = printer.FontSize;
        struct Restore {
            report::Printer &printer;
            QString name;
            double size;
            ~Restore()
            {
                printer.FontName = name;
                printer.FontSize = size;
            }
        } restore{printer, fontName, fontSize};
        // Starting from the first cell's page avoids a blank sheet in front: cells on pages 3, 3,
        // 4 cause one break, before the last. The cells must come grouped by page, because every
        // change of number starts a new sheet.
        short page = cells.isEmpty() ? 1 : cells.first().page;
        for (const ClassificationCell &cell : cells) {
            if (cell.page != page) {
                printer.NewPage();
                page = cell.page;
            }
            writeCell(cell, stampPrintOnly, nullptr);
        }
        printer.EndDoc();
    });
    // a preview shows what was spooled, also after a failure
    if (spool)
        StampVid(*spool, 1, 9999, 0, 0);
    // Reached after a failure caught at the routine boundary as well, so the hourglass does not
    // stay on.
    ui::setMousePointerDefault();
}

// Hiding after a print ends the modal loop and lets ApriSqlPC1 go on to unload the dialog.
void frmSqlPC1::EseguiClass(bool preview)
{
    StampClass(preview);
    if (!preview)
        hide();
}

void frmSqlPC1::ActiveBar21_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Anteprima")) {
        EseguiClass(true);
    } else if (name == QLatin1String("Stampa")) {
        // Any answer but Yes prints nothing and leaves the dialog open.
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes)
            EseguiClass(false);
    } else if (name == QLatin1String("Uscita")) {
        hide();
    }
}

// The handled keys return without reaching QDialog, so Esc hides the dialog directly and does not
// pass through reject().
void frmSqlPC1::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F7:
        EseguiClass(true);
        return;
    case Qt::Key_F8:
        EseguiClass(false);
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmSqlPC1::setModalRunner(std::function<void(frmSqlPC1 &)> runner)
{
    modalRunner() = std::move(runner);
}

// With a runner set the call returns as soon as the runner does, whether or not the dialog has
// been hidden.
void frmSqlPC1::showModal()
{
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmSqlPC1::Unload()
{
    GWindows().Finestre.remove(QStringLiteral("Duecento"));
    hide();
}

// The registry is given a plain pointer while this function keeps ownership. Unload therefore
// stands outside the guarded block: it takes the entry out even after a caught failure, before the
// dialog is deleted on return.
void ApriSqlPC1(QWidget *parent)
{
    auto dialog = std::make_unique<frmSqlPC1>(parent);
    atRoutineBoundary(QStringLiteral("Sect. ApriSqlPC1()"), [&] {
        GWindows().Finestre.add(QStringLiteral("Duecento"), dialog.get());
        // Set after construction, so this catalogue text replaces the title given or translated by
        // the constructor.
        dialog->setWindowTitle(DizionMsg(1139));
        dialog->showModal();
    });
    dialog->Unload();
}
