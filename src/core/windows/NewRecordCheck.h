#pragma once
// A record made by "Crea" is kept only once the fields its window requires are filled. When
// its detail is left (for the list, or by closing the window) while the new record still
// lacks one, the user is asked (catalogue message 9740, with what is missing): Yes keeps the
// detail open to complete it, No deletes the new record once its lock is released. A record
// the user did not make with "Crea" in this visit of the detail is never asked about.
//
// Wiring in a window: created() after "Crea" has locked the new record on the detail;
// mayLeave() before the lock is left (false: stay on the detail); dropIfDiscarded() after
// the lock has been left and the list reopened on the record.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace ui
{
class DataControl;
}

class NewRecordCheck
{
public:
    // `missing`: the labels of the required fields the data control's current record lacks.
    NewRecordCheck(ui::DataControl *data, const QString &keyField, std::function<QStringList()> missing);

    // The data control's current record was just made by "Crea".
    void created();
    bool pending() const { return pending_; }
    // The detail is about to be left: true to go on (the record is complete, or the user
    // chose to drop it), false to stay and complete it.
    bool mayLeave();
    // Deletes the dropped record once the list shows it again; nothing when none was dropped.
    void dropIfDiscarded();

private:
    ui::DataControl *data_;
    QString keyField_;
    std::function<QStringList()> missing_;
    QVariant key_;
    bool pending_ = false;
    bool discarded_ = false;
};
