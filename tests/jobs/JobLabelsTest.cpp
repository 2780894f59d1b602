// The job window's "Etichette" on the first demonstration job with article rows: the label window opens with the
// job's rows in the user's own label list, and its preview writes the labels to PDF.
#include "JobsFixture.h"
#include "core/GlobalSession.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "printing/EtichSTMP.h"
#include "support/PdfPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

// Runs the label window as a fixed user against a recording printer, and puts the printer settings
// back afterwards, since they are shared by the whole process.
class JobLabelsTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        // A skip or a fatal failure ends only the base SetUp(), not this one, so it has to be
        // asked for before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The number returns twice in the test: as UTENTE in the label list and as the 7 in the
        // name of the PDF.
        GSession().NumUtente = 7;
        printers = std::make_unique<report::RecordingPrinter>(QStringList{QStringLiteral("Ufficio")});
        report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
    }
    void TearDown() override
    {
        // The label window goes first, while the job window and the printer it works with still
        // exist; the recording printer is released last.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *labels = w->findChild<EtichSTMP *>())
                labels->close();
        JobsTest::TearDown();
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
        printers.reset();
    }
    static EtichSTMP *labelWindow()
    {
        // Looks through all widgets, not only the top-level ones, so the window is also found when
        // it sits inside another. Null means that it did not open.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *labels = qobject_cast<EtichSTMP *>(w))
                return labels;
        return nullptr;
    }
    static QString pdfText(const QString &pdf)
    {
        // The "-" sends the text to standard output, from where it is read. If the tool is missing
        // the result is simply empty, and the search for the codes then fails.
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    std::unique_ptr<report::RecordingPrinter> printers;
};

TEST_F(JobLabelsTest, EtichetteListsTheJobRowsAndPreviewsTheirLabelsToPdf)
{
    ui::TestPrompt prompt;
    // another user's list is kept
    run(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
        QStringLiteral("INSERT INTO tbEtElencoA (UTENTE, CODICE, QUANTITA, RUN, SQZ) VALUES (3, 'ALTRUI', 1, 1, 1)"));

    // the first demo job with open article rows
    const int job =
        scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbComm26 WHERE RUN = 0 AND NUMERO > 0 "
                                          "AND CODICE IS NOT NULL"))
            .toInt();
    // MIN() over no rows gives NULL, which reads as 0, so a catalogue without a suitable job stops
    // here.
    ASSERT_GT(job, 0);
    // three pieces of its article row are to deliver (the labels' count)
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = 3 WHERE NUMERO_DOC = ? AND NUMERO > 0"), {job});
    frmComm *w = clickJobs();
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    QStringList codes, perLabel;
    int labelsExpected = 0;
    {
        // The clone has a cursor of its own, so walking through the lines does not move the
        // current row of the window.
        const db::RecordsetPtr lines = w->DatMovv->Recordset()->Clone();
        for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext())
            if (lines->value(QStringLiteral("RUN")).toInt() == 0 &&
                lines->value(QStringLiteral("NUMERO")).toInt() > 0 &&
                lines->value(QStringLiteral("QUANTITA1")).toDouble() != 0 &&
                !lines->value(QStringLiteral("CODICE")).toString().trimmed().isEmpty()) {
                codes << lines->value(QStringLiteral("CODICE")).toString().trimmed();
                // The sign is dropped and the quantity rounded to whole labels: 3 gives 3, and
                // -2.6 would give 3 as well.
                const int count = int(std::nearbyint(std::abs(lines->value(QStringLiteral("QUANTITA1")).toDouble())));
                labelsExpected += count;
                // codes gets one entry for each row, perLabel one for each label: a row of code A
                // with quantity 3 adds A once to the first and three times to the second.
                for (int i = 0; i < count; ++i)
                    perLabel << codes.last();
            }
    }
    // With no codes the comparisons and the loop below would pass without checking anything.
    ASSERT_FALSE(codes.isEmpty());
    w->ActiveBarPP->Bands(0).Tools(QStringLiteral("Etichette")).Click();
    QCoreApplication::processEvents();

    EtichSTMP *labels = labelWindow();
    ASSERT_TRUE(labels) << prompt.describe().toStdString();
    EXPECT_EQ(labels->windowTitle(), DizionMsg(1281));
    EXPECT_EQ(labels->Combo3->count(), 1);
    EXPECT_EQ(labels->Combo3->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(labels->Check1->isChecked());
    EXPECT_EQ(labels->MaskEdBox3->text().toInt(), job);

    // the list holds the job's open article rows, for this user only
    const db::QueryResult listed = run(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
                                       QStringLiteral("SELECT CODICE FROM tbEtElencoA WHERE UTENTE = 7 ORDER BY SQZ"));
    QStringList listedCodes;
    for (int i = 0; i < listed.rowCount; ++i)
        listedCodes << listed.cells[i].toString().trimmed();
    // The order counts too: the list's SQZ has to follow the order of the job's lines.
    EXPECT_EQ(listedCodes, codes);
    EXPECT_EQ(scalar(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
                     QStringLiteral("SELECT COUNT(*) FROM tbEtElencoA WHERE UTENTE = 3"))
                  .toInt(),
              1);

    // the preview writes the labels to the user's PDF
    labels->ActiveBarPrc->Bands(0).Tools(QStringLiteral("Anteprima")).Click();
    // The path is written in Windows form and turned into the host's own; the 7 before the
    // extension is the user number from SetUp().
    const QString pdf = db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\APPOGGIO7.PDF"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << prompt.describe().toStdString();
    const QString text = pdfText(pdf);
    for (const QString &code : std::as_const(codes))
        EXPECT_TRUE(text.contains(code)) << code.toStdString() << "\n" << text.toStdString();
    // every label's bar code reads back from a rendering at 150 dots an inch, label by label on
    // the sheet (whose corner lies at the printer's margins)
    const db::QueryResult sheet =
        run(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
            QStringLiteral("SELECT ALTETIC, LARGETIC, NCOL, MARGSIN, MARGSUP FROM tbEtCarta WHERE TIPOCONF = ?"),
            {labels->Combo1->currentText().toInt()});
    // Exactly one sheet layout must match, because cells[0] to cells[4] are then read as the five
    // columns in the order of the SELECT.
    ASSERT_EQ(sheet.rowCount, 1);
    // There are 1440 twips to an inch, so a margin of 360 twips, for example, would be 0.25
    // inches.
    const double margin = report::pdfPrinterMarginTwips / 1440.0;
    // A negative sheet margin counts as zero before the printer's margin is added. The width,
    // cells[1], is passed before the height, cells[0], which is the reverse of their order in the
    // SELECT.
    EXPECT_EQ(pdfLabelBarcodes(pdf, 150, labelsExpected, sheet.cells[2].toInt(),
                               margin + std::max(0.0, sheet.cells[3].toDouble()),
                               margin + std::max(0.0, sheet.cells[4].toDouble()), sheet.cells[1].toDouble(),
                               sheet.cells[0].toDouble()),
              perLabel);
    EXPECT_EQ(labels->Label14->text().toInt(), labelsExpected);
    EXPECT_GE(labels->Label15->text().toInt(), 1);
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.describe().toStdString();
}
