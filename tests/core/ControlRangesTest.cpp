// Chart axis ends, scroll bar ranges, display lines of a memo and colour depth.

#include "core/windows/ControlRanges.h"
#include "core/GlobalReset.h"
#include "core/ScreenColours.h"
#include "core/windows/RichTextLines.h"
#include "platform/ui/TestPrompt.h"

#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QScrollBar>
#include <QTextEdit>
#include <QValueAxis>

namespace
{

// A chart with a value axis from -7 to 7.
struct Chart {
    QChart chart;
    QValueAxis *axis = new QValueAxis;
    Chart()
    {
        auto *series = new QLineSeries;
        series->append(0, 1);
        chart.addSeries(series);
        chart.addAxis(axis, Qt::AlignLeft);
        // Both the series and the axis must already belong to the chart, or Qt refuses to attach
        // them. The chart also takes ownership of the two, so nothing is deleted here.
        series->attachAxis(axis);
        // -7 and 7 are not among the steps the routine sets, so finding them afterwards means that
        // this end was left alone.
        axis->setRange(-7, 7);
    }
};

} // namespace

// Each end is rounded up to a fixed step in thousands: 1000 gives 1, 1000.01 gives 5, 150000 gives
// 200. Zero, or a size above 1000000, leaves the end as it was. The sign of the value does not
// matter: a largest value of -5 still sets the upper end to 1.
TEST(MSChartScale, MapsTheLargestAndSmallestValuesToFixedSteps)
{
    struct Case {
        double largest, smallest, max, min;
    };
    const Case cases[] = {
        {1000, 0, 1, -7},     {1000.01, 0, 5, -7},  {5000, 0, 5, -7},     {5000.5, 0, 10, -7},     {50000, 0, 50, -7},
        {100000, 0, 100, -7}, {150000, 0, 200, -7}, {500000, 0, 500, -7}, {1000000, 0, 1000, -7},  {2000000, 0, 7, -7},
        {0, -1000, 7, -1},    {0, -1000.01, 7, -5}, {0, -60000, 7, -100}, {0, -1000000, 7, -1000}, {0, -1000001, 7, -7},
        {1, 1, 1, -1},        {0, 0, 7, -7},        {-5, 0, 1, -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.largest << " " << c.smallest);
        // A new chart for each case, so that an end set by one case cannot pass for the result of
        // the next.
        Chart chart;
        EXPECT_EQ(MSChartScale(&chart.chart, c.largest, c.smallest), 0);
        EXPECT_EQ(chart.axis->max(), c.max);
        EXPECT_EQ(chart.axis->min(), c.min);
    }
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // A chart without axes has nothing to scale: the call returns -1 and shows the error box.
    QChart bare;
    EXPECT_EQ(MSChartScale(&bare, 100, -100), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. MSChartScale()")));
}

TEST(ElabVHScroll, RangeFromRecordCountOrField)
{
    resetGlobals();
    QScrollBar bar;
    bar.setRange(5, 6);
    auto years = db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("ANNO"), db::adInteger}},
                                         {{2021}, {2022}, {2023}, {2025}});
    // Without a field name the range is 1 to the number of records, and the cursor is left on the
    // first.
    EXPECT_EQ(ElabVHScroll(&bar, *years, QString()), 0);
    EXPECT_EQ(bar.minimum(), 1);
    EXPECT_EQ(bar.maximum(), 4);
    EXPECT_EQ(years->AbsolutePosition(), 1);

    // With a field name the ends are that field's values in the first and last records. The gap at
    // 2024 plays no part, and the cursor stays on the last record.
    EXPECT_EQ(ElabVHScroll(&bar, *years, QStringLiteral("ANNO")), 0);
    EXPECT_EQ(bar.minimum(), 2021);
    EXPECT_EQ(bar.maximum(), 2025);
    EXPECT_EQ(years->AbsolutePosition(), 4);

    auto empty = db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("ANNO"), db::adInteger}}, {});
    // An empty set leaves the bar with the range of the previous call.
    EXPECT_EQ(ElabVHScroll(&bar, *empty, QStringLiteral("ANNO")), 0);
    EXPECT_EQ(bar.minimum(), 2021);

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(ElabVHScroll(&bar, *years, QStringLiteral("MANCA")), 0); // 0 even after an error
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. ElabVHScroll()")));
}

TEST(RichTextBoxFrmTxt, HandsOutOneLinePerCallAndReplacesApostrophes)
{
    QTextEdit box;
    box.setLineWrapMode(QTextEdit::NoWrap);
    box.resize(600, 200);
    box.setPlainText(QStringLiteral("Dell'anno\nseconda riga"));
    // These variables carry the reading position from one call to the next, so they are set once,
    // before the loop, and not touched inside it.
    short line = 0, position = 0, start = 1;
    QString text;
    QStringList lines;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(RichTextBox_FrmTxt(&box, line, position, start, text), -1);
        lines << text;
        // An empty text marks the end. The return value cannot, since it is -1 on that call too.
        if (text.isEmpty())
            break;
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Dell`anno"), QStringLiteral("seconda riga"), QString()}));
    // The apostrophe is replaced in the box itself, not just in the text handed out.
    EXPECT_EQ(box.toPlainText(), QStringLiteral("Dell`anno\nseconda riga"));
    EXPECT_EQ(line, 3);
}

TEST(RichTextBoxFrmTxt, AWrappedLineCountsAsALine)
{
    QTextEdit box;
    box.setLineWrapMode(QTextEdit::FixedColumnWidth);
    box.setLineWrapColumnOrWidth(10);
    box.resize(600, 200);
    // Where the lines wrap depends on the layout, so the box is shown before its text is read.
    box.show();
    box.setPlainText(QStringLiteral("aaaa bbbb cccc dddd"));
    short line = 0, position = 1, start = 1;
    QString text;
    QStringList lines;
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(RichTextBox_FrmTxt(&box, line, position, start, text), -1);
        if (text.isEmpty())
            break;
        lines << text;
    }
    EXPECT_GE(lines.size(), 2);
    // The pieces join without a separator into the full text, so the blanks at the wrap points are
    // not lost.
    EXPECT_EQ(lines.join(QString()), QStringLiteral("aaaa bbbb cccc dddd"));
}

TEST(ColoriSchermo, TwoRaisedToTheBitsPerPixel)
{
    const QImage rgb(2, 2, QImage::Format_RGB32);
    const QImage mono(2, 2, QImage::Format_Mono);
    const QImage indexed(2, 2, QImage::Format_Indexed8);
    // 32 bits give 4294967296, one more than a 32-bit unsigned integer can hold; a float
    // represents this power of two exactly.
    EXPECT_EQ(ColoriSchermo(&rgb), 4294967296.0f);
    EXPECT_EQ(ColoriSchermo(&mono), 2.0f);
    EXPECT_EQ(ColoriSchermo(&indexed), 256.0f);
}
