// Invoices into a bank-receipt record through the document search: instalments summed by due
// date, five invoices fill the receipt and close the window, a sixth is refused, credit
// notes go on the receipt without being marked collected.
#include "LookupFixture.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "lookup/SeekDoc.h"
#include "lookup/frmSeekFF.h"
#include "platform/widgets/DataGrid.h"

namespace
{

// Paths of the databases addInvoice() writes to: the document rows go into the tbMov tables of the
// first, their instalments into tbSosp of the second.
const QString receiptFatture = QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf");
const QString receiptAnni = QStringLiteral("DITTE\\DITTA001\\ANNI.mdf");

// SetUp() fills the empty record by position in this list, so the order matters: 1 is NUMERO_RB, 8
// to 12 are TOTALE1 to TOTALE5 and 13 is IMPORTO. A column inserted further up shifts those
// indexes.
const QStringList receiptColumns{"NUMERO",     "NUMERO_RB", "NUMERO_SCAD", "SCADENZA1", "SCADENZA2", "SCADENZA3",
                                 "SCADENZA4",  "SCADENZA5", "TOTALE1",     "TOTALE2",   "TOTALE3",   "TOTALE4",
                                 "TOTALE5",    "IMPORTO",   "NUMERO_FATT", "TIPOMOV",   "TIPO_CF",   "CODICE_CF",
                                 "NOMINATIVO", "ESTERO",    "GESTPART",    "RITENUTA"};

// A fake caller takes the place of the receipt window and holds its one-row record. A test writes
// documents with addInvoice(), picks them in the search with confirm(), then checks the receipt
// through field(), the document's own RUNDOC through rundoc() and the messages through
// ui::TestPrompt. addInvoice() and rundoc() take the table kinds FV and NA, while confirm() takes
// the search kinds V and N.
class ReceiptTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns from that function alone, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Must agree with the suffix 26 that addInvoice() and rundoc() put into their table names.
        GSession().AnnoTab = QStringLiteral("26");
        GSession().DataLavoro = QStringLiteral("150326");
        GSession().ElencoAnni = {QStringLiteral("2026"), QStringLiteral("2025")};
        GLocale().FmtData = QStringLiteral("ddmmyy");
        caller = std::make_unique<FakeCaller>(QStringLiteral("Trenta"));
        // Columns not assigned below stay null. The invoice counter and the amounts start as
        // numeric zeros.
        QVariantList empty(receiptColumns.size());
        empty[1] = 0;
        empty[13] = 0.0;
        for (int i = 8; i <= 12; ++i)
            empty[i] = 0.0;
        receipt = caller->data("DatEstr", listOf(receiptColumns, {empty}));
        caller->combo("Combo1")->addItem(QStringLiteral("Ricevuta Bancaria"));
        caller->combo("Combo2")->addItem(QStringLiteral("Cumulativa"));
        invoicesOnReceipt = caller->text("Text1");
        collected = caller->check("Check2", false);
    }
    void TearDown() override
    {
        // The observer set by confirm() refers to locals of a call that has already returned, so
        // it is removed before the rest is torn down.
        setSeekDocObserver({});
        caller.reset();
        LookupTest::TearDown();
    }

    // An invoice of a customer (9001 unless said) with instalments (amount, due date).
    void addInvoice(const QString &kind, int number, const QString &date, double total,
                    const QList<QPair<double, QDate>> &instalments, int customer = 9001)
    {
        // a number is unique in the year's table: the demo company's invoice of that number gives way
        execute(receiptFatture, "DELETE FROM tbMov" + kind + "26 WHERE NUMERO = ? AND NUMEROBIS = ''", {number});
        // RUNDOC starts at 0, so a 1 read later by rundoc() was set after this insert. The kind is
        // joined into the text because a table name cannot be a bound parameter.
        execute(receiptFatture,
                "INSERT INTO tbMov" + kind +
                    "26 (NUMERO, DATA, CODICE_CF, NOMIN_CF, TOTXXX, TIPO_CAUS, CLFR_CAUS, RUNDOC, ESTERO, GESTPART, "
                    "RITENUTA) VALUES (?, ?, ?, 'ROSSI SRL', ?, 'S', 'C', 0, 0, 1, 0)",
                {number, date, customer, total});
        // NUMRATA is 1 on every row, so the instalments of an invoice are told apart by due date,
        // not by number. CNT is N for the kind NA and V for the others.
        for (const auto &[amount, due] : instalments)
            execute(receiptAnni,
                    "INSERT INTO tbSosp (CNT, CODICE_CF, NOMIN_CF, NUMERO, DATA, TIPO, DATA_SCAD, TOTXXX, NUMRATA) "
                    "VALUES (?, ?, 'ROSSI SRL', ?, ?, 'RB', ?, ?, 1)",
                    {kind == "NA" ? "N" : "V", customer, number, date, QDateTime(due, QTime(0, 0)), amount});
    }

    // Opens the search on the kind and confirms the invoices of these numbers one by one, as
    // the receipt window shows its Text1 bound to NUMERO_FATT; the prompts go to `prompt`.
    void confirm(const QString &kind, const QList<int> &numbers, bool *closed = nullptr, long party = 9001)
    {
        // Set before SeekDoc() opens the window. The lambda captures by reference, so it has to
        // run before confirm() returns.
        setSeekDocObserver([&](frmSeekFF &w) {
            ui::Tool &year = w.ActiveBarPrc->Bands("Principale").Tools("Anno");
            w.ActiveBarPrc_ComboSelChange(&year);
            for (int number : numbers) {
                const db::RecordsetPtr list = w.DatSeekFF->Recordset();
                // Each search starts from the first row, so numbers can come in any order and the
                // same one can be picked twice, as {4, 4} is.
                list->MoveFirst();
                list->Find("NUMERO = " + QString::number(number));
                // A failed ASSERT leaves just the lambda: the remaining numbers are skipped and
                // *closed is not written, but the test body still goes on to its own checks.
                ASSERT_FALSE(list->Eof()) << number;
                w.ConfermaFF();
                invoicesOnReceipt->setText(field("NUMERO_FATT").toString());
            }
            if (closed)
                *closed = !w.loaded();
        });
        SeekDoc(kind, party, QString());
    }

    QVariant field(const QString &name) { return (*receipt->Recordset())[name].Value(); }
    // The customer must be the one the invoice was added with, since both values select the row:
    // invoice 2 of customer 9002 is not found under the default 9001.
    int rundoc(const QString &kind, int number, int customer = 9001)
    {
        return session(receiptFatture)
            ->execute("SELECT RUNDOC FROM tbMov" + kind + "26 WHERE NUMERO = ? AND CODICE_CF = ?", {number, customer})
            .cells.value(0)
            .toInt();
    }

    std::unique_ptr<FakeCaller> caller;
    ui::DataControl *receipt = nullptr;
    QLineEdit *invoicesOnReceipt = nullptr;
    QCheckBox *collected = nullptr;
};

