// The BI extractions on the demonstration company: the bank register (its banks, chart and
// journal) and the sales lines with costs (its invoices).
#include "MonitorFixture.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "monitor/MonitorOpeners.h"
#include "monitor/engine/BiJobs.h"
#include "monitor/engine/BiRun.h"
#include "monitor/engine/RtfText.h"
#include "monitor/frmStatBI.h"
#include "platform/db/DateText.h"
#include "platform/office/Workbook.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QDate>
#include <QPlainTextEdit>

// Runs the BI extractions on the demonstration company and compares the workbooks they write with
// the same data read straight from the catalogues. A test typically plants or changes rows, builds
// a BiRun from a row of tbBI with registerRun, sets its parameters, calls bi::runBiExtraction and
// then opens the workbook to check cells, formulas and the last row. Messages go through the
// fixture's scripted prompt, so an expected one needs its answer queued before the run. The log
// passed to registerRun collects the run's progress lines, and the window test drives the same
// register from the main window instead.
class BiExtractionsTest : public MonitorTest
{
protected:
    // A skip or a fatal failure in the base SetUp returns only from that function, so the state is
    // asked again here; without the check the log-in would go ahead on a fixture that is not
    // ready.
    void SetUp() override
    {
        MonitorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        logIn(QStringLiteral("ADMIN"));
    }
    // GoogleTest calls TearDown even when SetUp failed or skipped, so this must also work when no
    // extraction has run.
    void TearDown() override
    {
        // The routines do not belong to the fixture object, so the new fixture built for the next
        // test would not reset them by itself. The reset comes before the base class takes its own
        // set-up down.
        bi::resetBiRoutines();
        MonitorTest::TearDown();
    }

    // Builds a run from the tbBI row with the given RIFBI (2, the bank register, by default) for
    // the working year. The lambda stored in the run keeps a reference to the caller's list, so
    // the list must outlive the run; the tests declare it first.
    bi::BiRun registerRun(QStringList &log, int rifbi = 2)
    {
        bi::BiRun r;
        db::Connection c;
        c.Open(ditte());
        db::RecordsetPtr rs = c.OpenRecordset(QStringLiteral("SELECT * FROM tbBI WHERE RIFBI = ?"), {rifbi});
        // An ASSERT_ macro returns without a value and would not compile in a function that
        // returns a BiRun, hence EXPECT_ here.
        EXPECT_FALSE(rs->Eof());
        r.row = bi::biRowFrom(*rs);
        // Only the last two characters of the working date are used: a date ending in 26 gives
        // 2026. The fixed 20 in front limits this to the years 2000 to 2099.
        r.parameters.fromYear = QStringLiteral("20") + GSession().DataLavoro.right(2);
        r.parameters.year = QStringLiteral("20") + GSession().DataLavoro.right(2);
        // The register test searches the log for a piece of a statement's text, so the statements
        // have to be logged.
        r.showStatements = true;
        r.log = [&log](const QString &line) { log << line; };
        return r;
    }
};

