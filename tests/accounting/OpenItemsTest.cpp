// Open items of a journal entry, the unpaid flow, and the corrections of single instalments
// from a document's slots (CalcPartScad) and the change of a document's payment term
// (CambioPagam).
#include "PaymentFixture.h"
#include "accounting/ElabPartDoc.h"
#include "core/GlobalFolders.h"
#include "core/GlobalWindows.h"
#include "platform/ui/TestPrompt.h"

#include "accounting/engine/terms/PaymentTerms.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"

#include <QCheckBox>
#include <QWidget>

namespace
{

// Runs the open-item routines on the company's catalogue and reads the tables back. A test first
// writes a payment term with term(), which the routines look up by its code, then has CalcPg
// create the items in tbPartite through openItems(). The correction test also needs schedule(),
// which fills tbSosp for the same document, because CalcPartScad works on rows of either table.
// The last two tests work mainly on records built in memory, with a terms list or a registered
// main window beside them.
const QString openItemsAnni = companyFile("ANNI.mdf");

class OpenItemsTest : public PaymentTest
{
protected:
    // The open items of entry `numreg` for document `document` of 15 March 2024.
    int openItems(qint32 numreg, qint32 document, double amount, short unpaid = 0, qint32 party = customer,
                  const QString &side = QStringLiteral("D"))
    {
        // CalcPg takes these as variables and changes some: the kind goes in as 1001 and comes
        // back as 1000, which is why it is kept in lastKind after the call.
        QString kind = QStringLiteral("1001"), date = QStringLiteral("15032024"), sideText = side;
        QString type = QStringLiteral("FATTURA VENDITA");
        qint32 code = 901, second = party;
        double vat = 0, causal = 1;
        QVariant totInd, protocol = 12;
        short noQuestions = 0, purchase = 0;
        // The document number of this record ends up as the supplier's invoice number (FATTFORN)
        // on a supplier's items.
        db::RecordsetPtr target, source = head({{"TOTIVA", 0.0}, {"NUMDOC", "F-9"}});
        const int result = CalcPg(kind, numreg, date, document, sideText, code, second, type, amount, vat, totInd,
                                  target, source, causal, protocol, noQuestions, unpaid, purchase);
        lastKind = kind;
        return result;
    }
    QString lastKind;
};

TEST_F(OpenItemsTest, EntryOpenItems)
{
    // Two instalments at the ends of the months: a document of 15 March is due on 31 March and 30
    // April, and 200 splits into 100 and 100.
    term(901, 2, 2, 0, 2);
    ASSERT_EQ(openItems(55, 123, 200), 0);
    EXPECT_EQ(lastKind, "1000");
    const QList<QVariantList> items =
        rows(openItemsAnni,
             "SELECT NUMPART, NUMDOC, DATADOC, SOGGETTO, CODICE_CF, DARE, AVERE, TOTDOC, NOTE, DATA_SCAD, NUMRATA, "
             "NUMPROT, TOTSALDO FROM tbPartite WHERE NUMREG = 55 ORDER BY NUMRATA");
    ASSERT_EQ(items.size(), 2);
    // The item's number is made of the year and the document number filled up to six digits: 24
    // and 123 give 24/000123.
    EXPECT_EQ(items[0].mid(0, 5), (QVariantList{"24/000123", 123, "15032024", 0, 1}));
    EXPECT_EQ(items[0][5].toDouble(), 100.0);
    // The side not used stays Null, not 0; the supplier's items below show the same on the debit
    // side.
    EXPECT_TRUE(items[0][6].isNull());
    EXPECT_EQ(items[0][8].toString(), "FATTURA VENDITA");
    EXPECT_EQ(items[0][9].toString(), "310324");
    EXPECT_EQ(items[1][9].toString(), "300424");
    EXPECT_EQ(items[1][11].toInt(), 12);
    // TOTSALDO is the whole 200 on the second instalment too, not its share of 100.
    EXPECT_EQ(items[1][12].toDouble(), 200.0);

    // a supplier's items: side 1 with the supplier's invoice number, on the credit side
    ASSERT_EQ(openItems(56, 124, 300, 0, -supplier, "A"), 0);
    const QList<QVariantList> supplierItems =
        rows(openItemsAnni, "SELECT SOGGETTO, CODICE_CF, FATTFORN, DARE, AVERE FROM tbPartite WHERE NUMREG = 56");
    ASSERT_EQ(supplierItems.size(), 2);
    EXPECT_EQ(supplierItems[0][0].toInt(), 1);
    EXPECT_EQ(supplierItems[0][1].toInt(), supplier);
    EXPECT_EQ(supplierItems[0][2].toString(), "F-9");
    EXPECT_TRUE(supplierItems[0][3].isNull());
    EXPECT_EQ(supplierItems[0][4].toDouble(), 150.0);

    // settled items: 211 before anything is deleted
    execute(openItemsAnni, "UPDATE tbPartite SET PAGATO = -1 WHERE NUMREG = 55");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbNo);
    // The amount differs from the first run (999 for 200) and the answer is No: the call gives up
    // with -1 and both settled items are still there.
    EXPECT_EQ(openItems(55, 123, 999), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(211)});
    EXPECT_EQ(single(openItemsAnni, "SELECT COUNT(*) FROM tbPartite WHERE NUMREG = 55").toInt(), 2);
}

