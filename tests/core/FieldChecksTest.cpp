// The date and number checks of masked edit boxes, the price and quantity patterns, and
// the tool-tips of boxes.
#include "core/windows/FieldChecks.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/UserNames.h"
#include "platform/db/DateText.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/Dates.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include "support/UserTyping.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The checks for typed dates and numbers run here on boxes without a database, with the country,
// working date and today's date pinned so that the limits do not move. Most tests walk a table:
// each row fills a box, queues the answers for the boxes expected, calls the check and compares
// the result, the messages and the text left behind. The two checks answer in opposite ways:
// VerifData returns -1 for an accepted date and 0 for a rejected one, VerifNumMask 0 for an
// accepted number and -1 for a rejected one. GestNumDecD either returns a number pattern or sets
// it on a control.
class FieldChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first because it would otherwise wipe the country and the working date
        // set next.
        resetGlobals();
        GLocale().Iso = QStringLiteral("IT");
        GSession().DataLavoro = QStringLiteral("150326");
        // The permitted range is counted from today, so a fixed day keeps the cases at 70 and 71
        // years valid in any year the tests run.
        vb::setToday(QDate(2026, 3, 15));
    }
    void TearDown() override
    {
        // Today's date is shared by the whole process; the null date ends the pinning so that
        // other tests do not inherit 15 March 2026.
        vb::setToday(QDate());
        resetGlobals();
    }

    // The texts of the boxes a check is expected to show, by message number.
    static QStringList messages(const std::vector<int> &numbers)
    {
        // The expected text comes from the same lookup as the box's, so the tests depend on the
        // message number and not on its wording.
        QStringList texts;
        for (int n : numbers)
            texts << DizionMsg(n);
        return texts;
    }
};

struct DateCase {
    const char *label;
    const char *text; // typed text (into the placeholders of a masked box)
    bool masked;
    bool changed;
    // With -1 a date outside the given year is rejected; with 0 it is accepted, possibly after a
    // warning.
    int yearCheck;
    // Serves two purposes: 0, 1 and 2 select a mode, while a value such as 24 or 26 is the
    // two-digit year to compare with.
    int year;
    // With -1 the text is checked even if the user has not changed it, and a blank is rejected.
    int force;
    int expected;
    // Its length is also the number of answers queued for the case.
    std::vector<int> boxes; // the messages shown
    const char *after;      // the box's text afterwards
};

