#pragma once
// A work window of the main window: an MDI child form with its `Tag`, the public texts
// `StrAdo0` (the list's field list) and `SqlFAD0` (the list's base statement) that its opener
// sets before binding, its key in the window registry, and an unload that removes the key
// and enables again the main-window tools of its command, so that each command has at most
// one window at a time.
//
// The windows of the subsystems derive from it, name their controls as the system does and
// build their common parts with the helpers below: a toolbar whose band "Principale"
// carries the window's tools ("Uscita" closes the window), data controls, and list grids
// whose columns are laid out before the first binding (so that `CampiGrid` gives the list's
// field list to the opener). Esc closes the window as "Uscita" does, wherever the focus is
// in the window or its frame, and "Uscita" stays enabled whatever else the window disables.
//
// Grids are read-only unless the window sets AllowUpdate; a typed edit is written under the
// record's lock (GridEdits.h) on every way of leaving it: another row, another tab, closing
// the window or the program. An edit that cannot be written is asked about before it is
// dropped (catalogue message 9730); closing stops when the user keeps it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTabWidget;
class QVBoxLayout;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

class WorkWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
public:
    // A tool of the main window's command bar, by band and name.
    struct MainTool {
        QString band;
        QString tool;
    };
    // A column of a list grid: its field, caption (none: an empty heading), display pattern
    // and width in twips (0: the width its caption and contents need).
    struct Column {
        QString field;
        QString caption;
        QString format = QString();
        double width = 0;
    };

    WorkWindow(const QString &name, const QString &caption, QWidget *parent = nullptr);
    ~WorkWindow() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    // Set by the opener before the data controls are bound.
    QString StrAdo0;
    QString SqlFAD0;

    // Registers the window in `Finestre` under the key. A key already present throws the
    // registry's error 457 and leaves the window unregistered.
    void registerAs(const QString &key);
    QString registryKey() const { return registryKey_; }

    // The main-window tools that the unload enables again (by default those given here;
    // windows whose tools depend on their `Tag` override toolsToEnable).
    void setToolsToEnable(const QList<MainTool> &tools) { toolsToEnable_ = tools; }
    virtual QList<MainTool> toolsToEnable() const { return toolsToEnable_; }

    // Closes the window (its frame in the main window's client area too): normal pointer,
    // then the unload.
    void Uscita();
    // True once the unload has run.
    bool unloaded() const { return unloaded_; }

    // The picture box that VisFinest fills with the window's picture.
    QLabel *Image1;

protected:
    // A toolbar `name` with the band "Principale" and these tools (a "|" is a separator).
    // Its clicks reach onToolClick.
    ui::CommandBar *addToolbar(const QString &name, const QStringList &tools);
    // A tab control `name` with these tabs; the controls added afterwards go to `tab`
    // (setPage), or below the tabs while no page is set.
    QTabWidget *addTabs(const QString &name, const QStringList &captions);
    void setPage(QTabWidget *tabs, int index);
    // A data control whose caption counts the records (AdoNumRec).
    ui::DataControl *addDataControl(const QString &name);
    // A list grid on the data control with the columns laid out; the layout is held when a
    // recordset is bound. Shift with a mouse button re-reads the list or opens the query
    // editor on it (AdoGCMouse).
    ui::DataGrid *addGrid(const QString &name, ui::DataControl *data, const QList<Column> &columns);
    // A control of the window's body, named; `T` must be a QWidget with a parent-taking
    // constructor.
    template <typename T> T *addControl(const QString &name)
    {
        auto *control = new T;
        control->setObjectName(name);
        place(control);
        return control;
    }

    // A control of the window's body with its label in front of it (the label's buddy, named
    // "Label" + the control's name).
    template <typename T> T *addLabelledControl(const QString &name, const QString &label)
    {
        auto *control = new T;
        control->setObjectName(name);
        placeLabelled(control, label);
        return control;
    }

    // The tool clicks of the window's toolbars: "Uscita" closes the window; windows override
    // it for their other tools and call the base for "Uscita".
    virtual void onToolClick(ui::Tool *tool);
    // The unload: removes the registry key and enables the main-window tools of the
    // command. Windows that keep more (a record lock) override it and call the base.
    virtual void Form_Unload();

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Writes the pending edits of the grids on `page` (the whole window when null); a grid
    // whose edit cannot be written asks whether to drop it. False when the user keeps an
    // edit or a write was refused: the way of leaving then stops.
    bool leaveGridEdits(QWidget *page = nullptr);
    // Shows a page of the window's tab control again, as the window itself does when it
    // stays where it was (a detail kept because its row cannot be written yet): the page
    // left for it does not write its grids' edits, which are the kept row's own.
    void returnToPage(QTabWidget *tabs, int index);

private:
    void place(QWidget *control);
    void placeLabelled(QWidget *control, const QString &label);
    void keepExitEnabled(ui::CommandBar *bar);
    void checkDateBoxes();

    QString tag_;
    QString registryKey_;
    QList<MainTool> toolsToEnable_;
    QVBoxLayout *layout_;
    QWidget *page_ = nullptr;
    QObject *frameWatched_ = nullptr;
    bool unloaded_ = false;
    bool returningToPage_ = false;
    bool dateBoxesChecked_ = false;
};
