/*
 * Compares the version recorded for each installed catalogue with the one built into the program
 * and turns a difference into a text for the user. One pass sorts the catalogues into older and
 * newer and keeps the most distant version on each side. A single text comes back: the newer side
 * is reported first, and the older side only when no catalogue is newer. An empty text means that
 * no difference was found or that the versions could not be read, so it does not prove that the
 * server was reached.
 */
#include "core/CatalogueVersions.h"

#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/SchemaVersionNumber.h"
#include "platform/db/CatalogueVersion.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace
{

// "CONTAB, ANNI, …" of a list of catalogues, a few by name.
QString namedCatalogues(const QStringList &names)
{
    // At most six names are written out; with eight catalogues the text ends in " … (8)", which is
    // the total and not the two left out.
    constexpr qsizetype shown = 6;
    QString text = names.mid(0, shown).join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QStringLiteral(" … (%1)").arg(names.size());
    return text;
}

} // namespace

int programCatalogueVersion()
{
    return builtSchemaVersion;
}

QString catalogueVersionProblem()
{
    QMap<QString, int> versions;
    try {
        versions = db::installedCatalogueVersions(
            db::targetOf(connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf"))));
    } catch (const db::DbException &) {
        return {}; // a catalogue that cannot be reached: the opening of the first one says why
    }
    const int own = programCatalogueVersion();
    QStringList older, newer;
    // Both start at the program's own version, so each moves only away from it: with own 12 and
    // catalogues at 9 and 11, `oldest` ends at 9 and `newest` stays 12.
    int oldest = own, newest = own;
    // A QMap is walked in key order, so the names reach the user sorted.
    for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
        if (it.value() < own) {
            older << it.key();
            oldest = std::min(oldest, it.value());
        } else if (it.value() > own) {
            newer << it.key();
            newest = std::max(newest, it.value());
        }
    }
    // the texts are the program's own: the message catalogue may be of another version
    const bool italian = GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT");
    if (!newer.isEmpty())
        return (italian ? QStringLiteral("Gli archivi %1 sono alla versione %2, più recente della versione %3 di "
                                         "questo programma: li ha aggiornati un programma più nuovo. Installare "
                                         "su questa postazione il programma aggiornato (zavro-install --join con "
                                         "il nuovo programma, o --upgrade su una postazione singola).")
                        : QStringLiteral("The catalogues %1 are at version %2, newer than this program's version "
                                         "%3: a newer program upgraded them. Install the updated program on this "
                                         "workstation (zavro-install --join with the new program, or --upgrade on "
                                         "a single workstation)."))
            .arg(namedCatalogues(newer))
            .arg(newest)
            .arg(own);
    // Reached only when no catalogue is newer. The version shown is the lowest found, although the
    // catalogues listed may stand at different ones.
    if (!older.isEmpty())
        return (italian ? QStringLiteral("Gli archivi %1 sono alla versione %2, questo programma richiede la "
                                         "versione %3: aggiornare l'installazione con zavro-install --root %4 "
                                         "--upgrade (una volta per il server), poi avviare di nuovo il programma.")
                        : QStringLiteral("The catalogues %1 are at version %2, this program needs version %3: "
                                         "upgrade the installation with zavro-install --root %4 --upgrade (once "
                                         "for the server), then start the program again."))
            .arg(namedCatalogues(older))
            .arg(oldest)
            .arg(own)
            .arg(QDir::toNativeSeparators(db::installationRoot()));
    return {};
}
