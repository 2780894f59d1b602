// The field printer of the character grid, on the recording printer and an in-memory spool.
#include "printing/engine/StampCalc.h"

#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "printing/engine/DocumentLayouts.h"
#include "printing/engine/TextSpool.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{

// Checks what StampCalc puts on the printer and in the spool for one value at one grid cell. Each
// StampCase carries the arguments of a call and the outcome expected of it, with defaults for an
// ordinary Italian field at column 10, row 3. The first test gives each case its own recording
// printer and spool, so that no output carries over between cases; the second makes three calls on
// one printer to show what does carry over. Format and blank are passed as variables and read
// back, because the call can change them.
struct StampCase {
    const char *name;
    QVariant value{};
    QString format{};
    double column = 10, row = 3;
    short offset = 0;
    bool compressed = false;
    // Goes in as -1 and comes back as 0 when the format starts with Z, the mark that makes a zero
    // print as 0,00 instead of as empty text.
    short blank = -1;
    // 0 prints, -1 only spools, and 1 does both, printing at the printer's current position.
    short mode = 0;
    // In mode 1 a page outside first to last is neither printed nor spooled, as with page 5 in the
    // range 1 to 4.
    short page = 1, first = 0, last = 999;
    QVariant decimals{};
    QString dataField{}; // the element's CAMPO, when an element is given
    QString iso = QStringLiteral("IT");
    // what is expected
    std::optional<QString> printed{}; // no value: nothing printed
    // Column 10 at 120 twips a column; the compressed case expects 870 instead.
    double x = 1200;                  // twips
    QString font = QStringLiteral("Courier New");
    double size = 10;
    bool bold = true;
    std::optional<QString> spooled{}; // no value: no spool cell
    // What the call leaves in the format: a leading Z or ZL is gone, and date parts used on a DATA
    // field leave it empty, while the format of a real date value stays.
    QString formatAfter{};
    short blankAfter = -1;
};

// Locale, currency and current printer are shared by the whole process, so the fixture resets them
// both before and after each test.
class StampCalcTest : public ::testing::Test
{
protected:
    ui::TestPrompt prompt;
    void SetUp() override
    {
        resetGlobals();
        report::resetCurrentPrinter();
        GCurrency().NumDec = 2;
    }
    void TearDown() override
    {
        report::resetCurrentPrinter();
        resetGlobals();
    }
};

} // namespace

