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
//
// A caller (the job window's fulfilment) runs it so:
//   1. begins a transaction on its connection, adds and saves the target head on it and opens
//      the target rows recordset (empty) and the job's head and rows on the same connection;
//   2. creates a hidden article picker, binds it (ApriDatSeekA), sets its vrf7 when the
//      customer's last sale prices are recorded, and calls frmSeekA::MovInvv, which hands the
//      picker's recordsets to the run (FulfilmentCall::picker);
//   3. on success saves the job head (the run has edited RUNDOC, EVASO, CNT …), commits and
//      shows its notices; on failure rolls back, and tells the failure the notices hold.

#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class FulfilmentRun;
class SourceRowWrites;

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
    double baseExcess = 0;   // the excess before the unit conversion, for the bookkeeping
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
    // The end of a source row, taken or skipped, after its bookkeeping and its last pass: the
    // marks of its selection field and its traceability rows, for the run codes that keep
    // them. None unless a step adds them. Throws on a failure.
    virtual void endOfRow(FulfilmentRun &run, const FulfilmentPass &pass)
    {
        (void)run;
        (void)pass;
    }
    // The end of the rows, before the run reads the target rows back for its totals: what a
    // step holds to write together is written now. Throws on a failure.
    virtual void endOfRows(FulfilmentRun &run) { (void)run; }
    // Recomputes the target head's totals from its rows, which the run has reopened on its
    // connection, with the first and second values of the document totals, and saves the head.
    // The run's own computation (CalcTotMov1) unless a step replaces it. Throws on a failure.
    virtual void targetTotals(FulfilmentRun &run, int first, int second);
};

// The hidden article picker that hosts the run: its article, stock-lot and reservation
// recordsets on ARTICOLI (DatSeekA, DatSeekA1, DatSeekA0, bound beforehand by ApriDatSeekA) and
// its bill-of-materials components (DatSeekD), which the stock and target steps use; the
// customer whose last sale prices are recorded (vrf7, "" for none). The run sets `tag` to "0"
// while it works and to "" at its end, and `warehouseSuffix` (vrf8) to the suffix of the stock
// tables it posts to.
struct FulfilmentPicker {
    db::RecordsetPtr articles;     // DatSeekA
    db::RecordsetPtr lots;         // DatSeekA1
    db::RecordsetPtr reservations; // DatSeekA0
    db::RecordsetPtr components;   // DatSeekD
    QString lastSaleCustomer;      // vrf7
    QString warehouseSuffix;       // vrf8
    QString tag;
};

// The source head's values the run takes at its start, for the steps.
struct FulfilmentHeadValues {
    long party = 0; // CODICE_CF
    QString partyName, number;
    long vatCode = 0; // ALIQCOD
    QString vatText;  // ALIQIVA
    double vatRate = 0, nonDeductible = 0;
    // the packaging levy's subject and exempt marks, taken for the sale-like run codes only
    QVariant levySubject, levyExempt;
};

// The movement window of modes 1, 6 and 7: the window registered as "Due" (mode 1) or "Nove"
// (modes 6 and 7), which the caller finds under its key and hands over. Its heads (standing on
// the source head) and the source head's rows are opened on the call's connection. The run
// takes the window as its source, adds the new movement head to its heads and, in modes 6 and
// 7, writes the rows under the new head into the window's rows table, through a recordset of
// their own (rows added to a clone of the source rows would come back into the row loop).
struct FulfilmentMovementWindow {
    QString tag, caption;
    db::RecordsetPtr heads; // DatMov
    db::RecordsetPtr rows;  // DatMovv
    QString rowsTable;      // the table of its rows ("tbMovv26")
};

// What the caller gives the run.
struct FulfilmentCall {
    int mode = 5;
    QString sourceTag;     // the source window's role text ("Gestione Commesse Analitiche")
    QString sourceCaption; // the log's title
    db::RecordsetPtr sourceHead;
    // Opened on `connection`. Their bookkeeping is written through `connection` as one statement
    // per set of rows when the recordset reads one table with a key SQZ (the recordset keeps the
    // values it read: requery it to show the saved ones), else row by row through the recordset.
    db::RecordsetPtr sourceRows;
    std::shared_ptr<db::Connection> connection; // the caller's, in its transaction
    db::RecordsetPtr targetHead;
    db::RecordsetPtr targetRows;
    QString targetRowsTable; // "tbMovv26", "tbMovvFV26" …; "" when the run writes no target
    // The target's traceability rows (run codes -1 and -11: "tbTraccOrdOF" …), on `connection`;
    // "" when the target keeps none.
    QString targetTracesTable;
    double coefficient = 1;
    bool exactLots = false;
    QString targetCode;                // the target window's code
    int noteRows = 0;                  // 1: note rows are marked fulfilled like the others
    int excludeRows = 0;               // 1: every target row gets ESCL
    short logFile = 0;                 // 1: write the process log under file number 1
    PostingNotices *notices = nullptr; // the closing boxes, after the caller's commit
    std::function<void(int)> progress; // 30, 60, 100, 0
    FulfilmentPicker picker;
    // Modes 1, 6 and 7 only: the run's source, in place of the source head and rows above,
    // which the run sets to the window's and empties again at its end.
    FulfilmentMovementWindow movementWindow;
};

struct FulfilmentOutcome {
    bool ok = false;
    QString failedStep; // the step text the run had reached when it failed
};

