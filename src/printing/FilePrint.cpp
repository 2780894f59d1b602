/*
 * Hands existing files to outside programs for printing and waits up to a minute for each program
 * to end. PDF files go through two passes, one that checks them all and one that sends them, while
 * attached documents are checked and sent row by row from a recordset. Both paths turn the stored
 * path into a host path and name the current report printer, unless it is the built-in PDF
 * printer; then the program's own default is used. Problems are shown as messages, and PrintPDFs
 * also returns a code.
 */
#include "printing/FilePrint.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/shell/ProgramLauncher.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// How long a print command may take before it counts as not answering.
constexpr int printCommandWait = 60000;

// The current printer when it is one of the system's (the built-in PDF printer is not).
QString systemPrinter()
{
    const QString name = report::currentPrinter().DeviceName();
    return report::isPdfPrinter(name) ? QString() : name;
}

bool beginsAsPdf(const QString &hostFile)
{
    // Judges the content, not the extension: the first four bytes must be %PDF. A file that cannot
    // be opened or is shorter than that counts as not a PDF.
    QFile f(hostFile);
    return f.open(QIODevice::ReadOnly) && f.read(4) == "%PDF";
}

} // namespace

short PrintPDFs(const QStringList &files)
{
    QString step = QStringLiteral("PDF handler ...");
    QString current;
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    return atRoutineBoundary(
        [&] {
            // The caption is a lambda over references, so it names the step and the file that are
            // current when it is called.
            return QStringLiteral("Sect. PrintPDFs() - ") + step + QStringLiteral("\r\n\r\n[") + lp +
                   QStringLiteral("  ") + current + u']';
        },
        short(0),
        [&]() -> short {
            // All files are checked before the first is sent: if the third of three is missing,
            // none is printed. A failure in the sending pass below comes after earlier files have
            // already gone out.
            for (const QString &file : files) {
                current = file;
                const QString host = db::hostPath(file);
                if (!QFileInfo(host).isFile()) {
                    ui::MsgBox(DizionMsg(560) + QStringLiteral("! (PrintPDFs)\r\n\r\n[") + file + u']',
                               ui::vbInformation);
                    return 0;
                }
                if (!beginsAsPdf(host)) {
                    ui::MsgBox(DizionMsg(60) + QStringLiteral(" (PrintPDFs)\r\n\r\n[") + file + u']',
                               ui::vbExclamation);
                    return 0;
                }
            }
            if (lp.isEmpty()) {
                ui::MsgBox(DizionMsg(562) + QStringLiteral(" (PrintPDFs)"), ui::vbExclamation);
                return 0;
            }
            step = QStringLiteral("Sending PDF's file ...");
            shell::ProgramLauncher &launcher = shell::programLauncher();
            for (const QString &file : files) {
                current = file;
                QStringList arguments;
                if (const QString printer = systemPrinter(); !printer.isEmpty())
                    arguments << QStringLiteral("-d") << printer;
                // The -- ends lp's options, so a file name that begins with a dash is still read
                // as a file.
                arguments << QStringLiteral("--") << db::hostPath(file);
                const qint64 started = launcher.start(lp, arguments);
                if (started == 0) {
                    ui::MsgBox(DizionMsg(1569) + QStringLiteral(" (PrintPDFs)"), ui::vbExclamation);
                    return 0;
                }
                if (!launcher.waitForEnd(started, printCommandWait)) {
                    ui::MsgBox(DizionMsg(1570) + QStringLiteral(" (PrintPDFs-lp)\r\n\r\n[") + lp +
                                   QStringLiteral("\r\n  ") + file + u']',
                               ui::vbExclamation);
                    return 0;
                }
            }
            return -1;
        });
}

void DocStmpFile(const db::RecordsetPtr &attachments, int mode)
{
    QString pathh;
    if (!attachments || (attachments->Bof() && attachments->Eof())) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation);
        return;
    }
    ui::setMousePointerHourglass();
    atRoutineBoundary(
        [&] { return QStringLiteral("Sect. DocStmpFile() [") + pathh.trimmed() + u']'; },
        [&] {
            QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
            if (office.isEmpty())
                office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
            if (mode != 0)
                attachments->MoveFirst();
            while (!attachments->Eof()) {
                pathh = attachments->value(QStringLiteral("PATHH")).toString();
                const QString trimmed = pathh.trimmed();
                // Upper and lower case both match, but just at the end of the path: a.doc is
                // taken, a.docx is passed over.
                if (trimmed.endsWith(QLatin1String(".DOC"), Qt::CaseInsensitive)) {
                    const QString rete = attachments->value(QStringLiteral("RETE")).toString();
                    // RETE is the prefix when it is filled, otherwise the data drive is. With
                    // UnitaDati D and PATHH \DOCS\A.DOC the file is D:\DOCS\A.DOC.
                    const QString file =
                        (rete.trimmed().isEmpty() ? GFolders().UnitaDati + u':' : rete.trimmed()) + trimmed;
                    const QString host = db::hostPath(file);
                    if (!QFileInfo(host).isFile()) {
                        ui::MsgBox(DizionMsg(581) + QStringLiteral("\r\n\r\n[") + file + u']', ui::vbExclamation);
                        // A break and not a return: the remaining rows are given up, yet the move
                        // back to the first row below still runs.
                        break;
                    }
                    // The program is looked up once before the loop, but its lack is told here, so
                    // rows that are not .DOC pass without a message.
                    if (office.isEmpty()) {
                        ui::MsgBox(DizionMsg(131) + QStringLiteral("\r\n\r\n[") + file + u']', ui::vbExclamation);
                        break;
                    }
                    QStringList arguments{QStringLiteral("--headless")};
                    // The --pt option takes the printer's name before the file and -p prints on
                    // the default one, so the host path has to come last.
                    if (const QString printer = systemPrinter(); !printer.isEmpty())
                        arguments << QStringLiteral("--pt") << printer;
                    else
                        arguments << QStringLiteral("-p");
                    arguments << host;
                    shell::ProgramLauncher &launcher = shell::programLauncher();
                    const qint64 started = launcher.start(office, arguments);
                    if (started == 0) {
                        ui::MsgBox(DizionMsg(131) + QStringLiteral("\r\n\r\n[") + file + u']', ui::vbExclamation);
                        break;
                    }
                    launcher.waitForEnd(started, printCommandWait);
                }
                // Modes other than -1 end after one row, whether or not it was a .DOC.
                if (mode != -1)
                    break;
                attachments->MoveNext();
            }
            if (mode != 0 && !(attachments->Bof() && attachments->Eof()))
                attachments->MoveFirst();
        });
    ui::setMousePointerDefault();
}
