#pragma once
// The bound grid: the rows of a data control's recordset in a table. The grid's current
// row follows the recordset's current record and moving in the grid moves the recordset.
// A grid is read-only until AllowUpdate is set. Editing a cell (a column that is not
// locked) writes the field of the current record; a text that is not a value of the field's
// type is refused (error 13 through the data control) and writes nothing. The record is
// written when the grid leaves the row, or when the window calls writePendingEdit (on a
// change of tab, on closing); the window's edit hooks take the record's lock before the first
// typed value and write under it. A write that is refused keeps the grid on its row.
// Errors of these writes are reported through the data control.
//
// Columns: each shows one field (DataField) with its caption, width in twips, alignment,
// display pattern (NumberFormat, the old runtime's Format patterns), optional false/true
// words for a yes/no column, visibility, a locked flag and an optional cell button. When the
// data control binds a recordset the columns are rebuilt from its fields, one per field,
// unless the grid holds its layout (setHoldLayout): then the columns defined stay, also
// those defined in code before the first binding.
//
// With AllowAddNew (and AllowUpdate) the grid ends with an empty row: a value typed there
// first asks the add-row hook to create the record (which it makes current), then is written
// into it as any typed value is. BeforeColEdit comes before a cell editor opens (cancel keeps
// it closed), Change with every change of the editor's text, AfterColEdit when the editor
// closes; Error before a data error is shown (response 0 keeps it unshown).
//
// Row is counted from the first row shown (as the old grid counted it), -1 when there is
// no current row; Col and LeftCol are column indices, -1 when none.

#include "platform/widgets/DataControl.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

namespace ui
{

class DataGrid;
class RecordsetModel;

enum ColumnAlignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignGeneral = 3 };

class DataGridColumn
{
public:
    int ColIndex() const;
    QString DataField() const { return dataField_; }
    void setDataField(const QString &field);
    QString Caption() const { return caption_; }
    void setCaption(const QString &caption);
    double Width() const { return width_; }
    void setWidth(double twips);
    // The column takes the width its caption and the texts of its first rows need, each
    // time the grid is filled (a width set afterwards ends it).
    bool FitsContent() const { return fitsContent_; }
    void setFitsContent(bool fits);
    int Alignment() const { return alignment_; }
    void setAlignment(int alignment);
    QString NumberFormat() const { return numberFormat_; }
    void setNumberFormat(const QString &pattern);
    // The words a yes/no column shows for false and true values.
    QString FalseWord() const { return falseWord_; }
    void setFalseWord(const QString &word);
    QString TrueWord() const { return trueWord_; }
    void setTrueWord(const QString &word);
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    bool Locked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }
    // A button in the current cell of this column (ButtonClick).
    bool Button() const { return button_; }
    void setButton(bool button);

    // The column's value in the current row, and its text as shown. Setting them writes
    // the field of the current record (a text is read as the field's type).
    QVariant Value() const;
    void setValue(const QVariant &value);
    QString Text() const;
    void setText(const QString &text);

    // The text this column shows for a value.
    QString textOf(const QVariant &value) const;
    // The text an editor starts from: numbers without grouping, the words of a yes/no column.
    QString editTextOf(const QVariant &value) const;
    // A yes/no column: one that has a false or a true word.
    bool isYesNo() const { return !falseWord_.isEmpty() || !trueWord_.isEmpty(); }

private:
    friend class DataGrid;
    DataGridColumn(DataGrid *grid, const QString &field, const QString &caption);

    DataGrid *grid_;
    QString dataField_;
    QString caption_;
    double width_ = 1500;
    int alignment_ = AlignGeneral;
    QString numberFormat_;
    QString falseWord_;
    QString trueWord_;
    bool visible_ = true;
    bool fitsContent_ = false;
    bool locked_ = false;
    bool button_ = false;
};

