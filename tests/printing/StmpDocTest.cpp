// The job listing on the demonstration company's job, grown to 100 rows: spooled and shown
// through Varie.rpt, and printed on the recording printer.
#include "printing/StmpDoc.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "platform/db/Session.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "printing/engine/TextSpool.h"
#include "printing/frmSttpV.h"
#include "support/InstallationFixture.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

namespace
{

// Headers are in tbCom26 and rows in tbComm26; the names differ by one letter. The two are linked
// by NUMERO_DOC, while NUMERO picks the job here.
const QString jobHeaders = QStringLiteral("SELECT NUMERO_DOC, NUMERO, DATA, TOTXXX, TOTIVA, CODICE_CF, NOMIN_CF, "
                                          "CODICE_PAG, TIPO FROM tbCom26 WHERE NUMERO = 1");

// Pending deferred deletes are delivered first, so a viewer that was just closed is not counted.
// The pointers are good until the viewers are unloaded.
QList<frmSttpV *> spoolViewers()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<frmSttpV *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<frmSttpV *>(w); v && v->isVisible())
            out << v;
    return out;
}

// The width of a page item's text as its font draws it, in points.
double textWidthPoints(const report::PageItem &item)
{
    // The image is set to 72 dots per inch, 2835 per metre after rounding, so a pixel is a point
    // and the measured width compares directly with the item's width. It is static because one
    // image serves every call.
    static QImage points = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    QFont f(item.fontFamily);
    f.setPointSizeF(item.fontSize);
    f.setBold(item.bold);
    return QFontMetricsF(f, &points).horizontalAdvance(item.text);
}

// Sets up the demonstration company with an open connection to its jobs database. grownJob gives a
// listing long enough to break pages, and spoolLines and spoolViewers show where its output went.
class StmpDocTest : public InstallationTest
{
protected:
    ui::TestPrompt prompt;
    std::shared_ptr<db::Connection> jobs;

    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        GOptions().NumDecPrz = 2;
        GOptions().NumDecQta = 2;
        // the lines of a page as the company's options give them at login
        auto anni = openConnection(GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf"));
        // The page length is read from the company's own table because the page arithmetic below
        // depends on it. The row count is asserted before the cells are used.
        const db::QueryResult conf = anni->session()->execute(QStringLiteral("SELECT PORTR, LANDS FROM tbConf"));
        ASSERT_EQ(conf.rowCount, 1);
        GOptions().Portr = short(conf.cells[0].toInt());
        GOptions().Lands = short(conf.cells[1].toInt());
        jobs = openConnection(GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf"));
    }

    void TearDown() override
    {
        // Viewers are unloaded and really deleted, then the connection is dropped, and the
        // installation goes last, so that nothing still holds its databases when it is taken down.
        for (frmSttpV *v : spoolViewers())
            v->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        jobs.reset();
        InstallationTest::TearDown();
    }

    static std::shared_ptr<db::Connection> openConnection(const QString &file)
    {
        auto c = std::make_shared<db::Connection>();
        c->Open(connectionStringFor(file));
        return c;
    }

    // The demonstration job with rows added up to 100.
    db::RecordsetPtr grownJob()
    {
        db::RecordsetPtr job = jobs->OpenRecordset(jobHeaders);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_FALSE(job->Eof());
        const QVariant number = job->value(QStringLiteral("NUMERO_DOC"));
        const int present =
            jobs->session()
                ->execute(QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ?"), {number})
                .cells[0]
                .toInt();
        // Starts after the rows already there: with two present it adds ART0003 to ART0100, 98
        // rows, and with 100 or more it adds none. The amount grows with n so that the thousands
        // separator appears, and the description is longer than its column so that it must be cut.
        for (int n = present + 1; n <= 100; ++n)
            jobs->Execute(QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, CODICE, DESCRIZION, QUANTITA, PREZZ_ACQU, "
                                         "SCON_RICAR, SCONTO1, SCONTO2, PREZZ_VEND, CODICE_IVA) VALUES "
                                         "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {number, QStringLiteral("ART%1").arg(n, 4, 10, QLatin1Char('0')),
                           QStringLiteral("ARTICOLO DI PROVA %1 CON UNA DESCRIZIONE PIU' LUNGA DELLA COLONNA").arg(n),
                           double(n), 12.5, 10.0, 5.0, 0.0, 1234.56 * n, QStringLiteral("22")});
        return job;
    }

    QStringList spoolLines()
    {
        // This spool is never filled. It is made for its default NUMEROUT and POSTAZIONE, which
        // are the keys under which StmpDoc stored its lines. SQZ keeps the lines in the order they
        // were written.
        TextSpool run;
        const db::QueryResult r = jobs->session()->execute(
            QStringLiteral("SELECT DATI FROM DITTE.dbo.tbStamp1 WHERE NUMEROUT = ? AND POSTAZIONE = ? ORDER BY SQZ"),
            {run.NUMEROUT, run.POSTAZIONE});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i].toString();
        return out;
    }
};

} // namespace

