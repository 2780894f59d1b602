// The process log (see ProcessLog.h).

#include "core/ProcessLog.h"
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QSysInfo>
#include <memory>
#include <stdexcept>

namespace
{

const char *const legacyEncoding = "windows-1252";
const QString kBanner = QStringLiteral("# @/ Zavro - process log");

// The open logs by the callers' file numbers.
QMap<short, std::shared_ptr<QFile>> &openLogs()
{
    static QMap<short, std::shared_ptr<QFile>> logs;
    return logs;
}

// A workstation or user name as a part of a file name: letters, digits, '-' and '_' only.
QString namePart(const QString &name)
{
    // "PC 01.lan" becomes "PC_01_lan"; a blank name becomes "_", so no part of the file name is
    // empty.
    QString part = name.trimmed();
    part.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return part.isEmpty() ? QStringLiteral("_") : part;
}

void writeLine(QFile &file, const QString &line)
{
    const QString text = line + QStringLiteral("\r\n");
    QStringEncoder legacy(legacyEncoding);
    // Without a converter for the code page the text falls back to Latin-1, which has no euro
    // sign, for example.
    const QByteArray bytes = legacy.isValid() ? QByteArray(legacy.encode(text)) : text.toLatin1();
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error(file.errorString().toStdString());
}

QString inBrackets(const QString &path)
{
    return QStringLiteral("[") + path + QStringLiteral("]");
}

} // namespace

// The path is in stored form, and callers pass it through db::hostPath before touching the disk.
// The process number isn't part of it, so a user's next process on the same workstation replaces
// the log.
QString LogFile_Path()
{
    return GFolders().CartellaCondivisa + QStringLiteral("Temp\\LogFile_Process_") +
           namePart(QSysInfo::machineHostName()) + u'_' + namePart(GSession().Utente) + QStringLiteral(".txt");
}

void LogFile_Open(short processNumber, const QVariant &processName, QString &status, short fileNumber)
{
    const QString path = LogFile_Path();
    status = QStringLiteral("Opening log-file ...\n") + inBrackets(db::hostPath(path));
    atRoutineBoundary(QStringLiteral("Sect. LogFile_Open()\n\n") + inBrackets(db::hostPath(path)), [&] {
        // Dropping the entry closes a log still open under this number once its last reference
        // goes; Windows would otherwise refuse to delete the file.
        openLogs().remove(fileNumber);
        const QString file = db::hostPath(path);
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw std::runtime_error(QStringLiteral("The log-file cannot be deleted").toStdString());
        QCoreApplication::processEvents();
        auto log = std::make_shared<QFile>(file);
        if (!log->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(log->errorString().toStdString());
        writeLine(*log, kBanner);
        writeLine(*log, QStringLiteral("# Execution Process(%1) '%2'          Date %3")
                            .arg(processNumber)
                            .arg(processName.toString(),
                                 vb::Format(GSession().DataLavoro.toDouble(), QStringLiteral("0#/##/##"))));
        writeLine(*log, QString());
        log->flush();
        // Registered only after the heading is written: if a step before fails, the number has no
        // log and LogFile_Write returns false.
        openLogs().insert(fileNumber, log);
        QCoreApplication::processEvents();
    });
}

// False means only that no log is open under the number. A failed write throws to the caller,
// since no routine boundary surrounds it here. Lines aren't flushed one by one, so the last ones
// may reach the disk only at closing.
bool LogFile_Write(short fileNumber, const QString &line)
{
    const auto log = openLogs().value(fileNumber);
    if (!log)
        return false;
    writeLine(*log, line);
    return true;
}

void LogFile_Close(short showMessage, short fileNumber)
{
    const QString path = LogFile_Path();
    atRoutineBoundary(QStringLiteral("Sect. LogFile_Close()"), [&] {
        AttesaRnd(4, 0);
        // take() frees the number before the last line is written, so it is free even if that
        // write fails, and a second closing ends in the error below.
        const auto log = openLogs().take(fileNumber);
        if (!log)
            throw std::runtime_error(QStringLiteral("No log-file is open").toStdString());
        writeLine(*log, QStringLiteral("End Process!"));
        QCoreApplication::processEvents();
        // Closing before the box flushes the file, so the user can open the complete log while the
        // message is still on the screen.
        log->close();
        // the user is shown where the log is on this machine, not the stored drive letter
        if (showMessage != 0)
            ui::MsgBox(DizionMsg(552) + QStringLiteral("!\n\n") + inBrackets(db::hostPath(path)), ui::vbInformation,
                       QStringLiteral("Zavro"));
    });
}
