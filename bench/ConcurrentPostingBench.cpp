// Postings of several workstations at the same moment against one alone: worker processes of
// this benchmark each post collections (the journal posting with its rows and the treasury
// movement, one engine transaction each) into the demonstration company, 50 each, all
// started together. Two postings that meet wait for each other (the journal's registration
// numbers are taken one posting at a time, so that none is refused, none is taken twice and
// none is lost to a rollback): postings per second with four workers against one show what
// that wait costs. Beside them, the engine alone in as many processes does the same rows
// with the same transaction shape: the next registration number read under the engine's
// own serialisation (the embedded engine's writer, a lock of the server's), the header, its
// two rows and the movement inserted, one transaction per posting.
// Under scripts/with-test-postgres (ZAVRO_TEST_PG set) both run on the server engine.
#include "BenchInstallation.h"
#include "RawPostgres.h"
#include "accounting/engine/GestPNota.h"
#include "platform/db/SqliteSession.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace
{

constexpr int postingsPerWorker = 50;
const char *const workerTask = "ZAVRO_BENCH_POSTING_WORKER"; // "program" or "engine"
const char *const workerRoot = "ZAVRO_BENCH_POSTING_ROOT";
const char *const workerServer = "ZAVRO_BENCH_POSTING_SERVER";

struct Installation : BenchInstallation {
    Installation() : BenchInstallation({.serverWhenAvailable = true, .demo = true, .mainWindow = false}) {}
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

// Runs `workers` processes of this benchmark doing `task` at the same time: the seconds
// from the first start to the last end.
double runWorkers(benchmark::State &state, int workers, const char *task)
{
    Installation &inst = installation();
    db::clearSessionPool();
    QObject owner;
    QList<QProcess *> processes;
    QElapsedTimer clock;
    clock.start();
    for (int w = 0; w < workers; ++w) {
        auto *p = new QProcess(&owner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(workerTask), QString::fromLatin1(task));
        env.insert(QString::fromLatin1(workerRoot), inst.root.path());
        env.insert(QString::fromLatin1(workerServer), inst.serverDatabase);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--benchmark_filter=^BM_Worker/")});
        processes << p;
    }
    for (QProcess *p : std::as_const(processes)) {
        if (!p->waitForFinished(10 * 60 * 1000) || p->exitCode() != 0)
            state.SkipWithError("a worker failed");
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

void measureWorkers(benchmark::State &state, const char *task)
{
    const int workers = int(state.range(0));
    for (auto _ : state)
        state.SetIterationTime(runWorkers(state, workers, task));
    state.SetItemsProcessed(state.iterations() * workers * postingsPerWorker);
    state.SetLabel("postings");
}

// The program: each worker posts its collections through the journal posting.
void BM_ProgramPostingsAtOnce(benchmark::State &state)
{
    measureWorkers(state, "program");
}
BENCHMARK(BM_ProgramPostingsAtOnce)->Arg(1)->Arg(4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The engine alone: the same rows in the same transactions, by hand.
void BM_EngineAlonePostingsAtOnce(benchmark::State &state)
{
    measureWorkers(state, "engine");
}
BENCHMARK(BM_EngineAlonePostingsAtOnce)->Arg(1)->Arg(4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- the workers, run in processes of their own ----

void programWorker()
{
    BenchInstallation::useInstallation(qEnvironmentVariable(workerRoot), qEnvironmentVariable(workerServer));
    BenchInstallation::usePostingLocale();
    ui::ScriptedPrompt prompt([](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    const db::RecordsetPtr doc =
        db::Recordset::fromRows({{QStringLiteral("NOMIN_CF")},
                                 {QStringLiteral("NOMINATIVO")},
                                 {QStringLiteral("ESTERO"), db::adInteger},
                                 {QStringLiteral("GESTPART"), db::adInteger},
                                 {QStringLiteral("NUMEROBIS")}},
                                {{QStringLiteral("ROSSI SRL"), QStringLiteral("ROSSI SRL"), 0, -1, QString()}});
    GestPNotaOptions options;
    options.showWindows = false;
    for (int i = 0; i < postingsPerWorker; ++i) {
        short causal = 3;
        double total = 100;
        if (GestPNota(0, 0, QStringLiteral("15032026"), QStringLiteral("15032026"), causal, 1, 0, total, 0,
                      QStringLiteral("410001"), QString(), false, doc, QString(), options) != 0) {
            std::fprintf(stderr, "posting refused: %s\n", qPrintable(prompt.describe()));
            std::exit(1);
        }
    }
}

const QString engineHeader =
    QStringLiteral("INSERT INTO tbPNota26 (NUMREG, DATAREG, NUMCAUS, CAUSTES, DARE, AVERE, CODICE_CF, REGIVA, NUMPROT) "
                   "VALUES (?, '15032026', 3, 1, 100, 100, 1, '0', 0)");
const QString engineParty =
    QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO1) VALUES (?, '3000000001', 'A', 100)");
const QString engineBank =
    QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, '410001', 'D', 100)");
const QString engineMovement =
    QStringLiteral("INSERT INTO tbTesor26 (NUMREG, NUMCONTO, DAREAVERE, ENTRATA) VALUES (?, '410001', 'E', 100)");
const QString engineNext = QStringLiteral("SELECT COALESCE(MAX(NUMREG), 0) + 1 FROM tbPNota26");

void sqliteEngineWorker(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open ") + file);
    sqlite3_busy_timeout(db, 60000);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    db::SqliteSession::registerFunctions(db);
    const auto run = [&](const QString &sql, qint64 number) -> qint64 {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
        if (sqlite3_bind_parameter_count(stmt) > 0)
            sqlite3_bind_int64(stmt, 1, number);
        const int rc = sqlite3_step(stmt);
        const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
        return value;
    };
    for (int i = 0; i < postingsPerWorker; ++i) {
        // the writer taken first: the number read is the last one committed
        run(QStringLiteral("BEGIN IMMEDIATE"), 0);
        const qint64 number = run(engineNext, 0);
        for (const QString &sql : {engineHeader, engineParty, engineBank, engineMovement})
            run(sql, number);
        run(QStringLiteral("COMMIT"), 0);
    }
    sqlite3_close_v2(db);
}

void postgresEngineWorker()
{
    BenchInstallation::useInstallation(qEnvironmentVariable(workerRoot), qEnvironmentVariable(workerServer));
    RawPostgresWriter pg(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    const int numbering =
        pg.prepareOwn(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended('tbpnota26', 0))"), 0);
    const int next = pg.prepare(engineNext);
    QList<int> rows;
    for (const QString &sql : {engineHeader, engineParty, engineBank, engineMovement})
        rows << pg.prepare(sql);
    for (int i = 0; i < postingsPerWorker; ++i) {
        pg.begin();
        // the numbering taken first: the number read is the last one committed
        pg.read(numbering, {});
        const QVariant number = pg.value(next, {});
        for (const int statement : std::as_const(rows))
            pg.run(statement, {number.toInt()});
        pg.commit();
    }
}

void BM_Worker(benchmark::State &state)
{
    for (auto _ : state) {
        if (qEnvironmentVariable(workerTask) == QLatin1String("program")) {
            programWorker();
        } else if (qEnvironmentVariable(workerServer).isEmpty()) {
            QDirIterator it(qEnvironmentVariable(workerRoot), {QStringLiteral("CONTABPN.mdf")}, QDir::Files,
                            QDirIterator::Subdirectories);
            if (!it.hasNext())
                benchSetUpFailed(QStringLiteral("no CONTABPN.mdf in the installation"));
            sqliteEngineWorker(it.next());
        } else {
            postgresEngineWorker();
        }
    }
}

// Registered only in a worker process (its environment names its task).
const bool workerRegistered = [] {
    if (qEnvironmentVariableIsEmpty(workerTask))
        return false;
    benchmark::RegisterBenchmark("BM_Worker", BM_Worker)->Iterations(1);
    return true;
}();

} // namespace
