/*
 * Shows the records of a data control in a table and writes typed values back. rebind gives the
 * model its fields and recordset, and the model's reset leads to applyLayout and followRecordset.
 * The current row is kept in step both ways: followRecordset moves the view to the recordset's
 * row, currentChanged moves the recordset to the view's row after writing what is pending, and
 * syncing_ tells the two apart. Typed text goes from the delegate's editor to commitCellText,
 * which puts it into the record; writePendingEdit then saves the record through the owner's hook,
 * or with Update when there is none.
 */
#include "platform/widgets/DataGrid.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Numbers.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace ui
{

namespace
{

// Shared by cellButtonRect and contentWidth, so a column fitted to its content leaves room for the
// button.
constexpr int cellButtonWidth = 16;

bool truthOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        return vb::toNumber(text, displayLocale()).value_or(0) != 0;
    }
    return value.toDouble() != 0;
}

// Decides which values initStyleOption sets to the right and which editTextOf writes as plain
// numbers. Strings, dates and booleans are not numbers here.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

int mouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// The bits add up: Shift with Alt gives 1 | 4 = 5.
int shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Named keys are tested first, because their text is empty or a control character. Other keys
// count by the one character they type, so "a" gives 97 and Shift+A gives 65. Arrows, function
// keys and Ctrl combinations that type no printable character give 0, and filterKey then raises no
// KeyPress for them.
int keyAsciiOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() >= 32)
        return text.at(0).unicode();
    return 0;
}

// The way back from a character code to a key, for a key that a handler has replaced. Qt numbers
// letter keys by their capitals, so 97 becomes 65, Qt::Key_A; the character itself travels as the
// text of the event built in filterKey.
int qtKeyOf(int keyAscii)
{
    switch (keyAscii) {
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    default:
        return QChar(keyAscii).toUpper().unicode();
    }
}

QRect cellButtonRect(const QRect &cell)
{
    // QRect::right() is the last pixel inside the cell, hence the + 1: for a cell over pixels 0 to
    // 99 the button starts at 99 - 16 + 1 = 84 and covers 84 to 99.
    return QRect(cell.right() - cellButtonWidth + 1, cell.top(), cellButtonWidth, cell.height());
}

