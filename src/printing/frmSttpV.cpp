/*
 * Shows a rendered report in a preview window with a toolbar for printing, paging, zooming,
 * exporting and file details. A caller first hands over a report and its table reader, then asks
 * for the view; rendering fills pages_, which the preview, both print paths, the export and the
 * page counter all read. The hidden Text1 holds the report file's path, used for the file details,
 * the export and the error text. Toolbar clicks all go through one dispatcher keyed by each
 * action's object name. The window deletes itself on closing, and the modal loop relies on that to
 * end.
 */
#include "printing/frmSttpV.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PageOutput.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"
#include "printing/StampRpt.h"

#include <QAction>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

frmSttpV::frmSttpV(QWidget *parent) : QWidget(parent, Qt::Window), printer_(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("frmSttpV"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // The first string becomes the action's object name and tooltip and is what onTool compares;
    // the second is only the caption. Changing a first string without its branch in onTool leaves
    // the button doing nothing. The pair with an empty name marks where the page counter label
    // goes.
    const QList<QPair<QString, QString>> tools = {
        {QStringLiteral("Stampa"), QStringLiteral("Stampa")},  {QStringLiteral("PDF"), QStringLiteral("PDF")},
        {QStringLiteral("Exp. Word"), QStringLiteral("Word")}, {QStringLiteral("Exp. Excel"), QStringLiteral("Excel")},
        {QStringLiteral("Exp. Html"), QStringLiteral("Html")}, {QStringLiteral("Prima"), QStringLiteral("|<")},
        {QStringLiteral("Precedente"), QStringLiteral("<")},   {QString(), QString()}, // the page counter
        {QStringLiteral("Successiva"), QStringLiteral(">")},   {QStringLiteral("Ultima"), QStringLiteral(">|")},
        {QStringLiteral("Zoom +"), QStringLiteral("+")},       {QStringLiteral("Zoom -"), QStringLiteral("-")},
        {QStringLiteral("Info"), QStringLiteral("Info")},      {QStringLiteral("Uscita"), QStringLiteral("Uscita")}};
    for (const auto &[name, caption] : tools) {
        if (name.isEmpty()) {
            PageCounter = new QLabel(Toolbar1);
            PageCounter->setObjectName(QStringLiteral("PageCounter"));
            PageCounter->setContentsMargins(6, 0, 6, 0);
            Toolbar1->addWidget(PageCounter);
            continue;
        }
        QAction *action = Toolbar1->addAction(caption);
        action->setObjectName(name);
        action->setToolTip(name);
        // The name is copied into the lambda because the loop's binding is gone by the time the
        // action fires.
        connect(action, &QAction::triggered, this, [this, name = name] { onTool(name); });
    }
    layout->addWidget(Toolbar1);

    // Full page mode puts the painter's origin at the corner of the paper instead of the printable
    // area.
    printer_->setFullPage(true);
    CARViewer1 = new QPrintPreviewWidget(printer_.get(), this);
    CARViewer1->setObjectName(QStringLiteral("CARViewer1"));
    // Runs whenever the preview regenerates, and draws from pages_ without rendering the report
    // again. The printer already starts on a first page, so newPage is called only between pages:
    // three pages need two calls.
    connect(CARViewer1, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter painter(printer);
        const double dpi = printer->logicalDpiX();
        for (qsizetype p = 0; p < pages_.pages.size(); ++p) {
            if (p > 0)
                printer->newPage();
            report::paintPage(painter, pages_.pages[p], dpi);
        }
    });
    layout->addWidget(CARViewer1, 1);
    connect(CARViewer1, &QPrintPreviewWidget::previewChanged, this, [this] { updatePageCounter(); });

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    DatCryst = new ui::DataControl(this);
    DatCryst->setObjectName(QStringLiteral("DatCryst"));
    DatCryst->hide();

    resize(900, 700);
    // Maximizing after the resize keeps 900 by 700 as the size the window returns to when
    // restored.
    if (GOptions().ConfDittaOK)
        setWindowState(windowState() | Qt::WindowMaximized);
}

frmSttpV::~frmSttpV() = default;

// Only stores the source; the preview keeps its old pages until ViewReport or Refresh renders.
void frmSttpV::setReportSource(std::shared_ptr<report::Report> report, report::TableReader reader)
{
    report_ = std::move(report);
    reader_ = std::move(reader);
}

void frmSttpV::render()
{
    if (!report_)
        return;
    busy_ = true;
    // The guard clears busy_ on every way out, including an exception thrown while the report
    // reads its tables.
    struct Release {
        bool &flag;
        ~Release() { flag = false; }
    } release{busy_};
    // The order matters: updatePreview repaints from pages_ on the printer's current page setup,
    // so both must be in place before it runs.
    pages_ = report_->render(reader_);
    report::setUpDevice(*printer_, pages_);
    CARViewer1->updatePreview();
}

void frmSttpV::ViewReport()
{
    render();
}

void frmSttpV::Refresh()
{
    render();
}

// Prints the pages of the last render without a dialog and without reading the tables again.
void frmSttpV::PrintReport()
{
    printPagesOnDefaultPrinter(pages_);
}

void frmSttpV::printChosenPages()
{
    // The ranges stay empty unless the user chose a page range or the current page.
    QPageRanges ranges;
    if (printer_->printRange() == QPrinter::PageRange)
        ranges = printer_->pageRanges();
    else if (printer_->printRange() == QPrinter::CurrentPage)
        ranges.addPage(currentPage());
    // The print dialog works on this same printer object and may have changed its settings, so the
    // report's page setup is applied again before painting.
    report::setUpDevice(*printer_, pages_);
    report::paintPages(*printer_, pages_, ranges);
}

