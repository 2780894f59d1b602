#pragma once
// The costing of a bill of materials and its roll-up over a whole tree.
//
// A bill is priced from its valid components (their lot or base price times the quantity,
// net of scrap and times the dimension factors when asked), its fixed cost and the processing
// cost of its phases: the schema's phases (tbFass) or the actual phases of a production launch
// (PRODUZ tbLancf). The result becomes the produced article's prices and weights and the
// bill's cost and price. The roll-up lists every sub-bill below a bill, level by level, and
// costs them from the deepest up, so that each parent is priced from freshly costed parts.
// What it does goes to the process log.
//
// A costing, and a whole roll-up, run as one transaction on the caller's connection to the
// company's ARTICOLI catalogue: a failure anywhere leaves every price as it was, and is told
// once the transaction is rolled back. The question before a roll-up is asked before the
// transaction begins.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

namespace production
{

// The choices a costing and a roll-up share.
struct BomCostingChoices {
    // A component whose valid-until date DATA2 lies before this date is skipped; empty: no
    // such check.
    QString checkDate{};
    // A component whose valid-from date DATA1 lies after this date is skipped; empty: the
    // working date.
    QString referenceDate{};
    // 1: materials are priced from the free stock lots of the warehouse `warehouseSuffix`.
    short lotPrices = 0;
    QString warehouseSuffix{};
    // 1: a component's quantity is taken net of its scrap.
    short scrapMode = 0;
    // 1: a component's quantity is multiplied by its dimension factors AA, BB, CC, PESOLORDO.
    short dimensionMode = 0;
};

// The bill fields a costing in modes other than 0 reads.
inline const QString bomCostingFields =
    QStringLiteral("NUMERO, DATAU, CODSCH, COSTFISS, AGGPRZMAG, PREZZ_VEN1, COST_MAT, COST_LAV, TOTORE");

// The most sub-bills a roll-up lists: entries 1 to 198 after the starting bill.
inline constexpr int bomLevelListLast = 198;

// The costing of one bill, by code. Modes: 0 the bill row of `currentBill` (the caller's
// current row) with the schema's phases, dates applied only when one is given; 1 the launch's
// actual phases; 2 the same, the schema's phases rebuilt from them; 5 (the roll-up) the
// schema's phases. Modes 1 and 2 always apply the dates and keep a bill whose new total lies
// outside `tolerance` percent of its price as it was (its article too). Every mode but 0
// writes the working date as the bill's, and its schema's, last-costing date. `fieldList`
// receives the bill fields read; `lockFlag` is cleared in modes other than 0; `pieces` above 0
// divides the launch's actual costs and times. `total` receives materials + processing.
// -1 on success, 0 when the bill could not be costed (told in a box, nothing written).
short DistBaseCalc(db::Connection &articoli, short readItems, const QString &code, long launch, short &lockFlag,
                   const BomCostingChoices &choices, short mode, QString &fieldList, double pieces, long tolerance,
                   double &total, db::Recordset *currentBill = nullptr);

// The roll-up from the bill `startBill` (its NUMERO): the sub-bills listed level by level into
// the process log, the user asked once (message 461) and every sub-bill costed in mode 5 from
// the last listed up to the first; the starting bill itself is left to the caller. `price`
// receives the total of the last bill costed. -1 when the whole tree was costed, 0 otherwise.
short DistBaseCalcLiv(db::Connection &articoli, int startBill, const BomCostingChoices &choices, QString &fieldList,
                      double &price);

// One level step of the roll-up: appends the sub-bills of bill `billNumber` to `levelList`
// after index `last` ("NUMERO-CODICE"), skipping by dates when `useDates` is set, and writes
// their codes to the log line `logLine` after `indent`. -1 on success, 0 when the list is full
// (message 9) or the bill's components could not be read.
short DistBaseCalcLiv0(db::Connection &articoli, int billNumber, const QString &billCode, QStringList &levelList,
                       int &last, const QString &referenceDate, bool useDates, QString &logLine, const QString &indent);

// The processing type chosen in a tool's list (`selectedIndex` 0 to 9, -1 none) applied to one
// phase row (tbFass or tbLancf) on `phase`'s connection: NUMLAV_CC and the centre's unit cost
// of that type (0 when the centre is missing). Nothing happens with no type chosen or the
// phase's own; the selection is cleared afterwards.
void ElabLavCentro(int &selectedIndex, db::Recordset &phase);

} // namespace production
