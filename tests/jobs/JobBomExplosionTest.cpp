/*
 * Checks how a product's bill of materials becomes lines of a job, first through the engine and
 * then through the job card. planBomExplosion reads the bill, and explodeBom multiplies it by the
 * quantity wanted, prices each line and updates the job's header in the same step. The engine
 * tests share one product, two articles as its components and one open job row, whose fields they
 * set before exploding because prices and VAT depend on them. The last two tests reach the same
 * result through the product picker and the product sheet, and one of them prints the job to a PDF
 * file.
 */
#include "jobs/engine/JobBomExplosion.h"
#include "JobsFixture.h"
#include "articles/frmSeekA.h"
#include "core/Messages.h"
#include "jobs/frmCommSP.h"
#include "platform/widgets/MaskEdBox.h"

#include "jobs/engine/JobBomPricing.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/TestPrompt.h"
#include "printing/ReportViewers.h"
#include "printing/frmSqlXX.h"
#include "printing/frmSttpV.h"
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolBar>

#include <gtest/gtest.h>

// The explosion of a product's bill of materials into the lines of a demo job: a product with
// two components and three phases added to the demo company's articles.
class JobBomExplosionTest : public JobsTest
{
protected:
    // Builds the bill in three tables: tbDist holds the product and its schema number, tbDistt the
    // components by article number, tbFass the phases by that schema number. The connections are
    // opened only after these rows are in place.
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString art = articoli();
        // Stores an article with a fixed base price of 30 and the given price and discounts in the
        // columns of list 1, and returns the number the table gave it.
        const auto article = [&](const char *code, double price, double discount, double secondDiscount, double markUp,
                                 double net) {
            run(art,
                QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1, FATTMOLTP, VALUTA, PREZZ_VEN1, "
                               "PREZZ_VEN10, SCONTO10, SCONTO100, SCONTO110, RICARICO2, PESONETTO, TARA) VALUES "
                               "(?, ?, 'PZ.', 1, 1, 30, ?, ?, ?, 0, ?, ?, 0)"),
                {QString::fromLatin1(code), QStringLiteral("Articolo ") + QString::fromLatin1(code), price, discount,
                 secondDiscount, markUp, net});
            return scalar(art, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                          {QString::fromLatin1(code)})
                .toLongLong();
        };
        product = article("BOM-PROD", 900, 0, 0, 10, 0);
        // The only article with discounts and a net weight, so its line shows both calculations:
        // 10 % and 5 % off 100, and 1.5 kg a piece.
        first = article("BOM-C1", 100, 10, 5, 25, 1.5);
        second = article("BOM-C2", 20, 0, 0, 25, 0);
        // Schema 4711 ties the product to its phases, and 12 is the number of pieces noted on the
        // bill.
        run(art,
            QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE, CODSCH, ORD, PEZZI) VALUES (?, 'BOM-PROD', 4711, "
                           "0, 12)"),
            {product});
        // NUMERO is the product and NUMERO1 the component. The quantities given below, 2 and 10,
        // are for one product.
        const QString component = QStringLiteral(
            "INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, VAR, VX00, VX1) VALUES "
            "(?, ?, ?, ?, 'PZ.', ?, 'ROSSO', '120', '80')");
        run(art, component, {product, first, QStringLiteral("BOM-C1"), QStringLiteral("Telaio"), 2.0});
        run(art, component, {product, second, QStringLiteral("BOM-C2"), QStringLiteral("Viti"), 10.0});
        // The schema number goes into CODICE. The hours are for one product: 0.5, 1 and 0.25; only
        // the second phase has FI set.
        const QString phase = QStringLiteral("INSERT INTO tbFass (CODICE, CODICE_CC, NUMLAV_CC, DESCRIZ_CC, "
                                             "UNITA_MIS1, QUANT_CC, COSTUNIT_CC, FI) VALUES (4711, ?, 1, ?, 'ORE', ?, "
                                             "?, ?)");
        run(art, phase, {1, QStringLiteral("Taglio"), 0.5, 40.0, 0});
        run(art, phase, {2, QStringLiteral("Saldatura"), 1.0, 50.0, 1});
        run(art, phase, {3, QStringLiteral("Verniciatura"), 0.25, 60.0, 0});
        articles.Open(art);
        jobs.Open(commesse());
        job = jobs.OpenRecordset(QStringLiteral("SELECT * FROM tbCom26 WHERE DESCRIZIONE = ?"),
                                 {QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI")});
        // The tests write to this row's fields, so the set-up must not go on without it.
        ASSERT_TRUE(job && !job->Eof());
        jobNumber = job->value(QStringLiteral("NUMERO_DOC")).toLongLong();
        // The fallback for phases; the first explosion test expects it and the second expects the
        // header's own rate.
        settings.defaultVatPercent = 22;
        settings.defaultVatCode = QStringLiteral("1");
    }
    // The two connections are closed before the base class clears up the demo company.
    void TearDown() override
    {
        articles.Close();
        jobs.Close();
        JobsTest::TearDown();
    }
    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }
    void setHeader(const char *field, const QVariant &value)
    {
        // Changes the field in the open row without saving it; the explosion is given this same
        // recordset and so sees the value.
        job->fields()[QString::fromLatin1(field)].setValue(value);
    }
    // Components are looked up by code and phases by description, since one argument is compared
    // with both columns. Null means that the job has no such line.
    QVariant line(const QString &table, const QString &code, const char *field)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT ") + QString::fromLatin1(field) + QStringLiteral(" FROM ") + table +
                          QStringLiteral(" WHERE NUMERO_DOC = ? AND (CODICE = ? OR DESCRIZION = ?)"),
                      {jobNumber, code, code});
    }
    int lines(const QString &table)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                      {jobNumber})
            .toInt();
    }

    ui::TestPrompt prompt; // an error box fails the test
    db::Connection articles, jobs;
    db::RecordsetPtr job;
    qlonglong jobNumber = 0, product = 0, first = 0, second = 0;
    BomExplosionSettings settings;
};