TEST_F(StmpDocTest, EveryPageRepeatsTheTitleAndTheHeaderAndTheViewerShowsWholeLines)
{
    db::RecordsetPtr job = grownJob();
    db::RecordsetPtr rows;
    // With -1 the listing goes to the spool and the viewer; the next test passes 0 for the
    // printer. The rows it read come back through the empty recordset.
    StmpDoc(*jobs, job, rows, QStringLiteral("tbComm26"), -1);
    ASSERT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->RecordCount(), 100);

    const QStringList lines = spoolLines();
    const int pageLines = GOptions().Portr;
    ASSERT_EQ(pageLines, 70);
    // Division rounded up, because the last page may be short: 150 lines at 70 a page give (150 +
    // 69) / 70 = 3 pages.
    const int pages = int((lines.size() + pageLines - 1) / pageLines);
    ASSERT_GE(pages, 2);
    int listedRows = 0;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList page = lines.mid(p * pageLines, pageLines);
        // line 0 stays blank; the title on line 1, then the document's header lines
        EXPECT_TRUE(page[0].trimmed().isEmpty());
        // The title sits at column 117 and carries the page number, so a page that starts a line
        // early or late fails here.
        EXPECT_EQ(page[1].mid(117).trimmed(), DizionMsg(1043) + u' ' + QString::number(p + 1));
        EXPECT_EQ(page[2].trimmed(), QString(129, QChar(0x2014)));
        EXPECT_TRUE(page[3].startsWith(QStringLiteral("   ") + DizionMsg(10268) + QStringLiteral(" 1 ")));
        // Fourteen characters from column 40: a label of four, two blanks and the date of eight.
        EXPECT_EQ(page[3].mid(40, 14), DizionMsg(1101) + QStringLiteral("  03-04-26"));
        EXPECT_EQ(page[7].mid(3).trimmed(), DizionMsg(10273).trimmed());
        for (const QString &l : page)
            if (l.startsWith(QStringLiteral("   ART")))
                ++listedRows;
    }
    // Counted over the whole listing, so a row lost or repeated at a page break changes the total.
    EXPECT_EQ(listedRows, 98);
    // a row: code, description cut to 35, quantity, unit price, discounts, amount and VAT code
    const QString row = *std::find_if(lines.begin(), lines.end(),
                                      [](const QString &l) { return l.startsWith(QStringLiteral("   ART0010")); });
    // Row 10 shows the widths at work. Its amount, 1234.56 times 10, fills its column and touches
    // the discount before it, giving 0,0012.345,60. Quantity and price have two decimals as set in
    // SetUp.
    EXPECT_EQ(
        row.left(129),
        QStringLiteral("   ART0010         ARTICOLO DI PROVA 10 CON UNA DESCRI           10,00           12,50    "
                       "     10,00   5,00   0,0012.345,60  22  "));

    // the viewer: Varie.rpt, one report page per spooled page, no text wider than its box
    const QList<frmSttpV *> viewers = spoolViewers();
    ASSERT_EQ(viewers.size(), 1);
    const report::PageList &shown = viewers[0]->pages();
    ASSERT_EQ(shown.pages.size(), pages);
    for (int p = 0; p < pages; ++p) {
        QStringList texts;
        for (const report::PageItem &i : shown.pages[p].items) {
            if (i.kind != report::PageItem::Text)
                continue;
            texts << i.text;
            // The small allowance absorbs rounding in the floating-point widths. A text wider than
            // its box would lose its end on the page.
            EXPECT_LE(textWidthPoints(i), i.width + 0.01) << i.text.toStdString();
        }
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.join(u'\n').contains(DizionMsg(1043) + u' ' + QString::number(p + 1)));
        EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("03-04-26")));
        // amounts grouped by thousands with two decimals, never as the stored number
        EXPECT_TRUE(texts.join(u'\n').contains(QRegularExpression(QStringLiteral("\\d\\.\\d{3},\\d{2}  22"))));
        // Looks for four or more digits in a row before the comma: 12345,60 would match, but
        // 12.345,60 does not.
        EXPECT_FALSE(texts.join(u'\n').contains(QRegularExpression(QStringLiteral(" \\d{4,},\\d"))));
        EXPECT_FALSE(texts.join(u'\n').contains(QStringLiteral("030426")));
    }
}

