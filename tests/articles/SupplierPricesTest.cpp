// The supplier price list of an article on the demo company's suppliers: the net price of a
// break by cascaded discounts, the rising thresholds, the end of validity, the read-only
// consultation, the first supplier made preferred at once, and the row held on "Scheda" by
// one workstation refused to another.
#include "PickerFixture.h"

#include "articles/engine/SupplierPrices.h"
#include "articles/frmSeekAF.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/WindowRequests.h"
#include "core/windows/VisNote.h"
#include "core/windows/frmVAgend.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/Connection.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/OtherWorkstation.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace
{

// Checks the price function alone, without database or window. Each discount applies to what the
// previous one left, so 10, 5 and 2 per cent on 100 give 83.79 and not the 83 of a single 17 per
// cent.
TEST(SupplierNetPrice, TheDiscountsCascadeAndOnlyTheResultIsRounded)
{
    // The members stand in the order of the function's arguments, followed by the expected net
    // price.
    struct Case {
        double list, first, second, third;
        int decimals;
        double net;
    };
    const Case cases[] = {
        {100, 10, 5, 2, 2, 83.79},     // 90, 85.5, 83.79
        {0.07, 15, 0, 0, 4, 0.0595},   // the demo's screws
        {33.333, 10, 10, 0, 2, 27.00}, // 29.9997 then 26.99973: rounded once
        {10, 0, 0, 0, 2, 10},          // no discount
        {19.99, 50, 50, 50, 3, 2.499}, // 9.995, 4.9975, 2.49875
        {0, 20, 0, 0, 2, 0},           // no list price
    };
    // The inputs are written into the failure message, since the cases have no names.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(supplierNetPrice(c.list, c.first, c.second, c.third, c.decimals), c.net)
            << c.list << " " << c.first << " " << c.second << " " << c.third;
}

// Checks the threshold rule without the window. The function gets the break being edited, the new
// value and the three thresholds, and returns 0 to accept or the number of the message to show.
TEST(SupplierThresholds, TheyRiseWithTheBreak)
{
    struct Case {
        int level;
        double value, acq2, acq3, acq4;
        int message;
    };
    // Equality is judged differently from break to break: the second may equal the third, and the
    // fourth may equal the third, but the third may not equal the second. A neighbour of 0 counts
    // as switched off and sets no limit, so 50 passes for break 2 when the third is 0.
    const Case cases[] = {
        {2, 20, 0, 10, 0, 263},  // above a non-zero third
        {2, 10, 0, 10, 0, 0},    // equal to the third
        {2, 50, 0, 0, 0, 0},     // no third
        {3, 10, 10, 0, 0, 264},  // equal to the second
        {3, 5, 10, 0, 0, 264},   // below the second
        {3, 30, 10, 0, 20, 264}, // above a non-zero fourth
        {3, 20, 10, 0, 20, 0},   // up to the fourth
        {3, 0, 10, 0, 0, 0},     // 0 switches the break off
        {4, 5, 10, 20, 0, 265},  // below the third
        {4, 20, 10, 20, 0, 0},   // equal to the third
        {4, 0, 10, 20, 0, 0},    // 0 switches break 4 off
    };
    for (const Case &c : cases)
        EXPECT_EQ(supplierThresholdMessage(c.level, c.value, c.acq2, c.acq3, c.acq4), c.message)
            << "break " << c.level << " value " << c.value;
}

// The fixture keeps the keys of two demo articles, screws with one price row and gloves whose list
// is still empty, and reads the price rows back by SQZ to check what the window saved.
class SupplierPricesTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The screws cost 0.0595 net, so prices need four decimals here; with two, the result
        // would be 0.06.
        GOptions().NumDecPrz = 4;
        // The numbers stay variants, so a missing article shows as null instead of 0, and they can
        // be passed on as query values without conversion.
        screws = scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'"));
        gloves = scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'GUA-NITRILE'"));
        ASSERT_FALSE(screws.isNull());
        ASSERT_FALSE(gloves.isNull());
        // The read takes the first row it gets, which is enough because the screws have a single
        // price row at this point.
        screwsRow = scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbArtForn WHERE NUMERO = ?"), {screws});
        ASSERT_FALSE(screwsRow.isNull());
    }
    void TearDown() override
    {
        // The runners are static and hold lambdas that capture local variables of a test by
        // reference. They are cleared before the base TearDown, so that no later window calls one
        // whose test has ended.
        frmSeekCF::setModalRunner({});
        ListDetailDialog::setModalRunner({});
        PickerTest::TearDown();
    }
    // Reads one column of a price row from the table, past the window's recordset. The column name
    // is joined into the text because a name cannot be a bound value. The result is null for an
    // empty column and also for a deleted row, which the deletion test uses.
    QVariant field(const QVariant &sqz, const QString &name)
    {
        return scalar(articoli(), QStringLiteral("SELECT ") + name + QStringLiteral(" FROM tbArtForn WHERE SQZ = ?"),
                      {sqz});
    }
    // Types into a box of the detail and leaves it.
    static void type(frmSeekAF &w, ui::MaskEdBox *box, int level, const QString &text)
    {
        // The text is set by program, so the changed mark is set by hand and the handler for
        // leaving the box is called directly. No keyboard focus is needed, and the recalculation
        // runs at once.
        box->setText(text);
        box->setDataChanged(true);
        w.breakBoxLeft(box, level);
    }

    // Read anew for each test by SetUp.
    QVariant screws, gloves, screwsRow;
};

