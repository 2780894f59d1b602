#pragma once
// The fulfilment run: copies the rows of a source document (a job, a quote) into a target
// document that the caller created, posts each row's stock effect, records in each source row
// how much of it was fulfilled, recomputes the target's totals and marks the source head.
//
// The run writes only through the caller's connection, inside the caller's transaction, and
// commits nothing: it returns success or failure with the step it failed at, and the caller
// commits or rolls back everything. The source head is edited, not saved (the caller saves it
// when it releases its record lock). The boxes the run would show at its end (articles
// created, lots split or stopped, unloads above stock) go to the caller's notices, shown after
// the commit.
//
// The stock effects and the target rows of each taken row plug in through FulfilmentSteps.

#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <functional>
#include <memory>

class FulfilmentRun;

// One pass of a source row: the values read from the row and the quantity the pass moves.
struct FulfilmentPass {
    QString code, secondCode, description, unit, variant, variant1;
    long article = 0;   // the row's article number (0 for free and note rows)
    long rowParty = 0;  // the row's CODICE_CF
    double rowCost = 0; // the single row cost, for stock and target
    double purchasePrice = 0, unitPrice = 0, startingPrice = 0;
    double vatRate = 0;
    long vatCode = 0;
    double markUp = 0, discount1 = 0, discount2 = 0, factor1 = 0;
    double exchange = 1;
    double quantity = 0;     // the row quantity of this pass (converted unit)
    double excess = 0;       // delivered beyond the source row
    double carried = 0;      // left for the next lot: set by the stock step
    double baseQuantity = 0; // after the quantity rules, before conversions and lots
    double unitFactor = 1;   // UNITA_MIS2 conversion
    double weightFactor = 1;
    bool consumption = false; // a processing row taken at its consumption values
    bool partialRow = false;
    bool firstPass = true;
    int passNumber = 0;
};

// The stock effects and the target rows of the taken rows.
class FulfilmentSteps
{
public:
    virtual ~FulfilmentSteps() = default;
    // Posts the stock of an article row for one pass; sets `pass.carried` to what the lot
    // could not take (0: all of it). Throws on a failure.
    virtual void postStock(FulfilmentRun &run, FulfilmentPass &pass) = 0;
    // Writes the target row of a pass (rows of free and note rows too). Throws on a failure.
    virtual void writeTargetRow(FulfilmentRun &run, const FulfilmentPass &pass) = 0;
    // Recomputes the target head's totals from its rows (reopened on the run's connection),
    // with the first and second values of the document totals. Throws on a failure.
    virtual void targetTotals(FulfilmentRun &run, int first, int second) = 0;
};

// What the caller gives the run.
struct FulfilmentCall {
    int mode = 5;
    QString sourceTag;     // the source window's role text ("Gestione Commesse Analitiche")
    QString sourceCaption; // the log's title
    db::RecordsetPtr sourceHead;
    db::RecordsetPtr sourceRows;                // opened on `connection`, so that their updates join the transaction
    std::shared_ptr<db::Connection> connection; // the caller's, in its transaction
    db::RecordsetPtr targetHead;
    db::RecordsetPtr targetRows;
    QString targetRowsTable; // "tbMovv26", "tbMovvFV26" …; "" when the run writes no target
    double coefficient = 1;
    bool exactLots = false;
    QString targetCode;                // the target window's code
    int noteRows = 0;                  // 1: note rows are marked fulfilled like the others
    int excludeRows = 0;               // 1: every target row gets ESCL
    short logFile = 0;                 // 1: write the process log under file number 1
    PostingNotices *notices = nullptr; // the closing boxes, after the caller's commit
    std::function<void(int)> progress; // 30, 60, 100, 0
};

struct FulfilmentOutcome {
    bool ok = false;
    QString failedStep; // the step text the run had reached when it failed
};

class FulfilmentRun
{
public:
    FulfilmentRun(FulfilmentCall &call, FulfilmentSteps &steps);

    FulfilmentOutcome run();

    // Run state the steps read.
    const FulfilmentCall &call() const { return call_; }
    int mode() const { return mode_; }
    int runCode() const { return runCode_; }
    long movementCausal() const { return causal_; }
    QString movementType() const { return movementType_; }
    QString movementParty() const { return movementParty_; }
    bool inventory() const { return inventory_; }
    bool jobFulfilment() const { return jobFulfilment_; }
    QString warehouseSuffix() const { return warehouseSuffix_; }
    db::Connection &connection() const { return *call_.connection; }
    // The lot table of the row being posted, on its first pass only (when the log is asked for).
    void logLots(db::Recordset &lots, const FulfilmentPass &pass);
    // Notices the steps raise: an article created, a new lot or a split stopped, an unload
    // above stock.
    void noteArticleCreated() { articleCreated_ = true; }
    void noteLotNotice() { lotNotice_ = true; }
    void noteUnloadAboveStock() { unloadAboveStock_ = true; }
    void noteSplit() { split_ = true; }
    void noteRowWritten() { rowWritten_ = true; }

    // Counters after the run.
    int openRows() const { return openRows_; }
    bool partial() const { return partial_; }

private:
    void log(const QString &line);
    void setStep(const QString &step, bool logged = false);
    void prepare();
    bool guard();
    void openCausal();
    void rows();
    void row();
    bool readRow(FulfilmentPass &pass);
    void bookkeeping(FulfilmentPass &pass);
    void closing();
    void targetTotals();
    void markSource();
    void addSourceTotals();
    void recomputeSourceTotals();

    FulfilmentCall &call_;
    FulfilmentSteps &steps_;
    QString step_;
    int mode_ = 0;
    int runCode_ = 0;
    long causal_ = 0;
    QString causalDescription_, movementType_, movementParty_;
    bool inventory_ = false;
    bool copyOnly_ = false;
    bool jobFulfilment_ = false;
    bool markUp_ = false; // the source head's RICARSCON
    bool prevCons_ = false;
    QString warehouseSuffix_;
    QString sourceType_;
    QString fulfilField_ = QStringLiteral("QUANTITA1");
    int openRows_ = 0;
    bool partial_ = false, split_ = false, rowWritten_ = false, notInvoiceable_ = false;
    bool articleCreated_ = false, lotNotice_ = false, unloadAboveStock_ = false;
    double openCost_ = 0, openAmount_ = 0, openVat_ = 0;
};

// The run as the callers call it.
FulfilmentOutcome MovInvv(FulfilmentCall &call, FulfilmentSteps &steps);