// Renames the first linked bank and sets two known balances, works out the expected number of rows
// from the chart and the journal, then runs the register and checks the workbook from the top: the
// list of banks, one opening row per bank, the journal lines and the totals row.
TEST_F(BiExtractionsTest, TheRegisterHoldsEachBanksOpeningBalanceItsJournalLinesAndTotals)
{
    // The two digits complete the names of the yearly tables: with 26, tbPNotaa%1 becomes
    // tbPNotaa26.
    const QString yy = GSession().DataLavoro.right(2);
    const QString journal = companyCatalogue(QStringLiteral("CONTABPN"));
    const QString ximpostaz = companyCatalogue(QStringLiteral("XIMPOSTAZ"));
    // A bank whose name has an apostrophe, and a negative balance at the end of the month before
    // the working one (March: SALDO2), which goes into the credit column as a positive amount.
    const db::QueryResult linked =
        run(contab(),
            QStringLiteral("SELECT CODCONTO, DESCR1, RIFBANCA FROM tbPConti WHERE RIFBANCA > 0 ORDER BY CODCONTO"));
    // The cells lie row after row, three to a row, so cells[5] further down is the RIFBANCA of the
    // second account (1 * 3 + 2). With fewer than two linked accounts it would lie past the end.
    ASSERT_GE(linked.rowCount, 2);
    const QString firstCode = linked.cells[0].toString().trimmed();
    const QString oldName = linked.cells[1].toString().trimmed();
    const QString name = QStringLiteral("Banca dell'Adriatico");
    // the clerk renames the bank's account in the chart: its lines, posted under the old name,
    // stay in the register under the new one
    run(contab(), QStringLiteral("UPDATE tbPConti SET DESCR1 = ? WHERE CODCONTO = ?"), {name, firstCode});
    // Counted by account code and old name together, because the lines already posted keep the
    // name they were written with. The same number must turn up under the new name in the
    // register.
    const int renamedLines = scalar(journal,
                                    QStringLiteral("SELECT COUNT(*) FROM tbPNotaa%1 WHERE RTRIM(NUMCONTO) = ? "
                                                   "AND RTRIM(DESCR1) = ?")
                                        .arg(yy),
                                    {firstCode, oldName})
                                 .toInt();
    // With no such line the comparison with underNewName at the end could pass as 0 against 0 and
    // prove nothing about the renaming.
    ASSERT_GT(renamedLines, 0) << "the demo journal moves the first bank";
    run(ximpostaz, QStringLiteral("UPDATE tbBanche SET SALDO2 = ? WHERE RIFBANCA = ?"), {-1500.5, linked.cells[2]});
    // The two signs cover both columns: -1500.5 has to appear as 1500.5 in G4, and 2000.25
    // unchanged in F5. Both values are exact in binary, so they can be compared without a
    // tolerance.
    run(ximpostaz, QStringLiteral("UPDATE tbBanche SET SALDO2 = ? WHERE RIFBANCA = ?"), {2000.25, linked.cells[5]});

    // The lines are picked by account code alone, so the renaming above does not change this
    // count.
    const int expectedLines =
        scalar(journal, QStringLiteral("SELECT COUNT(*) FROM tbPNotaa%1 WHERE RTRIM(NUMCONTO) IN (SELECT "
                                       "RTRIM(CODCONTO) FROM CONTAB.dbo.tbPConti WHERE RIFBANCA > 0)")
                            .arg(yy))
            .toInt();
    ASSERT_GT(expectedLines, 0) << "the demo journal moves the banks";

    QStringList log;
    bi::BiRun r = registerRun(log);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    // Called directly, a successful run shows no message at all; the closing message is checked in
    // the test that goes through the window.
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
    const int banks = linked.rowCount;
    // The opening balances count as rows too, one for each linked bank, while the "Records" figure
    // in the log below covers the journal lines alone.
    EXPECT_EQ(r.rowCount, banks + expectedLines);
    EXPECT_TRUE(log.contains(QStringLiteral("Transferring data ... [Records: %1]").arg(expectedLines)));

    // The file is opened anew after the run, so the checks see what was really saved to disk.
    auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
    office::Worksheet &settings = book->sheet(r.row.SCHEDADATI[0]);
    EXPECT_EQ(settings.value(QStringLiteral("A3")), QVariant(name));
    EXPECT_EQ(settings.value(QStringLiteral("C3")), QVariant(QStringLiteral("[Balance]")));
    EXPECT_FALSE(settings.value(QStringLiteral("C4")).toString().isEmpty());

    office::Worksheet &reg = book->sheet(r.row.SCHEDADATI[1]);
    // The year follows the session, but day and month are fixed: the check of B4 holds as long as
    // the demonstration company works on 15 March.
    const QDate working(2000 + yy.toInt(), 3, 15);
    // The opening rows start at row 4 in the order of the account codes, so the renamed bank is in
    // row 4 and the second one in row 5, which is where the two planted balances are looked for.
    EXPECT_EQ(reg.value(QStringLiteral("A4")), QVariant(name));
    EXPECT_EQ(reg.value(QStringLiteral("B4")), QVariant(working));
    EXPECT_EQ(reg.value(QStringLiteral("C4")), QVariant(QStringLiteral("Beginning Balance")));
    EXPECT_EQ(reg.value(QStringLiteral("D4")), QVariant(QStringLiteral("[Balance]")));
    EXPECT_FALSE(reg.value(QStringLiteral("F4")).isValid() && !reg.value(QStringLiteral("F4")).isNull());
    EXPECT_EQ(reg.value(QStringLiteral("G4")).toDouble(), 1500.5);
    EXPECT_EQ(reg.value(QStringLiteral("F5")).toDouble(), 2000.25);

    // the journal lines: account, date cell, amounts as numbers in debit or credit
    const int first = 4 + banks;
    // Row of the totals, directly below the last journal line. With three banks and four lines,
    // first is 7, the lines fill rows 7 to 10 and t is 11.
    const int t = first + expectedLines;
    int underNewName = 0;
    for (int row = first; row < t; ++row) {
        // The comparison adds 1 when it is true and 0 when it is false.
        underNewName += reg.value(QStringLiteral("A%1").arg(row)) == QVariant(name);
        EXPECT_NE(reg.value(QStringLiteral("A%1").arg(row)), QVariant(oldName)) << row;
        const QVariant date = reg.value(QStringLiteral("B%1").arg(row));
        // The type is checked as well as the value, because a date written as text would look the
        // same on the sheet but could not be sorted or filtered as a date.
        EXPECT_EQ(date.typeId(), QMetaType::QDate) << row;
        EXPECT_EQ(date.toDate().year(), working.year()) << row;
        const QVariant debit = reg.value(QStringLiteral("F%1").arg(row));
        const QVariant credit = reg.value(QStringLiteral("G%1").arg(row));
        EXPECT_TRUE(debit.typeId() == QMetaType::Double || credit.typeId() == QMetaType::Double) << row;
    }
    EXPECT_EQ(underNewName, renamedLines);
    // Function 109 of SUBTOTAL adds up only the visible rows, so the totals follow a filter set on
    // the sheet. The range starts at row 4 to take in the opening balances and stops above the
    // totals row so that the formula does not include itself: F4:F10 when t is 11.
    EXPECT_EQ(reg.formula(QStringLiteral("F%1").arg(t)), QStringLiteral("SUBTOTAL(109,F4:F%1)").arg(t - 1));
    EXPECT_EQ(reg.formula(QStringLiteral("G%1").arg(t)), QStringLiteral("SUBTOTAL(109,G4:G%1)").arg(t - 1));
    // The closing balance is the debit total less the credit total, both taken from this same row.
    EXPECT_EQ(reg.formula(QStringLiteral("I%1").arg(t)), QStringLiteral("F%1-G%1").arg(t));
    EXPECT_EQ(reg.lastRow(), t);
    // The question mark shows that the account code reaches the statement as a bound parameter and
    // is not written into its text.
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("RTrim(CODCONTO) = ?")));
}

