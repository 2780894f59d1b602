#pragma once
// Copying a catalogue of this installation to another installation's server: the backup of
// the catalogue here, its file copied into the other installation's shared folder, and the
// restore there, under the target's name, at the place the other installation keeps it.

#include "platform/db/Connection.h"

#include <QString>

// CopiaDBsSS: `source` the catalogue here ("CLIENTI002"); `target` the catalogue's name on the
// other server; `targetServer` an open connection of the other installation (any of its
// catalogues: it names the server, the engine and the login); `targetShared` that
// installation's shared folder as seen from here, without the final "\"; `targetDataFolder`
// the folder of the target's file there, with the final "\" (on the embedded engine the
// target is that folder's file; the server engine places it by its name). `delay` (a number
// read as hhmmss: 130 is one minute and thirty seconds) is waited after the backup and, in a
// mode other than 0, before and after the restore; mode 0 restores straight away, any other
// mode first ends the program's other connections to the target. The backup file is
// `target` + ".bak" in this installation's TEMP folder, then in the other's. 0 when the
// target holds the copy, -1 with the error box naming the step otherwise. The window style of
// the copy is not used: the program copies the file itself.
int CopiaDBsSS(const QString &source, const QString &target, const db::Connection &targetServer,
               const QString &targetShared, const QString &targetDataFolder, double delay, short mode, int windowStyle);
