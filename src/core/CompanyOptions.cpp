/*
 * Moves a company's options between its databases and the shared globals. loadCompanyOptions first
 * resets every option, then reads two tables over one connection to ANNI.mdf, closes it, and reads
 * the header row from CONTAB.mdf over a second connection that stays open for the caller. The
 * connection state tells the caller which of these is open. Reset, snapshot and restore all go
 * through copyCompanyOptions, so they agree on what counts as a company option. A caller that may
 * have to undo a switch takes the snapshot before loading.
 */
#include "core/CompanyOptions.h"

#include "core/ErrorBox.h"
#include "core/FieldValues.h"
#include "core/Globals.h"
#include "core/StepText.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>

using namespace fieldvalues;

namespace
{

// The loading code asks for the columns by name, so a column it reads must also be listed here.
const QString tbConfSql = QStringLiteral(
    "SELECT PNOTA, IVAART, IVACOD, PRDFSC, CODPADR, NOSCONTI, NOSCONTI1, GESTFIDO,"
    " ORDEVAS, DOPOSTAMP, NOFATMLT, RICTAB, RICIA, ORDCD, IMAGE, IMAGEUNIT, CARSCAR, VARSET, UMART, RIDISART, PESIART,"
    " COLPESCNF, FISCMG, DC, AUTOLOTTO, AUTOCOLPES, QRYSEL, QRYSELCF, QRYSEL1, MAGOPEN, LIMITMG, LIMITMGTOP, PORTR, "
    "LANDS, "
    "NUMEROBIS,"
    " FASTEXE, ACCESSO, AUTOARTIC, NOTEART, NOTEDIST, TRACORD, FRZMOVORD, VALUTACORR, NOSCPGCL, NOSCPGFR FROM tbConf");
const QString tbConf1Sql = QStringLiteral(
    "SELECT AUTOCDA, LSTVNDSPP, HFONTNAME, HFONTSIZE, FONTNAME, FONTSIZE,"
    " VRFCAMPTC0, VRFCAMPTC1, AREASEPA, AUTOFATT, AUTOFATTCOD, DRAWINGCODES, CODMATPRI, BOMCODES, TTASKS, SEMAFORO,"
    " GARANZ_NOTE, TRATTSUP, TRATTTER FROM tbConf1");
// NOMINATIVO, RIFRIVEND and BACKCOLOR are not read by the loading code: they travel in the row
// that is handed to `dressMainWindow` and left open for the caller.
const QString tbTConfSql = QStringLiteral("SELECT NOMINATIVO, RIFRIVEND, NUMDECD, NUMDECQ, FINDA, PRDFCOD, BACKCOLOR, "
                                          "MESSAGGI, PREVCONS, CALCOF FROM tbTConf");

// A text option: a null column leaves the default in place.
void textOption(const QVariant &value, QString &target, bool trimmed = false)
{
    if (!value.isNull())
        target = trimmed ? value.toString().trimmed() : value.toString();
}

} // namespace

