#include "core/WorkWindow.h"

#include "core/BoundData.h"
#include "core/ErrorBox.h"
#include "core/Globals.h"
#include "core/MainWindowLink.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVBoxLayout>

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
    resize(ui::twipsToPixelsSize(11000, 7000));
}

WorkWindow::~WorkWindow() = default;

void WorkWindow::registerAs(const QString &key)
{
    G().Finestre.add(key, this);
    registryKey_ = key;
}

void WorkWindow::Uscita()
{
    ui::setMousePointerDefault();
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
    layout_->insertWidget(0, bar);
    return bar;
}

QTabWidget *WorkWindow::addTabs(const QString &name, const QStringList &captions)
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName(name);
    for (const QString &caption : captions) {
        auto *page = new QWidget;
        new QVBoxLayout(page);
        tabs->addTab(page, caption);
    }
    place(tabs);
    return tabs;
}

void WorkWindow::setPage(QTabWidget *tabs, int index)
{
    page_ = tabs ? tabs->widget(index) : nullptr;
}

ui::DataControl *WorkWindow::addDataControl(const QString &name)
{
    auto *control = addControl<ui::DataControl>(name);
    connectRecordCounter(control);
    return control;
}

ui::DataGrid *WorkWindow::addGrid(const QString &name, ui::DataControl *source, const QList<Column> &columns)
{
    auto *grid = addControl<ui::DataGrid>(name);
    grid->setHoldLayout(true);
    for (const Column &c : columns) {
        ui::DataGridColumn &column = grid->addColumn(c.field, c.caption);
        if (!c.format.isEmpty())
            column.setNumberFormat(c.format);
    }
    grid->setDataSource(source);
    connectGridShortcuts(grid);
    return grid;
}

void WorkWindow::place(QWidget *control)
{
    if (page_)
        page_->layout()->addWidget(control);
    else
        layout_->addWidget(control);
}

void WorkWindow::onToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Uscita"))
        Uscita();
}

void WorkWindow::Form_Unload()
{
    try {
        if (!registryKey_.isEmpty())
            G().Finestre.remove(registryKey_);
        // The tools of another program's bands are passed over (setMainToolEnabled).
        for (const MainTool &t : toolsToEnable())
            setMainToolEnabled(t.band, t.tool, true);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Form_Unload()"));
    }
}

void WorkWindow::closeEvent(QCloseEvent *event)
{
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    event->accept();
}

void WorkWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Uscita();
        return;
    }
    QWidget::keyPressEvent(event);
}