TEST_F(StampCalcTest, PrintsAndSpoolsEachValueInItsCell)
{
    // Four blanks and eight characters: the template #,##0.00 fills twelve places.
    const QString twelve = QStringLiteral("    1.234,50");
    // Several cases are best read against each other. Zero in #,##0.00 still reaches the printer,
    // but as empty text, while Z#,##0.00 prints 0,00. The stored date 150326 is read day first for
    // IT and 031526 month first for US, where DD/MM/YYYY is turned round to print 03/15/2026. The
    // number 12345678 needs thirteen characters, one more than the template's twelve, and must
    // come out whole rather than cut.
    const StampCase cases[] = {
        {.name = "amount right-aligned in 12",
         .value = 1234.5,
         .format = QStringLiteral("#,##0.00"),
         .printed = twelve,
         .formatAfter = QStringLiteral("#,##0.00")},
        {.name = "blank zero",
         .value = 0.0,
         .format = QStringLiteral("#,##0.00"),
         .printed = QString(),
         .formatAfter = QStringLiteral("#,##0.00")},
        {.name = "Z zero",
         .value = 0.0,
         .format = QStringLiteral("Z#,##0.00"),
         .printed = QStringLiteral("        0,00"),
         .formatAfter = QStringLiteral("#,##0.00"),
         .blankAfter = 0},
        {.name = "half",
         .value = 0.5,
         .format = QStringLiteral("#,###.#0"),
         .printed = QStringLiteral("        0,50"),
         .formatAfter = QStringLiteral("#,###.#0")},
        {.name = "minus half",
         .value = -0.5,
         .format = QStringLiteral("#,###.#0"),
         .printed = QStringLiteral("       -0,50"),
         .formatAfter = QStringLiteral("#,###.#0")},
        {.name = "day of a DATA field",
         .value = QStringLiteral("150326"),
         .format = QStringLiteral("DD"),
         .dataField = QStringLiteral("DATAFATT"),
         .printed = QStringLiteral("15")},
        {.name = "year of a DATA field",
         .value = QStringLiteral("150326"),
         .format = QStringLiteral("YYYY"),
         .dataField = QStringLiteral("DATA"),
         .printed = QStringLiteral("2026")},
        {.name = "whole date of a DATA field, day first",
         .value = QStringLiteral("150326"),
         .format = QStringLiteral("DD/MM/YYYY"),
         .dataField = QStringLiteral("DATA"),
         .printed = QStringLiteral("15/03/2026")},
        {.name = "whole date of a DATA field for a US user: month first, as stored there",
         .value = QStringLiteral("031526"),
         .format = QStringLiteral("DD/MM/YYYY"),
         .dataField = QStringLiteral("DATACONS"),
         .iso = QStringLiteral("US"),
         .printed = QStringLiteral("03/15/2026")},
        {.name = "page outside the range",
         .value = 1234.5,
         .format = QStringLiteral("#,##0.00"),
         .mode = 1,
         .page = 5,
         .first = 1,
         .last = 4,
         .formatAfter = QStringLiteral("#,##0.00")},
        {.name = "spool only",
         .value = 1234.5,
         .format = QStringLiteral("#,##0.00"),
         .mode = -1,
         .page = 2,
         .spooled = twelve,
         .formatAfter = QStringLiteral("#,##0.00")},
        {.name = "US separators",
         .value = 1234.5,
         .format = QStringLiteral("#,##0.00"),
         .iso = QStringLiteral("US"),
         .printed = QStringLiteral("    1,234.50"),
         .formatAfter = QStringLiteral("#,##0.00")},
        {.name = "US half",
         .value = 0.5,
         .format = QStringLiteral("#,###.#0"),
         .iso = QStringLiteral("US"),
         .printed = QStringLiteral("        0.50"),
         .formatAfter = QStringLiteral("#,###.#0")},
        {.name = "a number wider than its template prints whole",
         .value = 12345678.0,
         .format = QStringLiteral("#,##0.00"),
         .printed = QStringLiteral("12.345.678,00"),
         .formatAfter = QStringLiteral("#,##0.00")},
        {.name = "page 100 in a whole-number field",
         .value = QVariant::fromValue<short>(100),
         .format = QStringLiteral("Z"),
         .printed = QStringLiteral("100"),
         .blankAfter = 0},
        {.name = "a date keeps the cut of its format",
         .value = QDate(2026, 3, 15),
         .format = QStringLiteral("dd/mm/yy"),
         .printed = QStringLiteral("15/03/26"),
         .formatAfter = QStringLiteral("dd/mm/yy")},
        {.name = "compressed",
         .value = QStringLiteral("RIGA"),
         .format = QStringLiteral("*"),
         .compressed = true,
         .printed = QStringLiteral("RIGA"),
         .x = 870,
         .font = QStringLiteral("Orator15 BT"),
         .size = 11,
         .bold = false,
         .formatAfter = QStringLiteral("*")},
        {.name = "Max with three decimals",
         .value = 1234.567,
         .format = QStringLiteral("Max"),
         .decimals = 3,
         .printed = QStringLiteral("      1.234,567"),
         .formatAfter = QStringLiteral("Max")},
        {.name = "whole long number",
         .value = 42,
         .format = QStringLiteral("ZL#,##0"),
         .printed = QStringLiteral("      42"),
         .formatAfter = QStringLiteral("#,##0"),
         .blankAfter = 0},
        {.name = "text trimmed",
         .value = QStringLiteral("  ABC  "),
         .format = QString(),
         .offset = 120,
         .printed = QStringLiteral("ABC")},
        {.name = "text with T keeps its blanks",
         .value = QStringLiteral("  ABC  "),
         .format = QStringLiteral("T"),
         .printed = QStringLiteral("  ABC  "),
         .formatAfter = QStringLiteral("T")},
        {.name = "null", .value = QVariant(), .format = QString(), .printed = QString()},
    };
    for (const StampCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Decides the separators and the order of day and month, so it has to be set before the
        // call.
        GLocale().Iso = c.iso;
        report::resetCurrentPrinter();
        // Takes the output by being constructed, with no call here to install it, so it has to
        // follow the reset.
        report::RecordingPrinter recording;
        TextSpool spool(7, QStringLiteral("UFFICIO-1"));
        LayoutElement element;
        element.CAMPO = c.dataField;
        QVariant value = c.value;
        QString format = c.format;
        short blank = c.blank;
        // The element goes along only when the case names a field, and apart from CAMPO it is left
        // at its defaults, so the expected font stays Courier New.
        StampCalc(value, format, c.column, c.row, c.offset, c.compressed, blank, c.mode, &spool, c.page, c.decimals,
                  c.first, c.last, c.dataField.isEmpty() ? nullptr : &element);
        report::currentPrinter().EndDoc();
        if (c.printed) {
            // Stops the test before outputs[0] is read; an expected empty text still counts as one
            // output.
            ASSERT_EQ(recording.outputs.size(), 1);
            const auto &o = recording.outputs[0];
            EXPECT_EQ(o.text, *c.printed);
            EXPECT_EQ(o.x, c.x);
            EXPECT_EQ(o.y, c.row * 240 + c.offset);
            EXPECT_EQ(o.font.name, c.font);
            EXPECT_EQ(o.font.size, c.size);
            EXPECT_EQ(o.font.bold, c.bold);
        } else {
            EXPECT_TRUE(recording.outputs.isEmpty());
        }
        if (c.spooled) {
            ASSERT_EQ(spool.RecordCount(), 1);
            EXPECT_EQ(spool.cells()[0].text, *c.spooled);
            EXPECT_EQ(spool.cells()[0].page, c.page);
            // The spool keeps the grid cell, not twips, and holds row and column as whole numbers.
            EXPECT_EQ(spool.cells()[0].row, int(c.row));
            EXPECT_EQ(spool.cells()[0].column, int(c.column));
        } else {
            EXPECT_EQ(spool.RecordCount(), 0);
        }
        EXPECT_EQ(format, c.formatAfter);
        EXPECT_EQ(blank, c.blankAfter);
    }
}