TEST_F(BiExtractionsTest, WithoutAnAccountLinkedToABankTheRegisterSaysSoAndLeavesTheWorkbook)
{
    // NULL is not greater than 0, so no account passes as linked to a bank any more.
    run(contab(), QStringLiteral("UPDATE tbPConti SET RIFBANCA = NULL"));
    QStringList log;
    bi::BiRun r = registerRun(log);
    const QString path = bi::biWorkbookFile(r.row.PATHH).host;
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The whole file is kept in memory and closed before the run, so that the comparison at the
    // end also notices a workbook that was saved again with the same cells.
    const QByteArray bytes = before.readAll();
    before.close();
    // The answer is queued beforehand because the message is shown, and answered, while the run is
    // still going on.
    prompt->answer(ui::vbOK);
    EXPECT_FALSE(bi::runBiExtraction(r));
    ASSERT_EQ(prompt->texts().size(), 1) << prompt->describe().toStdString();
    EXPECT_EQ(prompt->texts().first(),
              DizionMsg(1070) + QStringLiteral(" (") + DizionMsg(1125) + QStringLiteral(")\n\n[@/Zavro XJ]"));
    // The check above looks the message up by number on both sides and would pass with any text.
    // This one ties number 1070 to its wording, in whichever of the two languages the user has.
    EXPECT_TRUE(DizionMsg(1070) == QStringLiteral("Nessun conto collegato") ||
                DizionMsg(1070) == QStringLiteral("No linked account"));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// Extraction 13: the sales invoices' lines, then the accompanying invoices', one below the other
// from row 2, in the statement's column order; an empty year or kind is skipped, and only when
// nothing at all has rows does message 145 answer.
TEST_F(BiExtractionsTest, SalesLinesWithCostsFillTheYearsOfBothKindsAndSkipEmptyOnes)
{
    const QString yy = GSession().DataLavoro.right(2);
    const QString fatture = companyCatalogue(QStringLiteral("FATTURE"));
    // Counts what the joins return, not just the invoice lines: a line whose code has two rows in
    // tbDist counts twice, one whose code has none still counts once, and a line without its
    // header does not count. Lines with a price of zero or NULL are left out by the condition.
    const auto lines = [&](const QString &kind) {
        return scalar(fatture, QStringLiteral("SELECT COUNT(*) FROM tbMovv%1%2 R INNER JOIN tbMov%1%2 H ON "
                                              "H.NUMERO_DOC = R.NUMERO_DOC LEFT JOIN ARTICOLI.dbo.tbDist D ON "
                                              "D.CODICE = R.CODICE WHERE R.PREZZ_VEND <> 0")
                                   .arg(kind, yy))
            .toInt();
    };
    const int fv = lines(QStringLiteral("FV"));
    const int ac = lines(QStringLiteral("AC"));
    ASSERT_GT(fv, 0);
    ASSERT_GT(ac, 0);

    QStringList log;
    bi::BiRun r = registerRun(log, 13);
    r.parameters.salesInvoices = true;
    r.parameters.accompanyingInvoices = true;
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, fv + ac);
    // The log names the cell where the accompanying invoices begin. Row 1 is left to the headings
    // and the sales lines come first, so with 5 of them the block starts at A7.
    EXPECT_TRUE(log.contains(QStringLiteral("Transfering data ... [AC%1/A%2]").arg(yy).arg(2 + fv)));

    // Only the first row of this result is used. It stands for row 2 of the sheet, so its order,
    // by document and then by line, has to agree with the extraction's.
    const db::QueryResult first =
        run(fatture, QStringLiteral("SELECT H.NOMIN_CF, R.CODICE, R.QUANTITA, R.PREZZ_SCONT, R.PREZZ_VEND, H.DATA FROM "
                                    "tbMovvFV%1 R INNER JOIN tbMovFV%1 H ON H.NUMERO_DOC = R.NUMERO_DOC WHERE "
                                    "R.PREZZ_VEND <> 0 ORDER BY R.NUMERO_DOC, R.SQZ")
                         .arg(yy));
    auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
    office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
    const QString date = first.cells[5].toString();
    EXPECT_EQ(data.value(QStringLiteral("A2")).toInt(), 2000 + yy.toInt());
    // Style 103 is the day, month, year order of SQL Server. A text that cannot be read becomes an
    // invalid date, and the check of the year on the next line keeps two invalid dates from
    // passing as equal.
    EXPECT_EQ(data.value(QStringLiteral("B2")), QVariant(db::dateFromText(date, 103).value_or(QDateTime()).date()));
    EXPECT_EQ(data.value(QStringLiteral("B2")).toDate().year(), 2000 + yy.toInt());
    EXPECT_EQ(data.value(QStringLiteral("C2")).toString().trimmed(), first.cells[0].toString().trimmed());
    EXPECT_EQ(data.value(QStringLiteral("D2")).toString().trimmed(), first.cells[1].toString().trimmed());
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("F2")).toDouble(), first.cells[2].toDouble());
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("G2")).toDouble(), first.cells[3].toDouble());
    // Column H is worked out, quantity times PREZZ_SCONT, while column L carries PREZZ_VEND as it
    // is stored.
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("H2")).toDouble(),
                     first.cells[2].toDouble() * first.cells[3].toDouble());
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("L2")).toDouble(), first.cells[4].toDouble());
    EXPECT_EQ(data.lastRow(), 1 + fv + ac);

    // the sales invoices of the year emptied: the accompanying ones still come, from row 2
    run(fatture, QStringLiteral("DELETE FROM tbMovvFV%1").arg(yy));
    run(fatture, QStringLiteral("DELETE FROM tbMovFV%1").arg(yy));
    // The same BiRun is used a second time, so its row count has to start afresh: ac alone, not
    // added to the fv + ac of the first run.
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, ac);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();

    // nothing anywhere: message 145
    r.parameters.accompanyingInvoices = false;
    prompt->answer(ui::vbOK);
    // The sales invoices are still asked for, but their tables were emptied above, so no kind is
    // left that has rows and the run ends false.
    EXPECT_FALSE(bi::runBiExtraction(r));
    ASSERT_EQ(prompt->texts().size(), 1) << prompt->describe().toStdString();
    EXPECT_EQ(prompt->texts().first(), DizionMsg(145));
}

