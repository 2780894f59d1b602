/*
 * Fills a company's catalogues with their first rows and adds the VAT period rows of a year.
 * CaricDB goes through one catalogue after another, each wrapped in a helper that reads which
 * tables and columns exist and drops the values that have no place. The shared catalogues come
 * first, and only on request; the company's own follow. ELabStatoIva writes with plain inserts
 * instead, so there a missing table or column is an error. Both run inside a routine boundary that
 * turns a failure into a false result, and neither opens a transaction.
 */
#include "maintenance/engine/StartingRows.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "core/UserPasswords.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QSet>

namespace
{

using StartingValues = QList<QPair<QString, QVariant>>;

// One catalogue written by the starting rows: rows added through its own columns, a table or
// column it does not have passed over.
class StartingCatalogue
{
public:
    // Maps each table's lower-case name to the engine's own spelling, so that callers may write a
    // name in any case. The map is read once, so a table created later through the same object
    // would not be seen.
    explicit StartingCatalogue(const QString &file)
    {
        connection_.Open(connectionStringFor(file));
        for (const CatalogueTable &t : catalogueTables(*connection_.session()))
            tables_.insert(t.name.toLower(), t.engineName);
    }
    // Ties the connection to the block that declares the object: the inner braces in CaricDB close
    // one catalogue before the next is opened.
    ~StartingCatalogue() { connection_.Close(); }

    bool has(const QString &table) const { return tables_.contains(table.toLower()); }

    // The values of `values` whose columns `table` has.
    StartingValues known(const QString &table, const StartingValues &values)
    {
        // Callers check has() first, since an absent table would look up an empty name here.
        // Column names are compared in upper case on both sides, and the order of the values is
        // kept.
        QSet<QString> columns;
        for (const db::ColumnDeclaration &c : connection_.session()->columnDeclarations(tables_.value(table.toLower())))
            columns.insert(c.name.toUpper());
        StartingValues out;
        for (const auto &v : values)
            if (columns.contains(v.first.toUpper()))
                out << v;
        return out;
    }

    // Only the values are bound as parameters. The table and column names go into the statement as
    // text, so they must be fixed names from the code and not user input.
    void add(const QString &table, const StartingValues &values)
    {
        if (!has(table))
            return;
        const StartingValues own = known(table, values);
        // Names, marks and parameters grow together in one loop, which keeps the n-th question
        // mark on the n-th column even when some columns were dropped.
        QStringList names, marks;
        QVariantList params;
        for (const auto &v : own) {
            names << v.first;
            marks << QStringLiteral("?");
            params << v.second;
        }
        if (names.isEmpty())
            return; // none of the row's columns is the catalogue's yet
        connection_.Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',') +
                                QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                            params);
    }

    // Rewrites the row `where` names (" WHERE …") with the values `table` has columns for.
    void update(const QString &table, const StartingValues &values, const QString &where)
    {
        if (!has(table))
            return;
        QStringList sets;
        QVariantList params;
        for (const auto &v : known(table, values)) {
            sets << v.first + QStringLiteral(" = ?");
            params << v.second;
        }
        // With no column left the statement would read "SET WHERE" and fail, so it is not sent.
        // The condition is appended as it stands and must bring its own leading blank.
        if (!sets.isEmpty())
            connection_.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',') + where,
                                params);
    }

    // Gives the first column of the first row, or an invalid value when there is no row. The SQL
    // is run directly, without the table check that add and update make.
    QVariant value(const QString &sql)
    {
        db::RecordsetPtr rs = connection_.OpenRecordset(sql);
        return rs->Eof() ? QVariant() : rs->fields()[0].Value();
    }

    QString connectionString() const { return connection_.ConnectionString; }

private:
    db::Connection connection_;
    // Lower-case table name to the name as the engine spells it.
    QHash<QString, QString> tables_;
};

// The first word of vocabulary category `category` in the user's language, or "".
QString firstWord(int category)
{
    QString text, key2;
    int key1 = 0;
    return ElabLingArt(category, text, key2, key1);
}

// The highest VAT register of the company's CONTAB, 0 when it has none.
int highestRegister()
{
    db::Connection contab;
    contab.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")));
    // Descending order puts the highest register in the single row fetched; an empty table gives
    // no row and so 0.
    db::RecordsetPtr rs =
        contab.OpenRecordset(QStringLiteral("SELECT TOP(1) REGIVA FROM tbRegistri ORDER BY REGIVA DESC"));
    const int top = rs->Eof() ? 0 : rs->fields()[0].Value().toInt();
    // The recordset is released before the connection it reads from is closed.
    rs.reset();
    contab.Close();
    return top;
}

} // namespace

