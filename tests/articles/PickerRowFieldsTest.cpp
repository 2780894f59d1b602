// The article picker's row fields on the demonstration articles: the enabling by quantity,
// the minimum invoiceable quantity, the unit of measure, the fixed and VAT-inclusive price,
// the exchange value, the purchase price with its mark-up and the order reference.
#include "PickerFixture.h"

#include "core/Messages.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "support/UserTyping.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace
{

class PickerRowFieldsTest : public PickerTest
{
};

// A typed quantity opens the price, exchange and first discount boxes, except for the callers
// whose prices are fixed (and the first discount for caller 9 or with NoSconti1); a blank
// quantity closes them.
TEST_F(PickerRowFieldsTest, TheQuantityOpensThePriceBoxes)
{
    struct Case {
        const char *caller;
        bool noSconti1;
        const char *quantity;
        bool price, firstDiscount;
    };
    const QList<Case> cases = {{"5", false, "3", true, true},      {"9", false, "3", true, false},
                               {"5", true, "3", true, false},      {"400", false, "3", false, false},
                               {"3004", false, "3", false, false}, {"5", false, "", false, false}};
    for (const Case &c : cases) {
        GOptions().NoSconti1 = c.noSconti1;
        withPicker(QString::fromLatin1(c.caller), QString(), [&](frmSeekA &w) {
            w.MaskEdBox1->setText(QStringLiteral("1"));
            w.MaskEdBox1->setText(QString::fromLatin1(c.quantity));
            const auto what = [&] { return std::string(c.caller) + " quantity '" + c.quantity + "'"; };
            EXPECT_EQ(w.MaskEdBox2->isEnabled(), c.price) << what();
            EXPECT_EQ(w.MaskEdBox4->isEnabled(), c.price) << what();
            EXPECT_EQ(w.MaskEdBox3->isEnabled(), c.firstDiscount) << what();
            if (!c.price) {
                EXPECT_FALSE(w.MaskEdBox9->isEnabled()) << what();
                EXPECT_FALSE(w.Label8->isEnabled()) << what();
                EXPECT_FALSE(w.Label12->isEnabled()) << what();
            }
        });
    }
}

// The quantity box's focus needs a current article; it proposes a quantity of 1.
TEST_F(PickerRowFieldsTest, TheQuantityNeedsAnArticle)
{
    GOptions().QrySel = true;
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        ui::TestPrompt prompt;
        moveToCode(w, QStringLiteral("DAD-M8"));
        // the user clicks into the empty box, which proposes 1, and types 2: the box reads 2;
        // a second click, with the focus already there, places the cursor as usual
        clickAndTypeKeys(w.MaskEdBox1, QStringLiteral("2"));
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("2"));
        const QPointF at(w.MaskEdBox1->width() - 4, w.MaskEdBox1->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, w.MaskEdBox1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w.MaskEdBox1, &press);
        QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QCoreApplication::sendEvent(w.MaskEdBox1, &five);
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("25"));
        w.MaskEdBox1->clear();
        w.MaskEdBox1_GotFocus();
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("1"));
        w.MaskEdBox6->setText(QStringLiteral("ZZZ")); // the list is now empty
        prompt.answer(ui::vbOK);
        w.MaskEdBox1->clear();
        w.MaskEdBox1_GotFocus();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
        EXPECT_TRUE(w.MaskEdBox1->text().isEmpty());
    });
}

// Below the article's minimum invoiceable quantity the quantity is raised to it, with message
// 988 and the quantity label blinking; an article without a minimum is left alone.
TEST_F(PickerRowFieldsTest, TheMinimumInvoiceableQuantity)
{
    struct Case {
        const char *article;
        const char *typed;
        bool raised;
        const char *quantity;
    };
    for (const Case &c :
         {Case{"PAN-SAND40", "1", true, "2"}, Case{"PAN-SAND40", "3", false, "3"}, Case{"VIT-M8X30", "1", false, "1"}})
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            ui::TestPrompt prompt;
            if (c.raised)
                prompt.answer(ui::vbOK);
            moveToCode(w, QString::fromLatin1(c.article));
            w.MaskEdBox1->setText(QString::fromLatin1(c.typed));
            EXPECT_EQ(w.VerifMinFattQta(), c.raised) << c.article << " " << c.typed;
            EXPECT_EQ(w.MaskEdBox1->text(), QString::fromLatin1(c.quantity)) << c.article << " " << c.typed;
            EXPECT_EQ(prompt.texts(), c.raised ? QStringList{DizionMsg(988)} : QStringList{}) << c.article;
            EXPECT_EQ(w.Timer1->isActive(), c.raised) << c.article;
            if (c.raised) {
                EXPECT_EQ(w.Timer1->interval(), 500);
                EXPECT_EQ(w.MaskEdBox2->text(), QStringLiteral("0"));
            }
        });
}