// Shows each cell through its column (text, alignment, picture, button) and edits it as
// typed text that the grid writes back.
class DataGridDelegate : public QStyledItemDelegate
{
public:
    explicit DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Columns() throws for an index the grid lacks, and columns_ changes a moment before the
        // model does, so the index is tested first.
        if (index.column() >= grid_->ColumnCount())
            return;
        DataGridColumn &column = grid_->Columns(index.column());
        // The raw value is read, since the column does the formatting and the alignment below
        // depends on the value's type.
        const QVariant value = index.data(Qt::EditRole);
        option->text = column.textOf(value);
        switch (column.Alignment()) {
        case AlignLeft:
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            break;
        case AlignRight:
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
            break;
        case AlignCenter:
            option->displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
            break;
        default:
            // Without a set alignment numbers go right, except in a yes/no column, where the cell
            // shows a word.
            option->displayAlignment =
                (isNumber(value) && !column.isYesNo() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            break;
        }
        const QPixmap picture = grid_->pictureAt(index.row(), index.column());
        if (!picture.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = QIcon(picture);
            option->decorationSize = picture.size();
        }
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell is painted first, so that the button lies over its right end.
        QStyledItemDelegate::paint(painter, option, index);
        if (hasButton(index)) {
            const QRect r = cellButtonRect(option.rect);
            painter->save();
            painter->fillRect(r, option.palette.button());
            painter->setPen(option.palette.buttonText().color());
            // An outline drawn with a one-pixel pen reaches one pixel beyond its rectangle to the
            // right and below, so the rectangle is made smaller by one.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->drawText(r, Qt::AlignCenter, QStringLiteral("..."));
            painter->restore();
        }
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonPress && hasButton(index)) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The button is only drawn and is no widget, so a click is told by its position in the
            // same rectangle that paint uses.
            if (mouse->button() == Qt::LeftButton &&
                cellButtonRect(option.rect).contains(mouse->position().toPoint())) {
                grid_->buttonClicked(index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (!grid_->AllowUpdate() || index.column() >= grid_->ColumnCount() ||
            grid_->Columns(index.column()).Locked() || grid_->Columns(index.column()).DataField().isEmpty())
            return nullptr;
        // Asked last, because it raises BeforeColEdit and remembers the cell for closeEditor; a
        // cell that cannot be edited anyway raises no event.
        if (!grid_->beforeColEdit(index))
            return nullptr;
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        // textEdited reports typing only, so the text that setEditorData puts in does not count as
        // a change.
        QObject::connect(editor, &QLineEdit::textEdited, grid_, [grid = grid_] { grid->editorTextChanged(); });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            return;
        // The editor gets the edit form of the value, not the cell's shown text; commitCellText
        // compares with the same form to see whether anything was changed.
        edit->setText(grid_->Columns(index.column()).editTextOf(index.data(Qt::EditRole)));
        // Installed after the delegate's own filter, so the grid sees typed keys first.
        edit->installEventFilter(grid_);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The given model is passed by: writing through the grid brings in the conversion, the
        // column events and the hooks.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            grid_->commitCellText(index.row(), index.column(), edit->text());
    }

private:
    bool hasButton(const QModelIndex &index) const
    {
        // Only the current cell of a Button column has the button. paint and editorEvent share
        // this test, so what is drawn is also what can be clicked.
        return index.isValid() && index.column() < grid_->ColumnCount() && grid_->Columns(index.column()).Button() &&
               index == grid_->currentIndex();
    }

    DataGrid *grid_;
};

} // namespace

// ---------------------------------------------------------------------------------------
// DataGridColumn

DataGridColumn::DataGridColumn(DataGrid *grid, const QString &field, const QString &caption)
    : grid_(grid), dataField_(field), caption_(caption.isEmpty() ? field : caption)
{
}

// Searched on each call, because adding and removing columns shifts the positions; -1 when the
// grid does not hold this column.
int DataGridColumn::ColIndex() const
{
    for (size_t i = 0; i < grid_->columns_.size(); ++i)
        if (grid_->columns_[i].get() == this)
            return int(i);
    return -1;
}

void DataGridColumn::setDataField(const QString &field)
{
    dataField_ = field;
    grid_->syncFields();
}

void DataGridColumn::setCaption(const QString &caption)
{
    caption_ = caption;
    grid_->applyLayout();
}

void DataGridColumn::setWidth(double twips)
{
    width_ = twips;
    // A width set by hand ends the fitting, or applyLayout would measure the content and replace
    // it at once.
    fitsContent_ = false;
    grid_->applyLayout();
}

void DataGridColumn::setFitsContent(bool fits)
{
    fitsContent_ = fits;
    grid_->applyLayout();
}

void DataGridColumn::setAlignment(int alignment)
{
    alignment_ = alignment;
    // initStyleOption asks for the alignment at each paint, so a repaint is enough.
    grid_->viewport()->update();
}

void DataGridColumn::setNumberFormat(const QString &pattern)
{
    numberFormat_ = pattern;
    grid_->viewport()->update();
}

void DataGridColumn::setFalseWord(const QString &word)
{
    falseWord_ = word;
    grid_->viewport()->update();
}

void DataGridColumn::setTrueWord(const QString &word)
{
    trueWord_ = word;
    grid_->viewport()->update();
}

void DataGridColumn::setVisible(bool visible)
{
    visible_ = visible;
    grid_->applyLayout();
}

void DataGridColumn::setButton(bool button)
{
    button_ = button;
    grid_->viewport()->update();
}

