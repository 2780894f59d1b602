/*
 * Picks which price line, list or supplier price a quantity leads to, where an empty optional
 * tells the caller that this source has no answer.
 */
#include "articles/engine/SalePricing.h"

namespace
{
bool expiredLine(const CustomerPriceLine &line, const QDate &documentDate)
{
    // A line still applies on its end date itself; without a valid end date it never expires.
    return line.to.isValid() && line.to < documentDate;
}

bool breakReached(const CustomerPriceLine &line, double quantity)
{
    return line.quantity && *line.quantity > 0 && *line.quantity <= quantity;
}
} // namespace

std::optional<int> customerPriceLine(const QList<CustomerPriceLine> &lines, double quantity, const QDate &documentDate)
{
    std::optional<int> remembered;
    std::optional<int> stopped;
    for (int i = 0; i < lines.size(); ++i) {
        const CustomerPriceLine &line = lines[i];
        if (!line.from.isValid() || line.from > documentDate || expiredLine(line, documentDate))
            continue;
        const bool noBreak = !line.quantity || *line.quantity == 0;
        // An open-ended line without a break, or one ending on the document date, ends the scan;
        // later lines are then looked at only if the line chosen below has a set quantity.
        if ((!line.to.isValid() && noBreak) || (line.to.isValid() && line.to == documentDate)) {
            stopped = i;
            break;
        }
        if (breakReached(line, quantity))
            remembered = i;
    }
    // A break reached before the stop wins over the line that stopped the scan.
    std::optional<int> current = remembered ? remembered : stopped;
    if (!current)
        return std::nullopt;
    // A line with a set quantity (0 included) gives way to every later break the quantity
    // reaches.
    if (lines[*current].quantity) {
        for (int i = *current + 1; i < lines.size(); ++i) {
            const CustomerPriceLine &line = lines[i];
            if (line.from.isValid() && line.from <= documentDate && !expiredLine(line, documentDate) &&
                breakReached(line, quantity))
                current = i;
        }
    }
    return current;
}

std::optional<int> saleListNumber(std::optional<int> documentList, const std::array<double, 11> &breaks,
                                  double quantity, bool singleList)
{
    if (singleList || !documentList)
        return 1;
    const int wanted = *documentList;
    if (wanted == 0)
        return 10;
    if (wanted < 0 || wanted > 9)
        return std::nullopt;
    for (int n = 1; n <= wanted; ++n) {
        const int next = n + 1;
        if (next <= 9 && breaks[next] > 0 && quantity >= breaks[next]) {
            // With breaks[2] = 10, breaks[3] = 50 and breaks[4] = 0, a quantity of 60 gives list 3
            // even when the document's list is 1.
            int best = next;
            for (int k = next + 1; k <= 9 && breaks[k] > 0; ++k)
                if (quantity >= breaks[k])
                    best = k;
            return best;
        }
    }
    return wanted;
}

std::optional<double> supplierBreakPrice(const SupplierPriceRow &row, double quantity)
{
    if (row.breaks[0] == 0 || quantity < row.breaks[0])
        return row.price > 0 ? std::optional<double>(row.price) : std::nullopt;
    // Going down from the highest break makes the first one reached the right one; an unset break
    // of 0 is passed over.
    for (int k = 2; k >= 0; --k) {
        if (row.breaks[k] > 0 && row.breaks[k] <= quantity)
            return row.prices[k] > 0 ? std::optional<double>(row.prices[k]) : std::nullopt;
    }
    return std::nullopt;
}
