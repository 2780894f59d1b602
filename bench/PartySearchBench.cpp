// The party search among 100 000 customers: the user types the beginning of a name and the
// list is read again with the parties whose name begins with it (options QrySelCF and
// FastExe: the list opens empty), for a beginning that some names have and for one that none
// has. The yardstick is the engine alone reading the same rows through the name's index.
#include "RawEngine.h"
#include "core/GlobalOptions.h"
#include "lookup/SeekCF.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/Connection.h"
#include "platform/db/DialectFunctions.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int partyRows = 100000;
const QString typedPrefix = QStringLiteral("ROSSI EDIL");
const QString noneTyped = QStringLiteral("ZZZ"); // the beginning of no name

struct Installation : BenchInstallation {
    QString clientiFile; // host path of CLIENTI

    Installation()
    {
        GOptions().QrySelCF = true;
        GOptions().FastExe = true;
        fill(company(QStringLiteral("CLIENTI")), [](db::Connection &c) {
            const char *const words[] = {"ROSSI", "BIANCHI", "VERDI",  "ESPOSITO",
                                         "RUSSO", "FERRARI", "ROMANO", "GALLO"};
            const char *const trades[] = {"EDILIZIA", "MECCANICA", "IMPIANTI", "TRASPORTI", "SERVIZI"};
            const QString insert = QStringLiteral("INSERT INTO tbClienti (NOMINATIVO, INDIRIZZO, CAP, LOCALITA, "
                                                  "PROVINCIA, PART_IVA) VALUES (?, ?, ?, ?, ?, ?)");
            for (int i = 1; i <= partyRows; ++i)
                c.Execute(insert, {QStringLiteral("%1 %2 %3 S.R.L.")
                                       .arg(QString::fromLatin1(words[i % 8]), QString::fromLatin1(trades[(i / 8) % 5]))
                                       .arg(i),
                                   QStringLiteral("VIA ROMA %1").arg(i % 200), QStringLiteral("20121"),
                                   QStringLiteral("MILANO"), QStringLiteral("MI"), QString::number(10000000000LL + i)});
        });
        clientiFile = catalogueFile(QStringLiteral("CLIENTI.mdf"));
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

// The search window opened (empty), the user types the beginning of a name.
void BM_PartyNamePrefixSearch(benchmark::State &state)
{
    installation();
    const QString typed = state.range(0) == 0 ? typedPrefix : noneTyped;
    int rows = -1;
    frmSeekCF::setModalRunner([&](frmSeekCF &w) {
        for (auto _ : state) {
            w.MaskEdBox2->setText(typed);
            rows = w.DatSeekCF->Recordset()->RecordCount();
            state.PauseTiming();
            w.MaskEdBox2->setText(QString());
            state.ResumeTiming();
        }
        w.Unload();
    });
    SeekCF(QStringLiteral("C"), QStringLiteral("10"));
    frmSeekCF::setModalRunner({});
    state.SetLabel(state.range(0) == 0 ? "a beginning some names have" : "a beginning that matches nothing");
    state.counters["rows_shown"] = rows;
}

// The yardstick: the engine alone (SQLite C API, with the data layer's text collation, which
// the name's index is built in) reading the same rows through the index of the name, as a
// range from the typed beginning, in the list's order; every column of every row read.
void BM_EngineIndexedPrefix(benchmark::State &state)
{
    const QString typed = state.range(0) == 0 ? typedPrefix : noneTyped;
    rawSqliteStatement(state, installation().clientiFile,
                       QStringLiteral("SELECT * FROM tbClienti WHERE NOMINATIVO >= ?1 AND NOMINATIVO < ?2 "
                                      "ORDER BY NOMINATIVO"),
                       {typed, db::likeRangeEnd(typed)});
    state.SetLabel(state.range(0) == 0 ? "a beginning some names have" : "a beginning that matches nothing");
}

} // namespace

BENCHMARK(BM_PartyNamePrefixSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineIndexedPrefix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
