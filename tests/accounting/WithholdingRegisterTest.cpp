// The withholding-tax register: the invoice arithmetic, the register row of a professional's
// invoice and of its payment (link, pick list, removal), the instalments restated at the net
// amount, and the entry's withholding lines and VAT rows, always balanced. Entries are written
// straight into the 2025 journal of the demonstration company (causal 25, supplier 1).
#include "JournalFixture.h"
#include "accounting/engine/GestRit.h"
#include "accounting/engine/GestRitCalc.h"
#include "accounting/engine/GestRitPag.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "lookup/frmSeekFF.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "support/StandInMainWindow.h"

#include <QLabel>

namespace withholding_register_test
{

// ---- the arithmetic

WithholdingCausal professional()
{
    // A 20 percent withholding on the full amount plus a 4 percent contribution that is itself
    // withheld. The cases below copy this and change one rule at a time. On 1000 the contribution
    // is 40 and the withholding 20 percent of 1040, which is 208.
    WithholdingCausal c;
    c.numero = 1;
    c.percRit = 20;
    c.percImp = 100;
    c.percCassa = 4;
    c.soggRit = true;
    c.codIvaNon1 = 12;
    return c;
}

// Runs withholdingOfInvoice over one causal rule per case. The expected amounts are written as
// literals instead of being computed, so an error in the engine's formula can't be repeated in the
// test.
TEST(WithholdingArithmetic, InvoiceAmountsByTheCausalsRules)
{
    // These arithmetic tests use no fixture, so they set the number of currency decimals
    // themselves and don't depend on what an earlier test left behind.
    GCurrency().NumDec = 2;
    const std::vector<WithholdingVatRow> invoice{{1000, 220, 0}};
    struct Case {
        const char *name;
        WithholdingCausal causal;
        std::vector<WithholdingVatRow> rows;
        WithholdingAmounts expected;
    };
    WithholdingCausal notWithheld = professional();
    notWithheld.soggRit = false;
    WithholdingCausal withVat = professional();
    // The contribution now bears VAT: 22 percent of 40 is 8.8, which lifts the VAT from 220 to
    // 228.8 and the invoice total from 1260 to 1268.8. The withholding stays at 208, since VAT is
    // not part of its base.
    withVat.soggIva = true;
    withVat.codIva = 22;
    WithholdingCausal expenses;
    expenses.percRit = 20;
    expenses.percImp = 100;
    // No contribution is set in this causal, so the difference between the two expense cases comes
    // from this flag alone: the base is 1100 with the expenses and 1000 without them, giving 220
    // or 200 withheld.
    expenses.soggRitSp = true;
    WithholdingCausal expensesFree = expenses;
    expensesFree.soggRitSp = false;
    // The third value of a row decides how it counts. The row with 4 enters as 100 of expenses,
    // and the row with -1 is left out: the total is 1000 + 220 + 100 = 1320, without its 500 and
    // 50.
    const std::vector<WithholdingVatRow> withExpenses{{1000, 220, 0}, {100, 0, 4}, {500, 50, -1}};
    const Case cases[] = {
        {"contribution withheld", professional(), invoice, {1000, 40, 0, 220, 1260, 1040, 0, 0, 1040, 208, 1052}},
        {"contribution not withheld", notWithheld, invoice, {1000, 40, 0, 220, 1260, 1040, 0, 40, 1000, 200, 1060}},
        {"contribution subject to VAT", withVat, invoice, {1000, 40, 0, 228.8, 1268.8, 1040, 0, 0, 1040, 208, 1060.8}},
        {"expenses withheld", expenses, withExpenses, {1000, 0, 0, 220, 1320, 1100, 100, 0, 1100, 220, 1100}},
        {"expenses not withheld", expensesFree, withExpenses, {1000, 0, 0, 220, 1320, 1100, 100, 0, 1000, 200, 1120}},
    };
    // SCOPED_TRACE adds the case's name to a failure, which would otherwise show just the same
    // line for each of the five cases. The amount to pay is the invoice total less the
    // withholding, for example 1260 - 208 = 1052.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WithholdingAmounts a = withholdingOfInvoice(c.rows, c.causal, 0, 0);
        const WithholdingAmounts &e = c.expected;
        EXPECT_DOUBLE_EQ(a.totA, e.totA);
        EXPECT_DOUBLE_EQ(a.totB, e.totB);
        EXPECT_DOUBLE_EQ(a.totD, e.totD);
        EXPECT_DOUBLE_EQ(a.totE, e.totE);
        EXPECT_DOUBLE_EQ(a.totF, e.totF);
        EXPECT_DOUBLE_EQ(a.totG, e.totG);
        EXPECT_DOUBLE_EQ(a.totH, e.totH);
        EXPECT_DOUBLE_EQ(a.totI, e.totI);
        EXPECT_DOUBLE_EQ(a.totL, e.totL);
        EXPECT_DOUBLE_EQ(a.sommaPag, e.sommaPag);
    }
    // The row's own share and rate replace the causal's (a share of 100 does not).
    EXPECT_DOUBLE_EQ(withholdingOfInvoice(invoice, professional(), 50, 0).totI, 520);
    // The share of 100 leaves the base at 1040 and the rate of 10 replaces the causal's 20, so 104
    // is withheld. In the check above, a share of 50 halves 1040 to 520.
    EXPECT_DOUBLE_EQ(withholdingOfInvoice(invoice, professional(), 100, 10).totL, 104);
}

