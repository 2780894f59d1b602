// The built-in PDF printer: listed after the installed printers, printing only into the
// target a PDF run sets, never leaving half a file, and page 1 of a PDF as a picture.
#include "platform/report/PdfPrinter.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/vb/VbError.h"
#include "support/PdfPages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The chosen printer and the PDF target outlast a single test, so TearDown clears both for the
// next one.
class PdfPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override { report::resetCurrentPrinter(); }
    void TearDown() override
    {
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
    }
    // Makes "Ufficio" the one installed printer and catches whatever is printed outside the PDF,
    // so the test can check that nothing was.
    report::RecordingPrinter recording{QStringList{QStringLiteral("Ufficio")}};
    QTemporaryDir dir;
};

} // namespace

TEST_F(PdfPrinterTest, PrintsOnlyIntoTheRunsTargetAndNeverLeavesHalfAFile)
{
    EXPECT_EQ(report::printersWithPdf(), (QStringList{QStringLiteral("Ufficio"), report::pdfPrinterName()}));
    EXPECT_TRUE(report::isPdfPrinter(report::pdfPrinterName() + QStringLiteral(" (anteprima)")));
    EXPECT_FALSE(report::isPdfPrinter(QStringLiteral("Ufficio")));

    report::Printer &printer = report::currentPrinter();
    printer.setDeviceName(report::pdfPrinterName());
    // With the PDF printer chosen but no target set, the very first Print must raise the printer
    // error.
    try {
        printer.Print(QStringLiteral("X"));
        ADD_FAILURE() << "printed without a target";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), report::printerErrorNumber);
    }

    const QString file = dir.filePath(QStringLiteral("DUE.PDF"));
    report::setPdfTarget(report::PdfTarget{file, false});
    printer.Print(QStringLiteral("UNO"));
    printer.NewPage();
    printer.Print(QStringLiteral("DUE"));
    EXPECT_FALSE(QFile::exists(file)); // not before the document ends
    printer.EndDoc();
    EXPECT_EQ(pdfPageCount(file), 2);
    // The ".part" file beside the target must be gone once EndDoc has produced the PDF.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    EXPECT_TRUE(recording.outputs.isEmpty());

    // A new name, because DUE.PDF already exists and is still needed below; KillDoc must leave
    // neither the PDF nor its ".part".
    const QString dropped = dir.filePath(QStringLiteral("NO.PDF"));
    report::setPdfTarget(report::PdfTarget{dropped, false});
    printer.Print(QStringLiteral("UNO"));
    printer.KillDoc();
    EXPECT_FALSE(QFile::exists(dropped));
    EXPECT_FALSE(QFile::exists(dropped + QStringLiteral(".part")));

    const QString picture = dir.filePath(QStringLiteral("DUE.JPG"));
    // Reads the two-page PDF written above, so this step must follow EndDoc. A PDF that does not
    // exist gives false instead of an exception.
    ASSERT_TRUE(report::pdfFirstPageToJpeg(file, picture));
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_FALSE(report::pdfFirstPageToJpeg(dir.filePath(QStringLiteral("MANCA.PDF")), picture));
}
