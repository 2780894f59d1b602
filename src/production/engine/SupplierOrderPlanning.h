#pragma once
// Supplier orders from a purchase plan: the first pass prices every plan row from the article
// master or a supplier price list, picks its supplier and the supplier's notes for the customer
// the row serves, and groups the rows into sections, one per future order; the number texts of
// orders and order rows.

#include "platform/db/Recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace production
{

// How the plan rows are grouped (a settings recordset; these defaults when it has no row).
struct PlanGrouping {
    bool ignoreDates = false;   // UNICOLANC: one group whatever the delivery dates
    int spreadDays = 3;         // RAGGRUP: the widest spread of delivery dates in one group
    bool byProductCode = false; // RAGGCODP: one group per product code CODICE1
};
PlanGrouping planGrouping(db::Recordset *settings);

// A group of plan rows: a future order of one supplier.
struct PlanGroup {
    long supplier = 0;
    QString supplierName;
    QString productCode; // only when grouping by product code
    int section = 0;
};

// The planning window's part the passes fill: its group grid (rows 1 on).
struct PlanningWindow {
    QList<PlanGroup> groups;
};

// Prices and groups the rows of `planRows` (tbOrdForn of the MOVIMENT catalogue, in the order
// the caller chose). `priceList` 0 keeps the rows' prices; 1 the article's list; 2 to 4 the
// article's supplier list of that number. `supplierMode` 1 gives each priced row the article's
// usual supplier; with `blankCodeOption` rows without a code keep what they have and join
// any group. True when every row was priced and every group listed; a group whose supplier is
// unknown stops the pass with message 193 naming the article and the supplier.
bool PianiffOF1(int priceList, int supplierMode, bool blankCodeOption, PlanningWindow &window, db::Recordset *settings,
                db::Recordset &planRows);

// The delivery date of a plan row (DATACONS as ddmmyyyy); none when blank or not a date.
std::optional<QDate> planDeliveryDate(const QString &text);

// Formats the order's NUMERO with `format` (a format beginning with "0", at least as long as
// the number), cut to 15 characters; a blank format leaves it.
void ElabFrmNm(const QString &format, db::Recordset &order);

// The reference text of an order row: the document number in five digits, the year's last two
// digits when `mode` >= 0, and the row part: the row's SQZ in six digits (modes 0 and -1,
// followed by "_" in mode 0), "_" and dots (mode 1) or nothing (mode 2).
QString OrderNo(db::Recordset &header, db::Recordset *rows, const QString &year, int mode);

} // namespace production