TEST_F(FieldChecks, VerifDataFollowsItsMatrix)
{
    // A rejected text brings message 222 and is normally replaced by the working date, 150326 or
    // 15-03-26 in a mask. An unchanged text passes unchecked, so even 311326 is accepted, unless
    // the check is forced, the text has the wrong length or mode 1 applies. For 010123 against
    // year 24, the year check rejects it, and without that check it is kept after warning 133.
    const DateCase cases[] = {
        {"valid ddmmyy", "311226", false, true, 0, 26, 0, -1, {}, "311226"},
        {"valid through the mask", "311226", true, true, 0, 26, 0, -1, {}, "31-12-26"},
        {"text with separators", "31/12/2026", false, true, 0, 26, 0, -1, {}, "31/12/2026"},
        {"month 13 without separators", "311326", false, true, 0, 0, 0, 0, {222}, "150326"},
        {"month 00 without separators", "310026", false, true, 0, 0, 0, 0, {222}, "150326"},
        {"month 13 in the mask", "311326", true, true, 0, 0, 0, 0, {222}, "15-03-26"},
        {"31 April", "310426", true, true, 0, 0, 0, 0, {222}, "15-03-26"},
        {"five characters, unchanged", "31122", false, false, 0, 26, 0, 0, {222}, "150326"},
        {"five characters in the mask", "31122", true, true, 0, 26, 0, 0, {222}, "15-03-26"},
        {"blank, forced", "", true, false, 0, 0, -1, 0, {222}, "15-03-26"},
        {"blank, changed", "", false, true, 0, 0, 0, 0, {222}, "150326"},
        {"unchanged, not checked", "311326", false, false, 0, 26, 0, -1, {}, "311326"},
        {"unchanged, forced", "311326", false, false, 0, 26, -1, 0, {222}, "150326"},
        // the year check
        {"year check, other year", "010123", false, true, -1, 24, 0, 0, {222}, "150326"},
        {"year check, that year", "010124", false, true, -1, 24, 0, -1, {}, "010124"},
        {"other year only warns", "010123", false, true, 0, 24, 0, -1, {133}, "010123"},
        {"mode 0 never warns", "010123", false, true, 0, 0, 0, -1, {}, "010123"},
        {"mode 2 never warns", "010123", false, true, 0, 2, 0, -1, {}, "010123"},
        {"mode 1 never warns", "010123", false, true, 0, 1, 0, -1, {}, "010123"},
        // mode 1: an optional date, also checked unchanged; modes 1 and 2 keep a rejected text
        {"mode 1, blank", "", true, false, 0, 1, 0, -1, {}, "__-__-__"},
        {"mode 1, unchanged is checked", "311326", false, false, 0, 1, 0, 0, {222}, "311326"},
        {"mode 1 with year check, blank", "", false, false, -1, 1, 0, 0, {222}, ""},
        {"mode 2 keeps the text", "311326", true, true, 0, 2, 0, 0, {222}, "31-13-26"},
        // seventy years either side of today (2026)
        {"70 years before", "01/01/1956", false, true, 0, 0, 0, -1, {}, "01/01/1956"},
        {"71 years before", "31/12/1955", false, true, 0, 0, 0, 0, {222}, "150326"},
        {"70 years after", "31/12/2096", false, true, 0, 0, 0, -1, {}, "31/12/2096"},
        {"71 years after", "01/01/2097", false, true, 0, 0, 0, 0, {222}, "150326"},
        // two-digit years: 00–49 are 2000–2049, 50–99 are 1950–1999
        {"year 49", "010149", false, true, 0, 0, 0, -1, {}, "010149"},
        {"year 55 is 1955", "010155", false, true, 0, 0, 0, 0, {222}, "150326"},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.label);
        ui::MaskEdBox box;
        // The mask is set before the text, whose digits then fill its places: 311226 becomes
        // 31-12-26.
        if (c.masked)
            box.setMask(QStringLiteral("##-##-##"));
        box.setText(QString::fromUtf8(c.text));
        // Set after the text, so that the flag the check sees is the case's own and not a result
        // of filling the box.
        box.setDataChanged(c.changed);
        ui::TestPrompt prompt;
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            prompt.answer(ui::vbOK);
        EXPECT_EQ(VerifData(box, c.yearCheck, c.year, c.force), c.expected);
        EXPECT_EQ(prompt.texts(), messages(c.boxes));
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.after));
        for (const ui::PromptRecord &r : prompt.log()) {
            EXPECT_EQ(r.icon, ui::vbInformation);
            EXPECT_EQ(r.title, "Zavro");
        }
    }
}

TEST_F(FieldChecks, VerifDataSelectsTheWorkingDateItPutsBack)
{
    ui::MaskEdBox box;
    box.setMask(QStringLiteral("##-##-##"));
    box.setText(QStringLiteral("311326"));
    box.setDataChanged(true);
    GSession().DataLavoro = QStringLiteral("010226"); // the mask would lose the day's leading zero
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(VerifData(box, 0, 26, 0), 0);
    EXPECT_EQ(box.Text(), "01-02-26");
    // The whole date is selected, so the next key typed replaces it.
    EXPECT_EQ(box.selectedText(), "01-02-26");
}

