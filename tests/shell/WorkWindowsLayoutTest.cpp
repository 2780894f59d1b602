// Every command of the main window as a clerk meets it at 1280 x 800: each window it opens
// shows its boxes whole, inside the window (a form that does not fit scrolls), each with its
// label, its lists' columns in view when it opens, and its flags as words.
#include "DispatchFixture.h"

#include "platform/ui/ScriptedPrompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

namespace
{

// The area in which a control can be seen: the window, or the scrolled body it lies in.
QWidget *visibleArea(QWidget *control, QWidget *window)
{
    for (QWidget *w = control->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            return scroll->widget();
    return window;
}

bool isCaption(QWidget *w)
{
    auto *label = qobject_cast<QLabel *>(w);
    return label && !label->text().trimmed().isEmpty();
}

// The layout item placed just before the box (in a form, a grid or a line of boxes) is a
// label with a text.
bool labelBefore(QLayout *layout, QWidget *box)
{
    if (!layout)
        return false;
    if (auto *form = qobject_cast<QFormLayout *>(layout); form && isCaption(form->labelForField(box)))
        return true;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        const int index = grid->indexOf(box);
        if (index >= 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            QLayoutItem *left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
            QLayoutItem *above = row > 0 ? grid->itemAtPosition(row - 1, column) : nullptr;
            return (left && isCaption(left->widget())) || (above && isCaption(above->widget()));
        }
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == box)
            return i > 0 && isCaption(layout->itemAt(i - 1)->widget());
        if (item->layout() && labelBefore(item->layout(), box))
            return true;
    }
    return false;
}

// A box is labelled by a label that names it, by the label of the form row it stands in,
// or by its tool tip.
bool labelled(QWidget *box, QWidget *window)
{
    if (!box->toolTip().isEmpty())
        return true;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() == box && !label->text().trimmed().isEmpty())
            return true;
    if (QWidget *row = box->parentWidget(); row && row->layout())
        for (QLabel *label : row->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (label->buddy() && !label->text().trimmed().isEmpty())
                return true;
    // the label a form's layout sets before it: beside it, or above it
    return labelBefore(box->parentWidget() ? box->parentWidget()->layout() : nullptr, box);
}

// A box of a record's form: it shows and writes a field.
bool boundToARecord(QWidget *box)
{
    if (auto *masked = qobject_cast<ui::MaskEdBox *>(box))
        return !masked->DataField().isEmpty();
    if (auto *combo = qobject_cast<ui::DataCombo *>(box))
        return !combo->DataField().isEmpty();
    return false;
}

// What a clerk would find wrong in a shown window.
QStringList faultsOf(WorkWindow *window, QMdiSubWindow *frame)
{
    QStringList faults;
    const auto where = [&](QWidget *w) { return window->objectName() + u'/' + w->objectName() + u' '; };
    QList<QWidget *> boxes;
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(box->parentWidget()) && !qobject_cast<ui::DataGrid *>(box->parentWidget()))
            boxes << box;
    for (QComboBox *box : window->findChildren<QComboBox *>())
        boxes << box;
    for (QWidget *box : boxes) {
        if (!box->isVisibleTo(window) || box->parentWidget()->inherits("QAbstractItemView"))
            continue;
        QWidget *area = visibleArea(box, window);
        const QRect placed(box->mapTo(area, QPoint(0, 0)), box->size());
        if (!area->rect().contains(placed))
            faults << where(box) + QStringLiteral("lies outside the window");
        if (box->width() < box->minimumSizeHint().width())
            faults << where(box) + QStringLiteral("is cut");
        if (auto *masked = qobject_cast<ui::MaskEdBox *>(box); masked && !masked->Mask().isEmpty()) {
            const int needs = masked->fontMetrics().horizontalAdvance(masked->displayText());
            if (masked->width() < needs)
                faults << where(box) + QStringLiteral("is narrower than its mask");
        }
        if (boundToARecord(box) && !labelled(box, window))
            faults << where(box) + QStringLiteral("has no label");
    }
    // the window opens wide enough for its lists' columns
    for (ui::DataGrid *grid : window->findChildren<ui::DataGrid *>()) {
        if (!grid->isVisibleTo(window) || grid->horizontalHeader()->length() == 0)
            continue;
        if (grid->horizontalHeader()->length() > grid->viewport()->width() &&
            frame->width() < frame->mdiArea()->viewport()->width())
            faults << where(grid) + QStringLiteral("hides columns though the window could be wider");
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            const ui::DataGridColumn &column = grid->Columns(c);
            if (column.Visible() && !column.isYesNo() && column.DataField() == QLatin1String("RUN"))
                faults << where(grid) + QStringLiteral("shows the flag %1 as a number").arg(column.Caption());
        }
    }
    return faults;
}

TEST_F(DispatchTest, EveryWindowOfTheMainWindowShowsItsBoxesWholeAndLabelledAt1280x800)
{
    GLocale().Iso = QStringLiteral("IT"); // an Italian user
    ui::ScriptedPrompt prompt([](const QString &) {});
    main->resize(1280, 800);
    QCoreApplication::processEvents();
    // commands that open no work window: the program's own dialogs, pages and the exit
    const QStringList noWindow = {QStringLiteral("Uscita"), QStringLiteral("Imposta Stampante"),
                                  QStringLiteral("Manuale Tesoreria"), QStringLiteral("Manuale Analitica")};
    QStringList faults;
    int windows = 0;
    for (int b = 0; b < main->ActiveBarPrc->BandCount(); ++b) {
        ui::Band &band = main->ActiveBarPrc->Bands(b);
        if (band.Type() != ui::BandType::Popup)
            continue;
        for (int t = 0; t < band.ToolCount(); ++t) {
            ui::Tool &tool = band.Tools(t);
            const QString name = tool.Name();
            if (tool.ControlType() != ui::ButtonTool || noWindow.contains(name) ||
                name.startsWith(QLatin1String("Zavro")) || name.startsWith(QLatin1String("Info")) || !tool.Enabled())
                continue;
            click(band.Name(), name);
            for (QMdiSubWindow *sub : main->mdiArea()->subWindowList()) {
                auto *w = qobject_cast<WorkWindow *>(sub->widget());
                if (!w || w->unloaded())
                    continue;
                ++windows;
                faults << faultsOf(w, sub);
                // each page of the window as the user turns to it (a detail locks its row)
                for (QTabWidget *tabs : w->findChildren<QTabWidget *>()) {
                    for (int i = 1; i < tabs->count(); ++i) {
                        if (!tabs->isVisibleTo(w) || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                            continue;
                        tabs->setCurrentIndex(i);
                        QCoreApplication::processEvents();
                        if (tabs->currentIndex() == i)
                            faults << faultsOf(w, sub);
                    }
                    tabs->setCurrentIndex(0);
                    QCoreApplication::processEvents();
                }
                close(w);
            }
        }
    }
    EXPECT_GT(windows, 20);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
