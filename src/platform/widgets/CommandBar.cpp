/*
 * Builds menus, toolbars, popup menus and status bars from named bands and tools on top of real Qt
 * widgets, and reports the user's actions as signals of the bar. The bar owns both bands and
 * tools; a band keeps plain pointers to its tools in its own order. Band::addTool has the bar
 * create the tool, then place() gives it an action and, where needed, a widget, and hooks up its
 * events. From then on the tool's fields are the truth: the setters store a value and applyState()
 * copies it to whatever the tool has on screen. Clicks come back through Tool::Click, hovering
 * through the menus' hovered signal or the bar's event filter.
 */
#include "platform/widgets/CommandBar.h"

#include "platform/ui/ControlError.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace ui
{

namespace
{

// Names of bands and tools match without regard to case, so "File" and "FILE" are the same name in
// lookups and in the check for duplicate bands.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Tool

Tool::Tool(CommandBar *bar, Band *band, const QString &name, int type, const QString &caption)
    : bar_(bar), band_(band), name_(name), caption_(caption.isEmpty() ? name : caption), type_(type)
{
}

Tool::~Tool()
{
    // The action owns a widget it shows through a toolbar or popup; a widget placed
    // directly on a band is deleted on its own.
    delete action_;
    // Deleting a QWidgetAction also destroys its default widget. widget_ is a QPointer and reads
    // null by then, so this second delete does nothing in that case.
    delete widget_;
}

void Tool::setCaption(const QString &caption)
{
    caption_ = caption;
    applyState();
}

void Tool::setToolTipText(const QString &text)
{
    toolTip_ = text;
    applyState();
}

void Tool::setEnabled(bool enabled)
{
    enabled_ = enabled;
    applyState();
}

void Tool::setVisible(bool visible)
{
    visible_ = visible;
    applyState();
}

void Tool::setChecked(bool checked)
{
    checked_ = checked;
    applyState();
}

// Takes effect at once when the popup band exists. Otherwise the stored name waits until
// CommandBar::addBand creates that band and attaches the menu.
void Tool::setSubBand(const QString &bandName)
{
    subBand_ = bandName;
    attachSubBandMenu();
}

void Tool::SetPicture(int index, const QIcon &picture)
{
    if (index != 0)
        return;
    picture_ = picture;
    applyState();
}

void Tool::CBClear()
{
    if (combo_)
        combo_->clear();
}

void Tool::CBAddItem(const QString &text)
{
    if (!combo_)
        return;
    // A combo box selects its first entry by itself; a combo tool selects only on request.
    const int before = combo_->currentIndex();
    combo_->addItem(text);
    // With nothing selected before (-1), Qt may have moved to entry 0, so the selection is put
    // back to -1. An existing selection, say entry 2, is left alone.
    if (before < 0)
        combo_->setCurrentIndex(-1);
}

int Tool::CBListCount() const
{
    return combo_ ? combo_->count() : 0;
}

QString Tool::CBList(int index) const
{
    // A tool without a combo box throws here too, whatever the index, whereas CBListCount and
    // CBListIndex answer 0 and -1 for it.
    if (!combo_ || index < 0 || index >= combo_->count())
        throw ControlError::outOfRange(QStringLiteral("entry of the combo tool ") + name_, index);
    return combo_->itemText(index);
}

int Tool::CBListIndex() const
{
    return combo_ ? combo_->currentIndex() : -1;
}

void Tool::setCBListIndex(int index)
{
    if (!combo_)
        return;
    // With 3 entries, -1 to 2 are accepted and 3 throws; an empty list accepts only -1.
    if (index < -1 || index >= combo_->count())
        throw ControlError::outOfRange(QStringLiteral("entry of the combo tool ") + name_, index);
    // This raises no ComboSelChange: place() listens to the combo's activated signal, which Qt
    // sends for the user's choice and not for a change made by the program.
    combo_->setCurrentIndex(index);
}

QString Tool::Text() const
{
    if (combo_)
        return combo_->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(widget_.data()))
        return edit->text();
    return caption_;
}

// findText gives -1 when no entry matches, and setting that index clears the selection. A tool
// with neither combo nor line edit takes the text as its caption.
void Tool::setText(const QString &text)
{
    if (combo_) {
        if (combo_->isEditable())
            combo_->setEditText(text);
        else
            combo_->setCurrentIndex(combo_->findText(text, Qt::MatchExactly));
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget_.data())) {
        edit->setText(text);
        return;
    }
    setCaption(text);
}