// The parts must add up to the amount to the cent. 1052 over 720 and 500 gives 620.852 and
// 431.148, rounded to 620.85 and 431.15. When the shares are all zero the amount is split evenly
// and the odd cent goes to the first part. No shares give no parts.
TEST(WithholdingArithmetic, NetAmountSpreadByTheInstalmentsShares)
{
    GCurrency().NumDec = 2;
    EXPECT_EQ(spreadByShares(1052, {720, 500}), (std::vector<double>{620.85, 431.15}));
    EXPECT_EQ(spreadByShares(100, {0, 0, 0}), (std::vector<double>{33.34, 33.33, 33.33}));
    EXPECT_TRUE(spreadByShares(100, {}).empty());
}

// ---- the engine on the demonstration company

struct Invoice {
    // The entry's total must equal taxable plus VAT of vatRows (1000 + 220), because addInvoice
    // takes the supplier's line from here and the cost and VAT lines from the rows. A test that
    // changes one has to change the other to keep the entry balanced.
    double dare = 1220;
    // 2 makes an invoice and 1 a payment; addInvoice writes the invoice's lines and VAT rows for 2
    // alone.
    int noPagFatt = 2;
    int gestRit = 1;
    int supplier = 1;
    int preInvoice = 0;
    // The supplier's own invoice number, kept as text. The register and the instalments are
    // matched on it as a number, so tests may also put something here that is not one.
    QString fattForn = QStringLiteral("57");
    QString dataDoc = QStringLiteral("10032025");
    QString numeroBis{};
    QList<QVariantList> vatRows{{1, 22.0, 0.0, 1000.0, 220.0}}; // code, rate, non-deductible %, taxable, VAT
};

