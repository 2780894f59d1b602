#pragma once
// Supplier orders from a grouped purchase plan: one order per listed group, its header taken
// from the supplier master, its rows the group's plan rows copied by the fulfilment run with
// their stock effects. Each order (header, rows, traces, stock) is one transaction.

#include "production/engine/SupplierOrderPlanning.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace production
{

// The planning window's choices the second pass reads.
struct PlanOrderOptions {
    QString kind = QStringLiteral("OF"); // the order tables: tbMov<kind>, tbMovv<kind>
    int numberingMode = 1;               // 1: the next number; 0: the order's own key
    QString numberFormat;                // ElabFrmNm's format
    bool notes = false;                  // the plan rows' notes go with the rows
    QString date;                        // the order and delivery date (ddmmyy)
    int warehouse = 0;                   // the position of the warehouse chosen
    bool bySequence = false;             // the rows in plan order, not by delivery date
    QVariant plan;                       // the plan's code (CODPIAN)
};

// Creates the orders of the groups of `window` (PianiffOF1 listed them); the keys of the orders
// written go to `orders`. False when a group could not become an order: its transaction is
// rolled back and the step it failed at shown; the orders written before it stay.
bool PianiffOF2(PlanningWindow &window, const PlanOrderOptions &options, QList<qlonglong> *orders = nullptr);

} // namespace production
