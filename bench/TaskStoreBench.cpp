// The task monitor on a store of 100 000 rows (every program, four companies, 25 users, a
// year of expiries): the list of one user's monitor read whole, as the monitor fills its
// grid, and the daily purge of the user's expired rows. The yardstick of each is the raw
// engine running the same statement, as the data layer translates it, with the same bound
// values and the same date function: the list read row by row, the purge in one
// autocommitted DELETE. The purged rows are written back between runs, not measured.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "monitor/engine/DailyRefresh.h"
#include "monitor/engine/TaskStore.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int storeRows = 100000;
constexpr int kinds[] = {0, 1, 2, 3, 4, 5, 6, 11};
constexpr int programs[] = {0, 1, 4};

// Row i of the store.
QVariantList taskRow(int i)
{
    const QDate expiry = QDate(2026, 1, 1).addDays(i % 365);
    return {programs[i % 3],
            kinds[i % 8],
            i % 3,
            QStringLiteral("Bassa"),
            i % 4,
            i % 25,
            QStringLiteral("NOTIZIA %1 DEL MONITOR").arg(i),
            i % 5 == 0 ? QStringLiteral("https://example.org/%1").arg(i) : QString(),
            QStringLiteral("150126"),
            expiry.toString(QStringLiteral("ddMMyy")),
            i % 10 == 0 ? 1 : 0};
}

const QString insertTask = QStringLiteral("INSERT INTO tbTasks (SW, TIPO, PRIORITY, PRIORITY1, DITTA, RIF_UT, "
                                          "DESCRIZION, PATHH, DATA, DATAEXP, BLOC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?)");

struct Installation : BenchInstallation {
    QString ditteFile; // host path of DITTE
    TaskScope scope;
    QList<int> purged; // the rows the purge removes

    Installation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false})
    {
        GLocale().Iso = QStringLiteral("IT");
        GLocale().StileDataSql = 3;
        GSession().DataLavoro = QStringLiteral("150626");
        scope = taskScopeOf(ProgramXJ);
        scope.company = 1;
        scope.user = 5;
        scope.userName = QStringLiteral("MARIO");
        scope.today = QDate(2026, 6, 15);
        fillInBatches(tasksConnectionString(), storeRows,
                      [](db::Session &s, int i) { s.execute(insertTask, taskRow(i)); });
        for (int i = 0; i < storeRows; ++i) {
            const QVariantList r = taskRow(i);
            const bool expired =
                QDate::fromString(r[9].toString(), QStringLiteral("ddMMyy")).addYears(100) <= QDate(2026, 6, 15);
            if (r[0].toInt() == 4 && r[10].toInt() == 0 && (r[4].toInt() == 0 || r[4].toInt() == 1) &&
                (r[5].toInt() == 0 || r[5].toInt() == 5) && (r[1].toInt() == 3 || r[1].toInt() == 4 || expired))
                purged << i;
        }
        ditteFile = catalogueFile(QStringLiteral("DITTE.mdf"));
    }

    // The purged rows written back (not measured).
    void refill() const
    {
        fill(tasksConnectionString(), [this](db::Connection &c) {
            for (int i : purged)
                c.Execute(insertTask, taskRow(i));
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

// The purge's statement as purgeExpired writes it, for the raw engine.
TaskStatement purgeStatement(const TaskScope &scope)
{
    return {QStringLiteral("DELETE FROM tbTasks WITH (READPAST) WHERE TIPO_0 = 0 AND BLOC = 0 AND (DITTA = 0 OR "
                           "DITTA = ?) AND (RIF_UT = 0 OR RIF_UT = ?) AND SW = ? AND (TIPO = 3 OR TIPO = 4 OR "
                           "CONVERT(datetime, DATAEXP, 3) <= CONVERT(datetime, ?, 3))"),
            {scope.company, scope.user, scope.program, scope.separatedDateText(QDate(2026, 6, 15))}};
}

void rawEngine(benchmark::State &state, const TaskStatement &statement, const std::function<void()> &between = {})
{
    rawEngineStatement(state, installation().ditteFile, QStringLiteral("DITTE"), statement.sql, statement.params,
                       between);
}

// The user's list, read whole as the monitor's grid reads it.
void BM_TaskList(benchmark::State &state)
{
    Installation &inst = installation();
    const TaskStatement list = taskListStatement(inst.scope);
    int rows = 0;
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(list.sql, tasksConnectionString(), db::adOpenKeyset, db::adLockOptimistic, list.params);
        rows = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            for (const char *f : {"DESCRIZION", "DATA", "PRIORITY1", "BLOC", "DATAEXP", "SQZ", "TIPO", "PRIORITY"})
                benchmark::DoNotOptimize(rs.value(QLatin1String(f)));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}

void BM_RawTaskList(benchmark::State &state)
{
    Installation &inst = installation();
    rawEngine(state, taskListStatement(inst.scope));
}

// The daily purge of the user's expired rows.
void BM_DailyPurge(benchmark::State &state)
{
    Installation &inst = installation();
    db::Connection c;
    c.Open(tasksConnectionString());
    for (auto _ : state) {
        purgeExpired(c, inst.scope);
        state.PauseTiming();
        inst.refill();
        state.ResumeTiming();
    }
    state.counters["rows"] = int(inst.purged.size());
}

void BM_RawDailyPurge(benchmark::State &state)
{
    Installation &inst = installation();
    rawEngine(state, purgeStatement(inst.scope), [&] { inst.refill(); });
}

} // namespace

BENCHMARK(BM_TaskList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawTaskList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyPurge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDailyPurge)->Unit(benchmark::kMillisecond);