// An unpaid instalment: one item marked unpaid, which takes over the instalment number of the
// latest suspended item of the same document and refers to it; that item is marked unpaid.
TEST_F(OpenItemsTest, UnpaidFlow)
{
    // The term has three instalments, yet the unpaid flow must write a single item for the whole
    // amount.
    term(901, 3, 2, 0, 2);
    for (const auto &[instalment, due] : QList<QPair<int, QString>>{{1, "310324"}, {2, "300424"}})
        execute(openItemsAnni,
                "INSERT INTO tbPartite (NUMREG, NUMDOC, DATADOC, SOGGETTO, CODICE_CF, NUMRATA, DATA_SCAD, SOSPESA) "
                "VALUES (40, 123, '15032024', 0, 1, ?, ?, -1)",
                {instalment, due});
    // The -1 marks the call as unpaid. Of the two suspended items of entry 40, the one due on 30
    // April is the latest, so the new item takes its instalment number 2 and its SQZ as reference.
    ASSERT_EQ(openItems(57, 123, 80, -1), 0);
    const QList<QVariantList> unpaid =
        rows(openItemsAnni, "SELECT INSOLUTO, NUMRATA, RIFSQZ, DARE FROM tbPartite WHERE NUMREG = 57");
    ASSERT_EQ(unpaid.size(), 1);
    const QVariant suspended = single(openItemsAnni, "SELECT SQZ FROM tbPartite WHERE NUMREG = 40 AND NUMRATA = 2");
    EXPECT_EQ(unpaid[0][0].toInt(), 1);
    EXPECT_EQ(unpaid[0][1].toInt(), 2);
    EXPECT_EQ(unpaid[0][2].toInt(), suspended.toInt());
    EXPECT_EQ(unpaid[0][3].toDouble(), 80.0);
    EXPECT_NE(single(openItemsAnni, "SELECT INSOLUTO FROM tbPartite WHERE SQZ = ?", {suspended}).toInt(), 0);
    // The earlier suspended item must stay as it was: only the one referred to is marked.
    EXPECT_EQ(single(openItemsAnni, "SELECT INSOLUTO FROM tbPartite WHERE NUMREG = 40 AND NUMRATA = 1").toInt(), 0);

    {
        // no suspended item of another document: 213, the item stays without reference
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        // Finding nothing to refer to is no failure: the message is shown, the call returns 0 and
        // the item is written all the same.
        ASSERT_EQ(openItems(58, 777, 80, -1), 0);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(213)});
        EXPECT_TRUE(single(openItemsAnni, "SELECT RIFSQZ FROM tbPartite WHERE NUMREG = 58").isNull());
    }
    // no document number: 212
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    ASSERT_EQ(openItems(59, 0, 80, -1), 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(212)});
}

// A window holding a document head in DatMov, and Check2.
struct SlotWindow {
    // Declared before the two controls, which are created with it as their parent: it must exist
    // by then, and it deletes them when it is destroyed.
    QWidget window;
    ui::DataControl *datMov = new ui::DataControl(&window);
    QCheckBox *check2 = new QCheckBox(&window);
    explicit SlotWindow(const db::RecordsetPtr &head)
    {
        // CalcPartScad is handed only the window, so the controls carry the names by which they
        // can be found in it.
        datMov->setObjectName("DatMov");
        check2->setObjectName("Check2");
        // Starts checked, so that a call that clears it would be noticed at the end of the test.
        check2->setChecked(true);
        datMov->setRecordset(head);
    }
};

