#pragma once
// The shared state every window and routine reads: installation settings, folders, locale,
// user, company and year, currency and VAT defaults, company options and the long-lived
// connections. One object, owned by the program (and reset by the test fixture); members
// keep the names the system gives them.

#include "core/WindowRegistry.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace db
{
class Connection;
class Recordset;
} // namespace db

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
    QString DataLavoro;                   // ddmmyy (mmddyy for "US")
    QString AnnoTab;                      // two-digit working year
    bool UtenteService = false;           // the SERVICE user is logged in
    std::array<QString, 10> ElencoAnni;   // the company's last ten years, newest first, then empty
    std::array<QString, 10> ElencoAnniTb; // years of a catalogue's per-year tables, newest first

    // Currency and VAT defaults.
    int ValutaCod = 0;
    QString ValutaDes;
    short NumDec = 2;
    QString CodIvaDef;
    double PercIvaDef = 0;

    // Company options (tbTConf).
    short NumDecPrz = 2; // decimals of unit prices
    short NumDecQta = 2; // decimals of quantities
    short PrdfCod = 0;   // which of four column positions a rows grid scrolls to (1 to 4)

    // Start-up and login.
    bool MultiUtente = false; // several workstations share the databases
    bool ErpPresente = false; // the jobs command is available
    bool ConfAnniOK = false;  // company 001's tbConf, tbConf1 and tbAnni were read
    short DimCod = 0;         // width of article codes
    short DimDes = 0;         // width of article descriptions
    QString QryIntegrCF;      // extra condition of the party searches
    QStringList CrmChiavi;    // Zavro-CRM.ini: file extensions (empty: no file)
    QStringList CrmValori;    // ... the program that opens each of them
    QStringList CrmNote;      // ... and its note
    QString TestoScheda = QStringLiteral("Scheda");
    QString TestoSchedaDblClick = QStringLiteral("Scheda (doppio-click)");
    bool NoPrezAcq = false; // purchase prices hidden from the user
    bool NoPrezVen = false; // sale prices hidden from the user
    QString TipoIvaDef;     // default VAT code: type (30 characters, blank-padded)
    float PercIndDef = 0;   // ... and its non-deductible percentage

    // Company and year options (tbConf, tbConf1 and tbTConf of the company).
    bool PNota = false;
    bool IvaArt = false;
    bool PrdFsc = false;
    short CodPadr = 0;
    bool NoSconti = false;
    bool NoSconti1 = false;
    short NoFatMlt = 0;
    bool RicTab = false;
    bool RicIA = false;
    short OrdCD = 0;
    bool ImageArt = false;
    QString ImageUnit = QStringLiteral("  ");
    bool CarScar = false;
    short VarSet = 0;
    QString UmArt;
    bool RiDisArt = false;
    bool PesiArt = false;
    short ColPesCnf = 0;
    bool FiscMg = false;
    bool GestDC = false;
    bool AutoLotto = false;
    bool AutoColPes = false;
    bool QrySel = false;
    bool QrySelCF = false;
    bool QrySel1 = false;
    bool MagOpen = false;
    bool LimitMg = false;
    short LimitMgTop = 0;
    short Portr = 0;
    short Lands = 0;
    QString NumeroBis;
    bool FastExe = false;
    bool Accesso = false;
    bool AutoArtic = false;
    bool NoteArt = false;
    bool NoteDistAbil = false;
    bool TracOrd = false;
    bool FrzMovOrd = false;
    bool ValutaCorr = false;
    bool NoScPgCl = false;
    bool NoScPgFr = false;
    QString AutoCda = QStringLiteral("NUOVO"); // the code new records get
    bool LstVndSpp = false;
    bool VrfCampTC0Abil = false;
    short TTasks = 0; // the task monitor opens at start-up
    short GestSemaforo = 0;
    short AreaSepa = 0;
    bool AutoFatt = false;
    short AutoFattCod = 0;
    QString DrawingCodes;
    QString CodMatPri;
    QString BomCodes;
    QString GaranzNote;
    QString TrattSup;
    QString TrattTer;
    QString GrdHFontName;
    short GrdHFontSize = 0;
    QString GrdFontName;
    short GrdFontSize = 0;
    bool ConfDittaOK = false; // the company's tbTConf row was read
    short FindA = 0;          // default search mode
    bool Messaggi = false;
    bool PrevCons = false;
    bool CalcOF = false;
    bool FrzRic = false; // the mark-up is forced for jobs (this session only, never stored)

    // The window registry.
    WindowRegistry Finestre;

    // The toolbar picture list: "tool name,picture key" pairs that a window fills from entry 0
    // just before ActBarIco, which empties entries 1 to 9 as it uses them.
    std::array<QString, 10> IconeTool;

    // Long-lived connections.
    std::shared_ptr<db::Connection> ConnDitte;
    std::shared_ptr<db::Connection> ConnDizion;
    std::shared_ptr<db::Connection> ConnMagFisc; // fiscal warehouse (option FiscMg)
    std::shared_ptr<db::Recordset> RsMovMag;
    std::shared_ptr<db::Recordset> RsMovvMag;

    // The report lists a print passes to the report runner (StampRpt): tables, formulas,
    // sort fields and parameters, "name+value" texts; an empty entry ends a list.
    std::array<QString, 30> StmpTabelle;
    std::array<QString, 30> StmpFormule;
    std::array<QString, 30> StmpOrdin;
    std::array<QString, 10> StmpParam;
};

// The program's one instance.
Globals &G();
// Puts every member back to its initial value (start of a test, change of installation).
void resetGlobals();