// Lists 1 to 5 and 6 to 10 use two runs of columns, with 0 counting as the tenth. List 7 is the
// second of the second run, so its price is in PREZZ_VEN31, and its further discounts are in
// SCONTO106 and SCONTO116.
TEST(JobBomPricing, ThePriceListChoosesTheColumns)
{
    struct Case {
        bool listLess;
        int list;
        const char *columns;
    } cases[] = {{true, 1, ", PREZZ_VEN10, SCONTO10, SCONTO100, SCONTO110"},
                 {true, 5, ", PREZZ_VEN14, SCONTO14, SCONTO104, SCONTO114"},
                 {true, 0, ", PREZZ_VEN34, SCONTO34, SCONTO109, SCONTO119"},
                 {true, 7, ", PREZZ_VEN31, SCONTO31, SCONTO106, SCONTO116"},
                 {false, 2, ", RICARICO2"},
                 {false, 6, ", RICARICO20"},
                 {false, 0, ", RICARICO24"}};
    for (const Case &c : cases)
        EXPECT_EQ(bomPriceColumns(c.listLess, c.list).toStdString(), c.columns) << c.list;
    // A header without a price list counts as list 1.
    EXPECT_EQ(bomPriceList(QVariant()), 1);
    EXPECT_EQ(bomPriceList(3), 3);
    // cost plus mark-up: the stock's purchase price wins over the base price
    const auto fields = [](const QString &f) {
        // Stands in for an article's row: a base price of 30 and a 25 % mark-up, with Null for the
        // other columns.
        return f == u"PREZZ_VEN1" ? QVariant(30.0) : f == u"RICARICO2" ? QVariant(25.0) : QVariant();
    };
    // 40 plus 25 % is 50; without a stock price the base price counts, and 30 plus 25 % is 37.5.
    EXPECT_DOUBLE_EQ(bomArticlePrice(false, 2, fields, 40.0).price, 50);
    EXPECT_DOUBLE_EQ(bomArticlePrice(false, 2, fields, QVariant()).price, 37.5);
    // no list price: price and discounts 0
    EXPECT_DOUBLE_EQ(bomArticlePrice(true, 1, fields, QVariant()).price, 0);
}

