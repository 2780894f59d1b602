// Running the installer on a folder that holds an installation, as every `make run` after
// the first does: refused without --upgrade; with it, every table of every catalogue holds
// afterwards exactly the rows it held before, the users' changes included, but for the
// demonstration's job numbers and the label sheet an earlier installer shipped otherwise.
#include "support/InstallationFixture.h"

#include "core/CatalogueVersions.h"
#include "core/DataAccess.h"
#include "install/Installer.h"
#include "install/SchemaVersion.h"
#include "install/WorkstationJoin.h"
#include "jobs/engine/JobDeletion.h"
#include "jobs/engine/JobNumbering.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueShape.h"
#include "platform/db/CatalogueVersion.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineCatalogue.h"
#include "platform/db/Session.h"
#include "support/CatalogueHolder.h"
#include "support/EngineFixture.h"
#include "support/RowTexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace
{

class InstallationUpgradeTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
    }

    // Every row of every table, one text per row, sorted, by catalogue and table.
    QMap<QString, QStringList> tables()
    {
        QMap<QString, QStringList> all;
        for (const QString &file : catalogueFiles()) {
            const auto session = db::pooledSession(connectionStringFor(file));
            for (const db::CatalogueTable &t : session->tableNames()) {
                QStringList rows = rowTexts(
                    session->executeNative(QStringLiteral("SELECT * FROM ") + session->quoteIdentifier(t.engineName)));
                rows.sort();
                all.insert(file + u'/' + t.name, rows);
            }
        }
        db::clearSessionPool();
        return all;
    }

    InstallOptions demoOptions() const
    {
        InstallOptions o;
        o.root = hostRoot();
        o.server = onPostgres() ? dataSource() : QString();
        o.years = {2025, 2026};
        o.demo = true;
        o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
        return o;
    }

    void run(const QString &file, const QString &sql)
    {
        db::pooledSession(connectionStringFor(stored(file)))->execute(sql);
    }
};

TEST_F(InstallationUpgradeTest, ASecondRunKeepsEveryRowAsTheUsersLeftIt)
{
    // A day's work: a movement deleted, one changed, one entered by hand.
    const QString contabpn = QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf");
    run(contabpn, QStringLiteral("DELETE FROM tbTesor26 WHERE NUMERO = '1001/26'"));
    run(contabpn, QStringLiteral("UPDATE tbTesor26 SET NOTE = 'VISTO' WHERE NUMERO = '1502/26'"));
    run(contabpn, QStringLiteral("INSERT INTO tbTesor26 (NUMERO, DATA, DATAV, ENTRATA) VALUES ('MIO', '020326', "
                                 "'020326', 1)"));
    const QMap<QString, QStringList> before = tables();
    ASSERT_GT(before.size(), 100);
    ASSERT_FALSE(before.value(stored(contabpn) + QStringLiteral("/tbTesor26")).isEmpty());

    // Without --upgrade the installer refuses the folder and writes nothing.
    InstallOptions o = demoOptions();
    const QString refused = createInstallation(o);
    EXPECT_TRUE(refused.contains(QStringLiteral("already holds an installation"))) << refused.toStdString();
    EXPECT_EQ(tables(), before);

    // The upgrade `make run` asks for, with and without the demonstration option.
    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "--demo --upgrade" : "--upgrade");
        o.upgrade = true;
        o.demo = demo;
        ASSERT_EQ(createInstallation(o), QString());
        const QMap<QString, QStringList> after = tables();
        ASSERT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST_F(InstallationUpgradeTest, AnUpgradeAddsTheTablesOfANewYearEmpty)
{
    InstallOptions o = demoOptions();
    o.upgrade = true;
    o.years = {2025, 2026, 2027};
    ASSERT_EQ(createInstallation(o), QString());
    const QMap<QString, QStringList> after = tables();
    const QString table = stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")) + QStringLiteral("/tbTesor27");
    ASSERT_TRUE(after.contains(table));
    EXPECT_TRUE(after.value(table).isEmpty());
}

