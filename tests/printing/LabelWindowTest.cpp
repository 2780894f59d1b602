// The label window's runs of customers and articles on the demonstration company: the records
// of a typed statement or of one party, printed on the recording printer; a statement that is
// not one SELECT, or a database name that is a path, is refused and changes nothing.
#include "core/GlobalSession.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/PrinterFonts.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "printing/EtichSTMP.h"
#include "printing/engine/LabelModel.h"
#include "support/DemoWindowFixture.h"
#include "support/PdfPages.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace
{
class LabelWindowTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().NumUtente = 7;
        printers = std::make_unique<report::RecordingPrinter>(QStringList{QStringLiteral("Ufficio")});
        report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
    }
    void TearDown() override
    {
        if (window)
            window->close();
        delete window.data();
        printers.reset();
        report::resetCurrentPrinter();
        DemoWindowTest::TearDown();
    }
    // The window opened without a caller, on label type `type`.
    EtichSTMP *open(int type)
    {
        window = new EtichSTMP;
        ElabEtcStmp(window, 0, nullptr, QStringLiteral("Stampa Etichette"));
        window->Combo3->setCurrentText(QString::number(type));
        window->Combo3_Click();
        return window;
    }
    QString articles() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }

    std::unique_ptr<report::RecordingPrinter> printers;
    QPointer<EtichSTMP> window;
};
} // namespace

