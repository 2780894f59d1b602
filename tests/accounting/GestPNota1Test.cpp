// The completion of an invoice's entry: VAT register rows by VAT code with discounts, stamp
// duty, expenses, takings and credit notes; the entry's rows by row mode with the default
// row and the rounding residue; the professional's withholding; the non-deductible and
// intra-EU VAT rows; the refusals that leave the entry as it was; the lock on the entry.
#include "InvoiceCompletionFixture.h"

namespace
{

using namespace invoice_completion_test;

TEST_F(GestPNota1Test, DocumentsBecomeVatRegisterRowsAndBalancedEntries)
{
    struct Case {
        const char *name;
        short causal;
        double totxxx, totiva; // the caller's totals (used by documents without rows)
        Fields header;
        QList<Fields> lines;
        Table vatRegister;
        Table entry;
    };
    const QString s1 = QStringLiteral("SCONTO1");
    const Case cases[] = {
        {"two codes in the order they first appear",
         1,
         0,
         0,
         sale(),
         {docRow(100, 1), docRow(50, 2), docRow(200, 1)},
         {vat(1, 300, 66), vat(2, 50, 5)},
         {row("3000000001", "D", 421), row("801001", "A", 350), row("342", "A", 71)}},
        {"document discount",
         1,
         0,
         0,
         sale({{s1, 10}}),
         {docRow(1000, 1)},
         {vat(1, 900, 198)},
         {row("3000000001", "D", 1098), row("801001", "A", 900), row("342", "A", 198)}},
        {"takings register: the amounts include the VAT",
         9,
         0,
         0,
         sale(),
         {docRow(122, 1)},
         {vat(1, 100, 22, 0, "3")},
         {row("420001", "D", 122), row("801001", "A", 100), row("342", "A", 22)}},
        {"supplier credit note",
         6,
         0,
         0,
         purchase(),
         {docRow(100, 1)},
         {vat(1, -100, -22, 0, "2")},
         {row("7000000001", "D", 122), row("901001", "A", 100), row("762", "A", 22)}},
        {"no rows: the caller's totals",
         1,
         100,
         22,
         sale(),
         {},
         {},
         {row("3000000001", "D", 122), row("801001", "A", 100), row("342", "A", 22)}},
        {"an excluded row counts nowhere",
         1,
         0,
         0,
         sale(),
         {docRow(100, 1), docRow(50, 2, QStringLiteral("801003"), {{QStringLiteral("ESCL"), -1}})},
         {vat(1, 100, 22)},
         {row("3000000001", "D", 122), row("801001", "A", 100), row("342", "A", 22)}},
        {"professional's invoice with withholding",
         1,
         0,
         0,
         sale({{QStringLiteral("RITENUTA"), -1},
               {QStringLiteral("TOTXXX"), 1000},
               {QStringLiteral("RITIMP"), 100},
               {QStringLiteral("RITACC"), 20}}),
         {docRow(1000, 1)},
         {vat(1, 1000, 220)},
         {row("3000000001", "D", 1020), row("801003", "A", 1000), row("342", "A", 220), row("341", "D", 200)}},
        {"rows by account and the default row",
         1,
         0,
         0,
         sale(),
         {docRow(100, 1, QStringLiteral("801001")), docRow(50, 1, QStringLiteral("801003")), docRow(30, 1)},
         {vat(1, 180, 39.6)},
         {row("3000000001", "D", 219.6), row("801001", "A", 30), row("342", "A", 39.6), row("801001", "A", 100),
          row("801003", "A", 50)}},
        {"a rounding residue of 0.01 goes to the first row",
         1,
         0,
         0,
         sale(),
         {docRow(75.005, 1, QStringLiteral("801003")), docRow(74.995, 2, QStringLiteral("801003"))},
         {vat(1, 75.01, 16.5), vat(2, 75, 7.5)},
         {row("3000000001", "D", 174.01), row("342", "A", 24), row("801003", "A", 150.01)}},
        {"intra-EU purchase: its own causal, on the EU register too",
         22,
         0,
         0,
         purchase({{QStringLiteral("CEE"), -1}}),
         {docRow(1000, 1)},
         {vat(1, 1000, 220, 0, "2"), vat(1, 1000, 220, 1, "4")},
         {row("7000000001", "A", 1000), row("901001", "D", 1000), row("251005", "A", 220, 1204),
          row("153005", "D", 220, 1204)}},
        {"stamp duty in a group of its own",
         1,
         0,
         0,
         sale({{QStringLiteral("BOLLI"), 2}}),
         {docRow(100, 1)},
         {vat(1, 100, 22), vat(7, 2, 0)},
         {row("3000000001", "D", 124), row("801001", "A", 100), row("342", "A", 22), row("801005", "A", 2)}},
        {"expenses join the document's code once",
         1,
         0,
         0,
         sale({{QStringLiteral("SPEDIZ"), 10}, {QStringLiteral("INCASSO"), 5}}),
         {docRow(100, 1), docRow(20, 2)},
         {vat(1, 115, 25.3), vat(2, 20, 2)},
         {row("3000000001", "D", 162.3), row("801001", "A", 120), row("342", "A", 27.3), row("801005", "A", 15)}},
        {"foreign currency",
         1,
         0,
         0,
         sale({{QStringLiteral("CAMBIO"), 2}, {QStringLiteral("VALUTA"), QStringLiteral("USD")}}),
         {docRow(100, 1)},
         {vat(1, 200, 44)},
         {row("3000000001", "D", 244), row("801001", "A", 200), row("342", "A", 44)}},
        {"60 % of the VAT not deductible",
         2,
         0,
         0,
         purchase(),
         {docRow(1000, 18)},
         {vat(18, 1000, 220, 0, "2")},
         {row("7000000001", "A", 1220), row("901001", "D", 1132), row("762", "D", 220), row("762", "A", 132, 1202)}},
        {"the non-deductible VAT of two cost rows is the VAT row's, to the cent",
         2,
         0,
         0,
         purchase(),
         {docRow(10.03, 18, QStringLiteral("901002")), docRow(10.03, 18, QStringLiteral("901003"))},
         {vat(18, 20.06, 4.41, 0, "2")},
         {row("7000000001", "A", 24.47), row("762", "D", 4.41), row("901002", "D", 11.36), row("901003", "D", 11.35),
          row("762", "A", 2.65, 1202)}},
        {"one account for the document carries the VAT row's non-deductible VAT",
         2,
         0,
         0,
         purchase({{QStringLiteral("PCPART"), QStringLiteral("911002")}}),
         {docRow(10.03, 18), docRow(10.03, 18), docRow(10.03, 18)},
         {vat(18, 30.09, 6.62, 0, "2")},
         {row("7000000001", "A", 36.71), row("911002", "D", 34.06), row("762", "D", 6.62),
          row("762", "A", 3.97, 1202)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(postAndComplete(c.causal, c.header, c.lines, c.totxxx, c.totiva), 0);
        const int numReg = lastEntry();
        expectRows(vatRows(numReg), c.vatRegister);
        expectRows(entryRows(numReg), c.entry);
        expectBalanced(numReg);

        // completing again rebuilds the same rows
        const Table before = entryRows(numReg);
        ASSERT_EQ(complete(c.causal, c.header, c.lines, c.totxxx, c.totiva), 0);
        expectRows(vatRows(numReg), c.vatRegister);
        EXPECT_EQ(entryRows(numReg), before);
        expectBalanced(numReg);
    }
}

TEST_F(GestPNota1Test, AnEnglishUserRepeatsAnItalianUsersCompletion)
{
    const Fields header = purchase({{QStringLiteral("CEE"), 0}});
    const QList<Fields> lines = {docRow(1000, 18)};
    ASSERT_EQ(postAndComplete(2, header, lines), 0);
    const int numReg = lastEntry();
    const Table italian = entryRows(numReg);
    GLocale().LinguaCol = QStringLiteral("2");
    ASSERT_EQ(complete(2, header, lines), 0);
    EXPECT_EQ(entryRows(numReg), italian);
    // the note is the one of the last user's language
    EXPECT_EQ(rows("CONTABPN.mdf", QStringLiteral("SELECT NOTE FROM tbPNotaa25 WHERE GENERATA = 1202 AND NUMREG = ?"),
                   {numReg}),
              (Table{{DizionMsg(1202)}}));
    expectBalanced(numReg);
}

TEST_F(GestPNota1Test, TheRowsItAddsCarryTheChartsDescriptionsAndAMissingAccountIsTold)
{
    // two cost rows and the non-deductible VAT row are added; one cost account is taken out
    // of the chart for the second completion, and put back after it
    const Fields header = purchase();
    const QList<Fields> lines = {docRow(10.03, 18, QStringLiteral("901002")),
                                 docRow(10.03, 18, QStringLiteral("901003"))};
    const auto added = [this](int numReg) {
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT NUMCONTO, DESCR1, DESCR2 FROM tbPNotaa25 WHERE NUMREG = ? AND NUMCONTO IN "
                                   "('901002', '901003', '762') ORDER BY SQZ"),
                    {numReg});
    };
    const auto chart = [this](const QVariant &account) {
        const Table r =
            rows("CONTAB.mdf", QStringLiteral("SELECT DESCR1, DESCR2 FROM tbPConti WHERE CODCONTO = ?"), {account});
        return r.isEmpty() ? QVariantList{} : QVariantList{r[0][0].toString().left(30), r[0][1].toString().left(10)};
    };
    ASSERT_EQ(postAndComplete(2, header, lines), 0);
    const int numReg = lastEntry();
    const Table first = added(numReg);
    ASSERT_EQ(first.size(), 4); // the VAT row, the two cost rows, the non-deductible VAT row
    for (const QVariantList &row : first) {
        SCOPED_TRACE(row[0].toString().toStdString());
        const QVariantList described = chart(row[0]);
        ASSERT_FALSE(described.isEmpty());
        EXPECT_EQ(row[1].toString(), described[0].toString());
        EXPECT_EQ(row[2].toString(), described[1].toString());
    }

    const QVariantList missing = chart(QStringLiteral("901003"));
    session("CONTAB.mdf")->execute(QStringLiteral("DELETE FROM tbPConti WHERE CODCONTO = '901003'"));
    prompt->clear();
    prompt->answer(ui::vbOK);
    ASSERT_EQ(complete(2, header, lines), 0);
    session("CONTAB.mdf")
        ->execute(QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1, DESCR2) VALUES ('901003', ?, ?)"),
                  {missing[0], missing[1]});
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(102) + QStringLiteral(" '901003'!")});
    const Table again = added(numReg);
    ASSERT_EQ(again.size(), 4);
    for (const QVariantList &row : again) {
        if (row[0].toString() != QLatin1String("901003")) {
            EXPECT_EQ(row[1].toString(), chart(row[0])[0].toString());
            continue;
        }
        EXPECT_TRUE(row[1].isNull());
        EXPECT_TRUE(row[2].toString().isEmpty());
    }
    expectBalanced(numReg);
}

