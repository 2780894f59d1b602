/*
 * Stands in for the user: each box method fills a PromptRecord, takes the front answer of one
 * queue shared by all kinds, notes what it returned and appends the record to the log. Because the
 * queue is shared, answers must be queued in the order in which the boxes will appear, across
 * kinds. take() and fail() hold the common handling of boxes that do not match the queue. The
 * object installs itself on construction and restores the previous service on destruction, so
 * nested instances must end in reverse order of creation.
 */
#include "platform/ui/ScriptedPrompt.h"

#include <QDebug>

namespace ui
{

QString promptKindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::MessageBox:
        return QStringLiteral("message box");
    case PromptKind::InputBox:
        return QStringLiteral("input box");
    case PromptKind::FileDialog:
        return QStringLiteral("file dialog");
    case PromptKind::ColorDialog:
        return QStringLiteral("colour dialog");
    case PromptKind::FontDialog:
        return QStringLiteral("font dialog");
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return QString();
}

namespace
{
// Builds one log line. A message box titled "App" with style 4, text "Save?" and answer 6 gives:
// message box "App" style 4: "Save?" -> 6.
QString describeRecord(const PromptRecord &r)
{
    QString line = promptKindName(r.kind) + QStringLiteral(" \"") + r.title + QStringLiteral("\"");
    if (r.kind == PromptKind::MessageBox)
        line += QStringLiteral(" style %1").arg(r.buttons);
    if (r.kind == PromptKind::FileDialog)
        line += QStringLiteral(" folder \"%1\" filter \"%2\"").arg(r.request.startFolder, r.request.filter);
    if (!r.text.isEmpty())
        line += QStringLiteral(": \"") + r.text + QStringLiteral("\"");
    line += QStringLiteral(" -> ") + r.answer;
    if (r.unexpected)
        line += QStringLiteral(" (unexpected)");
    return line;
}
} // namespace

