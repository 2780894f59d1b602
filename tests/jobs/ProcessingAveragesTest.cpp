/*
 * Checks that the averages of past jobs reach a quote's processing lines, from the window that
 * extracts the jobs down to the stored rows. The fixture writes four jobs and one quote to the
 * database, openQuote() brings up the quote ready for changes, and quantities() reads the result
 * back from the table. The averages window is driven by a modal runner, set before the click that
 * opens it, while a TestPrompt holds the answers queued for its messages. The last test works
 * without windows: it calls applyProcessingAverages() on a table of its own and expects a failed
 * write to be undone.
 */
#include "jobs/engine/ProcessingAverages.h"
#include "JobsFixture.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "jobs/JobsOpeners.h"
#include "jobs/frmSqlComm1.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

// The average processing values of a quote: past jobs of the same product, their work-centre
// quantities averaged into the quote's processing lines of the same centres.
class ProcessingAveragesTest : public JobsTest
{
protected:
    // NUMERO_DOC of the quote that SetUp() inserts; openQuote() and quantities() find the quote by
    // it, so both need SetUp() to have run to its end.
    int quote = 0;

    void SetUp() override
    {
        JobsTest::SetUp();
        // A skip or a fatal failure in the base SetUp() returns from that function alone, so it
        // has to be tested here before anything is written.
        if (IsSkipped() || HasFatalFailure())
            return;
        // three jobs of the product: centre 7 spent 2 (in two lines), 4 and 6, centre 8 spent 3
        // each time; a fourth job made another product
        const struct {
            const char *product;
            double cost;
            std::vector<std::pair<int, double>> lines;
        } jobs[] = {{"PRD-AVG", 10, {{7, 1}, {8, 3}, {7, 1}}},
                    {"PRD-AVG", 20, {{7, 4}, {8, 3}}},
                    {"PRD-AVG", 30, {{8, 3}, {7, 6}}},
                    {"ALTRO", 99, {{7, 50}}}};
        // The costs 10, 20 and 30 average 20. Counting the fourth job too would give 159 / 4 =
        // 39.75 for the cost and 62 / 4 = 15.5 for centre 7, so a missing product filter shows in
        // the results.
        for (const auto &job : jobs) {
            run(commesse(),
                QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, DESCRIZIONE, CODICE_CF, NOMIN_CF, "
                               "CODPROD, DESPROD, QTAPROD, COSTOMEDIO, COSTIVARI, EVASO, DATAINIZLAV) "
                               "VALUES (900, '010226', 'STORICO', 0, 'CLIENTE', ?, 'TELAIO', 1, ?, 5, "
                               "'SI', '020226')"),
                {QString::fromLatin1(job.product), job.cost});
            // The lines need the key of the header just inserted, read back as the highest
            // NUMERO_DOC; this holds while new headers get rising numbers and nothing else inserts
            // in between.
            const int number = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26")).toInt();
            for (const auto &[centre, quantity] : job.lines)
                run(commesse(),
                    QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODCENTRO, QUANTITA) VALUES "
                                   "(?, 'L', ?, ?)"),
                    {number, centre, quantity});
        }
        // the quote: centre 8 first, then two lines of centre 7, and an article line
        run(commesse(), QStringLiteral("INSERT INTO tbPrv26 (NUMERO, DATA, DESCRIZIONE, TIPO_CAUS, CLFR_CAUS, NUMPROD, "
                                       "CODPROD, RICARSCON, COSTOMEDIO, COSTIVARI) VALUES (1, '020326', 'PREVENTIVO "
                                       "MEDIE', 'P', 'P', 1, 'PRD-AVG', 0, 0, 0)"));
        quote = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbPrv26")).toInt();
        // The last two placeholders are PREZZ_ACQU and SCON_RICAR. The three quantities start at
        // 1, so a line that was left alone reads back as 1.
        const QString line = QStringLiteral(
            "INSERT INTO tbPrvv26 (NUMERO_DOC, TIPO, CODCENTRO, DESCRIZION, QUANTITA, QUANTITA1, QUANTITA2, "
            "PREZZ_ACQU, SCON_RICAR, VALUTA, CODICE_IVA) VALUES (?, ?, ?, ?, 1, 1, 1, ?, ?, 1, '22')");
        // This line has a price of 10 and a markup of 20 %, which lets a test follow the new
        // quantity into the line's prices.
        run(commesse(), line, {quote, QStringLiteral("L"), 8, QStringLiteral("MONTAGGIO"), 10.0, 20.0});
        run(commesse(), line, {quote, QStringLiteral("L"), 7, QStringLiteral("TAGLIO"), 0.0, 0.0});
        run(commesse(), line, {quote, QStringLiteral("L"), 7, QStringLiteral("TAGLIO FINE"), 0.0, 0.0});
        run(commesse(), line, {quote, QStringLiteral("A"), 0, QStringLiteral("VITI"), 1.0, 0.0});
    }
    void TearDown() override
    {
        // The runner is held by the class, not by a window, and captures locals of the test by
        // reference, so it must not outlive the test.
        frmSqlComm1::setModalRunner({});
        JobsTest::TearDown();
    }
    // Returns null when the quotes window does not open or is not found under its key, so callers
    // assert on the result. Otherwise the window stands on the fixture's quote after
    // AbilitaModifica(); a header that is not locked fails the test, but the window is still
    // returned.
    frmComm *openQuote(ui::TestPrompt &prompt)
    {
        if (!ApriGestComm(QStringLiteral("P"), 1, QStringLiteral("Preventivi"), main.get(), QString(), QString()))
            return nullptr;
        QCoreApplication::processEvents();
        auto *w = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremilauno")));
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), quote);
        w->SSTab1->setCurrentIndex(1);
        w->AbilitaModifica();
        EXPECT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
        return w;
    }
    // Reads QUANTITA2 through a pooled session instead of the window's recordset, so the result is
    // what the table holds. One column is selected, so each cell is one line. The expected lists
    // follow the order in which SetUp() inserts the lines: centre 8, centre 7 twice, then the
    // article.
    QList<double> quantities()
    {
        QList<double> q;
        const auto session = db::pooledSession(commesse());
        const db::QueryResult r = session->execute(
            QStringLiteral("SELECT QUANTITA2 FROM tbPrvv26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {quote});
        for (const QVariant &v : r.cells)
            q << v.toDouble();
        return q;
    }
};

// The two lines of centre 7 in the first job have to be summed before averaging: (2 + 4 + 6) / 3 =
// 4, while averaging line by line would give 12 / 4 = 3. The quote's two lines of that centre then
// get 4 / 2 = 2 each.
TEST_F(ProcessingAveragesTest, ThePastJobsAveragesGoToTheQuotesLinesOfTheSameCentres)
{
    ui::TestPrompt prompt;
    frmComm *w = openQuote(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ui::Tool &medie = w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Calcola Medie"));
    ASSERT_TRUE(medie.Enabled());
    bool shown = false;
    // Runs while medie.Click() is still in progress. A fatal assertion in here leaves the lambda,
    // not the test, so the checks after the click run anyway, and "shown" proves that the window
    // came up at all.
    frmSqlComm1::setModalRunner([&](frmSqlComm1 &a) {
        shown = true;
        EXPECT_EQ(a.windowTitle(), DizionMsg(1379));
        EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecento")), &a);
        EXPECT_EQ(a.MaskEdBox1->Text().trimmed(), QStringLiteral("PRD-AVG"));
        // the columns: the quote's centres in the lines' order, then the two costs
        ASSERT_EQ(a.Flex1->columnCount(), 8 + 2 + 2);
        // Centre 7 has two lines in the quote but gets one column, headed with the description of
        // its first line.
        EXPECT_EQ(a.Flex1->horizontalHeaderItem(8)->text(), QStringLiteral("MONTAGGIO"));
        EXPECT_EQ(a.Flex1->horizontalHeaderItem(9)->text(), QStringLiteral("TAGLIO"));
        EXPECT_EQ(a.Flex1->horizontalHeaderItem(10)->text(), DizionMsg(1385));

        // a "from" year later than the "to" year is refused
        if (a.Combo1->count() > 1) {
            a.Combo1->setCurrentIndex(0);
            a.Combo2->setCurrentIndex(1);
            // The answer is queued before the click because the message is raised and answered
            // inside it. The clear() below empties the collected texts, so the next comparison
            // sees its own messages.
            prompt.answer(ui::vbOK);
            a.tool(QStringLiteral("Estrae Comm.")).Click();
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(269)});
            EXPECT_EQ(a.Flex1->rowCount(), 0);
            prompt.clear();
        }
        // the newest year alone, every state
        a.Combo1->setCurrentIndex(0);
        a.Combo2->setCurrentIndex(0);
        EXPECT_EQ(a.Combo1->currentText(), QStringLiteral("2026"));
        a.Combo3->setCurrentIndex(a.Combo3->findText(QString()));
        a.tool(QStringLiteral("Estrae Comm.")).Click();
        ASSERT_EQ(a.Flex1->rowCount(), 3) << prompt.describe().toStdString();
        // Column 4 shows DATAINIZLAV, '020226', and not the job's DATA, '010226'.
        EXPECT_EQ(a.Flex1->item(0, 4)->text(), QStringLiteral("02-02-26"));
        EXPECT_EQ(a.Flex1->item(0, 9)->text(), QStringLiteral("2,00")); // two lines of centre 7
        EXPECT_EQ(a.Flex1->item(2, 9)->text(), QStringLiteral("6,00"));
        EXPECT_EQ(a.Flex1->item(1, 10)->text(), QStringLiteral("20,00"));

        // "Conferma" asks first; No writes nothing
        prompt.answer(ui::vbNo);
        a.tool(QStringLiteral("Conferma")).Click();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(683)});
        prompt.clear();
        // After a No the window is still open with its rows, so the same runner can press
        // "Conferma" again.
        EXPECT_FALSE(a.confirmed());
        prompt.answer(ui::vbYes);
        a.tool(QStringLiteral("Conferma")).Click();
        EXPECT_TRUE(a.confirmed());
        prompt.clear();
    });
    medie.Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecento")), nullptr);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    // centre 8 averages 3; centre 7 averages 4, shared by the quote's two lines; the article
    // line keeps its quantity
    EXPECT_EQ(quantities(), (QList<double>{3, 2, 2, 1}));
    const auto session = db::pooledSession(commesse());
    const db::QueryResult priced = session->execute(
        QStringLiteral("SELECT PREZZ_SCONT, PREZZ_VEND, PREZZ_IVATO, QUANTITA, QUANTITA1 FROM tbPrvv26 WHERE "
                       "NUMERO_DOC = ? AND CODCENTRO = 8"),
        {quote});
    // One row of five columns; two rows would give ten cells, and none would make the indexing
    // below invalid.
    ASSERT_EQ(priced.cells.size(), 5);
    EXPECT_DOUBLE_EQ(priced.cells[0].toDouble(), 12);     // 10 + 20 %
    EXPECT_DOUBLE_EQ(priced.cells[1].toDouble(), 36);     // × 3
    EXPECT_NEAR(priced.cells[2].toDouble(), 43.92, 1e-9); // with VAT 22 %
    EXPECT_DOUBLE_EQ(priced.cells[3].toDouble(), 3);
    EXPECT_DOUBLE_EQ(priced.cells[4].toDouble(), 3);
    // the header's costs and the totals to recompute
    const db::RecordsetPtr header = w->DatMov->Recordset();
    // Taken from the window's own recordset, so the new costs must be visible there without
    // reopening the quote.
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("COSTOMEDIO")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("COSTIVARI")).toDouble(), 5);
    EXPECT_TRUE(w->ActiveBar22->Bands(0).Tools(QStringLiteral("Ricalcolo Mov.to")).Checked());
    // the lines show every kind again
    EXPECT_TRUE(w->Option3->isChecked());
}

