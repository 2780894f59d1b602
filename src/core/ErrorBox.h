#pragma once
// The error box: every routine leaves through one exit that shows the pending error with
// the routine's section text. With no error pending it shows nothing and only puts the
// mouse pointer back to the arrow.

#include <QString>

namespace db
{
class DbException;
}

// The pending error of a routine: number (0 = none), source and description.
struct PendingError {
    long Number = 0;
    QString Source;
    QString Description;

    static PendingError from(const db::DbException &e);
    // Errors of the data layer, of the runtime's value rules (vb::VbError) and of the
    // controls (ui::ControlError) keep their numbers; any other error is number 5.
    static PendingError from(const std::exception &e);
    bool isSet() const { return Number != 0; }
};

// Shows the error with the section text; 0 when no error was pending, -1 when shown.
int MsgErrore(const PendingError &err, const QString &section);
// The same box without section text.
int MsgErrore0(const PendingError &err);