// Each test writes an entry with addInvoice(), runs the engine on it with post(), and compares the
// register, the lines and the VAT rows read back from the tables. Because the engine works on
// stored entries, the order matters: change the causal first, then add the entry, then post.
class WithholdingRegisterTest : public JournalTest
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the pick list takes its toolbar pictures from the main window
        main = std::make_unique<StandInMainWindow>();
        // The registry holds a bare pointer to a window this fixture owns, so the entry must be
        // taken out before the window is destroyed.
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The runner goes first because it may capture locals of a test
        // that has ended, and the window leaves the registry before it is deleted. This also runs
        // after a skipped SetUp, when main is still null and the reset does nothing.
        frmSeekFF::setModalRunner({});
        GWindows().Finestre.remove(QStringLiteral("Zero"));
        main.reset();
        JournalTest::TearDown();
    }

    // The assignments are pasted into the statement as SQL, and they stay in force for the rest of
    // the test: a later call changes just the columns it names, so earlier settings carry over to
    // the next case.
    void causal(const QString &assignments)
    {
        session("CONTAB.mdf")
            ->execute(QStringLiteral("UPDATE tbRitAcc SET ") + assignments + QStringLiteral(" WHERE NUMERO = 1"));
    }

    // A professional's invoice as the completion leaves it: cost, VAT and the supplier's
    // credit, with its VAT rows.
    int addInvoice(const Invoice &in)
    {
        // Debit and credit both take the same total. The name is longer than 40 characters on
        // purpose of the check on the line descriptions, which hold 30 characters and then 10.
        auto s = session("CONTABPN.mdf");
        s->execute(QStringLiteral("INSERT INTO tbPNota25 (DATAREG, NUMCAUS, DARE, AVERE, CODICE_CF, NOMINATIVO, "
                                  "NUMDOC, DATADOC, FATTFORN, NUMEROBIS, NOPAGFATT, GESTRIT, PREFATTURA, ESTERO, "
                                  "CODICE_PAG, REGIVA) VALUES ('15032025', 25, ?, ?, ?, ?, '7', ?, ?, ?, ?, ?, ?, 0, "
                                  "1, '2')"),
                   {in.dare, in.dare, in.supplier, QStringLiteral("STUDIO TECNICO BIANCHI ARCHITETTO ASSOCIATI XYZ"),
                    in.dataDoc, in.fattForn, in.numeroBis.isEmpty() ? QVariant() : QVariant(in.numeroBis), in.noPagFatt,
                    in.gestRit, in.preInvoice});
        // The entry's number is not among the inserted columns, so it is read back as the highest
        // one. That holds as long as nothing else adds entries between the two statements.
        const int numReg = s->execute(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).cells[0].toInt();
        // The amount goes into IMPORTO for a debit and IMPORTO1 for a credit, and the other column
        // stays NULL; lines() chooses the column by the same rule when it reads them back.
        auto line = [&](const char *account, const char *side, double amount) {
            const bool debit = QLatin1String(side) == QLatin1String("D");
            s->execute(QStringLiteral("INSERT INTO tbPNotaa25 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1) VALUES "
                                      "(?, ?, ?, ?, ?)"),
                       {numReg, QLatin1String(account), QLatin1String(side), debit ? QVariant(amount) : QVariant(),
                        debit ? QVariant() : QVariant(amount)});
        };
        // An invoice credits the supplier with the whole total and debits cost and VAT with the
        // sums of its rows: 1220 against 1000 + 220. These three lines are the starting count that
        // later tests compare with.
        if (in.noPagFatt == 2) {
            line("7000000001", "A", in.dare);
            double taxable = 0, vat = 0;
            for (const QVariantList &v : in.vatRows) {
                taxable += v[3].toDouble();
                vat += v[4].toDouble();
                s->execute(QStringLiteral("INSERT INTO tbRegIva25 (NUMREG, REGIVA, DATAREG, CODICE_IVA, PERC_IVA, "
                                          "PERC_IND, IMPONIBILE, IVA) VALUES (?, '2', '15032025', ?, ?, ?, ?, ?)"),
                           {numReg, v[0], v[1], v[2], v[3], v[4]});
            }
            line("960001", "D", taxable);
            line("342000", "D", vat);
        } else {
            // A payment, or an entry of no kind, has two lines and no VAT rows: the supplier is
            // debited and account 410001 credited with the same amount.
            line("7000000001", "D", in.dare);
            line("410001", "A", in.dare);
        }
        return numReg;
    }

    // Runs the engine on an entry; the engine's result.
    int post(short mode, int numReg, const GestRitOptions &options = {})
    {
        // Mode 0 posts and mode 1 removes. The header is read afresh from the table, while the
        // lines and VAT recordsets start empty for the engine to fill. A result of 0 also comes
        // back when the engine leaves the entry alone, so tests check the tables as well as the
        // result.
        db::Connection journal;
        journal.Open(connectionStringFor(journalCompanyFile("CONTABPN.mdf")));
        const db::RecordsetPtr header =
            journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNota25 WHERE NUMREG = ?"), {numReg});
        db::RecordsetPtr lines, vat;
        QString year = QStringLiteral("25");
        const int result = GestRit(mode, journal, header, lines, vat, year, options);
        journal.Close();
        return result;
    }

    // The register rows: NUMERO, MOVFATT, MOVPAG, TOTB, TOTE, TOTF, TOTL, SOMMAPAG.
    QList<QVariantList> registerRows()
    {
        // Tests read these columns by position, so a new one belongs at the end. Index 1 is the
        // invoice's entry, 2 the payment's, 3 the contribution, 4 the total, 6 the withholding and
        // 7 the amount to pay.
        return rows("CONTABPN.mdf", QStringLiteral("SELECT NUMERO, MOVFATT, MOVPAG, TOTB, TOTE, TOTF, TOTL, SOMMAPAG "
                                                   "FROM tbRitAcc25 ORDER BY NUMERO"));
    }
    // Lines of an entry: account, side, amount of its side.
    QList<QVariantList> lines(int numReg)
    {
        // Ordered by SQZ, so lines come back in the order they were written and the engine's
        // additions follow the entry's own lines.
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT NUMCONTO, DAREAVERE, CASE WHEN DAREAVERE = 'D' THEN IMPORTO ELSE IMPORTO1 "
                                   "END FROM tbPNotaa25 WHERE NUMREG = ? ORDER BY SQZ"),
                    {numReg});
    }
    std::unique_ptr<StandInMainWindow> main;
};