// Works only for a custom tool placed in a band, since place() creates the layout; for others the
// call does nothing.
void Tool::setCustom(QWidget *widget)
{
    if (!customLayout_)
        return;
    // Deleting a layout item does not delete its widget. The former widget stays a hidden child of
    // the container and is destroyed with it unless it gets another parent.
    while (QLayoutItem *item = customLayout_->takeAt(0)) {
        if (item->widget())
            item->widget()->hide();
        delete item;
    }
    if (widget) {
        // Adding the widget to the layout makes the container its parent. The explicit show is
        // needed because the same widget may just have been hidden by the loop above.
        customLayout_->addWidget(widget);
        widget->show();
    }
}

QWidget *Tool::Custom() const
{
    if (!customLayout_ || customLayout_->count() == 0)
        return nullptr;
    return customLayout_->itemAt(0)->widget();
}

// Clicks from menu actions, toolbar actions, directly placed buttons and CommandBar::click all
// meet here, so the enabled check holds for simulated clicks as well.
void Tool::Click()
{
    if (!enabled_)
        return;
    emit bar_->ToolClick(this);
}

// Setting the index from code does not trigger the combo's activated signal, so the event is
// emitted by hand. An index out of range throws first, and then no event is raised.
void Tool::chooseItem(int index)
{
    if (!enabled_ || !combo_)
        return;
    setCBListIndex(index);
    emit bar_->ComboSelChange(this);
}

// The tool's own widget comes first. A plain toolbar button has none, so the toolbar is asked for
// the button it made for the action, which exists only once the action has been added.
QWidget *Tool::displayWidget() const
{
    if (widget_)
        return widget_;
    if (band_ && band_->type_ == BandType::Toolbar && action_)
        return static_cast<QToolBar *>(band_->widget_.data())->widgetForAction(action_);
    return nullptr;
}

void Tool::setStyle(int style)
{
    style_ = style;
    applyState();
}

// Copies the whole state to the action and the widget, either of which may be absent. Setters may
// therefore be called in any order, and place() calls this once at the end to bring a new tool up
// to date.
void Tool::applyState()
{
    const QString tip = toolTip_.isEmpty() ? caption_ : toolTip_;
    if (action_) {
        action_->setText(caption_);
        action_->setToolTip(tip);
        action_->setIcon(picture_);
        action_->setEnabled(enabled_);
        action_->setVisible(visible_);
        // Qt ignores setChecked on an action that is not checkable, so the first check makes it
        // checkable. It stays so afterwards, which lets a later setChecked(false) clear the mark.
        if (checked_)
            action_->setCheckable(true);
        if (action_->isCheckable())
            action_->setChecked(checked_);
    }
    if (widget_) {
        widget_->setEnabled(enabled_);
        widget_->setToolTip(tip);
        if (auto *label = qobject_cast<QLabel *>(widget_.data()))
            label->setText(caption_);
        if (auto *button = qobject_cast<QToolButton *>(widget_.data())) {
            button->setText(caption_);
            button->setIcon(picture_);
            if (checked_)
                button->setCheckable(true);
            if (button->isCheckable())
                button->setChecked(checked_);
        }
        // A widget carried by a QWidgetAction is shown and hidden through that action; only one
        // placed directly must be switched here.
        if (widgetPlacedDirectly_)
            widget_->setVisible(visible_);
    }
    // The standard style leaves the button's look untouched. Style 1 gives text only, 2 the icon
    // only, any other value text beside the icon. Menu entries have no tool button and are passed
    // over.
    if (style_ != ToolStyleStandard)
        if (auto *button = qobject_cast<QToolButton *>(displayWidget()))
            button->setToolButtonStyle(style_ == ToolStyleText   ? Qt::ToolButtonTextOnly
                                       : style_ == ToolStyleIcon ? Qt::ToolButtonIconOnly
                                                                 : Qt::ToolButtonTextBesideIcon);
}

// Called from both sides, by setSubBand and by addBand, and quietly does nothing until the action
// and a popup band of that name both exist.
void Tool::attachSubBandMenu()
{
    if (!action_ || subBand_.isEmpty())
        return;
    Band *popup = bar_->findBand(subBand_);
    if (!popup || popup->type_ != BandType::Popup)
        return;
    // The action does not take ownership of the menu; it stays with the popup band, so several
    // entries can open the same one.
    action_->setMenu(popup->menu());
    // The menu opens on pressing the button, without the button's own action being triggered.
    if (band_ && band_->type_ == BandType::Toolbar)
        if (auto *button = qobject_cast<QToolButton *>(displayWidget()))
            button->setPopupMode(QToolButton::InstantPopup);
}