TEST_F(LabelWindowTest, ArticlesOfATypedSelectAndOneCustomerByCodeArePrinted)
{
    ui::TestPrompt prompt;
    const db::QueryResult first =
        run(articles(), QStringLiteral("SELECT CODICE, DESCRIZION FROM tbArticoli ORDER BY CODICE"));
    ASSERT_GT(first.rowCount, 0);
    const QString code = first.cells.value(0).toString().trimmed();
    const QString description = first.cells.value(1).toString().trimmed();

    EtichSTMP *w = open(2);
    ASSERT_TRUE(w->Text1->isEnabled());
    EXPECT_EQ(w->Text2->text(), QStringLiteral("Articoli"));
    w->Text1->setText(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = '") + code + u'\'');
    w->MaskEdBox2->setText(QStringLiteral("2"));
    {
        report::RecordingPrinter &recording = *printers;
        recording.outputs.clear();
        w->ElabStamp();
        EXPECT_EQ(recording.texts().count(description.left(40)), 2) << recording.texts().join(u'|').toStdString();
        EXPECT_EQ(w->Label13->text(), QStringLiteral("1"));
        EXPECT_EQ(w->Label14->text(), QStringLiteral("2"));
        EXPECT_EQ(w->Label15->text(), QStringLiteral("1"));
    }

    // one customer by its code: without a statement the user confirms a run of every record
    const QString customers = companyCatalogue(QStringLiteral("CLIENTI"));
    const db::QueryResult party =
        run(customers, QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY CODICE"));
    ASSERT_GT(party.rowCount, 0);
    w->Combo3->setCurrentText(QStringLiteral("1"));
    w->Combo3_Click();
    EXPECT_EQ(w->Text2->text(), QStringLiteral("Clienti"));
    w->Text3->setText(party.cells.value(0).toString());
    printers->outputs.clear();
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    w->ElabStamp();
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(25), DizionMsg(3)}));
    EXPECT_TRUE(printers->texts().contains(party.cells.value(1).toString().trimmed().left(40)))
        << printers->texts().join(u'|').toStdString();
    EXPECT_EQ(w->Label14->text(), QStringLiteral("1"));
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(LabelWindowTest, AStatementThatIsNotOneSelectOrADatabaseNameThatIsAPathIsRefused)
{
    ui::TestPrompt prompt;
    const int before = scalar(articles(), QStringLiteral("SELECT COUNT(*) FROM tbArticoli")).toInt();
    ASSERT_GT(before, 0);
    EtichSTMP *w = open(2);
    struct Case {
        const char *database, *statement;
        int message;
    };
    const Case cases[] = {
        {"Articoli", "DELETE FROM tbArticoli", 11101},
        {"Articoli", "SELECT * FROM tbArticoli; DELETE FROM tbArticoli", 11101},
        {"Articoli", "UPDATE tbArticoli SET DESCRIZION = 'X'", 11101},
        {"..\\..\\ALTRO\\DITTE", "SELECT * FROM tbUtenti", 11100},
        {"C:\\ARTICOLI", "SELECT * FROM tbArticoli", 11100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        printers->outputs.clear();
        w->Text2->setText(QString::fromLatin1(c.database));
        w->Text1->setText(QString::fromLatin1(c.statement));
        prompt.answer(ui::vbOK);
        w->ElabStamp();
        EXPECT_EQ(prompt.texts().value(prompt.texts().size() - 1), DizionMsg(c.message));
        EXPECT_TRUE(printers->texts().isEmpty());
    }
    EXPECT_EQ(scalar(articles(), QStringLiteral("SELECT COUNT(*) FROM tbArticoli")).toInt(), before);
    EXPECT_EQ(scalar(articles(), QStringLiteral("SELECT COUNT(*) FROM tbArticoli WHERE DESCRIZION = 'X'")).toInt(), 0);
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.describe().toStdString();
}

// Labels of the shipped types, customers (1, the longest names) and articles (2, the longest
// codes and the longest descriptions): printed, every text and bar stays inside its own label; previewed to PDF, every
// label's bar code reads back from a rendering at 150 dots an inch.
TEST_F(LabelWindowTest, EveryShippedLabelTypeKeepsItsTextsInsideAndItsBarCodeReadsAt150Dpi)
{
    ui::TestPrompt prompt;
    GSession().NumUtente = 7;
    struct Kind {
        int type;
        QString catalogue, statement;
    };
    const QList<Kind> kinds{
        {1, QStringLiteral("CLIENTI"),
         QStringLiteral("SELECT TOP(3) %1 FROM tbClienti ORDER BY LEN(NOMINATIVO) DESC, CODICE")},
        {2, QStringLiteral("ARTICOLI"),
         QStringLiteral("SELECT TOP(3) %1 FROM tbArticoli ORDER BY LEN(CODICE) DESC, LEN(DESCRIZION) DESC, CODICE")},
        {2, QStringLiteral("ARTICOLI"),
         QStringLiteral("SELECT TOP(3) %1 FROM tbArticoli ORDER BY LEN(DESCRIZION) DESC, CODICE")},
    };
    for (const Kind &k : kinds) {
        const db::QueryResult records = run(companyCatalogue(k.catalogue), k.statement.arg(QStringLiteral("CODICE")));
        ASSERT_EQ(records.rowCount, 3);
        QStringList codes;
        for (const QVariant &c : records.cells)
            codes << c.toString().trimmed();
        EtichSTMP *w = open(k.type);
        w->Text1->setText(k.statement.arg(QStringLiteral("*")));
        w->MaskEdBox2->setText(QStringLiteral("1"));

        const db::QueryResult sheet =
            run(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
                QStringLiteral("SELECT LARGETIC, ALTETIC, NCOL, MARGSIN, MARGSUP FROM tbEtCarta WHERE TIPOCONF = ?"),
                {w->Combo1->currentText().toInt()});
        ASSERT_EQ(sheet.rowCount, 1);
        const double width = sheet.cells[0].toDouble(), height = sheet.cells[1].toDouble();
        const int columns = sheet.cells[2].toInt();
        const double left = std::max(0.0, sheet.cells[3].toDouble()), top = std::max(0.0, sheet.cells[4].toDouble());

        // printed: every text and bar lies inside the label it starts in
        printers->outputs.clear();
        w->ElabStamp();
        for (const report::RecordingPrinter::Output &o : printers->outputs) {
            if (o.isPicture || (!o.isBox && o.text.trimmed().isEmpty()))
                continue;
            const QRectF ink = o.isBox ? o.area
                                       : QRectF(o.x, o.y, report::textWidthTwips(o.font, o.text.trimmed()),
                                                report::textHeightTwips(o.font));
            const int column = int((ink.x() - 1440 * left) / (1440 * width));
            const int row = int((ink.y() - 1440 * top) / (1440 * height));
            const QRectF label(1440 * (left + column * width), 1440 * (top + row * height), 1440 * width,
                               1440 * height);
            EXPECT_TRUE(label.contains(ink)) << k.type << " \"" << o.text.toStdString() << "\" " << ink.x() << ' '
                                             << ink.y() << ' ' << ink.right() << ' ' << ink.bottom();
        }

        // previewed: the codes read back, label by label (the sheet's corner at the printer's
        // margins)
        w->ActiveBarPrc->Tools(QStringLiteral("Anteprima")).Click();
        const QString pdf = db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\APPOGGIO7.PDF"));
        ASSERT_TRUE(QFileInfo::exists(pdf)) << prompt.describe().toStdString();
        const double margin = report::pdfPrinterMarginTwips / 1440.0;
        EXPECT_EQ(pdfLabelBarcodes(pdf, 150, int(codes.size()), columns, margin + left, margin + top, width, height),
                  codes)
            << k.type;
        QFile::remove(pdf);
        window->close();
        delete window.data();
    }
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.describe().toStdString();
}

// A full sheet of the shipped 3 × 8 format previewed on the program's PDF device, whose printable
// area is the paper less a printer's margins (a quarter of an inch each side, wider than the 4 to
// 5 mm of common printers): every label's bar code reads back, the eighth row's too, and no ink
// lies below the printable area's bottom edge, where a printer would cut the eighth row.
TEST_F(LabelWindowTest, TheShippedThreeByEightSheetKeepsItsEighthRowInsideThePrintableArea)
{
    ui::TestPrompt prompt;
    const QString code = scalar(companyCatalogue(QStringLiteral("ARTICOLI")),
                                QStringLiteral("SELECT MIN(CODICE) FROM tbArticoli WHERE CODICE = 'VIT-M8X30'"))
                             .toString()
                             .trimmed();
    ASSERT_EQ(code, QStringLiteral("VIT-M8X30"));
    EtichSTMP *w = open(2);
    // the window's paper as it opens: the shipped 3 × 8 sheet
    ASSERT_EQ(w->Combo1->currentText(), QStringLiteral("1"));
    const db::QueryResult sheet =
        run(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
            QStringLiteral("SELECT LARGETIC, ALTETIC, NCOL, NRIG, MARGSIN, MARGSUP FROM tbEtCarta WHERE TIPOCONF = 1"));
    ASSERT_EQ(sheet.rowCount, 1);
    ASSERT_EQ(sheet.cells[2].toInt(), 3);
    ASSERT_EQ(sheet.cells[3].toInt(), 8);
    // 24 labels of the article: the whole sheet
    w->Text1->setText(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = '") + code + u'\'');
    w->MaskEdBox2->setText(QStringLiteral("24"));
    w->ActiveBarPrc->Tools(QStringLiteral("Anteprima")).Click();
    const QString pdf = db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\APPOGGIO7.PDF"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << prompt.describe().toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const double margin = report::pdfPrinterMarginTwips / 1440.0; // inches
    const double width = sheet.cells[0].toDouble(), height = sheet.cells[1].toDouble();
    const double left = std::max(0.0, sheet.cells[4].toDouble()), top = std::max(0.0, sheet.cells[5].toDouble());
    EXPECT_EQ(pdfLabelBarcodes(pdf, 150, 24, 3, margin + left, margin + top, width, height), QStringList(24, code));
    // the eighth row as the print places it, from the printable area's top, ends inside it
    const double paperHeight = 297 / 25.4; // inches
    const double printableHeight = paperHeight - 2 * margin;
    LabelPaper paper;
    paper.ALTETIC = height;
    paper.LARGETIC = width;
    paper.NCOL = 3;
    paper.NRIG = 8;
    paper.MARGSIN = sheet.cells[4].toDouble();
    paper.MARGSUP = sheet.cells[5].toDouble();
    const double eighthRowBottom = labelOrigin(paper, 8, 1).y() / labelTwipsPerInch + height;
    EXPECT_LE(eighthRowBottom, printableHeight)
        << "the eighth row ends " << eighthRowBottom * 25.4 << " mm below the printable area's top, which is "
        << printableHeight * 25.4 << " mm high";
    // and nothing printed lies below the printable area's bottom edge
    const double lowest = pdfLowestInk(pdf, 1, 150);
    EXPECT_GT(lowest, 0);
    EXPECT_LE(lowest, (paperHeight - margin) * 72)
        << "the lowest ink at " << lowest << " pt, the printable area ends at " << (paperHeight - margin) * 72 << " pt";
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.describe().toStdString();
}
