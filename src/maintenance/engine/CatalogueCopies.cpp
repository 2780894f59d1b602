/*
 * Works out which catalogues a backup or a restore covers, and records the date of a backup; it
 * copies nothing itself. catalogueCopySet starts from the known names of one company and tests
 * each for existence, while installationCopySet starts from the installed catalogues and derives
 * the companies from their names. Both full lists put company catalogues before the shared ones.
 */
#include "maintenance/engine/CatalogueCopies.h"

#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueNames.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"

#include <QFileInfo>

namespace
{

// The shared catalogues in the order they are copied, after the company's.
const QStringList sharedOrder = {QStringLiteral("VARIE"), QStringLiteral("DOCTRANSF"), QStringLiteral("DIZIONARI"),
                                 QStringLiteral("DITTE")};

bool exists(const QString &catalogue)
{
    // A database error counts as "not there", so that one catalogue that cannot be asked about
    // drops out of the list instead of ending it.
    try {
        return db::catalogueExists(programCatalogueTarget(catalogue));
    } catch (const db::DbException &) {
        return false;
    }
}

} // namespace

QStringList catalogueCopySet(const QString &companyFolder, const QString &baseName, bool withShared)
{
    const QString base = baseName.trimmed().toUpper();
    if (!base.isEmpty()) {
        // For company 002, CONTAB becomes "CONTAB002", while DITTE keeps its plain name. Unlike
        // the full list below, a named catalogue is not passed through exists().
        const QString name = db::sharedCatalogueNames().contains(base) ? base : catalogueNameIn(base, companyFolder);
        db::requireProgramCatalogue(name);
        return {name};
    }
    QStringList set;
    for (const QString &c : db::companyCatalogueNames()) {
        const QString name = catalogueNameIn(c, companyFolder);
        if (exists(name))
            set << name;
    }
    if (withShared)
        for (const QString &s : sharedOrder)
            if (exists(s))
                set << s;
    return set;
}

QStringList installationCopySet(bool withShared)
{
    const QStringList installed = db::installedCatalogues(programCatalogueTarget(QStringLiteral("DITTE")));
    // the companies by their code ("" for company 001, then "002" …), as the names carry it
    QStringList codes;
    for (const QString &name : installed) {
        const QString base = db::programCatalogueBase(name);
        // What follows the base is the company code: "CONTAB002" has the base "CONTAB" and gives
        // "002", plain "CONTAB" gives "". Each code is kept once, however many catalogues carry
        // it.
        if (!base.isEmpty() && !db::sharedCatalogueNames().contains(base) && !codes.contains(name.mid(base.size())))
            codes << name.mid(base.size());
    }
    // The empty code sorts first, so company 001 leads.
    codes.sort();
    QStringList set;
    for (const QString &code : std::as_const(codes))
        for (const QString &c : db::companyCatalogueNames())
            if (installed.contains(c + code))
                set << c + code;
    if (withShared)
        for (const QString &s : sharedOrder)
            if (installed.contains(s))
                set << s;
    return set;
}

bool catalogueBackupExists(const QString &catalogue)
{
    return QFileInfo::exists(db::hostPath(backupFileOf(catalogue)));
}

QString recordBackupDate(const QString &companyFolder, const QString &workingDate)
{
    // Padding restores a lost leading zero: "50126" becomes "050126" and is stored as "05-01-26".
    // An empty date gives "00-00-00", and characters after the sixth are ignored.
    const QString d = workingDate.trimmed().rightJustified(6, u'0');
    const QString stamp = d.left(2) + u'-' + d.mid(2, 2) + u'-' + d.mid(4, 2);
    const std::shared_ptr<db::Session> anni =
        db::pooledSession(connectionStringFor(companyFolder + QStringLiteral("ANNI.mdf")));
    anni->execute(QStringLiteral("UPDATE tbConf1 SET SALVDATA = ?"), {stamp});
    const db::QueryResult r = anni->execute(QStringLiteral("SELECT SALVATAG FROM tbConf1"));
    // Only the first row counts; an empty table gives an empty string.
    return r.rowCount > 0 ? r.cells.value(0).toString().trimmed() : QString();
}
