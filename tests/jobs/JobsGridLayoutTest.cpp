// The company's grid personalisation of jobs: its rows kept in the global arrays, and the
// jobs window's grids laid out by them.

#include "JobsFixture.h"

#include "core/Messages.h"
#include "jobs/JobGridLayout.h"
#include "jobs/engine/JobGridRows.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

namespace
{

// Builds in-memory recordsets of grid settings, loads them into the global arrays with
// PersGridCP1, then opens the jobs window and checks what its grids made of them. The arrays must
// be filled before clickJobs, since the tests read the layout from the window opened afterwards.
// GRIGLIA picks the grid: rows with 1 shape the lines in GridMovv, rows with 2 the jobs list in
// GridMov. The two grids differ: the lines keep every checked column in its place and only show or
// hide it, while the list takes its columns and its SELECT from the rows.
db::RecordsetPtr jobGridRows(const QList<QVariantList> &rows)
{
    using db::ColumnInfo;
    return db::Recordset::fromRows(
        {ColumnInfo{QStringLiteral("GRIGLIA"), db::adInteger},
         ColumnInfo{QStringLiteral("INTESTAZIONE"), db::adVarWChar},
         ColumnInfo{QStringLiteral("CAMPO"), db::adVarWChar}, ColumnInfo{QStringLiteral("BLOCCATO"), db::adInteger},
         ColumnInfo{QStringLiteral("LARGHEZZA"), db::adDouble}, ColumnInfo{QStringLiteral("FORMATO"), db::adVarWChar},
         ColumnInfo{QStringLiteral("ALLINEAM"), db::adInteger}},
        rows);
}

} // namespace

TEST_F(JobsTest, TheGridPersonalisationLaysOutTheLinesWithoutMovingAColumn)
{
    // Stands for a FORMATO left unset; only the quantity row carries a number format.
    const QVariant null;
    // the jobs' rows: code, description, quantity and the second discount under its own name
    auto rows =
        jobGridRows({{1, QStringLiteral(" Cod. "), QStringLiteral("CODICE"), 0, 1200.0, null, 0},
                     {1, QStringLiteral("Articolo"), QStringLiteral("DESCRIZION"), 1, 4000.0, null, 0},
                     {1, QStringLiteral("Q.tà"), QStringLiteral("QUANTITA2"), 0, 900.0, QStringLiteral("#,###.###"), 1},
                     {1, QStringLiteral("Sconto B"), QStringLiteral("SCONTO1"), 0, 700.0, null, 1}});
    // The result is the number of rows taken in, and row i lands at index i of each array: the
    // third row, QUANTITA2, is read back at index 2.
    EXPECT_EQ(PersGridCP1(QStringLiteral("C"), rows), 4);
    // The caption was given as " Cod. ", so the blanks around it are trimmed on loading.
    EXPECT_EQ(GJobs().PersGrid2[0], QStringLiteral("Cod."));
    EXPECT_EQ(GJobs().PersGrid3[2], QStringLiteral("QUANTITA2"));
    EXPECT_TRUE(GJobs().PersGrid4[1]);
    EXPECT_EQ(GJobs().PersGrid6[2], QStringLiteral("#,###.###"));
    // Four rows fill indexes 0 to 3, so index 4 is the first one past the set and must read 0.
    EXPECT_EQ(GJobs().PersGrid1[4], 0);
    EXPECT_EQ(GJobs().PersGrid8[0], 0); // the quotes' set is another

    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    EXPECT_FALSE(w->MaskEdBox40->isVisibleTo(w));
    EXPECT_FALSE(w->MaskEdBox20->isVisibleTo(w));
    ASSERT_EQ(w->GridMovv->ColumnCount(), 19);
    const QStringList fields = {
        QStringLiteral("TIPO"),       QStringLiteral("CODICE"),     QStringLiteral("DESCRIZION"),
        QStringLiteral("QUANTITA2"),  QStringLiteral("QUANTITA"),   QStringLiteral("QUANTITA1"),
        QStringLiteral("PREZZ_ACQU"), QStringLiteral("SCON_RICAR"), QStringLiteral("SCONTO1")};
    for (int c = 0; c < fields.size(); ++c)
        EXPECT_EQ(w->GridMovv->Columns(c).DataField(), fields[c]) << c; // nothing moved
    // Column 0 (TIPO) is left out of this check, so the list starts at 1.
    QList<int> visible;
    for (int c = 1; c < w->GridMovv->ColumnCount(); ++c)
        if (w->GridMovv->Columns(c).Visible())
            visible << c;
    // These are the fixed places of CODICE, DESCRIZION, QUANTITA2 and SCONTO1; the columns between
    // them have no row and are hidden.
    EXPECT_EQ(visible, (QList<int>{1, 2, 3, 8}));
    EXPECT_EQ(w->GridMovv->Columns(1).Caption(), QStringLiteral("Cod."));
    EXPECT_EQ(w->GridMovv->Columns(3).NumberFormat(), QStringLiteral("#,###.###"));
    EXPECT_EQ(w->GridMovv->Columns(3).Width(), 900.0);
    EXPECT_EQ(w->GridMovv->Columns(8).Caption(), QStringLiteral("Sconto B"));
    // the discount columns keep their own names: the lines' captions leave them alone
    EXPECT_TRUE(GJobs().PersGridLinee);
    close(w);

    // under the standard discount caption the flag is cleared
    rows = jobGridRows({{1, DizionMsg(1210), QStringLiteral("SCONTO1"), 0, 700.0, null, 1}});
    EXPECT_EQ(PersGridCP1(QStringLiteral("C"), rows), 1);
    // Index 1 held DESCRIZION after the first load; a one-row set must blank it, or old columns
    // would leak into the new layout.
    EXPECT_EQ(GJobs().PersGrid3[1], QString()); // nothing of the earlier set stays
    w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    EXPECT_FALSE(GJobs().PersGridLinee);
    EXPECT_EQ(w->GridMovv->Columns(8).Caption(), QStringLiteral("2°Sc.%"));
    EXPECT_FALSE(w->GridMovv->Columns(7).Visible());
    EXPECT_FALSE(w->GridMovv->Columns(9).Visible());
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsTest, TheJobsListGridTakesThePersonalisedColumnsIntoItsStatement)
{
    const QVariant null;
    EXPECT_EQ(PersGridCP1(QStringLiteral("C"),
                          jobGridRows({{2, QStringLiteral("Cliente"), QStringLiteral("NOMIN_CF"), 0, 3000.0, null, 0},
                                       {2, QStringLiteral("Ticket"), QStringLiteral("REQNUM"), 0, 1200.0, null, 0}})),
              2);
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    QList<int> visible;
    for (int c = 0; c < w->GridMov->ColumnCount(); ++c)
        if (w->GridMov->Columns(c).Visible())
            visible << c;
    // Two rows give three columns, because NUMERO_DOC leads the statement without a row of its
    // own; REQNUM, the second row, therefore sits at column 2.
    EXPECT_EQ(visible, (QList<int>{0, 1, 2}));
    EXPECT_EQ(w->GridMov->Columns(2).DataField(), QStringLiteral("REQNUM"));
    EXPECT_EQ(w->GridMov->Columns(2).Caption(), QStringLiteral("Ticket"));
    EXPECT_TRUE(w->StrAdo0.startsWith(QStringLiteral("NUMERO_DOC, NOMIN_CF, REQNUM")));
    // The extra field must neither drop nor reorder jobs, so the list is compared with a plain
    // query on the same table.
    EXPECT_EQ(listed(*w), jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 ORDER BY NUMERO_DOC")));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}
