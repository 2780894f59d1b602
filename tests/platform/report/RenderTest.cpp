/*
 * Renders report definitions on rows built in code and checks the pages that come out: whole page
 * lists against stored files, single items for wrapping, groups, selection and joins, and the text
 * of a written PDF. Tests on the fixtures mostly go through render(), which opens a definition,
 * fixes the print date and supplies the rows through a callback. Others parse a definition from a
 * literal, bind rows by table number and call render with no reader. The last tests cover the
 * messages of refused definitions and the replacement of catalogue references.
 */
#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TextFit.h"
#include "platform/reportdefs/DefinitionLanguage.h"
#include "platform/reportdefs/ReportError.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString fixture(const QString &name)
{
    // ZAVRO_SOURCE_DIR must name the source tree. When it is unset the path starts at /tests and
    // the fixtures are not found.
    return qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/reports/") + name;
}

// Column names first, then the rows in the same order. The dates are texts of six or eight digits,
// the two "Banca" rows are not neighbours, and one amount is negative so that a selection on the
// sign has something to drop.
report::TableRows movements()
{
    return {{QStringLiteral("NUMERO"), QStringLiteral("CAUSALE"), QStringLiteral("DESCR"), QStringLiteral("IMPORTO"),
             QStringLiteral("DATA")},
            {{qlonglong(1), QStringLiteral("Banca"), QStringLiteral("Saldo"), 100.5, QStringLiteral("020309")},
             {qlonglong(2), QStringLiteral("Cassa"), QStringLiteral("Cassa x"), 1234567.0, QStringLiteral("150309")},
             {qlonglong(3), QStringLiteral("Banca"), QStringLiteral("Bonifico"), -30.0, QStringLiteral("28022009")}}};
}

// QTA equals the row number, so the total of n rows is n(n + 1) / 2: 55 for the ten rows of the
// PDF test.
report::TableRows lines(int count)
{
    report::TableRows rows{{QStringLiteral("NOME"), QStringLiteral("QTA")}, {}};
    for (int i = 1; i <= count; ++i)
        rows.rows << QVariantList{QStringLiteral("Riga %1").arg(i), double(i)};
    return rows;
}

// Movements of three customers with long descriptions and notes.
report::TableRows customerMovements()
{
    report::TableRows rows{{QStringLiteral("CLIENTE"), QStringLiteral("DESCR"), QStringLiteral("NOTA"),
                            QStringLiteral("NUMERO"), QStringLiteral("IMPORTO")},
                           {}};
    const QStringList customers = {QStringLiteral("BIANCHI LUIGI SRL - FORNITURE INDUSTRIALI E SERVIZI"),
                                   QStringLiteral("ROSSI SPA"), QStringLiteral("VERDI")};
    // Runs on across the customers, so each row has its own number and amount: row 1 is 1000.5,
    // row 2 is 2000.5.
    int number = 0;
    // The customers get 3, 5 and 7 rows, 15 in all. Even values of k take the long description and
    // odd ones the short, so tall and low rows alternate.
    for (int c = 0; c < customers.size(); ++c)
        for (int k = 0; k < 3 + 2 * c; ++k) {
            ++number;
            rows.rows << QVariantList{customers[c],
                                      k % 2 ? QStringLiteral("Fattura")
                                            : QStringLiteral("Fattura di vendita n. %1 del mese, saldo a trenta giorni "
                                                             "data fattura con ritenuta")
                                                  .arg(number),
                                      QStringLiteral("Consegna presso il magazzino centrale"), qlonglong(number),
                                      1000.0 * number + 0.5};
        }
    return rows;
}

report::PageList render(const QString &name, const report::TableRows &rows)
{
    auto report = report::Report::open(fixture(name + QStringLiteral(".rpt")));
    // A fixed date keeps the output independent of the day the test runs; the stored page lists
    // could not match otherwise.
    report->setPrintDate(QDate(2009, 3, 15));
    // The same rows answer for whichever table is asked, which suits a definition that reads a
    // single table.
    return report->render([&](const report::ReportTable &) { return rows; });
}

