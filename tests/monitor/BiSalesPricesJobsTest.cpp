// The BI extractions of sales by customer, category and sub-category, batches against special
// prices, alternative codes with their list prices and the articles of a job, on the
// demonstration company (two years of invoices, its special prices, batches and jobs); every
// extraction's run on the demo data, and the read-only connection the extractions read through.
#include "MonitorFixture.h"
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "monitor/engine/BiAlternativeCodes.h"
#include "monitor/engine/BiReadOnlyConnection.h"
#include "monitor/engine/BiRun.h"
#include "platform/db/DateText.h"
#include "platform/office/Workbook.h"

#include <QDate>

// Runs BI extractions end to end on the demonstration data and compares what they write with
// figures the tests query from the same tables. A test gets a prepared run from extraction(), sets
// the parameters that matter, calls runBiExtraction and then reads rowCount and the workbook
// opened through book(). Data rows start at row 2 of the sheet, so an extraction of N rows ends at
// row 1 + N. Setup must have logged in first, because the years come from the session's working
// date. The lines a run logs gather in the fixture's log, and message boxes are checked through
// prompt.
class BiSalesPricesJobsTest : public MonitorTest
{
protected:
    // A skip or a fatal failure in the base SetUp leaves just that function, so control comes back
    // here. The check keeps the login from running on a fixture that was not prepared.
    void SetUp() override
    {
        MonitorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        logIn(QStringLiteral("ADMIN"));
    }

