/*
 * Turns a list kind into the data needed to open its window: title, database file, statement and
 * flags. listSetupOf compares the kind with one test after another and returns at the first match,
 * so a family test by first characters has to stand after any narrower test it would swallow. The
 * small builders stack up: shared fills the common part and keeps the struct's default file and
 * folder, company adds a company file on top, and withExtra marks the caller's condition as
 * present. title and filePath are worked out later from the stored parts, so they follow the
 * global paths and messages as they are when called.
 */
#include "lookup/ListSetup.h"

#include "core/Globals.h"
#include "core/Messages.h"

namespace
{

// The statement's default order, appended by the kinds whose statement ends in it.
const QString defaultOrder = QStringLiteral(" ORDER BY XXX");

ListSetup shared(int title, const QString &statement, bool newRow = false)
{
    ListSetup s;
    s.known = true;
    s.titleMessage = title;
    s.statement = statement;
    s.newRow = newRow;
    return s;
}

// Builds on shared and then replaces the default folder and file; both must change together,
// because filePath joins them.
ListSetup company(int title, const QString &file, const QString &statement, bool newRow = false)
{
    ListSetup s = shared(title, statement, newRow);
    s.companyFolder = true;
    s.file = file;
    return s;
}

// A set-up whose statement holds the caller's extra condition (when there is one).
ListSetup withExtra(ListSetup s, const QString &where)
{
    // Sets the flag and nothing else: the statement passed in must already contain where. An empty
    // where leaves takesExtra false even for a kind that could take a condition.
    s.takesExtra = !where.isEmpty();
    return s;
}

// True when the caller's current record says that the treasury subject is a supplier.
bool callerWantsSuppliers(const db::RecordsetPtr &callerRecord)
{
    // State is tested before Eof and Bof because ADO refuses those on a closed recordset, and both
    // ends are excluded because there is no current record to read there. Any of these cases falls
    // back to customers.
    if (!callerRecord || callerRecord->State() != db::adStateOpen || callerRecord->Eof() || callerRecord->Bof())
        return false;
    const QVariant side = callerRecord->value(QStringLiteral("DAREAVERE"));
    // Null counts as customer. Blanks around the letter are ignored, so "U " means supplier, but
    // the comparison is case-sensitive and "u" does not.
    return !side.isNull() && side.toString().trimmed() == QLatin1String("U");
}

} // namespace

QString ListSetup::title() const
{
    // Message number 0 is the marker for a literal title, so a set-up with title 0 has to fill
    // titleText or the window gets an empty title.
    return titleMessage != 0 ? DizionMsg(titleMessage) : titleText;
}

QString ListSetup::filePath() const
{
    // Folder and file are joined without a separator, so the global paths must already end in one.
    return (companyFolder ? G().PathDitta : G().PathAltro) + file;
}

