// Grid routines: the decimal key, writing a grid's edit, the field list, the scrolled-to
// column and the condition of a flex grid's values.
#include "core/windows/GridRoutines.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"


#include <QApplication>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace
{

// Two records under three fields whose order gives the grid tests their column numbers: 0 is the
// text CODICE, 1 and 2 are the doubles PREZZO and QTA. Each call builds a new recordset, so an
// edit made in one test can't show up in another.
db::RecordsetPtr rows()
{
    return db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("CODICE"), db::adVarWChar, 10},
                                    db::ColumnInfo{QStringLiteral("PREZZO"), db::adDouble},
                                    db::ColumnInfo{QStringLiteral("QTA"), db::adDouble}},
                                   {{QStringLiteral("A1"), 1.5, 2.0}, {QStringLiteral("B2"), 3.0, 1.0}});
}

// The tests write to GLocale() and GOptions(), which outlive a single test. Resetting them on both
// sides keeps the result independent of the order in which tests run.
class GridRoutines : public ::testing::Test
{
protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
};

// VerifGrid takes the key by reference and replaces it in place: 46 is the code of "." and 44 that
// of ",". The key turns only when the installation's locale, the column's number format and the
// key itself all fit; each case that expects no change breaks one of these.
TEST_F(GridRoutines, VerifGridTurnsTheDecimalKeyInNumberColumns)
{
    ui::DataControl data;
    data.setRecordset(rows());
    ui::DataGrid grid;
    grid.setDataSource(&data);
    grid.Columns(1).setNumberFormat(QStringLiteral("#,##0.00"));
    grid.Columns(2).setNumberFormat(QStringLiteral("0.00"));

    // the installation's locale decides, not the user's dictionary: an English-speaking user
    // of an Italian installation types "6.5" into a cell that reads "6,5"
    const struct {
        // An empty code is expected to act like IT, as the second case shows.
        const char *iso;
        const char *dictionary;
        int col;
        int key;
        int expected;
    } cases[] = {
        {"IT", "Default", 1, 46, 44}, {"", "Default", 1, 46, 44},
        {"IT", "Default", 2, 46, 46}, // pattern not beginning with "#"
        {"IT", "Default", 0, 46, 46}, // no pattern
        {"IT", "Default", 1, 48, 48}, // another key
        {"IT", "English", 1, 46, 44}, {"IT", "Spanish", 1, 46, 44},
        {"US", "English", 1, 46, 46}, {"US", "Default", 1, 46, 46},
    };
    ui::TestPrompt prompt;
    for (const auto &c : cases) {
        GLocale().Iso = QString::fromLatin1(c.iso);
        GLocale().Dizionario = QString::fromLatin1(c.dictionary);
        // VerifGrid is not told a column; it works on the grid's current one, so this must come
        // before the call.
        grid.setCol(c.col);
        // The cases are const and VerifGrid changes its argument, so it gets a copy.
        int key = c.key;
        VerifGrid(grid, key);
        EXPECT_EQ(key, c.expected) << c.iso << " " << c.dictionary << " col " << c.col << " key " << c.key;
    }
    // The last case left US here, under which 46 stays 46 anyway. With IT back, an unchanged key
    // can only come from the missing column.
    GLocale().Iso = QStringLiteral("IT");
    // An invalid index leaves the grid without a current column, which Col() reports as -1.
    // VerifGrid must then leave the key alone instead of looking up a format for column -1.
    grid.setCurrentIndex(QModelIndex());
    ASSERT_EQ(grid.Col(), -1);
    int key = 46;
    VerifGrid(grid, key);
    EXPECT_EQ(key, 46);
}

// The same pending edit goes through VerifGridEdt twice with only the data control's tag changed,
// so the tag alone explains why the first call leaves the edit open and the second one writes it.
TEST_F(GridRoutines, VerifGridEdtWritesAPendingEdit)
{
    ui::DataControl data;
    auto rs = rows();
    data.setRecordset(rs);
    ui::DataGrid grid;
    grid.setDataSource(&data);

    // Assigning a field value is enough to open an edit; no separate call starts it.
    rs->fields().Item(QStringLiteral("PREZZO")).setValue(9.5);
    data.setTag(QStringLiteral("0")); // no record position kept: nothing is written
    VerifGridEdt(data, grid);
    EXPECT_EQ(rs->EditMode(), db::adEditInProgress);

    data.setTag(QStringLiteral("1"));
    VerifGridEdt(data, grid);
    EXPECT_EQ(rs->EditMode(), db::adEditNone);
    EXPECT_EQ(rs->value(QStringLiteral("PREZZO")), QVariant(9.5));

    rs->MoveLast();
    rs->MoveNext();
    ASSERT_TRUE(rs->Eof());
    // The tag is still "1" and the grid now claims a change, so nothing but the recordset's
    // position is left to hold back the write.
    grid.setDataChanged(true);
    // No expectation follows because returning normally is the check: an exception here would fail
    // the test.
    VerifGridEdt(data, grid); // at the end of the recordset: nothing to write, no error
}

// The middle column has a caption but no field. It must add neither its caption nor a separator,
// so the result is "A, B" and not "A, , B". A grid without columns gives an empty text.
TEST_F(GridRoutines, CampiGridJoinsTheBoundFields)
{
    ui::DataGrid grid;
    grid.addColumn(QStringLiteral("A"));
    grid.addColumn(QString(), QStringLiteral("Totale"));
    grid.addColumn(QStringLiteral("B"));
    EXPECT_EQ(CampiGrid(grid), "A, B");
    ui::DataGrid empty;
    EXPECT_EQ(CampiGrid(empty), "");
}

