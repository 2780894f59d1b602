// The database and file services: year lists of per-year tables, parameter fields, record
// copies, table creation and dropping, the administrative check and picture loading.

#include "core/DatabaseServices.h"
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/TableCatalogue.h"
#include "core/UserNames.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSysInfo>

namespace
{

// The tests call the database and file services on a prepared installation and check what those
// services leave behind. A case usually builds scratch tables with createTable, hands a service
// either a connection from open() or the long-lived one made by DizionAC(1), and then reads the
// outcome back through rows(), tableNames() or years(). Reading back over a separate recordset
// shows what was stored, not what a buffer holds. Message boxes are scripted: an answer is queued
// on the TestPrompt before a call that should show one, and the log is checked afterwards. Several
// services return results in the variables passed to them, so those are set again before each
// call.
class DatabaseServicesTest : public InstallationTest
{
protected:
    // Puts the session into the Italian setting, where 150325 is read day first as 15 March 2025.
    // Cases that need another country or working date overwrite these globals after this has run.
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked about here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        GSession().DataLavoro = QStringLiteral("150325");
    }

    // Turns a database's base name into its file in the first company's folder: "COMMESSE" becomes
    // DITTE\DITTA001\COMMESSE.mdf, which stored() then resolves.
    QString companyFile(const QString &base) const
    {
        return stored(QStringLiteral("DITTE\\DITTA001\\") + base + ".mdf");
    }

    // A session used inside one expression is let go at the end of that statement. Tests that keep
    // the pointer for several inserts reset it themselves before opening recordsets on the same
    // file.
    std::shared_ptr<db::Session> session(const QString &base)
    {
        return db::pooledSession(connectionStringFor(companyFile(base)));
    }

    // ASSERT_TRUE leaves this helper and not the calling test, so after a failed creation the test
    // runs on and may report later failures too. The definition is printed to show which table was
    // the cause.
    void createTable(const QString &base, const QString &definition)
    {
        ASSERT_TRUE(db::createFromDefinition(*session(base), definition)) << definition.toStdString();
    }

    // Keeps the order in which the catalogue lists the tables. The dropping test depends on it: it
    // expects tbAltro ahead of tbTmp1 although tbAltro was created last.
    QStringList tableNames(const QString &base)
    {
        QStringList names;
        for (const CatalogueTable &t : catalogueTables(*session(base)))
            names << t.name;
        return names;
    }

    // Opens through the program's own ApriDBAdo, where 0 means success, with an empty query, and
    // drops the recordset variable. The check is not fatal, so a failed opening is recorded and
    // whatever connection there is still goes back to the caller.
    ConnectionPtr open(const QString &base)
    {
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        QString file = companyFile(base);
        EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), connection, rs), 0);
        return connection;
    }

    // Opens with the default cursor and lock, which also allow writing: the record-copy test uses
    // such a recordset as its target.
    db::RecordsetPtr rows(const QString &base, const QString &sql)
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, connectionStringFor(companyFile(base)));
        return rs;
    }

    // Copies the whole fixed array, blank slots included, so comparing with a full list also
    // proves that the unused places were cleared.
    QStringList years() const { return QStringList(GSession().ElencoAnniTb.begin(), GSession().ElencoAnniTb.end()); }

    // The installation comes with the job tables of its years; the year-list cases build
    // their own tables and drop those first.
    void dropInstalledJobTables()
    {
        // The list of names is complete before the first DROP, so removing tables does not disturb
        // the loop. The prefix match ignores case and takes in both tbCom and tbComm names.
        for (const QString &name : tableNames(QStringLiteral("COMMESSE")))
            if (name.startsWith(QLatin1String("tbCom"), Qt::CaseInsensitive))
                session(QStringLiteral("COMMESSE"))->execute(QStringLiteral("DROP TABLE ") + name);
    }
};

// %1 takes the table name and %2 any extra columns, which bring their own leading comma: ", EXTRA
// INT" gives one more field, an empty text gives none.
const QString recordTable = QStringLiteral(
    "CREATE TABLE %1 (ID INT IDENTITY, NUMERO INT, DESCR NVARCHAR(30), VALUTA INT, UNITA_MIS2 INT, QTA FLOAT, "
    "FLAG BIT, DATA DATETIME, SSMA_TimeStamp ROWVERSION%2)");

} // namespace