namespace
{

// Copies every company option (what RicavaVariabXX loads) from one set of globals to another.
void copyCompanyOptions(const Globals &d, Globals &g)
{
    // This list defines the company options. One that is loaded but not listed here would keep the
    // former company's value after a reset and would not come back with a restore. PathDitta is
    // not listed, so the reset leaves alone the folder that the loading reads next.
    g.PNota = d.PNota;
    g.IvaArt = d.IvaArt;
    g.CodIvaDef = d.CodIvaDef;
    g.PrdFsc = d.PrdFsc;
    g.CodPadr = d.CodPadr;
    g.NoSconti = d.NoSconti;
    g.NoSconti1 = d.NoSconti1;
    g.NoFatMlt = d.NoFatMlt;
    g.RicTab = d.RicTab;
    g.RicIA = d.RicIA;
    g.OrdCD = d.OrdCD;
    g.ImageArt = d.ImageArt;
    g.ImageUnit = d.ImageUnit;
    g.CarScar = d.CarScar;
    g.VarSet = d.VarSet;
    g.UmArt = d.UmArt;
    g.RiDisArt = d.RiDisArt;
    g.PesiArt = d.PesiArt;
    g.ColPesCnf = d.ColPesCnf;
    g.FiscMg = d.FiscMg;
    g.GestDC = d.GestDC;
    g.AutoLotto = d.AutoLotto;
    g.AutoColPes = d.AutoColPes;
    g.QrySel = d.QrySel;
    g.QrySelCF = d.QrySelCF;
    g.QrySel1 = d.QrySel1;
    g.MagOpen = d.MagOpen;
    g.LimitMg = d.LimitMg;
    g.LimitMgTop = d.LimitMgTop;
    g.Portr = d.Portr;
    g.Lands = d.Lands;
    g.NumeroBis = d.NumeroBis;
    g.FastExe = d.FastExe;
    g.Accesso = d.Accesso;
    g.AutoArtic = d.AutoArtic;
    g.NoteArt = d.NoteArt;
    g.NoteDistAbil = d.NoteDistAbil;
    g.TracOrd = d.TracOrd;
    g.FrzMovOrd = d.FrzMovOrd;
    g.ValutaCorr = d.ValutaCorr;
    g.NoScPgCl = d.NoScPgCl;
    g.NoScPgFr = d.NoScPgFr;
    g.AutoCda = d.AutoCda;
    g.LstVndSpp = d.LstVndSpp;
    g.VrfCampTC0Abil = d.VrfCampTC0Abil;
    g.TTasks = d.TTasks;
    g.GestSemaforo = d.GestSemaforo;
    g.AreaSepa = d.AreaSepa;
    g.AutoFatt = d.AutoFatt;
    g.AutoFattCod = d.AutoFattCod;
    g.DrawingCodes = d.DrawingCodes;
    g.CodMatPri = d.CodMatPri;
    g.BomCodes = d.BomCodes;
    g.GaranzNote = d.GaranzNote;
    g.TrattSup = d.TrattSup;
    g.TrattTer = d.TrattTer;
    g.GrdHFontName = d.GrdHFontName;
    g.GrdHFontSize = d.GrdHFontSize;
    g.GrdFontName = d.GrdFontName;
    g.GrdFontSize = d.GrdFontSize;
    // Part of the list so that a reset takes it back to its default; the loading sets it again
    // only once the header table has opened.
    g.ConfDittaOK = d.ConfDittaOK;
    g.NumDecPrz = d.NumDecPrz;
    g.NumDecQta = d.NumDecQta;
    g.FindA = d.FindA;
    g.PrdfCod = d.PrdfCod;
    g.Messaggi = d.Messaggi;
    g.PrevCons = d.PrevCons;
    g.CalcOF = d.CalcOF;
}

} // namespace

void resetCompanyOptions()
{
    // A freshly built Globals supplies the defaults, so the default of an option is changed where
    // Globals initialises it and not here.
    const Globals defaults;
    copyCompanyOptions(defaults, G());
}

CompanyOptionValues CompanyOptionValues::current()
{
    // Only the company options are copied into this object. Its other members keep their initial
    // values, which does no harm because restore copies the same list back and nothing more.
    auto values = std::make_shared<Globals>();
    copyCompanyOptions(G(), *values);
    CompanyOptionValues kept;
    // The values are held as const and shared, so copies of the snapshot point to one set that
    // cannot change after it was taken.
    kept.values_ = std::move(values);
    return kept;
}

void CompanyOptionValues::restore() const
{
    // A snapshot made by the default constructor holds nothing, and restoring it leaves the
    // globals as they are.
    if (values_)
        copyCompanyOptions(*values_, G());
}

