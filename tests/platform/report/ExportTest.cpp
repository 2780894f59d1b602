/*
 * Renders small reports from definitions written in the code, exports them as a workbook, a text
 * document, a web page and a PDF, and then examines the files that were written. Most tests share
 * the report built by threePages(), and their expected row counts, totals and dates follow from
 * its thirty movements, so a change there has to be carried into them. Workbooks and text
 * documents are zip packages whose XML parts are read through zipPart() and searched as text. Each
 * test writes into a temporary folder of its own, which is removed when the test ends.
 */
#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/reportdefs/ReportError.h"
#include "support/PdfPages.h"

#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A part of a zip package (a workbook, a text document), read with the system's unzip.
QString zipPart(const QString &file, const QString &part)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) {
        // The function returns a value, so the fatal ASSERT macros cannot be used in it. The
        // failure is recorded, and the empty text returned makes the caller's searches fail as
        // well.
        ADD_FAILURE() << "unzip (Debian unzip) is needed";
        return QString();
    }
    QProcess p;
    // With -p the part goes to standard output and nothing is unpacked on disk.
    p.start(unzip, {QStringLiteral("-p"), file, part});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "cannot read " << part.toStdString() << " of " << file.toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Movements of two banks over three short landscape pages: a text, a stored date, a flag, an
// amount with totals per bank.
report::PageList threePages()
{
    // The bottom margin of 300 points leaves little height on a landscape A4 sheet, so thirty
    // movements are enough to fill three pages.
    const report::ReportDefinition d = report::ReportDefinition::parse(
        QStringLiteral("paper A4 landscape\nmargins 36 36 36 300\nfont \"DejaVu Sans\" 9\n"
                       "table tbM CONTABPN tbM\ngroup 'Banca' {tbM.BANCA}\ntitle 'Movimenti di prova'\n"
                       "header right 'Pag. ' & PageNumber\n"
                       "column 200 left 'Descrizione' {tbM.DESCR}\ncolumn 70 center date 'Data' {tbM.DATA}\n"
                       "column 50 center flag 'Spunta' {tbM.SPUNTA}\ncolumn 40 right text 'N.' {tbM.NUMERO}\n"
                       "column 90 right total decimals 2 'Importo' {tbM.IMPORTO}\n"));
    report::Report r(d, QStringLiteral("Movimenti.rpt"));
    report::TableRows rows{{QStringLiteral("BANCA"), QStringLiteral("DESCR"), QStringLiteral("DATA"),
                            QStringLiteral("SPUNTA"), QStringLiteral("NUMERO"), QStringLiteral("IMPORTO")},
                           {}};
    // Twelve movements go to INTESA and eighteen to UNICREDIT. The date is a text of day, month
    // and year without a leading zero: movement 1 gets 20326, which is 2 March 2026. Odd movements
    // have the flag set as -1, and the amounts are multiples of 1234.5.
    for (int i = 1; i <= 30; ++i)
        rows.rows << QVariantList{i <= 12 ? QStringLiteral("INTESA") : QStringLiteral("UNICREDIT"),
                                  QStringLiteral("Movimento %1").arg(i),
                                  QString::number(i % 9 + 1) + QStringLiteral("0326"),
                                  i % 2 ? -1 : 0,
                                  qlonglong(1000 + i),
                                  1234.5 * i};
    r.bindTable(1, rows);
    return r.render({});
}

} // namespace