TEST_F(OpenItemsTest, InstalmentCorrectionsFromTheSlots)
{
    term(901, 2, 2, 0, 2);
    Document d;
    d.number = 30;
    d.code = 901;
    d.amount = 100;
    // The scheduled instalments (tbSosp) and the open items (tbPartite) of document 30 are written
    // by separate calls; both must be there, since the test corrects one of each.
    ASSERT_EQ(schedule(d), 0);
    ASSERT_EQ(openItems(60, 30, 100), 0);

    // The 2 at the end of the field names is the slot's number and matches NUMRATA 2 of the rows
    // corrected below.
    SlotWindow w(head({{"SCADTOT2", 75.0}, {"SCADDAT2", "15/05/26"}}));
    auto row = std::make_shared<db::Recordset>();
    row->Open("SELECT * FROM tbSosp WHERE NUMERO = 30 AND NUMRATA = 2", connectionStringFor(openItemsAnni));
    // Mode 4 corrects the scheduled row: the 100 had been split into 50 and 50, and the second
    // becomes 75 in all three amounts, with the slot's date stored as a real date.
    CalcPartScad(4, &w.window, QString(), 0, row);
    const QList<QVariantList> corrected = rows(
        openItemsAnni, "SELECT TOTXXX, TOTVALUTA, TOTSALDO, DATA_SCAD FROM tbSosp WHERE NUMERO = 30 AND NUMRATA = 2");
    ASSERT_EQ(corrected.size(), 1);
    EXPECT_EQ(corrected[0][0].toDouble(), 75.0);
    EXPECT_EQ(corrected[0][1].toDouble(), 75.0);
    EXPECT_EQ(corrected[0][2].toDouble(), 75.0);
    EXPECT_EQ(corrected[0][3].toDateTime().date(), QDate(2026, 5, 15));

    auto item = std::make_shared<db::Recordset>();
    item->Open("SELECT * FROM tbPartite WHERE NUMREG = 60 AND NUMRATA = 2", connectionStringFor(openItemsAnni));
    // Mode 3 does the same to the open item, where the due date is text: 15/05/26 becomes 150526.
    // The amount goes to the debit side, the one the item was created on.
    CalcPartScad(3, &w.window, QString(), 0, item);
    const QList<QVariantList> itemRow = rows(
        openItemsAnni, "SELECT DARE, TOTDOC, TOTVALUTA, DATA_SCAD FROM tbPartite WHERE NUMREG = 60 AND NUMRATA = 2");
    EXPECT_EQ(itemRow[0], (QVariantList{75.0, 75.0, 75.0, "150526"}));

    // modes 1 and 2 without a counterpart: 1010, nothing written, Check2 untouched
    for (int mode : {1, 2}) {
        auto given = std::make_shared<db::Recordset>();
        given->Open(mode == 1 ? "SELECT * FROM tbSosp WHERE NUMERO = 30 AND NUMRATA = 1"
                              : "SELECT * FROM tbPartite WHERE NUMREG = 60 AND NUMRATA = 1",
                    connectionStringFor(openItemsAnni));
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        // Modes 1 and 2 also name the table of the counterpart: from a scheduled row the open item
        // is looked for, from an open item the scheduled one.
        CalcPartScad(mode, &w.window, mode == 1 ? "tbPartite" : "tbSospA", 0, given);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(1010)});
    }
    EXPECT_TRUE(w.check2->isChecked());
}