class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    DataControl *DataSource() const { return dataControl_; }
    void setDataSource(DataControl *dataControl);

    int ColumnCount() const { return int(columns_.size()); }
    // By position, or by DataField (then by caption); a column the grid lacks raises ControlError.
    DataGridColumn &Columns(int index);
    DataGridColumn &Columns(const QString &name);
    DataGridColumn &addColumn(const QString &dataField, const QString &caption = QString(), int index = -1);
    void removeColumn(int index);
    // Removes every column; ReBind builds them again from the recordset (or keeps them
    // when the layout is held).
    void ClearFields();
    void ReBind();

    bool HoldLayout() const { return holdLayout_; }
    void setHoldLayout(bool hold) { holdLayout_ = hold; }
    bool AllowUpdate() const { return allowUpdate_; }
    void setAllowUpdate(bool allow);
    bool AllowAddNew() const { return allowAddNew_; }
    void setAllowAddNew(bool allow);
    // Creates the record for a value typed on the empty last row and makes it the current
    // record; false when it could not (the reason shown).
    void setAddRowHook(std::function<bool()> addRow) { addRow_ = std::move(addRow); }
    // The grid's current cell is on the empty last row.
    bool onAddRow() const;

    // What typed edits need from the window around the grid. beginEdit runs before the
    // first typed value of a record (false refuses the value); writeEdit writes the pending
    // edit of the current record (true when nothing is left pending; false when the write
    // was refused or failed, the reason shown); discardEdit drops it; holdsEdit tells
    // whether the window still holds the record for an edit (its lock). Without hooks the
    // grid writes with the recordset's own Update.
    struct EditHooks {
        std::function<bool()> beginEdit;
        std::function<bool()> writeEdit;
        std::function<void()> discardEdit;
        std::function<bool()> holdsEdit;
    };
    void setEditHooks(EditHooks hooks) { hooks_ = std::move(hooks); }
    // A cell editor is open, or the current record holds a typed change not yet written.
    bool hasPendingEdit() const;
    // Takes the text of an open cell editor and writes the pending edit; true when nothing
    // is left pending.
    bool writePendingEdit();
    // Drops an open cell editor and the pending edit; the grid shows what the database holds.
    void discardPendingEdit();
    // Takes the text of an open cell editor into the record (as a typed cell, with its
    // update events), without writing the record.
    void commitOpenEditor();

    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int LeftCol() const;
    void setLeftCol(int col);
    bool DataChanged() const { return dataChanged_; }
    void setDataChanged(bool changed) { dataChanged_ = changed; }
    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // The text of the current cell; while a cell editor is open, the editor's text.
    QString Text() const;

    // The picture shown in the current cell.
    void setCellPicture(const QPixmap &picture);
    QPixmap CellPicture() const;

    // Used by the grid's cell editor and by the columns.
    RecordsetModel *recordsetModel() const { return model_; }
    QPixmap pictureAt(int row, int column) const;
    // Writes a typed text into a cell of the current row (BeforeColUpdate, the field,
    // AfterColUpdate); false when cancelled or refused.
    bool commitCellText(int row, int column, const QString &text);
    // The text being written while BeforeColUpdate runs (for checks on what was typed).
    QString typedText() const { return typedText_; }
    // Writes a value into a column of the current record; false when refused.
    bool writeCurrentValue(int column, const QVariant &value);
    void buttonClicked(int column) { emit ButtonClick(column); }
    // Asked by the cell editor before it opens on a cell; false keeps it closed.
    bool beforeColEdit(const QModelIndex &index);
    void editorTextChanged() { emit Change(); }

signals:
    void DblClick();
    void HeadClick(int colIndex);
    // Mouse buttons 1 left, 2 right, 4 middle; shift state 1 Shift, 2 Ctrl, 4 Alt.
    void MouseDown(int button, int shift);
    void MouseUp(int button, int shift);
    // The character typed (13 Enter, 27 Esc, 8 Backspace …); a handler may change it or
    // set it to 0 to drop it.
    void KeyPress(int &keyAscii);
    void ButtonClick(int colIndex);
    void RowColChange(int lastRow, int lastCol);
    // Before a typed value is written; a handler sets cancel to refuse it.
    void BeforeColUpdate(int colIndex, const QVariant &oldValue, bool &cancel);
    void AfterColUpdate(int colIndex);
    // Before a cell editor opens; a handler sets cancel to keep it closed.
    void BeforeColEdit(int colIndex, bool &cancel);
    // A cell editor closed (whether its value was taken or not).
    void AfterColEdit(int colIndex);
    // The text of the open cell editor changed.
    void Change();
    // A data error of the grid (typed value refused, failed write); the response starts at 1
    // (shown through the data control); a handler sets 0 to keep it unshown.
    void Error(long dataError, int &response);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class DataGridColumn;
    void rebind();
    void syncFields();
    void applyLayout();
    int contentWidth(int column) const;
    void followRecordset(int row);
    void reportError(long number, const QString &description);
    bool recordEditPending() const;
    // The key event to pass on after the KeyPress handlers: the event itself, a changed
    // copy in `replacement`, or nullptr when dropped.
    QKeyEvent *filterKey(QKeyEvent *event, std::unique_ptr<QKeyEvent> &replacement);

    QPointer<DataControl> dataControl_;
    RecordsetModel *model_;
    std::vector<std::unique_ptr<DataGridColumn>> columns_;
    QHash<QPair<int, int>, QPixmap> pictures_;
    QString tag_;
    QString typedText_;
    bool holdLayout_ = false;
    bool allowUpdate_ = false;
    bool allowAddNew_ = false;
    int editColumn_ = -1;
    QPersistentModelIndex editIndex_;
    std::function<bool()> addRow_;
    EditHooks hooks_;
    bool dataChanged_ = false;
    bool syncing_ = false;
    QEvent *passingKey_ = nullptr;
    QList<QMetaObject::Connection> sourceConnections_;
};

} // namespace ui