// What a run of a call would do with the source rows, found by the run's own rules without
// writing anything (the target head is read for the run code only, and may be a row not yet
// saved).
struct FulfilmentSurvey {
    bool known = false; // false: the run would stop before its rows, and will say why itself
    int copied = 0;     // rows that would write a target row with a code or a quantity
    int notes = 0;      // note rows (no code, no quantity) that would write a target row
    // rows the run would leave for want of a quantity to fulfil, whose quantity its
    // bookkeeping would set for the next run
    int awaiting = 0;
};

class FulfilmentRun
{
public:
    FulfilmentRun(FulfilmentCall &call, FulfilmentSteps &steps);
    ~FulfilmentRun();

    FulfilmentOutcome run();
    // The survey of the call's rows; with `settle` the rows left for want of a quantity to
    // fulfil get it, as the run's bookkeeping would give it, and nothing else is written
    // (throws on a data error).
    FulfilmentSurvey survey(bool settle);

    // Run state the steps read.
    const FulfilmentCall &call() const { return call_; }
    int mode() const { return mode_; }
    int runCode() const { return runCode_; }
    long movementCausal() const { return causal_; }
    QString movementType() const { return movementType_; }
    QString movementParty() const { return movementParty_; }
    QString movementDescription() const { return causalDescription_; }
    bool inventory() const { return inventory_; }
    bool jobFulfilment() const { return jobFulfilment_; }
    bool copyOnly() const { return copyOnly_; }
    QString warehouseSuffix() const { return warehouseSuffix_; }
    QString sourceType() const { return sourceType_; }
    QString fulfilField() const { return fulfilField_; }
    bool markUp() const { return markUp_; }
    bool consumptionCosts() const { return prevCons_; }
    // "F" when the source head names no price list, else "C".
    QString priceListMark() const { return priceListMark_; }
    // The working date as "dd-mm-yy".
    QString workingDate() const { return workingDate_; }
    const FulfilmentHeadValues &head() const { return head_; }
    // The source window's role: the order schedule (its current row only), the order family,
    // and a customer order whose notes go with its rows.
    bool orderSchedule() const { return orderSchedule_; }
    bool orderFamily() const { return orderFamily_; }
    bool customerOrderNotes() const { return customerOrderNotes_; }
    FulfilmentPicker &picker() const { return call_.picker; }
    db::Connection &connection() const { return *call_.connection; }
    // Modes 1, 6 and 7: the movement head the run added (its NUMERO_DOC, NUMERO and NUMEROBIS);
    // modes 6 and 7: the recordset of the window's rows table the target rows are added to.
    QVariant newHeadKey() const { return newHeadKey_; }
    long newHeadNumber() const { return newHeadNumber_; }
    QString newHeadSuffix() const { return newHeadSuffix_; }
    const db::RecordsetPtr &copyTarget() const { return copyRows_; }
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
    // The source rows' columns the run reads, found once per run (-1: the table lacks it);
    // colFulfil is the mode's fulfil quantity.
    enum SourceColumn {
        colAliqcod,
        colCodice,
        colCodiceCf,
        colCodiceIva,
        colCostocns,
        colDescrizion,
        colElab,
        colElabrof,
        colEscl,
        colFatmlt1,
        colNofatt,
        colNote,
        colNumero,
        colPrezzAcqu,
        colPrezzIvato,
        colPrezzOrig,
        colPrezzVend,
        colQtaScartot,
        colQuantita,
        colQuantita2,
        colRun,
        colSconto1,
        colSconto2,
        colSconRicar,
        colSqz,
        colTempocns,
        colTipo,
        colUnitaMis1,
        colUnitaMis2,
        colValuta,
        colVar,
        colVar1,
        colFulfil,
        sourceColumnCount
    };
    void findSourceColumns();
    QVariant sourceField(SourceColumn c) const;
    double sourceNumber(SourceColumn c) const;
    QString sourceText(SourceColumn c) const;
    bool sourceHas(SourceColumn c) const { return columns_[c] >= 0; }

    void log(const QString &line);
    void setStep(const QString &step, bool logged = false);
    void setUp(const std::function<void(int)> &progress);
    void prepare();
    bool guard();
    bool writesTarget() const;
    bool booksRow(const FulfilmentPass &pass) const;
    void openCausal();
    void takeMovementWindow();
    void createMovementHead();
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
    QString priceListMark_, workingDate_;
    FulfilmentHeadValues head_;
    bool orderSchedule_ = false, orderFamily_ = false, customerOrderNotes_ = false;
    int openRows_ = 0;
    bool partial_ = false, split_ = false, rowWritten_ = false, notInvoiceable_ = false;
    bool articleCreated_ = false, lotNotice_ = false, unloadAboveStock_ = false;
    bool surveying_ = false;        // a survey: no box, no log, no causal row
    bool awaitingQuantity_ = false; // the row read last lacks a quantity to fulfil
    double openCost_ = 0, openAmount_ = 0, openVat_ = 0;
    QVariant newHeadKey_;
    long newHeadNumber_ = 0;
    QString newHeadSuffix_;
    db::RecordsetPtr copyRows_;
    std::unique_ptr<SourceRowWrites> writes_;
    std::array<int, sourceColumnCount> columns_{};
};

// The run as the callers call it.
FulfilmentOutcome MovInvv(FulfilmentCall &call, FulfilmentSteps &steps);
// What MovInvv would do with the call's rows, without writing.
FulfilmentSurvey surveyFulfilment(FulfilmentCall &call);
// Sets the quantity to fulfil of the rows MovInvv would leave for want of one, as its
// bookkeeping does, and writes nothing else; the survey. Throws on a data error.
FulfilmentSurvey setQuantitiesToFulfil(FulfilmentCall &call);
