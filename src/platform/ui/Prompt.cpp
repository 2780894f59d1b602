#include "platform/ui/Prompt.h"

#include "platform/db/UserWait.h"
#include "platform/ui/MousePointer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace ui
{

namespace
{

PromptService *installedService = nullptr;

QtPromptService &qtService()
{
    static QtPromptService service;
    return service;
}

QString titleOrApplication(const QString &title)
{
    return title.isEmpty() ? applicationTitle() : title;
}

// Shows the arrow while a box is open and gives an hourglass back afterwards.
class ArrowWhileOpen
{
public:
    ArrowWhileOpen() : hourglass_(isMousePointerHourglass()) { setMousePointerDefault(); }
    ~ArrowWhileOpen()
    {
        if (hourglass_)
            setMousePointerHourglass();
    }
    ArrowWhileOpen(const ArrowWhileOpen &) = delete;
    ArrowWhileOpen &operator=(const ArrowWhileOpen &) = delete;

private:
    bool hourglass_;
};

QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

QMessageBox::StandardButton qtButton(int answer)
{
    switch (answer) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

} // namespace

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

QStringList qtFileFilters(const QString &commonDialogFilter)
{
    QStringList result;
    const QStringList parts = commonDialogFilter.split(u'|');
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
    return installedService ? *installedService : qtService();
}

PromptService *setPromptService(PromptService *service)
{
    PromptService *previous = installedService;
    installedService = service;
    return previous;
}

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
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

int QtPromptService::messageBox(const QString &prompt, int style, const QString &title)
{
    ArrowWhileOpen arrow;
    QMessageBox box(dialogParent());
    box.setWindowTitle(title);
    // Texts may hold data typed by users: never read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(prompt);
    switch (msgBoxIcon(style)) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    const QList<int> answers = msgBoxAnswers(style);
    QList<QPushButton *> buttons;
    for (int answer : answers)
        buttons << box.addButton(qtButton(answer));
    const int defaultIndex = msgBoxDefaultButton(style) - 1;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons.at(defaultIndex));
    if (answers.size() == 1)
        box.setEscapeButton(buttons.first());
    else if (answers.contains(vbCancel))
        box.setEscapeButton(buttons.at(answers.indexOf(vbCancel)));
    box.exec();
    const qsizetype chosen = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return chosen >= 0 ? answers.at(chosen) : msgBoxDismissAnswer(style);
}

QString QtPromptService::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    ArrowWhileOpen arrow;
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString QtPromptService::fileDialog(const FileDialogRequest &request)
{
    ArrowWhileOpen arrow;
    QString selected = request.selectedFilter;
    switch (request.mode) {
    case FileDialogMode::Open:
        return QFileDialog::getOpenFileName(dialogParent(), request.title, request.startFolder, request.filter,
                                            &selected);
    case FileDialogMode::Save:
        // The system's save dialog asks nothing about an existing file: its callers decide.
        return QFileDialog::getSaveFileName(dialogParent(), request.title, request.startFolder, request.filter,
                                            &selected, QFileDialog::DontConfirmOverwrite);
    case FileDialogMode::Folder:
        return QFileDialog::getExistingDirectory(dialogParent(), request.title, request.startFolder);
    }
    return QString();
}

std::optional<QColor> QtPromptService::colorDialog(const QColor &initial, const QString &title)
{
    ArrowWhileOpen arrow;
    const QColor color = QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::white), dialogParent(), title);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QFont> QtPromptService::fontDialog(const QFont &initial, const QString &title)
{
    ArrowWhileOpen arrow;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, dialogParent(), title);
    if (!ok)
        return std::nullopt;
    return font;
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