TEST_F(DatabaseServicesTest, YearListOfPerYearTablesNewestFirst)
{
    dropInstalledJobTables();
    // tbComm22 and tbComm23 have eight characters and pass the LEN test; tbCommX has seven and
    // must be left out, since its ending is no year.
    for (const QString &name : {QStringLiteral("tbComm22"), QStringLiteral("tbComm23"), QStringLiteral("tbCommX")})
        createTable(QStringLiteral("COMMESSE"), QStringLiteral("CREATE TABLE %1 (NUMERO INT)").arg(name));
    ASSERT_EQ(DizionAC(1), 0);                        // the services need a long-lived connection
    GSession().DataLavoro = QStringLiteral("290224"); // 29 February: the years without it still give a date
    // The condition filters the catalogue by table name, and the two closing digits become a year,
    // so tbComm23 yields 2023. The eight slots left over are expected to be empty.
    ELabAnnTbs(QStringLiteral("COMMESSE"), QStringLiteral("SubString(Name, 1, 6) = 'tbComm' AND LEN(Name) = 8"));
    EXPECT_EQ(years(), (QStringList{QStringLiteral("2023"), QStringLiteral("2022"), QString(), QString(), QString(),
                                    QString(), QString(), QString(), QString(), QString()}));

    GLocale().Iso = QStringLiteral("US"); // month first: 02/29 is handled the same way
    GSession().DataLavoro = QStringLiteral("022924");
    // Here the prefix travels as a parameter value for the question mark instead of standing in
    // the SQL text; the result must be the same.
    ELabAnnTbs(QStringLiteral("COMMESSE"), QStringLiteral("SubString(Name, 1, 6) = ? AND LEN(Name) = 8"),
               {QStringLiteral("tbComm")});
    // The first three slots are enough: two years, then the blank that ends the list.
    EXPECT_EQ(years().mid(0, 3), (QStringList{QStringLiteral("2023"), QStringLiteral("2022"), QString()}));
}

TEST_F(DatabaseServicesTest, YearListHoldsAtMostTenYears)
{
    dropInstalledJobTables();
    // Thirteen tables, tbCom11 to tbCom23, compete for ten slots. The newest ten, 2023 down to
    // 2014, stay, and 2013, 2012 and 2011 fall off the end.
    for (int year = 11; year <= 23; ++year)
        createTable(QStringLiteral("COMMESSE"), QStringLiteral("CREATE TABLE tbCom%1 (NUMERO INT)").arg(year));
    ASSERT_EQ(DizionAC(1), 0);
    // A leftover in the last slot shows whether the run really writes that far: it must end up as
    // 2014.
    GSession().ElencoAnniTb[9] = QStringLiteral("old");
    ELabAnnTbs(QStringLiteral("COMMESSE"), QStringLiteral("SubString(Name, 1, 5) = 'tbCom'"));
    QStringList expected;
    for (int year = 2023; year >= 2014; --year)
        expected << QString::number(year);
    EXPECT_EQ(years(), expected);
}

TEST_F(DatabaseServicesTest, YearListStaysEmptyWithoutAConnectionOrDatabase)
{
    // The old entry proves that the list is emptied even when the service refuses to work.
    GSession().ElencoAnniTb[0] = QStringLiteral("2020");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // The condition would match any table, so an empty list can come only from the refusal and not
    // from the filter.
    ELabAnnTbs(QStringLiteral("COMMESSE"), QStringLiteral("1 = 1")); // no long-lived connection
    EXPECT_EQ(years(), QStringList(10, QString()));
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, QStringLiteral("Operazione negata: nessuna connessione attiva!"));
}