TEST_F(FieldChecks, VerifDataServiceUserAndUsLocale)
{
    ui::TestPrompt prompt;
    {
        setSessionUser(QStringLiteral("SERVICE"));
        ui::MaskEdBox box;
        // For other users this date would fail twice, being outside year 24 and more than seventy
        // years back.
        box.setText(QStringLiteral("01/01/1900"));
        box.setDataChanged(true);
        EXPECT_EQ(VerifData(box, -1, 24, 0), -1); // any date that reads as one
        box.setText(QStringLiteral("311326"));
        prompt.answer(ui::vbOK);
        EXPECT_EQ(VerifData(box, 0, 0, 0), 0); // but it must read as one
        // The user is a global too, so the ordinary one must be back before the second block,
        // whose rejection should not depend on the service user's exemptions.
        setSessionUser(QStringLiteral("ADMIN"));
    }
    {
        GLocale().Iso = QStringLiteral("US");
        GSession().DataLavoro = QStringLiteral("031526");
        ui::MaskEdBox box;
        // Month first this is 31 December 2026; read the Italian way it would have month 31.
        box.setText(QStringLiteral("123126"));
        box.setDataChanged(true);
        EXPECT_EQ(VerifData(box, 0, 26, 0), -1);
        // The same day written day first now has month 31, so it is rejected and the US working
        // date 031526 is put back.
        box.setText(QStringLiteral("311226"));
        prompt.answer(ui::vbOK);
        EXPECT_EQ(VerifData(box, 0, 26, 0), 0);
        EXPECT_EQ(box.Text(), "031526");
    }
    // One prompt serves both blocks: one rejection in each, and nothing from the accepted dates.
    EXPECT_EQ(prompt.texts(), messages({222, 222}));
}

TEST_F(FieldChecks, TwoDigitYearsReadAsTheDataLayerReadsThem)
{
    // The form side and the data layer each have their own conversion. If they differed for one
    // value, a date accepted in a box would be stored in another century.
    for (int yy = 0; yy <= 99; ++yy)
        EXPECT_EQ(vb::fourDigitYear(yy), db::expandTwoDigitYear(yy)) << yy;
    // 49 is the last two-digit year read as 20xx, so both readers must arrive at 1 January 2049.
    const auto stored = db::dateFromText(QStringLiteral("010149"), 3);
    ASSERT_TRUE(stored);
    EXPECT_EQ(vb::dateFromStoredText(QStringLiteral("010149")), stored->date());
}

TEST_F(FieldChecks, VerifNumMask)
{
    // An accepted number is rewritten without spaces or grouping and with the country's decimal
    // sign: Italian "1.234,5" becomes "1234,5". A single point still counts as a decimal sign
    // there, so "12.5" becomes "12,5", but "12.5.1" is rejected. Rejected and blank texts are
    // replaced by the fallback passed in, here 7.
    const struct {
        const char *iso;
        const char *text;
        int expected;
        const char *after;
    } cases[] = {
        {"IT", "12.5", 0, "12,5"},      {"IT", "12,5", 0, "12,5"},
        {"IT", " -3 ", 0, "-3"},        {"IT", "1.234,5", 0, "1234,5"}, // as the box shows an amount
        {"IT", "abc", -1, "7"},         {"IT", "", -1, "7"},
        {"IT", "12.5.1", -1, "7"},      {"US", "12.5", 0, "12.5"},
        {"US", "1,234.5", 0, "1234.5"}, {"US", "12,5x", -1, "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        GLocale().Iso = QString::fromUtf8(c.iso);
        ui::MaskEdBox box;
        box.setText(QString::fromUtf8(c.text));
        box.setDataChanged(true);
        ui::TestPrompt prompt;
        if (c.expected != 0)
            prompt.answer(ui::vbOK);
        EXPECT_EQ(VerifNumMask(box, QStringLiteral("7")), c.expected);
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.after));
        EXPECT_EQ(prompt.texts(), c.expected != 0 ? messages({223}) : QStringList());
        if (!prompt.log().isEmpty()) {
            EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
        }
    }
}

