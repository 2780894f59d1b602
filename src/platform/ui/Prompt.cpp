/*
 * Routes requests for dialogs to one replaceable service and translates old dialog conventions
 * into Qt's. MsgBox, InputBox and ChooseFile first call db::beforeWaitingOnUser, then fill in an
 * empty title and pass the request to promptService. That prefers the installed service, then the
 * default one, then a fallback that answers without showing anything. The service pointers are
 * borrowed and not deleted here. setDialogLanguage separately manages the translators for Qt's own
 * texts.
 */
#include "platform/ui/Prompt.h"

#include "platform/db/UserWait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui
{

namespace
{

// Null means none is installed, and promptService then looks at defaultService.
PromptService *installedService = nullptr;

PromptService *defaultService = nullptr;

// The service of a program that installed none: no box can be shown, so each box is written
// to the log and answered as if the user had closed it without a choice.
class UnattendedPromptService : public PromptService
{
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        qWarning().noquote() << "message box without a prompt service:" << title << "-" << prompt;
        return msgBoxDismissAnswer(style);
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &) override
    {
        qWarning().noquote() << "input box without a prompt service:" << title << "-" << prompt;
        return QString();
    }
    QString fileDialog(const FileDialogRequest &request) override
    {
        qWarning().noquote() << "file dialog without a prompt service:" << request.title;
        return QString();
    }
    // No value stands for a dialog closed without a choice.
    std::optional<QColor> colorDialog(const QColor &, const QString &) override { return std::nullopt; }
    std::optional<QFont> fontDialog(const QFont &, const QString &) override { return std::nullopt; }
};

PromptService &unattendedService()
{
    static UnattendedPromptService service;
    return service;
}

QString titleOrApplication(const QString &title)
{
    return title.isEmpty() ? applicationTitle() : title;
}

} // namespace

// Icon and default button bits are masked off first: style 292 (4 + 32 + 256) leaves 4, giving Yes
// and No. Values without a case, 6 and 7 as well as 0, give OK alone.
QList<int> msgBoxAnswers(int style)
{
    switch (msgBoxButtonSet(style)) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

// Cancel is tried before No, so Yes/No/Cancel gives Cancel. Abort/Retry/Ignore and OK alone have
// neither and fall to the first answer, which exists because the list is never empty.
int msgBoxDismissAnswer(int style)
{
    const QList<int> answers = msgBoxAnswers(style);
    if (answers.contains(vbCancel))
        return vbCancel;
    if (answers.contains(vbNo))
        return vbNo;
    return answers.first();
}

QString applicationTitle()
{
    return QStringLiteral("VORADOV");
}

// Reads the parts in pairs, with blanks between patterns as Qt wants them: "Bitmap|*.bmp;*.dib"
// becomes "Bitmap (*.bmp *.dib)".
QStringList qtFileFilters(const QString &commonDialogFilter)
{
    QStringList result;
    const QStringList parts = commonDialogFilter.split(u'|');
    // A last part without a partner is dropped; an empty filter splits into one part and so gives
    // no entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(u';', u' ');
        // Qt takes the patterns from the last parentheses of an entry: a description that
        // already ends with its own patterns is kept as it is.
        if (description.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")")))
            result << description;
        else
            result << description + QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    return result;
}

PromptService &promptService()
{
    if (installedService)
        return *installedService;
    return defaultService ? *defaultService : unattendedService();
}

PromptService *setDefaultPromptService(PromptService *service)
{
    PromptService *previous = defaultService;
    defaultService = service;
    return previous;
}

// Returns the old pointer so that a caller can put it back afterwards.
PromptService *setPromptService(PromptService *service)
{
    PromptService *previous = installedService;
    installedService = service;
    return previous;
}

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    // The next call comes back with the user's answer, so this has to run before it.
    db::beforeWaitingOnUser();
    return promptService().messageBox(prompt, buttons, titleOrApplication(title));
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    db::beforeWaitingOnUser();
    return promptService().inputBox(prompt, titleOrApplication(title), defaultText);
}

QString ChooseFile(const FileDialogRequest &request)
{
    db::beforeWaitingOnUser();
    // The request is constant, so the title is filled in on a copy.
    FileDialogRequest shown = request;
    shown.title = titleOrApplication(request.title);
    return promptService().fileDialog(shown);
}

std::optional<QColor> ChooseColor(const QColor &initial, const QString &title)
{
    return promptService().colorDialog(initial, titleOrApplication(title));
}

std::optional<QFont> ChooseFont(const QFont &initial, const QString &title)
{
    return promptService().fontDialog(initial, titleOrApplication(title));
}

namespace
{
// The translators installed for Qt's own texts.
QList<QTranslator *> &dialogTranslators()
{
    static QList<QTranslator *> translators;
    return translators;
}
} // namespace

// Drops the earlier translators before loading, so languages do not pile up. The locale changes
// even when no catalogue is found and the result is false.
bool setDialogLanguage(const QString &language)
{
    for (QTranslator *t : dialogTranslators()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    dialogTranslators().clear();
    // Qt's dialogs write dates and month names in the user's language too ("dic", not "Dec")
    QLocale::setDefault(QLocale(language));
    if (language == QLatin1String("en"))
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool loaded = false;
    // Either catalogue is enough for success; for "it" the names are qtbase_it and qt_it. Those
    // that load must stay alive while installed, so the list keeps them until the next change of
    // language.
    for (const char *catalogue : {"qtbase_", "qt_"}) {
        auto *translator = new QTranslator;
        if (translator->load(QString::fromLatin1(catalogue) + language, folder)) {
            QCoreApplication::installTranslator(translator);
            dialogTranslators() << translator;
            loaded = true;
        } else {
            delete translator;
        }
    }
    return loaded;
}

// The match is exact and case-sensitive, so "english" gives "it" like any unknown name.
QString dialogLanguageOf(const QString &dictionary)
{
    if (dictionary == QLatin1String("English"))
        return QStringLiteral("en");
    if (dictionary == QLatin1String("Spanish"))
        return QStringLiteral("es");
    if (dictionary == QLatin1String("Arabic"))
        return QStringLiteral("ar");
    return QStringLiteral("it");
}

} // namespace ui