ListSetup listSetupOf(const QString &kind, const QString &where, const db::RecordsetPtr &callerRecord)
{
    // The literals are decoded as UTF-8 because some kinds contain "°", which takes two bytes
    // there; a Latin-1 comparison would never match "N° Lotto".
    const auto is = [&](const char *text) { return kind == QString::fromUtf8(text); };
    const auto begins = [&](const char *text) { return kind.startsWith(QString::fromUtf8(text)); };
    const QString anni = QStringLiteral("ANNI.mdf");
    const QString contab = QStringLiteral("CONTAB.mdf");
    const QString clienti = QStringLiteral("CLIENTI.mdf");
    const QString contratti = QStringLiteral("CONTRATTI.mdf");
    const QString ximpostaz = QStringLiteral("XIMPOSTAZ.mdf");
    const QString articoli = QStringLiteral("ARTICOLI.mdf");
    const QString commesse = QStringLiteral("COMMESSE.mdf");

    if (is("Province"))
        return shared(1128, QStringLiteral("SELECT * FROM tbProvincie") + defaultOrder);
    if (begins("Nazioni"))
        return shared(1129,
                      QStringLiteral("SELECT CODICE, ISO, CEE, NAZIONE, NAZIONE1 FROM tbNazioni ORDER BY NAZIONE"));
    if (is("Categorie (Agenzia)"))
        return shared(1159, QStringLiteral("SELECT * FROM tbSettori") + defaultOrder);
    // The whole family shares one statement, and the kind itself becomes the title, so "Categoria
    // Tickets-1" is shown as it stands. The condition goes in twice: as text in the statement and
    // as the source of the takesExtra flag.
    if (begins("Categoria Tickets")) {
        ListSetup s = withExtra(shared(0, QStringLiteral("SELECT * FROM tbSettori") + where), where);
        s.titleText = kind;
        return s;
    }
    // The condition must come before ORDER BY, so it is inserted in the middle of the statement
    // and not appended by withExtra.
    if (is("Contratti Tickets"))
        return withExtra(company(1173, contratti,
                                 QStringLiteral("SELECT NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF FROM tbContratti") +
                                     where + QStringLiteral(" ORDER BY NUMERO_DOC")),
                         where);
    if (is("Nomenclature"))
        return withExtra(company(1160, anni, QStringLiteral("SELECT * FROM tbItNomencl") + where), where);
    if (is("Esenzioni - Co.Na.I.")) {
        ListSetup s = company(0, anni, QStringLiteral("SELECT CODMAT, MATERIALE, DESCRIZION FROM tbCnMateriali"), true);
        s.titleText = QStringLiteral("Co.Na.I.");
        return s;
    }
    if (is("Automezzi"))
        return shared(1133, QStringLiteral("SELECT * FROM tbAuto"));
    if (begins("Reparti"))
        return shared(1152, QStringLiteral("SELECT * FROM tbReparti"));
    if (begins("Agenti"))
        return company(900, clienti, QStringLiteral("SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO"));
    if (is("Banche"))
        return company(1125, ximpostaz,
                       QStringLiteral("SELECT RIFBANCA, NOMINATIVO FROM tbBanche WHERE Len(NOMINATIVO) > 0"));
    if (is("Voci di Bilancio"))
        return withExtra(company(1161, contab, QStringLiteral("SELECT CODICE, CONTO, DESCR FROM tbBil") + where),
                         where);
    if (is("Soggetto di Tesoreria")) {
        // Both tables are read through the same CODICE and NOMINATIVO columns, so the write-back
        // need not know which one was chosen.
        const QString table =
            callerWantsSuppliers(callerRecord) ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
        return company(1162, clienti,
                       QStringLiteral("SELECT CODICE, NOMINATIVO FROM ") + table +
                           QStringLiteral(" ORDER BY NOMINATIVO"));
    }
    if (begins("Varianti")) {
        // These two families edit the caller's current record; the other variant kinds add a new
        // one, which is why newRow is the negation.
        const bool edit = begins("Varianti dei Listini") || begins("Varianti Distinta");
        return shared(1100,
                      QStringLiteral("SELECT * FROM tbVarianti") +
                          (kind.endsWith(u'2') ? QStringLiteral("1") : QString()) +
                          QStringLiteral(" ORDER BY ORD, XXX"),
                      !edit);
    }
    if (begins("Gruppi"))
        return shared(806, QStringLiteral("SELECT * FROM tbGrpMrc ORDER BY TIPO"), is("Gruppi"));
    if (begins("Categorie Contratti"))
        return company(1159, contratti, QStringLiteral("SELECT * FROM tbCategoria ORDER BY TIPO"));
    if (begins("Causali Analitiche"))
        return company(1163, contab, QStringLiteral("SELECT * FROM tbXCaus"));
    if (is("Causali Tesoreria"))
        return company(916, contab, QStringLiteral("SELECT * FROM tbTCaus"));
    if (is("Classificazioni"))
        return company(1139, contab, QStringLiteral("SELECT * FROM tbTClas"), true);
    if (is("Aliquote Iva"))
        return shared(819,
                      QStringLiteral("SELECT CODICE_IVA, TIPO, PERC_IVA, PERC_IND FROM tbAlqIva ORDER BY CODICE_IVA"));
    if (is("Centri di Costo"))
        return company(1041, contab, QStringLiteral("SELECT * FROM tbXCdC"));
    if (begins("Centri Lavoro (Produzione)"))
        return company(1137, articoli, QStringLiteral("SELECT * FROM tbCC ORDER BY DESCRIZION"));
    if (is("N° Lotto"))
        return company(1130, QStringLiteral("BOLLE.mdf"),
                       QStringLiteral("SELECT NUMERO, NUMEROBIS, DATA, FATTFORN, NOMIN_CF FROM tbMovCar") +
                           G().AnnoTab + QStringLiteral(" ORDER BY NUMERO, NUMEROBIS"));
    if (is("N° Descrizione (E-Mail)"))
        return company(1511, ximpostaz, QStringLiteral("SELECT SQZ, OGGETTO FROM tbMailLoc ORDER BY SQZ"));
    if (is("Tipo Chiamate"))
        return company(1164, commesse, QStringLiteral("SELECT * FROM tbTipoCh") + defaultOrder);
    if (is("Tipologie Liste Prelievo"))
        return company(1134, commesse, QStringLiteral("SELECT * FROM tbTipoLP") + defaultOrder);
    if (begins("Operatori"))
        return company(1464, articoli, QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbOperat ORDER BY NOMINATIVO"));
    if (begins("Colori"))
        return shared(1540, QStringLiteral("SELECT * FROM tbColori WHERE DISATT = 0") + defaultOrder);
    if (is("Piani Produttivi"))
        return company(1578, QStringLiteral("PRODUZ.mdf"),
                       QStringLiteral("SELECT CODICE, DESCRIZION1 FROM tbPianoP ORDER BY CODICE"));
    if (begins("Codici Materia Prima"))
        // the list opens empty and is filled as the user types
        return company(1393, articoli,
                       QStringLiteral("SELECT TOP(0) CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli"));
    // No test matched: known stays false and the statement is a bare ORDER BY that cannot be run,
    // so callers have to look at known first.
    return ListSetup();
}
