// The jobs window's print command on the demonstration job 1: the print-choice dialog with
// the job options of the card, the job on its designed layout to PDF through the print
// dialog (the preview opened for the clerk), and the options whose reports are not defined yet.
#include "jobs/StampaComm.h"

#include "JobsFixture.h"
#include "core/GlobalFolders.h"
#include "core/GlobalWindows.h"
#include "core/windows/NotAvailable.h"
#include "jobs/JobsOpeners.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ReportViewers.h"
#include "printing/frmSModST.h"
#include "printing/frmSqlXX.h"
#include "support/WindowPdfPrint.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

// Each test scripts the modal dialogs with callbacks set through setModalRunner, clicks the
// window's Stampa tool, and then reads the outcome from the PDF on disk or from the open report
// viewers. The printer, the session's user number and the runners are shared by the whole program,
// so SetUp and TearDown frame them around each test.
class JobPrintsTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so it is
        // checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The user number becomes part of the PDF's name: user 7 prints to APPOGGIO7.PDF, the file
        // the tests look for.
        GSession().NumUtente = 7;
        printers = std::make_unique<report::RecordingPrinter>(QStringList{QStringLiteral("Ufficio")});
        // The selected device has to be one the recording printer lists, here its single
        // "Ufficio".
        report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
    }
    void TearDown() override
    {
        // The runners capture local variables of the tests by reference, so they must not outlive
        // the test that set them.
        frmSqlXX::setModalRunner({});
        frmSModST::setModalRunner({});
        JobsTest::TearDown();
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
        // Released last, after the current printer and the PDF target have been reset.
        printers.reset();
    }
    std::unique_ptr<report::RecordingPrinter> printers;
};

