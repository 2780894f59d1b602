// The price columns of the job lines grid by pricing mode and the user's price and discount
// options: captions (catalogue messages) and visibility, one row per case.

#include "jobs/engine/JobLineCaptions.h"

#include <QList>
#include <gtest/gtest.h>

namespace
{

// Checks jobLineCaptions as a table: each row pairs an input with the five values expected back,
// and the loop runs the function once per row and compares them field by field. The values are
// optional: a set one is a caption or visibility to apply, std::nullopt leaves the grid as it is.
// A last check outside the table repeats the discount-mode input with the personalised layout flag
// set.
struct LineCaptionCase {
    const char *name;
    JobLineCaptionInput in;
    JobLineCaptions expected;
};

JobLineCaptionInput lineCaptionInput(bool discount, bool noSale = false, bool noPurchase = false,
                                     bool noDiscounts = false, const char *party = "C", const char *kind = "P")
{
    JobLineCaptionInput in;
    in.discountMode = discount;
    in.noSalePrices = noSale;
    in.noPurchasePrices = noPurchase;
    in.noDiscounts = noDiscounts;
    in.causalParty = QString::fromLatin1(party);
    in.causalKind = QString::fromLatin1(kind);
    return in;
}

} // namespace

TEST(JobLineCaptions, ModesAndOptionsSetThePriceColumns)
{
    // The purchase price option depends on the mode: with it set, the mark-up row expects the
    // prices hidden (false) and the discount row expects them shown (true), while rows without it
    // expect no setting.
    const QList<LineCaptionCase> cases = {
        {"discount mode", lineCaptionInput(true), {1114, 1115, std::nullopt, true, 1210}},
        {"mark-up mode", lineCaptionInput(false), {1116, 1117, std::nullopt, false, std::nullopt}},
        {"no sale prices keeps the captions",
         lineCaptionInput(false, true),
         {std::nullopt, std::nullopt, std::nullopt, false, std::nullopt}},
        {"no purchase prices, mark-up mode",
         lineCaptionInput(false, false, true),
         {1116, 1117, false, false, std::nullopt}},
        {"no purchase prices, discount mode", lineCaptionInput(true, false, true), {1114, 1115, true, true, 1210}},
        {"no discounts, discount mode",
         lineCaptionInput(true, false, false, true),
         {1114, 1115, std::nullopt, false, std::nullopt}},
        {"a supplier order shows the discounts in mark-up mode",
         lineCaptionInput(false, false, false, false, "F", "X"),
         {1116, 1117, std::nullopt, true, 1210}},
    };
    for (const LineCaptionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const JobLineCaptions out = jobLineCaptions(c.in);
        // An unset optional never equals a set one, so a false where nullopt is expected fails the
        // row.
        EXPECT_EQ(out.priceCaption, c.expected.priceCaption);
        EXPECT_EQ(out.percentCaption, c.expected.percentCaption);
        EXPECT_EQ(out.pricesVisible, c.expected.pricesVisible);
        EXPECT_EQ(out.discountsVisible, c.expected.discountsVisible);
        EXPECT_EQ(out.discountCaption, c.expected.discountCaption);
    }

    // a personalised layout without the standard discount captions keeps its columns
    JobLineCaptionInput personalised = lineCaptionInput(true);
    // Without this flag the same input is the first row, which expects true and 1210.
    personalised.layoutWithoutDiscounts = true;
    EXPECT_EQ(jobLineCaptions(personalised).discountsVisible, std::nullopt);
    EXPECT_EQ(jobLineCaptions(personalised).discountCaption, std::nullopt);
}
