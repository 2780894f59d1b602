#pragma once
// The prompt service: every message box, question, input box, file, colour and font
// dialog of the system goes through it. The program runs with the Qt implementation
// (platform/widgets/QtPromptService.h), which it sets as the default when it starts; tests
// install a scripted one (ScriptedPrompt) that records each box and answers in turn.
//
// Message boxes keep the old runtime's numeric style and answer values, so that routines
// ask and test the values they have always used.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

namespace ui
{

// Style of a message box: one button set, plus at most one icon, plus a default button.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The button the user chose.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The parts of a style value.
inline int msgBoxButtonSet(int style)
{
    return style & 0x7;
}
inline int msgBoxIcon(int style)
{
    return style & 0x70;
}
// 1, 2 or 3.
inline int msgBoxDefaultButton(int style)
{
    return ((style & 0x300) >> 8) + 1;
}
// The answers of a style's button set, in the order the box shows them.
QList<int> msgBoxAnswers(int style);
// The answer of a box that is left without a choice: Cancel where the box has it, No for
// Yes/No, Abort for Abort/Retry/Ignore, OK for OK alone.
int msgBoxDismissAnswer(int style);

// The title of boxes that name none, also the name under which the user settings are kept.
QString applicationTitle();

enum class FileDialogMode { Open, Save, Folder };

// What a file dialog needs. The filter is in Qt's form, entries separated by ";;"
// ("Bitmap (*.Bmp);;... (*.*)"); selectedFilter is one of its entries (empty: the first).
struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    QString startFolder;
    QString filter;
    QString selectedFilter;

    bool operator==(const FileDialogRequest &) const = default;
};

// The entries of a filter in the old common dialog's form, descriptions and patterns
// separated by "|" ("Bitmap (*.Bmp)|*.Bmp|... (*.*)|*.*"), in Qt's form: one entry per
// description, its patterns (";" separated in the old form) in parentheses.
QStringList qtFileFilters(const QString &commonDialogFilter);

class PromptService
{
public:
    virtual ~PromptService() = default;

    // Shows a message box; returns the answer (MsgBoxResult). The title is never empty here.
    virtual int messageBox(const QString &prompt, int style, const QString &title) = 0;
    // Returns the typed text; an empty text when the box was cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // Returns the chosen path; an empty text when the dialog was cancelled.
    virtual QString fileDialog(const FileDialogRequest &request) = 0;
    virtual std::optional<QColor> colorDialog(const QColor &initial, const QString &title) = 0;
    virtual std::optional<QFont> fontDialog(const QFont &initial, const QString &title) = 0;
};

// The service in use: the one installed last, or the program's default.
PromptService &promptService();
// Installs a service and returns the one it replaces (nullptr stands for the default).
// Installing nullptr puts the default back.
PromptService *setPromptService(PromptService *service);
// Sets the program's default service and returns the one it replaces: the program and the
// window tests set the Qt implementation (platform/widgets/QtPromptService.h). Without a
// default, a box is written to the log and answered as closed without a choice.
PromptService *setDefaultPromptService(PromptService *service);

// The system's entry points. An empty title means the application title.
int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = QString());
QString InputBox(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString());
QString ChooseFile(const FileDialogRequest &request);
std::optional<QColor> ChooseColor(const QColor &initial = QColor(), const QString &title = QString());
std::optional<QFont> ChooseFont(const QFont &initial = QFont(), const QString &title = QString());

// Qt's own dialogs and standard buttons (Yes/No/Cancel, the print and file dialogs) speak
// `language` ("it", "en", "es", "ar"): Qt's translations of that language are installed in
// place of those installed before. English needs none. False when they are not installed
// on this machine (the dialogs then speak English).
bool setDialogLanguage(const QString &language);
// The language of Qt's dialogs for a user dictionary ("Default", "English", "Spanish",
// "Arabic"); the design language, Italian, for any other.
QString dialogLanguageOf(const QString &dictionary);

} // namespace ui
