#include "DataFixture.h"
#include "platform/db/FieldType.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/UserTyping.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ui;

namespace
{

db::RecordsetPtr banks()
{
    using db::ColumnInfo;
    return db::Recordset::fromRows({ColumnInfo{QStringLiteral("CODICE"), db::adInteger},
                                    ColumnInfo{QStringLiteral("DESCRIZ"), db::adVarWChar, 30}},
                                   {{1, QStringLiteral("Banca Uno")}, {2, QStringLiteral("Banca Due")}});
}

db::RecordsetPtr movements()
{
    using db::ColumnInfo;
    return db::Recordset::fromRows({ColumnInfo{QStringLiteral("BANCA"), db::adInteger},
                                    ColumnInfo{QStringLiteral("DATA"), db::adVarWChar, 8},
                                    ColumnInfo{QStringLiteral("IMPORTO"), db::adDouble}},
                                   {{2, QStringLiteral("010125"), 1500.0}, {7, QString(), 0.0}});
}

// A shown, active window with two boxes, so that focus moves as it does for a user.
struct FocusWindow {
    QWidget window;
    MaskEdBox *first = new MaskEdBox(&window);
    MaskEdBox *second = new MaskEdBox(&window);

    FocusWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        first->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

TEST(DataCombo, ListsTheRowSourceAndWritesTheChosenValue)
{
    DataControl bankList, movement;
    bankList.setRecordset(banks());
    auto rs = movements();
    movement.setRecordset(rs);

    DataCombo combo;
    combo.setListField(QStringLiteral("DESCRIZ"));
    combo.setBoundColumn(QStringLiteral("CODICE"));
    combo.setRowSource(&bankList);
    combo.setDataField(QStringLiteral("BANCA"));
    combo.setDataSource(&movement);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Banca Uno"));
    // The current record holds bank 2.
    EXPECT_EQ(combo.Text(), QStringLiteral("Banca Due"));
    EXPECT_EQ(combo.BoundText(), QStringLiteral("2"));

    // A record whose value is not in the list shows no entry.
    rs->MoveNext();
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.BoundText(), QStringLiteral("7"));

