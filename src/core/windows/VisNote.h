#pragma once
// The notes editor: every long text of the system (the notes of a record, the memos of the
// message catalogue, print-layout texts, technical-information lists, settings files, the
// free notes of a document) is shown and edited in the one modal notes window through
// VisNote, prepared for its use by a mode number.
//
//     short mode = 8, editable = 0;
//     VisNote(mode, text, 0, editable);        // a text shown read-only
//     mode = 3; editable = lockFlag;
//     VisNote(mode, recordset, 0, editable);   // NOTE of the current record
//     mode = 14; editable = -1;
//     VisNote(mode, rows, header, editable);   // free notes become document rows
//     mode = 12;
//     VisNote(mode, path, 0, editable);        // a settings file (ADMIN and SERVICE edit it)

#include "platform/db/Recordset.h"

#include <QString>
#include <functional>

class QLineEdit;
class frmVAgend;

// One of VisNote's variant arguments: nothing (the callers' 0), a text (the text to show,
// or a file path), a recordset (the record whose field is edited, the document rows, the
// document header) or a text box (mode 11: it receives the chosen file's path).
class NoteArgument
{
public:
    NoteArgument() = default;
    NoteArgument(int) {}
    NoteArgument(const QString &text) : text_(text), hasText_(true) {}
    NoteArgument(const char *text) : text_(QString::fromUtf8(text)), hasText_(true) {}
    NoteArgument(db::RecordsetPtr recordset) : recordset_(std::move(recordset)) {}
    NoteArgument(QLineEdit *textBox) : textBox_(textBox) {}

    bool hasText() const { return hasText_; }
    QString text() const { return text_; }
    db::RecordsetPtr recordset() const { return recordset_; }
    QLineEdit *textBox() const { return textBox_; }

private:
    QString text_;
    bool hasText_ = false;
    db::RecordsetPtr recordset_;
    QLineEdit *textBox_ = nullptr;
};

// Prepares the notes window for mode `mode` on `source` (with `header` the document header
// of modes 9 and 14), shows it modally and, once it is closed, finishes the use: writes the
// record (modes 2 and 3) or turns the text into document rows (modes 9 and 14). `editable`
// is -1 for an editable text; the fixed-pitch modes set it to 0. Returns after the window
// has closed.
void VisNote(short &mode, const NoteArgument &source, const NoteArgument &header, short &editable);

// Called with the prepared window just before it is shown modally (tests set the text and
// click its tools there, then close it). An empty function removes the hook; the hook
// that was installed before is returned.
using NotesWindowHook = std::function<void(frmVAgend &window)>;
NotesWindowHook setNotesWindowHook(NotesWindowHook hook);
