/*
 * Carries out maintenance on whole catalogues: probing or creating one, checking, compacting,
 * freeing it from other connections, detaching it, and running one statement under a table lock.
 * The routines first turn a base name and a company path into the catalogue's name, then pass the
 * resulting target to the db layer. A local step text is updated as the work advances, so that a
 * failure can be reported with the point reached. Outcomes are 0 or -1, and several routines also
 * write the completed name back into the caller's argument.
 */
#include "core/MaintenanceServices.h"

#include "core/AdministrationRun.h"
#include "core/CatalogueBackups.h"
#include "core/ErrorBox.h"
#include "core/GlobalConnections.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/CatalogueMaintenance.h"
#include "platform/db/CatalogueNames.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>

namespace
{

// The pointer is tested before State(), so a global connection that was never set counts as
// closed.
bool connectionOpen(const ConnectionPtr &c)
{
    return c && c->State() == db::adStateOpen;
}

// The engine refused the lock at once: another connection holds one on the table.
bool isLockConflict(const db::DbException &e)
{
    if (e.error().nativeError == db::nativeLockConflict)
        return true;
    // the embedded engine: the file is held by another connection's write transaction
    const long code = e.error().nativeError & 0xff;
    // SQLite keeps the primary result code in the low byte of an extended one: 261 & 0xff gives 5,
    // so extended forms match too. The timeout number is required as well, because 5 or 6 alone
    // could be another engine's native code.
    return e.number() == db::adErrTimeout && (code == 5 || code == 6);
}

} // namespace

// The prefix is cut off, the name completed, and then the prefix decides between a mere existence
// test, opening or creating. The caller's name stays changed even when a later step fails.
int ConnettiDBs(QString &name, const QString &filePath, ConnectionPtr &command, short quiet)
{
    // One open long-lived connection is enough; the call is refused only when both are missing or
    // closed.
    if (!connectionOpen(GConnections().ConnDitte) && !connectionOpen(GConnections().ConnDizion)) {
        // The text is written here in both languages because DizionMsg finds nothing without
        // ConnDizion. An empty Iso counts as Italian.
        ui::MsgBox(GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT")
                       ? QStringLiteral("Operazione negata: nessuna connessione attiva!")
                       : QStringLiteral("Operation denied: no active connection!"),
                   ui::vbInformation, zavroTitle);
        return -1;
    }
    // A quiet caller expects a catalogue that cannot be opened: it is told by the result alone.
    const auto expected = [quiet](const PendingError &error) {
        // Only the statement error is passed over, which is also the number thrown below for a
        // missing catalogue. Other errors are not expected even from a quiet caller.
        return quiet != 0 && error.Number == db::adErrStatement;
    };
    QChar prefix;
    // The prefix must go before the name is completed, or it would become part of the catalogue's
    // name: "*CONTAB" leaves '*' and "CONTAB".
    if (name.startsWith(u'*') || name.startsWith(u'-')) {
        prefix = name.at(0);
        name.remove(0, 1);
    }
    name = catalogueNameIn(name, filePath);
    return atRoutineBoundaryPassingOver(
        [&] { return QStringLiteral("Sect. S10-ConnettiDBs() - ") + name; }, -1, expected,
        [&] {
            const db::SessionTarget target = programCatalogueTarget(name);
            const bool exists = db::catalogueExists(target);
            if (prefix == u'-') {
                if (exists)
                    name.prepend(u'+');
                // A missing catalogue is also 0 here, so the caller has to look for the leading
                // "+" and not at the result.
                return 0;
            }
            if (!exists) {
                // the embedded engine's catalogue is its file: without it there is nothing to
                // make available; the server engine creates the catalogue's schema when asked
                if (prefix != u'*' || !db::catalogueCreatable(target))
                    throw db::DbException(db::adErrStatement,
                                          QStringLiteral("Unable to open the physical file \"%1\".")
                                              .arg(filePath + QStringLiteral(".mdf")),
                                          QStringLiteral("Zavro Data Layer"), QStringLiteral("42000"));
                db::createCatalogue(target);
            }
            // The connection is built in a local pointer and handed to the caller only after Open
            // succeeded, so a failed opening leaves the caller's command as it was.
            auto connection = std::make_shared<db::Connection>();
            // The timeouts are set before Open, since the connection timeout has to be known while
            // connecting.
            connection->ConnectionTimeout = GInstallation().TimeoutConn;
            connection->CommandTimeout = GInstallation().TimeoutCmd;
            connection->Open(connectionStringFor(target.storedFile));
            if (prefix == u'*')
                command = connection;
            else
                connection->Close(); // it exists and opens
            QCoreApplication::processEvents();
            return 0;
        });
}