TEST_F(SupplierPricesTest, TheDetailRecomputesTheBreaksAndRefusesFallingThresholds)
{
    ui::TestPrompt prompt;
    frmSeekAF w;
    // The first text is the caller's key: "1" opens the list for editing, while "101" in a later
    // test opens it for consultation. The article number selects the rows.
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), screws, 0, true), 0);
    EXPECT_EQ(w.windowTitle(), DizionMsg(940));
    EXPECT_EQ(w.tool(QStringLiteral("Conferma Listino")).Caption(), DizionMsg(1071));
    // Turning to the second tab locks the current row, and turning back saves and releases it. The
    // supplier tool is off in between, so the list cannot gain rows while one is being edited.
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    EXPECT_FALSE(w.tool(QStringLiteral("Fornitori")).Enabled());

    // break 1: 100 less 15 %
    type(w, w.MaskEdBox3, 1, QStringLiteral("100"));
    // Just the list price was typed: the 15 per cent comes from the demo row, and 100 less 15 is
    // 85.
    EXPECT_EQ(w.MaskEdBox4->Text(), QStringLiteral("85"));
    // break 3 from 10 pieces, at 100 less 20 % less 5 %
    type(w, w.MaskEdBox83, 3, QStringLiteral("10"));
    // The boxes are the break's list price and its first two discounts. 100 less 20 per cent is
    // 80, and 80 less 5 per cent is 76, the net price read from the table below.
    type(w, w.MaskEdBox86, 3, QStringLiteral("100"));
    type(w, w.MaskEdBox89, 3, QStringLiteral("20"));
    type(w, w.MaskEdBox50, 3, QStringLiteral("5"));
    // a second threshold above the third is refused and reset
    prompt.answer(ui::vbOK);
    // The 20 is compared with the 10 typed for break 3 a moment ago, which is not yet in the
    // table. The check therefore has to see the values being edited.
    type(w, w.MaskEdBox1, 2, QStringLiteral("20"));
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(prompt.texts().first(), DizionMsg(263));
    EXPECT_EQ(w.MaskEdBox1->Text(), QStringLiteral("0"));
    prompt.clear();
    // a fourth threshold of 0 is accepted
    type(w, w.MaskEdBox84, 4, QStringLiteral("0"));
    EXPECT_TRUE(prompt.texts().isEmpty());
    // The database checks below come after this line because leaving the detail is what writes the
    // row.
    w.SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w.rowLocked());
    EXPECT_TRUE(w.tool(QStringLiteral("Fornitori")).Enabled());

    EXPECT_DOUBLE_EQ(field(screwsRow, QStringLiteral("PREZZ_ACQU")).toDouble(), 85);
    // Break 3 is saved with its net price and threshold, while the refused threshold of break 2 is
    // stored as 0.
    EXPECT_DOUBLE_EQ(field(screwsRow, QStringLiteral("PREZZ_ACQ3")).toDouble(), 76);
    EXPECT_DOUBLE_EQ(field(screwsRow, QStringLiteral("ACQ3B")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(field(screwsRow, QStringLiteral("ACQ2B")).toDouble(), 0);
    // Saving stamps the row with the working day twice, as a date in DATA and as text in DATA1.
    EXPECT_EQ(field(screwsRow, QStringLiteral("DATA")).toDateTime().date(), QDate(2026, 3, 15));
    EXPECT_EQ(field(screwsRow, QStringLiteral("DATA1")).toString(), QStringLiteral("15-03-26"));
    w.Unload();
}

// Every demo price row's net prices are its list prices less the cascade of its discounts.
TEST_F(SupplierPricesTest, TheDemoNetPricesFollowTheCascade)
{
    // One query reads the four breaks of each price row. The column names come from
    // supplierBreakFields, so the test follows the same mapping from break to columns.
    QString fields = QStringLiteral("SQZ");
    for (int k = 1; k <= 4; ++k) {
        const SupplierBreakFields f = supplierBreakFields(k);
        fields += QStringLiteral(", ") + QStringList{f.list, f.discount1, f.discount2, f.discount3, f.net}.join(u',');
        // A break without a threshold column gets the constant 1. That keeps six columns for each
        // break, which the index below counts on, and makes the break count as switched on.
        fields += QStringLiteral(", ") + (f.threshold.isEmpty() ? QStringLiteral("1") : f.threshold);
    }
    const db::QueryResult r = run(articoli(), QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM tbArtForn"));
    ASSERT_GE(r.rowCount, 5);
    int breaks = 0;
    for (int i = 0; i < r.rowCount; ++i)
        for (int k = 0; k < 4; ++k) {
            // A row has 25 cells: SQZ and four groups of six. The net price of the second break in
            // the second row is cell 25 + 1 + 6 + 4 = 36.
            const auto cell = [&](int c) { return r.cells[i * 25 + 1 + k * 6 + c].toDouble(); };
            // A threshold of 0 switches the break off, so its prices are not compared.
            if (cell(5) <= 0)
                continue;
            ++breaks;
            EXPECT_DOUBLE_EQ(cell(4), supplierNetPrice(cell(0), cell(1), cell(2), cell(3), 4))
                << "row " << r.cells[i * 25].toString().toStdString() << " break " << k + 1;
        }
    // More breaks compared than rows means that at least one row had two of them, so the loop did
    // not check first breaks alone.
    EXPECT_GT(breaks, r.rowCount); // a demo row has a second break
}

TEST_F(SupplierPricesTest, TheEndOfValidity)
{
    ui::TestPrompt prompt;
    frmSeekAF w;
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), screws, 0, true), 0);
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    // clearing the box of a row without an end changes nothing
    w.MaskEdBox6->setText(QString());
    // The handler is called by hand after each change of text, as no focus really moves in the
    // test.
    w.MaskEdBox6_LostFocus();
    w.MaskEdBox6->setText(QStringLiteral("311226"));
    w.MaskEdBox6_LostFocus();
    w.SSTab1->setCurrentIndex(0);
    // The six digits 311226 are day, month and year, and become 31 December 2026 once the tab
    // change saves the row.
    EXPECT_EQ(field(screwsRow, QStringLiteral("DATAF")).toDateTime().date(), QDate(2026, 12, 31));
    // ClipText gives the digits without the separators of the mask, in the form they were typed.
    EXPECT_EQ(w.MaskEdBox6->ClipText(), QStringLiteral("311226"));
    // an emptied box empties the end
    w.SSTab1->setCurrentIndex(1);
    w.MaskEdBox6->setText(QString());
    w.MaskEdBox6_LostFocus();
    w.SSTab1->setCurrentIndex(0);
    // The cleared end is stored as null, so the row has no end at all, not an old or zero date.
    EXPECT_TRUE(field(screwsRow, QStringLiteral("DATAF")).isNull());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    w.Unload();
}