TEST_F(DatabaseServicesTest, ParameterFieldsAreAppendedByKind)
{
    // The parameter columns are deliberately out of the order expected back, with ID and NOTE
    // around them as columns that must not be picked up.
    createTable(
        QStringLiteral("ARTICOLI"),
        QStringLiteral("CREATE TABLE tbPar (ID INT, PARTX1 NVARCHAR(10), PARNM1 FLOAT, PARNM2 FLOAT, PARBL1 BIT, "
                       "PARDT1 DATETIME, NOTE NVARCHAR(10))"));
    createTable(QStringLiteral("ARTICOLI"), QStringLiteral("CREATE TABLE tbNoPar (ID INT)"));
    QString fields = QStringLiteral("CODICE");
    // CP_SQL extends the text it is given and returns -1 on success. The names come grouped by
    // prefix, PARNM, PARTX, PARDT and PARBL, whatever their place in the table, each with a comma
    // in front, so the text already needs a field to start from.
    EXPECT_EQ(CP_SQL(QStringLiteral("ARTICOLI"), QStringLiteral("tbPar"), fields), -1);
    EXPECT_EQ(fields, QStringLiteral("CODICE, PARNM1, PARNM2, PARTX1, PARDT1, PARBL1"));
    // A table without such columns is still a success and leaves the text as it was; 0 is kept for
    // a table that cannot be read.
    EXPECT_EQ(CP_SQL(QStringLiteral("ARTICOLI"), QStringLiteral("tbNoPar"), fields), -1);
    EXPECT_EQ(fields, QStringLiteral("CODICE, PARNM1, PARNM2, PARTX1, PARDT1, PARBL1"));

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // the connection layer reports the missing table
    EXPECT_EQ(CP_SQL(QStringLiteral("ARTICOLI"), QStringLiteral("tbMissing"), fields), 0);
    EXPECT_EQ(prompt.log().size(), 1);
}