TEST_F(InstallationUpgradeTest, TheAnalysesWorkTablesOfTheWholeCompanyGiveWayToTheUsersOnes)
{
    // a work table as it was made before it held each user's result: the catalogue's own
    // definition of it less the user's column
    QFile schema(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/schema/CONTAB.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly | QIODevice::Text));
    static const QRegularExpression declared(QStringLiteral(R"(CREATE\s+TABLE\s+tbTRipart\s*\(.*?\n\);)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = declared.match(QString::fromUtf8(schema.readAll()));
    ASSERT_TRUE(found.hasMatch());
    QStringList definition;
    for (const QString &line : found.captured(0).split(u'\n'))
        if (!line.trimmed().startsWith(QStringLiteral("NUMEROUT")))
            definition << line;
    const QString contab = QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf");
    run(contab, QStringLiteral("DROP TABLE tbTRipart"));
    db::createFromDefinition(*db::pooledSession(connectionStringFor(stored(contab))),
                             definition.join(u'\n').chopped(1));
    run(contab, QStringLiteral("INSERT INTO tbTRipart (NUMCAUS, CAUSALE, TOTALE) VALUES (1, 'INCASSI', 10)"));
    db::forgetTableInfo();
    InstallOptions o = demoOptions();
    o.upgrade = true;
    ASSERT_EQ(createInstallation(o), QString());
    db::forgetTableInfo();
    const auto session = db::pooledSession(connectionStringFor(stored(contab)));
    bool user = false;
    for (const db::ColumnDeclaration &c : session->columnDeclarations(QStringLiteral("tbTRipart")))
        user = user || c.name.compare(QLatin1String("NUMEROUT"), Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(user);
    EXPECT_EQ(session->execute(QStringLiteral("SELECT NUMCAUS FROM tbTRipart")).rowCount, 0);
}

// A corrected server line reaches the installation file on the next run, which says so; the
// rest of the file stays as it was.
TEST_F(InstallationUpgradeTest, ARunWithACorrectedServerLineWritesIt)
{
    const QString ini = hostRoot() + QStringLiteral("/DODERI/ALTRO/Zavro.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString before = QString::fromUtf8(file.readAll());
    file.close();
    const QString right = installationServerLine(before);
    const QString typo = onPostgres() ? QStringLiteral("pg:dbname=uffico") : QStringLiteral("(locale)");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
    file.write(withInstallationServerLine(before, typo).toUtf8());
    file.close();

    InstallOptions o = demoOptions();
    o.upgrade = true;
    o.demo = false;
    QStringList changes;
    ASSERT_EQ(createInstallation(o, nullptr, &changes), QString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), before);
    EXPECT_TRUE(changes.join(u'\n').contains(QStringLiteral("\"%1\" became \"%2\"").arg(typo, right)))
        << changes.join(u'\n').toStdString();
    EXPECT_TRUE(changes.contains(QStringLiteral("Tables created: 0"))) << changes.join(u'\n').toStdString();
}

// The office's server: a database that does not exist is named before anything is made; a
// database that holds an installation, reached from a new folder, is refused without
// --upgrade and never gets the demonstration rows twice; a further workstation joins it
// with the program, the installation file and the office's share, writing nothing into it.
TEST_F(InstallationUpgradeTest, AnOfficeServerIsCheckedFirstAndJoinedWithoutWritingIntoIt)
{
    if (!onPostgres())
        GTEST_SKIP() << "an office's installation lives on the database server";
    const QMap<QString, QStringList> before = tables();

    QTemporaryDir fresh;
    InstallOptions missing = demoOptions();
    missing.root = fresh.path();
    missing.server = QStringLiteral("pg:dbname=") + testsupport::uniqueDatabaseName(QStringLiteral("zt_none"));
    const QString refused = createInstallation(missing);
    EXPECT_TRUE(refused.contains(QStringLiteral("does not exist")) && refused.contains(QStringLiteral("createdb")))
        << refused.toStdString();
    EXPECT_TRUE(QDir(fresh.path()).isEmpty()) << "nothing is made before the server is checked";

    InstallOptions again = demoOptions();
    again.root = fresh.path();
    const QString twice = createInstallation(again);
    EXPECT_TRUE(twice.contains(QStringLiteral("already holds an installation"))) << twice.toStdString();
    EXPECT_TRUE(QDir(fresh.path()).isEmpty());
    again.upgrade = true;
    QStringList changes;
    ASSERT_EQ(createInstallation(again, nullptr, &changes), QString());
    EXPECT_TRUE(changes.join(u'\n').contains(QStringLiteral("not written again"))) << changes.join(u'\n').toStdString();
    EXPECT_EQ(tables(), before);

    // the second workstation: the office's share is the first one's folder
    QTemporaryDir second;
    QTemporaryDir program;
    QFile programFile(program.filePath(QStringLiteral("VoradOV")));
    ASSERT_TRUE(programFile.open(QIODevice::WriteOnly));
    programFile.write("program");
    programFile.close();
    InstallOptions join;
    join.root = second.path();
    join.server = dataSource();
    join.programFile = programFile.fileName();
    join.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
    const QString noShare = joinInstallation(join, program.path());
    EXPECT_TRUE(noShare.contains(QStringLiteral("not the office's share"))) << noShare.toStdString();
    EXPECT_TRUE(QDir(second.path()).isEmpty());
    ASSERT_EQ(joinInstallation(join, hostRoot(), &changes), QString());
    EXPECT_TRUE(QFileInfo::exists(second.filePath(QStringLiteral("DODERI/VoradOV.Exe"))));
    EXPECT_TRUE(QFileInfo(second.filePath(QStringLiteral("DODERI/DITTE/DITTA001"))).isDir());
    QFile ini(second.filePath(QStringLiteral("DODERI/ALTRO/Zavro.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_EQ(installationServerLine(text), dataSource());
    EXPECT_TRUE(text.contains(QStringLiteral("\nS:\\CONDIVISA\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nS:\\CONDIVISA\\Documenti\\1\n"))) << text.toStdString();
    QFile map(second.filePath(QStringLiteral("DODERI/drivemap.ini")));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(map.readAll()), QStringLiteral("S=") + QDir(hostRoot()).absolutePath() + u'\n');
    EXPECT_EQ(tables(), before) << "joining writes nothing into the database";
    // joined again: nothing to change; with a new program, the program alone
    changes.clear();
    ASSERT_EQ(joinInstallation(join, hostRoot(), &changes), QString());
    EXPECT_EQ(changes, QStringList());
    ASSERT_TRUE(programFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    programFile.write("program, next version");
    programFile.close();
    ASSERT_EQ(joinInstallation(join, hostRoot(), &changes), QString());
    EXPECT_EQ(changes, QStringList{QStringLiteral("Program replaced: ") +
                                   QDir(second.path()).absoluteFilePath(QStringLiteral("DODERI/VoradOV.Exe"))});
}

// Every `make run` upgrades the installation: a report the office changed stays as it is and
// the shipped one goes beside it; a report still as shipped is written again only when the
// shipped one changed; the program file only when it is another; each file written is named.
TEST_F(InstallationUpgradeTest, AnUpgradeKeepsTheReportsTheOfficeChangedAndNamesEachFileItWrites)
{
    const QString stampe = hostRoot() + QStringLiteral("/CONDIVISA/STAMPE/");
    const auto read = [](const QString &path) {
        QFile f(path);
        return QString::fromUtf8(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>"));
    };
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const QString shippedCausali = read(stampe + QStringLiteral("Causali.rpt"));
    const QByteArray shippedBudget = read(stampe + QStringLiteral("Budget.rpt")).toUtf8();
    // the office retitles its causals' list
    QString office = shippedCausali;
    office.replace(QStringLiteral("Causali"), QStringLiteral("Causali dell'ufficio"));
    ASSERT_NE(office, shippedCausali);
    write(stampe + QStringLiteral("Causali.rpt"), office.toUtf8());
    // the budget report as an earlier version shipped it: the installation's list names it
    QFile list(stampe + QStringLiteral(".shipped"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QString shipped = QString::fromUtf8(list.readAll());
    list.close();
    const QByteArray earlierBudget = shippedBudget + "\n";
    shipped.replace(QString::fromLatin1(QCryptographicHash::hash(shippedBudget, QCryptographicHash::Sha256).toHex()),
                    QString::fromLatin1(QCryptographicHash::hash(earlierBudget, QCryptographicHash::Sha256).toHex()));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    list.write(shipped.toUtf8());
    list.close();
    write(stampe + QStringLiteral("Budget.rpt"), earlierBudget);
    // a template the office removed
    ASSERT_TRUE(QFile::remove(hostRoot() + QStringLiteral("/DOCUMENTI/MODELLO.XLSX")));
    // the new program
    QTemporaryDir program;
    const QString programFile = program.filePath(QStringLiteral("VoradOV"));
    write(programFile, "program, next version");

    InstallOptions o = demoOptions();
    o.upgrade = true;
    o.demo = false;
    o.programFile = programFile;
    QStringList changes;
    ASSERT_EQ(createInstallation(o, nullptr, &changes), QString());
    EXPECT_EQ(read(stampe + QStringLiteral("Causali.rpt")), office);
    EXPECT_EQ(read(stampe + QStringLiteral("Causali.rpt.new")), shippedCausali);
    EXPECT_EQ(read(stampe + QStringLiteral("Budget.rpt")), QString::fromUtf8(shippedBudget));
    const QString root = QDir(hostRoot()).absolutePath();
    const QStringList files = changes.filter(QRegularExpression(QStringLiteral("^(Report|Program|File) ")));
    EXPECT_EQ(files,
              (QStringList{QStringLiteral("Program installed: %1/DODERI/VoradOV.Exe").arg(root),
                           QStringLiteral("Report replaced: %1/CONDIVISA/STAMPE/Budget.rpt").arg(root),
                           QStringLiteral("Report %1/CONDIVISA/STAMPE/Causali.rpt kept: it is not the version the "
                                          "installation wrote (changed by the office, or written before the "
                                          "installation kept a list); the shipped version written beside it: "
                                          "%1/CONDIVISA/STAMPE/Causali.rpt.new")
                               .arg(root),
                           QStringLiteral("File written: %1/DOCUMENTI/MODELLO.XLSX").arg(root)}))
        << changes.join(u'\n').toStdString();

    // the next run writes nothing
    changes.clear();
    ASSERT_EQ(createInstallation(o, nullptr, &changes), QString());
    EXPECT_EQ(changes.filter(QRegularExpression(QStringLiteral("^(Report|Program|File) "))), QStringList());
    EXPECT_EQ(read(stampe + QStringLiteral("Causali.rpt")), office);
}

TEST(InstallationUpgradeChild, KeepsACatalogueOpen)
{
    if (!holdCatalogueWhenAsked())
        GTEST_SKIP() << "run by the tests that need another process of the program";
}

// The office upgrades while another workstation still works in the program: a catalogue the
// other workstation has open and the upgrade must change stays as it is, and the upgrade says
// who holds it; once that workstation has closed the program, the upgrade goes through.
TEST_F(InstallationUpgradeTest, ACatalogueAnotherWorkstationHoldsWaitsUntilItIsClosed)
{
    const QString file = stored(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"));
    const int version = declaredSchemaVersion(qEnvironmentVariable("ZAVRO_SOURCE_DIR")).number;
    {
        // CLIENTI as the version before made it: without the index on the customers' names
        const auto session = db::pooledSession(connectionStringFor(file));
        session->executeNative(QStringLiteral("DROP INDEX ixClientiNominativo"));
        db::setCatalogueVersion(*session, version - 1);
    }
    db::clearSessionPool();
    db::forgetTableInfo();
    const auto nameIndex = [&] {
        const bool there = db::catalogueShape(*db::pooledSession(connectionStringFor(file)))
                               .index(QStringLiteral("ixClientiNominativo"));
        db::clearSessionPool();
        return there;
    };
    ASSERT_FALSE(nameIndex());
    const QMap<QString, QStringList> before = tables();
    InstallOptions o = demoOptions();
    o.upgrade = true;
    o.demo = false;
    {
        db::ConnectionString cs = db::ConnectionString::parse(connectionStringFor(file));
        cs.set(QStringLiteral("Application Name"), QStringLiteral("ROSSI@ALTROPC"));
        CatalogueHolder other(QStringLiteral("InstallationUpgradeChild.KeepsACatalogueOpen"), cs.toString(), hostRoot(),
                              QStringLiteral("SELECT COUNT(*) FROM tbClienti"));
        ASSERT_TRUE(other.open());
        const QString refused = createInstallation(o);
        EXPECT_TRUE(refused.startsWith(QStringLiteral("CLIENTI is in use by ROSSI@ALTROPC (%1)").arg(other.pid())))
            << refused.toStdString();
        EXPECT_TRUE(refused.endsWith(QStringLiteral("Nothing was changed."))) << refused.toStdString();
        db::forgetTableInfo();
        EXPECT_FALSE(nameIndex());
        EXPECT_EQ(db::catalogueVersion(*db::pooledSession(connectionStringFor(file))), version - 1);
        db::clearSessionPool();
        EXPECT_EQ(tables(), before);
    }
    QStringList changes;
    ASSERT_EQ(createInstallation(o, nullptr, &changes), QString());
    db::forgetTableInfo();
    EXPECT_TRUE(nameIndex());
    EXPECT_EQ(db::catalogueVersion(*db::pooledSession(connectionStringFor(file))), version);
    db::clearSessionPool();
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(changes.join(u'\n').contains(QStringLiteral("CLIENTI: version %1 → %2").arg(version - 1).arg(version)))
        << changes.join(u'\n').toStdString();
}

// The installer of an earlier version leaves catalogues a newer program upgraded as they are.
TEST_F(InstallationUpgradeTest, CataloguesOfANewerProgramAreLeftToItsInstaller)
{
    const QString file = stored(QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf"));
    const int version = declaredSchemaVersion(qEnvironmentVariable("ZAVRO_SOURCE_DIR")).number;
    db::setCatalogueVersion(*db::pooledSession(connectionStringFor(file)), version + 1);
    db::clearSessionPool();
    const QMap<QString, QStringList> before = tables();
    InstallOptions o = demoOptions();
    o.upgrade = true;
    const QString refused = createInstallation(o);
    EXPECT_EQ(refused, QStringLiteral("The catalogues CONTAB are at version %1, newer than this installer's version "
                                      "%2: a newer program made or upgraded them, and its own installer upgrades "
                                      "them. Nothing was changed.")
                           .arg(version + 1)
                           .arg(version));
    EXPECT_EQ(tables(), before);
}

// schema/VERSION names what schema/ holds: a change of a table, a column or an index without
// a new version (which tells the installations made before that they need the upgrade) fails
// here, naming the line to write.
TEST(SchemaVersionTest, TheVersionFileNamesWhatTheSchemaHolds)
{
    const QString source = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
    const SchemaVersion declared = declaredSchemaVersion(source);
    const QString fingerprint = schemaFingerprint(source);
    EXPECT_EQ(declared.fingerprint, fingerprint)
        << "schema/ changed since version " << declared.number << ": write \"" << declared.number + 1 << ' '
        << fingerprint.toStdString() << "\" in schema/VERSION";
    EXPECT_EQ(programCatalogueVersion(), declared.number) << "the program is built with another schema/VERSION";
}

// An installation made by an earlier installer, upgraded: the demonstration jobs it numbered
// apart from their documents (the forecast's job 9105 first, the others one below their document
// number) take their documents' numbers, as the program's own jobs carry them, while the jobs the
// office made and a job it renumbered keep theirs; the 3 × 8 label sheet it shipped without room
// for a printer's margins takes today's format, unless the office changed it.
class ShippedRowsUpgradeTest : public InstallationUpgradeTest
{
protected:
    db::QueryResult sql(const QString &file, const QString &statement, const QVariantList &params = {})
    {
        return db::pooledSession(connectionStringFor(stored(file)))->execute(statement, params);
    }
    db::QueryResult jobs(const QString &statement, const QVariantList &params = {})
    {
        return sql(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"), statement, params);
    }
    db::QueryResult sheets(const QString &statement, const QVariantList &params = {})
    {
        return sql(QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf"), statement, params);
    }

    // The demonstration's jobs as the earlier installer numbered them.
    void numberedAsTheEarlierInstallerDid()
    {
        const int last = jobs(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26")).cells.value(0).toInt();
        ASSERT_EQ(last, 40);
        jobs(QStringLiteral("UPDATE tbCom26 SET NUMERO = 9105 WHERE NUMERO_DOC = 1"));
        jobs(QStringLiteral("UPDATE tbComSosp26 SET NUMERO = 9105 WHERE NUMERO_DOC = 1"));
        for (int document = 2; document <= last; ++document)
            jobs(QStringLiteral("UPDATE tbCom26 SET NUMERO = ? WHERE NUMERO_DOC = ?"), {document - 1, document});
        db::clearSessionPool();
    }
    // The demonstration's jobs as the earlier installer numbered them, and an office's job made
    // since with the program's numbering; the 3 × 8 sheet as it shipped then.
    void asTheEarlierInstallerLeftIt()
    {
        numberedAsTheEarlierInstallerDid();
        if (HasFatalFailure())
            return;
        jobs(QStringLiteral("INSERT INTO tbCom26 (NUMERO, NUMEROBIS, DATA, DESCRIZIONE, RUNDOC) VALUES (41, '', "
                            "'160326', 'LAVORO DELL''UFFICIO', 0)"));
        sheets(QStringLiteral("UPDATE tbEtCarta SET DESCRCONF = 'A4 3 x 8 (70 x 37 mm)', ALTETIC = 1.4567, "
                              "LARGETIC = 2.7559, NCOL = 3, NRIG = 8, MARGSIN = NULL, MARGSUP = 0.0197 "
                              "WHERE TIPOCONF = 1"));
        db::clearSessionPool();
    }
    QStringList upgrade()
    {
        InstallOptions o = demoOptions();
        o.upgrade = true;
        o.demo = false;
        QStringList changes;
        const QString failed = createInstallation(o, nullptr, &changes);
        EXPECT_EQ(failed, QString()) << changes.join(u'\n').toStdString();
        db::clearSessionPool();
        return changes;
    }
    // "NUMERO_DOC:NUMERO" of every job of the year, in document order.
    QStringList jobNumbers()
    {
        const db::QueryResult r = jobs(QStringLiteral("SELECT NUMERO_DOC, NUMERO FROM tbCom26 ORDER BY NUMERO_DOC"));
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i * 2].toString() + u':' + r.cells[i * 2 + 1].toString();
        return out;
    }
    QStringList sheetOne()
    {
        const db::QueryResult r = sheets(QStringLiteral("SELECT DESCRCONF, ALTETIC, NCOL, NRIG, MARGSIN, MARGSUP FROM "
                                                        "tbEtCarta WHERE TIPOCONF = 1"));
        QStringList out;
        for (const QVariant &v : r.cells)
            out << (v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed());
        return out;
    }
};

TEST_F(ShippedRowsUpgradeTest, TheDemonstrationsJobsTakeTheirDocumentsNumbersAndItsSheetRoomForMargins)
{
    asTheEarlierInstallerLeftIt();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList told = upgrade();

    QStringList expected;
    for (int document = 1; document <= 41; ++document)
        expected << QStringLiteral("%1:%1").arg(document);
    EXPECT_EQ(jobNumbers(), expected);
    EXPECT_EQ(jobs(QStringLiteral("SELECT DISTINCT NUMERO FROM tbComSosp26 WHERE NUMERO_DOC = 1")).cells,
              QVariantList{1});
    EXPECT_TRUE(told.contains(QStringLiteral("COMMESSE: tbCom26: the demonstration's job 1 takes its document's "
                                             "number (it was numbered 9105)")))
        << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("COMMESSE: tbCom26: the demonstration's job 40 takes its document's "
                                             "number (it was numbered 39)")))
        << told.join(u'\n').toStdString();
    EXPECT_EQ(told.filter(QStringLiteral("the demonstration's job")).size(), 40);

    EXPECT_EQ(sheetOne(),
              (QStringList{QStringLiteral("A4 3 x 8 (70 x 35 mm)"), QStringLiteral("1.378"), QStringLiteral("3"),
                           QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("0.1575")}));
    EXPECT_EQ(told.filter(QStringLiteral("label format 1")).size(), 1) << told.join(u'\n').toStdString();

    // a second upgrade finds nothing more to change
    const QStringList again = upgrade();
    EXPECT_TRUE(again.filter(QStringLiteral("the demonstration's job")).isEmpty()) << again.join(u'\n').toStdString();
    EXPECT_TRUE(again.filter(QStringLiteral("label format")).isEmpty()) << again.join(u'\n').toStdString();
}

TEST_F(ShippedRowsUpgradeTest, AJobTheOfficeRenumberedAndASheetItChangedKeepTheirs)
{
    asTheEarlierInstallerLeftIt();
    ASSERT_FALSE(HasFatalFailure());
    // the office gave job 20 a number of its own, and its sheet a top margin
    jobs(QStringLiteral("UPDATE tbCom26 SET NUMERO = 500 WHERE NUMERO_DOC = 20"));
    sheets(QStringLiteral("UPDATE tbEtCarta SET MARGSUP = 0.2 WHERE TIPOCONF = 1"));
    db::clearSessionPool();
    const QStringList told = upgrade();

    // the demonstration's jobs before it take their documents' numbers; from it on, where the
    // upgrade can no longer tell the demonstration's from the office's, every job keeps its own
    QStringList expected;
    for (int document = 1; document <= 41; ++document)
        expected << QStringLiteral("%1:%2").arg(document).arg(document < 20    ? document
                                                              : document == 20 ? 500
                                                              : document == 41 ? 41
                                                                               : document - 1);
    EXPECT_EQ(jobNumbers(), expected);
    EXPECT_EQ(told.filter(QStringLiteral("the demonstration's job")).size(), 19);
    EXPECT_EQ(sheetOne(),
              (QStringList{QStringLiteral("A4 3 x 8 (70 x 37 mm)"), QStringLiteral("1.4567"), QStringLiteral("3"),
                           QStringLiteral("8"), QStringLiteral("<null>"), QStringLiteral("0.2")}));
    EXPECT_TRUE(told.filter(QStringLiteral("label format")).isEmpty()) << told.join(u'\n').toStdString();
}

// The office's first job after the installation, numbered by the program one past the newest
// job's document while the document number it gets lies one further on: the last
// demonstration job deleted before it (document numbers are never given again), or an insert
// refused before it (on the server engine a refused insert uses a document number up). The
// upgrade cannot tell it apart by its numbers from a demonstration job, but it is none: it
// keeps the number its customer was given, while the shipped jobs before it take their
// documents' numbers; a US installation stores the jobs' dates month first.
struct OfficeJobCase {
    const char *name;
    const char *country;
    bool lastDemonstrationJobDeleted; // else an insert refused
};

void PrintTo(const OfficeJobCase &c, std::ostream *os)
{
    *os << c.name;
}

class OfficeJobUpgradeTest : public ShippedRowsUpgradeTest, public ::testing::WithParamInterface<OfficeJobCase>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam().country); }
};

TEST_P(OfficeJobUpgradeTest, TheOfficesJobKeepsItsNumberWhileTheShippedJobsTakeTheirDocuments)
{
    numberedAsTheEarlierInstallerDid();
    ASSERT_FALSE(HasFatalFailure());
    db::Connection connection;
    connection.Open(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"))));
    int lastShipped = 40;
    if (GetParam().lastDemonstrationJobDeleted) {
        JobDeletionRequest deletion;
        deletion.headers = QStringLiteral("tbCom26");
        deletion.lines = QStringLiteral("tbComm26");
        deletion.yy = QStringLiteral("26");
        deletion.ownerKey = QStringLiteral("C26");
        deletion.job = 40;
        deletion.produz = connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\PRODUZ.mdf")));
        ASSERT_TRUE(deleteJob(connection, deletion).deleted);
        lastShipped = 39;
    } else {
        // a job numbered 1 again: the unique number refuses it
        EXPECT_THROW(jobs(QStringLiteral("INSERT INTO tbCom26 (NUMERO, NUMEROBIS, DESCRIZIONE) VALUES (1, '', "
                                         "'DOPPIONE')")),
                     db::DbException);
    }
    // the office's job, for the customer of the demonstration's first job, dated as one of them
    const db::QueryResult first = jobs(QStringLiteral("SELECT CODICE_CF, DATA FROM tbCom26 WHERE NUMERO_DOC = 2"));
    ASSERT_EQ(first.rowCount, 1);
    const NewJob office = appendNumberedJob(connection, QStringLiteral("tbCom26"), QString(), true,
                                            {{QStringLiteral("DESCRIZIONE"), QStringLiteral("LAVORO DELL'UFFICIO")},
                                             {QStringLiteral("CODICE_CF"), first.cells[0]},
                                             {QStringLiteral("DATA"), first.cells[1]}});
    connection.Close();
    db::clearSessionPool();
    ASSERT_EQ(office.number.numero, lastShipped + 1);
    const QStringList told = upgrade();

    // the office's job as its customer was told it; every shipped job numbered as its document
    EXPECT_EQ(jobs(QStringLiteral("SELECT NUMERO FROM tbCom26 WHERE NUMERO_DOC = ?"), {office.numeroDoc}).cells,
              QVariantList{office.number.numero})
        << "job of document " << office.numeroDoc;
    QStringList expected;
    for (int document = 1; document <= lastShipped; ++document)
        expected << QStringLiteral("%1:%1").arg(document);
    expected << QStringLiteral("%1:%2").arg(office.numeroDoc).arg(office.number.numero);
    EXPECT_EQ(jobNumbers(), expected);
    EXPECT_EQ(told.filter(QStringLiteral("the demonstration's job")).size(), lastShipped);
}

INSTANTIATE_TEST_SUITE_P(
    OfficeJobs, OfficeJobUpgradeTest,
    ::testing::Values(OfficeJobCase{"AfterTheLastDemonstrationJobDeleted", "IT", true},
                      OfficeJobCase{"AfterARefusedInsert", "IT", false},
                      OfficeJobCase{"OnAUsInstallationAfterTheLastDemonstrationJobDeleted", "US", true}),
    [](const ::testing::TestParamInfo<OfficeJobCase> &param) { return std::string(param.param.name); });

} // namespace

namespace
{

// The dates an earlier version's fulfilment (the last sales) and supplier price breaks ("Aggiornato
// il", "Disponibile dal ...") wrote day first ("dd-mm-yy") while the windows beside them write and
// read them in the installation's order. On a US installation the upgrade writes month first each
// text whose first two digits cannot be a month, and says so; a text whose day and month are both
// 12 or less (either order reads a date), one month first already and one that is no date stay,
// and a second run changes nothing. An Italian installation's are in its own order: nothing moves.
class DayFirstTextsUpgradeTest : public ShippedRowsUpgradeTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    db::QueryResult articles(const QString &statement, const QVariantList &params = {})
    {
        return sql(QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf"), statement, params);
    }
    // The test's last sales' dates and its supplier rows' two dates, in the order written.
    QStringList texts()
    {
        QStringList out;
        for (const QVariant &v :
             articles(QStringLiteral("SELECT DATA FROM tbUltVend WHERE TIPODOC = 'AGGIORNA' ORDER BY NUMDOC")).cells)
            out << v.toString();
        const db::QueryResult r = articles(QStringLiteral(
            "SELECT DATA1, DATA2 FROM tbArtForn WHERE NOMINATIVO = 'FORNITORE AGGIORNATO' ORDER BY SQZ"));
        for (const QVariant &v : r.cells)
            out << v.toString();
        return out;
    }
};

TEST_P(DayFirstTextsUpgradeTest, DatesWrittenDayFirstAreWrittenMonthFirstWhereTheOrderIsCertain)
{
    const bool us = installationCountry() == QLatin1String("US");
    const QVariant screws =
        articles(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'")).cells.value(0);
    const QVariant customer =
        sql(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti"))
            .cells.value(0);
    const QStringList sales = {QStringLiteral("16-12-26"), QStringLiteral("05-01-26"), QStringLiteral("03-15-26"),
                               QStringLiteral("31-02-26")};
    for (int n = 0; n < sales.size(); ++n)
        articles(QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_LIST, PREZZ_VEND, RICARSCON, DATA, "
                                "QUANTITA, TIPODOC, NUMDOC, NOTE) VALUES (?, ?, 1, 1, 1, ?, 1, 'AGGIORNA', ?, ?)"),
                 {screws, customer, sales[n], n, sales[n]});
    for (const auto &[update, available] : {std::pair{"15-03-26", "10-03-26"}, std::pair{"03-15-26", "31-02-26"}})
        articles(QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, DATA1, DATA2) VALUES (?, 1, "
                                "'FORNITORE AGGIORNATO', ?, ?)"),
                 {screws, QString::fromLatin1(update), QString::fromLatin1(available)});
    db::clearSessionPool();
    const QStringList before = texts();

    const QStringList told = upgrade();
    const QStringList expected =
        us ? QStringList{QStringLiteral("12-16-26"), QStringLiteral("05-01-26"), QStringLiteral("03-15-26"),
                         QStringLiteral("31-02-26"), QStringLiteral("03-15-26"), QStringLiteral("10-03-26"),
                         QStringLiteral("03-15-26"), QStringLiteral("31-02-26")}
           : before;
    EXPECT_EQ(texts(), expected);
    QStringList mended = told.filter(QStringLiteral("an earlier version wrote day first"));
    mended.sort();
    if (us)
        EXPECT_EQ(mended, (QStringList{QStringLiteral("ARTICOLI: tbArtForn.DATA1: 1 date texts an earlier version "
                                                      "wrote day first, written month first as the installation "
                                                      "stores its dates"),
                                       QStringLiteral("ARTICOLI: tbUltVend.DATA: 1 date texts an earlier version wrote "
                                                      "day first, written month first as the installation stores its "
                                                      "dates")}))
            << told.join(u'\n').toStdString();
    else
        EXPECT_EQ(mended, QStringList()) << told.join(u'\n').toStdString();

    // once written month first, a text stays so
    const QStringList again = upgrade();
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(again.filter(QStringLiteral("an earlier version wrote day first")), QStringList())
        << again.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, DayFirstTextsUpgradeTest, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });

} // namespace
