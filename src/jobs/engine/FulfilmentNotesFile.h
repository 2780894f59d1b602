#pragma once
// The company's body-note lines of a fulfilment ("CommesseConfigEvas.ini", "-US" variant for
// users whose locale is not "IT", in the company's folder of the shared folder): nine noteSlots,
// each a caption and the name of a source header field whose value the note line carries.

#include <QString>
#include <array>

struct FulfilmentNoteSlot {
    QString label; // the check box's caption
    QString tag;   // the source header field
};
using FulfilmentNoteSlots = std::array<FulfilmentNoteSlot, 9>;

// The stored path of the file: shared folder, "DITTA", the last four characters of the
// company folder, "CommesseConfigEvas", "-US" when the locale is not "IT", ".ini".
QString fulfilmentNotesFile(const QString &sharedFolder, const QString &companyFolder, const QString &locale);

// The noteSlots of the file's text: a line starting with "#" is a comment; every other line,
// empty ones included, takes the next slot, up to nine. The first "--" divides a line into
// label and tag; a line without "--" leaves its slot empty.
FulfilmentNoteSlots fulfilmentNoteSlotsOf(const QString &text);

// Reads the file at its stored path. False when it does not exist (the noteSlots stay empty).
bool readFulfilmentNotes(const QString &storedPath, FulfilmentNoteSlots &noteSlots);