    // Loads the tbBI row with this RIFBI and fills in the two demo years as defaults, which a test
    // may overwrite before running. The log callback captures this, so the returned run must not
    // be used after the fixture is gone.
    bi::BiRun extraction(int rifbi)
    {
        bi::BiRun r;
        db::Connection c;
        c.Open(ditte());
        db::RecordsetPtr rs = c.OpenRecordset(QStringLiteral("SELECT * FROM tbBI WHERE RIFBI = ?"), {rifbi});
        EXPECT_FALSE(rs->Eof());
        r.row = bi::biRowFrom(*rs);
        r.parameters.fromYear = QString::number(earlierYear());
        r.parameters.year = QString::number(workingYear());
        // With the statements shown, the log holds SQL text that a test can search, as the one for
        // extraction 4 does.
        r.showStatements = true;
        r.log = [this](const QString &line) { log << line; };
        return r;
    }
    // Opens the workbook from disk as the last run left it, so call it after runBiExtraction. The
    // caller owns the workbook and must keep it alive while using a sheet reference taken from it.
    std::unique_ptr<office::Workbook> book(const bi::BiRun &r)
    {
        return office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
    }
    // Takes the last two characters of the working date as a year of this century: a date ending
    // in 26 gives 2026, and earlierYear() then gives 2025.
    static int workingYear() { return 2000 + GSession().DataLavoro.right(2).toInt(); }
    static int earlierYear() { return workingYear() - 1; }
    // Two-digit year for the table names, padded with a zero: 2025 gives 25 and 2005 gives 05,
    // where a bare number would give 5 and name another table.
    static QString yy(int year) { return QString::number(year % 100).rightJustified(2, u'0'); }
    QString varie() const { return connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")); }
    QStringList log;
};

// Extraction 1 over the two demo years and both kinds: the lines of articles of the catalogue
// with their customer, agents and three categories, in the statement's column order; years
// whose lines name no article of the catalogue are skipped.
TEST_F(BiSalesPricesJobsTest, SalesByCustomerAgentAndCategoryOverTwoYears)
{
    const QString fatture = companyCatalogue(QStringLiteral("FATTURE"));
    // Kind and year make up the table names: FV with 2025 reads tbMovFV25 for the headers and
    // tbMovvFV25 for the lines. The inner joins drop lines whose customer or article is not found,
    // and the ordering makes the first result row the one expected in row 2 of the sheet.
    const auto lines = [&](const QString &kind, int year) {
        return run(fatture,
                   QStringLiteral("SELECT H.CODICE_CF, H.NOMIN_CF, C.NAZIONE, H.CODICE_AG, R.CODICE, R.QUANTITA, "
                                  "A.CODICE_CAT, A.CODICE_CATT1, A.CODICE_CATT2, H.DATA FROM tbMov%1%2 H INNER JOIN "
                                  "CLIENTI.dbo.tbClienti C ON H.CODICE_CF = C.CODICE INNER JOIN tbMovv%1%2 R ON "
                                  "H.NUMERO_DOC = R.NUMERO_DOC INNER JOIN ARTICOLI.dbo.tbArticoli A ON R.CODICE = "
                                  "A.CODICE WHERE RTrim(R.CODICE) <> '' ORDER BY H.NUMERO, R.SQZ")
                       .arg(kind, yy(year)));
    };
    const db::QueryResult fv = lines(QStringLiteral("FV"), earlierYear());
    const db::QueryResult ac = lines(QStringLiteral("AC"), earlierYear());
    const int later =
        lines(QStringLiteral("FV"), workingYear()).rowCount + lines(QStringLiteral("AC"), workingYear()).rowCount;
    // Fatal on purpose: the cell checks below index into the first row of both results, which must
    // exist.
    ASSERT_GT(fv.rowCount, 0) << "the earlier year's demo invoices sell articles of the catalogue";
    ASSERT_GT(ac.rowCount, 0);

    bi::BiRun r = extraction(1);
    r.parameters.accompanyingInvoices = true;
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    // A run can return true and still have shown a message, so the absence of prompts is checked
    // separately.
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
    const int total = fv.rowCount + later + ac.rowCount;
    EXPECT_EQ(r.rowCount, total);

    auto b = book(r);
    office::Worksheet &data = b->sheet(r.row.SCHEDADATI[0]);
    EXPECT_EQ(data.lastRow(), 1 + total);
    // The cells of a result lie in one flat list, row after row, so with ten columns indexes 0 to
    // 9 are the first row and index 9 is H.DATA. The check of n at the end of the test ties these
    // indexes to the column list of the query.
    const int n = int(fv.columns.size());
    const QString date = fv.cells[9].toString();
    const QString varieCatalogue = varie();
    const auto category = [&](const QVariant &code) {
        return scalar(varieCatalogue, QStringLiteral("SELECT XXX FROM tbSettori WHERE CODICE = ?"), {code});
    };
    // the 25 columns of the first line
    EXPECT_EQ(data.value(QStringLiteral("A2")).toInt(), earlierYear());
    // The month is the third and fourth characters of the date text, so a text starting with 1503
    // must give 3 in column B.
    EXPECT_EQ(data.value(QStringLiteral("B2")).toInt(), date.mid(2, 2).toInt());
    EXPECT_EQ(data.value(QStringLiteral("C2")).toInt(), fv.cells[0].toInt());
    EXPECT_EQ(data.value(QStringLiteral("D2")).toString(), fv.cells[1].toString());
    EXPECT_EQ(data.value(QStringLiteral("E2")).toString(), fv.cells[2].toString().trimmed());
    EXPECT_EQ(data.value(QStringLiteral("H2")).toInt(), fv.cells[0].toInt());
    EXPECT_EQ(data.value(QStringLiteral("J2")).toString(), fv.cells[2].toString().trimmed());
    EXPECT_EQ(data.value(QStringLiteral("M2")).toInt(), fv.cells[3].toInt());
    EXPECT_EQ(data.value(QStringLiteral("O2")).toString(), fv.cells[4].toString());
    EXPECT_DOUBLE_EQ(data.value(QStringLiteral("R2")).toDouble(), fv.cells[5].toDouble());
    EXPECT_EQ(data.value(QStringLiteral("T2")).toInt(), fv.cells[6].toInt());
    EXPECT_EQ(data.value(QStringLiteral("V2")).toInt(), fv.cells[7].toInt());
    // Without a real code here, the name looked up for column W would not prove that the
    // sub-category was resolved.
    EXPECT_GT(fv.cells[7].toInt(), 0) << "the demo articles carry a sub-category";
    EXPECT_EQ(data.value(QStringLiteral("W2")), category(fv.cells[7]));
    EXPECT_EQ(data.value(QStringLiteral("X2")).toInt(), fv.cells[8].toInt());
    // Passes when the cell has no valid value or a null one; any other content in column Z fails.
    EXPECT_FALSE(data.value(QStringLiteral("Z2")).isValid() && !data.value(QStringLiteral("Z2")).isNull());
    // the accompanying invoices follow the sales invoices of both years
    EXPECT_EQ(data.value(QStringLiteral("O%1").arg(2 + fv.rowCount + later)).toString(), ac.cells[4].toString());
    EXPECT_EQ(n, 10);
}

// Extraction 12: the lines whose article has a first sub-category, with its name and parent,
// the date as a date cell; extraction 4: the lines of a date range of the earlier year, of one
// sub-category when one is chosen (bound), with the three category names.
TEST_F(BiSalesPricesJobsTest, SalesBySubCategoryAndByCategoryOverADateRange)
{
    const QString fatture = companyCatalogue(QStringLiteral("FATTURE"));
    // Kind and year in one suffix, for example FV25, used for both the header and the line table
    // below.
    const QString s = QStringLiteral("FV") + yy(earlierYear());
    // The expected rows leave out lines with a selling price of zero and lines whose first
    // sub-category has no entry in tbSettori. The order by document and line number decides which
    // row is compared with row 2.
    const db::QueryResult sub = run(
        fatture, QStringLiteral("SELECT R.CODICE, A.CODICE_CATT1, S.XXX, S.SOTTOCATEGORIA, H.DATA FROM tbMov%1 H INNER "
                                "JOIN tbMovv%1 R ON H.NUMERO_DOC = R.NUMERO_DOC INNER JOIN ARTICOLI.dbo.tbArticoli A "
                                "ON R.CODICE = A.CODICE INNER JOIN VARIE.dbo.tbSettori S ON A.CODICE_CATT1 = S.CODICE "
                                "WHERE R.PREZZ_VEND <> 0 ORDER BY R.NUMERO_DOC, R.SQZ")
                     .arg(s));
    ASSERT_GT(sub.rowCount, 0);
    bi::BiRun r = extraction(12);
    // extraction() presets the working year, while the expected rows come from the earlier year's
    // tables, so the year has to be moved back.
    r.parameters.year = QString::number(earlierYear());
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, sub.rowCount);
    {
        auto b = book(r);
        office::Worksheet &data = b->sheet(r.row.SCHEDADATI[0]);
        // Style 103 reads the text day first. If the text cannot be parsed, the fallback is an
        // invalid date, so the comparison is made without reading an empty optional.
        EXPECT_EQ(data.value(QStringLiteral("B2")),
                  QVariant(db::dateFromText(sub.cells[4].toString(), 103).value_or(QDateTime()).date()));
        EXPECT_EQ(data.value(QStringLiteral("D2")).toString(), sub.cells[0].toString());
        EXPECT_EQ(data.value(QStringLiteral("F2")).toInt(), sub.cells[1].toInt());
        EXPECT_EQ(data.value(QStringLiteral("G2")).toString(), sub.cells[2].toString());
        EXPECT_EQ(data.value(QStringLiteral("H2")).toString(), sub.cells[3].toString());
        EXPECT_EQ(data.lastRow(), 1 + sub.rowCount);
    }