TEST_F(FieldChecks, AnUsUserTypesAnAmountAndADateTheUsWayAndTheRecordHoldsThem)
{
    GLocale().Iso = QStringLiteral("US");
    GSession().DataLavoro = QStringLiteral("031526");
    // The form is declared before the data control, so the control is destroyed first and leaves
    // its parent before the form deletes its remaining children, the two boxes.
    QWidget form;
    ui::DataControl data(&form);
    // An in-memory record with a numeric amount and a date column of six characters, which has
    // room for the digits but not for the mask's separators.
    data.setRecordset(db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("IMPORTO"), db::adDouble},
                                               db::ColumnInfo{QStringLiteral("DATA"), db::adVarWChar, 6}},
                                              {{0.0, QStringLiteral("031526")}}));
    auto *amount = new ui::MaskEdBox(&form);
    amount->setDataSource(&data);
    amount->setDataField(QStringLiteral("IMPORTO"));
    // The handler must set cancel to true to hold the user in the box, so each check's own success
    // value is turned round: here anything but 0 cancels.
    QObject::connect(amount, &ui::MaskEdBox::Validate, amount,
                     [amount](bool &cancel) { cancel = VerifNumMask(*amount, QStringLiteral("0")) != 0; });
    auto *date = new ui::MaskEdBox(&form);
    date->setMask(QStringLiteral("##-##-##"));
    date->setDataSource(&data);
    date->setDataField(QStringLiteral("DATA"));
    // For the date anything but -1 cancels, the reverse of the amount's rule.
    QObject::connect(date, &ui::MaskEdBox::Validate, date,
                     [date](bool &cancel) { cancel = VerifData(*date, 0, 26, 0) != -1; });
    ui::TestPrompt prompt;
    typeAndLeave(amount, QStringLiteral("1,234.56"));
    // 16 cannot be a month, so the date is accepted only if it is read month first.
    typeAndLeave(date, QStringLiteral("12-16-26"));
    // The comma is taken as grouping, so the record receives the number 1234.56 and not a text.
    EXPECT_DOUBLE_EQ(data.Recordset()->value(QStringLiteral("IMPORTO")).toDouble(), 1234.56);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("DATA")).toString(), QStringLiteral("121626"));
    EXPECT_EQ(amount->Text(), QStringLiteral("1234.56"));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    GLocale().Iso = QStringLiteral("IT");
}

TEST_F(FieldChecks, VerifNumMaskLeavesAnUnchangedBoundBox)
{
    // The box takes "abc" from the record and nobody edits it, so it does not count as changed.
    // The check returns 0 without looking at the text, and no answer is queued because no box may
    // appear.
    ui::DataControl data;
    data.setRecordset(db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("IMPORTO"), db::adVarWChar, 10}},
                                              {{QStringLiteral("abc")}}));
    ui::MaskEdBox box;
    box.setDataSource(&data);
    box.setDataField(QStringLiteral("IMPORTO"));
    ASSERT_EQ(box.Text(), "abc");
    ui::TestPrompt prompt;
    EXPECT_EQ(VerifNumMask(box, QStringLiteral("0")), 0);
    EXPECT_EQ(box.Text(), "abc");
}

TEST_F(FieldChecks, PriceAndQuantityPatterns)
{
    // Prices take 2 to 6 decimals and quantities 1 to 4; other settings fall back to two. With 1,
    // a price therefore still gets ".#0" while a quantity gets ".0", and with 5 the price has five
    // places and the quantity two.
    const struct {
        int decimals;
        const char *price;
        const char *quantity;
    } cases[] = {
        {1, "#,###.#0", "#,###.0"},      {2, "#,###.#0", "#,###.#0"},    {3, "#,###.##0", "#,###.##0"},
        {4, "#,###.###0", "#,###.###0"}, {5, "#,###.####0", "#,###.#0"}, {6, "#,###.#####0", "#,###.#0"},
        {0, "#,###.#0", "#,###.#0"},     {7, "#,###.#0", "#,###.#0"},
    };
    ui::MaskEdBox box;
    for (const auto &c : cases) {
        GOptions().NumDecPrz = short(c.decimals);
        GOptions().NumDecQta = short(c.decimals);
        // One star asks for the price pattern and two for the quantity pattern. The call
        // overwrites the text with the answer, so both start afresh in each round.
        QString star = QStringLiteral("*");
        QString stars = QStringLiteral("**");
        GestNumDecD(box, star);
        GestNumDecD(box, stars);
        EXPECT_EQ(star, c.price) << c.decimals;
        EXPECT_EQ(stars, c.quantity) << c.decimals;
    }
    EXPECT_TRUE(box.Format().isEmpty()); // asking for a pattern changes no control
}

