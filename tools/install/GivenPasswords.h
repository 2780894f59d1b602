#pragma once
// The passwords of ADMIN and SERVICE given to the installation tool. They never come on the
// command line, where every user of the machine can read them: they are read from standard
// input or from a file that only its owner may read and write. One line per user,
// "ADMIN=text" or "SERVICE=text"; blank lines and lines beginning with "#" are skipped.

#include <QString>

class QIODevice;

// Reads the given passwords from `source`: "-" is `standardInput`, anything else a file
// path. A user not named keeps an empty password (the tool then makes a random one). An
// empty text on success, else what is wrong: a file that others may read or write, a file
// that cannot be read, a line without "=", a user other than ADMIN and SERVICE.
QString readGivenPasswords(const QString &source, QIODevice &standardInput, QString &adminPassword,
                           QString &servicePassword);
