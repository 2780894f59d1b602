#pragma once
// The shared state of the company options: what the company's configuration (tbTConf, tbConf,
// tbConf1) switches on or off, read at login and on a change of company. Part of the one
// global object (core/Globals.h); members keep the names the system gives them.

#include <QString>
#include <QStringList>

struct CompanyOptionGlobals {
    // Company options (tbTConf).
    short NumDecPrz = 2; // decimals of unit prices
    short NumDecQta = 2; // decimals of quantities
    short PrdfCod = 0;   // which of four column positions a rows grid scrolls to (1 to 4)

    // Article widths, party searches, file links and shown prices.
    short DimCod = 0;      // width of article codes
    short DimDes = 0;      // width of article descriptions
    QString QryIntegrCF;   // extra condition of the party searches
    QStringList CrmChiavi; // Zavro-CRM.ini: file extensions (empty: no file)
    QStringList CrmValori; // ... the program that opens each of them
    QStringList CrmNote;   // ... and its note
    QString TestoScheda = QStringLiteral("Scheda");
    QString TestoSchedaDblClick = QStringLiteral("Scheda (doppio-click)");
    bool NoPrezAcq = false; // purchase prices hidden from the user
    bool NoPrezVen = false; // sale prices hidden from the user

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
};

// The company-option part of the program's one global object.
CompanyOptionGlobals &GOptions();
