#pragma once
// The database engine a test runs on, chosen by ZAVRO_TEST_ENGINE ("sqlite", the default,
// or "postgresql"), in a fresh installation of its own: a temporary installation root that
// every drive letter maps to and, on the server engine, a database of its own dropped at the
// end. Catalogues are named by their stored file ("D:\DODERI\ALTRO\DIZIONARI.mdf") as the
// system names them; helpers build their connection strings and create their tables.
//
// TestEngine is the object; EngineFixture is the GoogleTest base class that holds one and
// skips the test when the engine is not available here (the server engine needs
// ZAVRO_TEST_PG, set by scripts/with-test-postgres).

#include "platform/db/Session.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport
{

// A database name no other test process uses at the same time ("<prefix>_<pid>_<n>_<random>").
QString uniqueDatabaseName(const QString &prefix);

class TestEngine
{
public:
    // The engine ZAVRO_TEST_ENGINE asks for.
    static db::EngineKind requestedEngine();
    // Why that engine cannot run here; empty when it can.
    static QString unavailableReason();

    // Creates the installation (and the server database); throws db::DbException on failure.
    TestEngine();
    // Closes pooled sessions, forgets cached table descriptions and drops the server database.
    ~TestEngine();
    TestEngine(const TestEngine &) = delete;
    TestEngine &operator=(const TestEngine &) = delete;

    db::EngineKind engine() const { return engine_; }
    bool isPostgres() const { return engine_ == db::EngineKind::PostgreSQL; }
    // The host folder every drive letter maps to.
    QString root() const { return root_.path(); }
    // The server line of the installation: "(local)" for the embedded engine, "pg:dbname=…"
    // for the server engine (host, port and user come from the PG environment variables).
    QString dataSource() const { return dataSource_; }

    // The stored path of a catalogue's file: "D:\DODERI\ALTRO\DIZIONARI.mdf",
    // "D:\DODERI\DITTE\DITTA002\CONTAB.mdf" for "CONTAB002".
    static QString storedFile(const QString &catalogue);
    // The connection string of the catalogue stored at `storedFile` ("Data Source=…;Initial
    // File Name=…;Initial Catalog=…"); the catalogue is the file's base name, upper case, with
    // the company code of a DITTAnnn folder other than 001 appended.
    QString connectionStringOf(const QString &storedFile) const;
    // The same, by catalogue name.
    QString connectionString(const QString &catalogue) const { return connectionStringOf(storedFile(catalogue)); }
    db::SessionTarget target(const QString &catalogue) const;

    // Creates the catalogue (file or schema) and runs table definitions in it; returns the
    // catalogue's connection string.
    QString createCatalogue(const QString &catalogue, const QStringList &definitions = {});
    // Runs table definitions (one per item, or whole scripts split at ";") in a catalogue.
    void runDefinitions(const QString &catalogue, const QStringList &definitions);

private:
    db::EngineKind engine_;
    QTemporaryDir root_;
    QString dataSource_;
    QString database_; // server database name; empty on the embedded engine
};

// Base class of tests that use the engine: SetUp skips the test when the engine is not
// available and creates a fresh TestEngine; TearDown removes it.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    TestEngine &engine() { return *engine_; }

private:
    std::unique_ptr<TestEngine> engine_;
};

} // namespace testsupport
