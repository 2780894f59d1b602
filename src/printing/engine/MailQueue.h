#pragma once
// The mail queue of the document prints (`tbMail` in XIMPOSTAZ): one row per document and
// party whose PDF the print dialog prepared for mail. The row names the document by its kind
// code (by the layout family's type letter) and its number as text, and its PDF lies in the
// shared folder's MAIL folder under those two. Nothing in the program sends the queue.

#include <QString>
#include <QVariant>

// The document kind code of a layout family's type letter ("F" → "FTVE"); empty for a letter
// that has none.
QString mailKindCode(const QString &letter);

// The document number as the queue keeps it: for P, X, J, Y, E and O the number read as a
// number (no leading zeros); for I the stored text as it is; for V the working date; for every
// other letter its first 10 characters. Trimmed.
QString mailDocumentNumber(const QString &letter, const QVariant &number, const QString &workingDate);

// True when the queue row is found also by the party (every letter but I and T).
bool mailKeyHasParty(const QString &letter);

// The file base of a mailed document's PDF: kind code and number with only letters, digits,
// "-" and "_" kept, so that document data can never lead the file out of the MAIL folder.
QString mailFileBase(const QString &kindCode, const QString &number);

// One queue row as the print dialog fills it.
struct MailQueueEntry {
    QString letter;    // the layout family's type letter
    QString kindCode;  // TIPO_DOC
    QString number;    // NUMDOC
    QVariant party;    // CODICE_CF
    QString partyName; // NOMIN_CF
    QString date;      // DATADOC
    QString email;     // EMAIL (the chosen address)
    bool hasTemplate = false;
    QString subject; // OGGETTO, from the chosen mail text
    QString note;    // NOTE
};

// Opens the queue (empty) on the company's XIMPOSTAZ: 0 when it can be read, -1 after the data
// layer's report.
int openMailQueue();

// Writes the entry's queue row under its record lock: the row of that document (and party)
// is updated, or added when there is none. A row that another connection holds is refused at
// once with the lock-conflict box naming the holder. 0 when written, -1 after the report.
int writeMailQueue(const MailQueueEntry &entry);