    // extraction 4: the first half of the earlier year, then one sub-category of it
    const QString from = QStringLiteral("01-01-") + yy(earlierYear());
    const QString to = QStringLiteral("30-06-") + yy(earlierYear());
    const QString range = QStringLiteral("CONVERT(datetime, H.DATA, 103) BETWEEN ? AND ?");
    const QVariantList dates{QDate(earlierYear(), 1, 1), QDate(earlierYear(), 6, 30)};
    const QString count = QStringLiteral("SELECT COUNT(*) FROM tbMov%1 H INNER JOIN tbMovv%1 R ON H.NUMERO_DOC = "
                                         "R.NUMERO_DOC INNER JOIN ARTICOLI.dbo.tbArticoli A ON R.CODICE = A.CODICE "
                                         "WHERE ")
                              .arg(s) +
                          range;
    const int half = scalar(fatture, count, dates).toInt();
    const QVariant subCategory = sub.cells[1];
    const int ofOne =
        scalar(fatture, count + QStringLiteral(" AND A.CODICE_CATT1 = ?"), dates + QVariantList{subCategory}).toInt();
    const int all = scalar(fatture, QStringLiteral("SELECT COUNT(*) FROM tbMovv%1").arg(s)).toInt();
    // The strict chain all > half > ofOne > 0 makes both filters visible. If the run ignored the
    // date range or the sub-category, its count would differ from the expected one instead of
    // matching by chance.
    ASSERT_GT(half, ofOne);
    ASSERT_GT(all, half);
    ASSERT_GT(ofOne, 0);
    bi::BiRun byCategory = extraction(4);
    byCategory.parameters.fromDate = from;
    byCategory.parameters.toDate = to;
    ASSERT_TRUE(bi::runBiExtraction(byCategory)) << prompt->describe().toStdString();
    EXPECT_EQ(byCategory.rowCount, half);
    // The same run is used again with its date range kept, so the sub-category narrows the
    // half-year result.
    byCategory.parameters.subCategory = subCategory.toString();
    ASSERT_TRUE(bi::runBiExtraction(byCategory)) << prompt->describe().toStdString();
    EXPECT_EQ(byCategory.rowCount, ofOne);
    // Opened after the second, shorter run. Since half is greater than ofOne, a last row of 1 +
    // ofOne also shows that no rows of the first run remain below.
    auto b = book(byCategory);
    office::Worksheet &data = b->sheet(byCategory.row.SCHEDADATI[0]);
    EXPECT_EQ(data.value(QStringLiteral("A2")).toInt(), earlierYear());
    EXPECT_EQ(data.value(QStringLiteral("E2")),
              scalar(varie(), QStringLiteral("SELECT XXX FROM tbSettori WHERE CODICE = ?"), {subCategory}));
    EXPECT_EQ(data.lastRow(), 1 + ofOne);
    // The placeholder in the logged condition shows that the chosen code was bound as a parameter
    // and not written into the SQL.
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("tbArticoli.CODICE_CATT1 = ?")));
}

