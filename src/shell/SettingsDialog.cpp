/*
 * Builds a small modal window with a toolbar and an empty body for the derived form, and turns
 * each way of closing it into hiding. "Uscita", Esc, the close button and the program's unload all
 * leave the edited field first and hide afterwards, so the object and its controls live on.
 */
#include "shell/SettingsDialog.h"

#include "core/ErrorBox.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

SettingsDialog::ShowHook &showHook()
{
    // Built on first use, so the hook can be set before any dialog exists.
    static SettingsDialog::ShowHook hook;
    return hook;
}

} // namespace

SettingsDialog::SettingsDialog(const QString &name, const QString &caption, int width, int height, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ActiveBarPrc = new ui::CommandBar;
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita"));
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &SettingsDialog::ActiveBarPrc_ToolClick);
    layout->addWidget(ActiveBarPrc);
    body_ = new QWidget;
    body_->setObjectName(name + QStringLiteral("Form"));
    layout->addWidget(body_);
    // The size must be fixed before the move below, which takes the window's centre from rect().
    setFixedSize(ui::twipsToPixelsSize(width, height));
    // Centred on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

SettingsDialog::ShowHook SettingsDialog::setShowHook(ShowHook hook)
{
    // The replaced hook goes back to the caller, who can install it again afterwards.
    ShowHook previous = std::move(showHook());
    showHook() = std::move(hook);
    return previous;
}

void SettingsDialog::showModally()
{
    // Hiding the dialog ends the event loop of exec(), which is how "Uscita" and Esc bring the
    // caller back.
    if (showHook())
        showHook()(*this);
    else
        exec();
}

void SettingsDialog::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Stampa")) {
        printImage();
    } else if (name == QLatin1String("Uscita")) {
        leaveEditedField();
        hide();
    }
}

void SettingsDialog::printImage()
{
    atRoutineExit(QString(), [&] { askAndPrintWindowImage(this); });
}

void SettingsDialog::QueryUnload(int &cancel, int unloadMode)
{
    if (unloadMode == vbFormControlMenu)
        cancel = 1;
    // A cancelled close skips this step, so closeEvent and keyPressEvent leave the field
    // themselves before they call. It must come before hide(), since a hidden window has no focus
    // to move.
    if (!cancel)
        leaveEditedField();
    hide();
}

void SettingsDialog::unload()
{
    int cancel = 0;
    QueryUnload(cancel, vbFormCode);
}

void SettingsDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc closes as the close button does: the field being edited is left, the window hides.
        leaveEditedField();
        int cancel = 1;
        QueryUnload(cancel, vbFormControlMenu);
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps Qt from closing the window; QueryUnload only hides it.
    event->ignore();
    leaveEditedField();
    int cancel = 0;
    // A spontaneous event comes from the window system, that is from the user; a call of close()
    // in the program is not spontaneous.
    QueryUnload(cancel, event->spontaneous() ? vbFormControlMenu : vbFormCode);
}

void SettingsDialog::leaveEditedField()
{
    // The Tab key: the box being edited is left, so that its check and its write run.
    QWidget *focused = focusWidget();
    // focusWidget() also names a field of an inactive window, so hasFocus() makes sure that there
    // is a field to leave.
    if (focused && focused->hasFocus() && isAncestorOf(focused))
        focusNextChild();
}