    int clicks = 0;
    QObject::connect(&combo, &DataCombo::Click, [&] { ++clicks; });
    combo.choose(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(combo.DataChanged());
    EXPECT_EQ(rs->value(QStringLiteral("BANCA")).toInt(), 1);
    rs->MovePrevious(); // leaving the record saves it
    rs->MoveNext();
    EXPECT_EQ(rs->value(QStringLiteral("BANCA")).toInt(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Banca Uno"));
    EXPECT_FALSE(combo.DataChanged());

    // Without a data source the combo only chooses.
    combo.setDataSource(nullptr);
    combo.setBoundText(QStringLiteral("2"));
    EXPECT_EQ(combo.Text(), QStringLiteral("Banca Due"));
    combo.setText(QStringLiteral("Banca Uno"));
    EXPECT_EQ(combo.BoundText(), QStringLiteral("1"));

    // The list follows a new recordset of the row source.
    bankList.setRecordset(db::Recordset::fromRows(
        {db::ColumnInfo{QStringLiteral("CODICE"), db::adInteger}, db::ColumnInfo{QStringLiteral("DESCRIZ")}},
        {{1, QStringLiteral("Banca Uno bis")}}));
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Banca Uno bis"));
}

TEST(MaskEdBox, MaskShowsPlaceholdersAndClipTextLeavesOutLiterals)
{
    const struct {
        const char *mask;
        const char *set;
        const char *text;
        const char *clip;
    } cases[] = {
        {"##-##-##", "", "__-__-__", ""},
        {"##-##-##", "010125", "01-01-25", "010125"},
        {"##-##-##", "01-01-25", "01-01-25", "010125"},
        {"##-##-##", "0101", "01-01-__", "0101"},
        {"##:##:##", "123045", "12:30:45", "123045"},
        {">&&&&&", "ab c", "AB C_", "AB C"},
        {"#&&&&&", "1abc", "1abc__", "1abc"},
        {"\\A-##", "12", "A-12", "12"},
        {"?#", "x1", "x1", "x1"},
        {"N#x", "5", "N5x", "5"}, // letters that Qt's masks would read as placeholders stay literals
    };
    for (const auto &c : cases) {
        MaskEdBox box;
        box.setMask(QString::fromUtf8(c.mask));
        box.setText(QString::fromUtf8(c.set));
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.text)) << c.mask << " / " << c.set;
        EXPECT_EQ(box.ClipText(), QString::fromUtf8(c.clip)) << c.mask << " / " << c.set;
    }

    MaskEdBox box;
    box.setMask(QStringLiteral("##-##-##"));
    EXPECT_EQ(box.MaxLength(), 8);
    box.setPromptChar(QStringLiteral("*"));
    EXPECT_EQ(box.Text(), QStringLiteral("**-**-**"));
    box.setMask(QString());
    box.setText(QStringLiteral("plain"));
    EXPECT_EQ(box.Text(), QStringLiteral("plain"));
    EXPECT_EQ(box.ClipText(), QStringLiteral("plain"));
}

// A number typed into a box or a cell, read in the locale of the installation: a grouped and
// a plain amount in each country's form, the number pad's "." of an Italian keyboard, and
// what is no number there.
TEST(ValueText, ATypedNumberIsReadAsTheInstallationsLocaleWritesIt)
{
    const struct {
        bool us;
        const char *typed;
        std::optional<double> number;
    } cases[] = {
        {false, "1234,56", 1234.56},      {false, "1.234,56", 1234.56},       {false, "12.50", 12.5},
        {false, "12,50", 12.5},           {false, "1.234.567", std::nullopt}, {false, "12a", std::nullopt},
        {true, "1,234.56", 1234.56},      {true, "1234.56", 1234.56},         {true, "12.50", 12.5},
        {true, "1.234,56", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const vb::Locale &locale = c.us ? vb::Locale::us() : vb::Locale::italian();
        EXPECT_EQ(typedNumber(QString::fromLatin1(c.typed), locale), c.number);
        setDisplayLocale(locale);
        const std::optional<QVariant> value = valueFromText(QString::fromLatin1(c.typed), db::adDouble);
        EXPECT_EQ(value ? std::optional<double>(value->toDouble()) : std::nullopt, c.number);
    }
    setDisplayLocale(vb::Locale::italian());
}

// A year typed or pasted in four digits into a six-digit date box: the box keeps it in two
// digits when they give that year back, and otherwise holds no year (its check refuses it);
// it never keeps the first two digits as the year.
TEST(MaskEdBox, AFourDigitYearIsKeptInTwoDigitsOrTheBoxHoldsNoYear)
{
    const struct {
        const char *typed;
        const char *clip;
    } cases[] = {
        {"12162026", "121626"}, {"12/16/2026", "121626"}, {"16.12.2026", "161226"},
        {"12/16/26", "121626"}, {"31/12/1999", "311299"}, // years the two digits give back
        {"12/16/1926", "1216"}, {"31/12/2099", "3112"},   // years they cannot give back
        {"12/16/202", "1216"},  {"12/16/20267", "1216"},  // a year left unfinished, or too long
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        MaskEdBox box;
        box.setMask(QStringLiteral("##-##-##"));
        keyInAndLeave(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.ClipText(), QString::fromLatin1(c.clip));
    }
    // pasted, with Ctrl+V, the year is read as if typed
    MaskEdBox box;
    box.setMask(QStringLiteral("##-##-##"));
    QGuiApplication::clipboard()->setText(QStringLiteral("03/16/2026"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &in);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(&box, &paste);
    EXPECT_EQ(box.ClipText(), QStringLiteral("031626"));
}

TEST(MaskEdBox, ADateTypedWithSeparatorsFillsEachPartWithItsOneOrTwoDigits)
{
    const struct {
        const char *typed;
        const char *clip;
    } cases[] = {
        {"1/5/2027", "010527"},   {"5.1.27", "050127"},    {"12/5/26", "120526"},   {"1-12-2026", "011226"},
        {"01/05/2027", "010527"}, {"1/5/1926", "0105"},    {"31.1.2026", "310126"}, {"1//5", "015"},
        {"1/5/7", "01057"},       {"1/5/2027/", "010527"},
    };
    for (const char *mask : {"##-##-##", "##/##/##"})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(mask) + " " + c.typed);
            MaskEdBox box;
            box.setMask(QString::fromLatin1(mask));
            keyInAndLeave(&box, QString::fromLatin1(c.typed));
            EXPECT_EQ(box.ClipText(), QString::fromLatin1(c.clip));
        }
    // a box that shows a date, clicked at its start and typed over: the one digit typed before a
    // separator is the part's
    MaskEdBox box;
    box.setMask(QStringLiteral("##-##-##"));
    box.setText(QStringLiteral("161226"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &in);
    box.setCursorPosition(0);
    typeKeys(&box, QStringLiteral("3/"));
    EXPECT_EQ(box.Text(), QStringLiteral("03-12-26"));
    EXPECT_EQ(box.cursorPosition(), 3);
}

TEST(MaskEdBox, BoundBoxShowsTheFieldAndWritesItBackWhenLeft)
{
    DataControl data;
    auto rs = movements();
    data.setRecordset(rs);
    FocusWindow w;
    w.first->setMask(QStringLiteral("##-##-##"));
    w.first->setDataField(QStringLiteral("DATA"));
    w.first->setDataSource(&data);
    w.second->setFormat(QStringLiteral("#,###.#0"));
    w.second->setDataField(QStringLiteral("IMPORTO"));
    w.second->setDataSource(&data);
    EXPECT_EQ(w.first->Text(), QStringLiteral("01-01-25"));
    EXPECT_EQ(w.second->Text(), QStringLiteral("1.500,00"));
    EXPECT_FALSE(w.first->DataChanged());

    ASSERT_TRUE(w.first->hasFocus());
    w.first->selectAll();
    uitest::typeText(w.first, QStringLiteral("311226"));
    EXPECT_TRUE(w.first->DataChanged());
    EXPECT_EQ(rs->value(QStringLiteral("DATA")).toString(), QStringLiteral("010125")); // not before leaving
    w.second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(rs->value(QStringLiteral("DATA")).toString(), QStringLiteral("311226"));

    w.second->selectAll();
    uitest::typeText(w.second, QStringLiteral("2500,5"));
    w.first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(rs->value(QStringLiteral("IMPORTO")).toDouble(), 2500.5);
    EXPECT_EQ(w.second->Text(), QStringLiteral("2.500,50")); // formatted when left

    // A record without a date shows the empty mask; a move clears DataChanged.
    rs->MoveNext();
    EXPECT_EQ(w.first->Text(), QStringLiteral("__-__-__"));
    EXPECT_FALSE(w.first->DataChanged());
    rs->MovePrevious();
    EXPECT_EQ(w.first->Text(), QStringLiteral("31-12-26"));
}

TEST(MaskEdBox, ADateWithItsCenturyIsShownInTheSixDigitBoxAndKeepsIt)
{
    DataControl data;
    auto rs = db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("DATA"), db::adVarWChar, 8},
                                       db::ColumnInfo{QStringLiteral("NOTE"), db::adVarWChar, 12}},
                                      {{QStringLiteral("10032026"), QStringLiteral("nota")}});
    data.setRecordset(rs);
    FocusWindow w;
    w.first->setMask(QStringLiteral("##-##-##"));
    w.first->setDataField(QStringLiteral("DATA"));
    w.first->setDataSource(&data);
    w.second->setDataField(QStringLiteral("NOTE"));
    w.second->setDataSource(&data);
    EXPECT_EQ(w.first->Text(), QStringLiteral("10-03-26"));

