#include "core/MaintenanceServices.h"

#include "core/ErrorBox.h"
#include "core/GlobalConnections.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

#include <QRegularExpression>

namespace
{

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
    return e.number() == db::adErrTimeout && (code == 5 || code == 6);
}

} // namespace

int ConnettiDBs(QString &name, const QString &filePath, ConnectionPtr &command, short tolerant)
{
    if (!connectionOpen(GConnections().ConnDitte) && !connectionOpen(GConnections().ConnDizion)) {
        ui::MsgBox(GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT")
                       ? QStringLiteral("Operazione negata: nessuna connessione attiva!")
                       : QStringLiteral("Operation denied: no active connection!"),
                   ui::vbInformation, zavroTitle);
        return -1;
    }
    // A tolerant caller expects a catalogue that cannot be opened: it is told by the result alone.
    const auto expected = [tolerant](const PendingError &error) {
        return tolerant != 0 && error.Number == db::adErrStatement;
    };
    return atRoutineBoundaryPassingOver(
        [&] { return QStringLiteral("Sect. S10-ConnettiDBs() - ") + name; }, -1, expected,
        [&] {
            const QChar prefix = name.isEmpty() ? QChar() : name.at(0);
            const QString stored = filePath + QStringLiteral(".mdf");
            const db::SessionTarget target = db::targetOf(connectionStringFor(stored));
            const bool exists = db::catalogueExists(target);
            if (prefix == u'-') {
                if (exists)
                    name += u'+';
                return 0;
            }
            if (prefix != u'*')
                return 0;
            if (!exists) {
                // the embedded engine's catalogue is its file: without it there is nothing to
                // make available; the server engine creates the catalogue's schema
                if (!db::catalogueCreatable(target))
                    throw db::DbException(db::adErrStatement,
                                          QStringLiteral("Unable to open the physical file \"%1\".").arg(stored),
                                          QStringLiteral("Zavro Data Layer"), QStringLiteral("42000"));
                db::createCatalogue(target);
            }
            auto connection = std::make_shared<db::Connection>();
            connection->ConnectionTimeout = GInstallation().TimeoutConn;
            connection->CommandTimeout = GInstallation().TimeoutCmd;
            connection->Open(connectionStringFor(stored));
            command = connection;
            return 0;
        });
}

int BloccaTbDBs(const QString &databaseName, const QString &companyFolder, const QString &table, short exclusiveLock,
                const QString &statement, const QVariantList &params)
{
    QString step = QStringLiteral("Connecting ...");
    QString catalogue = databaseName.toUpper();
    NomeDbDitta(catalogue, companyFolder);
    std::shared_ptr<db::Session> session;
    bool open = false; // a transaction is open on the session
    const auto refuse = [&] {
        ui::MsgBox(DizionMsg(136) + crlf + crlf + QStringLiteral("[") + catalogue + QStringLiteral(" - ") + table +
                       u']',
                   ui::vbInformation, zavroTitle);
        return -1;
    };
    try {
        static const QRegularExpression tableName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!tableName.match(table).hasMatch())
            throw db::DbException(db::adErrStatement, QStringLiteral("Invalid object name '%1'.").arg(table));
        // a session of its own: the transaction and the lock end with this call
        session =
            db::openSession(db::targetOf(connectionStringFor(companyFolder + databaseName + QStringLiteral(".mdf"))));
        session->setCommandTimeout(GInstallation().TimeoutCmd);

        step = QStringLiteral("Locking table ...");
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
            result = 2;
            step = QStringLiteral("Committing ...");
            session->endTableWork(true);
            open = false;
            return 0;
        } catch (const db::DbException &e) {
            try {
                session->endTableWork(false);
            } catch (const std::exception &) {
                // the session goes with this call: its transaction ends with it
            }
            open = false;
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
