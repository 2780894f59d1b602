// A bill of materials into a job's lines: 200 bills of 10 components each, the materials
// copied as lines (MaterDist) and the bill unloaded from stock (EsegueDist: every component
// taken from two of its 20 lots, one line a portion), each bill its own transaction, on a
// warehouse of 40 000 lots.
#include "BenchInstallation.h"
#include "articles/engine/BomExplosion.h"
#include "articles/engine/BomMaterialRows.h"
#include "core/GlobalOptions.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int bills = 200;
constexpr int componentsPerBill = 10;
constexpr int lotsPerComponent = 20;

struct BomInstallation : BenchInstallation {
    BomInstallation() : BenchInstallation(BenchInstallationOptions{.demo = false, .mainWindow = false})
    {
        usePostingLocale();
        GSession().DataLavoro = QStringLiteral("150326");
        const QString articoli = company(QStringLiteral("ARTICOLI"));
        const int components = bills * componentsPerBill;
        // the components first (numbers 1 …), then the produced articles with their bills
        fillInBatches(articoli, components + bills, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1, PREZZ_ACQU, VALUTA) "
                                     "VALUES (?, ?, 'PZ', 2, 1)"),
                      {QStringLiteral("BX%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("ARTICOLO %1").arg(i)});
            s.execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD) VALUES (?, "
                                     "1000, 0, 0, 0)"),
                      {i + 1});
        });
        fillInBatches(articoli, components * lotsPerComponent, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, "
                                     "QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, 0, 2, 1, 'PZ', 10, 0, 0)"),
                      {i / lotsPerComponent + 1});
        });
        fillInBatches(articoli, components, [](db::Session &s, int i) {
            const int bill = bills * componentsPerBill + i / componentsPerBill + 1;
            if (i % componentsPerBill == 0)
                s.execute(QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE) VALUES (?, ?)"),
                          {bill, QStringLiteral("BX%1").arg(bill - 1, 6, 10, QLatin1Char('0'))});
            s.execute(QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, "
                                     "QUANTITA) VALUES (?, ?, ?, 'COMPONENTE', 'PZ', 15)"),
                      {bill, i + 1, QStringLiteral("BX%1").arg(i, 6, 10, QLatin1Char('0'))});
        });
    }
};

BomInstallation &installation()
{
    static BomInstallation inst;
    return inst;
}

BomRowsTarget jobTarget()
{
    return {QStringLiteral("3000"), QStringLiteral("tbComm26"), 1, QStringLiteral("150326"), QString()};
}

void BM_MaterialsIntoLines(benchmark::State &state)
{
    installation();
    int lines = 0;
    for (auto _ : state) {
        db::Connection c;
        c.Open(BenchInstallation::company(QStringLiteral("ARTICOLI")));
        for (int b = 0; b < bills; ++b) {
            c.BeginTrans();
            lines += MaterDist(c, QStringLiteral("BX%1").arg(bills * componentsPerBill + b, 6, 10, QLatin1Char('0')), 1,
                               jobTarget());
            c.CommitTrans();
        }
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = lines;
}

void BM_BillUnloadedIntoLines(benchmark::State &state)
{
    installation();
    int lines = 0;
    for (auto _ : state) {
        db::Connection c;
        c.Open(BenchInstallation::company(QStringLiteral("ARTICOLI")));
        for (int b = 0; b < bills; ++b) {
            BomExplosionInput in;
            in.causal = QStringLiteral("S");
            in.quantity = 1;
            in.reference = QString::number(bills * componentsPerBill + b + 1);
            in.target = jobTarget();
            int written = 0;
            if (EsegueDist(c, in, &written) != 0)
                benchSetUpFailed(QStringLiteral("bill %1 failed").arg(b));
            lines += written;
        }
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = lines;
}

} // namespace

BENCHMARK(BM_MaterialsIntoLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BillUnloadedIntoLines)->Unit(benchmark::kMillisecond)->Iterations(1);