// ---------------------------------------------------------------------------------------
// Band

Band::Band(CommandBar *bar, const QString &name, BandType type, const QString &caption)
    : bar_(bar), name_(name), caption_(caption.isEmpty() ? name : caption), type_(type)
{
    switch (type_) {
    case BandType::MenuBar: {
        auto *menuBar = new QMenuBar(bar_);
        // Keeps the menu bar inside the window on platforms that would otherwise move it to a
        // global menu, so it takes its place in the bar's layout with its corner widget.
        menuBar->setNativeMenuBar(false);
        corner_ = new QWidget(menuBar);
        auto *cornerLayout = new QHBoxLayout(corner_);
        cornerLayout->setContentsMargins(0, 0, 0, 0);
        menuBar->setCornerWidget(corner_, Qt::TopRightCorner);
        // Menu entries have no widget of their own for the event filter to watch, so their
        // MouseEnter comes from the hovered signal, with the tool looked up by its action.
        QObject::connect(menuBar, &QMenuBar::hovered, bar_, [bar](QAction *action) {
            if (Tool *tool = bar->toolOfAction(action); tool && tool->Enabled())
                emit bar->MouseEnter(tool);
        });
        widget_ = menuBar;
        break;
    }
    case BandType::Toolbar: {
        auto *toolBar = new QToolBar(caption_, bar_);
        toolBar->setMovable(false);
        widget_ = toolBar;
        break;
    }
    case BandType::Popup: {
        auto *menu = new QMenu(caption_, bar_);
        QObject::connect(menu, &QMenu::hovered, bar_, [bar](QAction *action) {
            if (Tool *tool = bar->toolOfAction(action); tool && tool->Enabled())
                emit bar->MouseEnter(tool);
        });
        widget_ = menu;
        break;
    }
    case BandType::StatusBar: {
        auto *statusBar = new QStatusBar(bar_);
        statusBar->setSizeGripEnabled(false);
        widget_ = statusBar;
        break;
    }
    }
    widget_->setObjectName(name_);
}

Band::~Band()
{
    delete widget_;
}

QMenu *Band::menu() const
{
    return qobject_cast<QMenu *>(widget_.data());
}

void Band::setCaption(const QString &caption)
{
    caption_ = caption;
    if (QMenu *m = menu())
        m->setTitle(caption);
    else if (widget_)
        widget_->setWindowTitle(caption);
}

void Band::setVisible(bool visible)
{
    visible_ = visible;
    // For a popup band only the flag is stored, because making a QMenu visible would open it on
    // screen.
    if (type_ != BandType::Popup && widget_)
        widget_->setVisible(visible);
}

// Tool names need not be unique: the first match in band order wins. Separators have an empty
// name, so an empty search text finds the first of them.
Tool *Band::findTool(const QString &name) const
{
    for (Tool *tool : tools_)
        if (sameName(tool->name_, name))
            return tool;
    return nullptr;
}

Tool &Band::Tools(const QString &name)
{
    if (Tool *tool = findTool(name))
        return *tool;
    throw ControlError::notFound(QStringLiteral("tool \"%1\" of the band \"%2\"").arg(name, name_));
}

Tool &Band::Tools(int index)
{
    if (index < 0 || index >= ToolCount())
        throw ControlError::outOfRange(QStringLiteral("tool of the band ") + name_, index);
    return *tools_.at(index);
}

// The tool joins two collections, the bar's and the band's. If one band already holds five tools,
// the first tool of the next band is number 5 in the bar but number 0 in its band.
Tool &Band::addTool(const QString &name, int controlType, const QString &caption)
{
    Tool *tool = bar_->createTool(this, name, controlType, caption);
    tools_.push_back(tool);
    place(tool);
    return *tool;
}

Tool &Band::addSeparator()
{
    return addTool(QString(), SeparatorTool);
}

Tool &Band::addPopup(const QString &name, const QString &caption, const QString &subBand)
{
    Tool &tool = addTool(name, ButtonTool, caption);
    tool.setSubBand(subBand.isEmpty() ? name : subBand);
    return tool;
}

