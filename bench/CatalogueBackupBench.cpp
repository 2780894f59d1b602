// The backup of a catalogue of 200 000 loyalty cards (CLIENTI) into its backup file, and its
// restore as a set, each against the engine alone doing the same catalogue: SQLite's online
// backup, or the server's dump and restore programs. On the server engine when ZAVRO_TEST_PG is set
// (scripts/with-test-postgres), else on the embedded engine.
#include "BenchInstallation.h"
#include "core/CatalogueBackups.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/PgClientTools.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int cards = 200000;

struct Installation : BenchInstallation {
    db::SessionTarget clienti;

    Installation() : BenchInstallation(BenchInstallationOptions{.serverWhenAvailable = true, .mainWindow = false})
    {
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        try {
            clienti = programCatalogueTarget(QStringLiteral("CLIENTI"));
            db::Connection c;
            c.Open(company(QStringLiteral("CLIENTI")));
            c.BeginTrans();
            auto rows = c.appendRows(QStringLiteral("tbTess"),
                                     {QStringLiteral("CODICE"), QStringLiteral("NOMINATIVO"), QStringLiteral("NUMTESS"),
                                      QStringLiteral("DATA"), QStringLiteral("PUNTITOT")});
            for (int i = 1; i <= cards; ++i)
                rows->add({i % 500, QStringLiteral("CLIENTE D'ESEMPIO N. %1").arg(i), QStringLiteral("T-%1").arg(i),
                           QStringLiteral("150326"), i * 0.37});
            rows->finish();
            c.CommitTrans();
        } catch (const std::exception &e) {
            benchSetUpFailed(QString::fromUtf8(e.what()));
        }
        db::clearSessionPool();
    }

    QString rawFile() const { return db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\RAW.bak")); }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

void reportSize(benchmark::State &state, const QString &file)
{
    state.counters["rows"] = cards;
    state.counters["MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

// SQLite's online backup alone: every page of the file `from` into the file `to` in one step,
// without a sync per page when `unsynced`; false when it failed.
bool enginePageCopy(const QString &from, const QString &to, bool unsynced)
{
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(to.toUtf8().constData(), &target);
    if (unsynced)
        sqlite3_exec(target, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(target, "main", source, "main");
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(target);
    sqlite3_close(source);
    return rc == SQLITE_DONE;
}

// Runs the program's `work` once per iteration, then reports the size of the catalogue's backup;
// a failure ends the benchmark with its text.
template <typename Work> void eachIteration(benchmark::State &state, Work work)
{
    for (auto _ : state) {
        try {
            work();
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    reportSize(state, db::hostPath(backupFileOf(QStringLiteral("CLIENTI"))));
}

// The program's backup: the engine's backup into a temporary file, checked, put in place.
void BM_BackupCatalogue(benchmark::State &state)
{
    installation();
    eachIteration(state, [] { backupProgramCatalogue(QStringLiteral("CLIENTI")); });
}

// The engine alone: SQLite's online backup of the file in one step; the server's dump
// program on the catalogue's schema.
void BM_EngineBackupAlone(benchmark::State &state)
{
    Installation &inst = installation();
    const QString raw = inst.rawFile();
    QString dump;
    if (inst.clienti.engine != db::EngineKind::SQLite) {
        try {
            db::PgAdminConnection server(inst.clienti.dataSource);
            dump = db::pgClientTools(server.query(QStringLiteral("SHOW server_version_num")).value(0).value(0).toInt() /
                                     10000)
                       .dump;
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    for (auto _ : state) {
        QFile::remove(raw);
        if (inst.clienti.engine == db::EngineKind::SQLite) {
            // the program's copy goes to the disk once, when it is whole: no sync per page here either
            if (!enginePageCopy(db::hostPath(inst.clienti.storedFile), raw, true)) {
                state.SkipWithError("the engine's backup failed");
                return;
            }
        } else {
            try {
                db::runPgClient(dump,
                                {QStringLiteral("--format=custom"), QStringLiteral("--schema=clienti"),
                                 QStringLiteral("--file=") + raw,
                                 QStringLiteral("--dbname=") + db::postgresConnInfo(inst.clienti.dataSource, {})},
                                inst.clienti.dataSource, {});
            } catch (const std::exception &e) {
                state.SkipWithError(e.what());
                return;
            }
        }
    }
    reportSize(state, raw);
}

// The program's restore of a set (here the one catalogue): the backup checked against the set's
// mark and whole, the catalogue kept aside, both written to the disk with the restore's journal,
// then the catalogue replaced.
void BM_RestoreCatalogueSet(benchmark::State &state)
{
    installation();
    const QStringList set{QStringLiteral("CLIENTI")};
    try {
        backupProgramCatalogueSet(set);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    eachIteration(state, [&set] {
        bool begun = false;
        restoreProgramCatalogueSet(set, begun);
    });
}

// The engine alone putting the same backup in place: SQLite's online backup from the backup
// file into the catalogue in one step; the server's restore program in one transaction.
void BM_EngineRestoreAlone(benchmark::State &state)
{
    Installation &inst = installation();
    const QString backup = db::hostPath(backupFileOf(QStringLiteral("CLIENTI")));
    QString restore;
    try {
        backupProgramCatalogue(QStringLiteral("CLIENTI"));
        if (inst.clienti.engine != db::EngineKind::SQLite) {
            db::PgAdminConnection server(inst.clienti.dataSource);
            restore = db::pgClientTools(
                          server.query(QStringLiteral("SHOW server_version_num")).value(0).value(0).toInt() / 10000)
                          .restore;
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        if (inst.clienti.engine == db::EngineKind::SQLite) {
            if (!enginePageCopy(backup, db::hostPath(inst.clienti.storedFile), false)) {
                state.SkipWithError("the engine's restore failed");
                return;
            }
        } else {
            try {
                db::runPgClient(restore,
                                {QStringLiteral("--single-transaction"), QStringLiteral("--clean"),
                                 QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                                 QStringLiteral("--dbname=") + db::postgresConnInfo(inst.clienti.dataSource, {}),
                                 backup},
                                inst.clienti.dataSource, {});
            } catch (const std::exception &e) {
                state.SkipWithError(e.what());
                return;
            }
        }
    }
    reportSize(state, backup);
}

BENCHMARK(BM_BackupCatalogue)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EngineBackupAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestoreCatalogueSet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EngineRestoreAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