// The order of the calls matters: the second relies on the font the first leaves behind, and the
// third on the position the second leaves.
TEST_F(StampCalcTest, PrintAndSpoolModeWritesAtThePrintersPositionAndOwnFontsApply)
{
    report::RecordingPrinter recording;
    TextSpool spool(7, QStringLiteral("UFFICIO-1"));
    report::Printer &printer = report::currentPrinter();
    LayoutElement own;
    own.FONTNAME = QStringLiteral("Arial");
    own.FONTSIZE = 14;
    own.FONTITALIC = true;
    own.COLOR = 255;
    QVariant value = QStringLiteral("Titolo");
    QString format;
    short blank = -1;
    // Compressed is asked for, but the element's own font wins: column 5 lands at 5 * 120 = 600 in
    // Arial, not at the narrower compressed step.
    StampCalc(value, format, 5, 2, 0, true, blank, 0, &spool, 1, QVariant(), 0, 999, &own);
    // a format beginning with "F" keeps that font
    value = QStringLiteral("Segue");
    format = QStringLiteral("F");
    // With no element passed, Arial can only come from the printer's own state.
    StampCalc(value, format, 5, 3, 60, false, blank, 0, &spool, 1, QVariant(), 0, 999, nullptr);
    // mode 1: at the position the last line left, and into the spool
    value = 3.0;
    format = QStringLiteral("#,##0");
    printer.setFont({QStringLiteral("Courier New"), 10});
    // Column 40 and row 9 would be 4800 and 2160 twips in mode 0; here they reach only the spool
    // cell.
    StampCalc(value, format, 40, 9, 0, false, blank, 1, &spool, 2, QVariant(), 0, 999, nullptr);
    printer.EndDoc();

    ASSERT_EQ(recording.outputs.size(), 3);
    EXPECT_EQ(recording.outputs[0].font, (report::PrinterFont{QStringLiteral("Arial"), 14, false, true}));
    EXPECT_EQ(recording.outputs[0].colour, 255);
    EXPECT_EQ(recording.outputs[0].x, 600);
    EXPECT_EQ(recording.outputs[1].font.name, QStringLiteral("Arial"));
    EXPECT_EQ(recording.outputs[1].x, 600);
    EXPECT_EQ(recording.outputs[1].y, 3 * 240 + 60);
    EXPECT_EQ(recording.outputs[2].x, 0);
    EXPECT_GT(recording.outputs[2].y, recording.outputs[1].y);
    EXPECT_EQ(recording.outputs[2].text, QStringLiteral("           3"));
    // The two mode 0 calls were given the same spool and must have added nothing to it.
    ASSERT_EQ(spool.RecordCount(), 1);
    EXPECT_EQ(spool.cells()[0].column, 40);
    EXPECT_EQ(spool.cells()[0].row, 9);
    EXPECT_EQ(spool.cells()[0].page, 2);
}
