// The VAT summary of a printed document over a 10 000-row document (three VAT codes, stamp
// duty and expenses), against a plain loop reading the same amounts and codes from the same
// rows and summing them per code. The summary reads each row's fields by name, so it should
// stay within a few times the plain loop.
#include "printing/engine/DocumentPrintTotals.h"

#include <benchmark/benchmark.h>
#include <map>

namespace
{

constexpr int printRows = 10000;

db::RecordsetPtr benchRows()
{
    QList<QVariantList> rows;
    for (int i = 0; i < printRows; ++i) {
        const int code = 1 + i % 3;
        rows << QVariantList{10.0 + i % 13, code, QString::number(code == 1 ? 22 : (code == 2 ? 10 : 4)), 0,
                             QStringLiteral("A")};
    }
    return db::Recordset::fromRows({{QStringLiteral("PREZZ_VEND")},
                                    {QStringLiteral("ALIQCOD")},
                                    {QStringLiteral("CODICE_IVA")},
                                    {QStringLiteral("ESCL")},
                                    {QStringLiteral("TIPO")}},
                                   rows);
}

void BM_DocumentPrintTotals(benchmark::State &state)
{
    const db::RecordsetPtr rows = benchRows();
    auto header = db::Recordset::fromRows({{QStringLiteral("NUMDEC")},
                                           {QStringLiteral("ALIQCOD")},
                                           {QStringLiteral("BOLLI")},
                                           {QStringLiteral("SPEDIZ")}},
                                          {{2, 1, 2.0, 10.0}});
    header->MoveFirst();
    auto limits = db::Recordset::fromRows({{QStringLiteral("PVALQB")},
                                           {QStringLiteral("PVALPB")},
                                           {QStringLiteral("PVALQI")},
                                           {QStringLiteral("PVALPI")}},
                                          {{15, 0.0, 1, 22.0}});
    limits->MoveFirst();
    for (auto _ : state) {
        const DocumentPrintTotals t =
            computeDocumentPrintTotals(QStringLiteral("C"), header, rows, limits, DocumentPrintTotalsSettings{});
        benchmark::DoNotOptimize(t.taxableTotal);
    }
    state.SetItemsProcessed(state.iterations() * printRows);
}

void BM_PlainSumPerCode(benchmark::State &state)
{
    const db::RecordsetPtr rows = benchRows();
    const int amount = rows->fields().indexOf(QStringLiteral("PREZZ_VEND"));
    const int code = rows->fields().indexOf(QStringLiteral("ALIQCOD"));
    for (auto _ : state) {
        std::map<int, double> sums;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            sums[rows->fields().Item(code).Value().toInt()] += rows->fields().Item(amount).Value().toDouble();
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(state.iterations() * printRows);
}

} // namespace

BENCHMARK(BM_DocumentPrintTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSumPerCode)->Unit(benchmark::kMillisecond);
