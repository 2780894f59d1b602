/*
 * Settles the restores that stopped in the TEMP folder under an installation's shared folder and
 * tells whether its catalogues may be opened. The outcomes are gone through in order: finished and
 * undone ones are noted and passed, and the first that blocks the opening ends the loop with its
 * reason as the result.
 */
#include "install/StoppedRestores.h"

#include "install/CatalogueTexts.h"
#include "platform/db/CatalogueRestoreJournal.h"
#include "platform/db/HostPaths.h"

#include <QDir>

QString settleStoppedRestoresOf(const QString &sharedFolder, const QString &messagesFile, QStringList *changes)
{
    // With no shared folder there is nowhere to look, which counts as nothing to settle.
    if (sharedFolder.trimmed().isEmpty())
        return {};
    QString stored = sharedFolder.trimmed();
    if (!stored.endsWith(u'\\'))
        stored += u'\\';
    const QString folder = db::hostPath(stored + QStringLiteral("TEMP"));
    const CatalogueTexts texts = readCatalogueTexts(messagesFile);
    for (const db::InterruptedRestore &r : db::settleInterruptedRestores(folder)) {
        switch (r.outcome) {
        // The caller may pass no list; a journal left behind still blocks the opening then.
        case db::RestoreOutcome::Finished:
        case db::RestoreOutcome::Undone:
            if (changes)
                *changes << texts.english.value(r.outcome == db::RestoreOutcome::Finished ? 11240 : 11241) +
                                QStringLiteral(" [") + r.catalogues.join(QStringLiteral(", ")) + u']';
            // its journal left behind would have the restore settled again over the upgrade
            if (!r.journalLeft.isEmpty())
                return texts.english.value(11242).arg(QDir::toNativeSeparators(r.journalLeft));
            break;
        case db::RestoreOutcome::InProgress:
            return QStringLiteral("The catalogues are being restored from their backups (process %1): run the "
                                  "installer again once the restore has ended. Nothing was changed.")
                .arg(r.process);
        case db::RestoreOutcome::Failed:
            return QStringLiteral("A restore of the catalogues that stopped halfway can be neither finished nor "
                                  "undone: %1 The folder \"%2\" keeps its copies. Nothing was changed.")
                .arg(r.problem, QDir::toNativeSeparators(r.workFolder));
        }
    }
    return {};
}