TEST(ReportExports, TheWorkbookHasOneHeadingRowAndTypedCells)
{
    QTemporaryDir dir;
    const report::PageList pages = threePages();
    // Three pages are needed for the checks on headings below: on a single page, a heading written
    // once would prove nothing.
    ASSERT_EQ(pages.pages.size(), 3);
    const QString file = dir.filePath(QStringLiteral("Movimenti.xlsx"));
    report::exportPages(pages, report::ExportFormat::Excel, file, QStringLiteral("Movimenti"));
    const QString sheet = zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // the headings once, in the first row, frozen and filtered; no title, no page header
    EXPECT_EQ(sheet.count(QStringLiteral(">Importo<")), 1);
    // In this pattern the row number is fixed, so the headings have to begin in row 1, which the
    // frozen pane and the filter below also refer to.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<row r=\"1\"[^>]*>.*>Descrizione<.*</row>"))));
    EXPECT_FALSE(sheet.contains(QStringLiteral("Movimenti di prova")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("Pag. ")));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<pane ySplit=\"1\"[^>]*state=\"frozen\""))));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<autoFilter ref=\"A1:E")));
    // widths from the definition, in characters of 5.5 points (and the sheet's own padding)
    const QRegularExpression col(QStringLiteral("<col min=\"(\\d)\" max=\"\\d\" width=\"([\\d.]+)\""));
    QList<double> widths;
    for (auto it = col.globalMatch(sheet); it.hasNext();)
        widths << it.next().captured(2).toDouble();
    ASSERT_EQ(widths.size(), 5);
    // The description is 200 points wide, about 36.4 characters, and the flag 50 points, about
    // 9.1. The tolerance of one character leaves room for the padding.
    EXPECT_NEAR(widths[0], 200 / 5.5, 1.0);
    EXPECT_NEAR(widths[2], 50 / 5.5, 1.0);

    // one row per group header, movement and total: 2 + 30 + 2 + 1 after the headings
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 36);
    // a movement: its amount and number are numbers, its date a date serial, its flag a word
    const QRegularExpression row3(QStringLiteral("<row r=\"3\"[^>]*>(.*?)</row>"));
    // Row 1 holds the headings and row 2 the header of the first bank, so row 3 is movement 1:
    // amount 1234.5 in column E, number 1001, and the flag -1 shown as a word.
    const QString third = row3.match(sheet).captured(1);
    EXPECT_TRUE(third.contains(QStringLiteral("<c r=\"E3\" s=\"")) && third.contains(QStringLiteral("<v>1234.5</v>")))
        << third.toStdString();
    EXPECT_TRUE(third.contains(QStringLiteral("<v>1001</v>"))) << third.toStdString();
    EXPECT_TRUE(third.contains(QStringLiteral("<v>46083</v>"))) << third.toStdString(); // 2 March 2026
    EXPECT_TRUE(third.contains(QStringLiteral(">Sì<"))) << third.toStdString();
    // the group header and the totals are bold: a style of their own
    const auto styleOf = [&](const QString &text) {
        // The pattern takes the style number of the cell whose whole text matches. The closing
        // bracket matters: without it "Movimento 1" would also match "Movimento 10".
        const QRegularExpression cell(QStringLiteral("<c r=\"[A-Z]+\\d+\" s=\"(\\d+)\" t=\"inlineStr\"><is><t>") +
                                      QRegularExpression::escape(text) + u'<');
        return cell.match(sheet).captured(1);
    };
    // A text that is not found gives an empty style. This check comes first because two missing
    // cells would otherwise count as having equal styles.
    EXPECT_FALSE(styleOf(QStringLiteral("Banca: INTESA")).isEmpty());
    EXPECT_EQ(styleOf(QStringLiteral("Banca: INTESA")), styleOf(QStringLiteral("Totale INTESA")));
    EXPECT_NE(styleOf(QStringLiteral("Banca: INTESA")), styleOf(QStringLiteral("Movimento 1")));
    EXPECT_TRUE(zipPart(file, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("<b/>")));
    const QString dates = zipPart(file, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(dates.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\""))) << dates.toStdString();
}

