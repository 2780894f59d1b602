// The current printer on its recording device and on the printer service, and the fonts of
// the character grid.
#include "platform/report/Printer.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/PrinterFonts.h"
#include "platform/report/PrinterService.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/vb/VbError.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace
{

// The advance of one character, measured by the font engine on a device of 1440 dots per
// inch, where a dot is a twip.
double measuredAdvanceTwips(const report::PrinterFont &font)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(1440 / 0.0254));
    device.setDotsPerMeterY(qRound(1440 / 0.0254));
    const QString line(100, u'8');
    return QFontMetricsF(report::printerQFont(font), &device).horizontalAdvance(line) / 100.0;
}

class PrinterTest : public ::testing::Test
{
protected:
    void SetUp() override { report::resetCurrentPrinter(); }
    void TearDown() override { report::resetCurrentPrinter(); }
};

} // namespace

TEST_F(PrinterTest, GridFontsAdvanceOneCellPerCharacter)
{
    struct Case {
        report::PrinterFont font;
        double cell;
    };
    const Case cases[] = {
        {{QStringLiteral("Courier New"), 10, true}, 120},
        {{QStringLiteral("Courier New"), 10, false}, 120},
        {{QStringLiteral("Orator15 BT"), 11, false}, 87},
        {{QStringLiteral("Courier New"), 5, false}, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.font.name.toStdString() + " " + std::to_string(c.font.size));
        EXPECT_EQ(report::printerQFont(c.font).family(), QStringLiteral("Liberation Mono"));
        EXPECT_NEAR(measuredAdvanceTwips(c.font), c.cell, 0.05);
    }
    // the compressed font is never drawn at its nominal 11 points, which would advance 132
    EXPECT_LT(report::printerQFont({QStringLiteral("Orator15 BT"), 11}).pointSizeF(), 8.0);
}

TEST_F(PrinterTest, RecordsTextsPicturesAndPagesOfEachDocument)
{
    report::RecordingPrinter recording({QStringLiteral("Ufficio"), QStringLiteral("Magazzino")});
    report::Printer &p = report::currentPrinter();
    EXPECT_EQ(report::installedPrinters(), (QStringList{QStringLiteral("Ufficio"), QStringLiteral("Magazzino")}));
    EXPECT_EQ(p.DeviceName(), QStringLiteral("Ufficio")); // the first one stands for the default
    p.setDeviceName(QStringLiteral("magazzino"));
    EXPECT_EQ(p.DeviceName(), QStringLiteral("Magazzino"));
    try {
        p.setDeviceName(QStringLiteral("Plotter"));
        ADD_FAILURE() << "an unknown printer was chosen";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), report::printerErrorNumber);
    }

    p.Orientation = 2;
    p.Duplex = 3;
    p.NewPage(); // no document yet: nothing happens
    p.setFont({QStringLiteral("Courier New"), 10, true});
    p.CurrentX = 360;
    p.CurrentY = 480;
    p.Print(QStringLiteral("Prima"));
    EXPECT_EQ(p.CurrentX, 0);
    EXPECT_NEAR(p.CurrentY, 480 + p.TextHeight(), 0.001);
    p.FontItalic = true;
    p.ForeColor = 255;
    p.Print(QStringLiteral("Seconda"));
    p.NewPage();
    EXPECT_EQ(p.Page(), 2);
    QImage logo(96, 48, QImage::Format_RGB32);
    logo.setDotsPerMeterX(qRound(96 / 0.0254));
    logo.setDotsPerMeterY(qRound(96 / 0.0254));
    p.PaintPicture(logo, 100, 200, 0, 0, QStringLiteral("LOGO.bmp"));
    const double pageWidth = p.ScaleWidth();
    EXPECT_GT(pageWidth, p.ScaleHeight()); // landscape
    p.PaintPicture(logo, 0, 0, pageWidth, 720, QStringLiteral("FONDO.bmp"));
    p.EndDoc();
    EXPECT_EQ(p.Page(), 0);
    p.Print(QStringLiteral("Altro documento"));
    p.KillDoc();

    const QString expected =
        QStringLiteral("page 1 x 360.00 y 480.00 \"Courier New\" 10 bold \"Prima\"\n"
                       "page 1 x 0.00 y %1 \"Courier New\" 10 bold italic colour 255 \"Seconda\"\n"
                       "page 2 picture \"LOGO.bmp\" 100.00 200.00 1440.00 720.00\n"
                       "page 2 picture \"FONDO.bmp\" 0.00 0.00 %2 720.00\n"
                       "page 1 x 0.00 y 0.00 \"Courier New\" 10 bold italic colour 255 \"Altro documento\"\n")
            .arg(480 + p.TextHeight(), 0, 'f', 2)
            .arg(pageWidth, 0, 'f', 2);
    EXPECT_EQ(recording.toText().toStdString(), expected.toStdString());
    ASSERT_EQ(recording.documents.size(), 2);
    EXPECT_EQ(recording.documents[0].deviceName, QStringLiteral("Magazzino"));
    EXPECT_EQ(recording.documents[0].orientation, 2);
    EXPECT_EQ(recording.documents[0].duplex, 3);
    EXPECT_EQ(recording.ended, 1);
    EXPECT_EQ(recording.aborted, 1);
    EXPECT_EQ(recording.outputs.last().document, 2);
}

