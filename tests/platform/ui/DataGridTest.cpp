/*
 * Checks a grid bound through a data control to the three-article recordset, in both directions:
 * moves and edits of the recordset show in the grid, and clicks and typed text reach the
 * recordset. BoundGrid wires the objects together and offers helpers that act as a user would,
 * with mouse and key events sent to the real viewport and editor. Events run synchronously except
 * for closing an editor, which needs the event queue to be drained. Grid rows and columns count
 * from 0, while the recordset's positions count from 1. One test drives RecordsetModel directly,
 * without a grid.
 */
#include "platform/widgets/DataGrid.h"
#include "DataFixture.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace ui;

namespace
{

struct BoundGrid {
    // The control is declared before the grid and so outlives it, since members are destroyed in
    // reverse order.
    DataControl data;
    DataGrid grid;
    db::RecordsetPtr rs = uitest::articles();

    BoundGrid()
    {
        // The size leaves room for the cells that the mouse helper clicks.
        grid.resize(600, 300);
        grid.setAllowUpdate(true); // the tests below type into cells
        // The grid is attached while the control is still empty, so its columns and rows come from
        // the binding on the next line.
        grid.setDataSource(&data);
        data.setRecordset(rs);
        grid.show();
    }

    // The text a cell shows (the grid's delegate draws the column's text of the value).
    QString cell(int row, int column)
    {
        return grid.Columns(column).textOf(grid.model()->index(row, column).data(Qt::EditRole));
    }

    // Opens the editor of a cell of the current row, replaces its text and commits it.
    void typeInto(int column, const QString &text)
    {
        // Only the column is chosen here; the row is whichever one the recordset has made current.
        grid.setCol(column);
        grid.edit(grid.currentIndex());
        auto *editor = grid.viewport()->findChild<QLineEdit *>();
        // A fatal assertion returns from this helper alone, so the calling test goes on with its
        // next line.
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        uitest::typeKey(editor, Qt::Key_Return);
        // The view commits and closes the editor in a queued call and deletes it later.
        QApplication::processEvents();
        // processEvents() does not carry out deferred deletions by itself. Without this call the
        // old editor would remain a child of the viewport, and the next findChild() could return
        // it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Sends a press and a release at an offset from the cell's top-left corner. The cell must be
    // scrolled into view, because the point comes from its visual rectangle.
    void clickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint offset = QPoint(4, 4))
    {
        const QRect r = grid.visualRect(grid.model()->index(row, column));
        const QPoint at = r.topLeft() + offset;
        QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), button, button, modifiers);
        QApplication::sendEvent(grid.viewport(), &press);
        // The list of held buttons is empty on release, as Qt reports the state after the event.
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at), button, Qt::NoButton,
                            modifiers);
        QApplication::sendEvent(grid.viewport(), &release);
    }
};

} // namespace

