#pragma once
// The command bar: the menus, toolbars and status bar of the main window and the toolbars
// of every work window. A bar holds named bands (a menu bar, toolbars, popup menus, status
// bands) and bands hold tools. Windows define their bars in code (addBand, addTool) and
// address them as the system's routines do: bands by name, tools by name within a band, and
// tools by position (from 0, in the order the bar defines them, separators included) in
// the bar's own tool collection or in a band's. A name or position the bar lacks raises
// ControlError, which the calling routine traps; findBand/findTool ask without raising.
//
// Bands are real Qt widgets (QMenuBar, QToolBar, QMenu, QStatusBar) laid out in the bar
// in definition order; a main window may take a band's widget and place it itself
// (bandWidget). Popup entries open the popup band whose name they carry (setSubBand), so
// the band may be defined before or after the entry.
//
// Events: ToolClick (a tool was clicked; status panels, whose names begin with "SB", arrive
// here too), ComboSelChange (the user picked an entry of a combo tool) and MouseEnter (the
// pointer entered a tool). Disabled tools raise none. A tool's Checked state is the
// program's: clicking a tool does not change it, the click handler does.

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QVBoxLayout;

namespace ui
{

class Band;
class CommandBar;

enum class BandType { MenuBar, Toolbar, Popup, StatusBar };

// A tool's control type. Only plain buttons get a picture at start-up.
enum ToolControlType : int {
    ButtonTool = 0,
    ComboBoxTool = 1,
    TextBoxTool = 2,
    LabelTool = 3,
    SeparatorTool = 4,
    CustomTool = 5, // hosts a widget of the window (setCustom), such as a progress bar
    StatusPanelTool = 6,
};

// A tool's look on a toolbar: the bar's own, the caption alone, the picture alone, or the
// picture with the caption beside it.
enum ToolStyle : int { ToolStyleStandard = 0, ToolStyleText = 1, ToolStyleIcon = 2, ToolStyleIconText = 3 };

class Tool
{
public:
    ~Tool();
    Tool(const Tool &) = delete;
    Tool &operator=(const Tool &) = delete;

    QString Name() const { return name_; }
    void setName(const QString &name) { name_ = name; }
    QString Caption() const { return caption_; }
    void setCaption(const QString &caption);
    // The tooltip as set; the screen shows the caption while it is empty.
    QString ToolTipText() const { return toolTip_; }
    void setToolTipText(const QString &text);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    bool Checked() const { return checked_; }
    void setChecked(bool checked);
    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    int ControlType() const { return type_; }
    int Style() const { return style_; }
    void setStyle(int style);

    // A popup entry opens the popup band of this name.
    QString SubBand() const { return subBand_; }
    void setSubBand(const QString &bandName);

    // Picture 0 is the tool's picture; other indices are accepted and ignored.
    void SetPicture(int index, const QIcon &picture);
    void SetPicture(int index, const QPixmap &picture) { SetPicture(index, QIcon(picture)); }
    QIcon Picture() const { return picture_; }

    // Combo tools. Adding entries does not select one; -1 selects none.
    void CBClear();
    void CBAddItem(const QString &text);
    int CBListCount() const;
    QString CBList(int index) const;
    int CBListIndex() const;
    void setCBListIndex(int index);
    // The text of a combo or text-box tool (the caption for other kinds). Setting it on a
    // combo selects the entry with that text, or none.
    QString Text() const;
    void setText(const QString &text);

    // The widget a custom tool hosts; the bar takes it over.
    void setCustom(QWidget *widget);
    QWidget *Custom() const;

    // A click by the user: ToolClick, when the tool is enabled.
    void Click();
    // The user picks entry `index` of a combo tool: ComboSelChange, when the tool is enabled.
    void chooseItem(int index);

    Band *band() const { return band_; }
    CommandBar *bar() const { return bar_; }
    // The action that stands for the tool on screen, and the widget that shows it where
    // there is one (a toolbar button, a combo box, a status panel); nullptr in menus.
    QAction *action() const { return action_; }
    QWidget *displayWidget() const;

private:
    friend class Band;
    friend class CommandBar;
    Tool(CommandBar *bar, Band *band, const QString &name, int type, const QString &caption);
    void applyState();
    void attachSubBandMenu();

