#pragma once
// A restore of several catalogues that stopped while it replaced them (the program ended, the
// machine went off), settled by the installer before it opens a catalogue of the installation,
// as the program does when it starts.

#include <QString>
#include <QStringList>

// Finishes or undoes every restore that stopped halfway in the backups' folder of the
// installation whose shared folder is `sharedFolder` (as its installation file stores it),
// adding to `changes` what became of each, in the words of the message catalogue of
// `messagesFile`. Returns an empty text, or why the catalogues must not be opened: a restore
// is replacing them now, or one can be neither finished nor undone.
QString settleStoppedRestoresOf(const QString &sharedFolder, const QString &messagesFile, QStringList *changes);