TEST_F(JobPrintsTest, StampaDocumentoOnTheCardPrintsTheJobToPdf)
{
    // Created before the window opens, so that a box raised while it opens appears in the text of
    // a failed assertion.
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    // The job is found by its visible number, NUMERO, but the card is moved by its key,
    // NUMERO_DOC. The two can differ, and the print has to show the first.
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 1")).toInt();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);

    QStringList captions;
    // The options count from 1 and the captions from 0, so option 4 is captions[3] and option 9 is
    // captions.value(8).
    frmSqlXX::setModalRunner([&](frmSqlXX &d) {
        for (int i = 1; i <= 10; ++i)
            captions << d.option(i)->text();
        EXPECT_EQ(d.vrf->text(), QStringLiteral("30000"));
        d.Opt4->setChecked(true);
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
    });
    // Both runners must be in place before the Stampa click: the print dialog opens from within
    // the choice dialog, and both have finished when Click returns.
    frmSModST::setModalRunner([](frmSModST &d) { d.clickTool(QStringLiteral("Anteprima")); });
    w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
    EXPECT_EQ(captions.mid(0, 4),
              (QStringList{QStringLiteral("Dettaglio completo"), QStringLiteral("Solo Articoli"),
                           QStringLiteral("Solo Lavorazioni"), QStringLiteral("Stampa Documento")}));
    EXPECT_EQ(captions.value(8), QStringLiteral("Stampa Commissioni"));
    // The path is written as the application knows it, and hostPath turns it into the file of the
    // machine running the test.
    const QString pdf = db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\APPOGGIO7.PDF"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << prompt.describe().toStdString();
    QProcess p;
    // With -layout the number and the date stay on one line, which the pattern below needs because
    // only blanks may stand between them. The last argument sends the text to standard output.
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits 30 seconds at most. If the tool is missing or too slow the text is empty or cut short,
    // and the expectations below fail instead of the test hanging.
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // the job's number under the title, before its date: the number its card shows
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("COMMESSA\\s+1 +03/04/2026")))) << text.toStdString();
    // The amounts belong together: 10.000,00 plus 22 percent, 2.200,00, makes 12.200,00.
    for (const char *expected : {"IMPIANTO DI AERAZIONE", "8.000,00", "10.000,00", "2.200,00", "12.200,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(prompt.failures().isEmpty());

    // "Dettaglio completo" of the year shows the job's rows alone in the report viewer
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        d.Opt1->setChecked(true);
        // The range spans the whole year, so leaving out job 2 has to come from the choice of the
        // current job and not from the dates.
        d.MaskEdBox1->setText(QStringLiteral("01-01-26"));
        d.MaskEdBox2->setText(QStringLiteral("31-12-26"));
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
    });
    w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
    const QList<frmSttpV *> viewers = openViewers();
    // Asserted and not just expected, since the first viewer is used on the next line.
    ASSERT_EQ(viewers.size(), 1) << prompt.describe().toStdString();
    const QString pages = viewers[0]->pages().toText();
    EXPECT_TRUE(pages.contains(QStringLiteral("Commessa: 1 - 03/04/2026"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("10.000,00")));
    EXPECT_FALSE(pages.contains(QStringLiteral("Commessa: 2 -")));
    // Closed before the next print, so that the next count of one viewer means the new report.
    closeViewers();

    // "Testata e Note": the job's notes print as typed, apostrophes included, in lines of at
    // most 50 characters
    w->DatMov->Recordset()->fields()[QStringLiteral("ANNOTAZ2")].setValue(
        QStringLiteral("Verificare l'impianto prima della consegna"));
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        d.Opt6->setChecked(true);
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
    });
    w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
    const QList<frmSttpV *> notes = openViewers();
    ASSERT_EQ(notes.size(), 1) << prompt.describe().toStdString();
    const QString notePages = notes[0]->pages().toText();
    // The note has 42 characters, fewer than the 50 of a line, so it must appear unbroken inside
    // one pair of quotes.
    EXPECT_TRUE(notePages.contains(QStringLiteral("\"Verificare l'impianto prima della consegna\"")))
        << notePages.toStdString();
    EXPECT_TRUE(notePages.contains(QStringLiteral("Commessa: 1 - 03/04/2026")));
    EXPECT_FALSE(notePages.contains(QStringLiteral("Commessa: 2 -")));
    closeViewers();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();

    // "Videata + dati" on the list: the listed jobs with their quantity to produce and totals
    w->SSTab1->setCurrentIndex(0);
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        d.Opt5->setChecked(true);
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
    });
    w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
    const QList<frmSttpV *> listed = openViewers();
    ASSERT_EQ(listed.size(), 1) << prompt.describe().toStdString();
    const QString listPages = listed[0]->pages().toText();
    EXPECT_TRUE(listPages.contains(QStringLiteral("\"IMPIANTO DI AERAZIONE\""))) << listPages.toStdString();
    closeViewers();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The quotes' prints: the list with the customers' contacts, the card in full detail.
TEST_F(JobPrintsTest, TheQuotesListAndCardPrintTheirOwnReports)
{
    // The total of 300 and the 120 in TOTLXXX differ on purpose of the check: "120,00" on the list
    // can then only come from TOTLXXX.
    run(commesse(), QStringLiteral("INSERT INTO tbPrv26 (NUMERO, DATA, DESCRIZIONE, NOMIN_CF, LOCALIT_CF, TIPO_CAUS, "
                                   "CLFR_CAUS, TOTXXX, TOTLXXX) VALUES (1, '020326', 'PREVENTIVO CARTER', 'CLIENTE "
                                   "PROVA', 'BRESCIA', 'P', 'P', 300, 120)"));
    // The insert gives no NUMERO_DOC, so the key is read back as the highest one, that of the row
    // just added.
    const int quote = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbPrv26")).toInt();
    run(commesse(),
        QStringLiteral("INSERT INTO tbPrvv26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, QUANTITA, QUANTITA2, "
                       "PREZZ_VEND) VALUES (?, 'A', 'PAN-SAND40', 'PANNELLO DEL CARTER', 2, 2, 300)"),
        {quote});
    ui::TestPrompt prompt;
    ASSERT_TRUE(ApriGestComm(QStringLiteral("P"), 1, QStringLiteral("Preventivi"), main.get(), QString(), QString()))
        << prompt.describe().toStdString();
    // Lets pending events run before the window is looked up by its registered name.
    QCoreApplication::processEvents();
    // The cast gives null both when nothing is registered under the name and when it is another
    // kind of window.
    auto *w = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremilauno")));
    ASSERT_NE(w, nullptr);
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), quote);

    // the list: "....... + dati anagrafici"
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        // On the job's card the fourth option reads "Stampa Documento". The caption is checked
        // before the choice, to be sure the quotes' list offers its own set.
        EXPECT_EQ(d.Opt4->text(), QStringLiteral("....... + dati anagrafici"));
        d.Opt4->setChecked(true);
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
    });
    w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
    QList<frmSttpV *> viewers = openViewers();
    ASSERT_EQ(viewers.size(), 1) << prompt.describe().toStdString();
    QString pages = viewers[0]->pages().toText();
    EXPECT_TRUE(pages.contains(QStringLiteral("\"PREVENTIVO CARTER\""))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("\"120,00\"")));
    closeViewers();

    // the card: "Dettaglio completo" of the quote alone
    w->SSTab1->setCurrentIndex(1);
    // No dates are typed here, so the quote must be found with those the dialog proposes.
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        d.Opt1->setChecked(true);
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
    });
    w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
    viewers = openViewers();
    ASSERT_EQ(viewers.size(), 1) << prompt.describe().toStdString();
    pages = viewers[0]->pages().toText();
    EXPECT_TRUE(pages.contains(QStringLiteral("\"PANNELLO DEL CARTER\""))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("\"300,00\"")));
    closeViewers();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    w->Uscita();
    QCoreApplication::processEvents();
}

