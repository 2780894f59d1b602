/*
 * Maps the program's catalogue names to session targets and backup files, and hands both to the
 * data layer that does the copying and restoring. Stored paths are built first and turned into
 * host paths only when a file is to be used. Single and set operations share the same file names,
 * so a set backup and a single backup of one catalogue write to the same place. Restores that
 * stopped halfway are settled separately, from the folder that holds the set's mark.
 */
#include "core/CatalogueBackups.h"

#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "platform/db/CatalogueBackup.h"
#include "platform/db/CatalogueNames.h"
#include "platform/db/CatalogueRestoreJournal.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"

#include <QDir>
#include <QFileInfo>

QString catalogueNameIn(const QString &baseName, const QString &folder)
{
    // NomeDbDitta rewrites `name` in place, so it is given the name already trimmed and in upper
    // case.
    QString name = baseName.trimmed().toUpper();
    NomeDbDitta(name, folder);
    return name;
}

db::SessionTarget programCatalogueTarget(const QString &catalogue)
{
    db::requireProgramCatalogue(catalogue);
    // PathAltro wins when it is set. The fallback is joined to PathZavro without a separator, so
    // PathZavro has to end in a backslash.
    const QString root =
        GFolders().PathAltro.isEmpty() ? GFolders().PathZavro + QStringLiteral("ALTRO\\") : GFolders().PathAltro;
    return db::targetOf(
        connectionStringFor(db::catalogueFile(catalogue.toUpper(), root + QStringLiteral("DITTE.mdf"))));
}

QString backupFileOf(const QString &catalogue)
{
    db::requireProgramCatalogue(catalogue);
    QString folder = GFolders().CartellaCondivisa.trimmed();
    if (folder.isEmpty())
        throw db::DbException(db::adErrGeneralFailure,
                              QStringLiteral("The installation names no shared folder for the backup files."));
    // The setting may come with or without its final backslash; without this, "D:\DATI" would give
    // "D:\DATITEMP\" instead of "D:\DATI\TEMP\".
    if (!folder.endsWith(u'\\'))
        folder += u'\\';
    return folder + QStringLiteral("TEMP\\") + catalogue.toUpper() + QStringLiteral(".bak");
}

QString resetCopyFileOf(const QString &catalogue)
{
    const QString file = backupFileOf(catalogue);
    // One past the last backslash, so the left part keeps it: "…\TEMP\CONTAB002.bak" becomes
    // "…\TEMP\AZZERA-CONTAB002.bak".
    const qsizetype folder = file.lastIndexOf(u'\\') + 1;
    return file.left(folder) + QStringLiteral("AZZERA-") + file.mid(folder);
}

namespace
{
// A stored file on this machine, its folder made when missing.
QString hostFileIn(const QString &stored)
{
    const QString file = db::hostPath(stored);
    QDir().mkpath(QFileInfo(file).path());
    return file;
}
QString hostBackupFile(const QString &catalogue)
{
    return hostFileIn(backupFileOf(catalogue));
}
} // namespace

void backupProgramCatalogue(const QString &catalogue, const QString &storedFile)
{
    // Resolved before the file path, so a name that is not the program's throws before any folder
    // is made.
    const db::SessionTarget target = programCatalogueTarget(catalogue);
    db::backupCatalogue(target, storedFile.isEmpty() ? hostBackupFile(catalogue) : hostFileIn(storedFile));
}

void restoreProgramCatalogue(const QString &catalogue, const QString &source)
{
    // The source decides which file is read and the catalogue which one is replaced: CONTAB002
    // with source CONTAB001 is restored from CONTAB001.bak. `from` is passed on as well, since the
    // backup was taken under that name.
    const QString from = source.isEmpty() ? catalogue.toUpper() : source.toUpper();
    db::requireProgramCatalogue(from);
    db::restoreCatalogue(programCatalogueTarget(catalogue), hostBackupFile(from), from);
}

void backupCatalogueAs(const db::SessionTarget &target, const QString &catalogue)
{
    // Only `catalogue` is checked against the program's names, through backupFileOf; `target` goes
    // to the data layer as given.
    db::backupCatalogue(target, hostBackupFile(catalogue));
}

