/*
 * Carries out on real widgets what the message catalogue asks for: translating a control, filling
 * a list, showing a note. A translation row is resolved to its control by name, then the beginning
 * of that name picks the branch that knows the part to change, such as a tab, a column, a tool or
 * a header. Rows that match no branch end in the plain caption or tool-tip. Controls of an
 * unsuitable kind raise a `ControlError`, and the last function registers the handlers under their
 * request names.
 */
#include "core/Messages.h"

#include "core/GlobalLocale.h"
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"
#include "core/windows/VisNote.h"
#include "platform/ui/ControlError.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

// The catalogue's texts on windows: the controls that DizionForm translates, the lists that
// DizionCmbBx fills and the notes window of a long text (core/Messages.cpp asks them).
namespace
{

// Marked noreturn because callers use a cast pointer straight after the null test: when the cast
// fails, control does not come back to them.
[[noreturn]] void notSupported(const QString &what)
{
    throw ui::ControlError(438, QStringLiteral("Object doesn't support this property or method: ") + what);
}

[[noreturn]] void invalidUseOfNull()
{
    throw ui::ControlError(94, QStringLiteral("Invalid use of Null"));
}

// --- Window controls, addressed as tbForm names them ----------------------------------

QObject *controlOf(QWidget *window, const QString &name)
{
    if (!window)
        throw ui::ControlError(91, QStringLiteral("Object variable not set"));
    // The window itself is compared first, since `findChild` looks only among its descendants.
    if (window->objectName() == name)
        return window;
    QObject *control = window->findChild<QObject *>(name);
    if (!control)
        throw ui::ControlError(730, QStringLiteral("Control '%1' not found").arg(name));
    return control;
}

void setCaption(QObject *control, const QString &text)
{
    // The specific kinds come before QWidget: labels, buttons, group boxes and line edits are
    // widgets too and would otherwise get a window title instead of a visible text.
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        frame->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(control))
        action->setText(text);
    else if (auto *box = qobject_cast<QLineEdit *>(control))
        box->setPlaceholderText(text); // a box's caption is what it shows while empty
    else if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setWindowTitle(text);
    else
        notSupported(QStringLiteral("Caption"));
}

void setToolTip(QObject *control, const QString &text)
{
    // An action is no QWidget and needs its own branch.
    if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setToolTip(text);
    else if (auto *action = qobject_cast<QAction *>(control))
        action->setToolTip(text);
    else
        notSupported(QStringLiteral("ToolTipText"));
}

void setControlText(QObject *control, const QString &text)
{
    // The masked box is tested first, so that its own `setText` is called even if it also passes
    // as a QLineEdit.
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(control))
        mask->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->setPlainText(text);
    else
        notSupported(QStringLiteral("Text"));
}