void Band::place(Tool *tool)
{
    const int type = tool->type_;
    const bool plainAction = type == ButtonTool || type == SeparatorTool;
    // Direct means the widget itself goes into the band instead of an action. A combo box is
    // direct on a menu bar (in the corner) and on a status band, but on a toolbar a QWidgetAction
    // carries it. A button on a toolbar or menu gets no widget here at all.
    const bool direct = type_ == BandType::StatusBar || (type_ == BandType::MenuBar && !plainAction);

    // The widget of the tool, where it has one.
    QWidget *widget = nullptr;
    if (type == ComboBoxTool) {
        auto *combo = new QComboBox;
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        QObject::connect(combo, &QComboBox::activated, bar_, [tool] {
            if (tool->enabled_)
                emit tool->bar_->ComboSelChange(tool);
        });
        tool->combo_ = combo;
        widget = combo;
    } else if (type == TextBoxTool) {
        widget = new QLineEdit;
    } else if (type == LabelTool) {
        widget = new QLabel;
    } else if (type == CustomTool) {
        widget = new QWidget;
        tool->customLayout_ = new QHBoxLayout(widget);
        tool->customLayout_->setContentsMargins(0, 0, 0, 0);
    } else if (type == SeparatorTool && direct) {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        widget = line;
    } else if (type == StatusPanelTool || direct) {
        auto *button = new QToolButton;
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Qt has already flipped a checkable button when clicked arrives. The program's state is
        // restored before the event: with checked_ true the button goes off, is set on again, and
        // then ToolClick is raised for the handler to decide.
        QObject::connect(button, &QToolButton::clicked, bar_, [tool, button] {
            if (button->isCheckable())
                button->setChecked(tool->checked_);
            tool->Click();
        });
        widget = button;
    }
    if (widget)
        widget->setObjectName(tool->name_);

    // The action that stands for the tool: shown by the band itself, or carrying the widget.
    if (widget && !direct) {
        // The widget action takes ownership of the widget, which the order of deletion in ~Tool
        // relies on.
        auto *widgetAction = new QWidgetAction(bar_);
        widgetAction->setDefaultWidget(widget);
        tool->action_ = widgetAction;
    } else {
        tool->action_ = new QAction(bar_);
        tool->action_->setSeparator(type == SeparatorTool);
        QAction *action = tool->action_;
        // A directly placed tool gets this action as well, though no band shows it, so action()
        // and applyState() work alike for every kind. As with the button, the check mark Qt
        // flipped is reset before the click is passed on.
        QObject::connect(action, &QAction::triggered, bar_, [tool, action] {
            if (action->isCheckable())
                action->setChecked(tool->checked_);
            tool->Click();
        });
    }
    tool->action_->setObjectName(tool->name_);
    tool->widget_ = widget;
    tool->widgetPlacedDirectly_ = widget && direct;

    switch (type_) {
    case BandType::MenuBar:
        if (direct)
            corner_->layout()->addWidget(widget);
        else
            static_cast<QMenuBar *>(widget_.data())->addAction(tool->action_);
        break;
    case BandType::Toolbar:
        static_cast<QToolBar *>(widget_.data())->addAction(tool->action_);
        break;
    case BandType::Popup:
        menu()->addAction(tool->action_);
        break;
    case BandType::StatusBar:
        // The widget is never null here: on a status band every tool is direct, and types without
        // a widget of their own fall through to the tool button.
        static_cast<QStatusBar *>(widget_.data())->addWidget(widget);
        break;
    }
    // Must follow the placement above, since a toolbar creates its button only when the action is
    // added. Menu entries give null and rely on hovered instead.
    if (QWidget *shown = tool->displayWidget())
        bar_->watch(shown, tool);
    tool->applyState();
}

// ---------------------------------------------------------------------------------------
// CommandBar