bool ELabStatoIva(const QString &connectionString, short year)
{
    // The registers come from the current company's CONTAB while the rows go to the given
    // connection, so both must belong to the same company. They are read before the first insert:
    // a CONTAB that cannot be opened leaves the year untouched.
    return atRoutineBoundary(QStringLiteral("Sect. ELabStatoIva()"), [&] {
        const int registers = highestRegister();
        db::Connection anni;
        anni.Open(connectionString);
        // With 4 as the highest register a year takes 73 rows: 12 in each of these two tables, 1
        // in tbLiqIvaA and 48 in tbStato.
        for (const char *table : {"tbDichIva", "tbLiqIva"})
            for (int month = 1; month <= 12; ++month)
                anni.Execute(QStringLiteral("INSERT INTO ") + QString::fromLatin1(table) +
                                 QStringLiteral(" (ANNO, MESE) VALUES (?, ?)"),
                             {int(year), month});
        anni.Execute(QStringLiteral("INSERT INTO tbLiqIvaA (ANNO) VALUES (?)"), {int(year)});
        for (int month = 1; month <= 12; ++month)
            for (int reg = 1; reg <= registers; ++reg)
                anni.Execute(QStringLiteral("INSERT INTO tbStato (ANNO, MESE, REGIVA) VALUES (?, ?, ?)"),
                             {int(year), month, reg});
        anni.Close();
    });
}