namespace
{

// A printer service of the test: two installed printers, the second the default, and the
// setups of the documents opened on them, each on a device that draws nothing.
class StandInPrinterService : public report::PrinterService
{
public:
    QStringList installedPrinters() const override { return {QStringLiteral("Ufficio"), QStringLiteral("Magazzino")}; }
    QString defaultPrinter() const override { return QStringLiteral("Magazzino"); }
    std::unique_ptr<report::PrinterDevice> open(const report::PrinterSetup &setup) override
    {
        opened << setup;
        return std::make_unique<Blank>(texts);
    }
    QList<report::PrinterSetup> opened;
    QStringList texts;

private:
    struct Blank : report::PrinterDevice {
        explicit Blank(QStringList &texts) : texts_(texts) {}
        QSizeF pageSize() const override { return {11906, 16838}; }
        void text(double, double, const report::PrinterFont &, long, const QString &text) override { texts_ << text; }
        void picture(const QRectF &, const QImage &, const QString &) override {}
        void box(const QRectF &, long) override {}
        void newPage() override {}
        void endDocument() override {}
        void abortDocument() override {}
        QStringList &texts_;
    };
};

} // namespace

// The system's printers are the installed printer service's: its list (then the PDF printer),
// its default, and the documents it opens; with none installed no printer is, and a print on
// the default printer is refused with the printer error.
TEST_F(PrinterTest, TheSystemsPrintersAreThoseOfTheInstalledPrinterService)
{
    // the service installed before the test comes back after it
    const struct Restore {
        report::PrinterService *before;
        ~Restore() { report::setPrinterService(before); }
    } restore{report::setPrinterService(nullptr)};
    report::Printer &p = report::currentPrinter();
    EXPECT_TRUE(report::installedPrinters().isEmpty());
    EXPECT_EQ(report::printersWithPdf(), QStringList{report::pdfPrinterName()});
    EXPECT_EQ(p.DeviceName(), QString());
    try {
        p.Print(QStringLiteral("Nessuna stampante"));
        ADD_FAILURE() << "printed with no printer installed";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), report::printerErrorNumber);
        EXPECT_EQ(e.description(), QStringLiteral("Printer error: no printer is installed"));
    }
    EXPECT_EQ(p.Page(), 0);

    StandInPrinterService service;
    EXPECT_EQ(report::setPrinterService(&service), nullptr);
    EXPECT_EQ(report::printerService(), &service);
    EXPECT_EQ(report::printersWithPdf(),
              (QStringList{QStringLiteral("Ufficio"), QStringLiteral("Magazzino"), report::pdfPrinterName()}));
    EXPECT_EQ(p.DeviceName(), QStringLiteral("Magazzino"));
    p.Orientation = 2;
    p.Print(QStringLiteral("Sul predefinito"));
    p.EndDoc();
    p.setDeviceName(QStringLiteral("ufficio"));
    p.Print(QStringLiteral("Su Ufficio"));
    p.EndDoc();
    ASSERT_EQ(service.opened.size(), 2);
    EXPECT_EQ(service.opened[0].deviceName, QStringLiteral("Magazzino"));
    EXPECT_EQ(service.opened[0].orientation, 2);
    EXPECT_EQ(service.opened[1].deviceName, QStringLiteral("Ufficio"));
    EXPECT_EQ(service.texts, (QStringList{QStringLiteral("Sul predefinito"), QStringLiteral("Su Ufficio")}));

    // a recording installed by a test goes before the service
    {
        report::RecordingPrinter recording;
        p.Print(QStringLiteral("Registrata"));
        p.EndDoc();
        EXPECT_EQ(recording.texts(), QStringList{QStringLiteral("Registrata")});
    }
    EXPECT_EQ(service.opened.size(), 2);
    EXPECT_EQ(report::setPrinterService(nullptr), &service);
}