// Gives a page from 1 to the page count, or 0 when there are no pages, which also avoids calling
// qBound with an upper limit below the lower one.
int frmSttpV::currentPage() const
{
    return pages_.pages.isEmpty() ? 0 : qBound(1, CARViewer1->currentPage(), int(pages_.pages.size()));
}

int frmSttpV::pageCount() const
{
    return int(pages_.pages.size());
}

// Clamps the request, so callers may step past either end: "Precedente" on page 1 asks for 0 and
// stays on 1, and "Successiva" on page 5 of 5 asks for 6 and stays on 5.
void frmSttpV::showPage(int page)
{
    if (pages_.pages.isEmpty())
        return;
    CARViewer1->setCurrentPage(qBound(1, page, pageCount()));
    updatePageCounter();
}

void frmSttpV::updatePageCounter()
{
    PageCounter->setText(DizionMsg(reportPageCounterMessage)
                             .replace(QStringLiteral("%1"), QString::number(currentPage()))
                             .replace(QStringLiteral("%2"), QString::number(pageCount())));
}

void frmSttpV::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The preview fills the window through its layout. A shown report is read again once the
    // burst of resize events is over.
    if (NumTent != 0 && !isMinimized() && refresh_ && !GOptions().FastExe && !refreshPending_) {
        refreshPending_ = true;
        // A zero timer fires once control is back in the event loop, and refreshPending_ keeps
        // further resizes from queuing a second one. The flag is cleared before Refresh, so a
        // failed refresh doesn't block later ones. With this as context, the timer is dropped if
        // the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            refreshPending_ = false;
            atRoutineExit(QStringLiteral("Crystal Report XI"), [&] { Refresh(); });
        });
    }
}

void frmSttpV::showFileInformation()
{
    atRoutineExitNamingStep([this] { return fileSection(); },
                            [&] {
                                const QFileInfo file(db::hostPath(Text1->text()));
                                const QDateTime modified = file.lastModified();
                                // Month comes first only for "US": the fifth of March starts 03/05
                                // there and 05/03 elsewhere.
                                const QString date = modified.toString(GLocale().Iso == QLatin1String("US")
                                                                           ? QStringLiteral("MM/dd/yy")
                                                                           : QStringLiteral("dd/MM/yy"));
                                ui::MsgBox(DizionMsg(960) + QStringLiteral(":\r\n") + Text1->text() +
                                               QStringLiteral("\r\nLast Modified: ") + date + u' ' +
                                               modified.toString(QStringLiteral("hh:mm")),
                                           ui::vbInformation);
                            });
}

void frmSttpV::onTool(const QString &name)
{
    atRoutineExitNamingStep(
        [this] { return fileSection(); },
        [&] {
            if (name == QLatin1String("Stampa")) {
                QPrintDialog dialog(printer_.get(), this);
                // The lower bound of 1 keeps the dialog's range valid for a report without pages.
                dialog.setMinMax(1, qMax(1, pageCount()));
                dialog.setOption(QAbstractPrintDialog::PrintPageRange);
                dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
                if (dialog.exec() == QDialog::Accepted)
                    printChosenPages();
            } else if (name == QLatin1String("Prima")) {
                showPage(1);
            } else if (name == QLatin1String("Precedente")) {
                showPage(currentPage() - 1);
            } else if (name == QLatin1String("Successiva")) {
                showPage(currentPage() + 1);
            } else if (name == QLatin1String("Ultima")) {
                showPage(pageCount());
            } else if (name == QLatin1String("PDF") || name.startsWith(QLatin1String("Exp. "))) {
                // "Exp. Html" is the one name left for the last case, so a new "Exp. " tool would
                // also get mode 3 unless it is added here.
                const int mode = name == QLatin1String("PDF")          ? 20
                                 : name == QLatin1String("Exp. Word")  ? 1
                                 : name == QLatin1String("Exp. Excel") ? 2
                                                                       : 3;
                // "No" is the default button, so pressing Enter at once writes no file.
                if (ui::MsgBox(DizionMsg(580) + QStringLiteral("\r\n\r\n[ ") + db::hostPath(exportFolder()) +
                                   QStringLiteral(" ]"),
                               ui::vbYesNo | ui::vbDefaultButton2 | ui::vbExclamation) == ui::vbYes) {
                    const QString written = writeExportFile(pages_, Text1->text(), mode);
                    ui::MsgBox(DizionMsg(9751) + QStringLiteral("\r\n\r\n[") + db::hostPath(written) + u']',
                               ui::vbInformation);
                }
            } else if (name == QLatin1String("Zoom +")) {
                CARViewer1->zoomIn();
            } else if (name == QLatin1String("Zoom -")) {
                CARViewer1->zoomOut();
            } else if (name == QLatin1String("Info")) {
                showFileInformation();
            } else if (name == QLatin1String("Uscita")) {
                close();
            }
        });
}

QString frmSttpV::fileSection() const
{
    return QStringLiteral("Crystal Report XI\r\n\r\n[") + Text1->text() + u']';
}

// Blocks the caller in a local event loop until the window is destroyed, not merely hidden.
// Closing leads there through WA_DeleteOnClose, so the window must be heap allocated and the
// caller must not use its pointer after this returns.
void frmSttpV::showModally()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
}

// Asks for deletion even if the close is refused. When close has already scheduled it, the second
// request does no harm, since Qt deletes the object once.
void frmSttpV::unload()
{
    close();
    deleteLater();
}