TEST_F(ProcessingAveragesTest, RemovedRowsLeaveTheAverageAndAnEmptyGridConfirmsNothing)
{
    ui::TestPrompt prompt;
    frmComm *w = openQuote(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    frmSqlComm1::setModalRunner([&](frmSqlComm1 &a) {
        // The years are left as the window sets them, so the three rows also depend on those
        // defaults covering 2026.
        a.Combo3->setCurrentIndex(a.Combo3->findText(QString()));
        a.tool(QStringLiteral("Estrae Comm.")).Click();
        ASSERT_EQ(a.Flex1->rowCount(), 3) << prompt.describe().toStdString();
        // the first job goes: centre 7 now averages (4 + 6) / 2
        a.Flex1->setCurrentCell(0, 0);
        prompt.answer(ui::vbYes);
        a.tool(QStringLiteral("Cancella")).Click();
        EXPECT_EQ(a.Flex1->rowCount(), 2);
        // The values come in column order, the centres and then the two costs: (3 + 3) / 2, (4 +
        // 6) / 2, (20 + 30) / 2 and (5 + 5) / 2.
        EXPECT_EQ(averageValues(a.rows, 2), (std::vector<double>{3, 5, 25, 5}));
        // One answer for each of the next two clicks. No cell is selected again, so the grid has
        // to keep a current row after a removal.
        prompt.answer(ui::vbYes).answer(ui::vbYes);
        a.tool(QStringLiteral("Cancella")).Click();
        a.tool(QStringLiteral("Cancella")).Click();
        EXPECT_EQ(a.Flex1->rowCount(), 0);
        prompt.clear();
        prompt.answer(ui::vbOK);
        a.tool(QStringLiteral("Conferma")).Click();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(145)});
        prompt.clear();
        a.tool(QStringLiteral("Uscita")).Click();
    });
    w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Calcola Medie")).Click();
    EXPECT_EQ(quantities(), (QList<double>{1, 1, 1, 1}));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(ProcessingAveragesTest, AFailureOnALineLeavesEveryLineAsItWas)
{
    // a year of its own whose lines refuse two lines of the quote with one quantity
    createJobYear(QStringLiteral("97"), {QStringLiteral("tbPrvv")});
    run(commesse(), QStringLiteral("INSERT INTO tbPrvv97 (NUMERO_DOC, TIPO, CODCENTRO, QUANTITA, QUANTITA1, QUANTITA2) "
                                   "VALUES (1, 'L', 8, 1, 1, 1), (1, 'L', 7, 2, 2, 2), (1, 'L', 7, 3, 3, 3)"));
    db::createFromDefinition(*db::pooledSession(commesse()),
                             QStringLiteral("CREATE UNIQUE INDEX ixAvgTest97 ON tbPrvv97 (NUMERO_DOC, QUANTITA)"));
    db::Connection connection;
    connection.Open(commesse());
    const QList<AverageCentre> centres{{8, QStringLiteral("MONTAGGIO")}, {7, QStringLiteral("TAGLIO")}};
    EXPECT_THROW(applyProcessingAverages(connection, QStringLiteral("tbPrvv97"), 1, centres, {5, 8, 0, 0}, {}),
                 std::exception);
    EXPECT_FALSE(connection.inTransaction());
    connection.Close();
    // Read from another session once the connection is closed, so changes that were never
    // committed cannot pass for stored ones.
    const auto session = db::pooledSession(commesse());
    const db::QueryResult r =
        session->execute(QStringLiteral("SELECT QUANTITA2 FROM tbPrvv97 WHERE NUMERO_DOC = 1 ORDER BY SQZ"));
    QList<double> q;
    for (const QVariant &v : r.cells)
        q << v.toDouble();
    EXPECT_EQ(q, (QList<double>{1, 2, 3}));
    // The checks above are EXPECTs, which carry on after a failure, so a failed check does not
    // leave the table behind.
    dropTable(QStringLiteral("tbPrvv97"));
}