TEST(DataGrid, ColumnsComeFromTheFieldsUnlessTheLayoutIsHeld)
{
    BoundGrid g;
    // One column per field, with the field name as header until a layout says otherwise.
    ASSERT_EQ(g.grid.ColumnCount(), 5);
    EXPECT_EQ(g.grid.Columns(2).DataField(), QStringLiteral("IMPORTO"));
    EXPECT_EQ(g.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCR"));
    EXPECT_EQ(g.grid.model()->rowCount(), 3);

    // A layout defined in code is replaced on the next binding...
    g.grid.ClearFields();
    g.grid.addColumn(QStringLiteral("DESCR"), QStringLiteral("Descrizione")).setWidth(3000);
    // The single column defined above gives way to the five fields, caption and width included.
    g.data.setRecordset(uitest::articles());
    EXPECT_EQ(g.grid.ColumnCount(), 5);

    // ...unless the grid holds it.
    g.grid.setHoldLayout(true);
    g.grid.ClearFields();
    DataGridColumn &descr = g.grid.addColumn(QStringLiteral("DESCR"), QStringLiteral("Descrizione"));
    descr.setWidth(3000);
    DataGridColumn &amount = g.grid.addColumn(QStringLiteral("IMPORTO"), QStringLiteral("Importo"));
    amount.setNumberFormat(QStringLiteral("#,###.#0"));
    g.grid.addColumn(QStringLiteral("CODICE")).setVisible(false);
    g.data.setRecordset(uitest::articles());
    ASSERT_EQ(g.grid.ColumnCount(), 3);
    EXPECT_EQ(g.grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrizione"));
    // Column widths are set in twips while the header measures in pixels, hence the conversion.
    EXPECT_EQ(g.grid.horizontalHeader()->sectionSize(0), twipsToPixels(3000));
    // Found by its caption, since the field of this column is DESCR.
    EXPECT_DOUBLE_EQ(g.grid.Columns(QStringLiteral("Descrizione")).Width(), 3000);
    // A hidden column keeps its index and still counts in ColumnCount().
    EXPECT_TRUE(g.grid.isColumnHidden(2));
    // The lookup ignores case. An unknown name raises, and so does 3, one past the last index.
    EXPECT_EQ(g.grid.Columns(QStringLiteral("importo")).ColIndex(), 1);
    EXPECT_THROW(g.grid.Columns(QStringLiteral("NOTE")), ControlError);
    EXPECT_THROW(g.grid.Columns(3), ControlError);
}

TEST(DataGrid, CellsShowThroughTheColumnFormat)
{
    BoundGrid g;
    // The pattern uses a comma for thousands and a point for decimals, while the output swaps
    // them: 1234.5 becomes "1.234,50".
    g.grid.Columns(2).setNumberFormat(QStringLiteral("#,###.#0"));
    g.grid.Columns(3).setFalseWord(QStringLiteral("No"));
    g.grid.Columns(3).setTrueWord(QStringLiteral("Sì"));
    // The value is the text "010125"; the pattern places its digits in pairs and keeps the leading
    // zero.
    g.grid.Columns(4).setNumberFormat(QStringLiteral("0#-##-##"));
    EXPECT_EQ(g.cell(0, 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(g.cell(1, 2), QStringLiteral("0,50")); // the zero before the decimal comma
    EXPECT_EQ(g.cell(0, 3), QStringLiteral("Sì"));
    EXPECT_EQ(g.cell(1, 3), QStringLiteral("No"));
    EXPECT_EQ(g.cell(0, 4), QStringLiteral("01-01-25"));

    g.rs->MoveNext();
    // Text() gives the formatted text of the current record and Value() the raw field, so both
    // change when the recordset moves.
    EXPECT_EQ(g.grid.Columns(2).Text(), QStringLiteral("0,50"));
    EXPECT_EQ(g.grid.Columns(QStringLiteral("CODICE")).Value().toString(), QStringLiteral("B2"));
}

TEST(DataGrid, CurrentRowFollowsTheRecordsetBothWays)
{
    BoundGrid g;
    EXPECT_EQ(g.grid.currentIndex().row(), 0);
    g.rs->MoveLast();
    EXPECT_EQ(g.grid.currentIndex().row(), 2);
    EXPECT_EQ(g.grid.Row(), 2);

    QList<QPair<int, int>> changes;
    QObject::connect(&g.grid, &DataGrid::RowColChange,
                     [&](int lastRow, int lastCol) { changes << qMakePair(lastRow, lastCol); });
    // Row and column change together but raise one signal, whose arguments are the cell left
    // behind: row 2, column 0. The click also moves the recordset to row 1, which is position 2.
    g.clickCell(1, 1);
    EXPECT_EQ(g.rs->AbsolutePosition(), 2);
    EXPECT_EQ(g.grid.Col(), 1);
    EXPECT_EQ(changes, (QList<QPair<int, int>>{{2, 0}}));

    g.rs->MoveFirst();
    EXPECT_EQ(g.grid.currentIndex(), g.grid.model()->index(0, 1)); // the column stays

    // No current record: no current row.
    g.rs->MoveLast();
    // Moving past the last record leaves no current record, and the grid shows this as row -1.
    g.rs->MoveNext();
    EXPECT_EQ(g.grid.Row(), -1);

    // The rows follow a filter and a deletion.
    g.rs->setFilter(QStringLiteral("IMPORTO > 1"));
    EXPECT_EQ(g.grid.model()->rowCount(), 2);
    EXPECT_EQ(g.grid.currentIndex().row(), 0);
    // Deletes A1. One filtered row is left, and no row is current until the recordset moves again.
    g.rs->Delete();
    EXPECT_EQ(g.grid.model()->rowCount(), 1);
    EXPECT_EQ(g.grid.Row(), -1);
    // Without the filter B2 returns next to C3, while the deleted A1 stays away.
    g.rs->setFilter(QString());
    EXPECT_EQ(g.grid.model()->rowCount(), 2);
}

TEST(DataGrid, IsReadOnlyUntilTheWindowAllowsUpdates)
{
    DataGrid grid;
    EXPECT_FALSE(grid.AllowUpdate());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(DataGrid, EditingWritesTheFieldAndLeavingTheRowSavesIt)
{
    BoundGrid g;
    QList<int> after;
    QObject::connect(&g.grid, &DataGrid::AfterColUpdate, [&](int col) { after << col; });
    // The comma is read as the decimal sign. Committing the cell writes the field but leaves the
    // record in edit mode, and DataChanged() reports that pending state.
    g.typeInto(2, QStringLiteral("99,5"));
    EXPECT_EQ(g.rs->value(QStringLiteral("IMPORTO")).toDouble(), 99.5);
    EXPECT_EQ(g.rs->EditMode(), db::adEditInProgress);
    EXPECT_TRUE(g.grid.DataChanged());
    EXPECT_EQ(after, QList<int>{2});

    // Clicking another row saves the pending record first and then moves to position 3.
    g.clickCell(2, 0);
    EXPECT_EQ(g.rs->EditMode(), db::adEditNone);
    EXPECT_FALSE(g.grid.DataChanged());
    EXPECT_EQ(g.rs->AbsolutePosition(), 3);
    g.rs->MoveFirst();
    EXPECT_EQ(g.rs->value(QStringLiteral("IMPORTO")).toDouble(), 99.5);

    // Yes/no words are read back as truth values.
    g.grid.Columns(3).setFalseWord(QStringLiteral("No"));
    g.grid.Columns(3).setTrueWord(QStringLiteral("Sì"));
    // The first record holds true, so reading false afterwards proves that the word was converted
    // and written.
    g.typeInto(3, QStringLiteral("No"));
    EXPECT_EQ(g.rs->value(QStringLiteral("ATTIVO")), QVariant(false));
}

TEST(DataGrid, RefusedEditsLeaveTheFieldAlone)
{
    TestPrompt prompt;
    BoundGrid g;
    QObject::connect(&g.grid, &DataGrid::BeforeColUpdate, [](int col, const QVariant &old, bool &cancel) {
        // The handler receives the value before the edit, here "Vite", and its cancel flag keeps
        // the typed text out of the field.
        cancel = col == 1 && old.toString() == QStringLiteral("Vite");
    });
    g.typeInto(1, QStringLiteral("Chiodo"));
    EXPECT_EQ(g.rs->value(QStringLiteral("DESCR")).toString(), QStringLiteral("Vite"));

    // Prepared just before the one edit that is expected to open a box.
    prompt.answer(vbOK);
    g.typeInto(2, QStringLiteral("dodici"));
    EXPECT_EQ(prompt.texts(), QStringList{"[Error] 13 - Type mismatch"});
    EXPECT_EQ(g.rs->value(QStringLiteral("IMPORTO")).toDouble(), 1234.5);
    // The text is rejected before the field is touched, so the record does not enter edit mode.
    EXPECT_EQ(g.rs->EditMode(), db::adEditNone);

    g.grid.setAllowUpdate(false);
    // With updates disallowed, even a direct edit() call opens no editor.
    g.grid.edit(g.grid.currentIndex());
    EXPECT_EQ(g.grid.viewport()->findChild<QLineEdit *>(), nullptr);
}

TEST(DataGrid, KeyPressHandlersChangeOrDropTypedKeys)
{
    BoundGrid g;
    // The key is passed by reference: a changed value replaces the typed character and 0 drops it.
    // It is the character and not the Qt key code, since typeText() sends 'x' with the key code of
    // 'X' and the handler still matches it.
    QObject::connect(&g.grid, &DataGrid::KeyPress, [](int &key) {
        if (key == '.')
            key = ',';
        else if (key == 'x')
            key = 0;
    });
    g.grid.setFocus();
    g.grid.setCol(2);
    uitest::typeKey(&g.grid, '1', QStringLiteral("1")); // opens the editor with the key
    auto *editor = g.grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The editor already holds "1". The x is dropped and the point becomes a comma, which gives
    // "1,5".
    uitest::typeText(editor, QStringLiteral("x.5"));
    EXPECT_EQ(editor->text(), QStringLiteral("1,5"));
}

TEST(DataGrid, MouseAndHeaderEventsCarryTheirArguments)
{
    BoundGrid g;
    QList<QPair<int, int>> ups;
    QList<int> heads, buttons;
    int doubleClicks = 0;
    QObject::connect(&g.grid, &DataGrid::MouseUp, [&](int button, int shift) { ups << qMakePair(button, shift); });
    QObject::connect(&g.grid, &DataGrid::HeadClick, [&](int col) { heads << col; });
    QObject::connect(&g.grid, &DataGrid::ButtonClick, [&](int col) { buttons << col; });
    QObject::connect(&g.grid, &DataGrid::DblClick, [&] { ++doubleClicks; });

    g.clickCell(1, 0, Qt::RightButton, Qt::ShiftModifier);
    g.clickCell(1, 0, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    // The right button is reported as 2 and the left as 1. Shift counts 1 and Ctrl 2, so both
    // together give 3.
    EXPECT_EQ(ups, (QList<QPair<int, int>>{{2, 1}, {1, 3}}));

    g.rs->MoveLast();
    emit g.grid.horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(heads, QList<int>{3});
    EXPECT_EQ(g.rs->AbsolutePosition(), 3); // a header click does not move the records

    // Keeps the double click from opening an editor, so that it is seen purely as an event.
    g.grid.setAllowUpdate(false);
    const QPoint at = g.grid.visualRect(g.grid.model()->index(0, 0)).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, g.grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(g.grid.viewport(), &dbl);
    EXPECT_EQ(doubleClicks, 1);

    // The column button sits at the right of the current cell.
    g.grid.Columns(1).setButton(true);
    g.grid.setCol(1);
    // Read from the grid because the events above may have changed the current row.
    const int row = g.grid.currentIndex().row();
    const int width = g.grid.visualRect(g.grid.currentIndex()).width();
    // Five pixels from the right edge falls on the button; the next click, four pixels from the
    // left edge, does not, so a single ButtonClick is expected.
    g.clickCell(row, 1, Qt::LeftButton, Qt::NoModifier, QPoint(width - 5, 4));
    g.clickCell(row, 1); // elsewhere in the cell
    EXPECT_EQ(buttons, QList<int>{1});
}

TEST(DataGrid, CellPictureAndLeftColumn)
{
    BoundGrid g;
    // Narrow enough that the columns do not fit, which gives the grid something to scroll.
    g.grid.resize(150, 200);
    g.grid.setLeftCol(3);
    EXPECT_EQ(g.grid.LeftCol(), 3);

    QPixmap flag(8, 8);
    flag.fill(Qt::red);
    g.rs->MoveNext();
    g.grid.setCol(1);
    // The picture belongs to the current cell alone, here row 1 and column 1; the same column in
    // row 0 stays without one. Pixmaps are compared as images because QPixmap has no equality
    // operator.
    g.grid.setCellPicture(flag);
    EXPECT_EQ(g.grid.CellPicture().toImage(), flag.toImage());
    EXPECT_EQ(g.grid.pictureAt(1, 1).toImage(), flag.toImage());
    EXPECT_TRUE(g.grid.pictureAt(0, 1).isNull());
}

TEST(RecordsetModel, ShowsARecordBeingAddedAsTheLastRow)
{
    auto rs = uitest::articles();
    RecordsetModel model;
    // Two columns, the second bound to no field; it yields an invalid value and raises no error.
    model.setFields({QStringLiteral("CODICE"), QString()});
    model.setRecordset(rs);
    // Passes the recordset's notifications to the model, since no data control does so in this
    // test.
    const int listener = rs->addMoveListener([&](int reason) { model.recordsetNotified(reason); });

    rs->AddNew();
    // The pending record already counts as a row, so Update() below turns it into a stored one
    // without changing the row count.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.currentRow(), 3);
    rs->fields().Item(QStringLiteral("CODICE")).setValue(QStringLiteral("D4"));
    EXPECT_EQ(model.value(3, 0).toString(), QStringLiteral("D4"));
    EXPECT_FALSE(model.value(3, 1).isValid()); // a column bound to no field
    rs->Update();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.value(3, 0).toString(), QStringLiteral("D4"));
    // The listener refers to the model, which is destroyed before the recordset, so it is taken
    // off first.
    rs->removeMoveListener(listener);
}

TEST(DataGrid, AValueTypedOnTheEmptyLastRowGoesIntoTheRecordTheHookAdds)
{
    BoundGrid g;
    int added = 0;
    // The hook has to add and save a record and leave it current, because the typed value is then
    // written into that record.
    g.grid.setAddRowHook([&] {
        ++added;
        g.rs->AddNew();
        g.rs->fields()[QStringLiteral("CODICE")].setValue(QStringLiteral("N") + QString::number(added));
        g.rs->Update();
        return true;
    });
    EXPECT_EQ(g.grid.model()->rowCount(), 3);
    g.grid.setAllowAddNew(true);
    ASSERT_EQ(g.grid.model()->rowCount(), 4); // the records and the empty row
    g.grid.setAllowUpdate(false);
    EXPECT_EQ(g.grid.model()->rowCount(), 3); // only while updates are allowed
    g.grid.setAllowUpdate(true);

    g.grid.setCurrentIndex(g.grid.model()->index(3, 1));
    EXPECT_TRUE(g.grid.onAddRow());
    EXPECT_EQ(g.cell(3, 1), QString());
    g.grid.edit(g.grid.currentIndex());
    auto *editor = g.grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Committing an empty text on the extra row does not call the hook.
    editor->setText(QString());
    uitest::typeKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(added, 0); // nothing typed, no record

    // Selected again so that the edit starts on the extra row wherever the previous commit left
    // the current cell.
    g.grid.setCurrentIndex(g.grid.model()->index(3, 1));
    g.grid.edit(g.grid.currentIndex());
    editor = g.grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Rondella"));
    uitest::typeKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(g.rs->RecordCount(), 4);
    // The hook's record N1 is current and holds the typed DESCR. Four records plus a new empty row
    // make five rows.
    EXPECT_EQ(g.rs->value(QStringLiteral("CODICE")).toString(), QStringLiteral("N1"));
    EXPECT_EQ(g.rs->value(QStringLiteral("DESCR")).toString(), QStringLiteral("Rondella"));
    EXPECT_EQ(g.grid.model()->rowCount(), 5);
}

TEST(DataGrid, EditEventsOpenCloseAndReportTheCell)
{
    TestPrompt prompt;
    BoundGrid g;
    QList<int> before, after;
    int changes = 0;
    QString typedText;
    bool refuse = false;
    QObject::connect(&g.grid, &DataGrid::BeforeColEdit, [&](int col, bool &cancel) {
        before << col;
        cancel = refuse;
    });
    QObject::connect(&g.grid, &DataGrid::AfterColEdit, [&](int col) { after << col; });
    QObject::connect(&g.grid, &DataGrid::Change, [&] {
        ++changes;
        // Read inside the signal, so Text() has to return what the open editor holds and not the
        // stored field.
        typedText = g.grid.Text();
    });
    QList<long> errors;
    QObject::connect(&g.grid, &DataGrid::Error, [&](long number, int &response) {
        errors << number;
        // A response of 0 tells the grid that the error is dealt with and needs no box.
        response = 0;
    });

    g.grid.setCol(1);
    g.grid.setFocus();
    uitest::typeKey(&g.grid, 'X', QStringLiteral("X")); // opens the editor with the key
    auto *editor = g.grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    uitest::typeText(editor, QStringLiteral("yz"));
    // The two keys sent to the editor must each count; whether the opening key counts too is left
    // open.
    EXPECT_GE(changes, 2);
    EXPECT_EQ(typedText, editor->text());
    uitest::typeKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(before, QList<int>{1});
    EXPECT_EQ(after, QList<int>{1});
    EXPECT_EQ(g.rs->value(QStringLiteral("DESCR")).toString(), QStringLiteral("Xyz"));

    // a refused edit opens no editor and closes none
    refuse = true;
    g.grid.setCol(2);
    g.grid.edit(g.grid.currentIndex());
    EXPECT_EQ(g.grid.viewport()->findChild<QLineEdit *>(), nullptr);
    // The refused column is reported before the edit, but no AfterColEdit follows, so the second
    // list still holds just column 1.
    EXPECT_EQ(before, (QList<int>{1, 2}));
    EXPECT_EQ(after, QList<int>{1});

    // a data error a handler keeps unshown reaches no box
    refuse = false;
    // The same mismatch that opens a box when nobody handles it goes to the handler here, and the
    // field keeps 1234.5.
    g.typeInto(2, QStringLiteral("dodici"));
    EXPECT_EQ(errors, QList<long>{13});
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(g.rs->value(QStringLiteral("IMPORTO")).toDouble(), 1234.5);
}
