/*
 * Gives work windows their common frame: layout, toolbars, tabs, grids, data controls, and one way
 * of closing. The exit tool and Esc both lead to Uscita, which closes the MDI frame or the window
 * itself; closeEvent then settles pending grid edits and runs Form_Unload once. Controls go to the
 * page chosen with setPage, or to the window's own layout, so setPage has to come before the
 * controls of that page. Date checks and the frame's size wait for the first show, when the window
 * has its controls.
 */
#include "core/WorkWindow.h"

#include "core/BoundData.h"
#include "core/ErrorBox.h"
#include "core/FieldChecks.h"
#include "core/GlobalWindows.h"
#include "core/GridEdits.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

WorkWindow::WorkWindow(const QString &name, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    // The picture box is kept out of the layout until the window's own design places it.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    // Esc reaches the window also when no control of it has the focus.
    setFocusPolicy(Qt::StrongFocus);
    resize(ui::twipsToPixelsSize(11000, 7000));
}

WorkWindow::~WorkWindow() = default;

void WorkWindow::registerAs(const QString &key)
{
    // add throws when the key is in use, so the key is remembered only after it succeeds.
    // Otherwise Form_Unload would remove the entry of the window that really owns it.
    GWindows().Finestre.add(key, this);
    registryKey_ = key;
}

void WorkWindow::Uscita()
{
    ui::setMousePointerDefault();
    // The frame passes the close on to this window, so closeEvent can still refuse it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

ui::CommandBar *WorkWindow::addToolbar(const QString &name, const QStringList &tools)
{
    auto *bar = new ui::CommandBar;
    bar->setObjectName(name);
    ui::Band &band = bar->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    for (const QString &tool : tools) {
        if (tool == QLatin1String("|"))
            band.addSeparator();
        else
            band.addTool(tool);
    }
    connect(bar, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) { onToolClick(tool); });
    // Position 0 puts the bar above everything already there, including a bar added earlier.
    layout_->insertWidget(0, bar);
    keepExitEnabled(bar);
    return bar;
}

QTabWidget *WorkWindow::addTabs(const QString &name, const QStringList &captions)
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName(name);
    for (const QString &caption : captions) {
        auto *page = new QWidget;
        // place() adds controls to the page's layout, so a page needs one from the start.
        new QVBoxLayout(page);
        tabs->addTab(page, caption);
    }
    // A typed edit on the page left is written (or asked about) before the other page
    // shows; when it stays pending, its page comes back.
    auto previous = std::make_shared<int>(tabs->currentIndex());
    // Connected after the pages are added, so building the tabs does not run it. The signal
    // arrives when the new page is already current, which is why the index of the page left is
    // kept in a shared variable that outlives this function.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, previous](int index) {
        const int left = *previous;
        *previous = index;
        if (left < 0 || left == index || leaveGridEdits(tabs->widget(left)))
            return;
        // Going back would emit currentChanged again and run this handler a second time. Going
        // from page 0 to page 1 with an edit that stays pending, previous becomes 1, the tabs
        // return to 0 and previous is set to 0 again.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(left);
        *previous = left;
    });
    place(tabs);
    return tabs;
}

void WorkWindow::setPage(QTabWidget *tabs, int index)
{
    // Null tabs, or an index without a page, send the controls that follow to the window's own
    // layout again.
    page_ = tabs ? tabs->widget(index) : nullptr;
}

ui::DataControl *WorkWindow::addDataControl(const QString &name)
{
    auto *control = addControl<ui::DataControl>(name);
    connectRecordCounter(control);
    reportGridErrorsInCatalogueTerms(control);
    return control;
}

ui::DataGrid *WorkWindow::addGrid(const QString &name, ui::DataControl *source, const QList<Column> &columns)
{
    auto *grid = addControl<ui::DataGrid>(name);
    grid->setHoldLayout(true);
    for (const Column &c : columns) {
        ui::DataGridColumn &column = grid->addColumn(c.field, c.caption);
        if (c.caption.isEmpty())
            column.setCaption(QString()); // a field name is no heading
        if (!c.format.isEmpty())
            column.setNumberFormat(c.format);
        if (c.width > 0)
            column.setWidth(c.width);
        else
            column.setFitsContent(true);
    }
    grid->setDataSource(source);
    lockGridEdits(grid);
    connectGridShortcuts(grid);
    return grid;
}

void WorkWindow::place(QWidget *control)
{
    // Controls appear in the order in which they are added.
    if (page_)
        page_->layout()->addWidget(control);
    else
        layout_->addWidget(control);
}

void WorkWindow::placeLabelled(QWidget *control, const QString &label)
{
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(label, row);
    // Built from the control's object name, so the control must be named before it comes here.
    caption->setObjectName(QStringLiteral("Label") + control->objectName());
    caption->setBuddy(control);
    rowLayout->addWidget(caption);
    rowLayout->addWidget(control, 1);
    place(row);
}

void WorkWindow::onToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Uscita"))
        Uscita();
}

void WorkWindow::Form_Unload()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] {
        // A window that was never registered has an empty key and nothing to remove.
        if (!registryKey_.isEmpty())
            GWindows().Finestre.remove(registryKey_);
        // The tools of another program's bands are passed over (setMainToolEnabled).
        for (const MainTool &t : toolsToEnable())
            setMainToolEnabled(t.band, t.tool, true);
    });
}