QVariant DataGridColumn::Value() const
{
    // The row is that of the model's current record, not of the view's cell, which may stand on
    // the empty last row.
    const int row = grid_->model_->currentRow();
    return row < 0 ? QVariant() : grid_->model_->value(row, ColIndex());
}

void DataGridColumn::setValue(const QVariant &value)
{
    // Unlike setText, this takes the value as it is: no conversion from text, no BeforeColUpdate
    // or AfterColUpdate, and no beginEdit hook.
    grid_->writeCurrentValue(ColIndex(), value);
}

QString DataGridColumn::Text() const
{
    return textOf(Value());
}

void DataGridColumn::setText(const QString &text)
{
    const int row = grid_->model_->currentRow();
    // Goes the way of typed text, with its conversion and events; without a current record nothing
    // happens.
    if (row >= 0)
        grid_->commitCellText(row, ColIndex(), text);
}

QString DataGridColumn::textOf(const QVariant &value) const
{
    // A null value in a yes/no column shows neither word, so it can be told from false.
    if (!value.isValid() || value.isNull())
        return QString();
    if (isYesNo())
        return truthOf(value) ? trueWord_ : falseWord_;
    return displayText(value, numberFormat_);
}

QString DataGridColumn::editTextOf(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (isYesNo())
        return truthOf(value) ? trueWord_ : falseWord_;
    // Numbers are edited without the column's number format, so rounding done for display does not
    // find its way into the record.
    if (isNumber(value))
        return vb::CStr(value.toDouble(), displayLocale());
    return displayText(value);
}