// Extraction 9: the unsettled demo batches against their customers' special prices of the
// same article and quantity: the open prices (Opt1) or the ended ones (Opt2), for one customer.
TEST_F(BiSalesPricesJobsTest, BatchesAgainstOpenOrEndedSpecialPrices)
{
    const QString produz = companyCatalogue(QStringLiteral("PRODUZ"));
    // The text ends in AND, so a caller must append one more condition. A batch matches a price on
    // article number, quantity and customer together; simulated prices and batches with a nonzero
    // TOTCONC1 are left out.
    const QString matching =
        QStringLiteral("SELECT COUNT(*) FROM tbSdPrd B INNER JOIN ARTICOLI.dbo.tbListP P ON B.NUMERO = P.NUMERO AND "
                       "B.LOTTO = P.QUANTITA AND B.CODICE_CF = P.CODICE_CF WHERE P.SIMUL = 0 AND B.TOTCONC1 = 0 AND ");
    // A price is open when its end date is null, empty or just spaces: ISNULL turns null into an
    // empty text and RTrim removes the blanks. The next query negates the same test, so a matching
    // row falls into exactly one of the two counts.
    const int open = scalar(produz, matching + QStringLiteral("RTrim(ISNULL(P.DATA2, '')) = ''")).toInt();
    const int ended = scalar(produz, matching + QStringLiteral("RTrim(ISNULL(P.DATA2, '')) <> ''")).toInt();
    const int settled = scalar(produz, QStringLiteral("SELECT COUNT(*) FROM tbSdPrd WHERE TOTCONC1 <> 0")).toInt();
    ASSERT_GT(open, 0) << "the demo has batches of special prices";
    ASSERT_GT(ended, 0);
    ASSERT_GT(settled, 0) << "and a settled one, which no run lists";

    bi::BiRun r = extraction(9);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, open);
    {
        auto b = book(r);
        office::Worksheet &data = b->sheet(r.row.SCHEDADATI[0]);
        EXPECT_EQ(data.value(QStringLiteral("F2")).typeId(), QMetaType::QDate);
        // Open prices have no end date, so column G stays null here; after the run on ended prices
        // the same cell must hold a date.
        EXPECT_TRUE(data.value(QStringLiteral("G2")).isNull());
        EXPECT_GT(data.value(QStringLiteral("H2")).toDouble(), 0);
        EXPECT_GT(data.value(QStringLiteral("I2")).toDouble(), 0);
        EXPECT_EQ(data.lastRow(), 1 + open);
    }
    // Switches the same run from open to ended prices; it is set back to true before the customer
    // filter is tried.
    r.parameters.startValidity = false;
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, ended);
    {
        auto b = book(r);
        EXPECT_EQ(b->sheet(r.row.SCHEDADATI[0]).value(QStringLiteral("G2")).typeId(), QMetaType::QDate);
    }
    const QVariant customer = scalar(produz, QStringLiteral("SELECT MIN(CODICE_CF) FROM tbSdPrd"));
    r.parameters.startValidity = true;
    r.parameters.customer = customer.toString();
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(
        r.rowCount,
        scalar(produz, matching + QStringLiteral("RTrim(ISNULL(P.DATA2, '')) = '' AND B.CODICE_CF = ?"), {customer})
            .toInt());
    // Equal counts would mean the customer filter removed nothing, so the test relies on other
    // customers having open prices too.
    EXPECT_LT(r.rowCount, open);
}