TEST_F(DatabaseServicesTest, RecordCopiesFollowKeyIdentityAndTimestampRules)
{
    // EXTRA exists in the source alone, so the copy also has to cope with a field that has no
    // counterpart in the target.
    createTable(QStringLiteral("MOVIMENT"), recordTable.arg(QStringLiteral("tbSrc"), QStringLiteral(", EXTRA INT")));
    createTable(QStringLiteral("MOVIMENT"), recordTable.arg(QStringLiteral("tbDst"), QString()));
    auto s = session(QStringLiteral("MOVIMENT"));
    // Style 103 reads the day first, so 01032025 is 1 March 2025, the date checked after the copy.
    s->execute(QStringLiteral("INSERT INTO tbSrc (NUMERO, DESCR, VALUTA, UNITA_MIS2, QTA, FLAG, DATA, EXTRA) VALUES "
                              "(5, 'Viti', 3, 4, 2.5, 1, CONVERT(datetime, '01032025', 103), 9)"));
    // This row is the one that modes 3 and 5 write into. Its values differ from the source's,
    // which makes kept and copied fields easy to tell apart.
    s->execute(QStringLiteral("INSERT INTO tbDst (NUMERO, DESCR) VALUES (1, 'primo')"));
    s.reset();
    auto source = rows(QStringLiteral("MOVIMENT"), QStringLiteral("SELECT * FROM tbSrc"));
    auto target = rows(QStringLiteral("MOVIMENT"), QStringLiteral("SELECT * FROM tbDst ORDER BY ID"));
    // The identity is remembered because it still finds this row after the copies have changed its
    // other fields.
    const int firstId = target->value(QStringLiteral("ID")).toInt();
    // No answer is queued, and the log is checked at the very end, so none of the four copies may
    // show a box.
    ui::TestPrompt prompt;

    // mode 4: a new record with the number as key; the source's identity is not copied
    short mode = 4;
    // CopiaRecord changes the mode it is given: it comes back as 2 after adding a record and as 1
    // after writing into the current one. The variable must therefore be set again before the next
    // call.
    ASSERT_EQ(CopiaRecord(mode, target, source, QStringLiteral("NUMERO"), 77), 0);
    EXPECT_EQ(mode, 2);
    auto stored = rows(QStringLiteral("MOVIMENT"), QStringLiteral("SELECT * FROM tbDst WHERE NUMERO = 77"));
    ASSERT_FALSE(stored->Eof());
    EXPECT_EQ(stored->value(QStringLiteral("DESCR")).toString(), QStringLiteral("Viti"));
    EXPECT_EQ(stored->value(QStringLiteral("VALUTA")).toInt(), 3);
    EXPECT_DOUBLE_EQ(stored->value(QStringLiteral("QTA")).toDouble(), 2.5);
    EXPECT_EQ(stored->value(QStringLiteral("DATA")).toDateTime().date(), QDate(2025, 3, 1));
    // Both new tables count from 1, so a copied source ID would equal firstId. A larger value
    // shows that the engine assigned it.
    EXPECT_GT(stored->value(QStringLiteral("ID")).toInt(), firstId);

    // mode 3 into the current record; number 0 keeps the target's key
    target->MoveFirst();
    // Modes 3 and 5 work on whichever record is current, so the target has to stand on the 'primo'
    // row again after the addition.
    mode = 3;
    // A plus sign joins several key fields, and key fields are not overwritten. With number 0,
    // NUMERO stays 1 instead of becoming 5 and DESCR stays 'primo' instead of 'Viti', while
    // UNITA_MIS2 takes the source's 4.
    ASSERT_EQ(CopiaRecord(mode, target, source, QStringLiteral("NUMERO+DESCR"), 0), 0);
    EXPECT_EQ(mode, 1);
    stored = std::make_shared<db::Recordset>();
    // This recordset stays open and is requeried after the later modes, so it selects by identity
    // and goes on finding the same row.
    stored->Open(QStringLiteral("SELECT * FROM tbDst WHERE ID = ?"),
                 connectionStringFor(companyFile(QStringLiteral("MOVIMENT"))), db::adOpenKeyset, db::adLockOptimistic,
                 {firstId});
    EXPECT_EQ(stored->value(QStringLiteral("NUMERO")).toInt(), 1);
    EXPECT_EQ(stored->value(QStringLiteral("DESCR")).toString(), QStringLiteral("primo")); // second key
    EXPECT_EQ(stored->value(QStringLiteral("UNITA_MIS2")).toInt(), 4);

    // mode 5 blanks the current record: texts "", numbers 0, VALUTA and UNITA_MIS2 1
    mode = 5;
    // The source is passed but its values must not arrive: QTA becomes 0, not 2.5. DESCR is no
    // longer a key here and is blanked, while NUMERO, still the key, keeps its 1.
    ASSERT_EQ(CopiaRecord(mode, target, source, QStringLiteral("NUMERO"), 0), 0);
    EXPECT_EQ(mode, 1);
    stored->Requery();
    EXPECT_EQ(stored->value(QStringLiteral("NUMERO")).toInt(), 1);
    EXPECT_EQ(stored->value(QStringLiteral("DESCR")).toString(), QString());
    EXPECT_EQ(stored->value(QStringLiteral("QTA")).toDouble(), 0.0);
    EXPECT_EQ(stored->value(QStringLiteral("FLAG")).toInt(), 0);
    EXPECT_EQ(stored->value(QStringLiteral("VALUTA")).toInt(), 1);
    EXPECT_EQ(stored->value(QStringLiteral("UNITA_MIS2")).toInt(), 1);
    EXPECT_EQ(stored->value(QStringLiteral("ID")).toInt(), firstId);

    // mode 10 copies without writing
    mode = 10;
    // The new values, with 12 as the key, sit in the target's edit buffer alone; the requeried row
    // still has its blank DESCR.
    ASSERT_EQ(CopiaRecord(mode, target, source, QStringLiteral("NUMERO"), 12), 0);
    EXPECT_EQ(target->value(QStringLiteral("DESCR")).toString(), QStringLiteral("Viti"));
    EXPECT_EQ(target->value(QStringLiteral("NUMERO")).toInt(), 12);
    stored->Requery();
    EXPECT_EQ(stored->value(QStringLiteral("DESCR")).toString(), QString());
    // Drops the edit that mode 10 left pending, so it cannot reach the table later.
    target->CancelUpdate();
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(DatabaseServicesTest, RecordCopyFailureShowsTheFieldStep)
{
    createTable(QStringLiteral("MOVIMENT"), QStringLiteral("CREATE TABLE tbA (NUMERO INT, DESCR NVARCHAR(30))"));
    auto s = session(QStringLiteral("MOVIMENT"));
    s->execute(QStringLiteral("INSERT INTO tbA (NUMERO, DESCR) VALUES (1, 'x')"));
    s.reset();
    auto source = rows(QStringLiteral("MOVIMENT"), QStringLiteral("SELECT * FROM tbA"));
    // A forward-only, read-only recordset refuses the assignment of a field, which makes the copy
    // fail at a known place.
    auto readOnly = std::make_shared<db::Recordset>();
    readOnly->Open(QStringLiteral("SELECT * FROM tbA"), connectionStringFor(companyFile(QStringLiteral("MOVIMENT"))),
                   db::adOpenForwardOnly, db::adLockReadOnly);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    short mode = 1;
    // NUMERO is the key and the number is 0, so that field is passed over and DESCR is the first
    // one written.
    EXPECT_EQ(CopiaRecord(mode, readOnly, source, QStringLiteral("NUMERO"), 0), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    // The message gives the field's name and its position counted from zero, hence DESCR / 1. The
    // engine's own words come before it and are not compared.
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. (S09-CopiaRecord) Field name [DESCR / 1] ...")))
        << prompt.log()[0].text.toStdString();
}

TEST_F(DatabaseServicesTest, CreatedTableIsAnEmptyCopyWithTheSourceDefaults)
{
    // The defaults cover a quoted text, a positive and a negative number and a function call, and
    // NOTE has none, so each form has to survive the copying.
    createTable(QStringLiteral("PRODUZ"),
                QStringLiteral("CREATE TABLE tbModello (ID INT IDENTITY, CODICE NVARCHAR(10) NOT NULL DEFAULT 'NUOVO', "
                               "QTA FLOAT DEFAULT 1, STATO SMALLINT DEFAULT -1, NOTE NVARCHAR(20), "
                               "DATAINS DATETIME DEFAULT GETDATE(), SSMA_TimeStamp ROWVERSION)"));
    auto s = session(QStringLiteral("PRODUZ"));
    // With a row in the source, the count of 0 in the copy means that the data was left behind and
    // not that there was none.
    s->execute(QStringLiteral("INSERT INTO tbModello (CODICE) VALUES ('A')"));
    s.reset();
    // Source and target lie in different databases, so the table has to be created over a second
    // connection.
    const ConnectionPtr produz = open(QStringLiteral("PRODUZ"));
    const ConnectionPtr commesse = open(QStringLiteral("COMMESSE"));
    ui::TestPrompt prompt;
    CreaTBAdo(produz, QStringLiteral("tbModello"), commesse, QStringLiteral("tbCopia"));
    // The test takes no result from CreaTBAdo; an empty prompt log is its sign of success, and if
    // there is a box its text is printed.
    ASSERT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_TRUE(tableNames(QStringLiteral("COMMESSE")).contains(QStringLiteral("tbCopia")));

    auto copy = session(QStringLiteral("COMMESSE"));
    EXPECT_EQ(copy->execute(QStringLiteral("SELECT COUNT(*) FROM tbCopia")).cells[0].toInt(), 0);
    // Only NOTE is given. CODICE does not accept NULL, so the insert would already fail if its
    // default had been lost.
    copy->execute(QStringLiteral("INSERT INTO tbCopia (NOTE) VALUES ('uno')"));
    copy->execute(QStringLiteral("INSERT INTO tbCopia (NOTE) VALUES ('due')"));
    copy.reset();
    auto rs = rows(QStringLiteral("COMMESSE"), QStringLiteral("SELECT * FROM tbCopia ORDER BY ID"));
    EXPECT_EQ(rs->value(QStringLiteral("CODICE")).toString(), QStringLiteral("NUOVO"));
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("QTA")).toDouble(), 1.0);
    EXPECT_EQ(rs->value(QStringLiteral("STATO")).toInt(), -1);
    // The moment of insertion cannot be known beforehand, so it is enough that GETDATE() produced
    // a valid date.
    EXPECT_TRUE(rs->value(QStringLiteral("DATAINS")).toDateTime().isValid());
    EXPECT_TRUE(rs->fields().Item(QStringLiteral("ID")).Properties(QStringLiteral("ISAUTOINCREMENT")).toBool());
    const int firstId = rs->value(QStringLiteral("ID")).toInt();
    // The row version is read as a 64-bit number; the engine raises it with each insert, so the
    // second row's must be larger.
    const qlonglong firstStamp = rs->value(QStringLiteral("SSMA_TimeStamp")).toLongLong();
    rs->MoveNext();
    EXPECT_GT(rs->value(QStringLiteral("ID")).toInt(), firstId);
    EXPECT_GT(rs->value(QStringLiteral("SSMA_TimeStamp")).toLongLong(), firstStamp);

    // a second copy under the same name is refused with the tables named
    prompt.answer(ui::vbOK);
    // The log was empty until now, so the single entry belongs to this refusal. The ending is
    // compared because the engine's text stands before it.
    CreaTBAdo(produz, QStringLiteral("tbModello"), commesse, QStringLiteral("tbCopia"));
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(
        QStringLiteral("Sect. CreaTBAdo() Processing ...\r\n[Origin TB:tbModello Target TB:tbCopia]")));
}