TEST_F(SupplierPricesTest, TheConsultationIsReadOnly)
{
    ui::TestPrompt prompt;
    frmSeekAF w;
    // Same article and same call as in the editing tests except for the caller's key, so the
    // differences below come from that key.
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("101"), QString(), QString(), screws, 0, true), 0);
    EXPECT_FALSE(w.tool(QStringLiteral("Fornitori")).Visible());
    EXPECT_FALSE(w.tool(QStringLiteral("Cancella")).Visible());
    EXPECT_EQ(w.tool(QStringLiteral("Listino Acquisto")).Text(), QStringLiteral("1"));
    // A sample of boxes from several breaks: prices, thresholds and a net price among them. The
    // object's name in the message tells which one was left open.
    for (ui::MaskEdBox *box : {w.MaskEdBox3, w.MaskEdBox1, w.MaskEdBox84, w.MaskEdBox4, w.MaskEdBox93, w.MaskEdBox2})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_FALSE(w.Check3->isEnabled());
    EXPECT_FALSE(w.MaskEdBox7->isEnabled());
    // the choice into the calling row is not built yet
    prompt.answer(ui::vbOK);
    // The answer was queued just before, since the click shows its box before it returns.
    w.tool(QStringLiteral("Conferma Listino")).Click();
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(prompt.texts().first(), DizionMsg(483));
    w.Unload();
}

