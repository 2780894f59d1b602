// The further administration routines of whole catalogues: dropping one after its backup,
// ending the program's other connections, making one writable, copying one under another
// name through its backup file.

#include "core/AdministrationRun.h"
#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/CatalogueMaintenance.h"
#include "platform/db/CatalogueNames.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// The program's connections from other processes to the catalogue, ended where the engine
// can end them; message 136 names those it cannot. False when some are left.
bool endOthers(const QString &catalogue, const db::SessionTarget &target)
{
    // The pool is cleared before the other connections are dealt with. The list returned holds
    // those still open, so an empty one is success; otherwise the user has been told and the
    // caller must stop.
    db::clearSessionPool();
    const QList<db::CatalogueConnection> left = db::endOtherProgramConnections(target);
    if (left.isEmpty())
        return true;
    administrationMessage(DizionMsg(136) + QStringLiteral(" [") + catalogue + QStringLiteral("]!") + crlf +
                          db::describeConnections(left));
    return false;
}

void removeBackupFile(const QString &catalogue)
{
    // The result is ignored: a backup file that does not exist is no error here.
    QFile::remove(db::hostPath(backupFileOf(catalogue)));
}

} // namespace

// Backs a catalogue up and drops it, returning 0 when done and -1 when it cannot be opened or
// others still use it. The order matters: other connections are ended first, then the backup is
// made, then the program's own connections are closed, and the drop comes last. The name comes
// back resolved, and connectionString and force may be changed for the caller.
int CancellaDBs(QString &connectionString, QString &name, const QString &file, short &force)
{
    QString path = file;
    // The "SLT" mark is not part of the path: it is taken off to work out the name and put back
    // for the silent opening below.
    if (path.startsWith(QLatin1String("SLT")))
        path.remove(0, 3);
    name = catalogueNameIn(name, path);
    QString step = administrationStep(QStringLiteral("CancellaDBs"), QStringLiteral("Connection"), name);
    return runAdministration(step, [&] {
        // Hands the caller a connection string when it brought none; the steps below work with
        // target instead.
        if (connectionString.isEmpty() && GConnections().ConnDitte)
            connectionString = GConnections().ConnDitte->ConnectionString;
        step = administrationStep(QStringLiteral("CancellaDBs"), QStringLiteral("Find file"), name);
        db::SessionTarget target = programCatalogueTarget(name);
        if (!db::catalogueExists(target)) {
            // one the installation does not keep in its place: its file, opened silently, is
            // the catalogue dropped, in forcing mode; no file that opens, nothing to drop
            QString silent = QStringLiteral("SLT") + path;
            ConnectionPtr opened;
            db::RecordsetPtr none;
            // The file is opened just to learn its target from the connection, which is closed
            // again so that it does not stand in the way of the drop.
            if (ApriDBAdo(nullptr, nullptr, silent, QString(), opened, none) != 0)
                return -1;
            target = db::targetOf(opened->ConnectionString);
            closeIfOpen(opened);
            force = -1;
            QCoreApplication::processEvents();
        }
        // Here force changes the wording of the step and nothing else; endOthers is called in
        // either mode.
        step =
            administrationStep(QStringLiteral("CancellaDBs"),
                               force != 0 ? QStringLiteral("Set Single_User") : QStringLiteral("2-Limited Use"), name);
        if (!endOthers(name, target))
            return -1;
        // the catalogue's own backup, in place of the server's master database
        step = administrationStep(QStringLiteral("CancellaDBs"), QStringLiteral("Backup"), name);
        // An exception from the backup leaves the routine before the drop is reached.
        backupCatalogueAs(target, name);
        QCoreApplication::processEvents();
        step = administrationStep(QStringLiteral("CancellaDBs"), QStringLiteral("3-Store Procedure"), name);
        closeOwnConnections({name});
        db::dropCatalogue(target);
        QCoreApplication::processEvents();
        return 0;
    });
}

// Ends the connections of other processes to one catalogue, or to the installed ones when name is
// blank. It goes through the whole list before reporting, so a single message names the
// connections left, and the result is then -1.
int SConnettiDBs0(QString &name, const QString &folder, short keepDitte)
{
    if (!name.trimmed().isEmpty())
        name = catalogueNameIn(name, folder);
    QString step = administrationStep(QStringLiteral("SConnettiDBs0"), QStringLiteral("Find file db(s)"), name);
    return runAdministration(step, [&] {
        QStringList catalogues;
        if (!name.trimmed().isEmpty())
            catalogues << name;
        else
            catalogues = db::installedCatalogues(programCatalogueTarget(QStringLiteral("DITTE")));
        step = administrationStep(QStringLiteral("SConnettiDBs0"), QStringLiteral("Execute Store Procedure"), name);
        QList<db::CatalogueConnection> left;
        db::clearSessionPool();
        for (const QString &catalogue : std::as_const(catalogues)) {
            // A nonzero keepDitte spares DITTE even when it is the one catalogue named; the
            // routine then returns 0 without ending a connection.
            if (keepDitte != 0 && catalogue == QLatin1String("DITTE"))
                continue;
            const db::SessionTarget target = programCatalogueTarget(catalogue);
            // A catalogue that does not exist is passed over and does not count as a failure.
            if (db::catalogueExists(target))
                left += db::endOtherProgramConnections(target);
        }
        QCoreApplication::processEvents();
        if (!left.isEmpty()) {
            administrationMessage(DizionMsg(136) + QStringLiteral(" [") + name + QStringLiteral("]!") + crlf +
                                  db::describeConnections(left));
            return -1;
        }
        return 0;
    });
}

