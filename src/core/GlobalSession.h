#pragma once
// The shared state of the session: the logged-in user, the company and year with the working
// date and the year lists, and what start-up and login found. Part of the one global object
// (core/Globals.h); members keep the names the system gives them.

#include <QString>
#include <array>

struct SessionGlobals {
    // User, company and year.
    QString Utente; // 15 characters, blank-padded
    int NumUtente = 0;
    QString NomeDitta;
    QString DataLavoro;                   // ddmmyy (mmddyy for "US")
    QString AnnoTab;                      // two-digit working year
    bool UtenteService = false;           // the SERVICE user is logged in
    std::array<QString, 10> ElencoAnni;   // the company's last ten years, newest first, then empty
    std::array<QString, 10> ElencoAnniTb; // years of a catalogue's per-year tables, newest first

    // Start-up and login.
    bool MultiUtente = false; // several workstations share the databases
    bool ErpPresente = false; // the jobs command is available
    bool ConfAnniOK = false;  // company 001's tbConf, tbConf1 and tbAnni were read
};

// The session part of the program's one global object.
SessionGlobals &GSession();
