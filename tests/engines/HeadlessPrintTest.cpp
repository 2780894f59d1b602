// The printing engine linked alone, over the report engine, with no printer service installed:
// no printer of the system is, so a print on the default printer is refused with the printer
// error, and the labels of the demo's articles print headless on the built-in PDF printer.
#include "accounting/JournalFixture.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/report/PrinterService.h"
#include "platform/vb/VbError.h"
#include "printing/engine/LabelRun.h"
#include "support/PdfPages.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace headless_print_test
{

class HeadlessPrintTest : public JournalTest
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        report::resetCurrentPrinter();
    }
    void TearDown() override
    {
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
        JournalTest::TearDown();
    }
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(HeadlessPrintTest, LabelsPrintOnThePdfPrinterWithNoPrinterService)
{
    ASSERT_EQ(report::printerService(), nullptr);
    EXPECT_TRUE(report::installedPrinters().isEmpty());
    EXPECT_EQ(report::printersWithPdf(), QStringList{report::pdfPrinterName()});

    // one label of each of the demo's first two articles, each on a page of its own
    const QList<QVariantList> articles =
        rows("ARTICOLI.mdf", QStringLiteral("SELECT CODICE, DESCRIZION FROM tbArticoli WHERE CODICE IS NOT NULL AND "
                                            "DESCRIZION IS NOT NULL ORDER BY CODICE"));
    ASSERT_GE(articles.size(), 2);
    QList<LabelRecord> records;
    QStringList codes;
    for (const QVariantList &article : articles.mid(0, 2)) {
        LabelRecord r;
        codes << article[0].toString().trimmed();
        r.record.insert(QStringLiteral("CODICE"), codes.last());
        r.record.insert(QStringLiteral("DESCRIZION"), article[1].toString().trimmed());
        records << r;
    }
    QList<LabelField> fields;
    for (const char *column : {"CODICE", "DESCRIZION"}) {
        LabelField f;
        f.CAMPO = QLatin1String(column);
        f.TIPOCAMPO = QStringLiteral("T");
        f.RIG = 0.3 * fields.size();
        f.LUNGHEZZA = 30;
        f.FONTNAME = QStringLiteral("Arial");
        f.FONTSIZE = 10;
        fields << f;
    }
    const LabelPaper sheet{1.0, 2.5, 3, 8, 0.5, 0.5};

    report::Printer &printer = report::currentPrinter();
    try {
        printLabels(printer, sheet, fields, {}, {}, records, 1, 1, true, {});
        ADD_FAILURE() << "printed with no printer installed";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), report::printerErrorNumber);
    }
    printer.KillDoc();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ETICHETTE.PDF"));
    report::setPdfTarget(report::PdfTarget{file, false});
    printer.setDeviceName(report::pdfPrinterName());
    const LabelRunCounts counts = printLabels(printer, sheet, fields, {}, {}, records, 1, 1, true, {});
    printer.EndDoc();
    EXPECT_EQ(counts.labels, 2);
    EXPECT_EQ(pdfPageCount(file), 2);
    const QString text = pdfText(file);
    for (const QString &code : codes)
        EXPECT_TRUE(text.contains(code)) << code.toStdString() << " in\n" << text.toStdString();
}

} // namespace headless_print_test