// Gloves are sold by the pair and by the box of 12: the price follows the unit; choosing the
// unit already chosen changes nothing.
TEST_F(PickerRowFieldsTest, TheUnitOfMeasureConvertsThePrice)
{
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("GUA-NITRILE"));
        w.Combo1->addItems({QStringLiteral("PA"), QStringLiteral("CF")});
        w.Combo1->setCurrentIndex(0);
        w.vrf6->setText(QStringLiteral("1"));
        w.MaskEdBox1->setText(QStringLiteral("3"));
        w.MaskEdBox2->setText(QStringLiteral("2,2"));
        struct Step {
            int unit;
            const char *price, *quantity;
            bool listChoice;
        };
        // the prices show as amounts, with the price decimals
        for (const Step &s : {Step{1, "26,40", "1", true}, Step{1, "26,40", "1", true}, Step{0, "2,20", "1", false}}) {
            w.Combo1->setCurrentIndex(s.unit);
            w.Combo1_Click();
            EXPECT_EQ(w.MaskEdBox2->text(), QString::fromLatin1(s.price)) << s.unit;
            EXPECT_EQ(w.MaskEdBox1->text(), QString::fromLatin1(s.quantity)) << s.unit;
            EXPECT_EQ(w.vrf6->text(), QString::number(s.unit + 1));
            EXPECT_EQ(w.Combo2->isEnabled(), s.listChoice) << s.unit;
        }
        // the row's totals follow: one box of twelve pairs at 2,2 less nothing
        EXPECT_EQ(w.MaskEdBox5->text(), QStringLiteral("2,20"));
    });
}

// The fixed VAT-inclusive price replaces the price and clears the discounts in discount mode;
// otherwise the article's sale VAT is added.
TEST_F(PickerRowFieldsTest, TheFixedAndTheVatInclusivePrice)
{
    struct Case {
        const char *article;
        bool discounts;
        int flag;
        const char *price, *expected, *discount;
    };
    for (const Case &c :
         {Case{"GUA-NITRILE", true, 0, "2,2", "4,9", "0"}, Case{"GUA-NITRILE", false, 0, "2,2", "2,68", "10"},
          Case{"GUA-NITRILE", true, -1, "2,2", "2,68", "10"}, Case{"VIT-M8X30", true, 0, "10", "12,2", "10"},
          Case{"VIT-M8X30", true, 0, "", "0", "10"}})
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            moveToCode(w, QString::fromLatin1(c.article));
            w.RicarScon = c.discounts;
            w.MaskEdBox2->setText(QString::fromLatin1(c.price));
            for (ui::MaskEdBox *d : {w.MaskEdBox3, w.MaskEdBox9, w.MaskEdBox12})
                d->setText(QStringLiteral("10"));
            w.PrezScar2(w.DatSeekA->Recordset(), w.MaskEdBox2, c.flag);
            EXPECT_EQ(w.MaskEdBox2->text(), QString::fromLatin1(c.expected)) << c.article << " " << c.flag;
            EXPECT_EQ(w.MaskEdBox12->text(), QString::fromLatin1(c.discount)) << c.article << " " << c.flag;
        });
}

// The exchange value is a positive number: blank or 0 becomes 1, a negative one is refused
// with message 223 and becomes 1.
TEST_F(PickerRowFieldsTest, TheExchangeValue)
{
    struct Case {
        const char *typed, *kept;
        bool refused;
    };
    for (const Case &c :
         {Case{"-2", "1", true}, Case{"", "1", false}, Case{"0", "1", false}, Case{"1.5", "1,5", false}})
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            ui::TestPrompt prompt;
            if (c.refused)
                prompt.answer(ui::vbOK);
            w.MaskEdBox4->setText(QString::fromLatin1(c.typed));
            w.MaskEdBox4_LostFocus();
            EXPECT_EQ(w.MaskEdBox4->text(), QString::fromLatin1(c.kept)) << c.typed;
            EXPECT_EQ(prompt.texts(), c.refused ? QStringList{DizionMsg(223)} : QStringList{}) << c.typed;
        });
}