// Settles the pending edits of the grids on a page, or in the whole window when page is null. For
// each grid it tries to write; if the edit is still pending after that, the user may discard it.
// The first edit that is refused or kept gives false and ends the loop, while grids handled before
// it stay written or discarded.
bool WorkWindow::leaveGridEdits(QWidget *page)
{
    QWidget *root = page ? page : this;
    for (ui::DataGrid *grid : root->findChildren<ui::DataGrid *>()) {
        if (!grid->hasPendingEdit())
            continue;
        if (grid->writePendingEdit())
            continue;
        if (!grid->hasPendingEdit())
            return false; // refused and shown: the grid shows the database again
        // No is the default button, so a hasty Enter keeps the typed edit.
        if (ui::MsgBox(DizionMsg(9730), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, zavroTitle) != ui::vbYes)
            return false;
        grid->discardPendingEdit();
    }
    return true;
}

void WorkWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open with its edit still there. After the unload this
    // question is not asked again.
    if (!unloaded_ && !leaveGridEdits()) {
        event->ignore();
        return;
    }
    if (!unloaded_) {
        // Set before Form_Unload, so a close event arriving during the unload neither asks about
        // edits nor unloads twice.
        unloaded_ = true;
        Form_Unload();
    }
    event->accept();
}

void WorkWindow::checkDateBoxes()
{
    // A date box whose window gives it no check of its own refuses on leaving a text that
    // is no date (catalogue message 222; the working date comes back).
    for (ui::MaskEdBox *box : findChildren<ui::MaskEdBox *>()) {
        const QString mask = box->Mask();
        // Boxes with another mask are not treated as dates, and a box with its own handler keeps
        // just that one.
        if ((mask != QLatin1String("##-##-##") && mask != QLatin1String("0#-##-##")) || box->hasValidateHandler())
            continue;
        // The box is also the context object, so the connection ends with it. cancel is only ever
        // set, never cleared, which preserves a refusal made by another handler.
        connect(box, &ui::MaskEdBox::Validate, box, [box](bool &cancel) {
            if (VerifData(*box, 0, 0, 0) == 0)
                cancel = true;
        });
    }
}

void WorkWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown many times; the flag keeps the checks from being connected again and a
    // size the user has chosen from being reset.
    if (!dateBoxesChecked_) {
        dateBoxesChecked_ = true;
        checkDateBoxes();
        // the frame opens at a size that shows the window's controls, within the client area
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            // Width and height are treated separately: a frame of 700 x 500 with a hint of 900 x
            // 400 wants 900 x 500, and a client area of 800 x 600 bounds that to 800 x 500.
            QSize wanted = frame->size().expandedTo(frame->sizeHint());
            if (frame->mdiArea())
                wanted = wanted.boundedTo(frame->mdiArea()->viewport()->size());
            frame->resize(wanted);
        }
    }
    // The frame in the main window's client area takes the keys when it has the focus.
    QObject *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Compared with the last frame watched, so the filter is installed again only when the window
    // has moved to another frame.
    if (frame && frame != frameWatched_) {
        frame->installEventFilter(this);
        frameWatched_ = frame;
    }
}

bool WorkWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frameWatched_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Uscita();
        // The key is used up here, so the frame does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WorkWindow::keepExitEnabled(ui::CommandBar *bar)
{
    // A bar with "Uscita" that the window disables whole stays enabled, and its other tools
    // are disabled instead: the window can always be left.
    class Keeper : public QObject
    {
    public:
        explicit Keeper(ui::CommandBar *b) : QObject(b), bar_(b) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            // EnabledChange arrives after the state has changed, so isEnabled() already tells the
            // new one. A bar without the exit tool is left disabled.
            if (e->type() != QEvent::EnabledChange || busy_ || bar_->isEnabled() || !exitTool())
                return false;
            // Enabling the bar sends another EnabledChange from inside this one; the flag makes
            // the nested call return at once.
            busy_ = true;
            bar_->setEnabled(true);
            // Nothing in this filter enables these tools again; whoever wants them back must
            // enable them one by one.
            for (int b = 0; b < bar_->BandCount(); ++b) {
                ui::Band &band = bar_->Bands(b);
                for (int t = 0; t < band.ToolCount(); ++t)
                    if (band.Tools(t).Name() != QLatin1String("Uscita"))
                        band.Tools(t).setEnabled(false);
            }
            busy_ = false;
            // The event is only observed: the bar still receives it and can repaint itself.
            return false;
        }

    private:
        ui::Tool *exitTool() const
        {
            for (int b = 0; b < bar_->BandCount(); ++b)
                if (ui::Tool *tool = bar_->Bands(b).findTool(QStringLiteral("Uscita")))
                    return tool;
            return nullptr;
        }
        ui::CommandBar *bar_;
        bool busy_ = false;
    };
    // The bar is the filter's parent and deletes it, so bar_ cannot outlive the bar.
    bar->installEventFilter(new Keeper(bar));
}

void WorkWindow::keyPressEvent(QKeyEvent *event)
{
    // Reached when the focused control has not used the key itself; other keys go on to QWidget's
    // own handling.
    if (event->key() == Qt::Key_Escape) {
        Uscita();
        return;
    }
    QWidget::keyPressEvent(event);
}