// Extraction 10: the alternative codes with each variant of their article and the price and
// three discounts of the chosen list, read from the list's own columns (lists 6 to 9 and "0"
// included); without a list the run says so and leaves the workbook.
TEST_F(BiSalesPricesJobsTest, AlternativeCodesWithThePricesOfTheChosenList)
{
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    const db::QueryResult alt =
        run(articles, QStringLiteral("SELECT NUMERO, CODICE_CF, CODALT FROM tbCodAlt ORDER BY SQZ"));
    ASSERT_GT(alt.rowCount, 0) << "the demo has alternative codes";
    const QVariant number = alt.cells[0];
    // Clearing the article's variants first leaves it with exactly the two inserted below, so one
    // alternative code of this article yields two lines.
    run(articles, QStringLiteral("DELETE FROM tbVarianti WHERE NUMERO = ?"), {number});
    run(articles, QStringLiteral("INSERT INTO tbVarianti (NUMERO, CODICE, VAR, ORD) VALUES (?, 1, 'ROSSO', 1)"),
        {number});
    run(articles, QStringLiteral("INSERT INTO tbVarianti (NUMERO, CODICE, VAR, ORD) VALUES (?, 2, 'BLU', 2)"),
        {number});
    // Gives the three tested lists different prices and discounts, so reading a neighbouring
    // column shows up as a wrong number. List 6, for example, must deliver 6.5 from PREZZ_VEN30
    // and 6, 7 and 8 from SCONTO30, SCONTO105 and SCONTO115.
    run(articles,
        QStringLiteral("UPDATE tbArticoli SET PREZZ_VEN10 = 1.5, SCONTO10 = 1, SCONTO100 = 2, SCONTO110 = 3, "
                       "PREZZ_VEN30 = 6.5, SCONTO30 = 6, SCONTO105 = 7, SCONTO115 = 8, PREZZ_VEN34 = 10.5, "
                       "SCONTO34 = 10, SCONTO109 = 11, SCONTO119 = 12 WHERE NUMERO = ?"),
        {number});
    // Counts pairs of code and variant for the whole customer, because the run is filtered by
    // customer and may also list codes of other articles.
    const int lines = scalar(articles,
                             QStringLiteral("SELECT COUNT(*) FROM tbCodAlt C INNER JOIN tbVarianti V ON "
                                            "C.NUMERO = V.NUMERO WHERE C.CODICE_CF = ?"),
                             {alt.cells[1]})
                          .toInt();
    ASSERT_GE(lines, 2);

    const struct {
        const char *list;
        double price, first, second, third;
    } cases[] = {{"1", 1.5, 1, 2, 3}, {"6", 6.5, 6, 7, 8}, {"0", 10.5, 10, 11, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        bi::BiRun r = extraction(10);
        r.parameters.priceList = QString::fromLatin1(c.list);
        r.parameters.customer = alt.cells[1].toString();
        ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
        EXPECT_EQ(r.rowCount, lines);
        auto b = book(r);
        office::Worksheet &data = b->sheet(r.row.SCHEDADATI[0]);
        bool found = false;
        // Looks the row up by alternative code and variant instead of assuming a position; with 2
        // lines it scans rows 2 and 3.
        for (int row = 2; row < 2 + lines; ++row) {
            if (data.value(QStringLiteral("C%1").arg(row)).toString() != alt.cells[2].toString() ||
                data.value(QStringLiteral("D%1").arg(row)).toString() != QLatin1String("BLU"))
                continue;
            found = true;
            EXPECT_DOUBLE_EQ(data.value(QStringLiteral("F%1").arg(row)).toDouble(), c.price);
            EXPECT_DOUBLE_EQ(data.value(QStringLiteral("G%1").arg(row)).toDouble(), c.first);
            EXPECT_DOUBLE_EQ(data.value(QStringLiteral("H%1").arg(row)).toDouble(), c.second);
            EXPECT_DOUBLE_EQ(data.value(QStringLiteral("I%1").arg(row)).toDouble(), c.third);
        }
        // Without this check a loop that matched no row would pass without comparing a single
        // price.
        EXPECT_TRUE(found);
    }

    bi::BiRun none = extraction(10);
    // The workbook's bytes are taken before the refused run and compared afterwards, which catches
    // any rewrite, even one that leaves the cell values alike.
    const QString path = bi::biWorkbookFile(none.row.PATHH).host;
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    // The answer has to be supplied before the run, since the message box comes up inside the
    // call.
    prompt->answer(ui::vbOK);
    EXPECT_FALSE(bi::runBiExtraction(none));
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(bi::messageNoPriceList)});
    // Rules out a missing dictionary text, with which the comparison above could match on an empty
    // message.
    EXPECT_EQ(DizionMsg(bi::messageNoPriceList).isEmpty(), false);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// Extraction 100: the article lines of one job of the working year with the article's data,
