// The orphan clean-up of the article catalogue over 100 000 alternative codes of 1 000
// articles, 1 % of them orphans, against the raw engine running the same deletes, as the data
// layer translates them, in one transaction. The orphans are written back between runs, not
// measured.
#include "BenchInstallation.h"
#include "maintenance/engine/OrphanCleanup.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"
#include "platform/ui/ScriptedPrompt.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int articles = 1000;
constexpr int codes = 100000;
constexpr int orphans = codes / 100;

// Both measures start each iteration from the same table: 99 000 codes that belong to an article
// and 1 000 orphans.
struct Installation : BenchInstallation {
    QString articoli = company(QStringLiteral("ARTICOLI"));
    QString articoliFile; // host path of ARTICOLI

    Installation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false})
    {
        usePostingLocale();
        fill(articoli, [](db::Connection &c) {
            for (int i = 1; i <= articles; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, ?)"),
                          {QStringLiteral("ART%1").arg(i), QStringLiteral("ARTICOLO %1").arg(i)});
        });
        // Spreads 99 000 codes over article numbers 1 to 1 000: i = 2345 gives 1 + 345 = 346. The
        // article insert above sets no NUMERO, so this counts on the table numbering its articles
        // from 1.
        fillInBatches(articoli, codes - orphans, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbCodAlt (NUMERO, CODALT) VALUES (?, ?)"),
                      {1 + i % articles, QStringLiteral("ALT%1").arg(i)});
        });
        refill();
        articoliFile = catalogueFile(QStringLiteral("ARTICOLI.mdf"));
    }

    // The orphans written (back): codes of articles that do not exist.
    void refill() const
    {
        // Numbers 1 000 000 to 1 000 999 lie far above the 1 000 articles. Call it only after a
        // clean-up has removed the previous orphans, or they pile up.
        fill(articoli, [](db::Connection &c) {
            for (int i = 0; i < orphans; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbCodAlt (NUMERO, CODALT) VALUES (?, ?)"),
                          {1000000 + i, QStringLiteral("ORFANO%1").arg(i)});
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

// The article deletes of the clean-up on the tables the catalogue has.
QStringList articleDeletes()
{
    QStringList out;
    // The RIGHT JOIN keeps every child row and leaves the master's NUMERO null where no master
    // matches, so the subquery yields the orphan keys. A child whose own key is null stays, since
    // IN is not true for null. `extra` can narrow the WHERE further.
    const auto orphan = [&](const QString &child, const QString &key, const QString &master, const QString &extra) {
        out << QStringLiteral("DELETE FROM %1 WHERE %1.%2 IN (SELECT %1.%2 FROM %3 RIGHT JOIN %1 ON %3.NUMERO = "
                              "%1.%2 WHERE %3.NUMERO IS NULL%4)")
                   .arg(child, key, master, extra);
    };
    for (const char *t : {"tbCodAlt", "tbCodici", "tbArtForn", "tbListP", "tbVarianti", "tbArt", "tbSituaz"})
        orphan(QString::fromLatin1(t), QStringLiteral("NUMERO"), QStringLiteral("tbArticoli"), QString());
    return out;
}

void BM_VerifOrfaniArticles(benchmark::State &state)
{
    Installation &inst = installation();
    ui::ScriptedPrompt prompt;
    for (auto _ : state) {
        if (!VerifOrfani(QStringLiteral("ARTICOLI.mdf")))
            benchSetUpFailed(QStringLiteral("the clean-up failed"));
        state.PauseTiming();
        // Leaves the orphans in place for the next iteration and for the measure that follows.
        inst.refill();
        state.ResumeTiming();
    }
    // The size of the table searched, not the 1 000 rows deleted.
    state.counters["rows"] = codes;
}

void BM_RawEngineSameDeletes(benchmark::State &state)
{
    Installation &inst = installation();
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of making an empty database.
    if (sqlite3_open_v2(inst.articoliFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open ARTICOLI"));
    // SQLite registers functions per connection, so this handle needs its own before the
    // translated statements run.
    db::SqliteSession::registerFunctions(db);
    QList<QByteArray> statements;
    // Translated once ahead of the loop, which keeps the translation out of the measured time.
    for (const QString &s : articleDeletes())
        statements << db::translateSql(s, db::EngineKind::SQLite, QStringLiteral("ARTICOLI")).sql.toUtf8();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const QByteArray &s : std::as_const(statements))
            if (sqlite3_exec(db, s.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
        // Must come before refill(), which writes the same file through another connection: SQLite
        // admits one writer at a time.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        inst.refill();
        state.ResumeTiming();
    }
    sqlite3_close(db);
    state.counters["rows"] = codes;
}

BENCHMARK(BM_VerifOrfaniArticles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawEngineSameDeletes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