ScriptedPrompt::ScriptedPrompt(FailureReporter reporter) : reporter_(std::move(reporter))
{
    // Installing returns the service that was active, which the destructor needs in order to put
    // it back.
    previous_ = setPromptService(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    setPromptService(previous_);
}

ScriptedPrompt &ScriptedPrompt::answer(int msgBoxResult)
{
    Answer a(PromptKind::MessageBox);
    a.button = msgBoxResult;
    answers_ << a;
    return *this;
}

ScriptedPrompt &ScriptedPrompt::answerInput(const QString &text)
{
    Answer a(PromptKind::InputBox);
    a.text = text;
    answers_ << a;
    return *this;
}

ScriptedPrompt &ScriptedPrompt::answerFile(const QString &path)
{
    Answer a(PromptKind::FileDialog);
    a.text = path;
    answers_ << a;
    return *this;
}

// An empty optional queues a cancelled dialog. That is still an answer, so take() finds it and no
// failure is recorded, unlike a box with nothing queued.
ScriptedPrompt &ScriptedPrompt::answerColor(std::optional<QColor> color)
{
    Answer a(PromptKind::ColorDialog);
    a.color = color;
    answers_ << a;
    return *this;
}

ScriptedPrompt &ScriptedPrompt::answerFont(std::optional<QFont> font)
{
    Answer a(PromptKind::FontDialog);
    a.font = font;
    answers_ << a;
    return *this;
}

// File, colour and font dialogs carry no prompt text and are skipped, so positions in this list
// can differ from positions in the log.
QStringList ScriptedPrompt::texts() const
{
    QStringList result;
    for (const PromptRecord &r : log_)
        if (r.kind == PromptKind::MessageBox || r.kind == PromptKind::InputBox)
            result << r.text;
    return result;
}

QString ScriptedPrompt::describe() const
{
    QStringList lines;
    for (const PromptRecord &r : log_)
        lines << describeRecord(r);
    return lines.join(u'\n');
}

// Forgets answers, log and failures, but the object stays installed and keeps its reporter.
void ScriptedPrompt::clear()
{
    answers_.clear();
    log_.clear();
    failures_.clear();
}

std::optional<ScriptedPrompt::Answer> ScriptedPrompt::take(PromptRecord &record)
{
    if (answers_.isEmpty()) {
        fail(record, QStringLiteral("unexpected %1 (no answer queued)").arg(promptKindName(record.kind)));
        return std::nullopt;
    }
    // A mismatch leaves the queued answer in place. If an input box appears while a message box
    // answer is first, the input box fails and the next message box still gets that answer.
    if (answers_.first().kind != record.kind) {
        fail(record, QStringLiteral("unexpected %1 (the next queued answer is for the %2)")
                         .arg(promptKindName(record.kind), promptKindName(answers_.first().kind)));
        return std::nullopt;
    }
    return answers_.takeFirst();
}

// Works on the caller's record by reference, so the flag set here is also in the entry that the
// caller logs afterwards.
void ScriptedPrompt::fail(PromptRecord &record, const QString &message)
{
    // Set before describeRecord() runs, so that the reported line carries the "(unexpected)" mark
    // too.
    record.unexpected = true;
    const QString full = message + QStringLiteral(": ") + describeRecord(record);
    failures_ << full;
    qWarning().noquote() << "ScriptedPrompt:" << full;
    if (reporter_)
        reporter_(full);
}

int ScriptedPrompt::messageBox(const QString &prompt, int style, const QString &title)
{
    PromptRecord record;
    record.kind = PromptKind::MessageBox;
    record.text = prompt;
    record.title = title;
    record.buttons = style;
    record.icon = msgBoxIcon(style);
    // The dismissal answer is the starting value and stands when take() returns nothing.
    int result = msgBoxDismissAnswer(style);
    if (const auto a = take(record)) {
        result = a->button;
        // A button the box does not have is reported as a failure, yet it is still returned and
        // logged as the answer.
        if (!msgBoxAnswers(style).contains(result))
            fail(record, QStringLiteral("answer %1 is not a button of this box").arg(result));
    }
    record.answer = QString::number(result);
    // The log stores a copy, so the record is appended only once its answer and flag are final.
    log_ << record;
    return result;
}

QString ScriptedPrompt::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    PromptRecord record;
    record.kind = PromptKind::InputBox;
    record.text = prompt;
    record.title = title;
    record.defaultText = defaultText;
    // Stays empty both for a queued cancellation and for an unexpected box; only the record's flag
    // tells the two apart.
    QString result;
    if (const auto a = take(record))
        result = a->text;
    record.answer = QStringLiteral("\"") + result + QStringLiteral("\"");
    log_ << record;
    return result;
}

QString ScriptedPrompt::fileDialog(const FileDialogRequest &request)
{
    PromptRecord record;
    record.kind = PromptKind::FileDialog;
    record.title = request.title;
    record.request = request;
    QString result;
    if (const auto a = take(record))
        result = a->text;
    record.answer = QStringLiteral("\"") + result + QStringLiteral("\"");
    log_ << record;
    return result;
}

std::optional<QColor> ScriptedPrompt::colorDialog(const QColor &initial, const QString &title)
{
    PromptRecord record;
    record.kind = PromptKind::ColorDialog;
    record.title = title;
    // An invalid QColor would give the name of black, so it is logged as an empty text instead.
    record.defaultText = initial.isValid() ? initial.name() : QString();
    std::optional<QColor> result;
    if (const auto a = take(record))
        result = a->color;
    record.answer = result ? result->name() : QStringLiteral("(none)");
    log_ << record;
    return result;
}

std::optional<QFont> ScriptedPrompt::fontDialog(const QFont &initial, const QString &title)
{
    PromptRecord record;
    record.kind = PromptKind::FontDialog;
    record.title = title;
    record.defaultText = initial.toString();
    std::optional<QFont> result;
    if (const auto a = take(record))
        result = a->font;
    record.answer = result ? result->toString() : QStringLiteral("(none)");
    log_ << record;
    return result;
}

} // namespace ui
