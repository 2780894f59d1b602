#pragma once
// Texts the whole program shares: the title of its message boxes and the line end of the
// texts it shows, writes and sends.

#include <QString>

// The title of the program's message boxes.
inline const QString zavroTitle = QStringLiteral("Zavro");
// The line end of the program's texts (carriage return and line feed).
inline const QString crlf = QStringLiteral("\r\n");