// Two nested try blocks split the failures. The inner one handles a statement or commit that went
// wrong after the lock was taken; the outer one reports failures before that, and those the inner
// one throws again, in the error box with the current step.
int BloccaTbDBs(const QString &databaseName, const QString &companyFolder, const QString &table, short exclusiveLock,
                const QString &statement, const QVariantList &params)
{
    QString step = QStringLiteral("Connecting ...");
    QString catalogue = databaseName.toUpper();
    // Completes the upper-case copy in place. That copy is used for messages only; the file opened
    // below is built from databaseName as it was passed.
    NomeDbDitta(catalogue, companyFolder);
    std::shared_ptr<db::Session> session;
    bool open = false; // a transaction is open on the session
    // Shows the refusal and returns -1, so that the paths that meet a foreign lock can end with
    // "return refuse()".
    const auto refuse = [&] {
        ui::MsgBox(DizionMsg(136) + crlf + crlf + QStringLiteral("[") + catalogue + QStringLiteral(" - ") + table +
                       u']',
                   ui::vbInformation, zavroTitle);
        return -1;
    };
    try {
        // A table name cannot be a bound value, so its form is checked before the session is
        // opened: "CONTI_2" passes, while "2CONTI", "dbo.CONTI" and an empty name are refused.
        static const QRegularExpression tableName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!tableName.match(table).hasMatch())
            throw db::DbException(db::adErrStatement, QStringLiteral("Invalid object name '%1'.").arg(table));
        // a session of its own: the transaction and the lock end with this call
        session =
            db::openSession(db::targetOf(connectionStringFor(companyFolder + databaseName + QStringLiteral(".mdf"))));
        session->setCommandTimeout(GInstallation().TimeoutCmd);

        step = QStringLiteral("Locking table ...");
        // A held lock can show itself in two ways, as a false result or as a lock error. Both end
        // in the same refusal, with open still false because no transaction has to be ended.
        try {
            if (!session->beginTableWork(table, exclusiveLock != 0))
                return refuse();
        } catch (const db::DbException &e) {
            if (!isLockConflict(e))
                throw;
            return refuse();
        }
        open = true;

        // a statement or commit that does not complete leaves the table as it was: message
        // 141 names the database and how far it got (1 the statement, 2 the commit)
        int result = 1;
        try {
            step = QStringLiteral("Running statement ...");
            session->execute(statement, params);
            // Raised before the commit is tried, so a failing commit is shown as "[CONTAB - 2]"
            // and a failing statement as "[CONTAB - 1]".
            result = 2;
            step = QStringLiteral("Committing ...");
            session->endTableWork(true);
            open = false;
            return 0;
        } catch (const db::DbException &e) {
            try {
                // False ends the work without committing. A failure here is swallowed so that the
                // first error, e, is the one reported.
                session->endTableWork(false);
            } catch (const std::exception &) {
                // the session goes with this call: its transaction ends with it
            }
            // Cleared before the throw below, otherwise the outer handler would end the same
            // transaction a second time.
            open = false;
            // The statement or the commit can still run into another connection's lock after the
            // table work has begun; the user then sees the same refusal.
            if (isLockConflict(e))
                return refuse();
            if (e.number() == db::adErrStatement)
                throw; // a statement that cannot run at all: the error box with its step
            ui::MsgBox(DizionMsg(141) + crlf + crlf + u'[' + catalogue + QStringLiteral(" - ") +
                           QString::number(result) + u']' + crlf + e.error().description,
                       ui::vbInformation, zavroTitle);
            return -1;
        }
    } catch (const std::exception &e) {
        // The transaction is still open here when something other than a DbException left the
        // inner block, which that block's handler does not catch.
        if (session && open) {
            try {
                session->endTableWork(false);
            } catch (const std::exception &) {
                // the session goes with this call: its transaction ends with it
            }
        }
        MsgErrore(PendingError::from(e),
                  QStringLiteral("Sect. S10-BloccaTbDBs() - ") + step + crlf + u'[' + catalogue + u'.' + table + u']');
        return -1;
    }
}