TEST_F(StmpDocTest, PrintsOnThePrinterPageByPageAndGivesItsFontBack)
{
    report::RecordingPrinter recording;
    // A font unlike the one the listing prints with, so the last two checks can tell whether it
    // was put back.
    report::currentPrinter().setFont({QStringLiteral("Arial"), 9});
    db::RecordsetPtr job = grownJob();
    db::RecordsetPtr rows;
    StmpDoc(*jobs, job, rows, QStringLiteral("tbComm26"), 0);
    ASSERT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(recording.ended, 1);
    // The direct print leaves no lines in the spool table and opens no viewer.
    EXPECT_TRUE(spoolLines().isEmpty());
    EXPECT_TRUE(spoolViewers().isEmpty());
    int titles = 0;
    for (const auto &o : recording.outputs) {
        EXPECT_EQ(o.font.name, QStringLiteral("Orator15 BT"));
        if (o.text == DizionMsg(1043) + u' ' + QString::number(o.page)) {
            ++titles;
            // Column 117, as in the spooled lines, times a character width of 87 gives 10179.
            EXPECT_EQ(o.x, 117 * 87);
            EXPECT_EQ(o.y, 240);
        }
    }
    // Each matching title carries the number of its own page, so as many titles as the last page
    // number means that no page went without one.
    EXPECT_EQ(titles, recording.outputs.last().page);
    EXPECT_GE(titles, 2);
    EXPECT_EQ(report::currentPrinter().FontName, QStringLiteral("Arial"));
    EXPECT_EQ(report::currentPrinter().FontSize, 9);
}

TEST_F(StmpDocTest, OnlyTheRowsTablesOfJobsAndQuotesAreRead)
{
    report::RecordingPrinter recording;
    db::RecordsetPtr job = jobs->OpenRecordset(jobHeaders);
    db::RecordsetPtr rows;
    prompt.answer(ui::vbOK);
    // The argument is a valid table name with more text after it, which must be refused as a
    // whole. The error box names StmpDoc, the rows stay null, and neither printer nor viewer gets
    // anything.
    StmpDoc(*jobs, job, rows, QStringLiteral("tbComm26 WHERE 1 = 1 --"), -1);
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("Sect. StmpDoc()")));
    EXPECT_FALSE(rows);
    EXPECT_TRUE(recording.outputs.isEmpty());
    EXPECT_TRUE(spoolViewers().isEmpty());
}