// From the main window's "BI": the bank register runs on the demo company and says how many
// rows it wrote into which workbook.
TEST_F(BiExtractionsTest, TheBankRegisterRunsFromTheMainWindow)
{
    ASSERT_TRUE(
        Business_Intelligence(main.get(), QStringLiteral("@/ZAVRO XJ"), QString(), QString(), QString(), QString()));
    // The window is looked up by its key in the list of open windows; the cast gives null if
    // nothing, or a window of another class, is registered there.
    auto *w = qobject_cast<frmStatBI *>(GWindows().Finestre.item(QStringLiteral("Milledieci")));
    ASSERT_NE(w, nullptr);
    // The Run tool works on the current row of the data control, so the register has to be
    // selected before the click.
    moveTo(w->DatBI, QStringLiteral("RIFBI"), 2);
    ui::Tool *runTool = w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Run"));
    ASSERT_NE(runTool, nullptr);
    // The answers are used in the order in which the questions appear, two confirmations and then
    // the closing message. A question added or removed on the way would shift them.
    prompt->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    runTool->Click();
    // Calling last() on an empty list is not allowed, so the test stops here if no message was
    // shown.
    ASSERT_FALSE(prompt->texts().isEmpty());
    const QString closing = prompt->texts().last();
    EXPECT_TRUE(closing.startsWith(DizionMsg(43) + QStringLiteral(" (") + DizionMsg(158) + QStringLiteral(": ")))
        << prompt->describe().toStdString();
    EXPECT_TRUE(closing.contains(QStringLiteral("Registro_Banche.xlsx")));
    // The closing text gives the number of rows just before the bracket, so ": 0)" would mean that
    // the run went through without writing any.
    EXPECT_FALSE(closing.contains(QStringLiteral(": 0)")));
    EXPECT_TRUE(w->Text1->toPlainText().contains(QStringLiteral("Starting process ElabOpt2()")));

    // The register as the workbook holds it: each bank's balance at the end of February on its
    // side (Unicredit, in credit, as a positive credit), then the year's bank lines of the
    // journal in their order, each amount on the side it was posted: the customer's receipt on
    // Intesa a debit, the supplier's payment from Unicredit and Intesa's charges and interest
    // credits; then the totals.
    auto book = office::Workbook::open(bi::biWorkbookFile(QStringLiteral("\\BI\\Registro_Banche.xlsx")).host);
    // Here the sheet is asked for by its name, whereas the tests that hold a BiRun take the name
    // from SCHEDADATI.
    office::Worksheet &reg = book->sheet(QStringLiteral("REGISTRO"));
    const struct {
        const char *causal;
        double debit, credit; // 0: the cell is empty
    } lines[] = {{"[Balance]", 47980.1, 0},
                 {"[Balance]", 0, 15120.45},
                 {"[Balance]", 21090.35, 0},
                 {"INCASSO DA CLIENTE", 1220, 0},
                 {"PAGAMENTO A FORNITORE", 0, 610},
                 {"SPESE BANCARIE", 0, 48.5},
                 {"INTERESSI PASSIVI BANCARI", 0, 312.4}};
    int row = 4;
    for (const auto &line : lines) {
        SCOPED_TRACE(row);
        EXPECT_EQ(reg.value(QStringLiteral("D%1").arg(row)).toString().trimmed(), QLatin1String(line.causal));
        // Both sides of each row are checked, the empty one included, so an amount in the wrong
        // column is caught twice. For row 5, F must be empty and G must hold 15120.45.
        for (const auto &[column, amount] : {std::pair{'F', line.debit}, std::pair{'G', line.credit}}) {
            const QVariant cell = reg.value(QStringLiteral("%1%2").arg(QLatin1Char(column)).arg(row));
            if (amount == 0)
                EXPECT_TRUE(!cell.isValid() || cell.isNull()) << column << ": " << cell.toString().toStdString();
            else
                EXPECT_EQ(cell, QVariant(amount)) << column;
        }
        ++row;
    }
    // After the seven expected rows, row has gone from 4 to 11: the totals row, summing F4 to F10,
    // and the last one in use.
    EXPECT_EQ(reg.formula(QStringLiteral("F%1").arg(row)), QStringLiteral("SUBTOTAL(109,F4:F%1)").arg(row - 1));
    EXPECT_EQ(reg.lastRow(), row);
}

