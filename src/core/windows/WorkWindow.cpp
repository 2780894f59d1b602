#include "core/windows/WorkWindow.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridEdits.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace
{

// The rows of a form: a label, its box and what stands beside the box.
const char *const formRowProperty = "zavroFormRow";

// The body of a tab page, where its controls go (the page scrolls it).
QWidget *pageBody(QWidget *page)
{
    if (!page)
        return nullptr;
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("scroll"), Qt::FindDirectChildrenOnly);
    return scroll ? scroll->widget() : page;
}

// The labelled row placed last in a body, while nothing else followed it.
const char *const lastRowProperty = "zavroLastRow";
QWidget *lastRow(QWidget *body)
{
    return qobject_cast<QWidget *>(body->property(lastRowProperty).value<QObject *>());
}
void setLastRow(QWidget *body, QWidget *row)
{
    body->setProperty(lastRowProperty, QVariant::fromValue<QObject *>(row));
}

void addToRow(QWidget *row, QWidget *control)
{
    auto *rowLayout = static_cast<QHBoxLayout *>(row->layout());
    // before the closing stretch
    rowLayout->insertWidget(rowLayout->count() - 1, control);
}

// The length a box keeps until its column gives it another (the old control's default).
constexpr int defaultBoxLength = 64;

// The characters a box is made to show: its mask's places, an amount's digits, a free text's
// length up to a line's worth.
int charactersShown(const QLineEdit *box)
{
    if (const auto *masked = qobject_cast<const ui::MaskEdBox *>(box)) {
        if (!masked->Mask().isEmpty())
            return int(QString(masked->Mask()).remove(u'>').remove(u'<').size());
        if (masked->Format().contains(u'#') || masked->Format().contains(u'0'))
            return 16;
    } else if (box->isReadOnly()) {
        return 16; // a figure the window works out
    }
    // a box whose column gave it no length holds a number or a code
    if (box->maxLength() == defaultBoxLength)
        return 12;
    return std::clamp(box->maxLength(), 4, 48);
}

// Short fields short: each box of a form row is as wide as what it shows, and the labels of
// the rows of one body line up.
void fitFormRows(QWidget *window)
{
    QHash<QWidget *, int> labelWidth;
    QList<QLabel *> labels;
    for (QWidget *row : window->findChildren<QWidget *>()) {
        if (!row->property(formRowProperty).toBool())
            continue;
        for (QLineEdit *box : row->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QFontMetrics metrics(box->font());
            const int text = metrics.horizontalAdvance(QString(charactersShown(box), u'0'));
            box->setMinimumWidth(text + 2 * metrics.averageCharWidth() + 8);
            box->setMaximumWidth(box->minimumWidth());
        }
        // a picker button is as wide as its dots
        for (QPushButton *button : row->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (button->text().size() <= 3)
                button->setMaximumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        auto *label = row->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        if (!label || !label->buddy())
            continue;
        labels << label;
        labelWidth[row->parentWidget()] = std::max(labelWidth.value(row->parentWidget()), label->sizeHint().width());
    }
    for (QLabel *label : labels)
        label->setMinimumWidth(labelWidth.value(label->parentWidget()->parentWidget()));
}

// How much larger the window would show its forms whole (their pages scroll meanwhile).
QSize formsOverflow(QWidget *window)
{
    QSize more(0, 0);
    for (QScrollArea *scroll : window->findChildren<QScrollArea *>(QStringLiteral("scroll"))) {
        const QSize needs = scroll->widget()->sizeHint();
        const QSize shows = scroll->viewport()->size();
        more = more.expandedTo(
            QSize(std::max(0, needs.width() - shows.width()), std::max(0, needs.height() - shows.height())));
    }
    return more;
}

// The width that shows every column of the window's lists.
int listsWidth(QWidget *window)
{
    int widest = 0;
    for (ui::DataGrid *grid : window->findChildren<ui::DataGrid *>()) {
        if (!grid->isVisibleTo(window))
            continue;
        const int columns = grid->horizontalHeader()->length() + grid->verticalHeader()->width() +
                            grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth();
        // the grid's margins inside the window
        widest = std::max(widest, columns + window->width() - grid->width());
    }
    return widest;
}

} // namespace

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
    GWindows().Finestre.add(key, this);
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
    keepExitEnabled(bar);
    return bar;
}

QTabWidget *WorkWindow::addTabs(const QString &name, const QStringList &captions)
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName(name);
    for (const QString &caption : captions) {
        // A page whose form does not fit scrolls: its controls go into a scrolled body.
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(page);
        scroll->setObjectName(QStringLiteral("scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *body = new QWidget;
        new QVBoxLayout(body);
        scroll->setWidget(body);
        pageLayout->addWidget(scroll);
        tabs->addTab(page, caption);
    }
    // A typed edit on the page left is written (or asked about) before the other page
    // shows; when it stays pending, its page comes back.
    auto previous = std::make_shared<int>(tabs->currentIndex());
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, previous](int index) {
        const int left = *previous;
        *previous = index;
        if (returningToPage_ || left < 0 || left == index || leaveGridEdits(tabs->widget(left)))
            return;
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(left);
        *previous = left;
    });
    place(tabs);
    return tabs;
}