CommandBar::CommandBar(QWidget *parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

// The order is explicit because members are destroyed in reverse order of declaration, which would
// take bands_ before tools_.
CommandBar::~CommandBar()
{
    // Tools first: their actions and widgets call back into them.
    tools_.clear();
    bands_.clear();
}

Band &CommandBar::addBand(const QString &name, BandType type, const QString &caption)
{
    if (findBand(name))
        throw ControlError(errKeyNotUnique, QStringLiteral("A band named \"%1\" already exists").arg(name));
    bands_.push_back(std::unique_ptr<Band>(new Band(this, name, type, caption)));
    Band *band = bands_.back().get();
    // A popup stays out of the layout, as it opens on demand. Instead, tools that named this band
    // before it existed get their menu now.
    if (type != BandType::Popup)
        layout_->addWidget(band->widget_);
    else
        for (const auto &tool : tools_)
            if (sameName(tool->subBand_, name))
                tool->attachSubBandMenu();
    return *band;
}

Band *CommandBar::findBand(const QString &name) const
{
    for (const auto &band : bands_)
        if (sameName(band->name_, name))
            return band.get();
    return nullptr;
}

Band &CommandBar::Bands(const QString &name)
{
    if (Band *band = findBand(name))
        return *band;
    throw ControlError::notFound(QStringLiteral("band \"%1\"").arg(name));
}

Tool *CommandBar::findTool(const QString &band, const QString &tool) const
{
    const Band *b = findBand(band);
    return b ? b->findTool(tool) : nullptr;
}

Band &CommandBar::Bands(int index)
{
    if (index < 0 || index >= BandCount())
        throw ControlError::outOfRange(QStringLiteral("band"), index);
    return *bands_.at(index);
}

// Searches the tools of all bands together with those no band shows. Where two bands use the same
// name, the one defined first is found; the overload taking a band name tells them apart.
Tool *CommandBar::findTool(const QString &name) const
{
    for (const auto &tool : tools_)
        if (sameName(tool->name_, name))
            return tool.get();
    return nullptr;
}

Tool &CommandBar::Tools(const QString &name)
{
    if (Tool *tool = findTool(name))
        return *tool;
    throw ControlError::notFound(QStringLiteral("tool \"%1\"").arg(name));
}

Tool &CommandBar::Tools(int index)
{
    if (index < 0 || index >= ToolCount())
        throw ControlError::outOfRange(QStringLiteral("tool"), index);
    return *tools_.at(index);
}

// Such a tool has state and an action but nothing on screen.
Tool &CommandBar::addTool(const QString &name, int controlType, const QString &caption)
{
    Tool *tool = createTool(nullptr, name, controlType, caption);
    tool->action_ = new QAction(this);
    if (controlType == ComboBoxTool) {
        // The hidden combo box gives the list methods something to work on. It stays hidden even
        // after setVisible(true), because applyState() shows only directly placed widgets.
        auto *combo = new QComboBox(this);
        combo->hide();
        tool->combo_ = combo;
        tool->widget_ = combo;
    }
    tool->applyState();
    return *tool;
}

// Every tool is created here, so the collection's order is the order of definition. The vector
// holds pointers, so a Tool keeps its address as the vector grows; bands and signal handlers
// depend on that.
Tool *CommandBar::createTool(Band *band, const QString &name, int type, const QString &caption)
{
    tools_.push_back(std::unique_ptr<Tool>(new Tool(this, band, name, type, caption)));
    return tools_.back().get();
}

void CommandBar::RecalcLayout()
{
    for (const auto &band : bands_)
        if (band->widget_ && band->type_ != BandType::Popup) {
            band->widget_->updateGeometry();
            band->widget_->adjustSize();
        }
    // Discards the cached sizes and lays out at once, so the new geometry is in place when the
    // call returns.
    layout_->invalidate();
    layout_->activate();
}

void CommandBar::Refresh()
{
    for (const auto &band : bands_)
        if (band->widget_)
            band->widget_->update();
    update();
}

// An unknown band or tool throws ControlError, while a disabled tool is silently ignored by Click.
void CommandBar::click(const QString &bandName, const QString &toolName)
{
    Bands(bandName).Tools(toolName).Click();
}

// Stores the tool's address on the widget as a dynamic property, which eventFilter reads back
// under the same property name; the two must be changed together.
void CommandBar::watch(QWidget *widget, Tool *tool)
{
    widget->installEventFilter(this);
    widget->setProperty("ui.commandBarTool", QVariant::fromValue(static_cast<void *>(tool)));
}

bool CommandBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        auto *tool = static_cast<Tool *>(watched->property("ui.commandBarTool").value<void *>());
        if (tool && tool->enabled_)
            emit MouseEnter(tool);
    }
    // The event is only observed, and the widget still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

// Gives null for an action that belongs to no tool, which the hover handlers check before
// emitting.
Tool *CommandBar::toolOfAction(QAction *action) const
{
    if (!action)
        return nullptr;
    for (const auto &tool : tools_)
        if (tool->action_ == action)
            return tool.get();
    return nullptr;
}

} // namespace ui
