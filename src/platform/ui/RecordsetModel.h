#pragma once
// The rows of a recordset as a Qt table model, for the bound grid and the list of a bound
// combo. One model column per field name given (an empty name is a column bound to no
// field). Rows are the records the recordset shows through its filter and sort; while a
// record is being added it is one more row at the end. The row of the recordset's current
// record is tracked (currentRow), and values of that row are read from the recordset
// itself, so that a change not yet written shows.
//
// The model reads the other rows through a clone of the recordset, so reading never moves
// the recordset. The owner passes every notification of the recordset (move-complete
// reasons) to recordsetNotified().

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace ui
{

class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordsetModel(QObject *parent = nullptr);

    void setRecordset(db::RecordsetPtr recordset);
    db::RecordsetPtr recordset() const { return rs_; }
    void setFields(const QStringList &fields);
    QStringList fields() const { return fields_; }
    // Header texts of the columns; a column without one shows its field name.
    void setHeaderTexts(const QStringList &texts);

    // The row of the current record; -1 when there is none (BOF, EOF, a deleted record).
    int currentRow() const { return currentRow_; }
    // The value of a cell; Null for a column bound to no field or a row that is gone.
    QVariant value(int row, int column) const;
    // The data type of a column's field (FieldType.h); adEmpty for an unbound column.
    int fieldType(int column) const;
    // The key of the record of `row` (Recordset::recordKey); empty when there is none.
    QVariantList keyOfRow(int row) const;
    // Moves the recordset to the record of `row`. Throws db::DbException.
    void moveToRow(int row);
    // Writes a column's field in the record of `row`, moving there first; the record is
    // saved when the recordset leaves it. Throws db::DbException.
    void writeValue(int row, int column, const QVariant &value);

    // An empty row after the records (the grid's new-record row), shown while the
    // recordset is open and no record is being added. It reads as Null and belongs to no
    // record: typing there is for the grid's owner to turn into a record.
    void setAddRow(bool shown);
    bool addRowShown() const { return addRow_; }
    bool isAddRow(int row) const { return hasAddRow() && row == count_; }

    // A notification of the recordset with its reason (db::EventReason).
    void recordsetNotified(int reason);
    // Reads the rows again.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Cells of bound columns are editable; whether an editor opens is the view's choice.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);

private:
    void rebuild();
    int findCurrentRow() const;
    int fieldIndex(int column) const;
    bool hasAddRow() const { return addRow_ && !adding_ && reader_ != nullptr; }

    db::RecordsetPtr rs_;
    db::RecordsetPtr reader_;
    QStringList fields_;
    QStringList headerTexts_;
    QList<int> fieldIndexes_;
    int count_ = 0;
    bool adding_ = false;
    bool addRow_ = false;
    int currentRow_ = -1;
    QString filter_;
    QString sort_;
};

} // namespace ui