// The second run must replace what the first one wrote. Were it to add instead, the register would
// have two rows and the entry seven lines.
TEST_F(WithholdingRegisterTest, InvoicePostedTwiceKeepsOneRowAndOnePairOfLines)
{
    const int numReg = addInvoice({});
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(post(0, numReg), 0);
        const QList<QVariantList> reg = registerRows();
        ASSERT_EQ(reg.size(), 1);
        EXPECT_EQ(reg[0][1].toInt(), numReg);
        EXPECT_EQ(reg[0][2].toInt(), 0);
        EXPECT_DOUBLE_EQ(reg[0][4].toDouble(), 1220);
        EXPECT_DOUBLE_EQ(reg[0][6].toDouble(), 200);
        EXPECT_DOUBLE_EQ(reg[0][7].toDouble(), 1020);
        // The withholding is 20 percent of 1000, credited to 760001 and taken off the supplier by
        // a debit of the same 200. Both sides grow equally: 1220 + 200 in credit, 1000 + 220 + 200
        // in debit.
        EXPECT_EQ(lines(numReg), (QList<QVariantList>{{QStringLiteral("7000000001"), QStringLiteral("A"), 1220.0},
                                                      {QStringLiteral("960001"), QStringLiteral("D"), 1000.0},
                                                      {QStringLiteral("342000"), QStringLiteral("D"), 220.0},
                                                      {QStringLiteral("760001"), QStringLiteral("A"), 200.0},
                                                      {QStringLiteral("7000000001"), QStringLiteral("D"), 200.0}}));
        expectBalanced(numReg);
    }
    const QList<QVariantList> row =
        rows("CONTABPN.mdf", QStringLiteral("SELECT NUMFATT, FATTFORN, DATA, DATFATT, CODCAUSRIT, PERCRIT, CNTRLFATT, "
                                            "NOMINATIVO FROM tbRitAcc25"));
    // The register's columns don't match the entry's of the same name: NUMFATT takes the entry's
    // FATTFORN (57), FATTFORN takes its NUMDOC (7), DATA is the document's date and DATFATT the
    // date of registration.
    EXPECT_DOUBLE_EQ(row[0][0].toDouble(), 57);
    EXPECT_EQ(row[0][1].toString(), QStringLiteral("7"));
    EXPECT_EQ(row[0][2].toString(), QStringLiteral("10032025"));
    EXPECT_EQ(row[0][3].toString(), QStringLiteral("15032025"));
    EXPECT_EQ(row[0][4].toInt(), 1);
    EXPECT_DOUBLE_EQ(row[0][5].toDouble(), 20);
    EXPECT_EQ(row[0][6].toInt(), 1);
    // the supplier's name: 30 characters, then the next 10
    EXPECT_EQ(rows("CONTABPN.mdf",
                   QStringLiteral("SELECT DESCR1, DESCR2 FROM tbPNotaa25 WHERE NUMREG = ? AND DAREAVERE = 'D' AND "
                                  "NUMCONTO = '7000000001'"),
                   {numReg}),
              (QList<QVariantList>{{QStringLiteral("STUDIO TECNICO BIANCHI ARCHITE"), QStringLiteral("TTO ASSOCI")}}));
    // A normal posting asks nothing; a message that did appear is printed with the failure.
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

