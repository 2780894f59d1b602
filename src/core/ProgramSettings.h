#pragma once
// Settings of the program that are not the user's: values the program once carried built
// in, now kept as settings (QSettings "VORADOV"/"Program") with the old value as default.

#include <QString>

// The password that marks an installation file whose passwords are stored as written.
QString defaultInstallationPassword();
// The jobs command is available (the jobs program is part of this installation).
bool erpPresente();
