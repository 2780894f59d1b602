#pragma once
// The upgrade of the texts the installation shipped: the message catalogue (data/messages.tsv)
// and the dictionary rows (data/seed/DIZIONARI) of an installation made by an earlier version
// become today's, and a text the office changed stays. A row the installation lacks is added;
// a value is replaced only while it is one that some earlier version shipped for that message
// or row (data/earlier, written from the history by scripts/make-earlier-texts), each column on
// its own, so that an office that changed the Italian text of a message still gets its new
// English one.

#include <QString>
#include <QStringList>

namespace db
{
class Session;
}

// The messages of `messagesFile` on the DIZIONARI catalogue's session, by the earlier texts of
// `earlierFile`. Returns a line for what changed (none when nothing did).
QStringList upgradeShippedMessages(db::Session &session, const QString &messagesFile, const QString &earlierFile);

// The rows of the seed file `seedFile` (data/seed/DIZIONARI/<table>.tsv) in its table, by the
// earlier rows of `earlierFile` (which may be missing). A row is found by its key: the list
// number and the entry's place for the vocabulary (tbControlli), every column but the texts
// (STRINGA1 …) for the others. Returns a line for what changed (none when nothing did).
QStringList upgradeShippedRows(db::Session &session, const QString &seedFile, const QString &earlierFile);