// ---------------------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), model_(new RecordsetModel(this))
{
    setModel(model_);
    setItemDelegate(new DataGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
    // Called for its side effects: it also turns off the view's edit triggers and tells the model
    // to show no empty last row.
    setAllowUpdate(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { emit HeadClick(section); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Keeps the width the user drags. Hiding a column reports size 0, which is passed over so
        // that the column has its width when shown again.
        if (section < ColumnCount() && size > 0 && !isColumnHidden(section))
            columns_[size_t(section)]->width_ = pixelsToTwips(size);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The layout comes first, since followRecordset looks for a visible column. A reset also
        // clears the view's current cell, so the row is selected again.
        applyLayout();
        followRecordset(model_->currentRow());
    });
    connect(model_, &RecordsetModel::currentRowChanged, this, &DataGrid::followRecordset);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSource(DataControl *dataControl)
{
    for (const auto &c : sourceConnections_)
        disconnect(c);
    sourceConnections_.clear();
    dataControl_ = dataControl;
    if (dataControl) {
        // Only a newly bound recordset rebuilds the grid; other notifications go straight to the
        // model.
        sourceConnections_ << connect(dataControl, &DataControl::recordsetBound, this, &DataGrid::rebind);
        sourceConnections_ << connect(dataControl, &DataControl::recordsetNotified, model_,
                                      &RecordsetModel::recordsetNotified);
    }
    rebind();
}

DataGridColumn &DataGrid::Columns(int index)
{
    if (index < 0 || index >= ColumnCount())
        throw ControlError::outOfRange(QStringLiteral("column of the grid ") + objectName(), index);
    return *columns_[size_t(index)];
}

DataGridColumn &DataGrid::Columns(const QString &name)
{
    // Field names are searched through all columns before any caption, so a field name wins over
    // an equal caption further left.
    for (const auto &c : columns_)
        if (c->dataField_.compare(name, Qt::CaseInsensitive) == 0)
            return *c;
    for (const auto &c : columns_)
        if (c->caption_.compare(name, Qt::CaseInsensitive) == 0)
            return *c;
    throw ControlError::notFound(QStringLiteral("column \"%1\" of the grid %2").arg(name, objectName()));
}

DataGridColumn &DataGrid::addColumn(const QString &dataField, const QString &caption, int index)
{
    // An index outside 0 to ColumnCount() appends the column.
    if (index < 0 || index > ColumnCount())
        index = ColumnCount();
    auto column = std::unique_ptr<DataGridColumn>(new DataGridColumn(this, dataField, caption));
    // The grid owns the columns by pointer, so the returned reference survives later insertions;
    // it ends when the column is removed or rebind makes the columns anew.
    DataGridColumn *added = column.get();
    columns_.insert(columns_.begin() + index, std::move(column));
    syncFields();
    return *added;
}

void DataGrid::removeColumn(int index)
{
    Columns(index); // raises for a column the grid lacks
    columns_.erase(columns_.begin() + index);
    syncFields();
}

void DataGrid::ClearFields()
{
    columns_.clear();
    syncFields();
}

void DataGrid::ReBind()
{
    rebind();
}

void DataGrid::setAllowAddNew(bool allow)
{
    allowAddNew_ = allow;
    // The empty last row needs both permissions, so both setters work it out again.
    model_->setAddRow(allowAddNew_ && allowUpdate_);
}

bool DataGrid::onAddRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && model_->isAddRow(current.row());
}

bool DataGrid::beforeColEdit(const QModelIndex &index)
{
    bool cancel = false;
    emit BeforeColEdit(index.column(), cancel);
    if (cancel)
        return false;
    // Remembered only when no handler has cancelled; closeEditor uses it to know its cell and
    // whether to raise AfterColEdit.
    editColumn_ = index.column();
    editIndex_ = index;
    return true;
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Taken and cleared before anything else, so a second call during the closing finds -1 and
    // does not raise AfterColEdit again.
    const int column = editColumn_;
    editColumn_ = -1;
    if (editIndex_.isValid() && indexWidget(editIndex_) == editor) {
        QTableView::closeEditor(editor, hint);
    } else if (editor) {
        // the rows were read again while the value was taken: the view has let the editor go
        editor->hide();
        // Deleted later, because this can run inside one of the editor's own events.
        editor->deleteLater();
    }
    if (column >= 0)
        emit AfterColEdit(column);
}

void DataGrid::setAllowUpdate(bool allow)
{
    allowUpdate_ = allow;
    model_->setAddRow(allowAddNew_ && allowUpdate_);
    setEditTriggers(allow ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                          : QAbstractItemView::NoEditTriggers);
}

// Counted from the topmost visible row: with row 10 at the top, current row 12 gives 2, and row 7,
// scrolled out above, gives -3. A view without rows has rowAt(0) == -1, which is taken as 0.
int DataGrid::Row() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return -1;
    return current.row() - std::max(0, rowAt(0));
}

void DataGrid::setRow(int row)
{
    // The same base as Row(): with row 10 at the top, 2 means row 12. A negative number is
    // accepted as long as the target exists.
    const int target = std::max(0, rowAt(0)) + row;
    if (target < 0 || target >= model_->rowCount())
        throw ControlError(errInvalidPropertyValue, QStringLiteral("Invalid row number: %1").arg(row));
    // This ends in currentChanged, so a pending edit is written and the recordset moves, just as
    // for a click.
    setCurrentIndex(model_->index(target, std::max(0, Col())));
}

int DataGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void DataGrid::setCol(int col)
{
    if (col < 0 || col >= ColumnCount())
        throw ControlError(errInvalidPropertyValue, QStringLiteral("Invalid column number: %1").arg(col));
    // Stays on the recordset's row. Without a current record the column is still checked, but
    // nothing moves.
    const int row = model_->currentRow();
    if (row >= 0)
        setCurrentIndex(model_->index(row, col));
}

int DataGrid::LeftCol() const
{
    return ColumnCount() == 0 ? -1 : columnAt(0);
}

void DataGrid::setLeftCol(int col)
{
    if (col < 0 || col >= ColumnCount())
        throw ControlError(errInvalidPropertyValue, QStringLiteral("Invalid column number: %1").arg(col));
    // Section positions are in pixels, and so is the scroll bar only because the constructor sets
    // ScrollPerPixel.
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(col));
}

