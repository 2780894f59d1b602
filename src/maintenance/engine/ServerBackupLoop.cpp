/*
 * Turns a list condition into catalogue names and backs up one catalogue at a time. The caller
 * takes the names from the first function and passes each to the second, which makes the backup
 * and, if asked, an attachable copy in the same folder.
 */
#include "maintenance/engine/ServerBackupLoop.h"

#include "core/CatalogueBackups.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueBackup.h"
#include "platform/db/HostPaths.h"

#include <QFileInfo>
#include <QRegularExpression>

QStringList backupLoopCatalogues(const QString &condition)
{
    QStringList excluded, only;
    // Captures the operator and the quoted name: " AND Name <> 'ditte'" puts DITTE among the
    // excluded.
    static const QRegularExpression part(QStringLiteral("\\bName\\s*(<>|=)\\s*'([^']*)'"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = part.globalMatch(condition); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        (m.captured(1) == QLatin1String("=") ? only : excluded) << m.captured(2).trimmed().toUpper();
    }
    QStringList out;
    for (const QString &catalogue : db::installedCatalogues(programCatalogueTarget(QStringLiteral("DITTE")))) {
        const QString name = catalogue.toUpper();
        // An exclusion wins over an equality, and without equalities every name not excluded
        // stays.
        if (excluded.contains(name) || (!only.isEmpty() && !only.contains(name)))
            continue;
        out << name;
    }
    return out;
}

bool backupLoopCatalogue(const QString &catalogue, bool attachableCopy)
{
    backupProgramCatalogue(catalogue);
    if (!attachableCopy)
        return true;
    const QString backup = db::hostPath(backupFileOf(catalogue));
    return db::writeAttachableCopy(programCatalogueTarget(catalogue), backup,
                                   QFileInfo(backup).absolutePath() + u'/' + catalogue + QStringLiteral(".mdf"));
}
