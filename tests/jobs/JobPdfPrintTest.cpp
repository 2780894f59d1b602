// The jobs window's print of a job on its designed layout as a clerk hands it on from a
// workstation without a printer: the print-choice dialog's "Stampa Documento", the print
// dialog at its defaults (the program's PDF device), and the PDF read back; the job options the
// dialog offers on the card; a printer that cannot print.
#include "JobsFixture.h"
#include "platform/report/PdfPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/Format.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ReportViewers.h"
#include "support/WindowPdfPrint.h"

#include <QComboBox>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>

class JobPdfPrintTest : public JobsTest
{
protected:
    void TearDown() override
    {
        frmSqlXX::setModalRunner({});
        frmSModST::setModalRunner({});
        JobsTest::TearDown();
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
    }

    // The jobs window on the card of the job numbered `number` (NUMERO_DOC).
    frmComm *cardOf(int number)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), number);
        w->SSTab1->setCurrentIndex(1);
        return w;
    }
    ui::Tool &printTool(frmComm &w) { return w.ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")); }

    // The amounts a job's totals print: its rows' taxable sum, the VAT at the rows' rates and
    // their sum, as the clerk reads them (1.234,56).
    QStringList jobTotals(int number)
    {
        const db::QueryResult r = run(
            commesse(), QStringLiteral("SELECT PREZZ_VEND, CODICE_IVA FROM tbComm26 WHERE NUMERO_DOC = ? AND ESCL = 0"),
            {number});
        QMap<double, double> byRate;
        for (int i = 0; i < r.rowCount; ++i)
            byRate[r.cells[i * 2 + 1].toString().toDouble()] += r.cells[i * 2].toDouble();
        double taxable = 0, vat = 0;
        for (auto it = byRate.cbegin(); it != byRate.cend(); ++it) {
            taxable += it.value();
            vat += std::round(it.value() * it.key()) / 100;
        }
        QStringList out;
        for (double v : {taxable, vat, taxable + vat})
            out << vb::Format(v, QStringLiteral("#,##0.00"));
        return out;
    }
};

TEST_F(JobPdfPrintTest, AJobPrintsOnThePdfDeviceOfAWorkstationWithoutPrinters)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 1")).toInt();
    frmComm *w = cardOf(job);
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    const PrintedPdf pdf = printToPdfDevice(printTool(*w), QStringLiteral("Stampa Documento"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    const QString &text = pdf.text;
    // a printer's margins kept: no word nearer than a quarter of an inch (18 points) to an edge
    // of the A4 sheet, where a printer would cut it
    const QList<PdfWord> words = pdfWords(pdf.file);
    ASSERT_FALSE(words.isEmpty());
    for (const PdfWord &word : words) {
        EXPECT_GE(word.xMin, 17.9) << word.text.toStdString();
        EXPECT_LE(word.xMax, 595.28 - 17.9) << word.text.toStdString();
        EXPECT_GE(word.yMin, 17.9) << word.text.toStdString();
    }
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("COMMESSA\\s+1 +03/04/2026")))) << text.toStdString();
    for (const char *expected : {"IMPIANTO DI AERAZIONE"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // each row's amount stands apart from its VAT rate, as the columns' headings do
    for (const char *row : {"8.000,00 +22\\b", "2.000,00 +22\\b", "Importo +IVA\\b"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(row)))) << row << "\n" << text.toStdString();
    // the totals under their captions, equal to the job's rows
    const QStringList totals = jobTotals(job);
    EXPECT_EQ(totals,
              (QStringList{QStringLiteral("10.000,00"), QStringLiteral("2.200,00"), QStringLiteral("12.200,00")}));
    const QStringList captions{QStringLiteral("Imponibile"), QStringLiteral("IVA"), QStringLiteral("Totale")};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(text.contains(
            QRegularExpression(captions[i] + QStringLiteral(" +") + QRegularExpression::escape(totals[i]) + u'\n')))
            << totals[i].toStdString() << "\n"
            << text.toStdString();
}

// A job delivered to another branch of its customer (SEDEALTRA) prints like any other.
TEST_F(JobPdfPrintTest, AJobForAnotherBranchOfItsCustomerPrints)
{
    ui::TestPrompt prompt;
    const int job =
        scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE SEDEALTRA = 1")).toInt();
    ASSERT_GT(job, 0) << "the demo has a job for another branch";
    frmComm *w = cardOf(job);
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    const PrintedPdf pdf = printToPdfDevice(printTool(*w), QStringLiteral("Stampa Documento"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    for (const QString &total : jobTotals(job))
        EXPECT_TRUE(pdf.text.contains(total)) << total.toStdString() << "\n" << pdf.text.toStdString();
}

// On the card every captioned job option is offered, and prints: the reports behind options 5
// to 10 open with the job's rows, and "Stampa Commissioni" prints the delivery slips of the
// job's rows delivered in the period typed.
TEST_F(JobPdfPrintTest, EveryJobOptionOfTheCardIsOfferedAndPrints)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 1")).toInt();
    frmComm *w = cardOf(job);
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    for (int option : {5, 6, 7, 8, 10}) {
        QString caption;
        bool enabled = false;
        frmSqlXX::setModalRunner([&](frmSqlXX &d) {
            caption = d.option(option)->text();
            enabled = d.option(option)->isEnabled();
            if (enabled)
                d.option(option)->click();
            d.ActiveBar21_ToolClick(&d.tool(enabled ? QStringLiteral("Anteprima") : QStringLiteral("Uscita")));
        });
        printTool(*w).Click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(enabled) << option << " " << caption.toStdString();
        const QList<frmSttpV *> viewers = openViewers();
        EXPECT_EQ(viewers.size(), 1) << option << " " << caption.toStdString() << "\n"
                                     << prompt.describe().toStdString();
        closeViewers();
        prompt.clear();
    }
    const PrintedPdf slips = printToPdfDevice(printTool(*w), QStringLiteral("Stampa Commissioni"), [](frmSqlXX &d) {
        d.MaskEdBox1->setText(QStringLiteral("01-01-26"));
        d.MaskEdBox2->setText(QStringLiteral("31-12-26"));
    });
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    for (const char *expected : {"BOLLA DI CONSEGNA", "30/06/2026", "30/09/2026"})
        EXPECT_TRUE(slips.text.contains(QString::fromUtf8(expected))) << expected << "\n" << slips.text.toStdString();
}

// A printer that cannot print (here one the system does not know) stops the print at once:
// one box, the printer message in the user's language, instead of one per printed field.
TEST_F(JobPdfPrintTest, APrinterThatCannotPrintStopsThePrintWithOneBox)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 1")).toInt();
    frmComm *w = cardOf(job);
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    const std::optional<QStringList> previous = report::setInstalledPrinters(QStringList{QStringLiteral("Ufficio")});
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        d.Opt4->click();
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Stampa")));
    });
    QString device;
    frmSModST::setModalRunner([&](frmSModST &d) {
        device = d.Combo2->currentText();
        d.clickTool(QStringLiteral("Stampa"));
    });
    prompt.answer(ui::vbOK);
    printTool(*w).Click();
    QCoreApplication::processEvents();
    report::setInstalledPrinters(previous);
    EXPECT_EQ(device, QStringLiteral("Ufficio"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(217)}) << prompt.describe().toStdString();
    EXPECT_EQ(report::currentPrinter().Page(), 0);
}