QString DataGrid::Text() const
{
    // While a cell is being edited, what has been typed so far counts, not the value in the
    // record.
    if (state() == QAbstractItemView::EditingState)
        if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(currentIndex())))
            return editor->text();
    const int col = Col();
    return col < 0 || col >= ColumnCount() ? QString() : columns_[size_t(col)]->Text();
}

void DataGrid::setCellPicture(const QPixmap &picture)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Pictures are kept by row and column number, not by record, which is why rebind drops them
    // all.
    pictures_.insert({current.row(), current.column()}, picture);
    viewport()->update();
}

QPixmap DataGrid::CellPicture() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? pictureAt(current.row(), current.column()) : QPixmap();
}

QPixmap DataGrid::pictureAt(int row, int column) const
{
    return pictures_.value({row, column});
}

// Takes typed text into the record, in steps whose order matters: convert, create the record if
// the row is the empty last one, ask BeforeColUpdate, take the record through beginEdit, write.
// True also means that there was nothing to write. The record is only changed here;
// writePendingEdit saves it.
bool DataGrid::commitCellText(int row, int column, const QString &text)
{
    if (column < 0 || column >= ColumnCount())
        return false;
    DataGridColumn &col = *columns_[size_t(column)];
    if (col.DataField().isEmpty())
        return false;
    QVariant oldValue = model_->value(row, column);
    const bool newRecord = model_->isAddRow(row);
    if (newRecord && text.trimmed().isEmpty())
        return true; // nothing typed on the empty last row
    // Leaving an untouched editor must raise no events and take no lock, so the text is compared
    // with what the editor was given.
    if (text == col.editTextOf(oldValue) && row == model_->currentRow())
        return true; // left as it was

    const int type = model_->fieldType(column);
    std::optional<QVariant> value;
    // The column's words are matched before the general conversion, which does not know them. With
    // the true word "Yes", typing "yes" gives true in a boolean field and -1 in any other; truthOf
    // reads both as true.
    if (col.isYesNo() && text.compare(col.TrueWord(), Qt::CaseInsensitive) == 0)
        value = type == db::adBoolean ? QVariant(true) : QVariant(-1);
    else if (col.isYesNo() && text.compare(col.FalseWord(), Qt::CaseInsensitive) == 0)
        value = type == db::adBoolean ? QVariant(false) : QVariant(0);
    else
        value = valueFromText(text, type);
    // Checked before a new record is made, so text that does not fit the field creates none.
    if (!value) {
        reportError(13, QStringLiteral("Type mismatch"));
        return false;
    }
    if (newRecord) {
        // the record is created first, and the value goes into it
        if (!addRow_ || !addRow_())
            return false;
        // The new record need not stand where the empty row was, so the row is asked for again,
        // and the old value is read from the new record.
        row = model_->currentRow();
        if (row < 0)
            return false;
        oldValue = model_->value(row, column);
    }
    bool cancel = false;
    // Held only while the handlers of BeforeColUpdate run.
    typedText_ = text;
    emit BeforeColUpdate(column, oldValue, cancel);
    typedText_.clear();
    if (cancel)
        return false;
    try {
        // Runs for the first value only: once the edit is under way, recordEditPending() is true
        // and later cells go straight to the write. The model moves first, so that the hook finds
        // the right record current.
        if (hooks_.beginEdit && !recordEditPending()) {
            // the record is taken (its lock) before its first typed value
            model_->moveToRow(row);
            if (!hooks_.beginEdit())
                return false;
            // Asked for again in case the hook has changed the rows; a negative row means the
            // record is gone.
            row = model_->currentRow();
            if (row < 0)
                return false;
        }
        model_->writeValue(row, column, *value);
    } catch (const db::DbException &e) {
        reportError(e.number(), e.error().description);
        return false;
    }
    dataChanged_ = true;
    emit AfterColUpdate(column);
    return true;
}