// An invoice on two VAT rates keeps each rate's row: the register's taxable is the invoice's,
// not counted twice.
TEST_F(WithholdingRegisterTest, AnInvoiceOnTwoRatesKeepsItsVatRows)
{
    Invoice in;
    in.vatRows = {{1, 22.0, 0.0, 1433.97, 315.47}, {2, 10.0, 0.0, 572.45, 57.25}};
    // Summed from the rows so that the supplier's credit matches the cost and VAT lines to the
    // cent.
    in.dare = 1433.97 + 572.45 + 315.47 + 57.25;
    const int numReg = addInvoice(in);
    ASSERT_EQ(post(0, numReg), 0);
    EXPECT_EQ(rows("CONTABPN.mdf",
                   QStringLiteral("SELECT CODICE_IVA, IMPONIBILE, IVA FROM tbRegIva25 WHERE NUMREG = ? ORDER BY SQZ"),
                   {numReg}),
              (QList<QVariantList>{{1, 1433.97, 315.47}, {2, 572.45, 57.25}}));
    const QList<QVariantList> totals =
        rows("CONTABPN.mdf", QStringLiteral("SELECT TOTA, TOTD FROM tbRitAcc25 WHERE MOVFATT = ?"), {numReg});
    ASSERT_EQ(totals.size(), 1);
    // 1433.97 + 572.45 = 2006.42 taxable, and 315.47 + 57.25 = 372.72 VAT. The small tolerance
    // allows for sums of decimals that have no exact binary form.
    EXPECT_NEAR(totals[0][0].toDouble(), 2006.42, 1e-9);
    EXPECT_NEAR(totals[0][1].toDouble(), 372.72, 1e-9);
    expectBalanced(numReg);
}

