#pragma once
// Who uses a catalogue, on either engine, and ending the program's connections to it that
// belong to other processes. The embedded engine tells its connections by the holder records
// of the catalogue's lock registry, which every connection writes when it opens; the server
// engine by its activity view, where the program's connections carry an application name
// that names the catalogue, the process and the login@host.

#include "platform/db/RowLocks.h"
#include "platform/db/Session.h"

#include <QList>
#include <QString>
#include <optional>

namespace db
{

struct CatalogueConnection {
    QString catalogue;
    qint64 process = 0;       // the program's process; 0 when not known
    qint64 serverProcess = 0; // the server engine's process serving it; 0 on the embedded engine
    QString login;
    QString host;
    bool thisProcess() const;
};

// The program's connections that use the catalogue now, this process's own included. The
// server engine's connections of other applications name no catalogue: they are not listed.
QList<CatalogueConnection> catalogueConnections(const SessionTarget &target);

// Ends the program's connections to the catalogue that belong to other processes, never
// another application's nor this process's. The embedded engine cannot end another
// process's connection: it returns them as they are; nor can the server engine end a session
// of another role where this role has not been allowed to. Returns the connections still there.
QList<CatalogueConnection> endOtherProgramConnections(const SessionTarget &target);

// Another connection (this process's too) has a transaction of the lock layer open on the
// catalogue, or holds a row of it: on the embedded engine, from the lock registry. The server
// engine's transactions meet the administration work's own locks instead: false.
bool lockLayerTransactionOpen(const SessionTarget &target, std::optional<LockHolder> &holder);

// The server engine's application name of a program connection, and how it is read back.
QString programApplicationName(const QString &catalogue, const QString &application);
struct ProgramApplication {
    QString catalogue;
    qint64 process = 0;
    QString application; // login@host
};
std::optional<ProgramApplication> readProgramApplicationName(const QString &name);

// "LOGIN@HOST (process n)", for the messages that name the connections.
QString describeConnections(const QList<CatalogueConnection> &connections);

} // namespace db
