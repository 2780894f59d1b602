#pragma once
// The pool of the program's sessions, one set per catalogue: a connection is opened when a
// catalogue is first needed and shared afterwards. A session handed out is its holder's
// alone until it is let go (and never given back while a transaction is open on it); then
// the next holder of the same catalogue takes it instead of opening another. Between bursts
// of work a catalogue keeps one idle session. pooledSession (Session.h) hands them out by
// connection string; the data layer's connection objects take theirs here too.

#include "platform/db/Session.h"

#include <QString>
#include <memory>

namespace db
{

// A session of the pool for a target (its connect time-out used when one must be opened),
// returned to the pool when the last holder lets it go, under the name it then carries.
std::shared_ptr<Session> pooledSessionFor(const SessionTarget &target);

// Names the idle sessions of this workstation anew: every one whose application name
// ("login@host") has the host of `application` and another login takes `application`, so
// that the sessions opened before the user logged in are the user's afterwards, shared and
// named like the rest.
void relabelIdleSessions(const QString &application);

// How long a catalogue's further idle sessions stay open (30 s unless set): once a burst of
// work that needed several of a catalogue's sessions at once is over, the pool keeps the
// session given back last and closes the others when they have been idle this long.
void setIdleSessionLifetime(int milliseconds);

} // namespace db
