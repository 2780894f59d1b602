#pragma once
// A further workstation of an office whose installation lives on a database server: the
// program, the pictures, the installation file naming the office's server, and the shared
// folder (reports, mail, spool, attachments) on the office's share, which drivemap.ini maps
// to a letter of its own. It reads the database to check that it holds an installation and
// writes nothing into it.

#include "install/Installer.h"

#include <QStringList>

// The share's letter in the stored paths of a workstation that joins an installation.
inline constexpr char16_t officeShareDrive = u'S';

// `options.server` names the office's database; `share` is the office's shared folder seen
// from this workstation (the folder that holds CONDIVISA), or empty to keep the shared
// folder inside `options.root`. Returns an empty text on success, else what went wrong;
// `changes` receives a line for each thing made or changed.
QString joinInstallation(const InstallOptions &options, const QString &share, QStringList *changes = nullptr);
