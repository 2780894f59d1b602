/*
 * Works from its input alone; a branch not taken leaves its optional empty, so that column keeps
 * its present state.
 */
#include "jobs/engine/JobLineCaptions.h"

JobLineCaptions jobLineCaptions(const JobLineCaptionInput &in)
{
    JobLineCaptions out;
    if (!in.noSalePrices) {
        out.priceCaption = in.discountMode ? 1114 : 1116;
        out.percentCaption = in.discountMode ? 1115 : 1117;
    }
    if (in.noPurchasePrices)
        out.pricesVisible = in.discountMode;
    if (!in.layoutWithoutDiscounts) {
        const bool supplierOrder =
            in.causalParty.trimmed() == QLatin1String("F") && in.causalKind.trimmed() == QLatin1String("X");
        // A mark-up job with "F" and "X" gets true and caption 1210; with noDiscounts set it gets
        // false and no caption.
        out.discountsVisible = !in.noDiscounts && (in.discountMode || supplierOrder);
        if (*out.discountsVisible)
            out.discountCaption = 1210;
    }
    return out;
}