// Extraction 6: one row per supplier line of an article, with its article's supplier count,
// by supplier name, from the row of XX1.
TEST_F(BiExtractionsTest, ArticleSuppliersListEachSupplierLineWithItsArticlesSupplierCount)
{
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    // The same join as the supplier count further down, so a supplier line whose article no longer
    // exists is left out of both.
    const db::QueryResult expected =
        run(articles, QStringLiteral("SELECT F.CODICE_CF, F.NOMINATIVO, A.CODICE, F.NUMERO FROM tbArtForn F INNER JOIN "
                                     "tbArticoli A ON A.NUMERO = F.NUMERO ORDER BY F.NOMINATIVO"));
    ASSERT_GT(expected.rowCount, 0) << "the demo articles have suppliers";
    QStringList log;
    bi::BiRun r = registerRun(log, 6);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, expected.rowCount);
    auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
    office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
    const int n = int(expected.columns.size());
    // XX[0] is a cell address such as A2; dropping its first character leaves the row number. This
    // works for columns of one letter only: AB5 would leave B5, which converts to 0.
    const int first = r.row.XX[0].mid(1).toInt();
    // suppliers of the same name may come in either order: the row is checked against its own article
    EXPECT_EQ(data.value(QStringLiteral("B%1").arg(first)).toString(), expected.cells[1].toString());
    // The article code is read back from the sheet and not from the expected result, so the
    // supplier count is compared for the article that really landed in this row.
    const QString code = data.value(QStringLiteral("C%1").arg(first)).toString();
    const int suppliers =
        scalar(articles,
               QStringLiteral("SELECT COUNT(*) FROM tbArtForn F INNER JOIN tbArticoli A ON A.NUMERO = "
                              "F.NUMERO WHERE A.CODICE = ?"),
               {code})
            .toInt();
    EXPECT_GT(suppliers, 0);
    EXPECT_EQ(data.value(QStringLiteral("F%1").arg(first)).toInt(), suppliers);
    // The first data row counts as one of the rows, hence the minus 1: 5 rows from row 2 end at
    // row 6.
    EXPECT_EQ(data.lastRow(), first + expected.rowCount - 1);
    EXPECT_EQ(n, 4);
}

// Extractions 7 and 8 on two special prices of one customer for the same article: the open one
// only (7), or both with the change of price as formulas filled down to MAXREC (8); the dates
// are date cells and an open end date stays empty.
TEST_F(BiExtractionsTest, SpecialPricesListTheOpenOnesOrAllWithTheirChangeFormulas)
{
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    const db::QueryResult article =
        run(articles, QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli ORDER BY NUMERO"));
    ASSERT_GT(article.rowCount, 0);
    // The table is emptied so that the two prices planted below are the only ones either
    // extraction can find.
    run(articles, QStringLiteral("DELETE FROM tbListP"));
    const QString insert =
        QStringLiteral("INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, DATA1, DATA2, "
                       "SIMUL, QUANTITA, LISTINO) VALUES (?, ?, 1, 'Cliente dell''Est', ?, ?, 0, 10, ?)");
    // The dates are stored as text, day, month and year without separators. This price ended on 31
    // December 2025; the next one has an empty end date and is therefore the open one.
    run(articles, insert,
        {article.cells[0], article.cells[1], QStringLiteral("01012025"), QStringLiteral("31122025"), 100.0});
    run(articles, insert, {article.cells[0], article.cells[1], QStringLiteral("01012026"), QString(), 110.0});

    QStringList log;
    bi::BiRun r = registerRun(log, 7);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, 1);
    {
        // The inner block lets go of this workbook before extraction 8 runs.
        auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
        office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
        EXPECT_EQ(data.value(QStringLiteral("B2")).toString(), QStringLiteral("Cliente dell'Est"));
        EXPECT_EQ(data.value(QStringLiteral("F2")), QVariant(QDate(2026, 1, 1)));
        EXPECT_TRUE(data.value(QStringLiteral("G2")).isNull());
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("H2")).toDouble(), 110.0);
        EXPECT_EQ(data.lastRow(), 2);
    }

    bi::BiRun changes = registerRun(log, 8);
    ASSERT_TRUE(bi::runBiExtraction(changes)) << prompt->describe().toStdString();
    EXPECT_EQ(changes.rowCount, 2);
    auto book = office::Workbook::open(bi::biWorkbookFile(changes.row.PATHH).host);
    office::Worksheet &data = book->sheet(changes.row.SCHEDADATI[0]);
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("H2")).toDouble(), 100.0); // DATA2 descending: the dated one first
    EXPECT_EQ(data.value(QStringLiteral("G2")), QVariant(QDate(2025, 12, 31)));
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("H3")).toDouble(), 110.0);
    // Column M sets the price of a row against the one below it, here 100 / 110 - 1, about -0.09.
    // Column N turns the ratio round and divides the price below by the row's own.
    EXPECT_EQ(data.formula(QStringLiteral("M2")), QStringLiteral("(H2/H3)-1"));
    EXPECT_EQ(data.formula(QStringLiteral("N3")), QStringLiteral("(H4/H3)-1"));
    // MAXREC is the number of the last row filled, not a count of rows from the first one. The
    // formulas reach it although only rows 2 and 3 hold prices, and the last one refers to the row
    // after it.
    const int last = changes.row.MAXREC;
    EXPECT_EQ(data.formula(QStringLiteral("M%1").arg(last)), QStringLiteral("(H%1/H%2)-1").arg(last).arg(last + 1));
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

