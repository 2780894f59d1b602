#pragma once
// Settings of the program that are not the user's: values the program once carried built
// in, now kept as settings (QSettings "VORADOV"/"Program") with the old value as default.

#include <QString>

// The password that marks an installation file whose passwords are stored as written.
QString defaultInstallationPassword();
// The jobs command is available (the jobs program is part of this installation).
bool erpPresente();
// The address of the page of the program's documentation site whose path is `page`
// ("zavro_xj_treasury_manual_accounts", "zavro_xj_analytical_manual_accounts").
QString manualPageAddress(const QString &page);
// The maker's home page.
QString makerHomeAddress();
// The maker's support address, to which a support request is mailed.
QString supportAddress();
