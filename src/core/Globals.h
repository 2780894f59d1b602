#pragma once
// The shared state every window and routine reads: installation settings, folders, locale,
// user, company and year, currency and VAT defaults, company options and the long-lived
// connections. One object, owned by the program (and reset by the test fixture); members
// keep the names the system gives them.

#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Connection;
}

struct Globals {
    // Installation file, lines 1 to 15, and the values derived from it.
    QString ServerPC;
    QString SqlServer;
    QString Provider;
    QString TipoAut;
    QString UtenteDB;
    QString PasswordDB;
    QString PasswordSa1;
    QString UnitaDati; // one drive letter
    QString UnitaProg; // program drive letter
    QString CartellaCondivisa;
    QString CartellaStampe;
    QString Iso;
    int StileDataSql = 0;
    int TimeoutConn = 0;
    int TimeoutCmd = 0;
    QString PathAllegati1;
    QString PathAllegati2;
    QString PathAllegati3;
    QString UtenteReport;
    QString PasswordReport;
    QString NomePaese;
    QString FmtData;
    QString FmtDataSep;
    QString Dizionario;
    QString LinguaCol = QStringLiteral("1");

    // Folders.
    QString PathZavro;
    QString PathAltro;
    QString PathImmagini;
    QString PathDitta;

    // Retry count of the connection layer (company 001's header, read once at start-up).
    short RetiTentativi = 0;

    // Message catalogue.
    bool DizionAperto = false;

    // User, company and year.
    QString Utente; // 15 characters, blank-padded
    int NumUtente = 0;
    QString NomeDitta;
    QString DataLavoro; // ddmmyy (mmddyy for "US")
    QString AnnoTab;    // two-digit working year

    // Currency and VAT defaults.
    int ValutaCod = 0;
    QString ValutaDes;
    short NumDec = 2;
    QString CodIvaDef;
    double PercIvaDef = 0;

    // Long-lived connections.
    std::shared_ptr<db::Connection> ConnDitte;
    std::shared_ptr<db::Connection> ConnDizion;
};

// The program's one instance.
Globals &G();
// Puts every member back to its initial value (start of a test, change of installation).
void resetGlobals();
