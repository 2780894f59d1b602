#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"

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
    return qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/reports/") + name;
}

report::TableRows movements()
{
    return {{QStringLiteral("NUMERO"), QStringLiteral("CAUSALE"), QStringLiteral("DESCR"), QStringLiteral("IMPORTO")},
            {{qlonglong(1), QStringLiteral("Banca"), QStringLiteral("Saldo"), 100.5},
             {qlonglong(2), QStringLiteral("Cassa"), QStringLiteral("Cassa x"), 20.0},
             {qlonglong(3), QStringLiteral("Banca"), QStringLiteral("Bonifico"), -30.0}}};
}

report::TableRows lines(int count)
{
    report::TableRows rows{{QStringLiteral("NOME"), QStringLiteral("QTA")}, {}};
    for (int i = 1; i <= count; ++i)
        rows.rows << QVariantList{QStringLiteral("Riga %1").arg(i), double(i)};
    return rows;
}

report::PageList render(const QString &name, const report::TableRows &rows)
{
    auto report = report::Report::open(fixture(name + QStringLiteral(".rpt")));
    report->setPrintDate(QDate(2009, 3, 15));
    return report->render([&](const report::ReportTable &) { return rows; });
}

// The stored expected page list; a missing file fails.
QString expected(const QString &name)
{
    QFile f(fixture(name + QStringLiteral(".pages")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "missing expected file " << f.fileName().toStdString();
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(ReportRendering, PageListsMatchTheirExpectedFiles)
{
    EXPECT_EQ(render(QStringLiteral("Groups"), movements()).toText(), expected(QStringLiteral("Groups")));
    EXPECT_EQ(render(QStringLiteral("Pages"), lines(6)).toText(), expected(QStringLiteral("Pages")));
}

TEST(ReportRendering, SelectionAndAddedSortsApplyToTheRowsRead)
{
    auto report = report::Report::open(fixture(QStringLiteral("Groups.rpt")));
    report->setRecordSelectionFormula(QStringLiteral("{tbMov.IMPORTO} > 0 And {tbMov.CAUSALE} = 'Banca'"));
    const report::PageList pages = report->render([](const report::ReportTable &) { return movements(); });
    QStringList texts;
    for (const report::PageItem &i : pages.pages[0].items)
        if (i.kind == report::PageItem::Text)
            texts << i.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Saldo")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Bonifico")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Cassa x")));
    // an unknown sort field is reported, not ignored
    report->addSortField(QStringLiteral("tbMov"), QStringLiteral("NOPE"));
    EXPECT_THROW(report->render([](const report::ReportTable &) { return movements(); }), report::ReportError);
}

TEST(ReportRendering, DefinitionErrorsNameTheLine)
{
    const struct {
        const char *text;
        const char *named;
    } cases[] = {
        {"table tbX CONTAB tbX\ncolumn 10 left 'A' {tbX.A}\nbanner 'x'", "line 3: 'banner' is not a keyword"},
        {"table tbX CONTAB tbX", "has no column"},
        {"column 10 left 'A' {tbX.A}", "has no table"},
        {"table tbX CONTAB tb;X\ncolumn 10 left 'A' {tbX.A}", "line 1: a table needs"},
        {"table tbX CONTAB tbX\ncolumn 10 middle 'A' {tbX.A}", "line 2: 'middle' is not left"},
        {"table tbX CONTAB tbX\npaper A5 portrait\ncolumn 10 left 'A' {tbX.A}", "the paper must be"},
    };
    for (const auto &c : cases) {
        try {
            report::ReportDefinition::parse(QString::fromUtf8(c.text), QStringLiteral("x.rpt"));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const report::ReportError &e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named))) << e.description().toStdString();
        }
    }
}

TEST(ReportRendering, LinkedTablesJoinByTheirFields)
{
    const report::ReportDefinition d = report::ReportDefinition::parse(
        QStringLiteral("table tbMov CONTABPN tbMov\ntable tbCaus CONTAB tbCaus\nlink tbCaus.NUMERO = tbMov.CAUSALE\n"
                       "column 100 left 'Causale' {tbCaus.DESCR}\ncolumn 100 left 'Mov' {tbMov.DESCR}\n"));
    report::Report r(d, QStringLiteral("x.rpt"));
    r.bindTable(1, {{QStringLiteral("DESCR"), QStringLiteral("CAUSALE")},
                    {{QStringLiteral("a"), qlonglong(2)}, {QStringLiteral("b"), qlonglong(9)}}});
    r.bindTable(2, {{QStringLiteral("NUMERO"), QStringLiteral("DESCR")},
                    {{qlonglong(1), QStringLiteral("Uno")}, {qlonglong(2), QStringLiteral("Due")}}});
    const report::PageList pages = r.render({});
    QStringList texts;
    for (const report::PageItem &i : pages.pages[0].items)
        if (i.kind == report::PageItem::Text)
            texts << i.text;
    // "a" finds causal 2, "b" finds none and shows an empty causal
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Mov")) + 1),
              (QStringList{QStringLiteral("Due"), QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST(ReportOutput, PdfOfThreePagesCarriesItsTotals)
{
    const QString extractor = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(extractor.isEmpty()) << "pdftotext (Debian poppler-utils) is needed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Pages.pdf"));
    const report::PageList pages = render(QStringLiteral("Pages"), lines(10));
    ASSERT_EQ(pages.pages.size(), 3);
    report::writePdf(pages, pdf, QStringLiteral("Pages"));
    QProcess p;
    p.start(extractor, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), 3) << text.toStdString();
    EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Pag. 1 di 3")));
    EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Riga 4")));
    EXPECT_FALSE(pageTexts[0].contains(QStringLiteral("Riga 5")));
    EXPECT_TRUE(pageTexts[2].contains(QStringLiteral("Pag. 3 di 3")));
    EXPECT_TRUE(pageTexts[2].contains(QRegularExpression(QStringLiteral("Totale\\s+55"))));
    EXPECT_FALSE(pageTexts[1].contains(QStringLiteral("Totale")));
}

TEST(ReportOutput, ExportsCarryTheRowsAndTotals)
{
    QTemporaryDir dir;
    const report::PageList pages = render(QStringLiteral("Groups"), movements());
    const QString html = dir.filePath(QStringLiteral("Groups.html"));
    report::exportPages(pages, report::ExportFormat::Html, html, QStringLiteral("Groups"));
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<td style=\"text-align: right\"><b>90,50</b></td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td colspan=\"3\" style=\"text-align: center\"><b>Movimenti</b></td>")));

    for (report::ExportFormat f : {report::ExportFormat::Excel, report::ExportFormat::Word}) {
        const QString file = dir.filePath(QStringLiteral("Groups.") + report::exportExtension(f));
        report::exportPages(pages, f, file, QStringLiteral("Groups"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_TRUE(out.read(2) == "PK") << "a zip package"; // both are zip packages
    }
    // a folder that cannot be written is reported
    EXPECT_THROW(report::exportPages(pages, report::ExportFormat::Html, dir.filePath(QStringLiteral("no/such/x.html")),
                                     QString()),
                 report::ReportError);
}
