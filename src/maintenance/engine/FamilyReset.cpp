/*
 * Puts one program's catalogue, or all those of a company, back to their built-in rows. Both entry
 * points work through ResetCatalogue, which backs a catalogue up, opens it and lists its tables;
 * its empty() then asks a rule, table by table, what to delete inside one transaction. What
 * survives depends on those rules and on the order of their tests. Steps that read rows about to
 * be deleted come before empty(); drops of tables noted by a rule and inserts of starting rows
 * come after it. Failures travel as exceptions to atRoutineBoundary, which wraps the body of each
 * entry point.
 */
#include "maintenance/engine/FamilyReset.h"

#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "maintenance/engine/CompanyReset.h"
#include "maintenance/engine/StartingRows.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

namespace
{

// What a reset does to one table by its name: nullopt keeps it whole, an empty text deletes
// every row, " WHERE …" the rows the condition names.
using ResetRule = std::function<std::optional<QString>(const QString &table)>;

// Compares the whole name without regard to case, so "tbconf" matches tbConf but "tbConf1" does
// not; a family of tables needs begins().
bool named(const QString &table, const char *name)
{
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A prefix also takes in longer names: "tbMov" matches the tbMovv tables too. In a rule, a table
// that needs its own condition must be tested before a prefix that covers it.
bool begins(const QString &table, const char *prefix)
{
    return table.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// One catalogue of a reset, backed up before it is changed.
class ResetCatalogue
{
public:
    // `backup` false: the catalogue was backed up earlier in the same reset.
    ResetCatalogue(const QString &folder, const QString &base, bool backup = true) : base_(base)
    {
        // The backup comes before the opening and any delete, so it holds the catalogue as it was
        // before this reset touched it.
        if (backup)
            backupProgramCatalogue(catalogueNameIn(base, folder));
        connection_.Open(connectionStringFor(folder + base + QStringLiteral(".mdf")));
        // The list is read once and everything below works on this copy. A table the catalogue
        // does not have is therefore never visited, and drop() must keep the copy in step.
        for (const CatalogueTable &t : catalogueTables(*connection_.session()))
            tables_ << t;
    }
    // Lets a catalogue be used as a temporary or inside a block: the connection closes when that
    // ends, also when an exception passes through.
    ~ResetCatalogue() { connection_.Close(); }

    bool has(const QString &table) const
    {
        for (const CatalogueTable &t : tables_)
            if (t.name.compare(table, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // The deletes of every table by `rule`, after `before`, in one transaction.
    void empty(const ResetRule &rule, const std::function<void(db::Connection &)> &before = {})
    {
        connection_.BeginEngineTrans();
        try {
            // Runs inside the transaction, so an update made here is rolled back with the deletes
            // if a later table fails.
            if (before)
                before(connection_);
            // The test asks whether the optional holds a value, not whether the text is empty:
            // nullopt skips the table, an empty text deletes every row. The condition is appended
            // directly and needs its leading blank: " WHERE CODICE_PAG > 14" for tbPagam gives
            // "DELETE FROM tbPagam WHERE CODICE_PAG > 14".
            for (const CatalogueTable &t : std::as_const(tables_))
                if (const std::optional<QString> condition = rule(t.name))
                    connection_.Execute(QStringLiteral("DELETE FROM ") + t.name + *condition);
            connection_.CommitTrans();
        } catch (...) {
            // Rolls back only while a transaction is still open, then passes the failure on so
            // that the caller does not go on to its next catalogue.
            if (connection_.inTransaction())
                connection_.RollbackTrans();
            throw;
        }
        // Reached only after a commit. Pending window events get their turn between catalogues,
        // never in the middle of a transaction.
        QCoreApplication::processEvents();
    }

    // Takes the table off the list as well, so a later empty() does not delete from a table that
    // is gone. An unknown name does nothing. A rule must not call this, because empty() is walking
    // the same list at that moment.
    void drop(const QString &table)
    {
        for (qsizetype k = 0; k < tables_.size(); ++k)
            if (tables_[k].name.compare(table, Qt::CaseInsensitive) == 0) {
                dropCatalogueTable(*connection_.session(), tables_[k].engineName);
                tables_.removeAt(k);
                return;
            }
    }

    // Returns the first field of each row as trimmed text, in the order of the statement. Callers
    // join the codes to table names, so a CODICE of 2 is wanted as "2".
    QStringList column(const QString &sql)
    {
        QStringList out;
        db::RecordsetPtr rs = connection_.OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->fields()[0].Value().toString().trimmed();
        return out;
    }

    // Statements run through this outside empty() are not covered by its transaction.
    db::Connection &connection() { return connection_; }

private:
    QString base_;
    db::Connection connection_;
    QList<CatalogueTable> tables_;
};

void compactReset(const QString &folder, const QString &base)
{
    QString connection;
    QString name = base;
    try {
        CompattaDBs(connection, name, QStringLiteral("SLT") + folder + base + QStringLiteral(".mdf"), 2);
    } catch (const std::exception &) {
        // the reset stands: a compaction that fails leaves the catalogue as it was
    }
}

// The kept rows of the shared reference tables (CLIENTI, DITTE, VARIE, DOCTRANSF).
ResetRule sharedRule(bool transfers)
{
    return [transfers](const QString &t) -> std::optional<QString> {
        for (const char *whole :
             {"tbComuni", "tbNazioni", "tbProvincie", "tbLingue", "tbSpec", "tbStudi", "tbAutoConf"})
            if (named(t, whole))
                return std::nullopt;
        // Row 14 stays and row 15 goes, except with `transfers`, which is true for DOCTRANSF and
        // empties the table. The test of tbAlqIva below splits in the same way at 16.
        if (named(t, "tbPagam"))
            return transfers ? QString() : QStringLiteral(" WHERE CODICE_PAG > 14");
        if (named(t, "tbAlqIva"))
            return transfers ? QString() : QStringLiteral(" WHERE CODICE_IVA > 16");
        if (named(t, "tbAspMerc"))
            return QStringLiteral(" WHERE CODICE_MER > 10");
        // Codes up to 6 stay, among them code 5, which AzzeraDB later reads from VARIE on a US
        // installation.
        if (named(t, "tbValute"))
            return QStringLiteral(" WHERE CODICE > 6");
        if (named(t, "tbCausaliMg"))
            return QStringLiteral(" WHERE CODICE_CAUS > 28");
        // Whatever is not named above is emptied, so a table with built-in rows to keep needs its
        // own test before this line.
        return QString();
    };
}

bool keptConfiguration(const QString &t)
{
    return named(t, "tbConf") || named(t, "tbCnTipImb") || named(t, "tbCnMateriali");
}

// The booklets of BOLLE but the first, of every year newest first, until a year without
// its booklet table: their document tables dropped and their attachment rows deleted.
void dropSurplusBooklets(ResetCatalogue &bolle)
{
    for (const QString &year : GSession().ElencoAnni) {
        if (year.trimmed().isEmpty())
            break;
        // Year "2024" gives "24". With booklets 1 and 2 in tbBol24, the tables tbMov224 and
        // tbMovv224 are dropped and the tbDocc rows with TIPOSQL "224" deleted; the tables of
        // booklet 1 stay and are emptied later by the BOLLE rule.
        const QString yy = year.trimmed().right(2);
        if (!bolle.has(QStringLiteral("tbBol") + yy))
            break;
        const QStringList codes =
            bolle.column(QStringLiteral("SELECT CODICE FROM tbBol") + yy + QStringLiteral(" ORDER BY CODICE"));
        // Starts at 1 because the codes are sorted and the first is the booklet that stays. With
        // no booklet or a single one, nothing is dropped.
        for (qsizetype k = 1; k < codes.size(); ++k) {
            bolle.drop(QStringLiteral("tbMov") + codes[k] + yy);
            bolle.drop(QStringLiteral("tbMovv") + codes[k] + yy);
            if (bolle.has(QStringLiteral("tbDocc")))
                bolle.connection().Execute(QStringLiteral("DELETE FROM tbDocc WITH (READPAST) WHERE TIPOSQL = ?"),
                                           {codes[k] + yy});
        }
    }
}

// Deletes the files of `folder` (a stored path) that match `pattern`.
void deleteFiles(const QString &folder, const QString &pattern)
{
    // Only files directly in the folder are listed. A missing folder yields none, and a file that
    // cannot be removed does not stop the others.
    QDir dir(db::hostPath(folder));
    for (const QString &file : dir.entryList({pattern}, QDir::Files))
        QFile::remove(dir.filePath(file));
}

} // namespace

// Works through DITTE, then ARTICOLI for program 1, then the program's own catalogue, each in a
// transaction of its own. A failure in a later one leaves the earlier ones changed.
bool AzzeraDBxx(const QString &companyFolder, short mode, short force, short programCode, const QString &database)
{
    (void)force; // each catalogue's deletes are one transaction, forced or not
    const short c = programCode;
    const QString altro = GFolders().PathAltro;
    // True from the start for mode 0, otherwise only once the own catalogue is open: a failure in
    // DITTE or ARTICOLI ends without compacting `database`.
    bool compact = mode == 0;
    const bool done = atRoutineBoundary(QStringLiteral("Sect. AzzeraDBxx() - ") + database, [&] {
        if (mode == 0)
            return;
        if (c != 5 && c != 11) {
            ResetCatalogue ditte(altro, QStringLiteral("DITTE"));
            // The rule keeps every table whole, so this transaction holds only the delete of the
            // program's users. RTrim lets names padded with blanks match the two that stay.
            ditte.empty([](const QString &) { return std::nullopt; },
                        [c](db::Connection &conn) {
                            conn.Execute(
                                QStringLiteral("DELETE FROM tbUtenti WHERE SW = ? AND RTrim(NOMINATIVO) <> 'ADMIN' AND "
                                               "RTrim(NOMINATIVO) <> 'SERVICE'"),
                                {int(c)});
                        });
            compactReset(altro, QStringLiteral("DITTE"));
        }
        if (c == 1) {
            ResetCatalogue articles(companyFolder, QStringLiteral("ARTICOLI"));
            articles.empty([](const QString &t) {
                return named(t, "tbImpProd") ? std::optional<QString>(QString()) : std::nullopt;
            });
        }
        ResetCatalogue own(companyFolder, database);
        compact = true;
        own.empty(
            [c](const QString &t) -> std::optional<QString> {
                // The order of the tests matters. Program 1 sets the tbX tables aside first, and
                // 11 and 5 return with their single family of tables, so the tests below are
                // reached only by the other codes and the rest of program 1's tables.
                if (c == 1 && begins(t, "tbX"))
                    return std::nullopt;
                if (c == 11)
                    return begins(t, "tbX") ? std::optional<QString>(QString()) : std::nullopt;
                if (c == 5)
                    return begins(t, "tbTr") ? std::optional<QString>(QString()) : std::nullopt;
                if (c == 1 && (named(t, "tbConf") || named(t, "tbBC")))
                    return std::nullopt;
                if (c == 1 && (named(t, "tbPianif") || begins(t, "tbCalend")))
                    return QStringLiteral(" WHERE CODICE > 1");
                if ((c == 2 || c == 4) && named(t, "tbConf"))
                    return std::nullopt;
                if (c == 4 && named(t, "tbDocc"))
                    return QStringLiteral(" WHERE TIPOSQL <> 'AGMD'");
                return QString();
            },
            [&](db::Connection &conn) {
                // The rule keeps tbConf for the programs that get here with codes 1, 2, 4 and 5,
                // so the new text outlives the deletes. The table is looked up first because an
                // update of a missing one would fail and undo the whole emptying.
                if (c != 11 && own.has(QStringLiteral("tbConf")))
                    conn.Execute(QStringLiteral("UPDATE tbConf SET RIFRIVEND = ?"), {resetReference});
            });
        // Must follow empty(): the rule clears tbPianoP, and a plan written earlier would be
        // deleted with the rest.
        if (c == 1 && own.has(QStringLiteral("tbPianoP"))) {
            const QString working = GSession().DataLavoro;
            // The working date has no separators: "150324" becomes "15-03-24" for the description,
            // while the date columns get the plain six characters.
            const QString day = working.left(2) + u'-' + working.mid(2, 2) + u'-' + working.mid(4, 2);
            db::Connection &conn = own.connection();
            conn.Execute(
                QStringLiteral("INSERT INTO tbPianoP (DESCRIZION1, DATA, DATAULT) VALUES (?, ?, ?)"),
                {QStringLiteral("MRP ") + day + QStringLiteral("  ") + DizionMsg(952) + u'1', working, working});
            // Reads the highest CODICE back as the code of the plan just inserted, which links the
            // tbPianif row to it.
            const QStringList plan = own.column(QStringLiteral("SELECT MAX(CODICE) FROM tbPianoP"));
            if (own.has(QStringLiteral("tbPianif")))
                conn.Execute(QStringLiteral("INSERT INTO tbPianif (CODPIAN, DATA) VALUES (?, ?)"),
                             {plan.value(0).toInt(), working});
        }
    });
    // The body has ended, so the connection of `own` is closed by now. This also runs after a
    // failed emptying, on the rolled-back catalogue.
    if (compact)
        compactReset(companyFolder, database);
    return done;
}

bool AzzeraDB(const QString &companyFolder, bool shared, short force)
{
    (void)force; // each catalogue's deletes are one transaction, forced or not
    const QString altro = GFolders().PathAltro;
    QString step;
    // The title is passed as a function because `step` changes while the body runs; a text built
    // here would keep the empty step.
    return atRoutineBoundary(
        [&] { return QStringLiteral("Sect. AzzeraDB() - ") + step; },
        [&] {
            // 1. the parties and, with the shared catalogues, the reference tables
            QList<QPair<QString, QString>> references{{companyFolder, QStringLiteral("CLIENTI")}};
            if (shared)
                for (const char *base : {"DITTE", "VARIE", "DOCTRANSF"})
                    references << qMakePair(altro, QString::fromLatin1(base));
            for (const auto &[folder, base] : references) {
                step = base + QStringLiteral(".mdf ...");
                // The temporary lives until the end of this statement, so each catalogue is closed
                // before the next one is opened.
                ResetCatalogue(folder, base).empty(sharedRule(base == QLatin1String("DOCTRANSF")));
            }

            // 2. the articles: the first warehouse alone stays
            step = QStringLiteral("ARTICOLI.mdf ...");
            {
                ResetCatalogue articles(companyFolder, QStringLiteral("ARTICOLI"));
                // Read before empty(), which deletes the very rows the surplus codes come from.
                const QStringList warehouses =
                    articles.column(QStringLiteral("SELECT CODICE FROM tbDepositi ORDER BY CODICE"));
                QStringList surplus;
                // Warehouses 1, 2 and 3 give tbArt2, tbSituaz2, tbArt3 and tbSituaz3.
                for (qsizetype k = 1; k < warehouses.size(); ++k)
                    surplus << QStringLiteral("tbArt") + warehouses[k] << QStringLiteral("tbSituaz") + warehouses[k];
                articles.empty([&](const QString &t) -> std::optional<QString> {
                    if (named(t, "tbDepositi"))
                        return QStringLiteral(" WHERE CODICE > 1");
                    for (const QString &s : surplus)
                        if (t.compare(s, Qt::CaseInsensitive) == 0)
                            return std::nullopt; // dropped below
                    return QString();
                });
                for (const QString &t : std::as_const(surplus))
                    articles.drop(t);
            }

            // 3. the movements
            step = QStringLiteral("MOVIMENT.mdf ...");
            ResetCatalogue(companyFolder, QStringLiteral("MOVIMENT")).empty([](const QString &) { return QString(); });

            // 4. the years' reference tables, the documents, the journal and the accounts
            const bool us = GLocale().Iso == QLatin1String("US");
            for (const char *b : {"ANNI", "BOLLE", "FATTURE", "CONTABPN", "CONTAB"}) {
                const QString base = QString::fromLatin1(b);
                step = base + QStringLiteral(".mdf ...");
                ResetCatalogue catalogue(companyFolder, base);
                // Must come before the rule runs, since the codes of the surplus booklets are read
                // from the tbBol rows it deletes.
                if (base == QLatin1String("BOLLE"))
                    dropSurplusBooklets(catalogue);
                ResetRule rule;
                std::function<void(db::Connection &)> before;
                if (base == QLatin1String("ANNI")) {
                    rule = [](const QString &t) -> std::optional<QString> {
                        if (!begins(t, "tbIt") && !begins(t, "tbCn"))
                            return std::nullopt; // the second pass
                        if (named(t, "tbItCausali"))
                            return QStringLiteral(" WHERE CODICE > 1");
                        if (named(t, "tbItCondizioni"))
                            return QStringLiteral(" WHERE CODICE > 7");
                        if (named(t, "tbItModi"))
                            return QStringLiteral(" WHERE CODICE > 8");
                        if (named(t, "tbItNatura"))
                            return QStringLiteral(" WHERE CODICE > 9");
                        if (named(t, "tbCnTipImb") || named(t, "tbCnMateriali"))
                            return std::nullopt;
                        return QString();
                    };
                } else if (base == QLatin1String("CONTAB")) {
                    // Applies to all rows of tbCaus, also without `shared`, when the rule below
                    // keeps the table whole.
                    before = [](db::Connection &c) {
                        c.Execute(QStringLiteral("UPDATE tbCaus WITH (READPAST) SET CAUSANA=0"));
                    };
                    rule = [shared, us](const QString &t) -> std::optional<QString> {
                        if (named(t, "tbRitAcc"))
                            return QString();
                        // From here on `shared` is true; without it, tbRitAcc is the only table of
                        // CONTAB that loses rows.
                        if (!shared)
                            return std::nullopt;
                        if (begins(t, "tbCaus"))
                            return us ? QStringLiteral(" WHERE NUMERO > 34") : QStringLiteral(" WHERE NUMERO > 37");
                        if (named(t, "tbPConti"))
                            return QStringLiteral(" WHERE NUOVO = 1");
                        if (named(t, "tbRegistri"))
                            return QStringLiteral(" WHERE REGIVA > 15");
                        return std::nullopt;
                    };
                } else {
                    rule = [base](const QString &t) -> std::optional<QString> {
                        if (keptConfiguration(t))
                            return std::nullopt;
                        if (base == QLatin1String("CONTABPN") && (begins(t, "tbTesor") || begins(t, "tbMov")))
                            return std::nullopt; // this program's reset clears them
                        if (base == QLatin1String("BOLLE") && begins(t, "tbBol"))
                            return QStringLiteral(" WHERE CODICE > 1");
                        return QString();
                    };
                }
                catalogue.empty(rule, before);
            }

            // 5. the years, second pass; 6. the currency of the US installation; 7. the two years
            step = QStringLiteral("ANNI.mdf ...");
            {
                // No second backup: the first pass has already emptied tables here, and the copy
                // taken then holds the earlier state.
                ResetCatalogue anni(companyFolder, QStringLiteral("ANNI"), false);
                // The counterpart of the first pass, which handled the tbIt and tbCn tables.
                // tbAnni falls through to the last return and is emptied, so the two years
                // inserted below are its only rows.
                anni.empty([](const QString &t) -> std::optional<QString> {
                    if (begins(t, "tbIt") || begins(t, "tbCn") || named(t, "tbConf1"))
                        return std::nullopt;
                    if (begins(t, "tbScad"))
                        return QStringLiteral(" WHERE NUMERO_DOC > 7");
                    if (named(t, "tbACausali"))
                        return QStringLiteral(" WHERE CODCAUS > 6");
                    return QString();
                });
                if (us) {
                    db::Connection varie;
                    varie.Open(connectionStringFor(altro + QStringLiteral("VARIE.mdf")));
                    db::RecordsetPtr rs =
                        varie.OpenRecordset(QStringLiteral("SELECT XXX, DECIMALI FROM tbValute WHERE CODICE = 5"));
                    // Without a row of code 5 the currency globals keep their values, and those go
                    // into tbAnni.
                    if (!rs->Eof()) {
                        GCurrency().ValutaCod = 5;
                        GCurrency().ValutaDes = rs->fields()[0].Value().toString();
                        GCurrency().NumDec = short(rs->fields()[1].Value().toInt());
                    }
                    rs.reset();
                    varie.Close();
                }
                const int year = QDate::currentDate().year();
                // In 2024 this writes 2023 and then 2024. Each year's row is inserted before its
                // VAT periods are worked out.
                for (const int y : {year - 1, year}) {
                    anni.connection().Execute(
                        QStringLiteral("INSERT INTO tbAnni (ANNO, VALUTACOD, VALUTAPRDF) VALUES (?, ?, ?)"),
                        {QString::number(y), GCurrency().ValutaCod, GCurrency().ValutaDes});
                    // Turns a false result into an exception, so it ends the reset like any other
                    // failure, with `step` still naming ANNI.
                    if (!ELabStatoIva(anni.connection().ConnectionString, short(y)))
                        throw std::runtime_error("The VAT periods of the year could not be written.");
                }
            }

            // 8. the settings
            step = QStringLiteral("XIMPOSTAZ.mdf ...");
            {
                ResetCatalogue settings(companyFolder, QStringLiteral("XIMPOSTAZ"));
                QStringList banks;
                settings.empty([&](const QString &t) -> std::optional<QString> {
                    if (begins(t, "tbStamp"))
                        return QStringLiteral(" WHERE NUMERO > 10");
                    if (named(t, "tbMailLoc"))
                        return QStringLiteral(" WHERE SQZ > 1");
                    if (begins(t, "tbMC") || begins(t, "tbEtElenco") || begins(t, "tbEtEtic"))
                        return std::nullopt;
                    for (const char *whole : {"tbModuli", "tbMQtaLett", "tbEtBC", "tbEtCarta", "tbCasse"})
                        if (named(t, whole))
                            return std::nullopt;
                    bool number = false;
                    // mid(7) is what follows "tbBanca": "tbBanca4" gives 4 and is noted,
                    // "tbBanca3" is only emptied, and a name without a number gives 0 and fails
                    // the test. Noted tables are emptied too and dropped once the walk over the
                    // list is over.
                    if (begins(t, "tbBanca") && t.mid(7).toInt(&number) > 3 && number)
                        banks << t;
                    return QString();
                });
                for (const QString &t : std::as_const(banks))
                    settings.drop(t);
                // The rule has emptied tbNote, so this leaves it with exactly one row.
                if (settings.has(QStringLiteral("tbNote")))
                    settings.connection().Execute(QStringLiteral("INSERT INTO tbNote (NOTE_VARIE) VALUES (NULL)"));
            }

            // 9. the shared folder's mailed documents and the quotes and orders written from them
            const QString folder = GFolders().CartellaCondivisa;
            // With a blank folder the paths below would become relative, and files would be
            // deleted under the current directory. This point is reached only when every catalogue
            // before it went through.
            if (!folder.trimmed().isEmpty()) {
                deleteFiles(folder + QStringLiteral("MAIL\\"), QStringLiteral("*.pdf"));
                const QString documents =
                    folder + (GLocale().Iso == QLatin1String("IT") ? QStringLiteral("DOCUMENTI\\")
                                                                   : QStringLiteral("DOCUMENTS\\"));
                deleteFiles(documents, QStringLiteral("Pre*.*"));
                deleteFiles(documents, QStringLiteral("Ord*.*"));
            }
        });
}