TEST_F(DatabaseServicesTest, TablesAreDroppedOneOrByPrefix)
{
    for (const QString &name :
         {QStringLiteral("tbTmp"), QStringLiteral("tbTmp1"), QStringLiteral("tbTmp2"), QStringLiteral("tbAltro")})
        createTable(QStringLiteral("FATTURE"), QStringLiteral("CREATE TABLE %1 (N INT)").arg(name));
    const ConnectionPtr fatture = open(QStringLiteral("FATTURE"));
    // The last argument selects the work: 1 asks whether the table exists and answers -1 or 0, 0
    // drops the one table named, and 10 drops the tables whose names begin with the text.
    EXPECT_EQ(CancTBAdo(fatture, QStringLiteral("tbNessuna"), 1), 0);
    EXPECT_EQ(CancTBAdo(fatture, QStringLiteral("tbTmp"), 1), -1);
    EXPECT_EQ(CancTBAdo(fatture, QStringLiteral("tbTmp"), 0), 0);
    // the catalogue's own document tables aside
    const auto scratchTables = [this] {
        QStringList names = tableNames(QStringLiteral("FATTURE"));
        names.removeIf([](const QString &name) { return name.startsWith(QLatin1String("tbMov")); });
        return names;
    };
    // Dropping tbTmp by its exact name must leave tbTmp1 and tbTmp2, which merely begin the same
    // way.
    EXPECT_EQ(scratchTables(),
              (QStringList{QStringLiteral("tbAltro"), QStringLiteral("tbTmp1"), QStringLiteral("tbTmp2")}));
    // The prefix still works although no table is called exactly tbTmp any more.
    EXPECT_EQ(CancTBAdo(fatture, QStringLiteral("tbTmp"), 10), 0);
    EXPECT_EQ(scratchTables(), QStringList{QStringLiteral("tbAltro")});
    EXPECT_EQ(CancTBAdo(fatture, QStringLiteral("tbTmp"), 1), 0);
}