TEST_F(FieldChecks, GestNumDecDSetsGridColumnsAndBoxes)
{
    // Different settings show which one was applied: ".###0" comes from the price's four decimals,
    // ".##0" from the quantity's three.
    GOptions().NumDecPrz = 4;
    GOptions().NumDecQta = 3;
    ui::DataGrid grid;
    grid.setObjectName(QStringLiteral("GridRighe"));
    for (const char *field : {"PREZZ_VEND", "QUANTITA", "DESCRIZ", "PREZZ_LIST", "QUANTITA1", "PEZZI"})
        grid.addColumn(QString::fromLatin1(field)).setNumberFormat(QStringLiteral("keep"));
    grid.Columns(3).setVisible(false);
    // When a grid is passed, the text names a column to leave alone, not a pattern to return.
    QString leaveAlone = QStringLiteral("QUANTITA1");
    GestNumDecD(grid, leaveAlone);
    EXPECT_EQ(grid.Columns(0).NumberFormat(), "#,###.###0");
    EXPECT_EQ(grid.Columns(1).NumberFormat(), "#,###.##0");
    EXPECT_EQ(grid.Columns(2).NumberFormat(), "keep");
    EXPECT_EQ(grid.Columns(3).NumberFormat(), "keep"); // hidden
    EXPECT_EQ(grid.Columns(4).NumberFormat(), "keep"); // named by the text
    EXPECT_EQ(grid.Columns(5).NumberFormat(), "keep"); // a quantity of single boxes only

    // A box is judged by its data field, without regard to case, and by its tag when the field is
    // empty: IMPORTO gets the price pattern although its tag says PEZZI. A box with neither gets
    // the price pattern too.
    const struct {
        const char *dataField;
        const char *tag;
        const char *expected;
    } boxes[] = {
        {"QUANTITA", "", "#,###.##0"},      {"", "PEZZI", "#,###.##0"},     {"sconto1", "", "#,###.##0"},
        {"IMPORTO", "PEZZI", "#,###.###0"}, {"ORDINATO", "", "#,###.###0"}, {"", "", "#,###.###0"},
    };
    for (const auto &b : boxes) {
        ui::MaskEdBox box;
        box.setDataField(QString::fromLatin1(b.dataField));
        box.setTag(QString::fromLatin1(b.tag));
        // An empty text asks for the pattern to be set on the box itself.
        QString none;
        GestNumDecD(box, none);
        EXPECT_EQ(box.Format(), b.expected) << b.dataField << "/" << b.tag;
    }
}

TEST_F(FieldChecks, InsTextTTTOutsideItalyOnly)
{
    QLineEdit text;
    ui::MaskEdBox box;
    QLabel label;
    // Under the Italian setting the call leaves the tool-tip empty, so the same line edit can be
    // used again for the US case.
    InsTextTTT(QStringLiteral("Via Roma 1, Milano"), &text);
    EXPECT_TRUE(text.toolTip().isEmpty());
    GLocale().Iso = QStringLiteral("US");
    // The list's type is spelled out because the three pointers have different classes and share
    // only their QWidget base.
    for (QWidget *w : std::initializer_list<QWidget *>{&text, &box, &label})
        InsTextTTT(QStringLiteral("Main Street 1, Boston"), w);
    EXPECT_EQ(text.toolTip(), "Main Street 1, Boston");
    EXPECT_EQ(box.ToolTipText(), "Main Street 1, Boston");
    // A label is passed like the others but gets no tip: the service serves the two kinds of input
    // box here and passes labels over.
    EXPECT_TRUE(label.toolTip().isEmpty());
}

} // namespace