// its material's name and the dates as date cells; without a job number nothing.
TEST_F(BiSalesPricesJobsTest, TheArticlesOfOneJob)
{
    const QString commesse = companyCatalogue(QStringLiteral("COMMESSE"));
    const QString y = yy(workingYear());
    // One result row per job, holding its number and its count of article lines; the lowest job
    // number comes first and is the one tested.
    const db::QueryResult job = run(
        commesse, QStringLiteral("SELECT H.NUMERO_DOC, COUNT(*) FROM tbCom%1 H INNER JOIN tbComm%1 R ON H.NUMERO_DOC = "
                                 "R.NUMERO_DOC INNER JOIN ARTICOLI.dbo.tbArticoli A ON R.CODICE = A.CODICE WHERE "
                                 "R.TIPO = 'A' GROUP BY H.NUMERO_DOC ORDER BY H.NUMERO_DOC")
                      .arg(y));
    ASSERT_GT(job.rowCount, 0) << "the demo jobs have article lines";
    const QVariant number = job.cells[0];
    // Finds the job's first article line in sheet order. A.NUMERO then identifies the article to
    // change, so that the values set below appear in row 2.
    const db::QueryResult first =
        run(commesse,
            QStringLiteral("SELECT R.CODICE, A.NUMERO FROM tbComm%1 R INNER JOIN ARTICOLI.dbo.tbArticoli A "
                           "ON R.CODICE = A.CODICE WHERE R.TIPO = 'A' AND R.NUMERO_DOC = ? ORDER BY R.SQZ")
                .arg(y),
            {number});
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    const QVariant material = scalar(varie(), QStringLiteral("SELECT MIN(CODICE) FROM tbMateriali"));
    run(articles,
        QStringLiteral("UPDATE tbArticoli SET CODICE_MAT = ?, QTAPL = 12, CODICE1 = 'ALT-1' WHERE NUMERO = ?"),
        {material, first.cells[1]});
    // The date is stored as eight digits, day first: 02032026 is 2 March 2026, the date expected
    // in cell B2.
    run(commesse, QStringLiteral("UPDATE tbCom%1 SET DATAINIZLAV = '02032026' WHERE NUMERO_DOC = ?").arg(y), {number});

    bi::BiRun r = extraction(100);
    r.parameters.documentNumber = number.toString();
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, job.cells[1].toInt());
    {
        auto b = book(r);
        office::Worksheet &data = b->sheet(r.row.SCHEDADATI[0]);
        EXPECT_EQ(data.value(QStringLiteral("A2")).toInt(), number.toInt());
        EXPECT_EQ(data.value(QStringLiteral("B2")), QVariant(QDate(2026, 3, 2)));
        EXPECT_EQ(data.value(QStringLiteral("F2")).toString(), QStringLiteral("ALT-1"));
        EXPECT_EQ(data.value(QStringLiteral("J2")).toInt(), material.toInt());
        EXPECT_EQ(data.value(QStringLiteral("K2")),
                  scalar(varie(), QStringLiteral("SELECT XXX FROM tbMateriali WHERE CODICE = ?"), {material}));
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("V2")).toDouble(), 12);
        EXPECT_EQ(data.lastRow(), 1 + job.cells[1].toInt());
    }
    // A fresh run drops the job number set above. Leaving it out is not an error: the run succeeds
    // and returns zero rows.
    r = extraction(100);
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, 0);
}