TEST_F(DatabaseServicesTest, AdministrativeCheckByUserAndWorkstation)
{
    const ConnectionPtr ditte = open(QStringLiteral("CONTAB"));
    // The mode 2 cases need this machine's real name, since it is compared with ServerPC.
    const QString host = QSysInfo::machineHostName();
    ui::TestPrompt prompt;
    // The closing bracket is left off because mode 1 ends the text there, while mode 2 first adds
    // the workstation and the server, as in " HOST/ALTRO-PC]".
    const QString refused = QStringLiteral("L'utente non ha privilegi! [VerifPcUt()");
    struct Case {
        int mode;
        QString user;
        QString serverPC;
        bool withConnection;
        int result;
        QString box; // empty: no box
    };
    // Mode 1 looks at the user: ADMIN and SERVICE pass from another machine and ROSSI is refused
    // even on the server. Mode 2 looks at the workstation: ROSSI passes there whatever the case of
    // the name, ADMIN is refused elsewhere, and SERVICE passes without a connection. Mode 3
    // refuses without a box.
    const Case cases[] = {
        {1, QStringLiteral("ADMIN"), QStringLiteral("ALTRO-PC"), true, 0, {}},
        {1, QStringLiteral("SERVICE"), QStringLiteral("ALTRO-PC"), true, 0, {}},
        {1, QStringLiteral("ROSSI"), host, true, -1, refused + u']'},
        {2, QStringLiteral("SERVICE"), QStringLiteral("ALTRO-PC"), false, 0, {}}, // no server query
        {2, QStringLiteral("ROSSI"), host.toLower(), true, 0, {}},
        {2, QStringLiteral("ADMIN"), QStringLiteral("ALTRO-PC"), true, -1,
         refused + u' ' + host + QStringLiteral("/ALTRO-PC]")},
        {3, QStringLiteral("ADMIN"), QStringLiteral("ALTRO-PC"), true, -1, {}},
    };
    for (const Case &c : cases) {
        setSessionUser(c.user);
        GInstallation().ServerPC = c.serverPC;
        // The log is emptied for each case so that texts() holds this case's box alone.
        prompt.clear();
        if (!c.box.isEmpty())
            prompt.answer(ui::vbOK);
        EXPECT_EQ(VerifPcUt(c.mode, c.withConnection ? ditte : ConnectionPtr()), c.result)
            << c.mode << " " << c.user.toStdString();
        EXPECT_EQ(prompt.texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box})
            << c.mode << " " << c.user.toStdString();
    }
    // a check that cannot be made refuses
    setSessionUser(QStringLiteral("ROSSI"));
    GInstallation().ServerPC = host;
    prompt.clear();
    prompt.answer(ui::vbOK);
    // User and server name are those of a case that passed above; the missing connection alone
    // turns the answer into a refusal, and a box reports it.
    EXPECT_EQ(VerifPcUt(2, ConnectionPtr()), -1);
    EXPECT_EQ(prompt.log().size(), 1);
}

