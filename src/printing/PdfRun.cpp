/*
 * Redirects the current printer into a PDF file for one print and puts it back afterwards.
 * ElabPrvwXX sets the PDF target, switches the printer and hands a PdfRun to the caller;
 * DownDriverPDF consumes that run, closes the document and clears the target. The target and the
 * current printer are shared by the whole program, so a started run must be ended before ordinary
 * printing resumes. A non-zero format starts no run and makes a JPEG from a stored PDF instead.
 */
#include "printing/PdfRun.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/OutsideLinks.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <QWidget>

namespace
{

QString withBackslash(const QString &folder)
{
    return folder.endsWith(u'\\') ? folder : folder + u'\\';
}

} // namespace

int ElabPrvwXX(const QString &driver, const QString &folder, const QString &fileName, std::unique_ptr<PdfRun> &run,
               int format, QString &printerName)
{
    // Captured by reference in both lambdas, so the error text names the step reached when it is
    // built.
    QString step = QStringLiteral("1. Change Printer Driver");
    return atRoutineBoundary(
        [&] {
            return QStringLiteral("Sect. ElabPrvwXX() - ") + step + QStringLiteral("\r\n\r\n[") + folder + u'\\' +
                   fileName + u']';
        },
        0,
        [&] {
            // Another driver goes on with -1 but leaves run and printerName untouched, so a later
            // DownDriverPDF finds no run to end.
            if (!report::isPdfPrinter(driver))
                return -1;
            report::Printer &printer = report::currentPrinter();
            if (printerName.isEmpty()) {
                // the printer to put back; on the PDF printer, the first of the system's
                printerName = printer.DeviceName();
                // Restoring the PDF printer itself would be pointless, so another is taken. With
                // no installed printer value(0) gives an empty name, and DownDriverPDF then
                // restores nothing.
                if (report::isPdfPrinter(printerName))
                    printerName = report::installedPrinters().value(0);
            }
            const QString stored = withBackslash(folder) + fileName + QStringLiteral(".PDF");
            if (format == 0) {
                step = QStringLiteral("3. Setting Options");
                // Held locally until the folder exists and the printer is switched; a failure
                // before that leaves the caller's run as it was.
                auto started = std::make_unique<PdfRun>();
                started->storedFile = stored;
                started->hostFile = db::hostPath(stored);
                step = QStringLiteral("2. Starting PDF printer");
                if (!QDir().mkpath(QFileInfo(started->hostFile).absolutePath())) {
                    // the PDF printer cannot write there: the caller must not print
                    ui::MsgBox(DizionMsg(1064) + QStringLiteral(" [ElabPrvwXX()]"), ui::vbCritical);
                    return 0;
                }
                report::setPdfTarget(report::PdfTarget{started->hostFile, GLocale().Iso == QLatin1String("US")});
                step = QStringLiteral("7. Setting Printer");
                printer.setDeviceName(report::pdfPrinterName());
                run = std::move(started);
                return -1;
            }
            step = QStringLiteral("4. Converting File");
            const QString picture =
                GFolders().CartellaCondivisa + QStringLiteral("TEMP\\") + fileName + QStringLiteral(".JPG");
            const QString hostPicture = db::hostPath(picture);
            // A picture left from an earlier conversion would pass the existence check below even
            // if this conversion wrote nothing.
            QFile::remove(hostPicture);
            QDir().mkpath(QFileInfo(hostPicture).absolutePath());
            report::pdfFirstPageToJpeg(db::hostPath(stored), hostPicture);
            step = QStringLiteral("5. Checking File");
            if (!QFileInfo(hostPicture).isFile()) {
                // no picture: the caller must not go on
                ui::MsgBox(DizionMsg(581) + QStringLiteral("!\r\n[") + picture +
                               QStringLiteral("]\r\n\r\n [ElabPrvwXX/1()]"),
                           ui::vbExclamation);
                return 0;
            }
            return -1;
        });
}

void DownDriverPDF(std::unique_ptr<PdfRun> &run, const QString &printerToRestore, int openFlag, QWidget *caller)
{
    if (!run)
        return;
    // Taking the run out of the caller's pointer first makes a second call return at once, even if
    // the ending fails halfway.
    std::unique_ptr<PdfRun> ending = std::move(run);
    if (!ui::isMousePointerHourglass())
        ui::setMousePointerHourglass();
    atRoutineExit(QStringLiteral("Sect. DownDriverPDF()"), [&] {
        // The destructor clears the target even when an exception leaves the block before the
        // explicit call below.
        struct Clearing {
            ~Clearing() { report::setPdfTarget(std::nullopt); }
        } clearing;
        report::Printer &printer = report::currentPrinter();
        // a document left open on the PDF printer ends here: the file is complete
        if (report::isPdfPrinter(printer.DeviceName()) && printer.Page() > 0)
            printer.EndDoc();
        // Checked only after EndDoc, since the file may not be complete earlier. The result
        // decides both whether the hook runs and whether the PDF is opened.
        const bool written = QFileInfo(ending->hostFile).isFile();
        report::setPdfTarget(std::nullopt);
        if (written && ending->written)
            ending->written();
        if (!printerToRestore.isEmpty()) {
            printer.setDeviceName(printerToRestore);
            // The name is read back from the printer after the switch, so the label shows the
            // device actually current.
            if (caller && caller->property("Tag").toString() == QLatin1String("Stampa Etichette"))
                if (QObject *check = caller->findChild<QObject *>(QStringLiteral("LabelCheck")))
                    check->setProperty("text", printer.DeviceName());
        }
        if (openFlag != 0 && caller && written)
            BrowserInternet(ending->storedFile);
    });
}