// The stored expected page list; a missing file fails.
std::string expected(const QString &name)
{
    QFile f(fixture(name + QStringLiteral(".pages")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // ADD_FAILURE does not stop the test: the empty text returned next makes the comparison
        // fail too, under the name of the missing file.
        ADD_FAILURE() << "missing expected file " << f.fileName().toStdString();
        return {};
    }
    return f.readAll().toStdString();
}

// Keeps the order of the page's items, so callers can compare whole lists or rely on the first
// entry. Lines and other items that are not text are skipped.
QStringList texts(const report::Page &page, report::Band band)
{
    QStringList out;
    for (const report::PageItem &i : page.items)
        if (i.kind == report::PageItem::Text && i.band == band)
            out << i.text;
    return out;
}

// The first band of the page's body: what follows the column headings.
report::Band firstBodyBand(const report::Page &page)
{
    for (const report::PageItem &i : page.items)
        if (i.kind == report::PageItem::Text &&
            (i.band == report::Band::GroupHeader || i.band == report::Band::GroupContinued ||
             i.band == report::Band::Detail || i.band == report::Band::GroupTotal ||
             i.band == report::Band::GrandTotal || i.band == report::Band::ReportFooter))
            return i.band;
    // Reached when the page has no body text. On a page after the first, the group test then still
    // asks for a continued header, so such a page does not pass unnoticed.
    return report::Band::Title;
}

// Every text of every page fits its box, line by line, and stays inside the page's body.
void expectTextsFit(const report::PageList &pages, double bodyRight)
{
    for (qsizetype p = 0; p < pages.pages.size(); ++p)
        for (const report::PageItem &i : pages.pages[p].items) {
            if (i.kind != report::PageItem::Text)
                continue;
            // Measures with the item's own family, size and weight; a bold text measured as
            // regular would seem narrower than it prints.
            const report::TextFitter &fitter = report::textFitter(i.fontFamily, i.fontSize, i.bold);
            // A wrapped text carries its line breaks, so the width that counts is that of each
            // line. The 0.01 leaves room for rounding.
            for (const QString &line : i.text.split(u'\n'))
                EXPECT_LE(fitter.width(line), i.width + 0.01) << "page " << p + 1 << ": " << line.toStdString();
            EXPECT_LE(i.x + i.width, bodyRight + 0.01) << i.text.toStdString();
        }
}

} // namespace

TEST(ReportRendering, PageListsMatchTheirExpectedFiles)
{
    // Both sides are compared as one text, so a change in position, font or wording shows up as a
    // difference between the lists.
    EXPECT_EQ(render(QStringLiteral("Groups"), movements()).toText().toStdString(), expected(QStringLiteral("Groups")));
    EXPECT_EQ(render(QStringLiteral("Pages"), lines(6)).toText().toStdString(), expected(QStringLiteral("Pages")));
    EXPECT_EQ(render(QStringLiteral("Wrapping"), customerMovements()).toText().toStdString(),
              expected(QStringLiteral("Wrapping")));
}

