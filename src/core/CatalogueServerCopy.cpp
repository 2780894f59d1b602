#include "core/CatalogueServerCopy.h"

#include "core/AdministrationRun.h"
#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "platform/db/CatalogueBackup.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace
{

// The delay, a number read as hhmmss, in milliseconds.
qint64 serverCopyDelay(double delay)
{
    const qint64 n = qint64(delay);
    return ((n / 10000) * 3600 + (n / 100 % 100) * 60 + n % 100) * 1000;
}

// Waits `ms` milliseconds letting window messages run.
void serverCopyWait(qint64 ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

QString serverCopyStep(const QString &step, const QString &catalogue)
{
    return QStringLiteral("Sect. (S10-CopiaDBsSS) ") + step + QStringLiteral(" ... (") + catalogue + u')';
}

} // namespace

int CopiaDBsSS(const QString &source, const QString &target, const db::Connection &targetServer,
               const QString &targetShared, const QString &targetDataFolder, double delay, short mode, int windowStyle)
{
    (void)windowStyle; // the file is copied by the program, not by a command in a window
    const QString from = source.trimmed().toUpper();
    const QString into = target.trimmed().toUpper();
    QString step = QStringLiteral("Sect. (S10-CopiaDBsSS) Connection ... ");
    return runAdministration(step, [&] {
        // the other server: its engine, server line and login, from its open connection
        if (targetServer.State() != db::adStateOpen)
            throw db::DbException(db::adErrGeneralFailure,
                                  QStringLiteral("The connection to the other server is not open."));
        db::SessionTarget there = db::targetOf(targetServer.ConnectionString);
        there.catalogue = into;
        there.storedFile = targetDataFolder + into + QStringLiteral(".mdf");

        step = serverCopyStep(QStringLiteral("Backup"), from);
        const QString here = GFolders().CartellaCondivisa + QStringLiteral("TEMP\\") + into + QStringLiteral(".bak");
        db::backupCatalogue(programCatalogueTarget(from), db::hostPath(here));
        serverCopyWait(serverCopyDelay(delay));
        AttesaRnd(2, 0);

        step = serverCopyStep(QStringLiteral("Copying database(s)"), into);
        const QString copied = db::hostPath(targetShared + QStringLiteral("\\TEMP\\") + into + QStringLiteral(".bak"));
        QDir().mkpath(QFileInfo(copied).absolutePath());
        QFile::remove(copied + QStringLiteral(".part"));
        // written under another name and put in place whole, so that the other side never
        // restores half a file
        if (!QFile::copy(db::hostPath(here), copied + QStringLiteral(".part")) ||
            (QFile::exists(copied) && !QFile::remove(copied)) ||
            !QFile::rename(copied + QStringLiteral(".part"), copied))
            throw db::DbException(db::adErrGeneralFailure,
                                  QStringLiteral("The backup file could not be copied to \"%1\".").arg(copied));
        AttesaRnd(2, 30);

        step = serverCopyStep(QStringLiteral("Restore database (Client)"), into);
        if (mode != 0) {
            // the target to this copy alone: the program's other connections to it end first
            db::endOtherProgramConnections(there);
            serverCopyWait(serverCopyDelay(delay));
        }
        db::restoreCatalogue(there, copied, from);
        if (mode != 0)
            serverCopyWait(serverCopyDelay(delay));
        QCoreApplication::processEvents();
        return 0;
    });
}
