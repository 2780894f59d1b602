#pragma once
// The stock effects and the target rows of a fulfilment run: for each pass of a taken row the
// article is found (or created) in the warehouse of the run, its totals move by the run code,
// a lot is chosen or made and the reservations follow; then the target row is written with
// its fields and prices, its fiscal mirror row and the customer's last sale price.
//
// Everything is written through the run's connection, inside the caller's transaction: the
// stock tables of ARTICOLI are reached by the catalogue's name. The closing boxes go to the
// run's notices.

#include "documents/engine/RowColumns.h"
#include "documents/engine/fulfilment/FulfilmentRun.h"

#include <memory>
#include <vector>

class FiscalWarehouseMirror;

class FulfilmentStockSteps : public FulfilmentSteps
{
public:
    FulfilmentStockSteps();
    ~FulfilmentStockSteps() override;

    void postStock(FulfilmentRun &run, FulfilmentPass &pass) override;
    void writeTargetRow(FulfilmentRun &run, const FulfilmentPass &pass) override;
    // The selection-field mark of the source row and its traceability rows, for the run codes
    // that keep them.
    void endOfRow(FulfilmentRun &run, const FulfilmentPass &pass) override;
    // The target rows held so far are written.
    void endOfRows(FulfilmentRun &run) override;
    // The run's own totals; then the run is over and what it kept goes.
    void targetTotals(FulfilmentRun &run, int first, int second) override;

    // What one run keeps between its rows and passes.
    struct RunState {
        const void *run = nullptr, *sourceHead = nullptr, *targetHead = nullptr;
        QString articoli;            // "ARTICOLI.dbo." when the run's connection is on another catalogue
        db::RecordsetPtr article;    // the article row of the source row, with its warehouse totals
        db::RecordsetPtr lots;       // the lots of the article (oldest first)
        db::RecordsetPtr targetRows; // the target rows table, for adding
        db::RecordsetPtr levies;     // tbCnMateriali, for the packaging levy
        std::unique_ptr<FiscalWarehouseMirror> mirror;
        long headParty = 0;   // the party the lots are chosen for; may become the row party
        long long chosen = 0; // the chosen lot's SQZ
        long long fallback = 0;
        long long supplierOrder = 0;
        bool firstLot = false;
        bool singleRow = false;    // the source row was written once, whole: later passes only post stock
        QVariant lastTargetRow;    // the SQZ of the last target row written
        QVariant rowTarget;        // the same, of the current source row only (Null: none yet)
        bool lastSaleDone = false; // the current source row's last sale price is recorded
        long articleNumber = 0;
        QVariant stockDate; // the working date as the stock tables store it
        // When no step reads a target row back as stored (no last sale price, no traceability
        // rows), the target rows are built in a detached row and held, with the columns each
        // set, to be appended in their order by multi-row statements; their fiscal mirror rows
        // are made from the row as the table will hold it and held alike.
        bool holdRows = false;
        bool mirrored = false; // the target rows have their fiscal mirror rows
        db::RecordsetPtr rowBuffer;
        QList<int> heldColumns; // the columns the held rows set, by index into rowBuffer
        QList<QVariantList> heldRows;
        QStringList heldMirrorColumns;
        QList<QVariantList> heldMirrorRows;
        // the target rows table's constant defaults, by column index into rowBuffer (Null
        // where the table gives none or the engine computes it)
        QVariantList targetDefaults;
        // the columns of rowBuffer the fiscal mirror reads
        QList<int> mirrorReads;
        // the columns the target rows are filled by, in the rows and their sources
        RowColumns columns;
    };

private:
    RunState &state(FulfilmentRun &run);
    // The article of the pass's code; created when no article bears it and `create` is set.
    void findArticle(FulfilmentRun &run, const FulfilmentPass &pass, bool create = true);
    void articleTotals(FulfilmentRun &run, FulfilmentPass &pass);
    void queryLots(FulfilmentRun &run, const FulfilmentPass &pass);
    bool chooseLot(FulfilmentRun &run, FulfilmentPass &pass);
    void newLot(FulfilmentRun &run, const FulfilmentPass &pass);
    void updateLot(FulfilmentRun &run, FulfilmentPass &pass);
    void cleanUpLots(FulfilmentRun &run, const FulfilmentPass &pass);
    void copyRow(FulfilmentRun &run, const FulfilmentPass &pass);
    void mirrorRow(FulfilmentRun &run);
    void holdMirrorRow(FulfilmentRun &run, db::Recordset &row, const std::vector<bool> &written);
    void lastSalePrice(FulfilmentRun &run, const FulfilmentPass &pass, double startingPrice);
    void writeHeldRows(FulfilmentRun &run);

    std::unique_ptr<RunState> state_;
};