// Extraction 3: the open lines of the demo customer orders, in the statement's column order,
// with the order date as a date cell and its year and month as text.
TEST_F(BiExtractionsTest, OpenCustomerOrdersListTheirOpenLines)
{
    const QString moviment = companyCatalogue(QStringLiteral("MOVIMENT"));
    const db::QueryResult expected =
        run(moviment, QStringLiteral("SELECT H.NUMERO_DOC, H.DATA, R.CODICE FROM tbMovOC H INNER JOIN tbMovvOC R ON "
                                     "H.NUMERO_DOC = R.NUMERO_DOC WHERE R.RUN = 0 AND H.TOTXXX > 0 AND R.NUMERO > 0 "
                                     "ORDER BY R.SQZ"));
    ASSERT_GT(expected.rowCount, 0) << "the demo has open orders";
    QStringList log;
    bi::BiRun r = registerRun(log, 3);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, expected.rowCount);
    auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
    office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
    const QString date = expected.cells[1].toString();
    const QDate day = db::dateFromText(date, 103).value_or(QDateTime()).date();
    EXPECT_EQ(data.value(QStringLiteral("A2")).toInt(), expected.cells[0].toInt());
    EXPECT_EQ(data.value(QStringLiteral("C2")), QVariant(day));
    // The text of the date has no separators, so characters 2 and 3 are the month with its leading
    // zero: 10062026 gives "2026 06".
    EXPECT_EQ(data.value(QStringLiteral("D2")).toString(), QString::number(day.year()) + u' ' + date.mid(2, 2));
    EXPECT_EQ(data.value(QStringLiteral("G2")).toString(), QStringLiteral("1"));
    EXPECT_EQ(data.value(QStringLiteral("H2")).toString(), expected.cells[2].toString());
    EXPECT_EQ(data.lastRow(), 1 + expected.rowCount);
}

// The plain text of a note: formatted notes lose their tables and control words; a plain
// note, an empty one and a long one come through whole.
TEST(BiRtfPlainText, FormattedNotesBecomePlainAndPlainOnesStayAsTheyAre)
{
    // The braces at the end show that a note is not taken for a formatted one just because it
    // contains some, and the length that nothing is cut off.
    const QString longNote = QString(5000, u'x') + QStringLiteral("{fine}");
    // The space after a control word belongs to the word and vanishes, while the one before the
    // inner group is text. So the result is the run of letters followed by " grassetto fine", and
    // the closing \par leaves no line break behind.
    const QString longRtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard ") + QString(3000, u'a') +
                            QStringLiteral(" {\\b grassetto} fine\\par}");
    // In the formatted example a \par between two lines becomes a line break, the raw CR LF after
    // it is dropped, \'e8 turns into the accented letter and escaped braces stay as braces. The
    // font and colour tables and the generator group disappear with their contents.
    const struct {
        QString note;
        QString plain;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Consegna al mattino"), QStringLiteral("Consegna al mattino")},
        {QStringLiteral("Prezzo {netto} \\ IVA"), QStringLiteral("Prezzo {netto} \\ IVA")},
        {longNote, longNote},
        {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                        "{\\*\\generator Riched20;}\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs16 Cliente "
                        "puntuale\\b0 , pagamento a 30 gg\\par\r\nCaff\\'e8 \\{ok\\}\\par\r\n}"),
         QStringLiteral("Cliente puntuale, pagamento a 30 gg\nCaff\u00e8 {ok}")},
        {longRtf, QString(3000, u'a') + QStringLiteral(" grassetto fine")},
    };
    // Only the first 80 characters of the note go into a failure message, since some of the notes
    // run to thousands.
    for (const auto &c : cases)
        EXPECT_EQ(bi::rtfPlainText(c.note), c.plain) << c.note.left(80).toStdString();
}

