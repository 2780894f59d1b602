/*
 * Links up to three bank sub-accounts to the bank accounts, runs three entries through GestPNota
 * and inserts open items straight into tbPartite. The posting works on process-wide globals, so
 * DemoPostingScope swaps in a set for the new installation and puts the old one back when it goes
 * out of scope. The open items need no such scope, as they use only the sessions passed in. Both
 * seeders take the name of the party with code 1, so the parties have to be there first.
 */
#include "install/DemoPosting.h"

#include "accounting/engine/GestPNota.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <utility>

namespace
{

// The document header of a demonstration posting, as the fulfilment hands it over.
db::RecordsetPtr documentOf(const QString &name, const QString &tipoDoc)
{
    // Values match these columns by position: the name goes in twice, cut to 20 characters for
    // NOMIN_CF and whole for NOMINATIVO.
    const QList<db::ColumnInfo> columns = {{QStringLiteral("NOMIN_CF")},
                                           {QStringLiteral("NOMINATIVO")},
                                           {QStringLiteral("ESTERO"), db::adInteger},
                                           {QStringLiteral("GESTPART"), db::adInteger},
                                           {QStringLiteral("NUMEROBIS")},
                                           {QStringLiteral("TIPODOC")},
                                           {QStringLiteral("NUMEROPROT"), db::adInteger}};
    return db::Recordset::fromRows(columns, {{name.left(20), name, 0, -1, QString(), tipoDoc, 0}});
}

// Gives an empty string when the table has no party with code 1. The table name becomes part of
// the SQL text, since a parameter cannot stand for it, so pass fixed names only.
QString postingPartyName(db::Session &clienti, const char *table)
{
    const db::QueryResult r =
        clienti.execute(QStringLiteral("SELECT NOMINATIVO FROM %1 WHERE CODICE = 1").arg(QLatin1String(table)));
    return r.rowCount > 0 ? r.cells[0].toString().trimmed() : QString();
}

} // namespace

DemoPostingScope::DemoPostingScope(const QString &dataSource, const QString &dataDrive, int year)
    : saved_(std::make_unique<Globals>(std::move(G())))
{
    // Moving the globals into saved_ leaves them in an unspecified state, so a fresh set goes in
    // first and whatever is not assigned below keeps its default.
    G() = Globals();
    const QString root = dataDrive + QStringLiteral(":\\DODERI\\");
    GInstallation().SqlServer = dataSource;
    GInstallation().TipoAut = QStringLiteral("W");
    GFolders().UnitaDati = dataDrive;
    GFolders().PathZavro = root;
    GFolders().PathAltro = root + QStringLiteral("ALTRO\\");
    GCompanyFolder().PathDitta = root + QStringLiteral("DITTE\\DITTA001\\");
    GLocale().Iso = QStringLiteral("IT");
    GLocale().StileDataSql = 3;
    GLocale().Dizionario = QStringLiteral("Default");
    GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
    GCurrency().ValutaDes = QStringLiteral("EURO");
    GCurrency().NumDec = 2;
    // Padding keeps two digits for early years: 2025 gives "25" and 2007 gives "07".
    yy = QString::number(year % 100).rightJustified(2, u'0');
    GSession().AnnoTab = yy;
    // The working date is 15 March as day, month and two-digit year, for example "150325" for
    // 2025.
    GSession().DataLavoro = QStringLiteral("1503") + yy;
    DizionAC(1);
}

// Undoes the constructor in a fixed order: the catalogue and the session pool are dealt with while
// the demonstration globals still stand, and only then does the saved set return. Restoring first
// would run both calls against the installer's own settings.
DemoPostingScope::~DemoPostingScope()
{
    DizionAC(0);
    db::clearSessionPool();
    G() = std::move(*saved_);
}