bool DataGrid::writeCurrentValue(int column, const QVariant &value)
{
    const int row = model_->currentRow();
    // A column that has left the grid arrives as -1 from ColIndex and is reported like a missing
    // row.
    if (row < 0 || column < 0 || column >= ColumnCount()) {
        reportError(db::adErrNoCurrentRecord, QStringLiteral("The grid has no current row."));
        return false;
    }
    try {
        model_->writeValue(row, column, value);
    } catch (const db::DbException &e) {
        reportError(e.number(), e.error().description);
        return false;
    }
    dataChanged_ = true;
    return true;
}

void DataGrid::rebind()
{
    db::RecordsetPtr rs = dataControl_ ? dataControl_->Recordset() : nullptr;
    // Columns are made from the recordset's fields unless a layout is held. A held layout without
    // columns is filled all the same, and a null recordset leaves the columns as they are.
    if (rs && (!holdLayout_ || columns_.empty())) {
        columns_.clear();
        try {
            if (rs->State() == db::adStateOpen)
                for (const db::ColumnInfo &info : rs->columns())
                    columns_.push_back(std::unique_ptr<DataGridColumn>(new DataGridColumn(this, info.name, info.name)));
        } catch (const db::DbException &) {
        }
    }
    pictures_.clear();
    dataChanged_ = false;
    QStringList fields;
    for (const auto &c : columns_)
        fields << c->dataField_;
    // columns_ must be complete by now, because a reset of the model runs applyLayout, which pairs
    // columns with sections by number.
    model_->setFields(fields);
    model_->setRecordset(rs);
}

void DataGrid::syncFields()
{
    QStringList fields;
    for (const auto &c : columns_)
        fields << c->dataField_;
    // New fields reset the model, and the reset handler does the layout. With the same fields
    // there is no such reset, so the layout is called directly, for instance after a caption
    // differs.
    if (fields != model_->fields())
        model_->setFields(fields);
    else
        applyLayout();
}

void DataGrid::applyLayout()
{
    QStringList captions;
    for (const auto &c : columns_)
        captions << c->caption_;
    model_->setHeaderTexts(captions);
    for (int i = 0; i < ColumnCount(); ++i) {
        const DataGridColumn &c = *columns_[size_t(i)];
        setColumnHidden(i, !c.visible_);
        // A hidden column is not resized and keeps its stored width.
        if (c.visible_) {
            const double width = c.fitsContent_ ? pixelsToTwips(contentWidth(i)) : c.width_;
            // resizeSection reports back through sectionResized
            horizontalHeader()->resizeSection(i, std::max(0, twipsToPixels(width)));
            // The section takes whole pixels, and the sectionResized handler stores that rounded
            // width. At 15 twips to a pixel, 1000 twips would turn into 990 or 1005, so the exact
            // width is put back.
            columns_[size_t(i)]->width_ = width;
        }
    }
}

int DataGrid::contentWidth(int column) const
{
    // the caption, and the texts of the rows a window shows at first
    constexpr int rowsMeasured = 100;
    constexpr int widest = 480;
    const DataGridColumn &c = *columns_[size_t(column)];
    const QFontMetrics header(horizontalHeader()->font());
    int width = header.horizontalAdvance(c.caption_) + 2 * header.averageCharWidth() + 8;
    const QFontMetrics cells(font());
    // Without rows the caption alone decides the width.
    const int rows = std::min(model_->rowCount(), rowsMeasured);
    for (int row = 0; row < rows; ++row)
        width = std::max(width, cells.horizontalAdvance(c.textOf(model_->value(row, column))) + 12);
    if (c.button_)
        width += cellButtonWidth;
    // The limit covers the button as well: a text of 500 pixels gives 500 + 12 + 16 = 528 and is
    // cut to 480.
    return std::min(width, widest);
}