TEST_F(DatabaseServicesTest, PicturesAndFolders)
{
    GFolders().PathImmagini = QStringLiteral("D:\\DODERI\\IMMAGINI\\");
    // The pictures are 4 and 8 pixels wide, so the width of the label's pixmap tells which one was
    // loaded.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The file is written under the host folder that stands for drive D:, while the services are
    // given the D: path.
    ASSERT_TRUE(red.save(hostRoot() + QStringLiteral("/DODERI/IMMAGINI/Logo.png")));
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(hostRoot() + QStringLiteral("/DODERI/IMMAGINI/Altro.png")));
    ASSERT_EQ(DizionAC(1), 0);
    ui::TestPrompt prompt;
    QLabel label;

    // A folder of "#" asks for no message. The file variable comes back with the full path even
    // though the picture is missing, so both variables are set anew before each call.
    QString folder = QStringLiteral("#");
    QString file = QStringLiteral("Manca.png");
    EXPECT_EQ(VerifUDF(&label, folder, file), 0); // silent
    EXPECT_EQ(file, QStringLiteral("D:\\DODERI\\IMMAGINI\\Manca.png"));

    prompt.answer(ui::vbOK);
    // An empty folder also means the standard picture folder, but now a missing file is reported
    // in a box.
    folder.clear();
    file = QStringLiteral("Manca.png");
    EXPECT_EQ(VerifUDF(&label, folder, file), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    // the message names the picture where the drive mapping puts it
    EXPECT_EQ(prompt.log()[0].text, QStringLiteral("Immagine non trovata!\r\n\r\n[") + hostRoot() +
                                        QStringLiteral("/DODERI/IMMAGINI/Manca.png]"));
    EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);

    folder.clear();
    file = QStringLiteral("logo.PNG"); // names are found without regard to case
    EXPECT_EQ(VerifUDF(&label, folder, file), -1);
    EXPECT_EQ(label.pixmap().width(), 4);
    folder.clear();
    file = QStringLiteral("Altro.png");
    EXPECT_EQ(VerifUDF(&label, folder, file), -1); // a picture is there already: kept
    EXPECT_EQ(label.pixmap().width(), 4);
    // The leading star forces the replacement of a picture already shown; the folder to load from
    // follows it.
    folder = QStringLiteral("*D:\\DODERI\\IMMAGINI\\");
    file = QStringLiteral("Altro.png");
    EXPECT_EQ(VerifUDF(&label, folder, file), -1);
    EXPECT_EQ(label.pixmap().width(), 8);

    EXPECT_EQ(VerifDiRR(QStringLiteral("D:\\DODERI\\IMMAGINI")), -1);
    // A path that names a file is no folder: the answer is 0, without a box. The count of two
    // below confirms it, one box from the missing picture and one from the missing folder.
    EXPECT_EQ(VerifDiRR(QStringLiteral("D:\\DODERI\\IMMAGINI\\Logo.png")), 0);
    prompt.answer(ui::vbOK);
    EXPECT_EQ(VerifDiRR(QStringLiteral("D:\\DODERI\\NESSUNA")), 0);
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_TRUE(prompt.log()[1].text.endsWith(QStringLiteral("Sect. VerifDiRR()")));
}
