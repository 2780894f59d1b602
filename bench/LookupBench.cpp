// Opening the coded-table lookup on a list of 100 000 rows. The raw-material list
// ("Codici Materia Prima") opens empty and reads, after the user types a beginning, only the
// first rows that match (at most the row limit of limited searches). The yardstick of that first
// page is the engine alone reading the same rows and columns through the code's index; reading
// the whole table, which the lookup never does to show its first page, is kept beside it.
#include "RawEngine.h"
#include "core/GlobalOptions.h"
#include "lookup/DedicatedLists.h"
#include "lookup/SeekXXX.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/db/DialectFunctions.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

namespace
{

constexpr int articleRows = 100000;
constexpr short rowLimit = 100;
const QString typedCode = QStringLiteral("ART0"); // the beginning typed in the first page's measure

// An installation on the embedded engine whose article table holds 100 000 articles.
struct Installation : BenchInstallation {
    QString articles = company(QStringLiteral("ARTICOLI"));
    QString articlesFile; // host path of ARTICOLI

    Installation()
    {
        GOptions().LimitMgTop = rowLimit;
        fill(articles, [](db::Connection &c) {
            const QString insert = QStringLiteral(
                "INSERT INTO tbArticoli (CODICE, DESCRIZION, CODMP, CODMP1, UNITA_MIS1) VALUES (?, ?, ?, ?, ?)");
            for (int i = 1; i <= articleRows; ++i)
                c.Execute(insert, {QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')),
                                   QStringLiteral("Articolo di prova numero %1").arg(i),
                                   QStringLiteral("MP%1").arg(i % 5000, 5, 10, QLatin1Char('0')),
                                   QStringLiteral("LAMIERA %1").arg(i % 37), QStringLiteral("PZ")});
        });
        articlesFile = catalogueFile(QStringLiteral("ARTICOLI.mdf"));
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

// Runs `open` once an iteration; the lookup window it shows gets `typed` as the beginning of a
// code (none when empty) and is then confirmed or left. Counts the rows the window shows.
void measureLookup(benchmark::State &state, const QString &typed, bool confirm, const std::function<void()> &open)
{
    installation();
    int rows = -1;
    frmSeekXXX::setModalRunner([&](frmSeekXXX &w) {
        if (!typed.isEmpty()) {
            w.MaskEdBox1->setText(typed);
            w.VerSqlMsk1();
        }
        rows = w.DatXXX->Recordset()->RecordCount();
        if (confirm)
            w.ConfermaXXX();
        else
            w.Unload();
    });
    for (auto _ : state)
        open();
    frmSeekXXX::setModalRunner({});
    state.counters["rows_shown"] = rows;
}

void openRawMaterialList()
{
    SeekXXX(QStringLiteral("Codici Materia Prima"), nullptr, nullptr, QString());
}

// The lookup opened on the raw-material list and left at once: what the user waits for
// before the window shows.
void BM_OpenRawMaterialList(benchmark::State &state)
{
    measureLookup(state, QString(), false, openRawMaterialList);
}

// The lookup opened, then the user types the beginning of a code: the first page of matches.
void BM_FirstPageAfterTyping(benchmark::State &state)
{
    measureLookup(state, typedCode, false, openRawMaterialList);
}

// The municipality lookup opened, the user types the first letters of a name and picks it:
// the list of 7 904 municipalities is read again by the typed beginning each time.
void BM_MunicipalityByFirstLetters(benchmark::State &state)
{
    const db::RecordsetPtr address =
        db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("CAP")}, db::ColumnInfo{QStringLiteral("LOCALITA")},
                                 db::ColumnInfo{QStringLiteral("PROVINCIA")}},
                                {{QVariant(), QVariant(), QVariant()}});
    address->MoveFirst();
    measureLookup(state, QStringLiteral("SAN"), true, [&] {
        SeekComuni(address, QStringLiteral("CAP"), QStringLiteral("LOCALITA"), QStringLiteral("PROVINCIA"));
    });
}

// The first page's yardstick: the engine alone (SQLite C API, with the data layer's text
// collation, which the code's index is built in) reading the page's rows, at most the row
// limit, through the code's index as a range from the typed beginning, in the list's order;
// every column of every row read.
void BM_EngineIndexedFirstPage(benchmark::State &state)
{
    rawSqliteStatement(state, installation().articlesFile,
                       QStringLiteral("SELECT CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli WHERE CODICE >= ?1 "
                                      "AND CODICE < ?2 ORDER BY CODICE LIMIT ?3"),
                       {typedCode, db::likeRangeEnd(typedCode), int(rowLimit)});
}

// The whole article table read as a list.
void BM_WholeTableRead(benchmark::State &state)
{
    const QString cs = installation().articles;
    int rows = 0;
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli"), cs);
        rows = rs.RecordCount();
    }
    state.counters["rows_shown"] = rows;
}

} // namespace

BENCHMARK(BM_OpenRawMaterialList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageAfterTyping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineIndexedFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MunicipalityByFirstLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeTableRead)->Unit(benchmark::kMillisecond);