// The collection expenses follow the number of instalments of the chosen term.
TEST_F(OpenItemsTest, TermChangeRescalesTheCollectionExpenses)
{
    // The last argument is the expense per instalment: 3 x 2 = 6 is what the document carries at
    // the start, 2 x 2 = 4 is due under term 902, and term 904 charges nothing.
    term(903, 3, 2, 0, 2, 0, false, false, 2);
    term(902, 2, 2, 0, 2, 0, false, false, 2);
    term(904, 2, 2, 0, 2, 0, false, false, 0);
    for (const auto &[chosen, expected, message] : QList<std::tuple<int, double, QString>>{
             {902, 4.0, DizionMsg(539) + " (" + DizionMsg(1362) + ")"}, {904, 0.0, DizionMsg(98)}}) {
        auto terms = std::make_shared<db::Recordset>();
        terms->Open("SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE, TP, PCPART FROM tbPagam WHERE CODICE_PAG >= 900 "
                    "ORDER BY CODICE_PAG",
                    connectionStringFor(GFolders().PathAltro + "VARIE.mdf"));
        terms->MoveFirst();
        // The cursor is placed on the document's present term, as the list would have it before
        // the change.
        while (terms->value("CODICE_PAG").toInt() != 903)
            terms->MoveNext();
        db::RecordsetPtr document = head({{"INCASSO", 6.0}, {"CODICE_PAG", 903}});
        ui::DataCombo list;
        list.setBoundText(QString::number(chosen));
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        CambioPagam("10", document, terms, &list);
        EXPECT_EQ(prompt.texts(), QStringList{message});
        EXPECT_EQ(document->value("CODICE_PAG").toInt(), chosen);
        EXPECT_EQ(document->value("TIPO").toString(), "RB");
        EXPECT_DOUBLE_EQ(document->value("INCASSO").toDouble(), expected);

        // "9999" puts the list back on the document's term
        terms->MoveFirst();
        // No list is passed here: the term is taken from the document, which by now holds the
        // chosen code.
        CambioPagam("9999", document, terms, nullptr);
        ASSERT_FALSE(terms->Eof());
        EXPECT_EQ(terms->value("CODICE_PAG").toInt(), chosen);
    }
}

// The open items of one document: bound values of the party, number, suffix, date and the
// causal of its kind; this main window has no open-items view, so the call ends in the box.
TEST_F(OpenItemsTest, DocumentOpenItemsConditionAndTheMissingView)
{
    const auto document = [](const QVariantList &row) {
        const db::RecordsetPtr rs = db::Recordset::fromRows(
            {db::ColumnInfo{QStringLiteral("CODICE_CF")}, db::ColumnInfo{QStringLiteral("NUMERO")},
             db::ColumnInfo{QStringLiteral("NUMEROBIS")}, db::ColumnInfo{QStringLiteral("DATA")}},
            {row});
        rs->MoveFirst();
        return rs;
    };
    // The apostrophe in the suffix shows that the value travels beside the statement as a bound
    // value and never becomes part of its text.
    const db::RecordsetPtr invoice = document({901, 12, QStringLiteral("B'1"), QStringLiteral("150324")});
    QVariantList values;
    QString parties;
    EXPECT_EQ(openItemsCondition(invoice, QStringLiteral("10"), values, parties),
              QStringLiteral(" AND CODICE_CF = ? AND NUMDOC = ? AND NUMEROBIS = ? AND DATADOC = ? AND NUMCAUS = ?"));
    EXPECT_EQ(values, (QVariantList{901, 12, QStringLiteral("B'1"), QStringLiteral("150324"), 1.0}));
    EXPECT_EQ(parties, QStringLiteral("tbClienti"));
    // A suffix of blanks counts as none: its condition is left out altogether and not compared
    // with an empty text. Kind 11 also turns the party table to the suppliers.
    const db::RecordsetPtr purchase = document({7, 3, QStringLiteral("  "), QStringLiteral("010324")});
    EXPECT_EQ(openItemsCondition(purchase, QStringLiteral("11"), values, parties),
              QStringLiteral(" AND CODICE_CF = ? AND NUMDOC = ? AND DATADOC = ? AND NUMCAUS = ?"));
    EXPECT_EQ(parties, QStringLiteral("tbFornitori"));

    QWidget main;
    // The window is a local variable, so its entry must be taken out again before the test ends,
    // or the shared list would keep a pointer to a destroyed window.
    GWindows().Finestre.add(QStringLiteral("Zero"), &main);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    ElabPartDoc(invoice, QStringLiteral("10"));
    GWindows().Finestre.remove(QStringLiteral("Zero"));
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts().first().contains(QStringLiteral("Sect. ElabPartDoc()")));
}

} // namespace