TEST_F(SupplierPricesTest, TheCustomerFilterAndTheDeletion)
{
    ui::TestPrompt prompt;
    // The customer's code is looked up by name, so the test does not depend on how the demo data
    // numbers its customers.
    const QVariant customer =
        scalar(companyCatalogue(QStringLiteral("CLIENTI")),
               QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = 'EDILNORD COSTRUZIONI S.P.A.'"));
    ASSERT_FALSE(customer.isNull());
    // Copies article, supplier and name from the screws' row and adds the customer, with the mark
    // for the preferred supplier left blank. The window is opened after this, and so starts with
    // two rows.
    run(articoli(),
        QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, CODICE_CFC, CNT) "
                       "SELECT NUMERO, CODICE_CF, NOMINATIVO, ?, ' ' FROM tbArtForn WHERE SQZ = ?"),
        {customer, screwsRow});
    frmSeekAF w;
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), screws, 0, true), 0);
    EXPECT_EQ(w.DatSeekAF->Recordset()->RecordCount(), 2);
    // the rows reserved for a customer; the caption names him
    w.MaskEdBox7->setText(customer.toString());
    // Writing a customer into the box does not filter by itself in this test; the list is read
    // again with the box's content here.
    w.RequeryArtForn();
    ASSERT_EQ(w.DatSeekAF->Recordset()->RecordCount(), 1);
    EXPECT_EQ(w.GridCaption->text(), QStringLiteral("EDILNORD COSTRUZIONI S.P.A."));
    // The key is kept before the deletion, because the recordset will no longer be on this row
    // afterwards.
    const QVariant reserved = w.DatSeekAF->Recordset()->value(QStringLiteral("SQZ"));
    // deleting asks first; "No" keeps the row
    prompt.answer(ui::vbNo);
    w.tool(QStringLiteral("Cancella")).Click();
    // The row's own key serves as the test for its existence: a value after "No", null after
    // "Yes".
    EXPECT_FALSE(field(reserved, QStringLiteral("SQZ")).isNull());
    prompt.answer(ui::vbYes);
    w.tool(QStringLiteral("Cancella")).Click();
    EXPECT_TRUE(field(reserved, QStringLiteral("SQZ")).isNull());
    ASSERT_EQ(prompt.texts().size(), 2);
    EXPECT_EQ(prompt.texts().first(), DizionMsg(3));
    // A 0 in the customer box lifts the filter, and the remaining row is the screws' original one.
    w.MaskEdBox7->setText(QStringLiteral("0"));
    w.RequeryArtForn();
    EXPECT_EQ(w.DatSeekAF->Recordset()->RecordCount(), 1);
    w.Unload();
}

