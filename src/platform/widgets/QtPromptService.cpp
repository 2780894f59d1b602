/*
 * These functions put the program's prompts on screen as modal Qt dialogs and turn what the user
 * did back into the plain values of the prompt interface. Installing registers one shared object;
 * after that a call builds its dialog over the active window, waits until it closes and translates
 * the result. An ArrowWhileOpen object at the top of each dialog method covers the whole wait, so
 * the pointer is put back whichever way the method returns. A dismissed dialog has its own result:
 * a dismiss answer, a null string or an empty optional.
 */
#include "platform/widgets/QtPromptService.h"

#include "platform/ui/MousePointer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui
{

namespace
{

// Shows the arrow while a box is open and gives an hourglass back afterwards.
class ArrowWhileOpen
{
public:
    // The hourglass state is read in the initialiser, before the body sets the arrow; read
    // afterwards it would be lost and the destructor would have nothing to give back.
    ArrowWhileOpen() : hourglass_(isMousePointerHourglass()) { setMousePointerDefault(); }
    ~ArrowWhileOpen()
    {
        if (hourglass_)
            setMousePointerHourglass();
    }
    // Not copyable, since each copy would set the hourglass again when it is destroyed.
    ArrowWhileOpen(const ArrowWhileOpen &) = delete;
    ArrowWhileOpen &operator=(const ArrowWhileOpen &) = delete;

private:
    bool hourglass_;
};

QWidget *dialogParent()
{
    // Null when no window of the program is active; the dialog then opens without a parent.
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

void installQtPromptService()
{
    // Static, so the object outlives this call and the registered pointer stays valid; a second
    // call registers the same object.
    static QtPromptService service;
    setDefaultPromptService(&service);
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
    // The two lists run in parallel: the button at an index stands for the answer at that index,
    // which is how the click is translated back below.
    const QList<int> answers = msgBoxAnswers(style);
    QList<QPushButton *> buttons;
    for (int answer : answers)
        buttons << box.addButton(qtButton(answer));
    // The style counts default buttons from 1, the list from 0. A style asking for button 3 of a
    // two-button box gives index 2, and no default is set here.
    const int defaultIndex = msgBoxDefaultButton(style) - 1;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons.at(defaultIndex));
    if (answers.size() == 1)
        box.setEscapeButton(buttons.first());
    else if (answers.contains(vbCancel))
        box.setEscapeButton(buttons.at(answers.indexOf(vbCancel)));
    box.exec();
    // With no clicked button the cast gives null, the index is -1 and the style's dismiss answer
    // is returned.
    const qsizetype chosen = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return chosen >= 0 ? answers.at(chosen) : msgBoxDismissAnswer(style);
}

QString QtPromptService::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    ArrowWhileOpen arrow;
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel gives a null string. A caller that tests only isEmpty() cannot tell it from an empty
    // text confirmed with OK.
    return ok ? text : QString();
}

QString QtPromptService::fileDialog(const FileDialogRequest &request)
{
    ArrowWhileOpen arrow;
    // Qt writes the filter the user picked into this variable, so it works on a copy of the
    // constant request; the picked filter is not passed back.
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
    // An invalid starting colour becomes white. An invalid colour coming back means the dialog was
    // cancelled.
    const QColor color = QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::white), dialogParent(), title);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QFont> QtPromptService::fontDialog(const QFont &initial, const QString &title)
{
    ArrowWhileOpen arrow;
    bool ok = false;
    // On Cancel Qt returns the starting font, so only the flag tells a cancelled dialog from an
    // unchanged choice.
    const QFont font = QFontDialog::getFont(&ok, initial, dialogParent(), title);
    if (!ok)
        return std::nullopt;
    return font;
}

} // namespace ui