void loadCompanyOptions(QString &stepText, int &connectionState, ConnectionPtr &connection, db::RecordsetPtr &recordset,
                        db::RecordsetPtr &recordset1,
                        const std::function<void(db::Recordset &companyHeader)> &dressMainWindow)
{
    Globals &g = G();
    // Done before the first opening, so that an early return leaves defaults and not a mixture of
    // two companies.
    resetCompanyOptions();
    connectionState = 0;
    try {
        setStepText(stepText, QStringLiteral("Opening Configuration db(s) ..."));
        QString file = g.PathDitta + QStringLiteral("ANNI.mdf");
        if (ApriDBAdo(nullptr, nullptr, file, tbConfSql, connection, recordset) != 0)
            return;
        // The catch block below closes the connection only in this state, so it has to be set as
        // soon as ANNI.mdf is open.
        connectionState = -1;
        // ApriDBAdo finds the connection already open and runs this second statement on it without
        // connecting again.
        if (ApriDBAdo(nullptr, nullptr, file, tbConf1Sql, connection, recordset1) != 0) {
            closeIfOpen(connection);
            connectionState = 0;
            return;
        }
        QCoreApplication::processEvents();

        setStepText(stepText, QStringLiteral("Loading Variables (1) ..."));
        db::Recordset &c = *recordset;
        // Looks a column of tbConf up by name; `v1` and `vt` further down do the same for the
        // other two tables.
        auto v = [&](const char *column) { return c.value(QLatin1String(column)); };
        g.PNota = flagOf(v("PNOTA"));
        g.IvaArt = flagOf(v("IVAART"));
        g.CodIvaDef = QString::number(longOf(v("IVACOD")));
        g.PrdFsc = flagOf(v("PRDFSC"));
        g.CodPadr = shortOf(v("CODPADR"));
        g.NoSconti = flagOf(v("NOSCONTI"));
        g.NoSconti1 = flagOf(v("NOSCONTI1"));
        g.NoFatMlt = shortOf(v("NOFATMLT"));
        g.RicTab = flagOf(v("RICTAB"));
        g.RicIA = flagOf(v("RICIA"));
        g.OrdCD = shortOf(v("ORDCD"));
        g.ImageArt = flagOf(v("IMAGE"));
        // Kept exactly two characters wide: two spaces when images are off, and a unit of "D"
        // becomes "D ".
        g.ImageUnit = QStringLiteral("  ");
        if (g.ImageArt)
            g.ImageUnit = v("IMAGEUNIT").toString().left(2).leftJustified(2);
        g.CarScar = flagOf(v("CARSCAR"));
        g.VarSet = shortOf(v("VARSET"));
        // Always four characters, cut or padded on the right: "KG" becomes "KG" and two spaces.
        g.UmArt = v("UMART").toString().left(4).leftJustified(4);
        g.RiDisArt = flagOf(v("RIDISART"));
        g.PesiArt = flagOf(v("PESIART"));
        // A Null column is skipped, so the default put in by the reset stays.
        if (!v("COLPESCNF").isNull())
            g.ColPesCnf = shortOf(v("COLPESCNF"));
        g.FiscMg = flagOf(v("FISCMG"));
        g.GestDC = flagOf(v("DC"));
        g.AutoLotto = flagOf(v("AUTOLOTTO"));
        g.AutoColPes = flagOf(v("AUTOCOLPES"));
        g.QrySel = flagOf(v("QRYSEL"));
        g.QrySelCF = flagOf(v("QRYSELCF"));
        g.QrySel1 = flagOf(v("QRYSEL1"));
        g.MagOpen = flagOf(v("MAGOPEN"));
        g.LimitMg = flagOf(v("LIMITMG"));
        g.LimitMgTop = shortOf(v("LIMITMGTOP"));
        g.Portr = shortOf(v("PORTR"));
        g.Lands = shortOf(v("LANDS"));
        textOption(v("NUMEROBIS"), g.NumeroBis, true);
        g.FastExe = flagOf(v("FASTEXE"));
        g.Accesso = flagOf(v("ACCESSO"));
        g.AutoArtic = flagOf(v("AUTOARTIC"));
        g.NoteArt = flagOf(v("NOTEART"));
        g.NoteDistAbil = flagOf(v("NOTEDIST"));
        g.TracOrd = flagOf(v("TRACORD"));
        g.FrzMovOrd = flagOf(v("FRZMOVORD"));
        g.ValutaCorr = flagOf(v("VALUTACORR"));
        setStepText(stepText, QStringLiteral("Loading Variables (1/2) ..."));
        g.NoScPgCl = flagOf(v("NOSCPGCL"));
        g.NoScPgFr = flagOf(v("NOSCPGFR"));

        db::Recordset &c1 = *recordset1;
        auto v1 = [&](const char *column) { return c1.value(QLatin1String(column)); };
        textOption(v1("AUTOCDA"), g.AutoCda, true);
        g.LstVndSpp = flagOf(v1("LSTVNDSPP"));
        g.VrfCampTC0Abil = flagOf(v1("VRFCAMPTC0"));
        g.TTasks = shortOf(v1("TTASKS"));
        g.GestSemaforo = shortOf(v1("SEMAFORO"));
        g.AreaSepa = shortOf(v1("AREASEPA"));
        g.AutoFatt = flagOf(v1("AUTOFATT"));
        g.AutoFattCod = shortOf(v1("AUTOFATTCOD"));
        textOption(v1("DRAWINGCODES"), g.DrawingCodes);
        textOption(v1("CODMATPRI"), g.CodMatPri);
        textOption(v1("BOMCODES"), g.BomCodes);
        textOption(v1("GARANZ_NOTE"), g.GaranzNote);
        textOption(v1("TRATTSUP"), g.TrattSup);
        textOption(v1("TRATTTER"), g.TrattTer);
        textOption(v1("HFONTNAME"), g.GrdHFontName, true);
        // The size passes through trimmed text before it is converted, and a Null keeps the
        // default size.
        if (!v1("HFONTSIZE").isNull())
            g.GrdHFontSize = shortOf(v1("HFONTSIZE").toString().trimmed());
        textOption(v1("FONTNAME"), g.GrdFontName, true);
        if (!v1("FONTSIZE").isNull())
            g.GrdFontSize = shortOf(v1("FONTSIZE").toString().trimmed());

        // Must come before the next opening: ApriDBAdo reuses an open connection whatever file it
        // is given, so tbTConf would be looked for in the ANNI catalogue.
        closeIfOpen(connection);
        connectionState = 0;

        setStepText(stepText, QStringLiteral("Opening Setup db(s) ..."));
        file = g.PathDitta + QStringLiteral("CONTAB.mdf");
        // On failure the options already read from ANNI.mdf stay in the globals and the state
        // stays 0; a caller that gives up the switch needs its snapshot to go back.
        if (ApriDBAdo(nullptr, nullptr, file, tbTConfSql, connection, recordset) != 0)
            return;
        // From here on the connection belongs to the caller. The catch block does not close it in
        // this state, so an error in the lines below still leaves it open.
        connectionState = 1;
        QCoreApplication::processEvents();
        setStepText(stepText, QStringLiteral("Loading Variables (2) ..."));
        g.ConfDittaOK = true;
        db::Recordset &t = *recordset;
        auto vt = [&](const char *column) { return t.value(QLatin1String(column)); };
        g.NumDecPrz = shortOf(vt("NUMDECD"));
        g.NumDecQta = shortOf(vt("NUMDECQ"));
        g.FindA = shortOf(vt("FINDA"));
        g.PrdfCod = shortOf(vt("PRDFCOD"));
        g.Messaggi = flagOf(vt("MESSAGGI"));
        g.PrevCons = flagOf(vt("PREVCONS"));
        g.CalcOF = flagOf(vt("CALCOF"));

        // Runs inside the try, so an exception thrown by the caller's function also ends in the
        // error box below, with the state still 1.
        if (dressMainWindow) {
            setStepText(stepText, QStringLiteral("Loading StatusBar ..."));
            dressMainWindow(t);
        }
        setStepText(stepText, QStringLiteral("Loading Variables completed ..."));
    } catch (const std::exception &e) {
        // The step text holds the last step begun, which is how the box tells where the loading
        // stopped.
        const PendingError err = PendingError::from(e);
        ui::MsgBox(QStringLiteral("Error ") + QString::number(err.Number) +
                       QStringLiteral("  - (RicavaVariabXX) Sect. ") + stepText + QStringLiteral("\r\n\r\n") +
                       err.Description,
                   ui::vbOKOnly);
        if (connectionState == -1) {
            closeIfOpen(connection);
            connectionState = 0;
        }
    }
}