TEST_F(WithholdingRegisterTest, ContributionRestatesTheVatRowsAndTheSupplier)
{
    // In the first case the contribution of 40 joins the existing row, making 1040 with 220 + 8.8
    // of VAT, and the supplier is credited 1268.8. In the second it gets a row of its own without
    // VAT, so the credit is 1000 + 40 + 220 = 1260 and the withholding stays at 20 percent of
    // 1000.
    struct Case {
        const char *name;
        QString causal;
        QList<QVariantList> expectedVat; // code, taxable, VAT
        double supplierCredit, withholding;
    };
    const Case cases[] = {
        {"subject to VAT",
         QStringLiteral("PERCCASSA = 4, SOGGIVA = 1, SOGGRIT = 1, CODIVA = 22, CODIVA1 = 1"),
         {{1, 1040.0, 228.8}},
         1268.8,
         208},
        {"not subject to VAT, its row added",
         QStringLiteral("PERCCASSA = 4, SOGGIVA = 0, SOGGRIT = 0"),
         {{1, 1000.0, 220.0}, {12, 40.0, 0.0}},
         1260,
         200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to run before the posting, since the engine applies the causal as it stands at that
        // moment.
        causal(c.causal);
        Invoice in;
        if (c.causal.contains(QLatin1String("SOGGIVA = 1")))
            in.vatRows << QVariantList{5, 0.0, 0.0, 0.0, 0.0}; // a row the contribution subject to VAT removes
        const int numReg = addInvoice(in);
        ASSERT_EQ(post(0, numReg), 0);
        EXPECT_EQ(
            rows("CONTABPN.mdf",
                 QStringLiteral("SELECT CODICE_IVA, IMPONIBILE, IVA FROM tbRegIva25 WHERE NUMREG = ? ORDER BY SQZ"),
                 {numReg}),
            c.expectedVat);
        EXPECT_NEAR(
            scalar("CONTABPN.mdf",
                   QStringLiteral("SELECT IMPORTO1 FROM tbPNotaa25 WHERE NUMREG = ? AND NUMCONTO = '7000000001' "
                                  "AND DAREAVERE = 'A'"),
                   {numReg})
                .toDouble(),
            c.supplierCredit, 1e-9);
        // Read by entry number because the rows of earlier cases are still in the register.
        EXPECT_DOUBLE_EQ(
            scalar("CONTABPN.mdf", QStringLiteral("SELECT TOTL FROM tbRitAcc25 WHERE MOVFATT = ?"), {numReg})
                .toDouble(),
            c.withholding);
        expectBalanced(numReg);
    }
}

TEST_F(WithholdingRegisterTest, EntriesOutsideTheRegisterAreLeftAlone)
{
    // Each entry lacks one condition for the register: an amount, a supplier, a kind, or the
    // withholding flag. The engine must answer 0 and write neither lines nor a register row.
    Invoice zero;
    zero.dare = 0;
    Invoice noSupplier;
    noSupplier.supplier = 0;
    Invoice noKind;
    noKind.noPagFatt = 0;
    Invoice noFlag;
    noFlag.gestRit = 0;
    for (const Invoice &in : {zero, noSupplier, noKind, noFlag}) {
        const int numReg = addInvoice(in);
        // Counted per entry, since the kinds differ: the entry without a kind has two lines and
        // the others three.
        const qsizetype before = lines(numReg).size();
        ASSERT_EQ(post(0, numReg), 0);
        EXPECT_EQ(lines(numReg).size(), before);
    }
    EXPECT_TRUE(registerRows().isEmpty());
    EXPECT_EQ(post(1, addInvoice({})), 0); // removal on an empty register
    EXPECT_TRUE(prompt->log().isEmpty());
}

// Follows one register row through its life: created by the invoice, linked by the payment,
// stripped of its invoice side, and deleted once neither entry holds it.
TEST_F(WithholdingRegisterTest, PaymentLinksItsInvoiceAndRemovalsClearTheRow)
{
    Invoice payment;
    payment.noPagFatt = 1;
    // Equal to the invoice's total before VAT, 1000, and not to its 1220. This equality is what
    // lets the row be linked without asking.
    payment.dare = 1000;
    // no invoiced row yet: 404, nothing linked
    const int early = addInvoice(payment);
    // Answers are queued before the call, because the message comes up while the engine runs.
    prompt->answer(ui::vbOK);
    ASSERT_EQ(post(0, early), 0);
    ASSERT_EQ(prompt->log().size(), 1);
    EXPECT_EQ(prompt->log()[0].text, DizionMsg(404));
    EXPECT_TRUE(registerRows().isEmpty());

    const int invoice = addInvoice({});
    ASSERT_EQ(post(0, invoice), 0);
    // the lone unpaid row whose total before VAT equals the payment is taken without a window
    const int paid = addInvoice(payment);
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(post(0, paid), 0);
    // Posting the payment twice must leave one row that names both entries, not a second row or a
    // lost link.
    QList<QVariantList> reg = registerRows();
    ASSERT_EQ(reg.size(), 1);
    EXPECT_EQ(reg[0][1].toInt(), invoice);
    EXPECT_EQ(reg[0][2].toInt(), paid);
    EXPECT_EQ(
        scalar("CONTABPN.mdf", QStringLiteral("SELECT PREFATTOK FROM tbPNota25 WHERE NUMREG = ?"), {paid}).toInt(), 1);
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT DATPAG FROM tbRitAcc25")).toString(),
              QStringLiteral("15032025"));

    // removing the invoice keeps the row with its payment and its contribution
    session("CONTABPN.mdf")->execute(QStringLiteral("UPDATE tbRitAcc25 SET TOTB = 40"));
    // The contribution of 40 was written straight into the row so that the checks can show it
    // surviving. Removing the invoice sets its entry number, the total and the amount to pay to 0,
    // while the payment's number stays.
    ASSERT_EQ(post(1, invoice), 0);
    reg = registerRows();
    ASSERT_EQ(reg.size(), 1);
    EXPECT_EQ(reg[0][1].toInt(), 0);
    EXPECT_EQ(reg[0][2].toInt(), paid);
    EXPECT_DOUBLE_EQ(reg[0][3].toDouble(), 40);
    EXPECT_DOUBLE_EQ(reg[0][4].toDouble(), 0);
    EXPECT_DOUBLE_EQ(reg[0][7].toDouble(), 0);
    // removing the payment afterwards deletes it
    ASSERT_EQ(post(1, paid), 0);
    EXPECT_TRUE(registerRows().isEmpty());
}

