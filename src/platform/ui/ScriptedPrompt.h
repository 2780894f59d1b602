#pragma once
// The prompt service of tests. While it lives it is the installed service (it puts the
// previous one back when it goes): every box is recorded (kind, text, style, icon, title)
// and answered with the next answer the test queued.
//
// A box that finds no answer queued, or an answer of another kind, is an unexpected box.
// It is not thrown as an exception (a routine would trap it at its boundary and show it in
// the error box, and exceptions must not cross Qt's event handlers); instead it is recorded
// as a failure (failures(), and the entry's `unexpected` flag), reported to the failure
// reporter given at construction, and answered as if the user had closed the box without a
// choice (msgBoxDismissAnswer, an empty text, no colour or font). TestPrompt.h provides the
// GoogleTest form, which reports each such box as a test failure.

#include "platform/ui/Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ui
{

enum class PromptKind { MessageBox, InputBox, FileDialog, ColorDialog, FontDialog };

QString promptKindName(PromptKind kind);

// One box as the system showed it.
struct PromptRecord {
    PromptKind kind = PromptKind::MessageBox;
    QString text;              // the prompt of a message or input box
    QString title;             // as shown: the application title when the caller named none
    int buttons = 0;           // the whole style value of a message box
    int icon = 0;              // its icon part: 0, vbCritical, vbQuestion, vbExclamation, vbInformation
    QString defaultText;       // input box
    FileDialogRequest request; // file dialog
    QString answer;            // what the box answered, as text (for reading a log)
    bool unexpected = false;
};

class ScriptedPrompt : public PromptService
{
public:
    using FailureReporter = std::function<void(const QString &message)>;

    explicit ScriptedPrompt(FailureReporter reporter = {});
    ~ScriptedPrompt() override;
    ScriptedPrompt(const ScriptedPrompt &) = delete;
    ScriptedPrompt &operator=(const ScriptedPrompt &) = delete;

    // Queue the answer of the next box of that kind; chainable.
    ScriptedPrompt &answer(int msgBoxResult);
    ScriptedPrompt &answerInput(const QString &text); // an empty text is a cancelled box
    ScriptedPrompt &answerFile(const QString &path);  // an empty path is a cancelled dialog
    ScriptedPrompt &answerColor(std::optional<QColor> color);
    ScriptedPrompt &answerFont(std::optional<QFont> font);

    const QList<PromptRecord> &log() const { return log_; }
    // The texts of the message and input boxes shown, in order.
    QStringList texts() const;
    // One line per box, for failure messages.
    QString describe() const;
    const QStringList &failures() const { return failures_; }
    // Answers queued and not used yet.
    int pendingAnswers() const { return int(answers_.size()); }
    void clear();

    int messageBox(const QString &prompt, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString fileDialog(const FileDialogRequest &request) override;
    std::optional<QColor> colorDialog(const QColor &initial, const QString &title) override;
    std::optional<QFont> fontDialog(const QFont &initial, const QString &title) override;

private:
    struct Answer {
        explicit Answer(PromptKind k) : kind(k) {}
        PromptKind kind;
        int button = 0;
        QString text;
        std::optional<QColor> color;
        std::optional<QFont> font;
    };

    // The queued answer for a box of this kind, or nothing (the box is then recorded as
    // unexpected).
    std::optional<Answer> take(PromptRecord &record);
    void fail(PromptRecord &record, const QString &message);

    FailureReporter reporter_;
    PromptService *previous_ = nullptr;
    QList<Answer> answers_;
    QList<PromptRecord> log_;
    QStringList failures_;
};

} // namespace ui