// The "Rif. Cl." button reserves the row for a customer; choosing the same one again lifts it.
TEST_F(SupplierPricesTest, TheCustomerButtonReservesAndLifts)
{
    ui::TestPrompt prompt;
    const QVariant customer =
        scalar(companyCatalogue(QStringLiteral("CLIENTI")),
               QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = 'EDILNORD COSTRUZIONI S.P.A.'"));
    ASSERT_FALSE(customer.isNull());
    frmSeekAF w;
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), screws, 0, true), 0);
    // The window is entered by hand in the register of open windows, which otherwise happens when
    // a row window opens the list. It is a local object, so it has to be taken out again before
    // the test ends.
    GWindows().Finestre.add(QStringLiteral("Duecentoqua"), &w);
    // Takes the place of the modal search: it moves to the wanted customer and confirms, so the
    // button's handler goes on as if a user had chosen.
    frmSeekCF::setModalRunner([&](frmSeekCF &search) {
        moveTo(search.DatSeekCF, QStringLiteral("CODICE"), customer);
        search.ConfermaCF();
    });
    // The first click finds no customer on the row and stores the chosen one. The second gets the
    // same customer from the same runner, and the equal code turns into 0.
    w.GridSeekAF_ButtonClick(12);
    EXPECT_EQ(field(screwsRow, QStringLiteral("CODICE_CFC")).toLongLong(), customer.toLongLong());
    w.GridSeekAF_ButtonClick(12);
    EXPECT_EQ(field(screwsRow, QStringLiteral("CODICE_CFC")).toLongLong(), 0);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    GWindows().Finestre.remove(QStringLiteral("Duecentoqua"));
    w.Unload();
}

// A row window of another subsystem opens the list by its key, registered while it is shown.
TEST_F(SupplierPricesTest, ARowWindowOpensTheListOfItsArticle)
{
    ui::TestPrompt prompt;
    const auto open = windowRequest<void(const QString &, const QString &, const QString &, const QVariant &,
                                         const QVariant &, bool)>(QStringLiteral("SeekArtForn"));
    ASSERT_TRUE(bool(open));
    // The checks inside the runner count only if it runs, so the number of windows shown is tested
    // afterwards.
    int shown = 0;
    // The runner is called while the window is open, the one moment when its registration and
    // contents can be checked. It ends the window through its own exit tool, as a user would.
    ListDetailDialog::setModalRunner([&](ListDetailDialog &d) {
        // The runner receives the base class, and the cast holds because the request opens a
        // frmSeekAF.
        auto &w = static_cast<frmSeekAF &>(d);
        ++shown;
        EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecentoqua")), &w);
        EXPECT_EQ(w.vrf->text(), QStringLiteral("3000"));
        EXPECT_EQ(w.DatSeekAF->Recordset()->RecordCount(), 1);
        EXPECT_FALSE(w.tool(QStringLiteral("Fornitori")).Visible());
        w.tool(QStringLiteral("Uscita")).Click();
        EXPECT_FALSE(w.isVisible());
    });
    open(QStringLiteral("3000"), QStringLiteral("S"), QStringLiteral("C"), screws, 0, true);
    EXPECT_EQ(shown, 1);
    // The entry is gone once the request returns, so the register keeps no pointer to a closed
    // window.
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecentoqua")), nullptr);
}

