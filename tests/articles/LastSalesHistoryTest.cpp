// The history limit of the last sale prices on the demo company's articles and customers: the
// five newest of a customer, article and pricing mode stay, by the sale's date read in the
// installation's order (month first for "US"); a row held by another connection stays for a
// later call; and the
// picker takes a chosen sale over, its factors into the article and the quantity.
#include "PickerFixture.h"

#include "articles/engine/LastSalesHistory.h"
#include "articles/frmPrdUV.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DataControl.h"

#include <algorithm>

namespace
{

// Fixture for one article, SMR-125, and one customer. Tests write rows straight into tbUltVend, so
// each decides how many sales exist before trimLastSalesHistory or the picker sees them; what
// remains is then read back from the table.
class LastSalesHistoryTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the catalogues are read.
        if (IsSkipped() || HasFatalFailure())
            return;
        grinder =
            scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'SMR-125'")).toLongLong();
        customer =
            scalar(companyCatalogue(QStringLiteral("CLIENTI")), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti"))
                .toLongLong();
        // A lookup that finds nothing converts to 0, so these checks stop the test before sales
        // are written under an invalid key.
        ASSERT_GT(grinder, 0);
        ASSERT_GT(customer, 0);
        connection.Open(articoli());
    }
    // The locale and options are global and outlive the test. The date test ends on its "US" pass,
    // so without this reset the next test would have its day-first dates read as month first.
    void TearDown() override
    {
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GOptions().NoFatMlt = 0;
        frmPrdUV::setModalRunner({});
        PickerTest::TearDown();
    }
    // The date is stored as the text given, so the caller must already have put it in the
    // installation's order. List and final price are the same.
    void addSale(const QString &date, bool discountMode, double price)
    {
        run(articoli(),
            QStringLiteral(
                "INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_LIST, PREZZ_VEND, RICARSCON, DATA, QUANTITA) "
                "VALUES (?, ?, ?, ?, ?, ?, 1)"),
            {grinder, customer, price, price, discountMode ? 1 : 0, date});
    }
    // The dates of the customer's sales of the grinder in one mode, in date order as stored
    // (day first).
    QStringList dates(bool discountMode)
    {
        const db::QueryResult r =
            run(articoli(),
                QStringLiteral("SELECT DATA FROM tbUltVend WHERE CODICE_CF = ? AND NUMERO = ? AND RICARSCON = ?"),
                {customer, grinder, discountMode ? 1 : 0});
        QStringList out;
        for (const QVariant &v : r.cells)
            out << v.toString();
        // Orders by a year, month, day key cut from the text: "05/03/26" becomes "260305".
        // Two-digit years compare correctly only within one century.
        std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
            return a.mid(6, 2) + a.mid(3, 2) + a.left(2) < b.mid(6, 2) + b.mid(3, 2) + b.left(2);
        });
        return out;
    }

    qlonglong grinder = 0, customer = 0;
    db::Connection connection;
};

// Of the seven sales, 02/12/25 and 12/01/26 are the oldest and must go. Read month first, 12/01/26
// would be the first of December and would stay.
TEST_F(LastSalesHistoryTest, TheFiveNewestOfTheModeStayByTheirDatesInTheInstallationsOrder)
{
    // written out of date order, day first; day and month read the other way would keep other
    // rows
    const QStringList written{"12/01/26", "01/02/26", "05/03/26", "11/02/26", "02/12/25", "20/03/26", "03/02/26"};
    // a US installation stores them month first
    const auto stored = [](const QString &dayFirst, bool us) {
        // Swaps the first two fields and keeps the rest from the second slash: "05/03/26" becomes
        // "03/05/26".
        return us ? dayFirst.mid(3, 2) + u'/' + dayFirst.left(2) + dayFirst.mid(5) : dayFirst;
    };
    for (const bool us : {false, true}) {
        SCOPED_TRACE(us ? "US" : "IT");
        // Clears both modes for every customer, so the second pass doesn't count rows left by the
        // first.
        run(articoli(), QStringLiteral("DELETE FROM tbUltVend WHERE NUMERO = ?"), {grinder});
        GLocale().Iso = us ? QStringLiteral("US") : QStringLiteral("IT");
        GLocale().FmtData = us ? QStringLiteral("mmddyy") : QStringLiteral("ddmmyy");
        for (const QString &date : written)
            addSale(stored(date, us), true, 10);
        // These two are older than all the others, so a trim that ignored the mode would delete
        // them first and return 4 instead of 2.
        addSale(stored(QStringLiteral("01/01/20"), us), false, 9);
        addSale(stored(QStringLiteral("02/01/20"), us), false, 9);
        EXPECT_EQ(trimLastSalesHistory(connection, customer, grinder, true), 2);
        QStringList kept, left = dates(true);
        for (const char *date : {"01/02/26", "03/02/26", "11/02/26", "05/03/26", "20/03/26"})
            kept << stored(QLatin1String(date), us);
        // Both lists are sorted as plain text because dates() builds its key day first, which puts
        // month-first rows in another order.
        kept.sort();
        left.sort();
        EXPECT_EQ(left, kept);
        EXPECT_EQ(dates(false).size(), 2) << "the other mode is untouched";
        // With five rows left, a repeated call finds nothing to delete.
        EXPECT_EQ(trimLastSalesHistory(connection, customer, grinder, true), 0);
    }
}