QString backupSetMarkOf()
{
    // DITTE serves only to obtain the backups folder; its own file name is cut off.
    const QString file = backupFileOf(QStringLiteral("DITTE"));
    return file.left(file.lastIndexOf(u'\\') + 1) + QStringLiteral("ARCHIVI.set");
}

namespace
{
// Pairs each catalogue with its backup file in the caller's order. The list is complete before the
// data layer is called, so one wrong name throws before any catalogue is backed up or restored.
QList<db::BackupSetMember> setMembers(const QStringList &catalogues)
{
    QList<db::BackupSetMember> members;
    for (const QString &c : catalogues)
        members << db::BackupSetMember{programCatalogueTarget(c), hostBackupFile(c)};
    return members;
}
} // namespace

void backupProgramCatalogueSet(const QStringList &catalogues, const std::function<void(const QString &catalogue)> &step)
{
    db::backupCatalogueSet(setMembers(catalogues), hostFileIn(backupSetMarkOf()), step);
}

void restoreProgramCatalogueSet(const QStringList &catalogues, bool &begun,
                                const std::function<void(const QString &catalogue)> &step)
{
    db::restoreCatalogueSet(setMembers(catalogues), hostFileIn(backupSetMarkOf()), begun, step);
}

StoppedRestores settleStoppedRestores()
{
    StoppedRestores out;
    QString folder;
    try {
        // Uses hostPath and not hostFileIn, so that looking for stopped restores does not create
        // the folder.
        const QString mark = db::hostPath(backupSetMarkOf());
        folder = QFileInfo(mark).absolutePath();
    } catch (const db::DbException &) {
        return out; // no shared folder: no backups, and no restore of them
    }
    // the texts are the program's own: the message catalogue may be one of the catalogues
    const bool italian = GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT");
    // An early return keeps what was already added to `settled`, so the caller may get settled
    // restores together with a refusal or a left journal.
    for (const db::InterruptedRestore &r : db::settleInterruptedRestores(folder)) {
        switch (r.outcome) {
        case db::RestoreOutcome::Finished:
        case db::RestoreOutcome::Undone:
            out.settled << SettledRestore{r.outcome == db::RestoreOutcome::Finished ? 11240 : 11241, r.catalogues};
            // Tested after the restore is added to `settled`, so its outcome can still be told
            // along with the journal that stayed behind.
            if (!r.journalLeft.isEmpty()) {
                out.journalLeft = r.journalLeft;
                return out;
            }
            break;
        case db::RestoreOutcome::InProgress:
            out.refusal = (italian ? QStringLiteral("Gli archivi sono in corso di ripristino dalle copie di sicurezza "
                                                    "(processo %1): avviare il programma quando il ripristino è "
                                                    "terminato.")
                                   : QStringLiteral("The catalogues are being restored from their backups (process "
                                                    "%1): start the program once the restore has ended."))
                              .arg(r.process);
            return out;
        case db::RestoreOutcome::Failed:
            // Both values go into one arg call, which fills the placeholders in a single pass;
            // chained calls would also replace a "%2" that happened to occur in the problem text.
            out.refusal =
                (italian ? QStringLiteral("Un ripristino degli archivi interrotto non può essere né completato né "
                                          "annullato: %1\nLa cartella \"%2\" ne conserva le copie; il programma non "
                                          "apre gli archivi finché c'è.")
                         : QStringLiteral("A restore of the catalogues that stopped halfway can be neither finished "
                                          "nor undone: %1\nThe folder \"%2\" keeps its copies; the program does not "
                                          "open the catalogues while it is there."))
                    .arg(r.problem, QDir::toNativeSeparators(r.workFolder));
            return out;
        }
    }
    return out;
}

QString settledRestoreText(const SettledRestore &restore)
{
    return DizionMsg(restore.message) + QStringLiteral("\n[") + restore.catalogues.join(QStringLiteral(", ")) + u']';
}

QString journalLeftText(const QString &journal)
{
    // The path appears only where the text of message 11242 holds a %1, so an edited or translated
    // message has to keep it.
    return DizionMsg(11242).arg(QDir::toNativeSeparators(journal));
}
