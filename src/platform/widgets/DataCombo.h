#pragma once
// The bound combo: its list is one field (ListField) of the records of a row-source data
// control; each entry stands for the value of another field of the same record
// (BoundColumn, the list field when none is named). BoundText is the value of the chosen
// entry. Bound to a data control and a field (DataSource, DataField), it shows the entry
// whose value the current record holds, and the user's choice writes that value into the
// field (saved when the record is left); errors of that write are reported through the
// data control.

#include "platform/widgets/DataControl.h"

#include <QComboBox>
#include <QPointer>

namespace ui
{

class RecordsetModel;

class DataCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DataCombo(QWidget *parent = nullptr);

    DataControl *RowSource() const { return rowSource_; }
    void setRowSource(DataControl *rowSource);
    QString ListField() const { return listField_; }
    void setListField(const QString &field);
    QString BoundColumn() const { return boundColumn_; }
    void setBoundColumn(const QString &field);
    // A field that says what each entry is ("RB" is "RI.BA. 30-60-90"): the open list shows it
    // beside the entry, and the box shows the chosen entry with it ("RB - RI.BA. 30-60-90"),
    // so that entries alike are told apart; Text() stays the entry alone.
    QString DescriptionField() const { return descriptionField_; }
    void setDescriptionField(const QString &field);
    // The description of an entry ("" without a description field).
    QString descriptionOf(int row) const;
    // What the box shows of the chosen entry: the entry, with its description after it.
    QString shownText() const;
    // The value of the chosen entry as text; setting it chooses the entry with that value
    // (leading and trailing blanks aside), or none.
    QString BoundText() const { return boundText_; }
    void setBoundText(const QString &value);

    DataControl *DataSource() const { return dataSource_; }
    void setDataSource(DataControl *dataSource);
    QString DataField() const { return dataField_; }
    void setDataField(const QString &field);
    bool DataChanged() const { return dataChanged_; }
    void setDataChanged(bool changed) { dataChanged_ = changed; }

    // The text shown; setting it chooses the entry with that text (or, in an editable
    // combo, types it).
    QString Text() const { return currentText(); }
    void setText(const QString &text);
    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    // Chooses an entry as the user does (Click, and the write into the bound field).
    void choose(int row);

signals:
    void Click();
    void DblClick();
    void Change();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncFields();
    void layOutList();
    void reloadList();
    void loadFromField();
    void selectBoundText();
    QString boundValueOf(int row) const;

    RecordsetModel *model_;
    QPointer<DataControl> rowSource_;
    QPointer<DataControl> dataSource_;
    QList<QMetaObject::Connection> rowConnections_;
    QList<QMetaObject::Connection> dataConnections_;
    QString listField_;
    QString boundColumn_;
    QString descriptionField_;
    QString dataField_;
    QString boundText_;
    QString tag_;
    bool dataChanged_ = false;
};

} // namespace ui
