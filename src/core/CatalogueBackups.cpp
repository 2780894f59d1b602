#include "core/CatalogueBackups.h"

#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "platform/db/CatalogueBackup.h"
#include "platform/db/CatalogueNames.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"

#include <QDir>
#include <QFileInfo>

QString catalogueNameIn(const QString &baseName, const QString &folder)
{
    QString name = baseName.trimmed().toUpper();
    NomeDbDitta(name, folder);
    return name;
}

db::SessionTarget programCatalogueTarget(const QString &catalogue)
{
    db::requireProgramCatalogue(catalogue);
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
    if (!folder.endsWith(u'\\'))
        folder += u'\\';
    return folder + QStringLiteral("TEMP\\") + catalogue.toUpper() + QStringLiteral(".bak");
}

QString resetCopyFileOf(const QString &catalogue)
{
    const QString file = backupFileOf(catalogue);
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
    const db::SessionTarget target = programCatalogueTarget(catalogue);
    db::backupCatalogue(target, storedFile.isEmpty() ? hostBackupFile(catalogue) : hostFileIn(storedFile));
}

void restoreProgramCatalogue(const QString &catalogue, const QString &source)
{
    const QString from = source.isEmpty() ? catalogue.toUpper() : source.toUpper();
    db::requireProgramCatalogue(from);
    db::restoreCatalogue(programCatalogueTarget(catalogue), hostBackupFile(from), from);
}

QString backupSetMarkOf(const QString &companyFolder)
{
    const QString file = backupFileOf(QStringLiteral("DITTE"));
    const QString code = catalogueNameIn(QStringLiteral("ANNI"), companyFolder).mid(4);
    return file.left(file.lastIndexOf(u'\\') + 1) + QStringLiteral("DITTA") +
           (code.isEmpty() ? QStringLiteral("001") : code) + QStringLiteral(".set");
}

namespace
{
QList<db::BackupSetMember> setMembers(const QStringList &catalogues)
{
    QList<db::BackupSetMember> members;
    for (const QString &c : catalogues)
        members << db::BackupSetMember{programCatalogueTarget(c), hostBackupFile(c)};
    return members;
}
} // namespace

void backupProgramCatalogueSet(const QStringList &catalogues, const QString &companyFolder,
                               const std::function<void(const QString &catalogue)> &step)
{
    db::backupCatalogueSet(setMembers(catalogues), hostFileIn(backupSetMarkOf(companyFolder)), step);
}

void restoreProgramCatalogueSet(const QStringList &catalogues, const QString &companyFolder, bool &begun,
                                const std::function<void(const QString &catalogue)> &step)
{
    db::restoreCatalogueSet(setMembers(catalogues), hostFileIn(backupSetMarkOf(companyFolder)), begun, step);
}