int SistemaDBs(const QString &name, const QString &path)
{
    QString step =
        administrationStep(QStringLiteral("SistemaDBs"), QStringLiteral("Find corrupt or suspect databases"), name);
    return runAdministration(step, [&] {
        QStringList catalogues;
        // A name made of spaces counts as empty and selects the whole set.
        if (!name.trimmed().isEmpty()) {
            catalogues << catalogueNameIn(name, path);
            // A name from the caller must belong to the program; the names in the other branch
            // come from the program's own list and need no such test.
            db::requireProgramCatalogue(catalogues.first());
        } else {
            // every catalogue of the program there: the shared ones and the company's
            for (const db::StandardCatalogue &c : db::standardCatalogues())
                catalogues << (c.shared ? c.name : catalogueNameIn(c.name, path));
        }
        // The step is rewritten for the catalogue in hand, so an error names that one. The first
        // damaged catalogue ends the loop by its throw, and those after it are not checked in this
        // call.
        for (const QString &catalogue : std::as_const(catalogues)) {
            step = administrationStep(QStringLiteral("SistemaDBs"), QStringLiteral("Find corrupt or suspect databases"),
                                      catalogue);
            const db::SessionTarget target = programCatalogueTarget(catalogue);
            if (!db::catalogueExists(target))
                continue; // nothing there to be damaged
            const QStringList damage = db::catalogueDamage(target);
            QCoreApplication::processEvents();
            if (!damage.isEmpty())
                throw db::DbException(
                    db::adErrDamagedCatalogue,
                    QStringLiteral("The database %1 is damaged; it has not been changed:").arg(catalogue) + crlf +
                        damage.join(crlf),
                    QStringLiteral("Zavro Data Layer"), QStringLiteral("XX001"));
        }
        return 0;
    });
}

int CompattaDBs(QString &connectionString, QString &name, const QString &file, short identityMode)
{
    QString step = administrationStep(QStringLiteral("CompattaDBs"), QStringLiteral("Connection"), name);
    // Declared outside the work so that the connection can be closed below after an early return
    // as well as after success.
    ConnectionPtr opened;
    const int result = runAdministration(step, [&] {
        // Mode 2 opens the file even when a connection string was passed, and that string is then
        // overwritten.
        if (connectionString.isEmpty() || identityMode == 2) {
            QString fileName = file;
            db::RecordsetPtr none;
            if (ApriDBAdo(nullptr, nullptr, fileName, QString(), opened, none) != 0)
                return -1;
            connectionString = opened->ConnectionString;
        }
        // The opening above gets the file with its "SLT" mark, but the catalogue's name must be
        // worked out from the bare path: "SLTC:\X\CONTAB.mdf" becomes "C:\X\CONTAB.mdf". The
        // comparison is case-sensitive.
        QString path = file;
        if (path.startsWith(QLatin1String("SLT")))
            path.remove(0, 3);
        name = catalogueNameIn(name, path);
        step = administrationStep(QStringLiteral("CompattaDBs"), QStringLiteral("Find file"), name);
        const db::SessionTarget target = programCatalogueTarget(name);
        if (!db::catalogueExists(target)) {
            // the callers go on with the next catalogue; this one was not compacted
            administrationMessage(DizionMsg(581) + crlf + u'[' + name + u']');
            return -1;
        }
        step = administrationStep(QStringLiteral("CompattaDBs"), QStringLiteral("Compress db(s)"), name);
        const QString busy = db::compactCatalogue(target);
        // An empty answer means the compacting went through; otherwise it names what is held. If
        // that is the catalogue itself the message shows "[CONTAB]", if it is a table
        // "[CONTAB-CONTI]".
        if (!busy.isEmpty()) {
            administrationMessage(DizionMsg(136) + crlf + u'[' + name +
                                  (busy.compare(name, Qt::CaseInsensitive) == 0 ? QString() : u'-' + busy) + u']');
            return -1;
        }
        QCoreApplication::processEvents();
        // Reached only after a successful compacting. Mode 1 takes the empty tables; any other
        // value except 0 takes them all.
        if (identityMode != 0) {
            step = administrationStep(QStringLiteral("CompattaDBs"), QStringLiteral("Field Identity"), name);
            db::reseedIdentities(target,
                                 identityMode == 1 ? db::IdentityReseed::EmptyTables : db::IdentityReseed::AllTables);
            QCoreApplication::processEvents();
        }
        return 0;
    });
    if (opened)
        opened->Close();
    return result;
}

