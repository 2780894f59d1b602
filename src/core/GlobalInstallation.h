#pragma once
// The shared state of the installation: the database server and its accounts, read from the
// installation file, with the connection layer's timeouts and retry count. Part of the one
// global object (core/Globals.h); members keep the names the system gives them.

#include <QString>

struct InstallationGlobals {
    // Installation file: server, engine and accounts.
    QString ServerPC;
    QString SqlServer;
    QString Provider;
    QString TipoAut;
    QString UtenteDB;
    QString PasswordDB;
    QString PasswordSa1;
    int TimeoutConn = 0;
    int TimeoutCmd = 0;
    // How long a posting (or another engine transaction) waits for a record another posting
    // holds before it is refused, in seconds (line 16 of the installation file).
    int TimeoutLock = 10;
    QString UtenteReport;
    QString PasswordReport;

    // Retry count of the connection layer (company 001's header, read once at start-up).
    short RetiTentativi = 0;
};

// The installation part of the program's one global object.
InstallationGlobals &GInstallation();
