// The jobs window's print of a job on its designed layout as a clerk hands it on from a
// workstation without a printer: the print-choice dialog's "Stampa Documento", the print
// dialog at its defaults (the program's PDF device), and the PDF read back; the job options the
// dialog offers on the card; a printer that cannot print.
#include "JobsFixture.h"
#include "platform/report/PdfPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/Format.h"
#include "printing/ReportViewers.h"
#include "support/WindowPdfPrint.h"

#include <QRadioButton>
#include <QRegularExpression>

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
        const db::QueryResult r =
            run(commesse(),
                QStringLiteral("SELECT SUM(PREZZ_VEND), SUM(ROUND(PREZZ_VEND * CODICE_IVA / 100, 2)) FROM tbComm26 "
                               "WHERE NUMERO_DOC = ? AND ESCL = 0"),
                {number});
        const double taxable = r.cells.value(0).toDouble(), vat = r.cells.value(1).toDouble();
        QStringList out;
        for (double v : {taxable, vat, taxable + vat})
            out << vb::Format(v, QStringLiteral("#,##0.00"));
        return out;
    }
};

TEST_F(JobPdfPrintTest, AJobPrintsOnThePdfDeviceOfAWorkstationWithoutPrinters)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 9105")).toInt();
    frmComm *w = cardOf(job);
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    const PrintedPdf pdf = printToPdfDevice(printTool(*w), QStringLiteral("Stampa Documento"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    const QString &text = pdf.text;
    for (const char *expected : {"COMMESSA", "9105", "03/04/2026", "IMPIANTO DI AERAZIONE"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // each row's amount stands apart from its VAT rate, as the columns' headings do
    for (const char *row : {"8.000,00 +22\\b", "2.000,00 +22\\b", "Importo +IVA\\b"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(row)))) << row << "\n" << text.toStdString();
    // the totals under their captions, equal to the job's rows
    const QStringList totals = jobTotals(job);
    EXPECT_EQ(totals, (QStringList{QStringLiteral("10.000,00"), QStringLiteral("2.200,00"), QStringLiteral("12.200,00")}));
    const QStringList captions{QStringLiteral("Imponibile"), QStringLiteral("IVA"), QStringLiteral("Totale")};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(text.contains(QRegularExpression(captions[i] + QStringLiteral(" +") +
                                                     QRegularExpression::escape(totals[i]) + u'\n')))
            << totals[i].toStdString() << "\n"
            << text.toStdString();
}

// A job delivered to another branch of its customer (SEDEALTRA) prints like any other.
TEST_F(JobPdfPrintTest, AJobForAnotherBranchOfItsCustomerPrints)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE SEDEALTRA = 1")).toInt();
    ASSERT_GT(job, 0) << "the demo has a job for another branch";
    frmComm *w = cardOf(job);
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    const PrintedPdf pdf = printToPdfDevice(printTool(*w), QStringLiteral("Stampa Documento"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    for (const QString &total : jobTotals(job))
        EXPECT_TRUE(pdf.text.contains(total)) << total.toStdString() << "\n" << pdf.text.toStdString();
}

// On the card every captioned job option is offered, and the reports behind options 5 to 10
// open with the job's rows.
TEST_F(JobPdfPrintTest, EveryJobOptionOfTheCardIsOfferedAndPrints)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 9105")).toInt();
    frmComm *w = cardOf(job);
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    for (int option = 5; option <= 10; ++option) {
        QString caption;
        bool enabled = false;
        frmSqlXX::setModalRunner([&](frmSqlXX &d) {
            caption = d.option(option)->text();
            enabled = d.option(option)->isEnabled();
            if (enabled)
                d.option(option)->click();
            d.ActiveBar21_ToolClick(&d.tool(enabled ? QStringLiteral("Anteprima") : QStringLiteral("Uscita")));
        });
        frmSModST::setModalRunner([](frmSModST &d) { d.clickTool(QStringLiteral("Uscita")); });
        printTool(*w).Click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(enabled) << option << " " << caption.toStdString();
        const QList<frmSttpV *> viewers = openViewers();
        EXPECT_EQ(viewers.size(), 1) << option << " " << caption.toStdString() << "\n" << prompt.describe().toStdString();
        closeViewers();
        prompt.clear();
    }
}

// A printer that cannot print (here one the system does not know) stops the print at once:
// one box, the printer message in the user's language, instead of one per printed field.
TEST_F(JobPdfPrintTest, APrinterThatCannotPrintStopsThePrintWithOneBox)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 9105")).toInt();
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
