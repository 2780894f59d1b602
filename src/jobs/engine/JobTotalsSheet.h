#pragma once
// The figures of a job's totals window ("Totali Documento"), kept as numbers: the document
// block (costs, offer, VAT, profit), the preventive block (the job's preventive row of
// tbListaNote<yy>) and the block of one day's final figures. The window's labels only show
// them.
//
// Amounts of lines, expenses and costs are in company currency, the offer PREVENTIVO in the
// offer's currency; CAMBIO is units of the offer's currency per unit of company currency
// (jobs/engine/JobTotals.h): a company figure times CAMBIO is in the offer's currency, the
// offer divided by CAMBIO is back in company currency. CAMBIO 0, Null or 1: no conversion.

#include "platform/db/Recordset.h"

#include <QString>
#include <optional>

// The document block.
struct JobDocumentBlock {
    double materials = 0;     // TOTXXX, less the expenses when positive (times QTAPROD)
    double processing = 0;    // TOTLXXX (times QTAPROD)
    double expenses = 0;      // INCASSO + BOLLI + VARIE + SPEDIZ + IMBALLO + COSTOMEDIO + COSTIVARI
    double costs = 0;         // "Totale Costi e Spese": materials + processing + expenses
    double computed = 0;      // "Preventivo calcolato": the costs plus the mark-up RICARICO
    double inCurrency = 0;    // "Preventivo in valuta": the computed offer in the offer's currency
    double vat = 0;           // TOTIVA
    double withVat = 0;       // "Totale ivato": the offer (the computed one when none) plus VAT
    double profit = 0;        // "Utile documento": the offer in company currency less the costs
    double profitPercent = 0; // "Percentuale Utile": the profit on the costs
};

// The document block of the header's current record. `preventive`: "Preventivo" is selected
// (a quote always counts so); the figures are multiplied by the quantity to produce only then
// (unless CALCQTA1). While "Preventivo" is selected the block also writes into the record:
// with CALCOF the offer PREVENTIVO (the computed offer in currency, less SCONTO1), without it,
// in mark-up mode, the mark-up RICARICO derived back from a typed offer above the computed
// one. Both rounded to the company currency's decimals; the caller saves the record.
JobDocumentBlock jobDocumentBlock(const db::RecordsetPtr &header, bool preventive);

// The discount SCONTO1 that turns the computed offer in currency into a typed offer:
// 100 − 100 × offer / computed, the ratio rounded to 4 decimals.
double jobDiscountForOffer(double offer, double inCurrency);

// The preventive block.
struct JobPreventiveBlock {
    double total = 0;         // preventive TOTXXX + TOTLXXX + TOTSXXX
    double difference = 0;    // "Differenza Costi Preventivo/Consuntivo": the total less the costs
    double turnover = 0;      // PEZZI × PREZZ_PROD (PEZZI alone without a unit price; 0 without pieces)
    double profit = 0;        // the turnover less the preventive total
    double profitPercent = 0; // the profit on the turnover
};

// The preventive block of the preventive row's current record (none: all zero) against the
// document block's costs.
JobPreventiveBlock jobPreventiveBlock(const db::RecordsetPtr &preventiveRow, double costs);

// The block of one day's final figures.
struct JobDayBlock {
    double pieces = 0;        // the quantity processed that day (QTAARTLAV of its lines)
    double materials = 0;     // the day's materials, less the sale expenses when positive
    double processing = 0;    // the day's processing
    double costs = 0;         // materials + processing (+ the document's expenses on request)
    double turnover = 0;      // the pieces times the unit price, when there is one
    double profit = 0;        // the turnover less the costs
    double profitPercent = 0; // the profit on the turnover
};

// The final figures of the job's lines delivered on `day` (ddmmyy) or without a date, computed
// without writing anything (final-account amounts for a final job, caller "3000" with
// PREVCONS). `preventive` as for the document block; `documentExpenses`: added to the costs
// when given ("anche Spese Aggiuntive"); `unitPrice`: the preventive PREZZ_PROD, when given.
// None when the totals failed (the user was told).
std::optional<JobDayBlock> jobDayBlock(const db::RecordsetPtr &header, const db::RecordsetPtr &lines,
                                       const QString &day, bool preventive, const QString &caller,
                                       std::optional<double> documentExpenses, std::optional<double> unitPrice);
