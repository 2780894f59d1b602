#include "InstallationFixture.h"

#include "core/Globals.h"
#include "install/Installer.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QRandomGenerator>

void InstallationTest::SetUp()
{
    postgres_ = qEnvironmentVariable("ZAVRO_TEST_ENGINE") == QLatin1String("postgresql");
    if (postgres_ && qEnvironmentVariable("ZAVRO_TEST_PG").isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server (ZAVRO_TEST_PG unset)";
    resetGlobals();
    db::clearSessionPool();
    db::clearCredentials();
    db::forgetTableInfo();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    if (postgres_) {
        database_ = QStringLiteral("zt_%1_%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(QRandomGenerator::global()->generate() % 100000000);
        db::createPostgresDatabase(QStringLiteral("pg:dbname=postgres"), database_);
        dataSource_ = QStringLiteral("pg:dbname=") + database_;
    }
    InstallOptions o;
    o.root = dir_->path();
    o.server = dataSource_;
    o.years = {2025, 2026};
    o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
    const QString error = createInstallation(o);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    Globals &g = G();
    g.SqlServer = postgres_ ? dataSource_ : QStringLiteral("(local)");
    g.TipoAut = QStringLiteral("W");
    g.UnitaDati = QStringLiteral("D");
    g.PathZavro = QStringLiteral("D:\\DODERI\\");
    g.PathAltro = QStringLiteral("D:\\DODERI\\ALTRO\\");
    g.PathDitta = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\");
    g.TimeoutCmd = 0;
    g.Utente = QStringLiteral("ADMIN").leftJustified(15);
}

void InstallationTest::TearDown()
{
    G().ConnDizion.reset();
    G().ConnDitte.reset();
    db::clearSessionPool();
    db::setSessionOpener(nullptr);
    if (postgres_ && !database_.isEmpty())
        db::dropPostgresDatabase(QStringLiteral("pg:dbname=postgres"), database_);
    resetGlobals();
}