// RICARSCON 1 chooses list price less discounts. Three products are asked for, so the quantities
// of the bill are multiplied by 3 on the way into the lines.
TEST_F(JobBomExplosionTest, ComponentsAndPhasesBecomeLinesForTheQuantityRequired)
{
    const QString table = QStringLiteral("tbComm26");
    setHeader("RICARSCON", 1);
    setHeader("PREZZ_LIST", 1);
    setHeader("ALIQCOD", 7);
    setHeader("DEPOSITO", 0);
    setHeader("COLLPES1", 1);
    setHeader("TARA", 0);
    // Packages and net weight start from 0, so the sums at the end come from the new lines alone.
    setHeader("NUMCOLLI", 0);
    const int before = lines(table);
    // Planning only reads the articles; no line is written until explodeBom runs.
    const BomPlan plan = planBomExplosion(articles, product, settings);
    EXPECT_TRUE(plan.hasBill);
    EXPECT_EQ(plan.schema, 4711);
    EXPECT_EQ(plan.pieces.toInt(), 12);
    EXPECT_EQ(plan.componentCount, 2);
    EXPECT_EQ(plan.phaseCount, 3);
    // The product's own price from list 1, which has no discounts.
    EXPECT_DOUBLE_EQ(bomProductPrice(articles, product, *job, QString()), 900);

    // The two flags ask for the components and for the phases; both are set here.
    const BomExplosionResult r = explodeBom(articles, jobs, table, plan, 3, true, true, *job, settings);
    EXPECT_EQ(r.componentLines, 2);
    EXPECT_EQ(r.phaseLines, 3);
    EXPECT_EQ(lines(table), before + 5);
    // 100 less 10 % less 5 %: 85,50 a piece, 3 × 2 pieces
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "PREZZ_SCONT").toDouble(), 85.5);
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "PREZZ_VEND").toDouble(), 513);
    // The bill has 2 for one product, and 3 are made.
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "QUANTITA").toDouble(), 6);
    // The undiscounted list price goes into this field, with the two discounts in the fields
    // checked next.
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "PREZZ_ACQU").toDouble(), 100);
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "SCON_RICAR").toDouble(), 10);
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "SCONTO1").toDouble(), 5);
    EXPECT_EQ(line(table, QStringLiteral("BOM-C1"), "TIPO").toString(), QStringLiteral("A"));
    EXPECT_EQ(line(table, QStringLiteral("BOM-C1"), "VAR").toString(), QStringLiteral("ROSSO"));
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "VX1").toDouble(), 80);
    // 513 plus 22 % VAT.
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "PREZZ_IVATO").toDouble(), 625.86);
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C2"), "QUANTITA").toDouble(), 30);
    // a phase: 3 × 1 hour at 50, at the default VAT since the header's code is 7
    EXPECT_EQ(line(table, QStringLiteral("Saldatura"), "TIPO").toString(), QStringLiteral("L"));
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("Saldatura"), "QUANTITA").toDouble(), 3);
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("Saldatura"), "PREZZ_VEND").toDouble(), 150);
    EXPECT_EQ(line(table, QStringLiteral("Saldatura"), "CODCENTRO").toInt(), 2);
    EXPECT_EQ(line(table, QStringLiteral("Saldatura"), "FI").toInt(), 1);
    EXPECT_EQ(line(table, QStringLiteral("Saldatura"), "ALIQCOD").toString(), QStringLiteral("1"));
    // ALIQCOD holds the VAT code, and CODICE_IVA the percentage that goes with it.
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("Saldatura"), "CODICE_IVA").toDouble(), 22);
    // the header's packages and net weight grow by what the lines hold: 6 + 30 pieces, 6 × 1,5 kg
    EXPECT_DOUBLE_EQ(job->value(QStringLiteral("NUMCOLLI")).toDouble(), 36);
    EXPECT_DOUBLE_EQ(job->value(QStringLiteral("TARA")).toDouble(), 9);
}