void DataGrid::followRecordset(int row)
{
    // While this is set, currentChanged only raises RowColChange; the recordset is already on the
    // row and must not be moved or written.
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        int col = currentIndex().isValid() ? currentIndex().column() : -1;
        // The view's column is kept while it can be seen; otherwise the first visible one is
        // taken: with columns 0 and 1 hidden, column 2. The search stops at the last column even
        // if that is hidden too.
        if (col < 0 || col >= model_->columnCount() || isColumnHidden(col)) {
            col = 0;
            while (col + 1 < model_->columnCount() && isColumnHidden(col))
                ++col;
        }
        const QModelIndex target = model_->index(row, col);
        // Skipped when already there, which spares a needless RowColChange.
        if (currentIndex() != target)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    } else if (selectionModel()) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    }
    syncing_ = false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Moving off a row commits its open cell editor here (Qt's own handling).
    QTableView::currentChanged(current, previous);
    const int lastRow = previous.isValid() ? previous.row() : -1;
    const int lastCol = previous.isValid() ? previous.column() : -1;
    if (syncing_) {
        emit RowColChange(lastRow, lastCol);
        return;
    }
    if (current.isValid() && model_->isAddRow(current.row())) {
        // the empty last row is no record: the row left is written, the records stay
        if (recordEditPending()) {
            if (!writePendingEdit()) {
                // The write was refused, so the view returns to the record. That move raises its
                // own RowColChange, hence the return without another.
                followRecordset(model_->currentRow());
                return;
            }
            // The write may have changed the number of rows, so the empty row is found afresh as
            // the last one.
            const QModelIndex addRow = model_->index(model_->rowCount() - 1, current.column());
            if (currentIndex() != addRow) {
                syncing_ = true;
                selectionModel()->setCurrentIndex(addRow, QItemSelectionModel::ClearAndSelect);
                syncing_ = false;
            }
        }
        emit RowColChange(lastRow, lastCol);
        return;
    }
    if (current.isValid() && current.row() != model_->currentRow()) {
        db::RecordsetPtr rs = model_->recordset();
        try {
            // Leaving a row writes its changes; a refused write keeps the grid on the row,
            // showing what the database holds.
            if (recordEditPending()) {
                // Read before the write, while the row number still names the record the user went
                // to.
                const QVariantList target = model_->keyOfRow(current.row());
                if (!writePendingEdit()) {
                    followRecordset(model_->currentRow());
                    return;
                }
                // the write may have read the list again: the row is found by its key, or
                // by its place when the records have none
                if (target.isEmpty() || !rs || rs->State() != db::adStateOpen || !rs->seekKey(target))
                    model_->moveToRow(current.row());
            } else {
                model_->moveToRow(current.row());
            }
            // The flag belonged to the row just left.
            dataChanged_ = false;
        } catch (const db::DbException &e) {
            reportError(e.number(), e.error().description);
            followRecordset(model_->currentRow());
            return;
        }
    }
    emit RowColChange(lastRow, lastCol);
}

// An edit can be held by the owner, who says so through holdsEdit, or by the recordset itself. A
// recordset that fails to answer counts as having none.
bool DataGrid::recordEditPending() const
{
    if (hooks_.holdsEdit && hooks_.holdsEdit())
        return true;
    db::RecordsetPtr rs = model_->recordset();
    try {
        return rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone;
    } catch (const db::DbException &) {
        return false;
    }
}

bool DataGrid::hasPendingEdit() const
{
    // An open editor counts even if nothing has been typed in it yet.
    return state() == QAbstractItemView::EditingState || recordEditPending();
}

void DataGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // commitData leads through the delegate's setModelData to commitCellText; it has to come
        // before the closing, which does not write by itself.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// True means the row may be left, and that includes having nothing to write. False means the write
