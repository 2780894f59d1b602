// The text spool: composing cells into lines, the runs of several users and workstations on
// both engines, and what the user sees when a spool is empty or a line is too long.
#include "printing/engine/TextSpool.h"

#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "printing/StampVid.h"
#include "printing/frmSttpV.h"
#include "support/InstallationFixture.h"

#include <QApplication>
#include <QFile>

namespace
{

// Stored lines end in a bar so that trailing blanks survive in the file. One bar is taken off each
// line, and the empty piece after the last line break is dropped. A missing file is reported as a
// failure and gives an empty list.
QStringList storedLines(const QString &name)
{
    QFile f(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/spool/") + name +
            QStringLiteral(".lines"));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing expected file " << name.toStdString();
        return {};
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(u'|'))
            l.chop(1);
    return lines;
}

int visibleSpoolViewers()
{
    // Viewers waiting for deletion are removed before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmSttpV *>(w) && w->isVisible())
            ++n;
    return n;
}

} // namespace

TEST(TextSpoolComposition, LinesMatchTheStoredFiles)
{
    struct Case {
        const char *file;
        QList<SpoolCell> cells;
    };
    // A cell is page, line, column and text, with lines and columns counted from 0. In the overlay
    // case the two amounts overlap: the first covers columns 20 to 31 and the second starts at 27.
    // FINE-RIGA! ends exactly at column 200, and its two trailing blanks would pass that limit,
    // yet the cell is accepted.
    const QList<Case> cases = {
        {"two-pages",
         {{1, 0, 0, QStringLiteral("Pagina uno")},
          {2, 0, 0, QStringLiteral("Pagina due")},
          {1, 2, 10, QStringLiteral("riga due  ")}}},
        {"same-line", {{1, 0, 40, QStringLiteral("BETA")}, {1, 0, 0, QStringLiteral("ALFA")}}},
        {"line-five", {{1, 5, 2, QStringLiteral("CINQUE")}}},
        {"empty-after-64",
         {{1, 0, 0, QStringLiteral("A")},
          {1, 3, 0, QStringLiteral("   ")},
          {1, 65, 0, QStringLiteral("B")},
          {1, 71, 0, QString()},
          {2, 0, 0, QStringLiteral("C")}}},
        {"overlay",
         {{1, 0, 0, QStringLiteral("AAAAAAAAAA")},
          {1, 0, 5, QStringLiteral("BB")},
          {1, 0, 20, QStringLiteral("        0,00")},
          {1, 0, 27, QStringLiteral("        1,50")},
          {1, 0, 190, QStringLiteral("FINE-RIGA!  ")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(composeSpoolLines(c.cells, 1, 70), storedLines(QString::fromLatin1(c.file)));
    }
}

TEST(TextSpoolComposition, ACellBeyondTheLineIsRefused)
{
    // The limit is 200 characters. Seven from column 195 reach 202, and 201 from column 0 are one
    // too many.
    EXPECT_THROW(composeSpoolLines({{1, 0, 195, QStringLiteral("SEI CAR")}}, 1, 70), SpoolLineTooLong);
    EXPECT_THROW(composeSpoolLines({{1, 4, 0, QString(201, u'x')}}, 1, 70), SpoolLineTooLong);
}

namespace
{

// Runs spools against the real tables: tbStamp holds the cells and tbStamp1 the composed lines.
// Both are keyed by NUMEROUT and POSTAZIONE, and the helpers read them back by those keys, apart
// from what the run holds in memory.
class TextSpoolTest : public InstallationTest
{
protected:
    ui::TestPrompt prompt;

    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        GOptions().Portr = 70;
        GOptions().Lands = 48;
    }

    // The lines of a run in tbStamp1, in the order written.
    QStringList linesOf(const TextSpool &run)
    {
        const db::QueryResult r = run.connection->session()->execute(
            QStringLiteral("SELECT DATI FROM tbStamp1 WHERE NUMEROUT = ? AND POSTAZIONE = ? ORDER BY SQZ"),
            {run.NUMEROUT, run.POSTAZIONE});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i].toString();
        return out;
    }

    // Counts the stored cells, which tests compare with the run's own RecordCount.
    int cellsOf(const TextSpool &run)
    {
        return run.connection->session()
            ->execute(QStringLiteral("SELECT COUNT(*) FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?"),
                      {run.NUMEROUT, run.POSTAZIONE})
            .cells[0]
            .toInt();
    }
};

// Every third line from 0 to 57 gets two cells, so a page has 20 filled lines and 40 cells. The
// mark at the start of the text shows whose run a line belongs to.
void fill(TextSpool &run, const QString &mark, int pages)
{
    for (short page = 1; page <= pages; ++page)
        for (int row = 0; row < 60; row += 3) {
            run.addCell(page, row, 0, mark + QString::number(row));
            run.addCell(page, row, 50, QStringLiteral("   1.234,56"));
        }
}

} // namespace

TEST_F(TextSpoolTest, RunsOfTwoUsersAndOfOneUserOnTwoWorkstationsStayApart)
{
    // Each of the other two runs shares one key with this one, so a query that left out either key
    // would mix their lines.
    TextSpool office(3, QStringLiteral("UFFICIO"));
    TextSpool store(3, QStringLiteral("MAGAZZINO")); // the same user on another workstation
    TextSpool other(4, QStringLiteral("UFFICIO"));   // another user on the first workstation
    int opened = 0;
    // -1 means the table is ready, and 0 that it was refused.
    ASSERT_EQ(StampVid0(0, office, QStringLiteral("tbStamp"), opened), -1);
    fill(office, QStringLiteral("UFF"), 2);
    ASSERT_EQ(StampVid0(0, store, QStringLiteral("tbStamp"), opened), -1);
    fill(store, QStringLiteral("MAG"), 3);
    // Office writes its lines while store has cells not yet written. Store's clearing of tbStamp1
    // then comes when office's lines are already there, and would remove them if it were not
    // limited to its own run.
    writeSpool(office, 1, 70);
    ASSERT_EQ(StampVid0(0, other, QStringLiteral("tbStamp"), opened), -1);
    fill(other, QStringLiteral("ALT"), 1);
    // the second workstation clears its own lines, and composes its own cells only
    ASSERT_EQ(StampVid0(1, store, QStringLiteral("tbStamp1"), opened), -1);
    writeSpool(store, 1, 70);
    writeSpool(other, 1, 70);
    EXPECT_EQ(opened, 3);

    for (TextSpool *run : {&office, &store, &other}) {
        SCOPED_TRACE(run->POSTAZIONE.toStdString() + " " + std::to_string(run->NUMEROUT));
        // The lines are composed again from the cells in memory, so a foreign or missing line in
        // the table shows up as a difference.
        EXPECT_EQ(linesOf(*run), composeSpoolLines(run->cells(), 1, 70));
        EXPECT_EQ(cellsOf(*run), run->RecordCount());
    }
    // Two full pages of 70, and a third that stops at its last filled line, 57, which makes 58
    // lines: 198 in all.
    EXPECT_EQ(linesOf(store).size(), 2 * 70 + 58);

    // a new run on the first workstation starts from nothing and leaves the others whole
    const int storeLines = int(linesOf(store).size());
    ASSERT_EQ(StampVid0(0, office, QStringLiteral("tbStamp"), opened), -1);
    EXPECT_EQ(office.RecordCount(), 0);
    EXPECT_EQ(cellsOf(office), 0);
    EXPECT_EQ(cellsOf(store), store.RecordCount());
    EXPECT_EQ(linesOf(store).size(), storeLines);
}

TEST_F(TextSpoolTest, AFailedListingLeavesNoPartOfItsSpool)
{
    TextSpool run(3, QStringLiteral("UFFICIO"));
    int opened = 0;
    ASSERT_EQ(StampVid0(0, run, QStringLiteral("tbStamp"), opened), -1);
    fill(run, QStringLiteral("RIGA"), 2);
    writeSpool(run, 1, 70);
    // A copy of the good listing, to compare with after the failed write.
    const QStringList before = linesOf(run);
    // a cell the database refuses, after thousands of good ones
    fill(run, QStringLiteral("ANCORA"), 40);
    // addCell takes the text with the null character inside it; the failure comes when the cell is
    // written to the database.
    run.addCell(41, 0, 0, QStringLiteral("NUL") + QChar(0) + QStringLiteral("DENTRO"));
    EXPECT_ANY_THROW(writeSpool(run, 1, 70));
    // The second write must succeed or fail as a whole: the earlier lines and the 80 cells of its
    // two pages are still there, with nothing added.
    EXPECT_EQ(linesOf(run), before);
    EXPECT_EQ(cellsOf(run), 2 * 2 * 20);
}

TEST_F(TextSpoolTest, EmptySpoolTooLongLinesAndOtherTablesShowTheirBoxesAndNoReport)
{
    TextSpool run(3, QStringLiteral("UFFICIO"));
    int opened = 0;
    ASSERT_EQ(StampVid0(0, run, QStringLiteral("tbStamp"), opened), -1);

    prompt.answer(ui::vbOK);
    // A run without cells gets a single message and no viewer.
    StampVid(run, 1, 9999, 0, 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(145)});
    EXPECT_EQ(visibleSpoolViewers(), 0);

    prompt.clear();
    run.addCell(1, 0, 0, QStringLiteral("INIZIO"));
    // Sixty characters from column 150 reach 210, past the limit of 200. The error box gives page,
    // line and column so the cell can be found.
    run.addCell(1, 1, 150, QString(60, u'x'));
    prompt.answer(ui::vbOK);
    StampVid(run, 1, 9999, 0, 0);
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("Sect.2 StampVid()")));
    EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("page 1, line 1, column 150")));
    EXPECT_EQ(visibleSpoolViewers(), 0);
    // The first cell was good, but nothing of the run is stored once one of its lines is refused.
    EXPECT_EQ(cellsOf(run), 0);
    EXPECT_TRUE(linesOf(run).isEmpty());

    // the spool has two tables, and no other is prepared
    prompt.clear();
    prompt.answer(ui::vbOK);
    EXPECT_EQ(StampVid0(1, run, QStringLiteral("tbStampDist"), opened), 0);
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("Sect. StampVid0()")));
}
