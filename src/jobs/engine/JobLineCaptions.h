#pragma once
// The pricing captions and visibility of the job lines grid's price columns, by the job's
// pricing mode and the user's rights: column 6 (purchase or base price), 7 (mark-up or first
// discount), 8 and 9 (second and third discount) and 11 (unit total).

#include <QString>
#include <optional>

struct JobLineCaptionInput {
    bool discountMode = false;           // the header's RICARSCON
    bool noSalePrices = false;           // NoPrezVen
    bool noPurchasePrices = false;       // NoPrezAcq
    bool noDiscounts = false;            // NoSconti
    bool layoutWithoutDiscounts = false; // a personalised layout without the standard discount captions
    QString causalParty;                 // the header's CLFR_CAUS
    QString causalKind;                  // the header's TIPO_CAUS
};

// What changes; an empty optional leaves the column as it is.
struct JobLineCaptions {
    std::optional<int> priceCaption;      // catalogue message of column 6's caption
    std::optional<int> percentCaption;    // catalogue message of column 7's caption
    std::optional<bool> pricesVisible;    // columns 6, 7 and 11
    std::optional<bool> discountsVisible; // columns 8 and 9
    std::optional<int> discountCaption;   // catalogue message of column 8's caption
};

// Discount mode captions 1114/1115, mark-up mode 1116/1117 (unless sale prices are hidden);
// without purchase prices the columns 6, 7 and 11 show only in discount mode; the second and
// third discounts show when discounts are allowed and the job is in discount mode or is a
// supplier order (CLFR_CAUS "F", TIPO_CAUS "X"), column 8 then captioned by message 1210.
JobLineCaptions jobLineCaptions(const JobLineCaptionInput &in);
