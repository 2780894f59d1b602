/*
 * Compacts catalogues one after the other through CompattaDBs, which returns 0 on success. Both
 * public functions do their work inside atRoutineExit and carry the outcome out in a local flag
 * that starts as false. ComprsDB goes from the shared folder to the company folder, with two
 * clean-ups on the way that must come before the compaction of the catalogue they touch: the
 * placeholder translations in ARTICOLI and the scratch tables in CONTAB.
 */
#include "maintenance/engine/CatalogueCompression.h"

#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/GlobalFolders.h"
#include "core/MaintenanceServices.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"

#include <QStringList>

namespace
{

// Compacts one catalogue of `folder`; "SLT" before the folder makes the opening silent.
bool compress(const QString &folder, const QString &base, short identityMode, bool silent = false)
{
    QString connection;
    QString name = base;
    // The folder is joined to the name as it is, so it must end with its separator: a silent run
    // on "C:\D\" and PRODUZ passes "SLTC:\D\PRODUZ.mdf".
    return CompattaDBs(connection, name,
                       (silent ? QStringLiteral("SLT") : QString()) + folder + base + QStringLiteral(".mdf"),
                       identityMode) == 0;
}

bool compressAll(const QString &folder, const QStringList &bases, short identityMode, bool silent = false)
{
    // The list order is the working order; after a failure the catalogues behind it are not
    // touched.
    for (const QString &base : bases)
        if (!compress(folder, base, identityMode, silent))
            return false;
    return true;
}

void hourglass()
{
    if (!ui::isMousePointerHourglass())
        ui::setMousePointerHourglass();
}

// True when the company's ARTICOLI has the article translations.
bool hasTranslations(const QString &companyFolder)
{
    // Asked before the delete on tbLingArt, so that a company without the table never reaches
    // BloccaTbDBs. The connection is closed again before ARTICOLI is worked on.
    db::Connection articles;
    articles.Open(connectionStringFor(companyFolder + QStringLiteral("ARTICOLI.mdf")));
    bool found = false;
    for (const CatalogueTable &t : catalogueTables(*articles.session()))
        found = found || t.name.compare(QLatin1String("tbLingArt"), Qt::CaseInsensitive) == 0;
    articles.Close();
    return found;
}

} // namespace

bool ComprsDB(const QString &companyFolder, bool afterReset, short force, short identityMode)
{
    // A return inside the lambda leaves only the lambda; the flag is then still false, which is
    // what the caller gets for a run that stopped early.
    bool whole = false;
    atRoutineExit(QStringLiteral("Sect. ComprsDB()"), [&] {
        hourglass();
        const QString altro = GFolders().PathAltro;
        if (afterReset && !compress(altro, QStringLiteral("DITTE"), identityMode))
            return;
        if (!compressAll(altro, {QStringLiteral("DIZIONARI"), QStringLiteral("VARIE"), QStringLiteral("DOCTRANSF")},
                         identityMode) ||
            !compress(companyFolder, QStringLiteral("CLIENTI"), identityMode))
            return;
        // the translations table comes with the articles' languages: passed over until then
        if (afterReset && hasTranslations(companyFolder) &&
            BloccaTbDBs(QStringLiteral("ARTICOLI"), companyFolder, QStringLiteral("tbLingArt"), force,
                        QStringLiteral("DELETE FROM tbLingArt WHERE DESCRIZIONE = '*****'")) != 0)
            return;
        // CONTAB is left out of this list because its scratch tables have to be dropped first.
        if (!compressAll(companyFolder,
                         {QStringLiteral("ARTICOLI"), QStringLiteral("MOVIMENT"), QStringLiteral("CONTABPN"),
                          QStringLiteral("BOLLE"), QStringLiteral("FATTURE"), QStringLiteral("XIMPOSTAZ"),
                          QStringLiteral("ANNI")},
                         identityMode))
            return;
        // the scratch tables of CONTAB go before it is compacted; a missing one is no error
        QString file = companyFolder + QStringLiteral("CONTAB.mdf");
        ConnectionPtr contab;
        db::RecordsetPtr none;
        if (ApriDBAdo(nullptr, nullptr, file, QString(), contab, none) != 0)
            return;
        // A drop that does not return 0 is tried once more with 0 as the last argument. That
        // second result is not read, so a scratch table that refuses to go does not stop the run.
        for (const QString &scratch : {QStringLiteral("tbTemp"), QStringLiteral("tbTemp1")})
            if (CancTBAdo(contab, scratch, 1) != 0)
                CancTBAdo(contab, scratch, 0);
        compress(companyFolder, QStringLiteral("CONTAB"), identityMode);
        whole = true;
    });
    return whole;
}

bool ComprsDBxx(const QString &companyFolder, short programCode, short force, short identityMode)
{
    (void)force; // the compactions take their catalogue whole
    bool whole = false;
    atRoutineExit(QStringLiteral("Sect. ComprsDBxx()"), [&] {
        hourglass();
        switch (programCode) {
        case 2:
            whole =
                compressAll(companyFolder, {QStringLiteral("PRODUZ"), QStringLiteral("COMMESSE")}, identityMode, true);
            break;
        case 3:
            whole = compressAll(companyFolder, {QStringLiteral("CONTAB"), QStringLiteral("CONTABPN")}, identityMode);
            break;
        case 4:
            // The second compaction runs only if the first succeeded. CONTRATTI is opened
            // silently, BOLLE is not.
            whole = compress(companyFolder, QStringLiteral("CONTRATTI"), identityMode, true) &&
                    compress(companyFolder, QStringLiteral("BOLLE"), identityMode);
            break;
        default:
            // Codes 0 and 1 compact PRODUZ; a code above 4 compacts nothing and gives false.
            whole = programCode <= 1 && compress(companyFolder, QStringLiteral("PRODUZ"), identityMode, true);
        }
    });
    return whole;
}
