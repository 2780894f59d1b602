// The main window's image lists: every picture key has a picture, and selectors name lists.

#include "core/ImageLists.h"
#include "core/PictureDrawing.h"

#include <QImage>
#include <gtest/gtest.h>

// Fills the lists once, then checks each list's count, each picture's size and content, and the
// keys looked up by name. A key without a drawing shows up as a null picture.
TEST(ImageLists, EveryKeyOfTheMainWindowHasAPicture)
{
    ImageLists lists;
    fillImageLists(lists);
    // In selector order, from IL_STAT with 22 to IL_TCK with 8. A picture added to a list needs
    // its number raised here.
    const int counts[] = {22, 17, 17, 19, 5, 9, 8};
    for (int i = 0; i < 7; ++i) {
        const ui::ImageList *list = lists.bySelector(i);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Count(), counts[i]) << list->Name().toStdString();
        // ListImages() counts from 1, so the loop includes Count() itself.
        for (int p = 1; p <= list->Count(); ++p) {
            const ui::ListImage &image = list->ListImages(p);
            SCOPED_TRACE(list->Name().toStdString() + " " + image.Key.toStdString());
            ASSERT_FALSE(image.Picture.isNull());
            EXPECT_EQ(image.Picture.size(), QSize(32, 32));
            // Not a blank square: something is drawn.
            const QImage img = image.Picture.toImage();
            // Four sample points are compared with the corner, and one that differs is enough. A
            // picture that leaves all four in the corner's colour fails, even if it draws
            // something elsewhere.
            EXPECT_NE(img.pixel(16, 16) == img.pixel(0, 0) && img.pixel(8, 8) == img.pixel(0, 0) &&
                          img.pixel(24, 24) == img.pixel(0, 0) && img.pixel(16, 8) == img.pixel(0, 0),
                      true);
        }
    }
    // Keys that the windows name in their picture pairs.
    for (const char *key : {"Print", "Exit", "Preview", "Legend", "Select", "Articles", "Bank", "Graph"})
        EXPECT_TRUE(lists.IL_STAT.contains(QLatin1String(key))) << key;
    for (const char *key : {"New", "Delete", "Work", "Transport", "Email"})
        EXPECT_TRUE(lists.IL_DOC.contains(QLatin1String(key))) << key;
    for (const char *key : {"Customer", "Supplier", "Causals", "Space_Record", "Delete_Record", "Item1", "Item2"})
        EXPECT_TRUE(lists.IL_BODY.contains(QLatin1String(key))) << key;
    EXPECT_EQ(lists.IL_ALA.ListImages(1).Key, QStringLiteral("SLRed"));
    EXPECT_EQ(lists.IL_TCK.ListImages(8).Key, QStringLiteral("Tickets_Princ"));
    // Filling again gives the same lists.
    fillImageLists(lists);
    // Filling must replace the old entries; appending would give 44.
    EXPECT_EQ(lists.IL_STAT.Count(), 22);
}

// Compares addresses, so a selector has to return the member list itself and not an equal copy.
TEST(ImageLists, SelectorsNameTheLists)
{
    ImageLists lists;
    const ui::ImageList *expected[] = {&lists.IL_STAT, &lists.IL_DOC, &lists.IL_BODY, &lists.IL_TLB,
                                       &lists.IL_LOG,  &lists.IL_ALA, &lists.IL_TCK};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(lists.bySelector(i), expected[i]);
        // Selectors 10 to 16 repeat 0 to 6: 12 gives IL_BODY, just as 2 does.
        EXPECT_EQ(lists.bySelector(i + 10), expected[i]);
    }
    // These are the edges of both ranges: 7 to 9 lie between them and 17 follows the second.
    for (int s : {-1, 7, 8, 9, 17, 100})
        EXPECT_EQ(lists.bySelector(s), nullptr) << s;
    EXPECT_TRUE(drawnPicture(QStringLiteral("NoSuchPicture")).isNull());
}
