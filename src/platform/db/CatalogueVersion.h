#pragma once
// The version of a catalogue's tables: a number each catalogue carries, written when the
// installation makes or upgrades it, so that a program can tell catalogues older than
// itself (which an upgrade brings up to date) from catalogues newer than itself (which it
// cannot read). The embedded engine keeps it in the database file's header, the server engine
// as the comment of the catalogue's schema: a backup of the catalogue carries it either way.

#include "platform/db/Session.h"

#include <QMap>
#include <QString>

namespace db
{

// The version of the session's catalogue; 0 when it carries none (made before catalogues
// carried one).
int catalogueVersion(Session &session);
// Marks the session's catalogue as holding the tables of `version` (inside the caller's
// transaction on the server engine).
void setCatalogueVersion(Session &session, int version);

// The version of every catalogue of the installation of `anyCatalogue` (any catalogue of it,
// existing or not), by catalogue name as installedCatalogues gives them. Reads each file's
// header or the server's schema comments, without opening a session on any.
QMap<QString, int> installedCatalogueVersions(const SessionTarget &anyCatalogue);

} // namespace db