// RICARSCON 0 chooses cost plus mark-up. The same plan is exploded twice, first for the phases and
// then for the components, which shows that a plan is not used up.
TEST_F(JobBomExplosionTest, CostPlusMarkUpAndPhasesAloneAtTheHeadersVat)
{
    const QString table = QStringLiteral("tbComm26");
    setHeader("RICARSCON", 0);
    setHeader("PREZZ_LIST", 2);
    setHeader("ALIQCOD", 3);
    // With code 3 on the header the phases take the header's 10 %, not the default of 22.
    setHeader("PERC_IVA", 10);
    setHeader("DEPOSITO", 0);
    // two lots: the older one's purchase price counts
    run(articoli(), QStringLiteral("INSERT INTO tbSituaz (NUMERO, PREZZ_ACQU) VALUES (?, 40)"), {first});
    // The lot added second costs more, so a price of 87.5 instead of 50 would show that the wrong
    // one was used.
    run(articoli(), QStringLiteral("INSERT INTO tbSituaz (NUMERO, PREZZ_ACQU) VALUES (?, 70)"), {first});
    const BomPlan plan = planBomExplosion(articles, product, settings);
    const int before = lines(table);
    // "No" to the components: the phases alone
    EXPECT_EQ(explodeBom(articles, jobs, table, plan, 2, false, true, *job, settings).phaseLines, 3);
    EXPECT_EQ(lines(table), before + 3);
    // SQZ is read only to see whether the line exists; Null means that no component was written.
    EXPECT_TRUE(line(table, QStringLiteral("BOM-C1"), "SQZ").isNull());
    EXPECT_EQ(line(table, QStringLiteral("Taglio"), "ALIQCOD").toInt(), 3);
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("Taglio"), "CODICE_IVA").toDouble(), 10);
    // Two products at half an hour make 1 hour at 40, and 10 % VAT brings it to 44.
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("Taglio"), "PREZZ_IVATO").toDouble(), 44);
    // now the components: 40 plus 25 %
    explodeBom(articles, jobs, table, plan, 2, true, false, *job, settings);
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "PREZZ_SCONT").toDouble(), 50);
    EXPECT_DOUBLE_EQ(line(table, QStringLiteral("BOM-C1"), "SCON_RICAR").toDouble(), 25);

    // a product without a bill: no pieces, and the phases of schema 0
    const BomPlan none = planBomExplosion(articles, second, settings);
    // `second` is a component and has no bill of its own. The plan then comes back empty instead
    // of failing.
    EXPECT_FALSE(none.hasBill);
    EXPECT_EQ(none.schema, 0);
    EXPECT_EQ(none.componentCount, 0);
}

// The first component goes in and the second is refused by the database, so the failure falls in
// the middle of the work. Lines and header must then look as if nothing had been started.
TEST_F(JobBomExplosionTest, AFailureOnTheSecondComponentLeavesNoLineAndNoHeaderChange)
{
    // a year of its own whose lines refuse a second line of the same article for the job
    createJobYear(QStringLiteral("98"), {QStringLiteral("tbComm")});
    const QString table = QStringLiteral("tbComm98");
    // Allows one line per article and job, which makes the row inserted next an obstacle for the
    // second component.
    db::createFromDefinition(*db::pooledSession(commesse()),
                             QStringLiteral("CREATE UNIQUE INDEX ixBomTest98 ON tbComm98 (NUMERO_DOC, NUMERO)"));
    run(commesse(), QStringLiteral("INSERT INTO tbComm98 (NUMERO_DOC, NUMERO, TIPO) VALUES (?, ?, 'A')"),
        {jobNumber, second});
    setHeader("RICARSCON", 1);
    setHeader("COLLPES1", 1);
    setHeader("NUMCOLLI", 0);
    const BomPlan plan = planBomExplosion(articles, product, settings);
    EXPECT_THROW(explodeBom(articles, jobs, table, plan, 3, true, true, *job, settings), std::exception);
    // What remains is the line put there beforehand; the first component was taken back.
    EXPECT_EQ(lines(table), 1);
    // The first component would have added 6 packages, so 0 shows that the header was restored
    // too.
    EXPECT_DOUBLE_EQ(job->value(QStringLiteral("NUMCOLLI")).toDouble(), 0);
    // A transaction left open would hold its locks and get in the way of the next explosion on
    // this connection.
    EXPECT_FALSE(jobs.inTransaction());
    // The year's table was made for this test with the extra index, so it does not stay behind.
    dropTable(table);
}

