#pragma once
// The support request: a mail to the maker's support address that names the sender (from
// the main window's caption), the program, its version and whether it works for several
// workstations, and leaves room for the description of the problem.

#include <QString>

// The request's text, composed from the main window's caption, the program's version
// ("major.minor.revision") and the multi-user setting; lines end in "\r\n".
QString supportRequestText(const QString &mainCaption, const QString &version, bool multiUser);

// Composes the request from the main window registered as "Zero" and sends it with the
// subject "Support request" (Email). Errors go to the error box without a section text.
void ElabRichAssist();
