#pragma once
// What the opener of a party's schedule window (VisSospesi, among the accounting windows)
// needs of the window, which is a lookup window: the window provides these members. The
// lookup windows that offer the schedule ask the accounting windows to open it by key
// (core/WindowRequests.h).

#include "platform/db/Recordset.h"

#include <QString>

class QWidget;
namespace ui
{
class DataControl;
class DataGrid;
} // namespace ui

class SospesiWindow
{
public:
    virtual ~SospesiWindow() = default;
    virtual QWidget *widget() = 0;
    virtual ui::DataControl *partyData() = 0;      // DatCF
    virtual ui::DataControl *instalmentData() = 0; // DatScad
    virtual ui::DataGrid *instalmentGrid() = 0;    // GridScad
    // The third tool and the boxes of the credit line, unpaid total and unpaid count.
    virtual void setEditing(bool editing) = 0;
    virtual void showModal() = 0;
    virtual void unload() = 0;
};

// The request that opens the schedule window on the party (VisSospesi's arguments).
using ScheduleWindowRequest = void(SospesiWindow &window, const db::RecordsetPtr &party, int partyCode,
                                   const QString &subject, bool editing);
inline QString scheduleWindowKey()
{
    return QStringLiteral("VisSospesi");
}
