/*
 * Keeps a set of check boxes in step with the current record of one data control. Record changes
 * reach the boxes through showRecord, and the user's clicks go back into the recordset through
 * write, with the list of box and field pairs serving both directions.
 */
#include "shell/BoundCheckBoxes.h"

#include "core/windows/BoundData.h"
#include "platform/widgets/DataControl.h"

#include <QCheckBox>

namespace
{

} // namespace

BoundCheckBoxes::BoundCheckBoxes(ui::DataControl *data, QObject *parent) : QObject(parent), data_(data)
{
    connect(data, &ui::DataControl::recordsetBound, this, &BoundCheckBoxes::showRecord);
    connect(data, &ui::DataControl::recordsetNotified, this, [this](int reason) {
        // the boxes' own writes change nothing they show
        if (reason != db::adRsnUpdate)
            showRecord();
    });
}

void BoundCheckBoxes::add(QCheckBox *box, const QString &field)
{
    boxes_ << qMakePair(box, field);
    // The clicked signal comes from the user's clicks and not from setChecked, so showRecord can
    // set a box without starting a write.
    connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { write(box, checked); });
    showRecord();
}

void BoundCheckBoxes::showRecord()
{
    const db::RecordsetPtr rs = data_->Recordset();
    for (const auto &[box, field] : std::as_const(boxes_)) {
        bool ticked = false;
        try {
            if (rs && rs->hasCurrentRecord()) {
                const QVariant value = rs->value(field);
                ticked = !value.isNull() && value.toDouble() != 0;
            }
        } catch (const std::exception &) {
            // A field that cannot be read leaves its own box unticked, and the loop goes on to the
            // others.
            ticked = false;
        }
        box->setChecked(ticked);
    }
}

void BoundCheckBoxes::write(QCheckBox *box, bool checked)
{
    const db::RecordsetPtr rs = data_->Recordset();
    if (!rs || !rs->hasCurrentRecord())
        return;
    for (const auto &[bound, field] : std::as_const(boxes_))
        if (bound == box)
            AggRecAdo(11, rs, field, checked ? -1 : 0);
}
