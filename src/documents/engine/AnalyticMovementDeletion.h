#pragma once
// The deletion of one analytic movement of a year (header tbMov<yy>, lines tbMovv<yy> of
// CONTABPN), as "Cancella" of the analytic movements window and the range deletion
// "Scarica" do it: the header is locked (a movement another user holds is not waited for),
// a movement posted from the journal (DAANALIT 0) is left alone unless the SERVICE user
// asks, and the lines and the header go in one transaction, so that a failure keeps both.

#include <QString>
#include <QVariant>

namespace db
{
class Connection;
}

enum class AnalyticDeletion {
    Deleted,
    NotFound, // no movement of that number
    Posted,   // written by the posting engine and the user is not SERVICE
    Held,     // another user holds it (with `namesHolder` the lock box has said who)
};

// On `connection` (open, of its own: the deletion commits it). `namesHolder`: a lock
// conflict shows the box that names the holder; otherwise it is only answered. Any other
// failure is rolled back and thrown.
AnalyticDeletion deleteAnalyticMovement(db::Connection &connection, const QString &year, const QVariant &number,
                                        bool namesHolder);
