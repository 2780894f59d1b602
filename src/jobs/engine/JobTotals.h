#pragma once
// A job's totals and final offer, and the sums of offers, costs and profit over a list of
// jobs.
//
// Amounts of the job's lines, expenses and costs are in company currency; the offer
// `PREVENTIVO` is in the offer's currency. `CAMBIO` is units of the offer's currency per unit
// of company currency (the currency table's rate): a company figure times `CAMBIO` is the
// same amount in the offer's currency, an offer divided by `CAMBIO` is back in company
// currency. `CAMBIO` 0, Null or 1 means no conversion.

#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The header figures the final offer is computed from.
struct JobOfferFigures {
    double materials = 0;  // TOTXXX
    double processing = 0; // TOTLXXX
    // INCASSO + BOLLI + VARIE + SPEDIZ + IMBALLO + COSTOMEDIO + COSTIVARI
    double expenses = 0;
    double quantity = 0;            // QTAPROD
    bool perUnit = false;           // CALCQTA1: figures per unit, not times QTAPROD
    double markup = 0;              // RICARICO
    double rate = 0;                // CAMBIO
    std::optional<double> discount; // SCONTO1, none when Null
    double offer = 0;               // PREVENTIVO as stored
    bool final = false;             // PREVCONS: final values, no offer is computed
};

// The figures of the header's current record (Null or empty numbers count 0).
JobOfferFigures jobOfferFigures(const db::RecordsetPtr &header);

// The computed offer in the offer's currency, before the discount: materials and processing,
// less the expenses when positive, times the quantity to produce (unless per unit), plus the
// expenses, plus the mark-up, converted by the rate.
double jobComputedOffer(const JobOfferFigures &figures);

// The offer to write into PREVENTIVO, or none when the stored offer stays: only for a
// preventive job, with a discount, a computed offer above 0 and a stored offer below it; the computed offer less
// the discount, rounded to `decimals` (none: the company currency's).
std::optional<double> jobFinalOffer(const JobOfferFigures &figures, std::optional<int> decimals = std::nullopt);

// Recomputes the current job's totals from its lines into the header's current record (the
// caller saves it): the document arithmetic in cost mode (final-account amounts for a final
// job, caller "3000" with PREVCONS), then, for a preventive job with CALCOF, the final offer.
// `caller`: "3000" job, "3001" quote. False when the totals failed (the user was told).
bool CalcTot(const db::RecordsetPtr &header, const db::RecordsetPtr &lines, const QString &caller);

// One job's part of the list's sums: its offer in company currency and its cost.
struct JobSumFigures {
    double offer = 0;          // PREVENTIVO
    double rate = 0;           // CAMBIO
    double materials = 0;      // TOTXXX
    double processing = 0;     // TOTLXXX
    double purchases = 0;      // TOTACQ
    bool final = false;        // PREVCONS
    bool discountMode = false; // RICARSCON
    double quantity = 0;       // QTAPROD
    double averageCost = 0;    // COSTOMEDIO
    double sundryCosts = 0;    // COSTIVARI
};
JobSumFigures jobSumFigures(const db::RecordsetPtr &job);

// The sums over the listed jobs, in company currency.
struct JobListSums {
    double offers = 0;
    double costs = 0;
    double profit() const { return offers - costs; }
    void add(const JobSumFigures &job);
};

// The closing text of the sums: message 667, then "(1) " offers, "   (2) " costs and
// "   (3) " profit, each as "#,###".
QString jobListSumsText(const JobListSums &sums);

namespace db
{
class Connection;
}

// Recomputes the jobs `jobs` of `headerTable` (caller "3000" jobs, "3001" quotes): each line
// of `linesTable` with a purchase price repriced from its delivered quantity (`QUANTITA1`) by
// the job's pricing mode (a line without one keeps the total typed on it), then the
// job's totals as CalcTot does (without the final offer), each job in one transaction of
// `connection`, its header and lines held while it is written. A job whose header or a line
// is held by another connection, or whose totals fail, is left as it was and goes on with
// the next one. `progress` runs after each job. The numbers of the jobs left unchanged.
QList<qlonglong> recomputeJobs(db::Connection &connection, const QString &headerTable, const QString &linesTable,
                               const QList<qlonglong> &jobs, const QString &caller,
                               const std::function<void()> &progress = {});