bool CaricDB(const QString &companyFolder, bool sharedToo, short force, QMap<QString, QString> *passwords)
{
    (void)force;
    const QString altro = GFolders().PathAltro;
    const bool us = GLocale().Iso == QLatin1String("US");
    QString file; // the catalogue being written, for the error box
    // The title is a function, not a text, because the file name changes as the work goes on. Each
    // step must therefore set the file before it opens the catalogue, or the error box would name
    // the previous one.
    return atRoutineBoundary(
        [&] { return QStringLiteral("Sect. CaricDB() - ") + file; },
        [&] {
            // Shared catalogues lie under the common folder, the others under companyFolder. Both
            // paths are joined to the file name without a separator, so they must end with one.
            if (sharedToo) {
                file = QStringLiteral("DITTE.mdf");
                StartingCatalogue ditte(altro + file);
                ditte.add(QStringLiteral("tbDitte"),
                          {{QStringLiteral("CODICE"), 1}, {QStringLiteral("TIPO"), QString()}});
                // one new password for ADMIN and one for SERVICE, stored hashed, told once
                QMap<QString, QString> given;
                // The plain passwords stay in the other map for the caller; only these hashes
                // reach tbUtenti.
                QMap<QString, QString> hashes;
                for (const QString &user : {QStringLiteral("ADMIN"), QStringLiteral("SERVICE")}) {
                    given.insert(user, randomUserPassword());
                    hashes.insert(user, hashUserPassword(given.value(user)));
                    // An empty hash counts as a failure and stops here, before the first user row
                    // is written.
                    if (hashes.value(user).isEmpty())
                        throw db::DbException(db::adErrGeneralFailure,
                                              QStringLiteral("Cannot hash the password of ") + user);
                }
                const QString dictionary = us ? QStringLiteral("English") : QStringLiteral("Default");
                short program = 0;
                // Odd turns write ADMIN and even turns SERVICE, and the program code rises after
                // each SERVICE: turns 1 and 2 give code 0, turns 9 and 10 give code 4.
                for (int i = 1; i <= 10; ++i) {
                    const QString user = i % 2 == 1 ? QStringLiteral("ADMIN") : QStringLiteral("SERVICE");
                    ditte.add(QStringLiteral("tbUtenti"), {{QStringLiteral("SW"), int(program)},
                                                           {QStringLiteral("NOMINATIVO"), user},
                                                           {QStringLiteral("PASSWORD"), hashes.value(user)},
                                                           {QStringLiteral("DIZIONARIO"), dictionary},
                                                           {QStringLiteral("STAMPE"), dictionary}});
                    if (i % 2 == 0)
                        ++program;
                }
                // Handed over once the user rows are through, so a failure in a later catalogue
                // still leaves the caller holding the passwords already stored, even though the
                // result is false.
                if (passwords)
                    *passwords = given;

                // the maker's web address is set by the user: nothing is linked until then
                file = QStringLiteral("DOCTRANSF.mdf");
                StartingCatalogue transfers(altro + file);
                transfers.add(QStringLiteral("tbConf"), {{QStringLiteral("PATHWEB"), QString()}});
            }

            file = QStringLiteral("ARTICOLI.mdf");
            {
                StartingCatalogue articles(companyFolder + file);
                // Rewrites an existing warehouse, the one with the lowest code, and adds none; in
                // an empty table the condition matches no row.
                articles.update(QStringLiteral("tbDepositi"),
                                {{QStringLiteral("INDIRIZZO"), QString()},
                                 {QStringLiteral("LOCALITA"), QString()},
                                 {QStringLiteral("CAP"), QString()},
                                 {QStringLiteral("PROVINCIA"), QString()}},
                                QStringLiteral(" WHERE CODICE = (SELECT MIN(CODICE) FROM tbDepositi)"));
            }

            file = QStringLiteral("XIMPOSTAZ.mdf");
            {
                StartingCatalogue settings(companyFolder + file);
                // An insert must name at least one column, so a single null is given; the columns
                // left out take their defaults.
                settings.add(QStringLiteral("tbAllarm"), {{QStringLiteral("SCADVEND"), QVariant()}});
            }

            file = QStringLiteral("ANNI.mdf");
            {
                StartingCatalogue anni(companyFolder + file);
                // The year is the computer's current one, stored as text. The words from the
                // vocabulary are fixed in the language in use at this moment and do not follow a
                // later change of language.
                StartingValues options{{QStringLiteral("ANNO"), QString::number(QDate::currentDate().year())},
                                       {QStringLiteral("RIFRIVEND"), startingReference},
                                       {QStringLiteral("LIQUIDAZ"), firstWord(85)},
                                       {QStringLiteral("BACKCOLOR"), 16777215},
                                       {QStringLiteral("IVACOD"), GCurrency().CodIvaDef.toInt()},
                                       {QStringLiteral("RITACC"), 0},
                                       {QStringLiteral("RITIMP"), 0},
                                       {QStringLiteral("ENASARCO"), 0},
                                       {QStringLiteral("INTEGRAT"), 0},
                                       {QStringLiteral("INTRACESS"), firstWord(97)},
                                       {QStringLiteral("INTRAACQ"), firstWord(97)},
                                       {QStringLiteral("UMART"), us ? QStringLiteral("Q.TY") : QStringLiteral("QT.")},
                                       {QStringLiteral("RICTAB"), 0},
                                       {QStringLiteral("VERIFEXIT"), 0},
                                       {QStringLiteral("BARRAPULS"), 1},
                                       {QStringLiteral("BARRAPULSC"), 1},
                                       {QStringLiteral("BARRAPULSS"), 1}};
                // The 1 is wrapped in a QVariant so that the pair has the list's element type.
                if (us)
                    options << qMakePair(QStringLiteral("NOSCONTI"), QVariant(1));
                anni.add(QStringLiteral("tbConf"), options);
                // Changes the tbConf1 row with the lowest ID, which must already exist, as nothing
                // here adds it. AUTOCDA is the prefix by which provisional articles are
                // recognised, so US companies mark them with NEW.
                if (us)
                    anni.update(QStringLiteral("tbConf1"),
                                {{QStringLiteral("AUTOCDA"), QStringLiteral("NEW")},
                                 {QStringLiteral("SALVDATA"), QString()},
                                 {QStringLiteral("VALORE1"), QStringLiteral("Value 1")},
                                 {QStringLiteral("VALORE2"), QStringLiteral("Value 2")},
                                 {QStringLiteral("VALORE3"), QStringLiteral("Net Weight")}},
                                QStringLiteral(" WHERE ID = (SELECT MIN(ID) FROM tbConf1)"));
                anni.add(QStringLiteral("tbCnParametri"), {{QStringLiteral("SQZ"), QVariant()}});
            }

            file = QStringLiteral("CONTAB.mdf");
            {
                StartingCatalogue contab(companyFolder + file);
                // On an empty table MAX gives null, which reads as 0, so the first number is 1;
                // with 7 as the highest it is 8.
                const int number = contab.value(QStringLiteral("SELECT MAX(NUMERO) FROM tbRitAcc")).toInt() + 1;
                contab.add(QStringLiteral("tbRitAcc"), {{QStringLiteral("NUMERO"), number},
                                                        {QStringLiteral("CAUSALE"), DizionMsg(1339).toUpper()},
                                                        {QStringLiteral("PERCRIT"), 20},
                                                        {QStringLiteral("PERCIMP"), 100},
                                                        {QStringLiteral("CODIVA"), GCurrency().PercIvaDef},
                                                        {QStringLiteral("CODIVA1"), GCurrency().CodIvaDef.toInt()},
                                                        {QStringLiteral("CODIVANON"), 0},
                                                        {QStringLiteral("CODIVANON1"), 12},
                                                        {QStringLiteral("CONTOCOMP"), QStringLiteral("760001")}});
            }

            file = QStringLiteral("XIMPOSTAZ.mdf");
            {
                StartingCatalogue settings(companyFolder + file);
                const QString statement = firstWord(85);
                // The three rows are identical, and the blank before IB is part of the stored
                // value.
                for (int k = 0; k < 3; ++k)
                    settings.add(QStringLiteral("tbBanche"), {{QStringLiteral("PRIMOREC"), QStringLiteral(" IB")},
                                                              {QStringLiteral("ESTRCONTO"), statement}});
            }
        });
}
