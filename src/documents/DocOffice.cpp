/*
 * Opens a document file after a few checks, either from a path or from an attachment row whose
 * path is worked out first. Both DocOffice overloads end in docOfficeOpen, which tries the program
 * configured for the extension and then, in some cases, the desktop's association. They own the
 * step text and pass it by reference, so that messages and the routine boundary can name the stage
 * reached. Messages show the stored path, while the file tests and the opening use its form on
 * this machine.
 */
#include "documents/DocOffice.h"

#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/AttachmentFiles.h"
#include "platform/db/HostPaths.h"
#include "platform/shell/DesktopServices.h"
#include "platform/shell/ProgramLauncher.h"
#include "platform/ui/Prompt.h"

#include <QFileInfo>
#include <QUrl>

namespace
{

// The box of the checks before opening: the message, the path for message 12, the step.
void docOfficeNotice(int message, const QString &path, const QString &step)
{
    // Message 12 is the one that carries the path; callers with another message may pass an empty
    // one.
    QString text = DizionMsg(message);
    if (message == 12)
        text += QStringLiteral("\n[") + path + QStringLiteral("]\n");
    text += QStringLiteral("\n[Sect. DocOffice()]\n[") + step + u']';
    ui::MsgBox(text, ui::vbInformation, zavroTitle);
}

// The message of a program that could not open the file: by the document type when the
// attachments window asked in row mode.
int docOfficeFailureMessage(bool rowMode, int docType, const QString &tag)
{
    // In path mode, and for windows whose tag starts with "Liste Prelievo", the document type is
    // ignored and the general message 583 is used.
    if (!rowMode || tag.startsWith(QLatin1String("Liste Prelievo")))
        return 583;
    switch (docType) {
    case AttachmentDocument:
        return 584;
    case AttachmentSpreadsheet:
        return 585;
    case AttachmentPicture:
        return 582;
    case AttachmentDrawing:
        return 586;
    default:
        return 583;
    }
}

void docOfficeFailure(int message, const QString &commandLine, const QString &step)
{
    ui::MsgBox(DizionMsg(message) + QStringLiteral("\n\n") + commandLine + QStringLiteral("\n(") + step + u')',
               ui::vbInformation, zavroTitle);
}

void docOfficeOpen(const QString &storedPath, bool rowMode, int docType, const QString &tag, QString &step)
{
    step = QStringLiteral("Verifing file ...");
    const QString file = db::hostPath(storedPath);
    // A folder fails this test as well as a missing file.
    if (!QFileInfo(file).isFile()) {
        docOfficeNotice(12, storedPath, step);
        return;
    }
    // The part after the last dot, in capitals: "offer.v2.xlsx" gives "XLSX", and a path without a
    // dot gives an empty extension.
    const qsizetype dot = storedPath.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : storedPath.mid(dot + 1).toUpper();
    if (extension == QLatin1String("RAR") || extension == QLatin1String("ZIP")) {
        docOfficeNotice(60, storedPath, step);
        return;
    }
    const bool workbook =
        extension == QLatin1String("XLS") || extension == QLatin1String("XLSX") || extension == QLatin1String("XLSM");
    step = QStringLiteral("Opening file ...");
    const QStringList &keys = GOptions().CrmChiavi;
    for (int i = 0; i < keys.size(); ++i) {
        // The first blank key ends the table; entries after it are not looked at.
        if (keys.at(i).trimmed().isEmpty())
            break;
        // the keys have three letters: a longer extension never matches one
        if (keys.at(i) != extension)
            continue;
        // value(i) gives an empty string when the list of programs is shorter than that of the
        // keys, which then counts as a program that did not start.
        const QString commandLine = GOptions().CrmValori.value(i).trimmed();
        QStringList arguments = shell::splitCommandLine(commandLine);
        const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
        // the file is one argument, whatever blanks or quotes its path holds
        arguments << file;
        // A non-zero answer from start means the program is running. With "view.exe /r" it is
        // given "/r" and then the file.
        if (!program.isEmpty() && shell::programLauncher().start(program, arguments) != 0)
            return;
        // Other files stop here with a message; the desktop's program is not tried for them once a
        // key has matched.
        if (!workbook) {
            docOfficeFailure(docOfficeFailureMessage(rowMode, docType, tag), commandLine + u' ' + storedPath, step);
            return;
        }
        break; // a workbook whose program did not start opens as any other file
    }
    step = QStringLiteral("Opening file(1) ...");
    // Reached by a mail item without a matching key: it ends silently.
    if (extension == QLatin1String("MSG"))
        return;
    step = QStringLiteral("Opening file(1) ...\n[") + storedPath + u']';
    if (!shell::desktopServices().openUrl(QUrl::fromLocalFile(file)))
        docOfficeFailure(docOfficeFailureMessage(rowMode, docType, tag), storedPath, step);
}

} // namespace

void DocOffice(const QString &path)
{
    QString step = QStringLiteral("Start procedure (login) ...");
    // The title is formed through a function, so it holds the step current at the time of an error
    // and not the one at the start.
    atRoutineBoundary([&] { return QStringLiteral("Sect. DocOffice() - ") + step; },
                      [&] { docOfficeOpen(path, false, -1, QString(), step); });
}

void DocOffice(const db::RecordsetPtr &rows, int docType, const QString &windowTag)
{
    QString step = QStringLiteral("Connect recordset ...");
    atRoutineBoundary([&] { return QStringLiteral("Sect. DocOffice() - ") + step; },
                      [&] {
                          if (!rows || !rows->hasCurrentRecord()) {
                              docOfficeNotice(5, QString(), step);
                              return;
                          }
                          QString path;
                          // Any answer but 0 means no path could be formed from the row.
                          if (DocUnitaRetePath(path, 0, 0, rows) != 0) {
                              docOfficeNotice(581, QString(), step);
                              return;
                          }
                          docOfficeOpen(path, true, docType, windowTag, step);
                      });
}
