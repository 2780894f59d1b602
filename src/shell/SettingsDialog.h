#pragma once
// The small modal settings windows of the configuration window ("To Do List", "Altro"):
// fixed border without minimise or maximise button, centred on the screen, a toolbar
// `ActiveBarPrc` with "Stampa" and "Uscita", and a hidden data control that receives the
// configuration window's settings recordset: the bound controls edit its current row, which
// the configuration window writes (when it closes, or at the start of a company switch).
//
// They hide instead of closing. Esc, the close button and "Uscita" only hide the window; the
// configuration window's command then unloads it (unload). Whichever way it goes, the field
// being edited is left first, so that its change reaches the row.

#include <QDialog>
#include <functional>

namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // Unload modes of QueryUnload: closed by the user from the window's controls, or by the
    // program.
    enum UnloadMode { vbFormControlMenu = 0, vbFormCode = 1 };

    // `width` and `height` in twips.
    SettingsDialog(const QString &name, const QString &caption, int width, int height, QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc; // "Stampa", "Uscita"

    // The query-unload: a close by the user (mode 0) is cancelled; a close that goes on
    // leaves the field being edited first; in both cases the window is hidden.
    void QueryUnload(int &cancel, int unloadMode);
    // The program unloads the window (the end of the command that opened it).
    void unload();
    // Shows the window modally and returns when it is hidden; with a test hook installed,
    // the hook gets the window instead (it acts in it and hides it).
    void showModally();

    using ShowHook = std::function<void(SettingsDialog &dialog)>;
    // Installs the test hook (an empty function removes it); returns the hook replaced.
    static ShowHook setShowHook(ShowHook hook);

    void ActiveBarPrc_ToolClick(ui::Tool *tool);

protected:
    // The window's body, below the toolbar, for its form.
    QWidget *body() const { return body_; }
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void leaveEditedField();
    void printImage();

    QWidget *body_;
};