TEST(ReportRendering, LongTextsWrapInsideTheirColumnsAndRowsGrow)
{
    const report::PageList pages = render(QStringLiteral("Wrapping"), customerMovements());
    // 595.28 points is the width of an A4 page and 36 the right margin, so no text may pass
    // 559.28.
    expectTextsFit(pages, 595.28 - 36);
    const report::Page &first = pages.pages[0];
    // the heading and a long description take two lines or more; their row is as tall as its
    // longest cell, and the next row starts below it
    const QStringList headings = texts(first, report::Band::ColumnHeading);
    EXPECT_EQ(headings[0], QStringLiteral("Descrizione del\nmovimento"));
    // These become the first two description cells of the page, the rows whose heights are
    // compared.
    const report::PageItem *longCell = nullptr, *nextCell = nullptr;
    for (const report::PageItem &i : first.items)
        if (i.band == report::Band::Detail && i.column == 0) {
            if (!longCell)
                longCell = &i;
            else if (!nextCell)
                nextCell = &i;
        }
    // Stops the test here if either cell is absent, since both pointers are followed below.
    ASSERT_TRUE(longCell && nextCell);
    EXPECT_GE(longCell->lineCount(), 3);
    // Vertical positions grow downwards: the next row begins exactly where the tall one ends, with
    // neither gap nor overlap.
    EXPECT_DOUBLE_EQ(nextCell->y, longCell->y + longCell->height);
    // words are never cut: every line but the last ends where a word ends
    const QString joined = longCell->text;
    // Turning each line break back into a space must give the full value again, which shows that a
    // break replaces one space and that no letter is lost.
    EXPECT_EQ(QString(joined).replace(u'\n', u' '), longCell->value.toString());
    // the note column asks for "…" instead of wrapping
    for (const report::Page &page : pages.pages)
        for (const report::PageItem &i : page.items)
            if (i.band == report::Band::Detail && i.column == 1) {
                EXPECT_EQ(i.lineCount(), 1);
                EXPECT_TRUE(i.text.endsWith(QStringLiteral("…"))) << i.text.toStdString();
                // Shortening touches the printed text alone; the item's value still holds the
                // whole note.
                EXPECT_EQ(i.value.toString(), QStringLiteral("Consegna presso il magazzino centrale"));
            }
}

// However many rows a group has, a page never starts with a total, and a page the group goes
// on to starts with its header and "(segue)".
TEST(ReportRendering, GroupsGoOnToTheNextPageUnderTheirHeaderAndKeepTheirTotals)
{
    // The first customer goes from 2 to 15 rows. Adding one row at a time moves the page break
    // through the group, its total and the following group, instead of testing one lucky position.
    for (int extra = 0; extra < 14; ++extra) {
        report::TableRows rows{{QStringLiteral("CLIENTE"), QStringLiteral("DESCR"), QStringLiteral("NOTA"),
                                QStringLiteral("NUMERO"), QStringLiteral("IMPORTO")},
                               {}};
        for (int k = 0; k < 2 + extra; ++k)
            rows.rows << QVariantList{QStringLiteral("ROSSI SPA"), QStringLiteral("Riga"), QString(), qlonglong(k + 1),
                                      1.0};
        for (int k = 0; k < 3; ++k)
            rows.rows << QVariantList{QStringLiteral("VERDI"), QStringLiteral("Riga"), QString(), qlonglong(k + 100),
                                      2.0};
        const report::PageList pages = render(QStringLiteral("Wrapping"), rows);
        SCOPED_TRACE(extra);
        int totals = 0;
        for (qsizetype p = 0; p < pages.pages.size(); ++p) {
            const report::Page &page = pages.pages[p];
            const report::Band first = firstBodyBand(page);
            EXPECT_NE(first, report::Band::GroupTotal) << "page " << p + 1;
            EXPECT_NE(first, report::Band::GrandTotal) << "page " << p + 1;
            const QStringList continued = texts(page, report::Band::GroupContinued);
            // A later page that does not open with a new group's header is in the middle of a
            // group, so it must carry exactly one continued header. The first page, and pages that
            // open with a new group, must have none.
            if (p > 0 && first != report::Band::GroupHeader) {
                // An assertion, because the next check reads the first element.
                ASSERT_EQ(continued.size(), 1) << "page " << p + 1;
                EXPECT_TRUE(continued[0] == u"Cliente: ROSSI SPA (segue)" || continued[0] == u"Cliente: VERDI (segue)")
                    << continued[0].toStdString();
            } else {
                EXPECT_TRUE(continued.isEmpty()) << "page " << p + 1;
            }
            totals += int(texts(page, report::Band::GroupTotal).size());
        }
        EXPECT_EQ(totals, 4); // caption and amount of each customer
        const QStringList last = texts(pages.pages.last(), report::Band::GrandTotal);
        // The first customer has 2 + extra rows of 1 and the second 3 rows of 2, so the sum is 8 +
        // extra: with extra at 5 the total reads 13,00.
        EXPECT_EQ(last, (QStringList{QStringLiteral("Totale"), QStringLiteral("%1,00").arg(8 + extra)}));
    }
}

