#pragma once
// Check boxes bound to truth fields of a data control's current record: they show the
// record's values whenever a recordset is bound or the record changes, and a click by the
// user writes -1 (ticked) or 0 into the field as a pending edit, saved with the record.

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QCheckBox;
namespace ui
{
class DataControl;
}

class BoundCheckBoxes : public QObject
{
    Q_OBJECT
public:
    BoundCheckBoxes(ui::DataControl *data, QObject *parent);

    // Binds the box to the field; its clicks write the field from then on.
    void add(QCheckBox *box, const QString &field);
    // Sets every box from the current record (unticked without one; a null field is false).
    void showRecord();

private:
    void write(QCheckBox *box, bool checked);

    ui::DataControl *data_;
    QList<QPair<QCheckBox *, QString>> boxes_;
};
