#pragma once
// Looking for the program's files at start-up: drive and folder checks, and the version a
// program file carries.

#include <QByteArray>
#include <QString>

// -1 when drive:\folder\file exists (the drive and the folder as folders), else 0. A blank
// drive letter answers 0 at once; an unusable drive letter (error 52) answers 0 silently.
short VerifUnit(const QString &drive, const QString &folder, const QString &file);

// -1 when the file exists, else 0; with mode 1 a missing file is told (message 581).
short VerifUnitDir(short mode, const QString &path);

// The version the file carries: the full text with mode -1 ("1.0.0"), its first three
// characters otherwise ("1.0"); "0.0" for a file that carries none. The program's files
// carry their version as a marked text in the file (their version resource).
QString VerifVersFile(const QString &path, short mode);

// The version resource of a program file of this version: what VerifVersFile finds.
QByteArray versionResource(const QString &version);
