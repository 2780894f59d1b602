/*
 * Gives each test its own copy of a demonstration installation and sets the program's globals to
 * match it. The first test that asks for a country builds a template; SetUp then copies its
 * folder, clones its database on PostgreSQL, and fills the globals that the opening of the working
 * day relies on. A test whose name starts with "Workstation" instead joins the installation of the
 * test that started its process, through two environment variables. TearDown releases connections
 * before it drops the test's database, while the templates last until the end of the run.
 */
#include "InstallationFixture.h"

#include "EngineFixture.h"

#include "core/CompanyOptions.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/InstallationFile.h"
#include "core/Messages.h"
#include "core/WorkingYearCurrency.h"
#include "install/Installer.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>

namespace
{

// One installation per test process and engine, built once; every test gets a copy of its
// folder (and, on the server engine, a database cloned from its database), which is much
// faster than building each one anew.
struct TemplateInstallation {
    // Null until build() runs; the folder is deleted when the static map is destroyed at process
    // exit.
    std::unique_ptr<QTemporaryDir> dir;
    QString database; // server engine only
    // Empty after a good build. Otherwise the text stays here, and each later test for the same
    // country fails with it.
    QString error;
    bool built = false;

    // Drops the server database; the run ends with it, while the data layer still works.
    void drop()
    {
        // Empty on SQLite and after an earlier drop, so calling this again does nothing.
        if (database.isEmpty())
            return;
        db::clearSessionPool();
        try {
            db::dropPostgresDatabase(QStringLiteral("pg:dbname=postgres"), database);
        } catch (const std::exception &e) {
            qWarning("cannot drop the template database %s: %s", qPrintable(database), e.what());
        }
        database.clear();
    }