TEST_F(SupplierPricesTest, TheFirstSupplierIsPreferredAtOnceAndAnEmptyListHasNoDetail)
{
    ui::TestPrompt prompt;
    frmSeekAF w;
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), gloves, 0, true), 0);
    GWindows().Finestre.add(QStringLiteral("Duecentoqua"), &w);
    // With no price row there is nothing to lock or show, so the tab control goes back to the
    // list.
    w.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w.rowLocked());

    const QVariant supplier = scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                                     QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = ?"),
                                     {QStringLiteral("ACCIAIERIE VALBRENTA S.P.A.")});
    ASSERT_FALSE(supplier.isNull());
    // The same runner serves both clicks on the supplier tool below, so the second row is for the
    // same supplier as the first.
    frmSeekCF::setModalRunner([&](frmSeekCF &search) {
        moveTo(search.DatSeekCF, QStringLiteral("CODICE"), supplier);
        search.ConfermaCF();
    });
    w.tool(QStringLiteral("Fornitori")).Click();
    // The gloves had no price row before the click, so the one found here is the one just added.
    const QVariant first = scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbArtForn WHERE NUMERO = ?"), {gloves});
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(field(first, QStringLiteral("CNT")).toString(), QStringLiteral("x"));
    EXPECT_EQ(field(first, QStringLiteral("CODICE_CF")).toLongLong(), supplier.toLongLong());
    EXPECT_EQ(field(first, QStringLiteral("NOMINATIVO")).toString().trimmed(),
              QStringLiteral("ACCIAIERIE VALBRENTA S.P.A."));

    // a second supplier gets " "; confirming it makes it the preferred one
    w.tool(QStringLiteral("Fornitori")).Click();
    // The highest SQZ is the row added last.
    const QVariant second =
        scalar(articoli(), QStringLiteral("SELECT MAX(SQZ) FROM tbArtForn WHERE NUMERO = ?"), {gloves});
    EXPECT_TRUE(field(second, QStringLiteral("CNT")).toString().trimmed().isEmpty());
    EXPECT_EQ(field(first, QStringLiteral("CNT")).toString(), QStringLiteral("x"));
    // The confirmation works on the current row, so the list is put on the second row first. Its
    // mark is then set and the one on the first row removed.
    moveTo(w.DatSeekAF, QStringLiteral("SQZ"), second);
    w.tool(QStringLiteral("Conferma Listino")).Click();
    EXPECT_EQ(field(second, QStringLiteral("CNT")).toString(), QStringLiteral("x"));
    EXPECT_TRUE(field(first, QStringLiteral("CNT")).toString().trimmed().isEmpty());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    GWindows().Finestre.remove(QStringLiteral("Duecentoqua"));
    w.Unload();
}

TEST_F(SupplierPricesTest, ARowHeldOnTheDetailByOneWorkstationIsRefusedToAnotherNamingTheHolder)
{
    ui::TestPrompt prompt;
    frmSeekAF w;
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), screws, 0, true), 0);
    // A second holder of locks with its own access to ARTICOLI. hold() returns 0 when it gets the
    // row and -1 when it is refused.
    OtherWorkstation other(companyCatalogue(QStringLiteral("ARTICOLI")));
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    prompt.answer(ui::vbOK);
    EXPECT_EQ(other.hold(QStringLiteral("SELECT * FROM tbArtForn WHERE SQZ = ?"), screwsRow), -1);
    ASSERT_EQ(prompt.texts().size(), 1);
    // Just the labels are checked, since the values after them depend on the machine and login
    // that run the test.
    for (const char *named : {"Database Name: ", "LoginName: ", "HostName: "})
        EXPECT_TRUE(prompt.texts().first().contains(QLatin1String(named))) << named;
    prompt.clear();
    // Going back to the list frees the row, without which the other workstation could not take it
    // next.
    w.SSTab1->setCurrentIndex(0);

    // the other way round: the window stays on its list
    ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbArtForn WHERE SQZ = ?"), screwsRow), 0);
    prompt.answer(ui::vbOK);
    w.SSTab1->setCurrentIndex(1);
    // The refusal happens during the change of tab, so the control has to be back on the list with
    // no row locked, not on a detail that could not be saved.
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w.rowLocked());
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts().first().contains(QLatin1String("LoginName: ")));
    other.release();
    w.Unload();
}