void WorkWindow::returnToPage(QTabWidget *tabs, int index)
{
    returningToPage_ = true;
    tabs->setCurrentIndex(index);
    returningToPage_ = false;
}

void WorkWindow::setPage(QTabWidget *tabs, int index)
{
    page_ = tabs ? pageBody(tabs->widget(index)) : nullptr;
    if (page_)
        setLastRow(page_, nullptr);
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
        if (c.format == QLatin1String("Yes/No")) {
            // a flag shows the words of the user's language, never -1 and 0
            const bool italian = GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT");
            column.setFalseWord(QStringLiteral("No"));
            column.setTrueWord(italian ? QStringLiteral("Sì") : QStringLiteral("Yes"));
        } else if (!c.format.isEmpty()) {
            column.setNumberFormat(c.format);
        }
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
    QWidget *body = page_ ? page_ : this;
    // On a form page a picker button or a label that follows a labelled box stands beside it.
    QWidget *row = lastRow(body);
    if (page_ && row && (qobject_cast<QPushButton *>(control) || qobject_cast<QLabel *>(control))) {
        addToRow(row, control);
        return;
    }
    setLastRow(body, nullptr);
    if (page_)
        page_->layout()->addWidget(control);
    else
        layout_->addWidget(control);
}

void WorkWindow::placeLabelled(QWidget *control, const QString &label)
{
    QWidget *body = page_ ? page_ : this;
    // A box without a label of its own belongs to the box before it (a code and its
    // description): it stands beside it.
    if (QWidget *previous = lastRow(body); label.isEmpty() && previous) {
        addToRow(previous, control);
        return;
    }
    auto *row = new QWidget;
    row->setProperty(formRowProperty, true);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(label, row);
    caption->setObjectName(QStringLiteral("Label") + control->objectName());
    caption->setBuddy(control);
    rowLayout->addWidget(caption);
    rowLayout->addWidget(control);
    rowLayout->addStretch(1);
    place(row);
    setLastRow(body, row);
}

void WorkWindow::onToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Uscita"))
        Uscita();
}

void WorkWindow::Form_Unload()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] {
        if (!registryKey_.isEmpty())
            GWindows().Finestre.remove(registryKey_);
        // The tools of another program's bands are passed over (setMainToolEnabled).
        for (const MainTool &t : toolsToEnable())
            setMainToolEnabled(t.band, t.tool, true);
    });
}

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
        if (ui::MsgBox(DizionMsg(9730), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, zavroTitle) != ui::vbYes)
            return false;
        grid->discardPendingEdit();
    }
    return true;
}

void WorkWindow::closeEvent(QCloseEvent *event)
{
    if (!unloaded_ && !leaveGridEdits()) {
        event->ignore();
        return;
    }
    if (!unloaded_) {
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
        if ((mask != QLatin1String("##-##-##") && mask != QLatin1String("0#-##-##")) || box->hasValidateHandler())
            continue;
        connect(box, &ui::MaskEdBox::Validate, box, [box](bool &cancel) {
            if (VerifData(*box, 0, 0, 0) == 0)
                cancel = true;
        });
    }
}

void WorkWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!dateBoxesChecked_) {
        dateBoxesChecked_ = true;
        checkDateBoxes();
        fitFormRows(this);
        // the frame opens at a size that shows the window's controls and its lists' columns,
        // within the client area
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            QSize wanted = frame->size().expandedTo(frame->sizeHint());
            wanted.setWidth(std::max(wanted.width(), listsWidth(this) + frame->width() - width()));
            wanted += formsOverflow(this);
            if (frame->mdiArea())
                wanted = wanted.boundedTo(frame->mdiArea()->viewport()->size());
            frame->resize(wanted);
        }
    }
    // The frame in the main window's client area takes the keys when it has the focus.
    QObject *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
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
            if (e->type() != QEvent::EnabledChange || busy_ || bar_->isEnabled() || !exitTool())
                return false;
            busy_ = true;
            bar_->setEnabled(true);
            for (int b = 0; b < bar_->BandCount(); ++b) {
                ui::Band &band = bar_->Bands(b);
                for (int t = 0; t < band.ToolCount(); ++t)
                    if (band.Tools(t).Name() != QLatin1String("Uscita"))
                        band.Tools(t).setEnabled(false);
            }
            busy_ = false;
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
    bar->installEventFilter(new Keeper(bar));
}

void WorkWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Uscita();
        return;
    }
    QWidget::keyPressEvent(event);
}