void seedDemoPostings(db::Session &contab, const QString &dataSource, const QString &dataDrive, int year)
{
    // the bank sub-accounts 410001… on the bank accounts, in their order
    const db::QueryResult banks =
        contab.execute(QStringLiteral("SELECT RIFBANCA FROM XIMPOSTAZ.dbo.tbBanche ORDER BY RIFBANCA"));
    // The query has one column, so cells[i] is row i. With two banks, 410001 and 410002 are linked
    // and 410003 is left as it was.
    for (int i = 0; i < banks.rowCount && i < 3; ++i)
        contab.execute(QStringLiteral("UPDATE tbPConti SET RIFBANCA = ? WHERE CODCONTO = ?"),
                       {banks.cells[i], QStringLiteral("41000") + QString::number(i + 1)});

    // The bank links above are made whatever the year; only the postings depend on a valid one.
    if (year <= 0)
        return;

    // The postings run as the program runs them, on the installation just made.
    const DemoPostingScope scope(dataSource, dataDrive, year);
    const QString yy = scope.yy;
    // The entries carry the year in four digits, so 10 January 2025 is "10012025", unlike the
    // six-character dates of the open items.
    const QString y4 = QString::number(year);

    // Declared after the scope, so it is destroyed before the scope's destructor clears the pool
    // and restores the globals. Its path comes from the folder the scope has just set, so it
    // cannot move above it.
    auto clienti = db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf")));
    const QString customer = postingPartyName(*clienti, "tbClienti");
    const QString supplier = postingPartyName(*clienti, "tbFornitori");
    GestPNotaOptions options;
    options.showWindows = false;

    struct Posting {
        short causal;
        qint32 number;
        QString date;
        double total;
        QString counterpart;
        QString party;
        QString tipoDoc;
    };
    // The invoice goes in with number 1, total 0 and no counterpart; the collection and the
    // payment have number 0, an amount and one of the sub-accounts linked above. Their amounts,
    // 1220 and 610, are those of the instalments that seedDemoOpenItems marks as settled, so
    // change them together.
    const Posting postings[] = {
        {1, 1, QStringLiteral("1001") + y4, 0, QString(), customer, QStringLiteral("FV")},
        {3, 0, QStringLiteral("1003") + y4, 1220, QStringLiteral("410001"), customer, QString()},
        {4, 0, QStringLiteral("1203") + y4, 610, QStringLiteral("410002"), supplier, QString()},
    };
    for (const Posting &p : postings) {
        short causal = p.causal;
        double total = p.total;
        GestPNota(0, p.number, p.date, p.date, causal, 1, 0, total, 0, p.counterpart, QString(), false,
                  documentOf(p.party, p.tipoDoc), yy, options);
    }
}

void seedDemoOpenItems(db::Session &anni, db::Session &clienti, int year)
{
    if (year <= 0)
        return;
    // Cut to 20 characters like NOMIN_CF in documentOf, so that entries and open items carry the
    // same short name.
    const QString customer = postingPartyName(clienti, "tbClienti").left(20);
    const QString supplier = postingPartyName(clienti, "tbFornitori").left(20);
    const QString yy = QString::number(year % 100).rightJustified(2, u'0');
    // One is taken off before the modulo, so the turn of a century works: 2000 gives "99" here and
    // "00" above.
    const QString last = QString::number((year - 1) % 100).rightJustified(2, u'0');
    struct Item {
        int side; // 0 customer, 1 supplier
        int numreg;
        int document;
        QString documentDate, due;
        int instalment;
        // A customer's invoice stands in dare and its collection in avere; for a supplier the
        // sides are swapped. A settled instalment has the same amount on both, such as 1220 and
        // 1220, and the credit note has only avere.
        double dare, avere;
        // -1 for a settled instalment, 0 for an open one.
        short paid;
    };
    const Item items[] = {
        // last year's invoices, carried over without an entry in this journal: the first
        // instalment settled in March, the second overdue
        {0, 0, 498, QStringLiteral("2811") + last, QStringLiteral("3112") + last, 1, 1220, 1220, -1},
        {0, 0, 498, QStringLiteral("2811") + last, QStringLiteral("3101") + yy, 2, 1220, 0, 0},
        {1, 0, 77, QStringLiteral("1512") + last, QStringLiteral("3101") + yy, 1, 610, 610, -1},
        {1, 0, 77, QStringLiteral("1512") + last, QStringLiteral("2802") + yy, 2, 0, 610, 0},
        // March: the sales invoice in two instalments, its credit note, the purchase invoice
        {0, 6, 69, QStringLiteral("2003") + yy, QStringLiteral("3004") + yy, 1, 729.15, 0, 0},
        {0, 6, 69, QStringLiteral("2003") + yy, QStringLiteral("3105") + yy, 2, 729.15, 0, 0},
        {0, 7, 25, QStringLiteral("2003") + yy, QStringLiteral("2003") + yy, 1, 0, 122, 0},
        {1, 8, 418, QStringLiteral("2003") + yy, QStringLiteral("3004") + yy, 1, 0, 732, 0},
    };
    // The party code is fixed at 1 in the statement, matching the row whose name was read above;
    // side picks which of the two names goes with it.
    for (const Item &i : items)
        anni.execute(QStringLiteral("INSERT INTO tbPartite (NUMREG, NUMPART, NUMDOC, DATADOC, SOGGETTO, CODICE_CF, "
                                    "NOMIN_CF, DARE, AVERE, TOTDOC, DATA_SCAD, NUMRATA, PAGATO, SOSPESA) "
                                    "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     {i.numreg, QString::number(i.document), i.document, i.documentDate, i.side,
                      i.side == 0 ? customer : supplier, i.dare, i.avere,
                      i.document == 69    ? 1458.3
                      : i.document == 418 ? 732.0
                      : i.document == 25  ? 122.0
                                          : 2440.0,
                      i.due, i.instalment, i.paid});
}