// Invoices 1 and 2 share three due dates and add up date by date: 100 + 200 = 300 for April and
// for May, 100.5 + 200 = 300.5 for June, 900.5 in all. Invoice 3 has two dates and is refused, so
// the count stays 2 and its 80 is missing from IMPORTO.
TEST_F(ReceiptTest, InstalmentsAreSummedByDueDate)
{
    const QList<QPair<double, QDate>> three{
        {100, QDate(2026, 4, 30)}, {100, QDate(2026, 5, 31)}, {100.5, QDate(2026, 6, 30)}};
    addInvoice("FV", 1, "100326", 300.5, three);
    addInvoice("FV", 2, "110326", 600,
               {{200, QDate(2026, 4, 30)}, {200, QDate(2026, 5, 31)}, {200, QDate(2026, 6, 30)}});
    addInvoice("FV", 3, "120326", 80, {{40, QDate(2026, 4, 30)}, {40, QDate(2026, 5, 31)}});
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // 347: two instalments where the receipt has three
    confirm("V", {1, 2, 3});
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(347)});
    EXPECT_EQ(field("NUMERO_RB").toInt(), 2);
    EXPECT_EQ(field("NUMERO_SCAD").toInt(), 3);
    EXPECT_DOUBLE_EQ(field("TOTALE1").toDouble(), 300);
    EXPECT_DOUBLE_EQ(field("TOTALE3").toDouble(), 300.5);
    EXPECT_DOUBLE_EQ(field("TOTALE4").toDouble(), 0);
    EXPECT_DOUBLE_EQ(field("IMPORTO").toDouble(), 900.5);
    EXPECT_EQ(field("SCADENZA1").toString(), "300426");
    // One entry per accepted invoice, number and date joined by a hyphen: 1 with DATA 100326
    // becomes 1-10/03/26. TIPOMOV likewise gains one letter for each.
    EXPECT_EQ(field("NUMERO_FATT").toString(), "1-10/03/26 2-11/03/26");
    EXPECT_EQ(field("TIPOMOV").toString(), "VV");
    EXPECT_EQ(field("TIPO_CF").toString(), "C");
    EXPECT_EQ(field("NOMINATIVO").toString(), "ROSSI SRL");
    EXPECT_EQ(rundoc("FV", 1), 1);
    EXPECT_EQ(rundoc("FV", 3), 0);
    EXPECT_TRUE(collected->isChecked());
}

