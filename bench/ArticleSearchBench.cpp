// The article picker's description search among 100 000 articles, as a company with large
// lists works (QrySel: each search reads the list again; FastExe: the list opens empty and a
// search reads at most LimitMgTop = 100 articles): the user types two words of a description
// into the picker and the list is read again with the articles that hold them. The yardstick
// is the raw engine running the same statement, as the data layer translates it, with the
// same bound patterns, reading every row it returns.
#include "RawEngine.h"
#include "articles/ApriDatSeekA.h"
#include "articles/engine/ArticleSearch.h"
#include "articles/engine/Warehouses.h"
#include "articles/frmSeekA.h"
#include "core/GlobalOptions.h"
#include "platform/db/DialectFunctions.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int articleRows = 100000;
const QString typedDescription = QStringLiteral("RACCORDO OTTONE");

struct Installation : BenchInstallation {
    QString articoliFile; // host path of ARTICOLI

    Installation()
    {
        GOptions().QrySel = true;
        GOptions().FastExe = true;
        GOptions().LimitMgTop = 100;
        GOptions().NumDecPrz = 2;
        const char *const nouns[] = {"VITE", "DADO", "RACCORDO", "VALVOLA", "TUBO", "STAFFA", "ROSETTA", "TAPPO"};
        const char *const materials[] = {"INOX", "OTTONE", "ZINCATO", "NYLON", "RAME"};
        fillInBatches(company(QStringLiteral("ARTICOLI")), articleRows, [&](db::Session &s, int i) {
            s.execute(
                QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1, PREZZ_VEN1) VALUES (?, ?, "
                               "'PZ', ?)"),
                {QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("%1 %2 %3 MM SERIE %4")
                     .arg(QString::fromLatin1(nouns[i % 8]), QString::fromLatin1(materials[(i / 8) % 5]))
                     .arg(6 + i % 30)
                     .arg(i),
                 1.0 + i % 50});
            s.execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA) VALUES (?, ?)"), {i + 1, i % 100});
        });
        articoliFile = catalogueFile(QStringLiteral("ARTICOLI.mdf"));
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

// The picker opened on the first warehouse (its list empty), the user types the description.
void BM_PickerDescriptionSearch(benchmark::State &state)
{
    installation();
    frmSeekA picker;
    picker.vrf->setText(QStringLiteral("5"));
    if (ApriDatSeekA(picker, QString(), QStringLiteral("SELECT TOP(0) * FROM ") + articleStockJoin(QString()), 2) != 0)
        benchSetUpFailed(QStringLiteral("the picker cannot be bound"));
    int rows = -1;
    frmSeekA::setModalRunner([&](frmSeekA &w) {
        for (auto _ : state) {
            w.MaskEdBox7->setText(typedDescription);
            rows = w.DatSeekA->Recordset()->RecordCount();
            state.PauseTiming();
            w.MaskEdBox7->setText(QString());
            state.ResumeTiming();
        }
        w.Unload();
    });
    picker.showModal();
    frmSeekA::setModalRunner({});
    state.counters["rows_shown"] = rows;
}

// The yardstick: the raw engine on the same file, the statement the search runs as the data
// layer translates it, the same patterns.
void BM_RawEngineSameStatement(benchmark::State &state)
{
    const BoundText statement = searchBoxStatement(QStringLiteral("DESCRIZION"), typedDescription, QStringLiteral("5"),
                                                   QString(), ArticleListOptions::ofCompany());
    // as the data layer runs it: a pattern that begins with a wildcard reads the table, not an index range
    const QString sql = db::translateSql(statement.text, db::EngineKind::SQLite, QStringLiteral("ARTICOLI")).sql;
    rawSqliteStatement(state, installation().articoliFile, db::withoutIdleLikeRanges(sql, statement.values),
                       statement.values);
}

} // namespace

BENCHMARK(BM_PickerDescriptionSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawEngineSameStatement)->Unit(benchmark::kMillisecond);
