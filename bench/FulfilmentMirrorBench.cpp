// The fulfilment of one job of 500 rows into a sale invoice with the fiscal warehouse mirror on
// (FiscMg, the sale causal 5, which keeps the inventory), as the demonstration company is set:
// per row the article and its totals, the lot, the invoice row, its mirror row in MOVIMENT and
// the row's bookkeeping, then the invoice's totals. The yardstick is the engine alone doing the
// same reads and writes in one transaction over the four catalogues. Both sides in one run;
// each iteration is rolled back, so that every run finds the job open.
#include "JobIntoInvoice.h"
#include "core/GlobalOptions.h"
#include "documents/engine/FiscalWarehouse.h"

namespace
{

constexpr int mirroredRows = 500;
constexpr int mirroredArticles = 100;

struct MirrorInstallation : JobInvoiceInstallation {
    int movement = 0;

    MirrorInstallation() : JobInvoiceInstallation(QStringLiteral("MIR"), mirroredArticles, mirroredRows)
    {
        GOptions().FiscMg = true;
        // the invoice's fiscal movement, as the fulfilment creates it before its rows
        const auto fatture = std::make_shared<db::Connection>();
        fatture->Open(company(QStringLiteral("FATTURE")));
        fatture->BeginTrans();
        const db::RecordsetPtr head =
            fatture->OpenRecordset(QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = ?"), {invoice});
        FiscalWarehouseMirror mirror(fatture);
        QString reference = QStringLiteral("10-1");
        if (!MagazFiscal(mirror, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, reference,
                         *head, nullptr))
            benchSetUpFailed(QStringLiteral("the fiscal movement was not created"));
        movement = mirror.movement()->value(QStringLiteral("NUMERO_DOC")).toInt();
        head->Close();
        fatture->CommitTrans();
    }
};

MirrorInstallation &mirrorInstallation()
{
    static MirrorInstallation i;
    return i;
}

void BM_FulfilmentWithMirror(benchmark::State &state)
{
    jobIntoInvoiceRuns(state, mirrorInstallation(), [](db::Connection &c) {
        const QVariant mirrored = c.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MOVIMENT.dbo.tbMovv26"))
                                      ->value(QStringLiteral("N"));
        if (mirrored.toInt() != mirroredRows)
            benchSetUpFailed(QStringLiteral("%1 mirror rows written").arg(mirrored.toInt()));
    });
}
BENCHMARK(BM_FulfilmentWithMirror)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FulfilmentWithMirrorRawEngine(benchmark::State &state)
{
    MirrorInstallation &in = mirrorInstallation();
    engineAloneJobIntoInvoice(state, in, in.movement);
}
BENCHMARK(BM_FulfilmentWithMirrorRawEngine)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