// The job of a customer with e-mail addresses previewed on its layout from a workstation with a
// printer: the print dialog opens prepared for mail, and a job has no mail file of its own, so
// its PDF is the preview's, TEMP\APPOGGIO<user>.PDF, opened for the clerk at the end; so is the
// preview with the mail switched off.
TEST_F(JobPrintsTest, APreviewOfAJobsLayoutIsOpenedForTheClerk)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE CODICE_CF = 2 AND "
                                                      "DESCRIZIONE = 'IMPIANTO DI AERAZIONE'"))
                        .toInt();
    // A query without a row would give 0 here, so this stops the test before a card is opened on
    // no job.
    ASSERT_GT(job, 0);
    frmComm *w = showCard(prompt, job);
    ASSERT_NE(w, nullptr);
    const QString preview = db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("TEMP\\APPOGGIO7.PDF"));
    for (const bool mail : {true, false}) {
        SCOPED_TRACE(mail ? "prepared for mail" : "preview");
        // Without this the second round could read the PDF left by the first and pass without
        // printing.
        QFile::remove(preview);
        PrintedPdfOpener opener;
        // The opener takes the place of the desktop and notes each file it is asked to open. It is
        // local to the round, so the previous services must be put back before it goes out of
        // scope.
        shell::DesktopServices *previous = shell::setDesktopServices(&opener);
        frmSqlXX::setModalRunner([](frmSqlXX &d) {
            d.option(4)->click();
            d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Stampa")));
        });
        bool mailOn = false;
        frmSModST::setModalRunner([&](frmSModST &d) {
            // Read before the switch is touched, so it tells how the dialog opened. It must be on
            // in both rounds, also in the one that then clicks it off.
            mailOn = d.tool(QStringLiteral("E-mail")).Checked();
            if (!mail)
                d.clickTool(QStringLiteral("E-mail"));
            d.clickTool(QStringLiteral("Anteprima"));
        });
        w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
        QCoreApplication::processEvents();
        frmSqlXX::setModalRunner({});
        frmSModST::setModalRunner({});
        // Put back before the first ASSERT of the round, because a failed ASSERT leaves the test
        // at once and would leave the global pointing at a dead object.
        shell::setDesktopServices(previous);
        EXPECT_TRUE(mailOn);
        ASSERT_EQ(opener.opened.size(), 1) << prompt.describe().toStdString();
        // Both sides are compared as absolute local paths, so a different way of writing the same
        // file does not count.
        EXPECT_EQ(opener.opened[0].toLocalFile(), QFileInfo(preview).absoluteFilePath());
        EXPECT_TRUE(pdfText(preview).contains(QStringLiteral("IMPIANTO DI AERAZIONE")));
        // A printer is available, yet a preview must send nothing to it.
        EXPECT_TRUE(printers->outputs.isEmpty());
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}