// Every extraction of the list runs on the demo data, on both engines, and writes its rows
// without an error box.
TEST_F(BiSalesPricesJobsTest, EveryExtractionRunsOnTheDemoData)
{
    const db::QueryResult rows = run(ditte(), QStringLiteral("SELECT RIFBI FROM tbBI ORDER BY RIFBI"));
    // Pins the size of the list, so adding or removing an extraction in tbBI needs a change here
    // as well.
    ASSERT_EQ(rows.rowCount, 16);
    // Extraction 100 gives no rows without a job, so it gets the lowest one that has an article
    // line.
    const QVariant job =
        scalar(companyCatalogue(QStringLiteral("COMMESSE")),
               QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbComm%1 WHERE TIPO = 'A'").arg(yy(workingYear())));
    for (const QVariant &rifbi : rows.cells) {
        SCOPED_TRACE(rifbi.toInt());
        bi::BiRun r = extraction(rifbi.toInt());
        // These settings are given to all runs alike; the price list is there for extraction 10,
        // which refuses to run without one.
        r.parameters.accompanyingInvoices = true;
        r.parameters.priceList = QStringLiteral("1");
        if (rifbi.toInt() == 100)
            r.parameters.documentNumber = job.toString();
        if (rifbi.toInt() == 4) {
            r.parameters.fromDate = QStringLiteral("01-01-") + yy(earlierYear());
            r.parameters.toDate = QStringLiteral("31-12-") + yy(earlierYear());
        }
        // A non-fatal check, so one failing extraction does not stop the rest from being tried;
        // the trace above names the RIFBI concerned.
        EXPECT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
        EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
        // the customers' list counts no rows; no demo order line has a batch of eleven
        if (rifbi.toInt() != 5 && rifbi.toInt() != 14) {
            EXPECT_GT(r.rowCount, 0);
        }
        // Messages add up in the shared prompt, so they are cleared before the next extraction to
        // keep one failure from being charged to another.
        prompt->clear();
    }
}

// The extractions read in a read-only transaction: a statement that writes is refused, and
// the catalogue's next connection writes again.
TEST_F(BiSalesPricesJobsTest, TheExtractionsConnectionCannotWrite)
{
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    const QVariant before = scalar(articles, QStringLiteral("SELECT COUNT(*) FROM tbListP"));
    {
        // The inner block destroys this connection before the rows are counted again, so the count
        // below is taken after its transaction has ended.
        bi::BiReadOnlyConnection c(QStringLiteral("ARTICOLI.mdf"));
        // The DELETE goes through OpenRecordset, a call meant for reading, to show that the
        // connection itself refuses the write.
        EXPECT_ANY_THROW(c.OpenRecordset(QStringLiteral("DELETE FROM tbListP")));
    }
    EXPECT_EQ(scalar(articles, QStringLiteral("SELECT COUNT(*) FROM tbListP")), before);
    // Three connections are opened in turn, and a read-only state carried over to one of them
    // would make its UPDATE throw. The check is on the absence of an error, not on how many rows
    // were changed.
    for (int i = 0; i < 3; ++i) {
        db::Connection c;
        c.Open(articles);
        EXPECT_NO_THROW(c.Execute(QStringLiteral("UPDATE tbListP SET SCONTO2 = 1 WHERE SQZ = 0")));
    }
}