TEST_F(WithholdingRegisterTest, InstalmentsAndOpenItemsTakeTheNetAmountByTheirShares)
{
    // The instalments live in another database than the journal, so the test fills and reads them
    // through a session of its own.
    const QString anni = stored(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf"));
    auto a = db::pooledSession(connectionStringFor(anni));
    // The two amounts add up to the invoice's 1220 and serve as the shares over which the net
    // amount is spread.
    auto instalments = [&](const QVariant &number) {
        for (double amount : {720.0, 500.0})
            a->execute(
                QStringLiteral("INSERT INTO tbSospA (NUMERO, DATA, CODICE_CF, TOTXXX) VALUES (?, '10032025', 1, ?)"),
                {number, amount});
    };
    // Number 57 is the default supplier invoice number of an Invoice, which ties these rows to the
    // entry added below. The open items in tbPartite are tied by the entry's number instead.
    instalments(57);
    instalments(58); // another invoice of the supplier
    const int numReg = addInvoice({});
    for (double amount : {720.0, 500.0})
        a->execute(QStringLiteral("INSERT INTO tbPartite (NUMREG, SOGGETTO, CODICE_CF, CODICE_PAG, SOSPESA, AVERE) "
                                  "VALUES (?, 1, 1, 1, 0, ?)"),
                   {numReg, amount});
    causal(QStringLiteral("PERCCASSA = 4, SOGGRIT = 1"));
    ASSERT_EQ(post(0, numReg), 0);
    // Meant for statements with one column, whose flat list of cells is already the list of
    // amounts.
    auto amounts = [&](const QString &sql) {
        QList<double> out;
        const db::QueryResult r = a->execute(sql);
        for (const QVariant &v : r.cells)
            out << v.toDouble();
        return out;
    };
    // SOMMAPAG 1260 - 208 = 1052 (the VAT line and the supplier restated with the contribution)
    EXPECT_EQ(
        amounts(QStringLiteral("SELECT TOTXXX FROM tbSospA WHERE NUMERO = 57 AND DATA = '10032025' ORDER BY SQZ")),
        (QList<double>{620.85, 431.15}));
    EXPECT_EQ(
        amounts(QStringLiteral("SELECT TOTXXX FROM tbSospA WHERE NUMERO = 58 AND DATA = '10032025' ORDER BY SQZ")),
        (QList<double>{720, 500}));
    EXPECT_EQ(amounts(QStringLiteral("SELECT AVERE FROM tbPartite WHERE NUMREG = %1 ORDER BY SQZ").arg(numReg)),
              (QList<double>{620.85, 431.15}));
    expectBalanced(numReg);

    // an invoice number that is not a whole number names no instalment
    Invoice odd;
    // If this text became part of a condition, it would match the instalments of other invoices
    // too. Those of number 58 still being 720 and 500 shows that they were not touched.
    odd.fattForn = QStringLiteral("57 OR 1=1");
    ASSERT_EQ(post(0, addInvoice(odd)), 0);
    EXPECT_EQ(
        amounts(QStringLiteral("SELECT TOTXXX FROM tbSospA WHERE NUMERO = 58 AND DATA = '10032025' ORDER BY SQZ")),
        (QList<double>{720, 500}));
}

// Two invoices of 1000 are open and the payment of 900 equals neither, so the engine has to show
// the list instead of linking a row by itself.
TEST_F(WithholdingRegisterTest, PickListLinksTheRowTheUserConfirms)
{
    Invoice second;
    second.fattForn = QStringLiteral("58");
    second.dataDoc = QStringLiteral("11032025");
    const int first = addInvoice({});
    const int other = addInvoice(second);
    ASSERT_EQ(post(0, first), 0);
    ASSERT_EQ(post(0, other), 0);
    Invoice payment;
    payment.noPagFatt = 1;
    payment.dare = 900;
    const int paid = addInvoice(payment);

    QStringList captions;
    QString expected;
    int listed = 0;
    // Takes the place of the modal window: it notes what the list shows, moves to the last row and
    // confirms it. Checks are made after the posting, on the copied values.
    frmSeekFF::setModalRunner([&](frmSeekFF &w) {
        // Grid columns count from 1 and the list from 0, so column 9 is found at index 8.
        for (int c = 1; c <= 9; ++c)
            captions << w.GridSeekFF->Columns(c).Caption();
        expected = w.Text2->text();
        const db::RecordsetPtr list = w.DatSeekFF->Recordset();
        listed = list->RecordCount();
        list->MoveLast();
        w.ConfermaFF();
    });
    prompt->answer(ui::vbYes); // 348: the row's total before VAT (1000) is not the payment's 900
    const int result = post(0, paid);
    // Cleared before the first check, because the runner refers to locals of this test and a
    // failing ASSERT returns at once.
    frmSeekFF::setModalRunner({});
    ASSERT_EQ(result, 0);
    EXPECT_EQ(listed, 2);
    // value() gives an empty string when the runner never ran, so the test fails with a message
    // instead of reading past the end of the list.
    EXPECT_EQ(captions.value(0), QStringLiteral("Mov. Fatt."));
    EXPECT_EQ(captions.value(8), QStringLiteral("Ritenuta"));
    EXPECT_EQ(expected, QStringLiteral("900.00"));
    ASSERT_EQ(prompt->log().size(), 1);
    EXPECT_EQ(prompt->log()[0].text, DizionMsg(348));
    const QList<QVariantList> reg = registerRows();
    ASSERT_EQ(reg.size(), 2);
    EXPECT_EQ(reg[0][2].toInt(), 0);
    // The last row listed was the second invoice's, so the payment is linked there and the first
    // row stays unpaid.
    EXPECT_EQ(reg[1][1].toInt(), other);
    EXPECT_EQ(reg[1][2].toInt(), paid);
}

// The engine is called directly rather than through post(), which has no transaction of its own
// around the call.
TEST_F(WithholdingRegisterTest, PostingInsideTheCallersTransactionIsUndoneWithIt)
{
    const int numReg = addInvoice({});
    db::Connection journal;
    journal.Open(connectionStringFor(journalCompanyFile("CONTABPN.mdf")));
    journal.BeginTrans();
    const db::RecordsetPtr header =
        journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNota25 WHERE NUMREG = ?"), {numReg});
    PostingNotices notices;
    short mode = 0;
    QString year = QStringLiteral("25");
    db::RecordsetPtr entryLines, vat;
    // The engine must leave the transaction open, neither committing nor rolling back, since
    // ending it is up to the caller. The five lines are the entry's three plus the withholding
    // pair.
    ASSERT_EQ(GestRit(mode, journal, header, entryLines, vat, year, {true, &notices}), 0);
    EXPECT_TRUE(journal.inTransaction());
    ASSERT_TRUE(entryLines);
    EXPECT_EQ(entryLines->RecordCount(), 5); // the caller reads the withholding lines in its transaction
    journal.RollbackTrans();
    journal.Close();
    EXPECT_TRUE(registerRows().isEmpty());
    // Read after the rollback through the fixture's own session: the entry is back to the three
    // lines it was added with, and the register row is gone.
    EXPECT_EQ(lines(numReg).size(), 3);
}

TEST_F(WithholdingRegisterTest, MissingAccountRefusesTheWholePostingAndChangesNothing)
{
    const int numReg = addInvoice({});
    ASSERT_EQ(post(0, numReg), 0);
    const QList<QVariantList> before = lines(numReg);
    const QList<QVariantList> registerBefore = registerRows();
    // The rate changes together with the account, so a posting that went halfway would show: the
    // withholding would be 100 instead of 200. The entry is already posted, which also proves that
    // its old lines are not removed before the account is checked or are restored.
    causal(QStringLiteral("CONTOCOMP = '769999', PERCRIT = 10"));
    prompt->answer(ui::vbOK);
    // A refusal gives -1, unlike the cases in which the engine leaves an entry alone and gives 0.
    EXPECT_EQ(post(0, numReg), -1);
    ASSERT_EQ(prompt->log().size(), 1);
    EXPECT_EQ(prompt->log()[0].text, DizionMsg(406));
    EXPECT_EQ(lines(numReg), before);
    EXPECT_EQ(registerRows(), registerBefore);
    expectBalanced(numReg);
}

TEST_F(WithholdingRegisterTest, CausalThatCannotServeLeavesTheRegisterAlone)
{
    // Here the account is NULL in the causal itself, which is reported with message 401 and a
    // result of 0. An account that is named but doesn't exist, as in the test before, refuses the
    // posting with 406 and -1.
    causal(QStringLiteral("CONTOCOMP = NULL"));
    const int numReg = addInvoice({});
    prompt->answer(ui::vbOK);
    EXPECT_EQ(post(0, numReg), 0);
    ASSERT_EQ(prompt->log().size(), 1);
    EXPECT_EQ(prompt->log()[0].text, DizionMsg(401));
    EXPECT_TRUE(registerRows().isEmpty());
    EXPECT_EQ(lines(numReg).size(), 3);
}

} // namespace withholding_register_test
