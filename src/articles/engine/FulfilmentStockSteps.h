#pragma once
// The stock effects and the target rows of a fulfilment run: for each pass of a taken row the
// article is found (or created) in the warehouse of the run, its totals move by the run code,
// a lot is chosen or made and the reservations follow; then the target row is written with
// its fields and prices, its fiscal mirror row and the customer's last sale price.
//
// Everything is written through the run's connection, inside the caller's transaction; the
// closing boxes go to the run's notices.

#include "documents/engine/fulfilment/FulfilmentRun.h"

class FulfilmentStockSteps : public FulfilmentSteps
{
public:
    FulfilmentStockSteps();
    ~FulfilmentStockSteps() override;

    void postStock(FulfilmentRun &run, FulfilmentPass &pass) override;
    void writeTargetRow(FulfilmentRun &run, const FulfilmentPass &pass) override;
};