    // only the day is retyped: the movement stays in 2026, with its century
    ASSERT_TRUE(w.first->hasFocus());
    w.first->home(false);
    uitest::typeText(w.first, QStringLiteral("11"));
    w.second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(rs->value(QStringLiteral("DATA")).toString(), QStringLiteral("11032026"));

    // a free-text box stops at its column's length, not at the default 64 nor beyond
    EXPECT_EQ(w.second->MaxLength(), 12);
    w.second->selectAll();
    uitest::typeText(w.second, QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(w.second->text(), QStringLiteral("abcdefghijkl"));
}

TEST(MaskEdBox, CancelledValidationKeepsTheFocusAndWritesNothing)
{
    DataControl data;
    auto rs = movements();
    data.setRecordset(rs);
    FocusWindow w;
    w.first->setDataField(QStringLiteral("IMPORTO"));
    w.first->setDataSource(&data);
    QStringList events;
    bool refuse = true;
    QObject::connect(w.first, &MaskEdBox::Validate, [&](bool &cancel) {
        events << QStringLiteral("validate");
        cancel = refuse;
    });
    QObject::connect(w.first, &MaskEdBox::LostFocus, [&] { events << QStringLiteral("lost"); });
    QObject::connect(w.second, &MaskEdBox::GotFocus, [&] { events << QStringLiteral("second got"); });
    QObject::connect(w.second, &MaskEdBox::Validate, [&](bool &) { events << QStringLiteral("second validate"); });

    ASSERT_TRUE(w.first->hasFocus());
    w.first->selectAll();
    uitest::typeText(w.first, QStringLiteral("12"));
    w.second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(w.first->hasFocus());
    EXPECT_EQ(rs->value(QStringLiteral("IMPORTO")).toDouble(), 1500.0);
    EXPECT_EQ(events, QStringList{"validate"});

    refuse = false;
    w.second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(w.second->hasFocus());
    EXPECT_EQ(rs->value(QStringLiteral("IMPORTO")).toDouble(), 12.0);
    EXPECT_EQ(events, (QStringList{"validate", "validate", "lost", "second got"}));
}

TEST(MaskEdBox, TextThatIsNoNumberIsReportedAndNotWritten)
{
    TestPrompt prompt;
    prompt.answer(vbOK);
    DataControl data;
    auto rs = movements();
    data.setRecordset(rs);
    FocusWindow w;
    w.first->setDataField(QStringLiteral("IMPORTO"));
    w.first->setDataSource(&data);
    w.first->selectAll();
    uitest::typeText(w.first, QStringLiteral("abc"));
    w.second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(prompt.texts(), QStringList{"[Error] 13 - Type mismatch"});
    EXPECT_EQ(rs->value(QStringLiteral("IMPORTO")).toDouble(), 1500.0);
}