// The calls share one grid and build on each other: the left column goes 0, 0, 2, 1. A step put in
// between changes what the later ones start from.
TEST_F(GridRoutines, SetLeftColGridFollowsTheCursorOption)
{
    ui::DataControl data;
    data.setRecordset(rows());
    ui::DataGrid grid;
    grid.setDataSource(&data);
    // Wide columns in a grid 150 pixels across leave it room to scroll; if all three fitted, a
    // request for column 2 could have no effect.
    for (int i = 0; i < 3; ++i)
        grid.Columns(i).setWidth(3000);
    grid.resize(150, 120);
    grid.show();
    // Showing and laying out the grid happen through events, so they are run before the scroll
    // position is read.
    QApplication::processEvents();
    ASSERT_EQ(grid.LeftCol(), 0);

    GOptions().PrdfCod = 0;
    // Every number asks for column 2, so staying at 0 is due to the option and not to the
    // arguments.
    SetLeftColGrid(grid, 2, 2, 2, 2);
    EXPECT_EQ(grid.LeftCol(), 0);
    GOptions().PrdfCod = 3;
    SetLeftColGrid(grid, 0, 0, 0, 2); // the third number is 0: no change
    EXPECT_EQ(grid.LeftCol(), 0);
    // The third number is the target: 2 here and 1 in the next call, while the numbers around it
    // differ. The second call also shows that the grid scrolls back to the left.
    SetLeftColGrid(grid, 0, 0, 2, 1);
    EXPECT_EQ(grid.LeftCol(), 2);
    SetLeftColGrid(grid, 2, 2, 1, 2);
    EXPECT_EQ(grid.LeftCol(), 1);

    ui::TestPrompt prompt;
    // The answer has to be in place before the call, which reports its error in a message.
    prompt.answer(ui::vbOK);
    SetLeftColGrid(grid, 0, 0, 9, 0); // a column the grid lacks
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith("Sect. SetLeftColGrid()"));
}

// Builds two columns with a header in row 0, so value row r lands in grid row r + 1 and "Header"
// must never reach a condition. A value row with one text leaves column 1 without an item. The
// caller owns the returned grid.
QTableWidget *flexGrid(const QList<QStringList> &valueRows)
{
    auto *grid = new QTableWidget(int(valueRows.size()) + 1, 2);
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Header")));
    for (int r = 0; r < valueRows.size(); ++r)
        for (int c = 0; c < valueRows[r].size(); ++c)
            grid->setItem(r + 1, c, new QTableWidgetItem(valueRows[r][c]));
    return grid;
}

// Each value becomes a "?" in the condition and an entry in the list, in the same order, so text
// from the grid never becomes part of the SQL.
TEST_F(GridRoutines, QryMSFlexGridBuildsABoundCondition)
{
    const struct {
        const char *label;
        // In mode 609 column 0 holds the operator and column 1 the value, and each further row is
        // joined by its own operator: OR before "=", AND before "<>". In mode 1 column 0 holds the
        // value and negate picks the operator for all rows.
        int mode;
        QList<QStringList> rows;
        // Goes in and comes out through the same reference. Mode 609 sets it from the operators: 0
        // becomes -1 for the rows ending in "<>", and -1 becomes 0 for a lone "=". Mode 1 leaves
        // it as given.
        short negate;
        // With a quote the values are bound as text. Without one, "5" is bound as an integer and
        // "2.5" as a double, while "x", which is no number, stays text.
        const char *quote;
        // A condition already present is kept and the new part follows it after AND, in
        // parentheses. Without value rows it comes back unchanged, with no empty parentheses.
        const char *before;
        const char *condition;
        QVariantList values;
        short negateAfter;
    } cases[] = {
        {"mode 609 with operators",
         609,
         {{"=", "A"}, {"=", "B"}, {"<>", "C"}},
         0,
         "'",
         "",
         "(F = ? OR F = ? AND F <> ?)",
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
         -1},
        {"appended after a condition",
         609,
         {{"=", "A"}},
         -1,
         "'",
         "X = 1",
         "X = 1 AND (F = ?)",
         {QStringLiteral("A")},
         0},
        {"values in column 0, negated",
         1,
         {{"A"}, {"B"}},
         -1,
         "'",
         "",
         "(F <> ? AND F <> ?)",
         {QStringLiteral("A"), QStringLiteral("B")},
         -1},
        {"values in column 0",
         1,
         {{"A"}, {"B"}},
         0,
         "'",
         "",
         "(F = ? OR F = ?)",
         {QStringLiteral("A"), QStringLiteral("B")},
         0},
        {"unquoted numbers",
         1,
         {{"5"}, {"2.5"}, {"x"}},
         0,
         "",
         "",
         "(F = ? OR F = ? OR F = ?)",
         {qlonglong(5), 2.5, QStringLiteral("x")},
         0},
        {"a quote inside a value stays in the value",
         1,
         {{"l'anno' OR '1'='1"}},
         0,
         "'",
         "",
         "(F = ?)",
         {QStringLiteral("l'anno' OR '1'='1")},
         0},
        {"no value rows", 1, {}, 0, "'", "X = 1", "X = 1", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // flexGrid() hands over a bare pointer; this frees the grid at the end of each pass.
        std::unique_ptr<QTableWidget> grid(flexGrid(c.rows));
        short negate = c.negate;
        QString condition = QString::fromUtf8(c.before);
        QVariantList values;
        QryMSFlexGrid(c.mode, *grid, negate, QStringLiteral("F"), QString::fromUtf8(c.quote), condition, values);
        EXPECT_EQ(condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(negate, c.negateAfter);
    }
}

} // namespace
