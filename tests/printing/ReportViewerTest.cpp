// The report viewer on a report of many pages: its page navigation and counter, and the print
// dialog's choice of pages (all, a range, the page shown) printed as chosen.
#include "core/GlobalFolders.h"
#include "core/GlobalPrintLists.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "printing/ReportViewers.h"
#include "printing/StampRpt.h"
#include "printing/frmSttpV.h"
#include "support/InstallationFixture.h"
#include "support/PdfPages.h"

#include <QAction>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>

namespace
{

// Prints the message catalogue through StampRpt on the demonstration working day and drives the
// viewer window that the run leaves open. SetUp finds that window among the visible viewers, and
// TearDown unloads it before the installation is taken down. One test triggers the toolbar's
// actions and compares page and counter after each step; the other sets up the viewer's own
// printer as a print dialog would and counts the pages of the PDF files written.
class ReportViewerTest : public InstallationTest
{
protected:
    ui::TestPrompt prompt; // every box a test does not expect fails it
    frmSttpV *viewer = nullptr;

    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        // the texts of the message catalogue: a report of many pages
        short modal = 0, mode = 0, printFlag = 0;
        QString path = GFolders().CartellaStampe + QStringLiteral("Dizionari.rpt");
        QString selection;
        StampRpt(modal, mode, printFlag, path, {}, GPrintLists().StmpTabelle, GPrintLists().StmpFormule, selection,
                 GPrintLists().StmpOrdin, GPrintLists().StmpParam);
        const QList<frmSttpV *> viewers = openViewers();
        viewer = viewers.isEmpty() ? nullptr : viewers.first();
        ASSERT_TRUE(viewer);
        // The page choices below go up to page 4, so a shorter report could not serve them.
        ASSERT_GE(viewer->pageCount(), 4);
    }
    void TearDown() override
    {
        if (viewer)
            viewer->unload();
        // The test runs no event loop here, so windows waiting on deleteLater are destroyed now,
        // while the installation is still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallationTest::TearDown();
    }

    void tool(const char *name) { viewer->Toolbar1->findChild<QAction *>(QString::fromLatin1(name))->trigger(); }
    QString counter(int page) const
    {
        return DizionMsg(reportPageCounterMessage)
            .replace(QStringLiteral("%1"), QString::number(page))
            .replace(QStringLiteral("%2"), QString::number(viewer->pageCount()));
    }
};

TEST_F(ReportViewerTest, TheToolsMoveThroughThePagesAndTheCounterFollows)
{
    const int last = viewer->pageCount();
    EXPECT_EQ(viewer->pageCount(), viewer->pages().pages.size());
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_EQ(viewer->PageCounter->text(), counter(1));
    // Each step starts where the one before ended: from 1 to 2, 3, 2 and last, then last again
    // because there is no next page, then 1, and 1 again because there is none before it.
    const struct {
        const char *tool;
        int page;
    } steps[] = {{"Successiva", 2},    {"Successiva", 3}, {"Precedente", 2}, {"Ultima", last},
                 {"Successiva", last}, {"Prima", 1},      {"Precedente", 1}};
    for (const auto &s : steps) {
        tool(s.tool);
        EXPECT_EQ(viewer->currentPage(), s.page) << s.tool;
        EXPECT_EQ(viewer->PageCounter->text(), counter(s.page)) << s.tool;
    }
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(ReportViewerTest, ThePrintDialogsChoiceOfPagesIsPrinted)
{
    QTemporaryDir dir;
    QPrinter &printer = viewer->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The list 1,4 must give two pages; read as a span from 1 to 4 it would give four.
    const struct {
        QPrinter::PrintRange range;
        const char *pages;
        int shown;
        int printed;
    } cases[] = {{QPrinter::AllPages, "", 1, viewer->pageCount()},
                 {QPrinter::PageRange, "2-3", 1, 2},
                 {QPrinter::PageRange, "1,4", 1, 2},
                 {QPrinter::CurrentPage, "", 3, 1}};
    int n = 0;
    for (const auto &c : cases) {
        // A new file for each case keeps an earlier PDF from being counted in its place.
        const QString file = dir.filePath(QStringLiteral("print%1.pdf").arg(++n));
        printer.setOutputFileName(file);
        printer.setPrintRange(c.range);
        printer.setPageRanges(QPageRanges::fromString(QString::fromLatin1(c.pages)));
        // Matters for the CurrentPage case, which must print page 3 alone.
        viewer->showPage(c.shown);
        viewer->printChosenPages();
        EXPECT_EQ(pdfPageCount(file), c.printed) << c.pages;
    }
    EXPECT_TRUE(prompt.log().isEmpty());
}

} // namespace
