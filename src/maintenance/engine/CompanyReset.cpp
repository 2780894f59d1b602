/*
 * Resets a company in three stages whose order matters: copies of the catalogues about to change,
 * then the deletes and updates in one transaction, then the compaction. The tables to empty are
 * found by name prefix, and contabCondition decides which rows of each CONTAB table survive.
 * `done` is set only after the commit, and it decides whether the compaction follows.
 */
#include "maintenance/engine/CompanyReset.h"

#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/MaintenanceServices.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <optional>

namespace
{

// The condition of a CONTAB table's delete, by the kept built-in rows; nullopt: kept whole.
std::optional<QString> contabCondition(const QString &table)
{
    // In lower case the comparisons ignore case, as the prefix search in resetTables does. The
    // conditions select the rows to delete, so for a table beginning with tbTCaus the rows
    // numbered up to 9 stay.
    const QString t = table.toLower();
    if (t == QLatin1String("tbtconf") || t == QLatin1String("tbtimpflus"))
        return std::nullopt;
    if (t == QLatin1String("tbtseek"))
        return QStringLiteral(" WHERE NUMERO > 1");
    if (t.startsWith(QLatin1String("tbtcaus")))
        return QStringLiteral(" WHERE NUMERO > 9");
    if (t.startsWith(QLatin1String("tbtclas")))
        return QStringLiteral(" WHERE NUMERO > 35");
    if (t == QLatin1String("tbxcaus"))
        return QStringLiteral(" WHERE NUMERO > 8");
    if (t == QLatin1String("tbxpconti"))
        return QStringLiteral(" WHERE NUOVO = 1");
    // An empty condition is not nullopt: it empties the table. Any tbT or tbX table of CONTAB
    // without a rule above therefore loses all its rows, and a new table with built-in rows needs
    // a rule here.
    return QString();
}

// The catalogue's tables whose names begin with one of `prefixes`, in name order.
QStringList resetTables(db::Connection &connection, const QStringList &prefixes)
{
    QStringList names;
    for (const CatalogueTable &t : catalogueTables(*connection.session()))
        for (const QString &prefix : prefixes)
            if (t.name.startsWith(prefix, Qt::CaseInsensitive)) {
                names << t.name;
                // A name that matches two prefixes is listed once.
                break;
            }
    // Sorting makes the deletes take their tables in a fixed order, whatever order the catalogue
    // lists them in.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void compactAfterReset(const QString &folder, const QString &base)
{
    QString connection;
    QString name = base;
    try {
        CompattaDBs(connection, name, QStringLiteral("SLT") + folder + base + QStringLiteral(".mdf"), 2);
    } catch (const std::exception &) {
        // the reset stands: a compaction that fails leaves the catalogue as it was
    }
}

} // namespace

bool AzzeraDBXJ(const QString &companyFolder, short mode, short force)
{
    (void)force; // the transaction takes every table it empties whole, forced or not
    const QString altro = GFolders().PathAltro;
    bool done = false;
    atRoutineExit(QStringLiteral("Sect. AzzeraDBXJ()"), [&] {
        // Mode 0 leaves only the lambda and goes on to the compaction below. Any mode other than 0
        // and 1 is handled as 2.
        if (mode == 0)
            return;
        QStringList touched{catalogueNameIn(QStringLiteral("CONTAB"), companyFolder),
                            catalogueNameIn(QStringLiteral("CONTABPN"), companyFolder)};
        // The list has to match what the transaction changes: DITTE belongs to it just when the
        // users are deleted. A statement added for another catalogue needs its name here too, or
        // no copy of it is made.
        if (mode == 1)
            touched << catalogueNameIn(QStringLiteral("DITTE"), altro);
        // a copy of each catalogue the reset changes, under a name of its own: the users'
        // backups of the catalogues stay as they are
        for (const QString &name : std::as_const(touched))
            backupProgramCatalogue(name, resetCopyFileOf(name));

        db::Connection movements;
        movements.Open(connectionStringFor(companyFolder + QStringLiteral("CONTABPN.mdf")));
        const QStringList movementTables = resetTables(movements, {QStringLiteral("tbTesor"), QStringLiteral("tbMov")});
        movements.Close();
        // Names with their catalogue in front, such as "CONTABPN002.dbo.", let the CONTAB
        // connection reach the other two catalogues. That is what puts all the changes into one
        // transaction; separate connections would each commit on their own.
        const QString pn = catalogueOfFile(companyFolder + QStringLiteral("CONTABPN.mdf")) + QStringLiteral(".dbo.");
        const QString ditte = catalogueOfFile(altro + QStringLiteral("DITTE.mdf")) + QStringLiteral(".dbo.");

        db::Connection contab;
        contab.Open(connectionStringFor(companyFolder + QStringLiteral("CONTAB.mdf")));
        const QStringList setUpTables = resetTables(contab, {QStringLiteral("tbT"), QStringLiteral("tbX")});
        contab.BeginTrans();
        try {
            // The trimmed comparison keeps ADMIN and SERVICE even when the name is padded with
            // blanks. Rows with another SW stay, and so does a row with a null name, since a
            // comparison with null is not true.
            if (mode == 1)
                contab.Execute(QStringLiteral("DELETE FROM ") + ditte +
                               QStringLiteral("tbUtenti WHERE SW = 3 AND RTrim(NOMINATIVO) <> 'ADMIN' AND "
                                              "RTrim(NOMINATIVO) <> 'SERVICE'"));
            // The row to update is still there because contabCondition keeps tbTConf whole.
            contab.Execute(QStringLiteral("UPDATE tbTConf SET RIFRIVEND = ?"), {resetReference});
            for (const QString &table : setUpTables)
                if (const std::optional<QString> condition = contabCondition(table))
                    contab.Execute(QStringLiteral("DELETE FROM ") + table + *condition);
            // tbPConti and tbCaus begin with neither prefix, so their rows survive the deletes and
            // only these columns are cleared.
            contab.Execute(QStringLiteral("UPDATE tbPConti SET RIFBANCA = 0"));
            contab.Execute(QStringLiteral("UPDATE tbCaus SET CAUSTES = 0"));
            // After the delete above, this touches just the accounts that were kept, those whose
            // NUOVO is not 1.
            contab.Execute(QStringLiteral("UPDATE tbXPConti SET CODCENTROC = 0"));
            for (const QString &table : movementTables)
                contab.Execute(QStringLiteral("DELETE FROM ") + pn + table);
            contab.CommitTrans();
        } catch (...) {
            // A failed commit may leave no transaction open, hence the test before the rollback.
            if (contab.inTransaction())
                contab.RollbackTrans();
            throw;
        }
        contab.Close();
        QCoreApplication::processEvents();
        done = true;
    });
    // DITTE was changed only by the deletion of users, which is mode 1.
    if (done && mode == 1)
        compactAfterReset(altro, QStringLiteral("DITTE"));
    // a reset that failed changed nothing: there is nothing to compact
    if (done || mode == 0) {
        compactAfterReset(companyFolder, QStringLiteral("CONTAB"));
        compactAfterReset(companyFolder, QStringLiteral("CONTABPN"));
    }
    return done || mode == 0;
}