TEST_F(GestPNota1Test, RefusalsLeaveTheEntryAsItWas)
{
    QList<Fields> tenCodes;
    for (int code = 1; code <= 10; ++code)
        tenCodes << docRow(10, code);
    QList<Fields> accounts;
    for (int i = 1; i <= 21; ++i)
        accounts << docRow(10, 1, QStringLiteral("8010%1").arg(i, 2, 10, QLatin1Char('0')));
    struct Case {
        const char *name;
        Fields header;
        QList<Fields> lines;
        QString told;
    };
    const Case cases[] = {
        {"a tenth VAT code", sale(), tenCodes, DizionMsg(10140)},
        {"a twenty-first account", sale(), accounts, DizionMsg(10141)},
        {"a residue of 0.06",
         sale(),
         {docRow(100, 1, QStringLiteral("801001"), {{QStringLiteral("PREZZ_CONAI"), 0.06}})},
         DizionMsg(10142) + QStringLiteral(" (100.06 / 100.00)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // a first, sound completion; the refused one must leave it untouched
        ASSERT_EQ(postAndComplete(1, c.header, {docRow(100, 1)}), 0);
        const int numReg = lastEntry();
        const Table entryBefore = entryRows(numReg);
        const Table vatBefore = vatRows(numReg);
        const Table headBefore = rows(
            "CONTABPN.mdf", QStringLiteral("SELECT DARE, AVERE, TOTIVA FROM tbPNota25 WHERE NUMREG = ?"), {numReg});
        prompt->clear();
        prompt->answer(ui::vbOK);
        EXPECT_EQ(complete(1, c.header, c.lines), -1);
        ASSERT_FALSE(prompt->texts().isEmpty());
        EXPECT_EQ(prompt->texts().last(), c.told);
        EXPECT_EQ(entryRows(numReg), entryBefore);
        EXPECT_EQ(vatRows(numReg), vatBefore);
        EXPECT_EQ(rows("CONTABPN.mdf", QStringLiteral("SELECT DARE, AVERE, TOTIVA FROM tbPNota25 WHERE NUMREG = ?"),
                       {numReg}),
                  headBefore);
    }

    // no entry for the document
    prompt->clear();
    prompt->answer(ui::vbOK);
    EXPECT_EQ(complete(8, sale(), {docRow(100, 1)}), -1);
    EXPECT_EQ(prompt->texts().last(), DizionMsg(105));
}

TEST_F(GestPNota1Test, ARefusedCompletionLeavesNoEntryAndUsesNoProtocolNumber)
{
    // the posting at zero and the completion are one transaction: a completion refused for a
    // tenth VAT code takes its entry and the entry's protocol number with it
    QList<Fields> tenCodes;
    for (int code = 1; code <= 10; ++code)
        tenCodes << docRow(10, code);
    const auto count = [this] {
        return scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPNota25")).toInt();
    };
    const auto lastProtocol = [this] {
        return scalar("CONTABPN.mdf", QStringLiteral("SELECT MAX(NUMPROT) FROM tbPNota25 WHERE REGIVA = '1'")).toInt();
    };
    const int entries = count();
    const int protocol = lastProtocol();
    prompt->answer(ui::vbOK);
    EXPECT_EQ(postAndComplete(1, sale(), tenCodes), -1);
    ASSERT_FALSE(prompt->texts().isEmpty());
    EXPECT_EQ(prompt->texts().last(), DizionMsg(10140));
    EXPECT_EQ(count(), entries);
    EXPECT_EQ(lastProtocol(), protocol);

    // the next document takes the protocol number the refused one would have had
    ASSERT_EQ(postAndComplete(1, sale(), {docRow(100, 1)}), 0);
    EXPECT_EQ(count(), entries + 1);
    EXPECT_EQ(
        scalar("CONTABPN.mdf", QStringLiteral("SELECT NUMPROT FROM tbPNota25 WHERE NUMREG = ?"), {lastEntry()}).toInt(),
        protocol + 1);
    expectBalanced(lastEntry());
}

TEST_F(GestPNota1Test, ASecondWorkstationIsRefusedNamingTheHolder)
{
    ASSERT_EQ(postAndComplete(1, sale(), {docRow(100, 1)}), 0);
    const int numReg = lastEntry();
    const Table before = entryRows(numReg);

    const QString file = journalCompanyFile("CONTABPN.mdf");
    auto first = std::make_shared<db::Connection>();
    first->Open(connectionStringFor(file));
    first->BeginTrans();
    GestPNota1Options held;
    held.journal = first;
    ASSERT_EQ(complete(1, sale(), {docRow(300, 1)}, 0, 0, held), 0);

    auto second = std::make_shared<db::Connection>();
    second->Open(connectionStringFor(file));
    GestPNota1Options other;
    other.journal = second;
    prompt->clear();
    prompt->answer(ui::vbOK);
    EXPECT_EQ(complete(1, sale(), {docRow(500, 1)}, 0, 0, other), -1);
    ASSERT_FALSE(prompt->texts().isEmpty());
    const QString told = prompt->texts().last();
    EXPECT_TRUE(told.startsWith(DizionMsg(87))) << told.toStdString();
    if (onPostgres()) {
        EXPECT_TRUE(told.contains(QStringLiteral("LoginName: "))) << told.toStdString();
    }
    first->CommitTrans();

    // the first workstation's completion stands
    EXPECT_EQ(vatRows(numReg), (Table{vat(1, 300, 66)}));
    EXPECT_NE(entryRows(numReg), before);
    expectBalanced(numReg);
    first->Close();
    second->Close();
}

} // namespace
