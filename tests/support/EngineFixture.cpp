/*
 * Gives a test a throwaway installation on the engine that an environment variable picks.
 * Construction points the process-wide installation root at a temporary folder and, for
 * PostgreSQL, creates a database; destruction undoes both. Catalogue names turn into stored paths,
 * these into connection strings, and these into the session targets on which catalogues and tables
 * are created. The root, session pool and table descriptions belong to the whole process, so two
 * engine objects alive together would disturb each other.
 */
#include "support/EngineFixture.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>

namespace testsupport
{

namespace
{
const QString adminDataSource = QStringLiteral("pg:dbname=postgres");

} // namespace

QString uniqueDatabaseName(const QString &prefix)
{
    static std::atomic<int> counter{0};
    // The process id separates processes running together, the counter separates calls within one,
    // and the random part guards against a database left by an earlier process with the same id.
    // The mask keeps 24 bits, which fit six padded hex digits: "zt_4711_1_0a3f9c".
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

db::EngineKind TestEngine::requestedEngine()
{
    const QString name = qEnvironmentVariable("ZAVRO_TEST_ENGINE").trimmed().toLower();
    // An unknown name falls back to SQLite here; unavailableReason() reports it, so callers ask
    // that first.
    return name == QLatin1String("postgresql") || name == QLatin1String("pg") ? db::EngineKind::PostgreSQL
                                                                              : db::EngineKind::SQLite;
}

QString TestEngine::unavailableReason()
{
    const QString name = qEnvironmentVariable("ZAVRO_TEST_ENGINE").trimmed().toLower();
    if (!name.isEmpty() && name != QLatin1String("sqlite") && name != QLatin1String("postgresql") &&
        name != QLatin1String("pg"))
        return QStringLiteral("ZAVRO_TEST_ENGINE=%1 names no engine (sqlite or postgresql)").arg(name);
    if (requestedEngine() == db::EngineKind::PostgreSQL && qEnvironmentVariableIsEmpty("ZAVRO_TEST_PG"))
        return QStringLiteral("PostgreSQL engine skipped: ZAVRO_TEST_PG is not set (run under "
                              "scripts/with-test-postgres)");
    return {};
}

TestEngine::TestEngine() : engine_(requestedEngine())
{
    if (!root_.isValid())
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Cannot create a temporary installation root"));
    db::setInstallationRoot(root_.path());
    // Pooled sessions and table descriptions from an earlier test would still refer to its folder
    // or database.
    db::clearSessionPool();
    db::forgetTableInfo();
    if (engine_ == db::EngineKind::PostgreSQL) {
        database_ = uniqueDatabaseName(QStringLiteral("zavro_t"));
        db::createPostgresDatabase(adminDataSource, database_);
        dataSource_ = QStringLiteral("pg:dbname=") + database_;
    } else {
        dataSource_ = QStringLiteral("(local)");
    }
}

TestEngine::~TestEngine()
{
    // PostgreSQL refuses to drop a database with open connections, so the pool is emptied first.
    db::clearSessionPool();
    db::forgetTableInfo();
    db::clearCredentials();
    if (!database_.isEmpty()) {
        // An exception leaving a destructor would end the whole test run, so a failed drop becomes
        // a test failure.
        try {
            db::dropPostgresDatabase(adminDataSource, database_);
        } catch (const db::DbException &e) {
            ADD_FAILURE() << "Cannot drop test database " << database_.toStdString() << ": " << e.what();
        }
    }
    db::setInstallationRoot(QString());
}

QString TestEngine::storedFile(const QString &catalogue)
{
    return db::catalogueFile(catalogue, QStringLiteral("D:\\DODERI\\ALTRO\\DIZIONARI.mdf"));
}

QString TestEngine::connectionStringOf(const QString &storedFile) const
{
    QString path = storedFile;
    // Both the base name and the company pattern below look for backslashes.
    // "D:/DODERI/DITTE/DITTA002/CONTAB.mdf" gives "CONTAB", then captures "002" and yields
    // "CONTAB002"; under DITTA001 it stays "CONTAB".
    path.replace(u'/', u'\\');
    QString catalogue = path.section(u'\\', -1).section(u'.', 0, 0).toUpper();
    static const QRegularExpression company(QStringLiteral("\\\\DITTA(\\d{3})\\\\[^\\\\]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = company.match(path);
    if (m.hasMatch() && m.captured(1) != QLatin1String("001"))
        catalogue += m.captured(1);
    db::ConnectionString cs;
    cs.set(QStringLiteral("Data Source"), dataSource_);
    cs.set(QStringLiteral("Initial File Name"), storedFile);
    cs.set(QStringLiteral("Initial Catalog"), catalogue);
    return cs.toString();
}

db::SessionTarget TestEngine::target(const QString &catalogue) const
{
    return db::targetOf(connectionString(catalogue));
}

QString TestEngine::createCatalogue(const QString &catalogue, const QStringList &definitions)
{
    db::createCatalogue(target(catalogue));
    runDefinitions(catalogue, definitions);
    return connectionString(catalogue);
}

void TestEngine::runDefinitions(const QString &catalogue, const QStringList &definitions)
{
    if (definitions.isEmpty())
        return;
    // One session runs the scripts in list order, so a definition can rely on those before it.
    const auto session = db::openSession(target(catalogue));
    for (const QString &script : definitions)
        for (const QString &definition : db::splitScript(script))
            db::createFromDefinition(*session, definition);
}

void EngineFixture::SetUp()
{
    const QString reason = TestEngine::unavailableReason();
    // The skip returns from SetUp at once and leaves engine_ null; GoogleTest still calls
    // TearDown, where resetting a null pointer does nothing.
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    engine_ = std::make_unique<TestEngine>();
}

void EngineFixture::TearDown()
{
    engine_.reset();
}

} // namespace testsupport
