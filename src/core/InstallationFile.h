#pragma once
// The installation file Zavro.ini: where the server is, how to log in, the data drive,
// the shared folder and the locale. Fifteen counted lines; "#" lines are comments.

#include <QString>

// Reads the installation file into the installation globals. Normal mode (empty
// `altPath`): `unitaDati` + ":\DoderI\Altro\Zavro.ini", every line and the derived values.
// Client mode: the file at `altPath`, lines 1 to 6 only. Returns -1 when the file was read
// and accepted, 0 otherwise.
short VerifFileConf(const QString &altPath, QString &serverPC, QString &sqlServer, QString &tipoAut, QString &utenteDB,
                    QString &passwordDB, QString &unitaDati);

// The reversible scrambling of the passwords stored in the installation file (lines 5 and
// 15 with server login). It hides a password from a casual look, nothing more.
QString scramblePassword(const QString &plain);
QString unscramblePassword(const QString &stored);
