/*
 * Serves table cells from two cursors over the same records: the recordset supplies the current
 * row, so pending edits show, and a clone is positioned for the other rows. rebuild() makes the
 * clone and caches the row count, the add state, the filter, the sort and the field positions.
 * findCurrentRow() depends on that cache, so it runs after a rebuild. recordsetNotified() compares
 * the cache with the recordset's present state and chooses between a model reset and plain
 * dataChanged signals. Database errors while reading become empty results, whereas those in
 * moveToRow() and writeValue() reach the caller.
 */
#include "platform/ui/RecordsetModel.h"

namespace ui
{

RecordsetModel::RecordsetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(db::RecordsetPtr recordset)
{
    beginResetModel();
    rs_ = std::move(recordset);
    rebuild();
    endResetModel();
    currentRow_ = findCurrentRow();
    emit currentRowChanged(currentRow_);
}

void RecordsetModel::setFields(const QStringList &fields)
{
    beginResetModel();
    fields_ = fields;
    rebuild();
    endResetModel();
}

void RecordsetModel::setHeaderTexts(const QStringList &texts)
{
    headerTexts_ = texts;
    // With no columns the last section would be -1, which is not a valid range to announce.
    if (!fields_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(fields_.size()) - 1);
}

// Only the row count changes here, so the records are not read again; the reset makes the views
// ask for rowCount() anew.
void RecordsetModel::setAddRow(bool shown)
{
    if (shown == addRow_)
        return;
    beginResetModel();
    addRow_ = shown;
    endResetModel();
    currentRow_ = findCurrentRow();
    emit currentRowChanged(currentRow_);
}

void RecordsetModel::reload()
{
    beginResetModel();
    rebuild();
    endResetModel();
    currentRow_ = findCurrentRow();
    emit currentRowChanged(currentRow_);
}

// Callers wrap this in beginResetModel() and endResetModel(), because the row count and the clone
// change together. A closed or absent recordset leaves no clone and no rows.
void RecordsetModel::rebuild()
{
    reader_.reset();
    count_ = 0;
    adding_ = false;
    filter_.clear();
    sort_.clear();
    fieldIndexes_.clear();
    if (rs_ && rs_->State() == db::adStateOpen) {
        try {
            // The clone sees the same rows; it starts unfiltered and unsorted.
            reader_ = rs_->Clone();
            filter_ = rs_->Filter();
            sort_ = rs_->Sort();
            if (!filter_.isEmpty())
                reader_->setFilter(filter_);
            if (!sort_.isEmpty())
                reader_->setSort(sort_);
            // A negative record count is taken as no rows.
            count_ = std::max(0, reader_->RecordCount());
            adding_ = rs_->EditMode() == db::adEditAdd;
            for (const QString &name : fields_)
                fieldIndexes_ << (name.isEmpty() ? -1 : rs_->fields().indexOf(name));
        } catch (const db::DbException &) {
            // A failure at any step drops the clone and the count together, so later reads stop at
            // their reader_ test.
            reader_.reset();
            count_ = 0;
        }
    }
    // fieldIndexes_ keeps one entry per column even when the recordset was closed or the loop
    // stopped halfway; in those cases each column counts as unbound.
    if (fieldIndexes_.size() != fields_.size()) {
        fieldIndexes_.clear();
        for (qsizetype i = 0; i < fields_.size(); ++i)
            fieldIndexes_ << -1;
    }
}

int RecordsetModel::findCurrentRow() const
{
    if (!rs_ || !reader_)
        return -1;
    try {
        // A record being added has no position among the counted rows. With 5 records it is row 5,
        // the one after rows 0 to 4.
        if (rs_->EditMode() == db::adEditAdd)
            return count_;
        if (rs_->Bof() || rs_->Eof())
            return -1;
        // The bookmark carries the position over to the clone, which then reports its place under
        // the same filter and sort. Positions start at 1 and rows at 0, so position 3 is row 2.
        reader_->setBookmark(rs_->Bookmark());
        return reader_->AbsolutePosition() - 1;
    } catch (const db::DbException &) {
        return -1;
    }
}

int RecordsetModel::fieldIndex(int column) const
{
    return fieldIndexes_.value(column, -1);
}

void RecordsetModel::recordsetNotified(int reason)
{
    if (!rs_)
        return;
    // These reasons force a reset outright; for other reasons the cached state decides.
    bool reset = reason == db::adRsnRequery || reason == db::adRsnAddNew || reason == db::adRsnDelete;
    try {
        if (rs_->State() != db::adStateOpen) {
            reset = true;
        } else {
            const bool addingNow = rs_->EditMode() == db::adEditAdd;
            // A changed filter, sort or add state makes the clone's rows differ from those the
            // recordset shows, so the clone has to be made again.
            if (addingNow != adding_ || rs_->Filter() != filter_ || rs_->Sort() != sort_)
                reset = true;
            else if (reason == db::adRsnUpdate && reader_ && std::max(0, reader_->RecordCount()) != count_)
                reset = true;
        }
    } catch (const db::DbException &) {
        reset = true;
    }

    // Kept because currentRow_ is overwritten below, and the row that was left needs a repaint as
    // well as the row entered.
    const int before = currentRow_;
    if (reset) {
        beginResetModel();
        rebuild();
        endResetModel();
    } else if (reason == db::adRsnUpdate || reason == db::adRsnUndoUpdate) {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)));
    }
    // This follows the rebuild, since the row is looked up in the new clone, and precedes the
    // signals below, since value() uses currentRow_ to pick its source.
    currentRow_ = findCurrentRow();
    if (!reset && before != currentRow_ && columnCount() > 0) {
        // The row left is read from the clone again, the row entered from the recordset.
        if (before >= 0 && before < rowCount())
            emit dataChanged(index(before, 0), index(before, columnCount() - 1));
        if (currentRow_ >= 0)
            emit dataChanged(index(currentRow_, 0), index(currentRow_, columnCount() - 1));
    }
    if (reset || before != currentRow_)
        emit currentRowChanged(currentRow_);
}

