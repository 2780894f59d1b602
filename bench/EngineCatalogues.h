#pragma once
// The set-up of the data layer's benchmarks that run on both engines: one catalogue per
// engine in a temporary installation (on the server engine in a database of its own, dropped
// at the end), built on first use with the tables and rows the benchmark fills it with. The
// server engine runs when ZAVRO_TEST_PG is set (scripts/with-test-postgres).
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

class EngineCatalogues
{
public:
    // Fills a new catalogue: its tables (through the session) and rows (through the connection).
    using Fill = std::function<void(db::Session &session, db::Connection &connection)>;

    // `storedFile` and `catalogue` as the system names them ("D:\DODERI\ALTRO\DIZIONARI.mdf",
    // "DIZIONARI"); `prefix` names the server database.
    EngineCatalogues(QString prefix, QString storedFile, QString catalogue, Fill fill)
        : prefix_(std::move(prefix)), storedFile_(std::move(storedFile)), catalogue_(std::move(catalogue)),
          fill_(std::move(fill))
    {
    }

    // The connection string of the engine's catalogue, built on first use; the installation
    // root is the engine's.
    QString connectionString(db::EngineKind engine)
    {
        auto &slot = built_[engine];
        if (!slot)
            slot = build(engine);
        db::setInstallationRoot(slot->root.path());
        return slot->connectionString;
    }

    // Removes every catalogue built (at the end of main, while the data layer still works).
    void clear() { built_.clear(); }

private:
    struct Built {
        QTemporaryDir root;
        QString connectionString;
        QString database; // server engine
        ~Built()
        {
            db::clearSessionPool();
            if (!database.isEmpty()) {
                try {
                    db::dropPostgresDatabase(QStringLiteral("pg:dbname=postgres"), database);
                } catch (const db::DbException &) {
                }
            }
        }
    };

    std::unique_ptr<Built> build(db::EngineKind engine) const
    {
        auto b = std::make_unique<Built>();
        if (!b->root.isValid())
            fail("cannot create a temporary folder");
        db::setInstallationRoot(b->root.path());
        QString dataSource = QStringLiteral("(local)");
        try {
            if (engine == db::EngineKind::PostgreSQL) {
                b->database = QStringLiteral("%1_%2").arg(prefix_).arg(QCoreApplication::applicationPid());
                db::createPostgresDatabase(QStringLiteral("pg:dbname=postgres"), b->database);
                dataSource = QStringLiteral("pg:dbname=") + b->database;
            }
            b->connectionString =
                QStringLiteral("Data Source=%1;Initial File Name=%2;Initial Catalog=%3;Application Name=BENCH@bench")
                    .arg(dataSource, storedFile_, catalogue_);
            const db::SessionTarget target = db::targetOf(b->connectionString);
            db::createCatalogue(target);
            auto session = db::openSession(target);
            db::Connection c;
            c.Open(b->connectionString);
            fill_(*session, c);
        } catch (const db::DbException &e) {
            fail(e.what());
        }
        return b;
    }

    [[noreturn]] static void fail(const char *why)
    {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", why);
        std::exit(1);
    }

    QString prefix_, storedFile_, catalogue_;
    Fill fill_;
    std::map<db::EngineKind, std::unique_ptr<Built>> built_;
};

// Arg 0 of a benchmark: the embedded engine (0) or the server engine (1); false, the
// benchmark skipped, when the server is not there.
inline bool engineOf(benchmark::State &state, db::EngineKind &engine)
{
    engine = state.range(0) == 0 ? db::EngineKind::SQLite : db::EngineKind::PostgreSQL;
    if (engine == db::EngineKind::PostgreSQL && qEnvironmentVariableIsEmpty("ZAVRO_TEST_PG")) {
        state.SkipWithError("no server (run under scripts/with-test-postgres)");
        return false;
    }
    state.SetLabel(engine == db::EngineKind::SQLite ? "sqlite" : "postgresql");
    return true;
}