// Takes the user's way: the tool on the card opens the picker, the picker gives product and
// quantity, the sheet is confirmed, and two questions lead to components and phases.
TEST_F(JobBomExplosionTest, TheProductSheetExplodesTheChosenProductIntoTheCardsLines)
{
    run(articoli(), QStringLiteral("UPDATE tbArticoli SET DIST = 1, NOTE = ' Telaio verniciato ' WHERE NUMERO = ?"),
        {product});
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
    w->SSTab1->setCurrentIndex(1);
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    // Emptied so that the product code found afterwards can only come from this run.
    header->fields()[QStringLiteral("CODPROD")].setValue(QString());
    header->fields()[QStringLiteral("RICARSCON")].setValue(1);
    header->fields()[QStringLiteral("PREZZ_LIST")].setValue(1);
    bool picked = false;
    // Runs in place of the picker's modal loop: it hands over a search result with the product,
    // enters the quantity 3 and confirms.
    frmSeekA::setModalRunner([&](frmSeekA &picker) {
        picked = true;
        EXPECT_EQ(picker.vrf->text(), QStringLiteral("999"));
        EXPECT_TRUE(picker.MaskEdBox1->isEnabled());
        // the user searches the product by its code
        auto found = std::make_shared<db::Recordset>();
        found->Open(QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli WHERE CODICE = ?"), articoli(),
                    db::adOpenStatic, db::adLockReadOnly, {QStringLiteral("BOM-PROD")});
        picker.DatSeekA->setRecordset(found);
        picker.MaskEdBox1->setText(QStringLiteral("3"));
        picker.Cmd1_Click();
    });
    frmCommSP::setModalRunner([](frmCommSP &sheet) { sheet.Command1->click(); });
    // One "yes" for each of the two questions compared below, messages 670 and 458.
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scheda Prodotto")).Click();
    // Both runners are static, so they are taken off before another window of the kind can open.
    frmSeekA::setModalRunner({});
    frmCommSP::setModalRunner({});
    ASSERT_TRUE(picked);
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(670), DizionMsg(458)}));
    EXPECT_DOUBLE_EQ(line(QStringLiteral("tbComm26"), QStringLiteral("BOM-C1"), "QUANTITA").toDouble(), 6);
    // 3 products at a quarter of an hour each.
    EXPECT_DOUBLE_EQ(line(QStringLiteral("tbComm26"), QStringLiteral("Verniciatura"), "QUANTITA").toDouble(), 0.75);
    EXPECT_EQ(header->value(QStringLiteral("CODPROD")).toString(), QStringLiteral("BOM-PROD"));
    // The article's note has a blank at either end; the header must get it trimmed.
    EXPECT_EQ(header->value(QStringLiteral("NOTEPROD")).toString(), QStringLiteral("Telaio verniciato"));
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("QTAPROD")).toDouble(), 3);
    // One number checks two fields: the 12 pieces of the bill and the product's list price of 900.
    EXPECT_DOUBLE_EQ(scalar(commesse(),
                            QStringLiteral("SELECT PEZZI * PREZZ_PROD FROM tbListaNote26 WHERE NUMERO_DOC = ? AND "
                                           "(TIPO IS NULL OR TIPO = '')"),
                            {jobNumber})
                         .toDouble(),
                     12 * 900);
    // The new lines change the job's totals, and the card shows this by switching its
    // recalculation on.
    EXPECT_TRUE(
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).Checked());
}