// Extraction 5: the customers not suspended, with their notes as plain text.
TEST_F(BiExtractionsTest, CustomersComeWithTheirNotesAsPlainText)
{
    const QString clienti = companyCatalogue(QStringLiteral("CLIENTI"));
    const db::QueryResult active =
        run(clienti, QStringLiteral("SELECT CODICE FROM tbClienti WHERE SOSP_CF = 0 ORDER BY CODICE"));
    // The result has a single column, so cells[1] is the second customer; two are needed, one for
    // each kind of note.
    ASSERT_GT(active.rowCount, 1);
    run(clienti, QStringLiteral("UPDATE tbClienti SET NOTE_VARIE = ? WHERE CODICE = ?"),
        {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\b Solo bonifico\\b0\\par}"), active.cells[0]});
    run(clienti, QStringLiteral("UPDATE tbClienti SET NOTE_VARIE = ? WHERE CODICE = ?"),
        {QStringLiteral("Chiamare prima"), active.cells[1]});
    QStringList log;
    bi::BiRun r = registerRun(log, 5);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
    office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
    const int first = r.row.XX[0].mid(1).toInt();
    EXPECT_EQ(data.lastRow(), first + active.rowCount - 1);
    // The notes are collected by customer code, column A, so the two lookups below do not depend
    // on the order of the rows in the sheet.
    QMap<int, QString> notes;
    for (int row = first; row < first + active.rowCount; ++row)
        notes[data.value(QStringLiteral("A%1").arg(row)).toInt()] =
            data.value(QStringLiteral("Q%1").arg(row)).toString();
    EXPECT_EQ(notes.value(active.cells[0].toInt()), QStringLiteral("Solo bonifico"));
    EXPECT_EQ(notes.value(active.cells[1].toInt()), QStringLiteral("Chiamare prima"));
}

// Extraction 15: the lines of the jobs with their header, their state in words and, through
// the row's extra joins, their customer order; the extra joins accept JOIN clauses only.
TEST_F(BiExtractionsTest, JobsComeWithTheirLinesAndStateWords)
{
    const QString commesse = companyCatalogue(QStringLiteral("COMMESSE"));
    // The yearly tables are named outright here, so this test needs the demonstration company's
    // working year to be 2026, unlike those that build the names from the working date.
    const db::QueryResult expected = run(
        commesse, QStringLiteral("SELECT H.NUMERO_DOC, H.DATA, R.CODICE, R.STATO FROM tbCom26 H INNER JOIN tbComm26 R "
                                 "ON H.NUMERO_DOC = R.NUMERO_DOC WHERE H.RUNDOC = 0 OR H.RUNDOC = 1 "
                                 "ORDER BY H.NUMERO_DOC, R.SQZ"));
    ASSERT_GT(expected.rowCount, 0) << "the demo has jobs";
    QStringList log;
    bi::BiRun r = registerRun(log, 15);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, expected.rowCount);
    {
        auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
        office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
        const QDate day = db::dateFromText(expected.cells[1].toString(), 103).value_or(QDateTime()).date();
        EXPECT_EQ(data.value(QStringLiteral("A2")).toInt(), expected.cells[0].toInt());
        EXPECT_EQ(data.value(QStringLiteral("C2")), QVariant(day));
        EXPECT_EQ(data.value(QStringLiteral("M2")).toString(), expected.cells[2].toString());
        // the state word of vocabulary 250 in the user's language
        const QString words[] = {QStringLiteral("Da Iniziare"), QStringLiteral("In Esecuzione"),
                                 QStringLiteral("Terminato!")};
        // STATO is used directly as an index: 0 to be started, 1 in progress, 2 finished. The
        // first job line must have one of these three values, and the words match only while the
        // user's language is Italian.
        EXPECT_EQ(data.value(QStringLiteral("W2")).toString(), words[expected.cells[3].toInt()]);
        EXPECT_EQ(data.lastRow(), 1 + expected.rowCount);
    }

    // one job of a customer, with the customer orders joined by the row's extra joins
    const QVariant job = expected.cells[0];
    const QVariant customer =
        scalar(commesse, QStringLiteral("SELECT CODICE_CF FROM tbCom26 WHERE NUMERO_DOC = ?"), {job});
    const QString moviment = companyCatalogue(QStringLiteral("MOVIMENT"));
    const QVariant order = scalar(moviment, QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbMovOC"));
    // Every line of the job gets the same order number, so the first row of the sheet shows it
    // whichever line comes first.
    run(commesse, QStringLiteral("UPDATE tbComm26 SET RIFOCF = ? WHERE NUMERO_DOC = ?"), {order, job});
    QString catalogue = QStringLiteral("MOVIMENT");
    NomeDbDitta(catalogue, GCompanyFolder().PathDitta);
    // A fresh run, read from tbBI again, so that nothing carries over from the first one before
    // the filters and the joins are set.
    r = registerRun(log, 15);
    r.parameters.documentNumber = job.toString();
    r.parameters.customer = customer.toString();
    // The line table is written as tbCommXX, with XX in the place of the year's digits; for 2026
    // that is tbComm26.
    r.row.PAR_SQL1 = QStringLiteral("LEFT JOIN ") + catalogue +
                     QStringLiteral(".dbo.tbMovOC ON tbCommXX.RIFOCF = tbMovOC.NUMERO_DOC");
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    // A left join keeps a job line even when it finds no order, so the joined table must not
    // change the number of rows.
    EXPECT_EQ(r.rowCount,
              scalar(commesse, QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job}).toInt());
    {
        auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
        office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
        EXPECT_EQ(data.value(QStringLiteral("AS2")).toInt(), order.toInt());
    }

    // anything but JOIN clauses stops the run, naming it
    for (const char *joins : {"LEFT JOIN tbMovOC ON 1 = 1; DROP TABLE tbCom26", "WHERE 1 = 1",
                              "LEFT JOIN tbMovOC ON tbMovOC.NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovOC)"}) {
        SCOPED_TRACE(joins);
        // The function returns the part it refuses, and an empty text when the clauses are
        // acceptable. The three cases are a second statement after a semicolon, a condition
        // without a join, and a subquery inside a join condition.
        EXPECT_FALSE(bi::refusedInJoinClauses(QString::fromLatin1(joins)).isEmpty());
    }
    // The opposite case: a table name with its catalogue, several conditions and a doubled
    // apostrophe inside a text are all allowed and must not be refused.
    EXPECT_TRUE(bi::refusedInJoinClauses(QStringLiteral("INNER JOIN MOVIMENT.dbo.tbMovOC ON tbComm26.RIFOCF = "
                                                        "tbMovOC.NUMERO_DOC AND tbMovOC.NOMIN_CF <> 'L''ALTRO'"))
                    .isEmpty());
}

