/*
 * Checks the conversion between twips and pixels, and an image list whose pictures are found by
 * key or by position.
 */
#include "platform/ui/ControlError.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Twips.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(Twips, ConvertToNearestPixelAndBack)
{
    // A pixel is 15 twips and halves round away from zero: 1000 / 15 = 66.67 gives 67, 22.5 / 15 =
    // 1.5 gives 2.
    const struct {
        double twips;
        int pixels;
    } cases[] = {
        {0, 0}, {15, 1}, {1000, 67}, {6500, 433}, {7, 0}, {8, 1}, {22.5, 2}, {-7, 0}, {-8, -1}, {-1000, -67},
    };
    for (const auto &c : cases)
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips;
    // The way back is not exact: 1000 twips became 67 pixels, which are 1005 twips.
    EXPECT_EQ(pixelsToTwips(67), 1005);
    EXPECT_EQ(twipsToPixelsRect(1000, 1000, 6500, 6500), QRect(67, 67, 433, 433));
    EXPECT_EQ(pixelsToTwips(QSize(2, 3)), QSize(30, 45));
}

TEST(ImageList, PicturesByKeyAndPosition)
{
    QPixmap red(4, 4);
    red.fill(Qt::red);
    ImageList list(QStringLiteral("IL_ALA"));
    list.add(QStringLiteral("SLRed"), red);
    list.add(QStringLiteral("Flag_Red"), QPixmap(8, 8));

    EXPECT_EQ(list.Count(), 2);
    // Keys ignore case, so "SLRED" further down counts as a duplicate.
    EXPECT_EQ(list.ListImages(QStringLiteral("slred")).Picture.toImage(), red.toImage());
    EXPECT_EQ(list.ListImages(QStringLiteral("Flag_Red")).Index, 2);
    EXPECT_EQ(list.ListImages(1).Key, QStringLiteral("SLRed"));

    try {
        list.ListImages(QStringLiteral("SLBlue"));
        ADD_FAILURE() << "a missing key must raise";
    } catch (const ControlError &e) {
        EXPECT_EQ(e.number(), errElementNotFound);
        EXPECT_TRUE(e.description().contains(QStringLiteral("SLBlue")));
    }
    // Positions run from 1 to Count().
    EXPECT_THROW(list.ListImages(0), ControlError);
    EXPECT_THROW(list.ListImages(3), ControlError);
    EXPECT_THROW(list.add(QStringLiteral("SLRED"), red), ControlError);

    list.remove(QStringLiteral("SLRed"));
    // Removing a picture moves the later ones down, here from 2 to 1.
    EXPECT_EQ(list.ListImages(QStringLiteral("Flag_Red")).Index, 1);
}