// The demo's cutting disc has three suppliers, the usual one preferred. The supplier button
// of column 2 puts another supplier on a row; the confirmation moves the preference; on
// "Scheda" "Disponibile dal ..." dates the row and "Note" keeps its long text; activation
// re-reads the list unless a tool is working on it.
TEST_F(SupplierPricesTest, TheDiscsThreeSuppliers)
{
    ui::TestPrompt prompt;
    const QVariant disc =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'DIS-TAGLIO125'"));
    frmSeekAF w;
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), disc, 0, true), 0);
    GWindows().Finestre.add(QStringLiteral("Duecentoqua"), &w);
    // The shared pointer gives the test the window's own recordset, so the loop below also moves
    // the window's current row. Later steps place it again with moveTo.
    const db::RecordsetPtr rs = w.DatSeekAF->Recordset();
    ASSERT_EQ(rs->RecordCount(), 3);
    QStringList names, marks;
    // Names and marks are collected in the same pass, so equal positions in the two lists belong
    // to the same row.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        names << rs->value(QStringLiteral("NOMINATIVO")).toString().trimmed();
        marks << rs->value(QStringLiteral("CNT")).toString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("ACCIAIERIE VALBRENTA S.P.A."),
                                  QStringLiteral("CARTOTECNICA TORINESE S.R.L."),
                                  QStringLiteral("ELETTROFORNITURE ADRIATICHE S.R.L.")}));
    EXPECT_EQ(marks, (QStringList{QStringLiteral("x"), QStringLiteral(" "), QStringLiteral(" ")}));
    const auto rowOf = [&](const QString &name) {
        return scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbArtForn WHERE NUMERO = ? AND NOMINATIVO = ?"),
                      {disc, name});
    };
    // The three keys are looked up now, while the names still identify the rows. The supplier of
    // the second one is replaced a few lines further down.
    const QVariant acciaierie = rowOf(names[0]), cartotecnica = rowOf(names[1]), elettro = rowOf(names[2]);

    // column 2: the paper supplier's row goes to the carrier's firm
    const QVariant carrier = scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                                    QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = ?"),
                                    {QStringLiteral("TRASPORTI ROSSI & FIGLI S.R.L.")});
    ASSERT_FALSE(carrier.isNull());
    frmSeekCF::setModalRunner([&](frmSeekCF &search) {
        moveTo(search.DatSeekCF, QStringLiteral("CODICE"), carrier);
        search.ConfermaCF();
    });
    moveTo(w.DatSeekAF, QStringLiteral("SQZ"), cartotecnica);
    // Column 2 replaces the supplier on the current row and adds no row: code and name change
    // under the same SQZ. The grid then stands on the next column.
    w.GridSeekAF_ButtonClick(2);
    EXPECT_EQ(field(cartotecnica, QStringLiteral("CODICE_CF")).toLongLong(), carrier.toLongLong());
    EXPECT_EQ(field(cartotecnica, QStringLiteral("NOMINATIVO")).toString().trimmed(),
              QStringLiteral("TRASPORTI ROSSI & FIGLI S.R.L."));
    EXPECT_EQ(w.GridSeekAF->Col(), 3);

    // the confirmation makes the electrical supplier the preferred one, and only it
    moveTo(w.DatSeekAF, QStringLiteral("SQZ"), elettro);
    w.tool(QStringLiteral("Conferma Listino")).Click();
    EXPECT_EQ(field(elettro, QStringLiteral("CNT")).toString(), QStringLiteral("x"));
    EXPECT_TRUE(field(acciaierie, QStringLiteral("CNT")).toString().trimmed().isEmpty());
    // Counts the marks over the whole article, which would also show a third row marked by
    // mistake.
    EXPECT_EQ(
        scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbArtForn WHERE NUMERO = ? AND CNT = 'x'"), {disc})
            .toInt(),
        1);

    // on "Scheda": available from the working date, and the long notes
    moveTo(w.DatSeekAF, QStringLiteral("SQZ"), acciaierie);
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    // The box is ticked by program and its click handler called after it, because the handler is
    // what fills in the date.
    w.Check3->setChecked(true);
    w.Check3_Click();
    EXPECT_EQ(w.MaskEdBox42->Text(), QStringLiteral("15-03-26"));
    // The hook receives the notes window in place of the user, writes the text and closes it. The
    // previous hook is kept and put back right after the click, so it does not outlast this test.
    const NotesWindowHook previous = setNotesWindowHook([&](frmVAgend &notes) {
        notes.setText(QStringLiteral("Consegna in 48 ore"));
        notes.close();
    });
    w.tool(QStringLiteral("Note")).Click();
    setNotesWindowHook(previous);
    // Availability, its date and the notes are read from the table after this line, since the
    // return to the list saves the row.
    w.SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w.rowLocked());
    EXPECT_TRUE(field(acciaierie, QStringLiteral("DISP")).toBool());
    EXPECT_EQ(field(acciaierie, QStringLiteral("DATA2")).toString(), QStringLiteral("15-03-26"));
    EXPECT_TRUE(field(acciaierie, QStringLiteral("NOTE_VARIE")).toString().contains(QStringLiteral("48 ore")));

    // another workstation's change shows on activation, not while a tool works on the list
    run(articoli(), QStringLiteral("UPDATE tbArtForn SET PREZZ_ACQU = 0.77 WHERE SQZ = ?"), {elettro});
    // A non-empty tag on the grid tells the activation that a tool is at work, so it does not read
    // the list again and the old price of 0.92 stays in view.
    w.GridSeekAF->setTag(QStringLiteral("X"));
    w.Form_Activate();
    moveTo(w.DatSeekAF, QStringLiteral("SQZ"), elettro);
    EXPECT_DOUBLE_EQ(w.DatSeekAF->Recordset()->value(QStringLiteral("PREZZ_ACQU")).toDouble(), 0.92);
    w.GridSeekAF->setTag(QString());
    w.Form_Activate();
    // Reading the list again keeps the current row: the window is still on the electrical
    // supplier, now with the 0.77 written from outside.
    EXPECT_EQ(w.DatSeekAF->Recordset()->value(QStringLiteral("SQZ")), elettro);
    EXPECT_DOUBLE_EQ(w.DatSeekAF->Recordset()->value(QStringLiteral("PREZZ_ACQU")).toDouble(), 0.77);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    GWindows().Finestre.remove(QStringLiteral("Duecentoqua"));
    w.Unload();
}