// Seven sales leave 1 and 2 March as surplus. The first is locked, so only the second goes and six
// rows remain until the lock is released.
TEST_F(LastSalesHistoryTest, ARowHeldElsewhereStaysAndTheRestIsTrimmed)
{
    for (int day = 1; day <= 7; ++day)
        addSale(QStringLiteral("%1/03/26").arg(day, 2, 10, QLatin1Char('0')), true, 10 + day);
    const QVariant oldest = scalar(
        articoli(), QStringLiteral("SELECT SQZ FROM tbUltVend WHERE NUMERO = ? AND DATA = '01/03/26'"), {grinder});
    // The lock needs a connection and transaction of its own, kept open across the trim call.
    db::Connection other;
    other.Open(articoli());
    other.BeginTrans();
    db::Recordset held;
    held.Open(QStringLiteral("SELECT * FROM tbUltVend WHERE SQZ = ?"), other, db::adOpenKeyset, db::adLockPessimistic,
              {oldest});
    ASSERT_FALSE(held.Eof());
    trimLastSalesHistory(connection, customer, grinder, true);
    EXPECT_EQ(dates(true), (QStringList{"01/03/26", "03/03/26", "04/03/26", "05/03/26", "06/03/26", "07/03/26"}));
    // The recordset and transaction must both end before the next call, which can then delete the
    // sixth row.
    held.Close();
    other.RollbackTrans();
    // a later call takes it
    EXPECT_EQ(trimLastSalesHistory(connection, customer, grinder, true), 1);
    EXPECT_EQ(dates(true), (QStringList{"03/03/26", "04/03/26", "05/03/26", "06/03/26", "07/03/26"}));
}

TEST_F(LastSalesHistoryTest, AChosenSaleIsTakenOverWithItsFactors)
{
    ui::TestPrompt prompt;
    GOptions().NoFatMlt = 1;
    run(articoli(), QStringLiteral("DELETE FROM tbUltVend WHERE NUMERO = ?"), {grinder});
    // The figures agree: 12.5 less 10% is 11.25, and times the factors 2 and 3 gives 67.5. The
    // third factor is 0 and doesn't multiply.
    run(articoli(),
        QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_LIST, SCON_RICAR, SCONTO1, SCONTO2, FATMLT1, "
                       "FATMLT2, FATMLT3, PREZZ_VEND, RICARSCON, DATA, QUANTITA) "
                       "VALUES (?, ?, 12.5, 10, 0, 0, 2, 3, 0, 67.5, 1, '10/03/26', 6)"),
        {grinder, customer});
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &picker) {
        picker.vrf7->setText(QString::number(customer));
        moveToCode(picker, QStringLiteral("SMR-125"));
        // A price unlike the sale's 12,50, so a takeover that should not happen would show.
        picker.MaskEdBox2->setText(QStringLiteral("14"));
        // without a chosen row: message 5 and nothing changes
        picker.MaskEdBox1->setText(QStringLiteral("5"));
        // Stepping past the last record leaves the recordset without a current row when the window
        // closes.
        frmPrdUV::setModalRunner([](frmPrdUV &w) {
            w.DatUV->Recordset()->MoveLast();
            w.DatUV->Recordset()->MoveNext();
            w.hide();
        });
        // The answer is queued first because the message appears while the click is still being
        // handled.
        prompt.answer(ui::vbOK);
        picker.toolById(11).Click();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
        EXPECT_EQ(picker.MaskEdBox2->text(), QStringLiteral("14"));
        EXPECT_EQ(picker.MaskEdBox1->text(), QStringLiteral("5"));
        frmPrdUV::setModalRunner([](frmPrdUV &w) { emit w.GridUV->DblClick(); });
        picker.toolById(11).Click();
        // The typed quantity 5 is multiplied by the factors: 5 x 2 x 3 = 30.
        EXPECT_EQ(picker.MaskEdBox1->text(), QStringLiteral("30"));
        EXPECT_EQ(picker.MaskEdBox2->text(), QStringLiteral("12,50"));
        EXPECT_EQ(picker.MaskEdBox3->text(), QStringLiteral("10"));
    });
    // Read from the table rather than the picker, to show that the sale's first two factors were
    // stored in the article.
    const db::QueryResult article =
        run(articoli(), QStringLiteral("SELECT VALORE1, VALORE2 FROM tbArticoli WHERE NUMERO = ?"), {grinder});
    ASSERT_EQ(article.rowCount, 1);
    EXPECT_EQ(article.cells.value(0).toDouble(), 2);
    EXPECT_EQ(article.cells.value(1).toDouble(), 3);
}

} // namespace