QVariant RecordsetModel::value(int row, int column) const
{
    const int field = fieldIndex(column);
    if (field < 0 || !rs_ || !reader_ || row < 0 || row >= rowCount() || isAddRow(row))
        return QVariant();
    try {
        // This also covers the record being added, whose row equals count_ and which the clone is
        // not asked for.
        if (row == currentRow_)
            return rs_->fields().Item(field).Value();
        reader_->setAbsolutePosition(row + 1);
        return reader_->fields().Item(field).Value();
    } catch (const db::DbException &) {
        return QVariant();
    }
}

// The type comes from the recordset's column list at the same position that fieldIndex() gives, so
// no record needs to be current.
int RecordsetModel::fieldType(int column) const
{
    const int field = fieldIndex(column);
    if (field < 0 || !rs_)
        return db::adEmpty;
    const QList<db::ColumnInfo> columns = rs_->columns();
    return field < columns.size() ? columns.at(field).type : int(db::adEmpty);
}

QVariantList RecordsetModel::keyOfRow(int row) const
{
    // The limit is count_ and not rowCount(), so neither the record being added nor the empty add
    // row yields a key.
    if (!rs_ || !reader_ || row < 0 || row >= count_)
        return {};
    try {
        if (row == currentRow_)
            return rs_->recordKey();
        reader_->setAbsolutePosition(row + 1);
        return reader_->recordKey();
    } catch (const db::DbException &) {
        return {};
    }
}

void RecordsetModel::moveToRow(int row)
{
    if (!rs_ || !reader_ || row == currentRow_ || row < 0 || row >= count_)
        return;
    // The clone finds the record first and its bookmark then moves the recordset. currentRow_ is
    // not touched here; it follows when recordsetNotified() is called for the move.
    reader_->setAbsolutePosition(row + 1);
    rs_->setBookmark(reader_->Bookmark());
}

void RecordsetModel::writeValue(int row, int column, const QVariant &value)
{
    const int field = fieldIndex(column);
    if (field < 0 || !rs_)
        return;
    // For the current row this returns at once, so a record being added receives the value without
    // any move.
    moveToRow(row);
    rs_->fields().Item(field).setValue(value);
    if (currentRow_ >= 0 && currentRow_ < rowCount())
        emit dataChanged(index(currentRow_, 0), index(currentRow_, std::max(0, columnCount() - 1)));
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // At most one extra row exists, because hasAddRow() is false while adding_ is set: 5 records
    // give 6 rows in either case.
    return count_ + (adding_ || hasAddRow() ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // Display and edit roles both get the raw field value; no formatting happens in the model.
    return value(index.row(), index.column());
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && fieldIndex(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // A text present in the list is used even when it is empty; the field name serves only
    // sections beyond the list's end.
    if (orientation == Qt::Horizontal)
        return section < headerTexts_.size() ? headerTexts_.at(section) : fields_.value(section);
    return QVariant();
}

} // namespace ui