// Extraction 11: the first six valid special prices of an article by end date and quantity,
// side by side (eight valid prices show their first six; an ended one and a simulated one
// count not), for one customer when one is given.
TEST_F(BiExtractionsTest, TheFirstSixValidSpecialPricesOfEachArticleSideBySide)
{
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    const db::QueryResult article =
        run(articles, QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli ORDER BY NUMERO"));
    ASSERT_GT(article.rowCount, 0);
    run(articles, QStringLiteral("DELETE FROM tbListP"));
    const QString insert =
        QStringLiteral("INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, DATA1, DATA2, SIMUL, QUANTITA, "
                       "LISTINO) VALUES (?, ?, ?, 'Cliente dell''Est', ?, ?, ?, ?, ?)");
    // Planted from the largest quantity down, so that the order of insertion cannot pass for the
    // right one. Each q gives its own start date, quantity and price: 6 gives 06012026, 60 and
    // 106. The leading zero suits single digits only.
    for (int q = 8; q >= 1; --q)
        run(articles, insert,
            {article.cells[0], article.cells[1], 1, u'0' + QString::number(q) + QStringLiteral("012026"), QString(), 0,
             q * 10.0, 100.0 + q});
    // The ended price and the simulated one after it have the smallest quantities, 1 and 0.5, so
    // if either were counted it would push 101 out of the first place in C2.
    run(articles, insert,
        {article.cells[0], article.cells[1], 1, QStringLiteral("01012025"), QStringLiteral("31122025"), 0, 1.0, 90.0});
    run(articles, insert, {article.cells[0], article.cells[1], 1, QStringLiteral("01012026"), QString(), 1, 0.5, 80.0});

    QStringList log;
    bi::BiRun r = registerRun(log, 11);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, 1);
    {
        auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
        office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
        EXPECT_EQ(data.value(QStringLiteral("A2")).toString(), article.cells[1].toString());
        EXPECT_EQ(data.value(QStringLiteral("B2")).toString(), QStringLiteral("Cliente dell'Est"));
        // by quantity: 10, 20, … 60; twenty columns in all
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("C2")).toDouble(), 101);
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("D2")).toDouble(), 10);
        EXPECT_EQ(data.value(QStringLiteral("E2")), QVariant(QDate(2026, 1, 1)));
        // Each price takes three columns from C on: price, quantity and start date. The sixth
        // therefore begins at column 3 + 5 * 3 = 18, which is R, and U, where a seventh would
        // begin, must stay empty.
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("R2")).toDouble(), 106);
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("S2")).toDouble(), 60);
        EXPECT_EQ(data.value(QStringLiteral("T2")), QVariant(QDate(2026, 1, 6)));
        EXPECT_TRUE(data.value(QStringLiteral("U2")).isNull());
    }
    // another customer: nothing
    r = registerRun(log, 11);
    r.parameters.customer = QStringLiteral("2");
    // No rows still makes a successful run here, while extraction 13 ends false with a message
    // when it finds nothing.
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, 0);
}

// Extraction 14: an open order line with the batch of size 11 of its article made for the same
// customer; a batch of another size or another customer does not count; the delivery dates of
// the window limit the lines.
TEST_F(BiExtractionsTest, OpenOrderLinesComeWithTheBatchesOfElevenOfTheirCustomer)
{
    const QString moviment = companyCatalogue(QStringLiteral("MOVIMENT"));
    const db::QueryResult line =
        run(moviment, QStringLiteral("SELECT R.CODICE, H.CODICE_CF, R.SQZ FROM tbMovOC H INNER JOIN tbMovvOC R ON "
                                     "H.NUMERO_DOC = R.NUMERO_DOC WHERE R.RUN = 0 AND R.ESCL = 0 AND "
                                     "RTrim(ISNULL(R.CODICE, '')) <> '' ORDER BY R.SQZ"));
    ASSERT_GT(line.rowCount, 0) << "the demo has open order lines";
    // Only the chosen line gets this delivery date, found by its SQZ; the date ranges at the end
    // of the test rely on it.
    run(moviment, QStringLiteral("UPDATE tbMovvOC SET DATACONS = '15032026' WHERE SQZ = ?"), {line.cells[2]});
    const QString code = line.cells[0].toString();
    const int customer = line.cells[1].toInt();
    // The planted batch fits every open line with this article and customer, not just the chosen
    // one, so they are all counted.
    const int lines = scalar(moviment,
                             QStringLiteral("SELECT COUNT(*) FROM tbMovOC H INNER JOIN tbMovvOC R ON H.NUMERO_DOC = "
                                            "R.NUMERO_DOC WHERE R.RUN = 0 AND R.ESCL = 0 AND R.CODICE = ? AND "
                                            "H.CODICE_CF = ?"),
                             {code, customer})
                          .toInt();
    ASSERT_GT(lines, 0);
    const QString produz = companyCatalogue(QStringLiteral("PRODUZ"));
    // Emptied first, so that the three batches below are the only ones. The first fits; the second
    // has size 12 and the third belongs to another customer, and either would add rows if it were
    // matched.
    run(produz, QStringLiteral("DELETE FROM tbSdPrd"));
    const QString insert = QStringLiteral(
        "INSERT INTO tbSdPrd (CODICE, LOTTO, CODICE_CF, AX, BX, CX, CODICE_MAT, PESO) VALUES (?, ?, ?, 1.5, 2, 3, "
        "'S235', 12.5)");
    run(produz, insert, {code, 11, customer});
    run(produz, insert, {code, 12, customer});
    run(produz, insert, {code, 11, customer + 1000});

    QStringList log;
    bi::BiRun r = registerRun(log, 14);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, lines);
    {
        auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
        office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
        EXPECT_EQ(data.value(QStringLiteral("A2")).toString(), code);
        EXPECT_EQ(data.value(QStringLiteral("E2")).toInt(), customer);
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("J2")).toDouble(), 11);
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("K2")).toDouble(), 1.5);
        EXPECT_EQ(data.value(QStringLiteral("N2")).toString(), QStringLiteral("S235"));
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("O2")).toDouble(), 12.5);
    }
    // a delivery range without the line's date: nothing
    r = registerRun(log, 14);
    // The range is March 2021 and the line is due on 15 March 2026: day and month fit, so only the
    // year can keep the line out.
    r.parameters.fromDate = QStringLiteral("01-03-21");
    r.parameters.toDate = QStringLiteral("31-03-21");
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, 0);
    // the line's own day
    r = registerRun(log, 14);
    r.parameters.fromDate = QStringLiteral("15-03-26");
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    // Just the planted line is expected, so no other open line of this article and customer may
    // have a delivery date that this filter lets through.
    EXPECT_EQ(r.rowCount, 1);
}