TEST(ReportExports, TheTextDocumentHasThePagesOfTheReport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Movimenti.odt"));
    report::exportPages(threePages(), report::ExportFormat::Word, file, QStringLiteral("Movimenti"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header of the first entry in a zip file takes 30 bytes and its name follows.
    // OpenDocument wants the entry named mimetype to come first, so those eight letters must stand
    // at bytes 30 to 37.
    EXPECT_EQ(f.read(38).mid(30), QByteArray("mimetype"));
    const QString styles = zipPart(file, QStringLiteral("styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("style:print-orientation=\"landscape\""))) << styles.toStdString();
    // A4 is 595.28 by 841.89 points. For landscape the sizes themselves must be exchanged, as well
    // as the orientation being named.
    EXPECT_TRUE(styles.contains(QStringLiteral("fo:page-width=\"841.89pt\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("fo:page-height=\"595.28pt\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("fo:margin-bottom=\"300.00pt\"")));
    const QString content = zipPart(file, QStringLiteral("content.xml"));
    // the headings repeat at the top of each page; the movements are rows of one table
    EXPECT_EQ(content.count(QStringLiteral(">Importo<")), 1);
    EXPECT_TRUE(content.contains(QRegularExpression(QStringLiteral("<table:table-header-rows>.*>Descrizione<"))));
    // The same 36 rows as in the workbook: one of headings, two bank headers, thirty movements,
    // two bank totals and the final total.
    EXPECT_EQ(content.count(QStringLiteral("<table:table-row>")), 36);
    EXPECT_TRUE(content.contains(QStringLiteral(">Movimento 30<")));
    // Amounts are text here, written the Italian way with a point for thousands and a comma for
    // decimals, while the workbook keeps them as numbers.
    EXPECT_TRUE(content.contains(QStringLiteral(">1.234,50<")));
    // a portrait report stays portrait
    const report::ReportDefinition portrait = report::ReportDefinition::parse(
        QStringLiteral("table tbM CONTABPN tbM\ncolumn 200 left 'Descrizione' {tbM.DESCR}\n"));
    report::Report r(portrait, QStringLiteral("x.rpt"));
    r.bindTable(1, {{QStringLiteral("DESCR")}, {{QStringLiteral("uno")}}});
    // This export goes to the same file name, so it has to replace the landscape document for the
    // next check to see portrait.
    report::exportPages(r.render({}), report::ExportFormat::Word, file, QString());
    EXPECT_TRUE(
        zipPart(file, QStringLiteral("styles.xml")).contains(QStringLiteral("style:print-orientation=\"portrait\"")));
}

TEST(ReportExports, APageRangePrintsOnlyThosePages)
{
    QTemporaryDir dir;
    const report::PageList pages = threePages();
    const struct {
        const char *ranges;
        int count;
    } cases[] = {{"", 3}, {"2", 1}, {"2-3", 2}, {"1,3", 2}, {"3-9", 1}};
    // A range is cut to the pages that exist: "3-9" on three pages prints page 3 alone.
    for (const auto &c : cases) {
        const QString file = dir.filePath(QStringLiteral("range.pdf"));
        {
            // The writer lives in a block of its own because the PDF is completed only when it is
            // destroyed. Counting the pages before that would read an unfinished file.
            QPdfWriter writer(file);
            report::setUpDevice(writer, pages);
            report::paintPages(writer, pages, QPageRanges::fromString(QString::fromUtf8(c.ranges)));
        }
        EXPECT_EQ(pdfPageCount(file), c.count) << c.ranges;
    }
    QPdfWriter writer(dir.filePath(QStringLiteral("none.pdf")));
    // A range that lies wholly beyond the last page is reported as an error and does not pass as
    // an empty print.
    EXPECT_THROW(report::paintPages(writer, pages, QPageRanges::fromString(QStringLiteral("5-6"))),
                 report::ReportError);
}

TEST(ReportExports, TheWebPageShowsWhatThePreviewShows)
{
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("Movimenti.html"));
    report::exportPages(threePages(), report::ExportFormat::Html, html, QStringLiteral("Movimenti"));
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    EXPECT_EQ(page.count(QStringLiteral("<table class=\"page\">")), 3);
    // The title cell spans all five columns of the definition, so adding a column to threePages()
    // changes this number too.
    EXPECT_TRUE(
        page.contains(QStringLiteral("<td colspan=\"5\" style=\"text-align: center\"><b>Movimenti di prova</b></td>")));
    // The final total is 1234.5 times the sum of 1 to 30: 1234.5 x 465 = 574042.5, shown in the
    // Italian form with two decimals.
    EXPECT_TRUE(page.contains(QStringLiteral("<td style=\"text-align: right\"><b>574.042,50</b></td>")));
    // a folder that cannot be written is reported
    EXPECT_THROW(report::exportPages(threePages(), report::ExportFormat::Html,
                                     dir.filePath(QStringLiteral("no/such/x.html")), QString()),
                 report::ReportError);
    // The text document is a zip package and the web page a plain file, so a failure to write is
    // checked for both.
    EXPECT_THROW(report::exportPages(threePages(), report::ExportFormat::Word,
                                     dir.filePath(QStringLiteral("no/such/x.odt")), QString()),
                 report::ReportError);
}

// A total in the workbook is the sum the print shows: ten amounts of 0,10 add up to 1, not to
// the binary sum's 0,9999999999999999.
TEST(ReportExports, TheWorkbooksTotalsAreTheSumsThePrintShows)
{
    const report::ReportDefinition d = report::ReportDefinition::parse(
        QStringLiteral("table tbM CONTABPN tbM\ncolumn 200 left 'Descrizione' {tbM.DESCR}\n"
                       "column 90 right total decimals 2 'Importo' {tbM.IMPORTO}\n"));
    report::Report r(d, QStringLiteral("Centesimi.rpt"));
    report::TableRows rows{{QStringLiteral("DESCR"), QStringLiteral("IMPORTO")}, {}};
    // The value 0.1 has no exact binary form, so adding it ten times as a double shows the
    // rounding error that the total must not carry.
    for (int i = 1; i <= 10; ++i)
        rows.rows << QVariantList{QStringLiteral("Movimento %1").arg(i), 0.1};
    r.bindTable(1, rows);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Centesimi.xlsx"));
    report::exportPages(r.render({}), report::ExportFormat::Excel, file, QStringLiteral("Centesimi"));
    const QString sheet = zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // This definition has no group, so the total comes right after one row of headings and ten
    // movements, in row 12.
    const QRegularExpression last(QStringLiteral("<row r=\"12\"[^>]*>(.*?)</row>"));
    const QString total = last.match(sheet).captured(1);
    EXPECT_TRUE(total.contains(QStringLiteral("<v>1</v>"))) << sheet.toStdString();
    // The single amounts stay numbers as they were bound. Only the total is freed of the binary
    // remainder.
    EXPECT_EQ(sheet.count(QStringLiteral("<v>0.1</v>")), 10);
}