TEST(ReportRendering, AGroupAsksForAPageOfItsOwn)
{
    const report::ReportDefinition d =
        report::ReportDefinition::parse(QStringLiteral("table tbM CONTABPN tbM\ngroup newpage 'Banca' {tbM.BANCA}\n"
                                                       "reportheader center 'Dal 1/1'\nreportfooter center 'Fine'\n"
                                                       "column 100 left 'Descrizione' {tbM.DESCR}\n"));
    report::Report r(d, QStringLiteral("x.rpt"));
    // Three groups and four rows: the two rows of B must share a page, so three pages are expected
    // and not four.
    r.bindTable(1, {{QStringLiteral("BANCA"), QStringLiteral("DESCR")},
                    {{QStringLiteral("A"), QStringLiteral("uno")},
                     {QStringLiteral("B"), QStringLiteral("due")},
                     {QStringLiteral("B"), QStringLiteral("tre")},
                     {QStringLiteral("C"), QStringLiteral("quattro")}}});
    const report::PageList pages = r.render({});
    ASSERT_EQ(pages.pages.size(), 3);
    const QStringList headers = {QStringLiteral("Banca: A"), QStringLiteral("Banca: B"), QStringLiteral("Banca: C")};
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(texts(pages.pages[p], report::Band::GroupHeader), QStringList{headers[p]});
        // the report header opens the first page and the footer closes the last
        EXPECT_EQ(texts(pages.pages[p], report::Band::ReportHeader).size(), p == 0 ? 1 : 0);
        EXPECT_EQ(texts(pages.pages[p], report::Band::ReportFooter).size(), p == 2 ? 1 : 0);
    }
    // the runner's switch does the same for the outermost group of any report
    report::Report plain(report::ReportDefinition::parse(QStringLiteral(
                             "table tbM CONTABPN tbM\ngroup {tbM.BANCA}\ncolumn 100 left 'Descrizione' {tbM.DESCR}\n")),
                         QStringLiteral("y.rpt"));
    plain.bindTable(1, {{QStringLiteral("BANCA"), QStringLiteral("DESCR")},
                        {{QStringLiteral("A"), QStringLiteral("uno")}, {QStringLiteral("B"), QStringLiteral("due")}}});
    EXPECT_EQ(plain.render({}).pages.size(), 1);
    plain.setGroupOnNewPage(true);
    // The same report is rendered a second time with no new binding, so render() must keep the
    // bound rows and take up the changed setting.
    EXPECT_EQ(plain.render({}).pages.size(), 2);
}

TEST(ReportRendering, SelectionAndAddedSortsApplyToTheRowsRead)
{
    auto report = report::Report::open(fixture(QStringLiteral("Groups.rpt")));
    // Of the three movements only "Saldo" meets both conditions: "Bonifico" has the right causal
    // but -30, and "Cassa x" has a positive amount but another causal.
    report->setRecordSelectionFormula(QStringLiteral("{tbMov.IMPORTO} > 0 And {tbMov.CAUSALE} = 'Banca'"));
    const report::PageList pages = report->render([](const report::ReportTable &) { return movements(); });
    const QStringList details = texts(pages.pages[0], report::Band::Detail);
    EXPECT_TRUE(details.contains(QStringLiteral("Saldo")));
    EXPECT_FALSE(details.contains(QStringLiteral("Bonifico")));
    EXPECT_FALSE(details.contains(QStringLiteral("Cassa x")));
    // an unknown sort field is reported, not ignored
    report->addSortField(QStringLiteral("tbMov"), QStringLiteral("NOPE"));
    // Adding the sort is accepted; the error is expected from render(), where the field is looked
    // up among the columns read.
    EXPECT_THROW(report->render([](const report::ReportTable &) { return movements(); }), report::ReportError);
}