    CommandBar *bar_;
    Band *band_;
    QString name_;
    QString caption_;
    QString toolTip_;
    QString tag_;
    QString subBand_;
    QIcon picture_;
    int type_;
    int style_ = ToolStyleStandard;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    QPointer<QAction> action_;
    QPointer<QWidget> widget_;          // combo, text box, label, panel or custom container
    bool widgetPlacedDirectly_ = false; // on a status band or in the menu bar's corner
    QPointer<QComboBox> combo_;
    QPointer<QHBoxLayout> customLayout_;
};

class Band
{
public:
    ~Band();
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    QString Name() const { return name_; }
    QString Caption() const { return caption_; }
    void setCaption(const QString &caption);
    BandType Type() const { return type_; }
    bool Visible() const { return visible_; }
    void setVisible(bool visible);

    Tool &Tools(const QString &name);
    Tool &Tools(int index);
    int ToolCount() const { return int(tools_.size()); }
    Tool *findTool(const QString &name) const;
    const std::vector<Tool *> &tools() const { return tools_; }

    Tool &addTool(const QString &name, int controlType = ButtonTool, const QString &caption = QString());
    Tool &addSeparator();
    // An entry that opens the popup band `subBand` (by default the band named like the entry).
    Tool &addPopup(const QString &name, const QString &caption = QString(), const QString &subBand = QString());

    // QMenuBar, QToolBar, QMenu or QStatusBar.
    QWidget *widget() const { return widget_; }
    CommandBar *bar() const { return bar_; }

private:
    friend class CommandBar;
    friend class Tool;
    Band(CommandBar *bar, const QString &name, BandType type, const QString &caption);
    void place(Tool *tool);
    QMenu *menu() const;

    CommandBar *bar_;
    QString name_;
    QString caption_;
    BandType type_;
    bool visible_ = true;
    std::vector<Tool *> tools_;
    QPointer<QWidget> widget_;
    QPointer<QWidget> corner_; // widgets of a menu bar's non-button tools
};

class CommandBar : public QWidget
{
    Q_OBJECT
public:
    explicit CommandBar(QWidget *parent = nullptr);
    ~CommandBar() override;

    Band &addBand(const QString &name, BandType type, const QString &caption = QString());
    Band &Bands(const QString &name);
    Band &Bands(int index);
    int BandCount() const { return int(bands_.size()); }
    Band *findBand(const QString &name) const;
    // The tool of a band by name; nullptr when the bar lacks the band or the band the tool.
    Tool *findTool(const QString &band, const QString &tool) const;

    // The bar's own tool collection: every tool it defines, in definition order.
    Tool &Tools(const QString &name);
    Tool &Tools(int index);
    int ToolCount() const { return int(tools_.size()); }
    Tool *findTool(const QString &name) const;
    // A tool of the bar's collection that no band shows.
    Tool &addTool(const QString &name, int controlType = ButtonTool, const QString &caption = QString());

    QWidget *bandWidget(const QString &name) { return Bands(name).widget(); }

    // Lays the bands out again after tools or bands were shown, hidden or re-pictured.
    void RecalcLayout();
    // Redraws the bar (after its texts were translated).
    void Refresh();

    // Clicks a tool as the user would (see Tool::Click).
    void click(const QString &bandName, const QString &toolName);

signals:
    void ToolClick(ui::Tool *tool);
    void ComboSelChange(ui::Tool *tool);
    void MouseEnter(ui::Tool *tool);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Band;
    friend class Tool;
    Tool *createTool(Band *band, const QString &name, int type, const QString &caption);
    void watch(QWidget *widget, Tool *tool);
    Tool *toolOfAction(QAction *action) const;

    std::vector<std::unique_ptr<Tool>> tools_;
    std::vector<std::unique_ptr<Band>> bands_;
    QVBoxLayout *layout_;
};

} // namespace ui