// Invoice n is worth 100 * n, so five of them give 100 + 200 + 300 + 400 + 500 = 1500.
TEST_F(ReceiptTest, FiveInvoicesFillTheReceiptAndASixthIsRefused)
{
    for (int n = 1; n <= 6; ++n)
        addInvoice("FV", n, "100326", 100 * n, {{100.0 * n, QDate(2026, 4, 30)}});
    // No answer is queued for the first five invoices. The single text expected at the end also
    // shows that they raised no message.
    ui::TestPrompt prompt;
    bool closed = false;
    confirm("V", {1, 2, 3, 4, 5}, &closed);
    EXPECT_TRUE(closed); // the fifth invoice closes the search
    EXPECT_EQ(field("NUMERO_RB").toInt(), 5);
    EXPECT_DOUBLE_EQ(field("IMPORTO").toDouble(), 1500);
    EXPECT_EQ(field("TIPOMOV").toString(), "VVVVV");

    prompt.answer(ui::vbOK); // the receipt is full
    confirm("V", {6});
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(10472)});
    EXPECT_EQ(field("NUMERO_RB").toInt(), 5);
    EXPECT_EQ(rundoc("FV", 6), 0);
}

// The amount still counts on the receipt, as -50, but RUNDOC stays 0, where an accepted invoice of
// kind V gets 1.
TEST_F(ReceiptTest, CreditNotesAreNotMarkedCollected)
{
    addInvoice("NA", 4, "100326", -50, {{-50, QDate(2026, 4, 30)}});
    ui::TestPrompt prompt;
    confirm("N", {4});
    EXPECT_EQ(field("TIPOMOV").toString(), "N");
    EXPECT_DOUBLE_EQ(field("IMPORTO").toDouble(), -50);
    EXPECT_EQ(rundoc("NA", 4), 0);
}

// A receipt collects one customer's invoices, each once: another customer's invoice and a
// credit note chosen a second time are refused and change nothing.
TEST_F(ReceiptTest, OneCustomerAndEachInvoiceOnce)
{
    const QList<QPair<double, QDate>> april{{100, QDate(2026, 4, 30)}};
    addInvoice("FV", 1, "100326", 100, april);
    addInvoice("FV", 2, "100326", 100, april, 9002);
    addInvoice("NA", 4, "110326", -30, {{-30, QDate(2026, 4, 30)}});
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // Party 0 in place of 9001 lets the list hold the invoices of both customers, so the refusal
    // comes from ConfermaFF() and not from a row that cannot be found.
    confirm("V", {1, 2}, nullptr, 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(10474)});
    EXPECT_EQ(field("NUMERO_RB").toInt(), 1);
    EXPECT_EQ(rundoc("FV", 2, 9002), 0);

    // Drops the earlier message, so the next comparison sees just what the credit note raises.
    prompt.clear();
    prompt.answer(ui::vbOK);
    confirm("N", {4, 4});
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(10475)});
    EXPECT_EQ(field("NUMERO_RB").toInt(), 2);
    EXPECT_EQ(field("TIPOMOV").toString(), "VN");
    // 100 - 30 = 70. Counting the credit note twice would give 40.
    EXPECT_DOUBLE_EQ(field("IMPORTO").toDouble(), 70);
    EXPECT_EQ(field("NUMERO_FATT").toString(), "1-10/03/26 4-11/03/26");
}

TEST_F(ReceiptTest, ConfirmingWithoutARowChangesNothing)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // 5: no current row (the list is empty)
    // The observer is set directly because confirm() would stop at its Eof() assertion before
    // reaching ConfermaFF().
    setSeekDocObserver([](frmSeekFF &w) { w.ConfermaFF(); });
    SeekDoc("V", 9001, QString());
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
    EXPECT_EQ(field("NUMERO_RB").toInt(), 0);
}

} // namespace