TEST(ReportRendering, DefinitionErrorsNameTheLine)
{
    const struct {
        const char *text;
        const char *named;
    } cases[] = {
        {"table tbX CONTAB tbX\ncolumn 10 left 'A' {tbX.A}\nbanner 'x'", "x.rpt, line 3: 'banner' is not a keyword"},
        {"table tbX CONTAB tbX", "has no column"},
        {"column 10 left 'A' {tbX.A}", "has no table"},
        {"table tbX CONTAB tb;X\ncolumn 10 left 'A' {tbX.A}", "line 1: a table needs"},
        {"table tbX CONTAB tbX\ncolumn 10 middle 'A' {tbX.A}", "line 2: 'middle' is not left"},
        {"table tbX CONTAB tbX\npaper A5 portrait\ncolumn 10 left 'A' {tbX.A}", "the paper must be"},
        {"table tbX CONTAB tbX\ncolumn 10 left 'A' Somma({tbX.A})", "line 2: Formula: 'Somma' is not part"},
        {"table tbX CONTAB tbX\n\ntitle 'a' &\ncolumn 10 left 'A' {tbX.A}", "line 3: Formula: 'end of formula'"},
        {"table tbX CONTAB tbX\ngroup {tbX.A} + Sum({tbX.A})\ncolumn 10 left 'A' {tbX.A}",
         "line 2: an aggregate cannot select"},
        {"table tbX CONTAB tbX\ncolumn 10 left date decimals 9 'A' {tbX.A}", "decimals must be 0 to 6"},
        // the columns must fit between the margins: the report and the excess are named
        {"table tbX CONTAB tbX\nmargins 42 36 42 36\ncolumn 300 left 'A' {tbX.A}\ncolumn 250 left 'B' {tbX.B}",
         "x.rpt: the columns take 550 points, 38.72 more than the 511.28 of the page's body"},
        {"table tbX CONTAB tbX\npaper A4 landscape\ncolumn 800 left 'A' {tbX.A}",
         "x.rpt: the columns take 800 points, 30.11 more than the 769.89 of the page's body"},
    };
    for (const auto &c : cases) {
        try {
            // The second argument is the name that opens the messages; no file is read under it.
            report::ReportDefinition::parse(QString::fromUtf8(c.text), QStringLiteral("x.rpt"));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const report::ReportError &e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named))) << e.description().toStdString();
        }
    }
    // a landscape page holds what a portrait one refuses
    EXPECT_NO_THROW(report::ReportDefinition::parse(
        QStringLiteral("table tbX CONTAB tbX\npaper A4 landscape\ncolumn 700 left 'A' {tbX.A}\n")));
}