// was refused and the edit may still be open, so callers stay on the row.
bool DataGrid::writePendingEdit()
{
    // Comes before the test below, because the editor's value may be what starts the edit.
    commitOpenEditor();
    if (!recordEditPending())
        return true;
    // The hook takes the place of Update() altogether; when it returns false, no error is reported
    // here.
    if (hooks_.writeEdit) {
        const bool written = hooks_.writeEdit();
        if (written)
            dataChanged_ = false;
        return written;
    }
    try {
        model_->recordset()->Update();
        dataChanged_ = false;
        return true;
    } catch (const db::DbException &e) {
        reportError(e.number(), e.error().description);
        return false;
    }
}

void DataGrid::discardPendingEdit()
{
    if (state() == QAbstractItemView::EditingState)
        if (QWidget *editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (hooks_.discardEdit) {
        hooks_.discardEdit();
    } else if (db::RecordsetPtr rs = model_->recordset()) {
        try {
            if (rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone)
                rs->CancelUpdate();
        } catch (const db::DbException &e) {
            reportError(e.number(), e.error().description);
        }
    }
    dataChanged_ = false;
    // Shows the values the recordset now holds, also after a cancel that failed and was reported.
    model_->reload();
}

// Offers a key to the KeyPress handlers, who may change its code. Returns the event itself when
// the code is unchanged, null when a handler sets it to 0, or a new event for another code: a
// comma (44) turned into 46 comes back as a key with the text ".". The new event belongs to
// replacement, which the caller must keep until the key is handled.
QKeyEvent *DataGrid::filterKey(QKeyEvent *event, std::unique_ptr<QKeyEvent> &replacement)
{
    const int original = keyAsciiOf(event);
    if (original == 0)
        return event;
    int key = original;
    emit KeyPress(key);
    if (key == 0)
        return nullptr;
    if (key == original)
        return event;
    replacement = std::make_unique<QKeyEvent>(QEvent::KeyPress, qtKeyOf(key), event->modifiers(),
                                              key >= 32 ? QString(QChar(key)) : QString());
    return replacement.get();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // This key has been through filterKey already and must not raise KeyPress a second time.
    if (event == passingKey_) {
        QTableView::keyPressEvent(event);
        return;
    }
    std::unique_ptr<QKeyEvent> replacement;
    QKeyEvent *pass = filterKey(event, replacement);
    if (!pass) {
        // Accepted, so that a key the handler swallowed does not go up to the parent widget.
        event->accept();
        return;
    }
    // The same event goes on to a cell editor the key opens: the editor's filter lets it by.
    passingKey_ = pass;
    QTableView::keyPressEvent(pass);
    passingKey_ = nullptr;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only line edits lying directly in the viewport are cell editors; others keep their keys.
    if (event->type() == QEvent::KeyPress && event != passingKey_ && qobject_cast<QLineEdit *>(watched) &&
        static_cast<QWidget *>(watched)->parentWidget() == viewport()) {
        auto *key = static_cast<QKeyEvent *>(event);
        std::unique_ptr<QKeyEvent> replacement;
        QKeyEvent *pass = filterKey(key, replacement);
        if (!pass)
            return true;
        if (pass != key) {
            passingKey_ = pass;
            // The editor gets the replacement, and returning true stops the original. The nested
            // call of this filter knows the replacement by passingKey_ and lets it by.
            QApplication::sendEvent(watched, pass);
            passingKey_ = nullptr;
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    // The view handles the press first, so handlers of MouseDown find the clicked cell already
    // current.
    QTableView::mousePressEvent(event);
    emit MouseDown(mouseButtonOf(event->button()), shiftStateOf(event->modifiers()));
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    emit MouseUp(mouseButtonOf(event->button()), shiftStateOf(event->modifiers()));
}

void DataGrid::reportError(long number, const QString &description)
{
    // A handler that sets the response to 0 takes over the report. Otherwise the data control
    // raises its own Error event, where the display can still be cancelled; a grid without one
    // goes straight to the default report.
    int response = 1;
    emit Error(number, response);
    if (response == 0)
        return;
    if (dataControl_)
        dataControl_->reportError(number, description);
    else
        showDataError(number, description);
}

} // namespace ui