// The demonstration company's own product: its bill of two components and three phases goes
// into a demo job's lines, and "Dettaglio completo" of the job prints them to a PDF file.
TEST_F(JobBomExplosionTest, TheDemoProductExplodesIntoADemoJobAndItsDetailPrintsToPdf)
{
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
    w->SSTab1->setCurrentIndex(1);
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    header->fields()[QStringLiteral("CODPROD")].setValue(QString());
    const int before = lines(QStringLiteral("tbComm26"));
    frmSeekA::setModalRunner([&](frmSeekA &picker) {
        auto found = std::make_shared<db::Recordset>();
        found->Open(QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli WHERE CODICE = ?"), articoli(),
                    db::adOpenStatic, db::adLockReadOnly, {QStringLiteral("CARTER-PR")});
        // Without this product in the demo company the picker would have nothing to confirm.
        ASSERT_FALSE(found->Eof());
        picker.DatSeekA->setRecordset(found);
        picker.MaskEdBox1->setText(QStringLiteral("2"));
        picker.Cmd1_Click();
    });
    frmCommSP::setModalRunner([](frmCommSP &sheet) { sheet.Command1->click(); });
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scheda Prodotto")).Click();
    frmSeekA::setModalRunner({});
    frmCommSP::setModalRunner({});
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(670), DizionMsg(458)}));
    // The boxes seen so far are dropped, so that the count of 2 after the PDF covers that step
    // alone.
    prompt.clear();
    // two components and three phases, for two products
    EXPECT_EQ(lines(QStringLiteral("tbComm26")), before + 5);
    // For two products the bill gives 2 panels, 8 screws and 1.5 hours each: 4, 16 and 3.
    EXPECT_DOUBLE_EQ(line(QStringLiteral("tbComm26"), QStringLiteral("PAN-SAND40"), "QUANTITA").toDouble(), 4);
    EXPECT_DOUBLE_EQ(line(QStringLiteral("tbComm26"), QStringLiteral("VIT-M8X30"), "QUANTITA").toDouble(), 16);
    EXPECT_DOUBLE_EQ(line(QStringLiteral("tbComm26"), QStringLiteral("VERNICIATURA"), "QUANTITA").toDouble(), 3);
    EXPECT_EQ(header->value(QStringLiteral("CODPROD")).toString(), QStringLiteral("CARTER-PR"));

    // "Dettaglio completo" of the job, from the viewer to a PDF file
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        d.Opt1->setChecked(true);
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
    });
    w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
    frmSqlXX::setModalRunner({});
    const QList<frmSttpV *> viewers = openViewers();
    ASSERT_EQ(viewers.size(), 1) << prompt.describe().toStdString();
    // In this text form of the pages the printed strings stand in quotes, so the check below finds
    // the description as one whole string.
    const QString pages = viewers[0]->pages().toText();
    EXPECT_TRUE(pages.contains(QStringLiteral("\"PANNELLO SANDWICH 40 MM A MISURA\""))) << pages.toStdString();
    // The button is accepted by its text or by its object name, whichever bears "PDF".
    QAction *pdf = nullptr;
    for (QAction *action : viewers[0]->Toolbar1->actions())
        if (action->text() == QLatin1String("PDF") || action->objectName() == QLatin1String("PDF"))
            pdf = action;
    ASSERT_NE(pdf, nullptr);
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    pdf->trigger();
    ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
    // The message names the file in square brackets: what follows the last "[" up to the next "]"
    // is its path.
    const QString written = prompt.texts().last().section(u'[', -1).section(u']', 0, 0);
    prompt.clear();
    closeViewers();
    ASSERT_TRUE(QFileInfo::exists(db::hostPath(written))) << written.toStdString();
    QProcess p;
    // The "-" sends the text to standard output. If the tool is not installed, the process does
    // not start, the text stays empty and the checks below fail.
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), db::hostPath(written), QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Two components and a phase are looked for in the file itself, so a PDF that was written
    // without its lines does not pass.
    for (const char *expected : {"PANNELLO SANDWICH 40 MM A MISURA", "VITE TE ZINCATA M8X30", "VERNICIATURA"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}