// One row of tbForm on its control, by the kind its name begins with.
void translateControl(QObject *control, const QString &name, const QString &text, const QVariant &toolTipFlag,
                      const QVariant &rif1, const QString &rif2, const QString &rif3)
{
    // The flag has three states: 0 means caption, any other number means tool-tip, and null means
    // neither, which several branches below treat as nothing to do.
    const bool flagSet = !toolTipFlag.isNull();
    const bool isToolTip = flagSet && toolTipFlag.toInt() != 0;
    const bool isCaption = flagSet && !isToolTip;
    // A null `rif1` also converts to 0, so the branches that need a real index test for null
    // themselves.
    const int index = rif1.toInt();

    if (name.startsWith(QLatin1String("SSTab"))) {
        // Tool-tip rows for tabs are dropped without an error.
        if (!isCaption)
            return;
        auto *tabs = qobject_cast<QTabWidget *>(control);
        if (!tabs)
            notSupported(QStringLiteral("TabCaption"));
        // Without this test a null would count as index 0 and rename the first tab.
        if (rif1.isNull())
            invalidUseOfNull();
        if (index < 0 || index >= tabs->count())
            throw ui::ControlError(ui::errInvalidPropertyValue,
                                   QStringLiteral("Invalid property value: tab %1").arg(index));
        tabs->setTabText(index, text);
        return;
    }
    // This branch does not look at the tool-tip flag. A grid row with a null or negative index
    // skips it and reaches the plain caption or tool-tip at the end.
    if (name.startsWith(QLatin1String("Grid")) && !rif1.isNull() && index >= 0) {
        auto *grid = qobject_cast<ui::DataGrid *>(control);
        if (!grid)
            notSupported(QStringLiteral("Columns"));
        // The index holds both the column and the property: 3 is the caption of column 3, 103 its
        // number format, 203 its false word and 253 its true word. From 300 on nothing is set, and
        // in the "IT" locale nothing from 100 on.
        if (index < 100) {
            grid->Columns(index).setCaption(text);
        } else if (GLocale().Iso != QLatin1String("IT")) {
            // the grid's number formats and yes/no words follow the locale
            if (index < 200)
                grid->Columns(index - 100).setNumberFormat(text);
            else if (index < 250 && !text.isEmpty()) // a word left blank keeps the column's own
                grid->Columns(index - 200).setFalseWord(text);
            else if (index >= 250 && index < 300 && !text.isEmpty())
                grid->Columns(index - 250).setTrueWord(text);
        }
        return;
    }
    if (name.startsWith(QLatin1String("ActiveBar"))) {
        if (!flagSet)
            return;
        auto *bar = qobject_cast<ui::CommandBar *>(control);
        if (!bar)
            notSupported(QStringLiteral("Bands"));
        // `rif2` names the band and `rif3` the tool; `rif1` plays no part for command bars.
        ui::Tool &tool = bar->Bands(rif2).Tools(rif3);
        if (isToolTip)
            tool.setToolTipText(text);
        else
            tool.setCaption(text);
        return;
    }
    if (name.startsWith(QLatin1String("ListView"))) {
        if (!isCaption)
            return;
        if (rif1.isNull())
            invalidUseOfNull();
        // column headers are counted from 1
        if (auto *tree = qobject_cast<QTreeWidget *>(control)) {
            // Index 1 is the first header and becomes section 0 in Qt, so 0 is rejected here and
            // the column count itself is still valid.
            if (index < 1 || index > tree->columnCount())
                throw ui::ControlError::outOfRange(QStringLiteral("ColumnHeaders"), index);
            tree->headerItem()->setText(index - 1, text);
        } else if (auto *table = qobject_cast<QTableWidget *>(control)) {
            if (index < 1 || index > table->columnCount())
                throw ui::ControlError::outOfRange(QStringLiteral("ColumnHeaders"), index);
            // The table takes ownership of the new item and deletes the header item it replaces.
            table->setHorizontalHeaderItem(index - 1, new QTableWidgetItem(text));
        } else {
            notSupported(QStringLiteral("ColumnHeaders"));
        }
        return;
    }
    if (name.startsWith(QLatin1String("Text"))) {
        // The translation becomes the box's content here, whereas `setCaption` would set only the
        // placeholder of a line edit. Tool-tip rows are dropped.
        if (isCaption)
            setControlText(control, text);
        return;
    }
    if (name.startsWith(QLatin1String("MSChart"))) {
        // A control that does not declare "title" raises no error: Qt then stores the text as a
        // dynamic property.
        if (isCaption)
            control->setProperty("title", text);
        return;
    }
    if (name.startsWith(QLatin1String("MSHFG"))) {
        auto *grid = qobject_cast<QTableWidget *>(control);
        if (!grid)
            notSupported(QStringLiteral("TextMatrix"));
        // Row 0 serves as the header row. A grid without rows is left alone before the index is
        // checked, so even a wrong index raises nothing there. The flag is not consulted, so a
        // tool-tip row writes the header too.
        if (grid->rowCount() > 0) {
            if (rif1.isNull())
                invalidUseOfNull();
            if (index < 0 || index >= grid->columnCount())
                throw ui::ControlError::outOfRange(QStringLiteral("TextMatrix"), index);
            // An existing cell keeps its item, and with it its font and alignment; only a missing
            // one is created, and the grid then owns it.
            if (QTableWidgetItem *item = grid->item(0, index))
                item->setText(text);
            else
                grid->setItem(0, index, new QTableWidgetItem(text));
        }
        return;
    }
    // Names without a branch of their own end here; a row with a null flag changes nothing.
    if (isCaption)
        setCaption(control, text);
    else if (isToolTip)
        setToolTip(control, text);
}

void translateWindowControl(QWidget *window, const QString &name, const QString &text, const QVariant &toolTipFlag,
                            const QVariant &rif1, const QString &rif2, const QString &rif3)
{
    // The same name serves twice, to find the control and to choose the branch by its beginning.
    translateControl(controlOf(window, name), name, text, toolTipFlag, rif1, rif2, rif3);
}

void showCatalogueNote(short mode, const db::RecordsetPtr &memo)
{
    // `VisNote` needs a variable for this argument; nothing reads it after the call.
    short editable = 0;
    VisNote(mode, memo, 0, editable);
}

bool clearListControl(QWidget *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->clear();
    else if (auto *list = qobject_cast<QListWidget *>(control))
        list->clear();
    else
        return false;
    // False tells the asker that the control is neither a combo box nor a list;
    // `addListControlItem` has no such result and ignores other controls silently.
    return true;
}

void addListControlItem(QWidget *control, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->addItem(text);
    else if (auto *list = qobject_cast<QListWidget *>(control))
        list->addItem(text);
}

} // namespace

void declareMessagesWindows()
{
    // The signature written here repeats that of the handler, so a change to the handler's
    // parameters has to be made in both places.
    declareWindowRequest<void(QWidget *, const QString &, const QString &, const QVariant &, const QVariant &,
                              const QString &, const QString &)>(QStringLiteral("translateWindowControl"),
                                                                 translateWindowControl);
    declareWindowRequest<void(short, const db::RecordsetPtr &)>(QStringLiteral("showCatalogueNote"), showCatalogueNote);
    declareWindowRequest<bool(QWidget *)>(QStringLiteral("clearListControl"), clearListControl);
    declareWindowRequest<void(QWidget *, const QString &)>(QStringLiteral("addListControlItem"), addListControlItem);
}