int ReadWriteDBs(QString &name, const QString &folder)
{
    name = catalogueNameIn(name, folder);
    return runAdministration(QStringLiteral("ReadWriteDBs()"), [&] {
        const db::SessionTarget target = programCatalogueTarget(name);
        if (!db::catalogueExists(target))
            return -1;
        // Empty means success. The damage check runs last and overwrites "Read_Only", so a
        // catalogue with both troubles is reported as "Suspect".
        QString state;
        if (!db::makeCatalogueWritable(target))
            state = QStringLiteral("Read_Only");
        // a damaged catalogue is told, never repaired by dropping data
        if (!db::catalogueDamage(target).isEmpty())
            state = QStringLiteral("Suspect");
        QCoreApplication::processEvents();
        if (state.isEmpty())
            return 0;
        administrationMessage(DizionMsg(227) + u' ' + folder + u'!' + crlf + QStringLiteral("[ReadWriteDBs()->") +
                              state + u']');
        return -1;
    });
}

// Copies source through its backup file. An empty mode backs up and restores into target; "*"
// stops after the backup; "**" skips it and restores from the backup file already there; any other
// text names the catalogue to restore into. The source name comes back trimmed and in capitals.
int CopiaDBs(QString &source, const QString &target, const QString &dataFolder, const QString &logicalName,
             short &safety, QString &mode)
{
    (void)logicalName; // a catalogue's file is one file with no logical names
    source = source.trimmed().toUpper();
    const QString targetName = target.trimmed().toUpper();
    QString step = administrationStep(QStringLiteral("CopiaDBs"), QStringLiteral("Find file"), source);
    // Set inside the run and read after it, so the clean-up deletes a target backup only if this
    // call made it.
    bool targetBackedUp = false;
    const int result = runAdministration(step, [&] {
        if (!db::catalogueExists(programCatalogueTarget(source))) {
            administrationMessage(DizionMsg(581) + crlf + u'[' + targetName + u']');
            return -1;
        }
        db::requireProgramCatalogue(targetName);
        if (mode != QLatin1String("**")) {
            step = administrationStep(QStringLiteral("CopiaDBs"), QStringLiteral("Backup"), source);
            backupProgramCatalogue(source);
            step = administrationStep(QStringLiteral("CopiaDBs"), QStringLiteral("Backup"), targetName);
            // When target and source are the same, the backup just made already covers both.
            if (safety != 0 && targetName != source && db::catalogueExists(programCatalogueTarget(targetName))) {
                backupProgramCatalogue(targetName);
                targetBackedUp = true;
            }
            if (mode == QLatin1String("*"))
                return 0;
        }
        // From here mode is a catalogue name for the caller too, and the clean-up no longer sees
        // "**", so it removes the source's backup in that case as well.
        if (mode.isEmpty() || mode == QLatin1String("**"))
            mode = targetName;
        const QString into = mode.trimmed().toUpper();
        step = administrationStep(QStringLiteral("CopiaDBs"), QStringLiteral("Restore"), into);
        // A blank dataFolder accepts the installation's place; a given one must be the folder of
        // storedFile once both are absolute, or the exception ends the copy before the restore.
        const db::SessionTarget restored = programCatalogueTarget(into);
        // the catalogue's file lives where the installation keeps it: another folder is refused
        if (!dataFolder.trimmed().isEmpty() && QDir(db::hostPath(dataFolder)).absolutePath() !=
                                                   QFileInfo(db::hostPath(restored.storedFile)).absolutePath())
            throw db::DbException(
                db::adErrStatement,
                QStringLiteral("The database %1 cannot be placed in the folder \"%2\".").arg(into, dataFolder));
        // the restore replaces the target whole or leaves it as it was: no drop before it
        restoreProgramCatalogue(into, source);
        QCoreApplication::processEvents();
        return 0;
    });
    // The clean-up also runs after a failed copy. It stands outside runAdministration and so has
    // its own catch, which returns -1 even if the copy itself succeeded.
    step = administrationStep(QStringLiteral("CopiaDBs"), QStringLiteral("Delete temporary file"), source);
    try {
        // With "*" the source's backup is the product and stays. The name test keeps a file from
        // being deleted for a name that is no program catalogue.
        if (mode != QLatin1String("*") && db::isProgramCatalogue(source))
            removeBackupFile(source);
        if (safety != 0) {
            safety = 0;
            // the target's own backup is kept only when the copy failed
            if (targetBackedUp && result == 0)
                removeBackupFile(targetName);
        }
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), step);
        return -1;
    }
    return result;
}