// The purchase-price panel: a purchase price of 8 with a net price of 10 is a mark-up of 25,
// and a mark-up of 25 over 8 a price of 10; a purchase price of 0, whatever its form, is a
// mark-up of 0.
TEST_F(PickerRowFieldsTest, ThePurchasePriceAndItsMarkup)
{
    GOptions().LstVndSpp = true;
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.SSLstAcqRic(-1, QStringLiteral("S"), QStringLiteral("S"), 8);
        ASSERT_TRUE(w.MaskEdBox18->isVisible());
        EXPECT_EQ(w.Text5->text(), QStringLiteral("8,00"));
        EXPECT_EQ(w.MaskEdBox18->text(), QStringLiteral("0"));
        struct Case {
            const char *purchase, *net, *markup;
        };
        for (const Case &c : {Case{"8", "10", "25"}, Case{"0", "10", "0"}, Case{"0,0", "10", "0"}, Case{" ", "10", "0"},
                              Case{"12", "10", "-16,67"}}) {
            w.Text5->setText(QString::fromLatin1(c.purchase));
            w.MaskEdBox5->setText(QString::fromLatin1(c.net));
            w.Text5_LostFocus();
            EXPECT_EQ(w.MaskEdBox18->text(), QString::fromLatin1(c.markup)) << c.purchase;
        }
        w.Text5->setText(QStringLiteral("8"));
        w.MaskEdBox18->setText(QStringLiteral("25"));
        w.MaskEdBox18_LostFocus();
        EXPECT_EQ(w.MaskEdBox2->text(), QStringLiteral("10"));
        w.SSLstAcqRic(0, QStringLiteral("S"), QStringLiteral("S"), 0);
        EXPECT_FALSE(w.MaskEdBox18->isVisible());
    });
    // the panel belongs to discount mode with the option on
    GOptions().LstVndSpp = false;
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        w.SSLstAcqRic(-1, QStringLiteral("S"), QStringLiteral("S"), 8);
        EXPECT_FALSE(w.MaskEdBox18->isVisible());
    });
}

// The order reference names an order of the company: its customer goes into the box's Tag;
// a number that is no order shows message 8 with message 1019 and keeps the box.
TEST_F(PickerRowFieldsTest, TheOrderReference)
{
    const QString moviment = companyCatalogue(QStringLiteral("MOVIMENT"));
    const db::QueryResult order =
        run(moviment, QStringLiteral("SELECT TOP(1) NUMERO_DOC, CODICE_CF FROM tbMovOC ORDER BY NUMERO_DOC"));
    ASSERT_EQ(order.rowCount, 1);
    withPicker(QStringLiteral("7"), QString(), [&](frmSeekA &w) {
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("MOVIMENT.mdf");
        ASSERT_EQ(
            ApriDBAdo(&w, w.DatListP, file, QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbMovOC"), connection, rs),
            0);
        // the order reference of an order-tracing company's order rows, as their opener shows it
        w.LabelOrd->show();
        w.MaskEdBoxOrd->show();
        ui::TestPrompt prompt;
        w.MaskEdBoxOrd->setText(order.cells[0].toString());
        w.MaskEdBoxOrd_LostFocus();
        EXPECT_EQ(w.MaskEdBoxOrd->Tag(), order.cells[1].toString());
        prompt.answer(ui::vbOK);
        w.MaskEdBoxOrd->setText(QStringLiteral("987654"));
        w.MaskEdBoxOrd_LostFocus();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(8) + QStringLiteral(" (") + DizionMsg(1019) + u')'});
        EXPECT_TRUE(w.MaskEdBoxOrd->Tag().isEmpty());
        EXPECT_EQ(w.focusWidget(), w.MaskEdBoxOrd);
    });
}

// The row's totals: price times exchange, less the discounts in discount mode or plus the
// mark-up otherwise, times the quantity, with the article's VAT (22 %) added to the total and
// rounded once, as the document's lines grid has it: 12 × 2,20 is 26,40 and 32,21 with VAT,
// not 12 × 2,68 (the rounded VAT-inclusive price) = 32,16.
TEST_F(PickerRowFieldsTest, TheRowsTotals)
{
    struct Case {
        bool discounts;
        const char *price, *exchange, *first, *second, *quantity;
        const char *net, *total, *vatTotal;
    };
    // the net price and the totals show as the amounts they are, with the price decimals
    for (const Case &c : {Case{true, "10", "1", "10", "10", "3", "8,10", "24,30", "29,65"},
                          Case{false, "10", "2", "50", "", "2", "30,00", "60,00", "73,20"},
                          Case{true, "2,20", "1", "", "", "12", "2,20", "26,40", "32,21"}})
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("VIT-M8X30"));
            w.RicarScon = c.discounts;
            w.MaskEdBox2->setText(QString::fromLatin1(c.price));
            w.MaskEdBox4->setText(QString::fromLatin1(c.exchange));
            w.MaskEdBox3->setText(QString::fromLatin1(c.first));
            w.MaskEdBox9->setText(QString::fromLatin1(c.second));
            w.MaskEdBox1->setText(QString::fromLatin1(c.quantity));
            w.CalcTot();
            EXPECT_EQ(w.MaskEdBox5->text(), QString::fromLatin1(c.net)) << c.discounts;
            EXPECT_EQ(w.Text2->text(), QString::fromLatin1(c.total)) << c.discounts;
            EXPECT_EQ(w.Text3->text(), QString::fromLatin1(c.vatTotal)) << c.discounts;
        });
}

} // namespace