// The two uses share only the lookup of the catalogue. Forcing ends connections and fails if some
// remain; without force the connections are only listed and compared.
int BloccaDBs(QString &name, const QString &folder, short force)
{
    QString step = administrationStep(QStringLiteral("BloccaDBs"), QStringLiteral("Find file"), name);
    return runAdministration(step, [&] {
        name = catalogueNameIn(name, folder);
        step = administrationStep(QStringLiteral("BloccaDBs"), QStringLiteral("Find file"), name);
        const db::SessionTarget target = programCatalogueTarget(name);
        if (!db::catalogueExists(target)) {
            // Without force a missing catalogue gives -1 silently, the same result as one in use
            // elsewhere.
            if (force != 0) {
                // Adds the separator only where it is lacking, so "C:\DATI" shows as
                // "C:\DATI\CONTAB" and an empty folder adds nothing.
                const QString place = folder.endsWith(u'\\') || folder.isEmpty() ? folder : folder + u'\\';
                administrationMessage(DizionMsg(581) + u'!' + crlf + u'[' + place + name + u']' + crlf + crlf +
                                      DizionMsg(751));
            }
            return -1;
        }
        if (force != 0) {
            step = administrationStep(QStringLiteral("BloccaDBs"), QStringLiteral("ALTER DATABASE ... SET SINGLE_USER"),
                                      name);
            // this process's idle connections go too; those its windows hold stay theirs
            db::clearSessionPool();
            const QList<db::CatalogueConnection> left = db::endOtherProgramConnections(target);
            QCoreApplication::processEvents();
            // What is left could not be ended, so the catalogue is not free and the caller gets -1
            // with the list of holders.
            if (!left.isEmpty()) {
                administrationMessage(DizionMsg(136) + QStringLiteral(" [SINGLE_USER ... ") + name +
                                      QStringLiteral("]!") + crlf + db::describeConnections(left));
                return -1;
            }
            return 0;
        }
        step = administrationStep(QStringLiteral("BloccaDBs"), QStringLiteral("SELECT SPID"), name);
        const QString host = QSysInfo::machineHostName();
        // Host names are compared without regard to case; the first one that differs settles the
        // answer.
        for (const db::CatalogueConnection &c : db::catalogueConnections(target))
            if (c.host.compare(host, Qt::CaseInsensitive) != 0)
                return -1; // another workstation uses it
        return 0;
    });
}

int StaccaDBs(const QString &name, const QString &folder, short keepShared)
{
    const bool done = atRoutineExit(QString(), [&] {
        ui::setMousePointerHourglass();
        QStringList catalogues;
        if (!name.trimmed().isEmpty()) {
            catalogues << catalogueNameIn(name, folder);
            db::requireProgramCatalogue(catalogues.first());
        } else {
            // the program's catalogues only: whatever else the engine holds is not the program's
            const ConnectionGlobals &g = GConnections();
            // The names come from the three long-lived connections, and null or closed ones are
            // passed over. They are put in upper case so that the exact comparison with DITTE and
            // DIZIONARI below works.
            for (const auto &c : {g.ConnDitte, g.ConnDizion, g.ConnMagFisc})
                if (c && c->State() == db::adStateOpen && db::isProgramCatalogue(c->catalogue()))
                    catalogues << c->catalogue().toUpper();
            // Applies to the empty name only: a catalogue asked for by name is let go whatever
            // keepShared says.
            if (keepShared != 0)
                catalogues.removeIf(
                    [](const QString &c) { return c == QLatin1String("DITTE") || c == QLatin1String("DIZIONARI"); });
        }
        closeOwnConnections(catalogues);
        QCoreApplication::processEvents();
    });
    return done ? 0 : -1;
}
