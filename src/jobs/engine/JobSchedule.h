#pragma once
// The payment instalments of a job (tbComSosp<yy> in COMMESSE), computed from the job's
// payment term. "Calcola" of the schedule window deletes the job's instalments and lets the
// payment-term engine (CalcPg, caller code "3000") append the new ones to the schedule's
// recordset, all in one transaction on that recordset's connection, which CalcPg joins: an
// instalment row held on another workstation (the lock box names its holder) or any failure
// rolls everything back, so that the old schedule stays whole.
//
// The amount scheduled is the job's TOTIND when the totals wrote one (goods, processing
// lines and VAT), else TOTXXX + TOTIVA; the amount in the job's currency is each instalment
// times the job's CAMBIO (1 when it is 0 or Null).

#include "accounting/engine/terms/CalcPg.h"
#include "platform/db/Recordset.h"

#include <QString>

// Recomputes the schedule of the current job of `job` (a header recordset of tbCom<yy>) into
// `schedule` (the job's instalments, opened on COMMESSE); `yy` the two-digit year of the
// tables. The job's totals are read as the header holds them: the caller brings them up to
// date first. A job whose amount to schedule is 0 keeps its old schedule (message 12461).
// 0 when the schedule was written, -1 after a failure or a refusal (the boxes have told the
// user; nothing was changed).
int recomputeJobSchedule(const db::RecordsetPtr &schedule, const db::RecordsetPtr &job, const QString &yy,
                         const CalcPgOptions &options = {});

// The amounts of an instalment typed in the schedule's grid.
struct JobInstalmentAmounts {
    double total = 0;     // TOTXXX, company currency
    double currency = 0;  // TOTVALUTA
    double advance = 0;   // ACCONTO
    double allowance = 0; // ABBUONO
    double balance = 0;   // TOTSALDO
};
// A typed amount in company currency: the currency amount is it times `rate` (1 when 0),
// rounded to the currency decimals `decimals`; advance and allowance are cleared and the
// balance is the currency amount.
JobInstalmentAmounts instalmentAmountTyped(double total, double rate, int decimals);
// A typed advance or allowance: the balance is what remains of the currency amount.
double instalmentBalance(double currency, double advance, double allowance);
