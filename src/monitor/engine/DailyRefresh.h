#pragma once
// The refresh cycle of the task monitor (ElabCI): once per working date and program, or
// whenever the user asks for it (the connect request), it purges the expired rows, turns
// the company's alarms into alarm rows and writes the day's greeting and, on Fridays, the
// weekend message; every time it then reads the information feed and replaces the user's
// status row.

#include "monitor/engine/MonitorAddresses.h"
#include "monitor/engine/TaskStore.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db
{
class Connection;
}

// True when the newest row of the program carries the working date: the day's part of the
// cycle has run.
bool dayDone(db::Connection &connection, const TaskScope &scope);

// Removes the unblocked listed rows of the program (of every program for the family's main
// program), for every user but ADMIN only those of the company or every company and of the
// user or every user: alarms and urgent notices every time, the others once their expiry is
// not after the working date. Rows held by another workstation stay.
void purgeExpired(db::Connection &connection, const TaskScope &scope);

// The alarm rows of the alarms found (program 1, the family's main program, whatever the
// monitor's program): each once, by its description "(A) " + the alarm's text.
void writeAlarmRows(db::Connection &connection, const TaskScope &scope);

// The greeting (message 1608 and, but for ADMIN, the user's name) and, on a Friday, the
// weekend message (1609): each once.
void writeFriendlyRows(db::Connection &connection, const TaskScope &scope, const MonitorAddresses &addresses);

struct RefreshOutcome {
    short result = 0;     // -1 when the cycle reached its end, 0 when it stopped (shown)
    bool dayDone = false; // the day's part was skipped
    short feedRead = 0;   // -1 when the information file was read
    QString statusText;   // the status of the information centre, whole
    std::optional<QDateTime> downloadedAt;
};

// The cycle. Errors end it in the error box with "(AI) ElabCI() " and the step reached.
RefreshOutcome ElabCI(const TaskScope &scope, bool connectRequest, bool simulation, const MonitorAddresses &addresses);