// The double click in the article master's list: the chosen supplier becomes the current one
// and its prices go into the master's article record; on no row it says so.
TEST_F(SupplierPricesTest, TheDoubleClickGivesTheMasterTheChosenSuppliersPrices)
{
    ui::TestPrompt prompt;
    const QVariant disc =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'DIS-TAGLIO125'"));
    // A plain widget stands for the article master. The double click finds it through the register
    // under "Uno", and its data control by the object name, so both texts have to match.
    QWidget master;
    auto *articles = new ui::DataControl(&master);
    articles->setObjectName(QStringLiteral("DatArticol"));
    auto article = std::make_shared<db::Recordset>();
    // Opened for optimistic updating, because the double click writes the chosen supplier and
    // prices into this record.
    article->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), articoli(), db::adOpenKeyset,
                  db::adLockOptimistic, {disc});
    articles->setRecordset(article);
    GWindows().Finestre.add(QStringLiteral("Uno"), &master);
    frmSeekAF w;
    ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), disc, 0, true), 0);
    const QVariant elettro =
        scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbArtForn WHERE NUMERO = ? AND NOMINATIVO = ?"),
               {disc, QStringLiteral("ELETTROFORNITURE ADRIATICHE S.R.L.")});
    moveTo(w.DatSeekAF, QStringLiteral("SQZ"), elettro);
    // The expected values are read from the table before the double click, so they do not depend
    // on what it writes.
    const QVariant supplier = field(elettro, QStringLiteral("CODICE_CF"));
    const double price = field(elettro, QStringLiteral("PREZZ_ACQU")).toDouble();
    w.GridSeekAF_DblClick();
    EXPECT_EQ(field(elettro, QStringLiteral("CNT")).toString(), QStringLiteral("x"));
    EXPECT_EQ(article->value(QStringLiteral("CODICE_CF")).toLongLong(), supplier.toLongLong());
    // The supplier's net price goes into two fields of the article, PREZZ_VEN1 and PREZZ_ACQU, and
    // the list price into PREZZ_LIST.
    EXPECT_DOUBLE_EQ(article->value(QStringLiteral("PREZZ_VEN1")).toDouble(), price);
    EXPECT_DOUBLE_EQ(article->value(QStringLiteral("PREZZ_ACQU")).toDouble(), price);
    EXPECT_DOUBLE_EQ(article->value(QStringLiteral("PREZZ_LIST")).toDouble(),
                     field(elettro, QStringLiteral("PREZZ_LIST")).toDouble());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    // past the list's end there is no supplier to take
    w.DatSeekAF->Recordset()->MoveLast();
    w.DatSeekAF->Recordset()->MoveNext();
    prompt.answer(ui::vbOK);
    w.GridSeekAF_DblClick();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(260)});
    // Drops what is still pending in the master's record, as the test has compared its values and
    // has no need to save them.
    article->CancelUpdate();
    GWindows().Finestre.remove(QStringLiteral("Uno"));
}

} // namespace
