#include "articles/engine/FulfilmentStockSteps.h"

#include "platform/db/Connection.h"

FulfilmentStockSteps::FulfilmentStockSteps() = default;
FulfilmentStockSteps::~FulfilmentStockSteps() = default;

// Placeholder while the stock effects are built: no stock moves.
void FulfilmentStockSteps::postStock(FulfilmentRun &run, FulfilmentPass &pass)
{
    (void)run;
    pass.carried = 0;
}

// Placeholder while the target row's field table is built: the row's main fields.
void FulfilmentStockSteps::writeTargetRow(FulfilmentRun &run, const FulfilmentPass &pass)
{
    if (run.call().targetRowsTable.isEmpty() || !run.call().targetHead)
        return;
    const double quantity = (pass.quantity + pass.excess) * pass.unitFactor;
    run.connection().Execute(QStringLiteral("INSERT INTO ") + run.call().targetRowsTable +
                                 QStringLiteral(" (NUMERO_DOC, CODICE, DESCRIZION, QUANTITA, PREZZ_VEND, CODICE_IVA, "
                                                "ALIQCOD) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {run.call().targetHead->value(QStringLiteral("NUMERO_DOC")), pass.code.trimmed(),
                              pass.description, quantity, pass.unitPrice / pass.unitFactor * quantity, pass.vatRate,
                              qlonglong(pass.vatCode)});
}
