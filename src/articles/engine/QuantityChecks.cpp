/*
 * Runs a typed quantity through the pack or reorder rule, the invoiceable minimum and the free
 * stock, each step working on what the previous one left.
 */
#include "articles/engine/QuantityChecks.h"

#include <cmath>

namespace
{
// The tolerance absorbs inexact division: 0.3 / 0.1 falls just below 3 and still counts as whole.
// The pack must be above 0.
bool wholePacks(double quantity, double pack)
{
    const double packs = quantity / pack;
    return std::fabs(packs - std::round(packs)) < 1e-9;
}
} // namespace

QuantityCheckResult checkQuantity(const QuantityCheckInput &in, const std::function<bool(int message)> &ask)
{
    QuantityCheckResult out;
    out.quantity = in.quantity == 0 ? 1 : in.quantity;
    bool skipMinimum = false;
    if (in.pack > 0) {
        if (out.quantity < in.pack || !wholePacks(out.quantity, in.pack)) {
            // A Yes keeps the odd quantity and also waives the invoiceable minimum below.
            if (ask(244))
                skipMinimum = true;
            else
                out.quantity = in.pack;
        }
    } else if (in.loadSide && in.reorder > 0 && out.quantity < in.reorder) {
        if (!ask(245))
            out.quantity = in.reorder;
    }
    if (!skipMinimum && in.checkMinimumInvoiceable && in.minimumInvoiceable > 0 &&
        out.quantity < in.minimumInvoiceable) {
        out.quantity = in.minimumInvoiceable;
        out.stop = QuantityStop::MinimumRaised;
        return out;
    }
    // The stock is held in the unit the posting moves: a quantity of second units (boxes of
    // FATTMOLTP pieces) is that many times the factor in base units.
    double q = out.quantity - in.tare;
    // Tare comes off before the conversion: 5 boxes less 1, at 12 pieces each, check as 48.
    if (in.secondUnit && in.factor > 0)
        q *= in.factor;
    out.checked = q;
    const double minimum = in.minimumStock > 0 ? in.minimumStock : 0;
    if (q > in.available - minimum && !in.loadSide && !in.production) {
        // The quiet option silences the question only without a minimum stock; the shortage is
        // then taken as accepted.
        if ((minimum != 0 || !in.quietShortage) && !ask(744)) {
            out.stop = QuantityStop::Refused;
            return out;
        }
        out.beyondStock = true;
    }
    return out;
}
