#pragma once
// The one routine through which windows ask the user for a file to open, a file to save or
// a folder (through the prompt service's file dialog).

#include <QString>

class QWidget;

// Mode "O" opens an existing file, "D" chooses a folder, any other text saves. An empty
// filter (in the "description|patterns|…" form) becomes the picture filter with all files
// preselected, an empty title "Zavro: File", a blank starting folder the shared folder (or
// the program folder when the shared one is missing); the arguments are left holding the
// values used. Returns the chosen path (a folder ends with its separator); empty when the
// user cancelled, or when the path is refused (256 characters or more: message 587). The
// window argument is accepted for the callers' sake: the dialog belongs to the active window.
QString DocApriFile(const QString &mode, QString &filter, QString &title, QString &startFolder,
                    QWidget *window = nullptr);

// How DocApriFile's dialog ended: a path chosen, the dialog cancelled, a path refused for its
// length (message 587 shown) or an error (the error box shown). Only a chosen path is not empty.
enum class FileChoiceEnd { Chosen, Cancelled, Refused, Failed };
struct FileChoice {
    QString path;
    FileChoiceEnd end = FileChoiceEnd::Cancelled;
};
// DocApriFile, telling how the dialog ended, for a caller that must not take a refused path
// for no file.
FileChoice askForFile(const QString &mode, QString &filter, QString &title, QString &startFolder);

// The filter used when the caller names none.
QString defaultPictureFilter();