TEST(ReportRendering, LinkedTablesJoinByTheirFields)
{
    const report::ReportDefinition d = report::ReportDefinition::parse(
        QStringLiteral("table tbMov CONTABPN tbMov\ntable tbCaus CONTAB tbCaus\nlink tbCaus.NUMERO = tbMov.CAUSALE\n"
                       "column 100 left 'Causale' {tbCaus.DESCR}\ncolumn 100 left 'Mov' {tbMov.DESCR}\n"));
    report::Report r(d, QStringLiteral("x.rpt"));
    // Tables are numbered from 1 in the order the definition declares them: 1 is tbMov and 2 is
    // tbCaus. Swapping the two calls would leave the link without its fields.
    r.bindTable(1, {{QStringLiteral("DESCR"), QStringLiteral("CAUSALE")},
                    {{QStringLiteral("a"), qlonglong(2)}, {QStringLiteral("b"), qlonglong(9)}}});
    r.bindTable(2, {{QStringLiteral("NUMERO"), QStringLiteral("DESCR")},
                    {{qlonglong(1), QStringLiteral("Uno")}, {qlonglong(2), QStringLiteral("Due")}}});
    const report::PageList pages = r.render({});
    // "a" finds causal 2, "b" finds none and shows an empty causal
    EXPECT_EQ(texts(pages.pages[0], report::Band::Detail),
              (QStringList{QStringLiteral("Due"), QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST(ReportOutput, PdfOfThreePagesCarriesItsTotals)
{
    const QString extractor = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // A missing tool fails the test rather than skipping it, so the PDF check cannot drop out
    // silently.
    ASSERT_FALSE(extractor.isEmpty()) << "pdftotext (Debian poppler-utils) is needed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Pages.pdf"));
    const report::PageList pages = render(QStringLiteral("Pages"), lines(10));
    // Ten rows fill three pages with four on the first, which is why "Riga 5" must be absent
    // there.
    ASSERT_EQ(pages.pages.size(), 3);
    report::writePdf(pages, pdf, QStringLiteral("Pages"));
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps a caption and its amount
    // on the same line, as the search for "Totale" followed by 55 requires.
    p.start(extractor, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so the split leaves an empty part after the last
    // one; skipping it keeps the count equal to the pages.
    const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), 3) << text.toStdString();
    EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Pag. 1 di 3")));
    EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Riga 4")));
    EXPECT_FALSE(pageTexts[0].contains(QStringLiteral("Riga 5")));
    EXPECT_TRUE(pageTexts[2].contains(QStringLiteral("Pag. 3 di 3")));
    EXPECT_TRUE(pageTexts[2].contains(QRegularExpression(QStringLiteral("Totale\\s+55"))));
    // The grand total belongs to the end of the report, so the middle page must not show it.
    EXPECT_FALSE(pageTexts[1].contains(QStringLiteral("Totale")));
}

// A shipped definition names catalogue messages where a text of the user's language goes;
// each reports folder gets it with the texts of its language.
TEST(ReportDefinitionLanguage, CatalogueTextsTakeTheirPlaces)
{
    const QHash<int, QString> english = {{1, QStringLiteral("Causals")},
                                         {2, QStringLiteral("Page %1 of %2")},
                                         {3, QStringLiteral("Customer's card")},
                                         {4, QStringLiteral("%2 before %1")},
                                         {5, QStringLiteral("It's \"odd\"")}};
    // A number outside the catalogue gives a null QString, which definitionInLanguage must turn
    // into the "no message" error.
    const auto text = [&](int n) { return english.contains(n) ? english.value(n) : QString(); };
    // The formulas after the bars fill %1, %2 and so on, and the pieces of the message are joined
    // to them with &. Message 4 names %2 first, so Count({t.B}) comes out ahead of {t.A}. An
    // apostrophe in message 3 makes the literal take double quotes. Single brackets are no
    // reference and stay as they are.
    const struct {
        const char *source;
        const char *expected;
    } cases[] = {
        {"title [[1]]", "title 'Causals'"},
        {"header right [[2|PageNumber|TotalPageCount]]", "header right 'Page ' & PageNumber & ' of ' & TotalPageCount"},
        {"column 50 left [[3]] {t.A}", "column 50 left \"Customer's card\" {t.A}"},
        {"reportfooter left [[4|{t.A}|Count({t.B})]]", "reportfooter left Count({t.B}) & ' before ' & {t.A}"},
        {"# no reference [1]\ncolumn 50 left 'A' {t.A}", "# no reference [1]\ncolumn 50 left 'A' {t.A}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(report::definitionInLanguage(QString::fromUtf8(c.source), text), QString::fromUtf8(c.expected))
            << c.source;
    // Message 5 has both an apostrophe and double quotes, so neither kind of quote could enclose
    // it. Message 2 needs two formulas and is given one.
    const struct {
        const char *source;
        const char *named;
    } refused[] = {{"title [[9]]", "no message 9"},
                   {"title [[5]]", "Message 5 holds both kinds of quotes"},
                   {"title [[2|PageNumber]]", "Message 2 names formula 2 and the report gives it 1"}};
    for (const auto &c : refused) {
        try {
            report::definitionInLanguage(QString::fromUtf8(c.source), text);
            ADD_FAILURE() << c.source << " was accepted";
        } catch (const report::ReportError &e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named))) << e.description().toStdString();
        }
    }
}