    void build(bool postgres, const QString &country)
    {
        // Set before the work starts, so a failed build is not tried again for every test.
        built = true;
        dir = std::make_unique<QTemporaryDir>();
        InstallOptions o;
        o.root = dir->path();
        if (postgres) {
            database = testsupport::uniqueDatabaseName(QStringLiteral("zt_tpl"));
            db::createPostgresDatabase(QStringLiteral("pg:dbname=postgres"), database);
            o.server = QStringLiteral("pg:dbname=") + database;
        }
        o.years = {2025, 2026};
        o.demo = true; // the tests work on the demonstration company
        o.country = country;
        o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
        error = createInstallation(o);
        db::clearSessionPool(); // a template database must have no open connection
        db::forgetTableInfo();
    }
};

// One template per country the tests of this process ask for.
std::map<QString, TemplateInstallation> &templateInstallations()
{
    static std::map<QString, TemplateInstallation> t;
    return t;
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The source path begins with `from`, so cutting that length leaves the relative part:
        // "/tmp/a/DODERI/x" copied from "/tmp/a" to "/tmp/b" becomes "/tmp/b/DODERI/x".
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

// The copied installation file names the copy's own database on line 2.
void pointInstallationFileAt(const QString &root, const QString &from, const QString &to)
{
    QFile f(root + QStringLiteral("/DODERI/ALTRO/Zavro.ini"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // Without this, code that takes the server from the file would work on the template's database
    // and change it for later tests.
    text.replace(from, to);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

} // namespace

void dropTemplateInstallation()
{
    for (auto &[country, t] : templateInstallations())
        t.drop();
}

namespace
{
// startWorkstation() sets this pair for the child process, and SetUp there reads it. A root that
// is not empty marks the process as a joined workstation.
const char *const workstationRoot = "ZAVRO_WORKSTATION_ROOT";
const char *const workstationServer = "ZAVRO_WORKSTATION_SERVER";
} // namespace

void InstallationTest::SetUp()
{
    const QString unavailable = testsupport::TestEngine::unavailableReason();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    postgres_ = testsupport::TestEngine::requestedEngine() == db::EngineKind::PostgreSQL;
    const QString joinedRoot = qEnvironmentVariable(workstationRoot);
    // Only the test's own name counts, not its suite's. In an ordinary run such a test has no root
    // to join and is skipped.
    const bool workstation =
        QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).startsWith(u"Workstation");
    if (workstation && joinedRoot.isEmpty())
        GTEST_SKIP() << "another workstation: run by the test that starts it";
    resetGlobals();
    db::clearSessionPool();
    db::clearCredentials();
    db::forgetTableInfo();
    if (workstation) {
        // TearDown reads this flag and leaves the database to the test that owns it.
        joined_ = true;
        root_ = joinedRoot;
        db::setInstallationRoot(joinedRoot);
        dataSource_ = qEnvironmentVariable(workstationServer);
        setInstallationGlobals();
        return;
    }
    // The first request for a country inserts an entry that is not built yet; later requests find
    // the finished one.
    TemplateInstallation &tpl = templateInstallations()[installationCountry()];
    if (!tpl.built)
        tpl.build(postgres_, installationCountry());
    ASSERT_TRUE(tpl.error.isEmpty()) << tpl.error.toStdString();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    ASSERT_TRUE(copyTree(tpl.dir->path(), dir_->path()));
    root_ = dir_->path();
    db::setInstallationRoot(root_);
    if (postgres_) {
        database_ = testsupport::uniqueDatabaseName(QStringLiteral("zt"));
        // PostgreSQL can clone a database only while nobody else is connected to it, which is why
        // build() empties the session pool when it ends.
        db::createPostgresDatabaseFrom(QStringLiteral("pg:dbname=postgres"), database_, tpl.database);
        dataSource_ = QStringLiteral("pg:dbname=") + database_;
        pointInstallationFileAt(dir_->path(), QStringLiteral("pg:dbname=") + tpl.database, dataSource_);
    }
    // Comes last because it copies dataSource_, which the branch above may just have set.
    setInstallationGlobals();
}

void InstallationTest::setInstallationGlobals()
{
    GInstallation().SqlServer = postgres_ ? dataSource_ : QStringLiteral("(local)");
    GInstallation().TipoAut = QStringLiteral("W");
    GFolders().UnitaDati = QStringLiteral("D");
    GFolders().PathZavro = QStringLiteral("D:\\DODERI\\");
    GFolders().PathAltro = QStringLiteral("D:\\DODERI\\ALTRO\\");
    // The closing backslash matters: catalogue paths are made by appending the file name directly.
    GCompanyFolder().PathDitta = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\");
    GInstallation().TimeoutCmd = 0;
    // Padded with blanks to 15 characters: "ADMIN" and ten spaces.
    GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
}

// Returns without waiting for the child. `test` is a GoogleTest filter, and the test it selects
// must have a name starting with "Workstation", or its SetUp builds a separate installation
// instead of joining this one.
QProcess *InstallationTest::startWorkstation(const QString &test, const QProcessEnvironment &environment,
                                             QObject *parent) const
{
    auto *child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // the workstation runs its one test whatever share of the suite this process runs
    for (const char *shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        env.remove(QString::fromLatin1(shard));
    env.insert(environment);
    // Inserted after the caller's variables, so these two values win over any of the same name.
    env.insert(QString::fromLatin1(workstationRoot), hostRoot());
    env.insert(QString::fromLatin1(workstationServer), dataSource_);
    child->setProcessEnvironment(env);
    // what goes wrong there is told here
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    return child;
}

void InstallationTest::installCompany(int code, const QString &name, const QList<int> &years)
{
    InstallOptions o;
    // Needs the test's own copy: SetUp creates dir_ only on that path, not for a joined
    // workstation.
    o.root = dir_->path();
    o.server = postgres_ ? dataSource_ : QString();
    o.years = years;
    o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
    const QString error = createCompany(o, code, name);
    // The new company adds tables, so descriptions cached earlier are dropped, even when the
    // creation failed.
    db::forgetTableInfo();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

QStringList InstallationTest::catalogueFiles() const
{
    QStringList files;
    for (const QString &c : sharedCatalogues())
        files << stored(QStringLiteral("ALTRO\\") + c + QStringLiteral(".mdf"));
    for (const QString &c : companyCatalogues())
        files << stored(QStringLiteral("DITTE\\DITTA001\\") + c + QStringLiteral(".mdf"));
    return files;
}

void InstallationTest::TearDown()
{
    // The global connections let go of their sessions first, so that clearing the pool can close
    // them before the database is dropped.
    GConnections().ConnDizion.reset();
    GConnections().ConnDitte.reset();
    db::clearSessionPool();
    // A session opener set by a test must not carry over into the next one.
    db::setSessionOpener(nullptr);
    // The name is still empty when SetUp stopped before choosing one.
    if (postgres_ && !database_.isEmpty() && !joined_)
        db::dropPostgresDatabase(QStringLiteral("pg:dbname=postgres"), database_);
    resetGlobals();
}

void InstallationTest::openDemoWorkingDay(const QString &yearTables)
{
    ASSERT_EQ(DizionAC(1), 0);
    // the installation's country gives the number and date forms; a US installation writes
    // its working date month first
    const bool us = installationCountry() == QLatin1String("US");
    GLocale().Iso = installationCountry();
    GLocale().Dizionario = QStringLiteral("Default");
    GSession().DataLavoro = us ? QStringLiteral("031526") : QStringLiteral("150326");
    // An empty argument leaves the year that is already set.
    if (!yearTables.isEmpty())
        GSession().AnnoTab = yearTables;
    loadDemoCompanyOptions();
}

void InstallationTest::readInstallationFile()
{
    // The drive goes in with its current value; the other variables start empty and are filled by
    // the call.
    QString serverPC, sqlServer, tipoAut, utenteDB, passwordDB, unitaDati = GFolders().UnitaDati;
    // Success is -1 here, whereas DizionAC() above signals it with 0.
    ASSERT_EQ(VerifFileConf(QString(), serverPC, sqlServer, tipoAut, utenteDB, passwordDB, unitaDati), -1);
}

void InstallationTest::loadDemoCompanyOptions()
{
    // The company's options and the working year's currency and VAT, by the loaders the login
    // runs once the company is chosen.
    QString step;
    int state = 0;
    ConnectionPtr connection;
    db::RecordsetPtr options;
    db::RecordsetPtr options1;
    loadCompanyOptions(step, state, connection, options, options1);
    // The recordsets are released before the connection they were loaded through is closed.
    options.reset();
    options1.reset();
    closeIfOpen(connection);
    // A failure returns here, so currency and VAT are loaded only once the company's options are
    // in place.
    ASSERT_TRUE(GOptions().ConfDittaOK) << "the company's options did not load: " << step.toStdString();
    loadCurrencyAndVat();
}
