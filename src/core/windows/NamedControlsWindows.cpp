/*
 * Answers requests for work on controls, so that callers can name a control or hold a pointer to
 * it without touching the widget classes here. declareNamedControlsWindows pairs each request name
 * with one static function of the same signature. The functions that search a window by object
 * name accept a null window and a control that is not there; those that take a pointer need a
 * valid one, except boundTextOfList. No state is kept between calls.
 */
#include "core/NamedControls.h"
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include <QCheckBox>
#include <QWidget>

// findChild searches the whole tree below the window, not just its direct children, and matches
// both the type and the object name. A null window or no match gives null.
static ui::DataControl *dataControlNamed(QWidget *window, const QString &name)
{
    return window ? window->findChild<ui::DataControl *>(name) : nullptr;
}

// Null has two causes the caller cannot tell apart: no data control of that name, or a control
// whose Recordset() is itself null.
static db::RecordsetPtr recordsetOfDataControlNamed(QWidget *window, const QString &name)
{
    const ui::DataControl *data = namedDataControl(window, name);
    return data ? data->Recordset() : nullptr;
}

// Does nothing when the box is not found. setChecked emits toggled only if the state changes, and
// never clicked, so handlers bound to clicked do not run.
static void checkBoxNamed(QWidget *window, const QString &name, bool checked)
{
    if (auto *check = window ? window->findChild<QCheckBox *>(name) : nullptr)
        check->setChecked(checked);
}

// A null combo gives an empty string, the same answer as a combo whose bound text is empty.
static QString boundTextOfList(const ui::DataCombo *list)
{
    return list ? list->BoundText() : QString();
}

// Replaces the whole list: what it held before is cleared first. The tool is shown even when
// `entries` is empty.
static void fillListOfTool(ui::CommandBar *bar, const QString &band, const QString &tool, const QStringList &entries)
{
    ui::Tool &list = bar->Bands(band).Tools(tool);
    list.CBClear();
    for (const QString &entry : entries)
        list.CBAddItem(entry);
    list.setVisible(true);
    // Index 0 exists only if something was added; an empty list keeps the index CBClear left.
    if (list.CBListCount() > 0)
        list.setCBListIndex(0);
}

// Adds to what the list holds already: unlike fillListOfTool it does not clear, show the tool or
// pick an entry, so the same entries passed twice are added twice.
static void addEntriesToToolList(ui::CommandBar *bar, const QString &band, const QString &tool,
                                 const QStringList &entries)
{
    ui::Tool &list = bar->Bands(band).Tools(tool);
    for (const QString &entry : entries)
        list.CBAddItem(entry);
}

// The index counts from 0, as in fillListOfTool, which picks the first entry with 0.
static int indexOfToolList(ui::CommandBar *bar, const QString &band, const QString &tool)
{
    return bar->Bands(band).Tools(tool).CBListIndex();
}

// The index is passed on as it comes: with three entries the caller must stay within 0 to 2.
static void moveToolListIndex(ui::CommandBar *bar, const QString &band, const QString &tool, int index)
{
    bar->Bands(band).Tools(tool).setCBListIndex(index);
}

static void enableToolOfBar(ui::CommandBar *bar, const QString &band, const QString &tool, bool enabled)
{
    bar->Bands(band).Tools(tool).setEnabled(enabled);
}

static db::RecordsetPtr dataControlRecordsetOfWidget(const ui::DataControl *data)
{
    return data->Recordset();
}

// Only hands the recordset over; Refresh is a request of its own.
static void setDataControlRecordsetOfWidget(ui::DataControl *data, const db::RecordsetPtr &recordset)
{
    data->setRecordset(recordset);
}

static QString dataControlConnectionStringOfWidget(const ui::DataControl *data)
{
    return data->ConnectionString();
}

// Does not refresh the control. A caller can set this and the record source, then ask for
// refreshDataControl once.
static void setDataControlConnectionStringOfWidget(ui::DataControl *data, const QString &connectionString)
{
    data->setConnectionString(connectionString);
}

static QString dataControlRecordSourceOfWidget(const ui::DataControl *data)
{
    return data->RecordSource();
}

static void setDataControlRecordSourceOfWidget(ui::DataControl *data, const QString &statement)
{
    data->setRecordSource(statement);
}

static void refreshDataControlOfWidget(ui::DataControl *data)
{
    data->Refresh();
}

// This is the Qt property lookup: a name the control does not have gives an invalid QVariant, not
// an error.
static QVariant dataControlPropertyOfWidget(const ui::DataControl *data, const char *name)
{
    return data->property(name);
}

// With a name the class does not declare, Qt adds a dynamic property to the object, so a misspelt
// name passes silently. The bool result is dropped.
static void setDataControlPropertyOfWidget(ui::DataControl *data, const char *name, const QVariant &value)
{
    data->setProperty(name, value);
}

// close() sends a close event that the window may refuse. The result is not passed back, so the
// caller must not take the window for closed.
static void closeWindowOfWidget(QWidget *window)
{
    window->close();
}

// Takes the tool itself, already looked up by the caller, and leaves its visibility alone.
static void clearToolListOfWidget(ui::Tool &tool)
{
    tool.CBClear();
}

static void addToolListItemOfWidget(ui::Tool &tool, const QString &entry)
{
    tool.CBAddItem(entry);
}

// Finds the tool by its numeric id, where the list functions above use its name. One call sets
// either the tool tip or the caption; the other text stays as it was.
static void setBarToolTextOfWidget(ui::CommandBar &bar, const QString &band, int id, const QString &text, bool toolTip)
{
    ui::Tool &tool = bar.Bands(band).Tools(id);
    if (toolTip)
        tool.setToolTipText(text);
    else
        tool.setCaption(text);
}

static void refreshBarOfWidget(ui::CommandBar &bar)
{
    bar.Refresh();
}

// The request names are plain strings, so the compiler cannot match them with those the callers
// use: a rename has to be made on both sides. The handlers capture nothing and so hold on to no
// window.
void declareNamedControlsWindows()
{
    declareWindowRequest<ui::DataControl *(QWidget *, const QString &)>(QStringLiteral("namedDataControl"),
                                                                        dataControlNamed);
    declareWindowRequest<db::RecordsetPtr(QWidget *, const QString &)>(QStringLiteral("namedDataControlRecordset"),
                                                                       recordsetOfDataControlNamed);
    declareWindowRequest<void(QWidget *, const QString &, bool)>(QStringLiteral("setNamedCheckBox"), checkBoxNamed);
    declareWindowRequest<QString(const ui::DataCombo *)>(QStringLiteral("boundTextOf"), boundTextOfList);
    // This request and the next have the same signature; swapping their handlers would compile,
    // and would make one clear the list where the other should add to it.
    declareWindowRequest<void(ui::CommandBar *, const QString &, const QString &, const QStringList &)>(
        QStringLiteral("fillToolList"), fillListOfTool);
    declareWindowRequest<void(ui::CommandBar *, const QString &, const QString &, const QStringList &)>(
        QStringLiteral("addToolListEntries"), addEntriesToToolList);
    declareWindowRequest<int(ui::CommandBar *, const QString &, const QString &)>(QStringLiteral("toolListIndex"),
                                                                                  indexOfToolList);
    declareWindowRequest<void(ui::CommandBar *, const QString &, const QString &, int)>(
        QStringLiteral("setToolListIndex"), moveToolListIndex);
    declareWindowRequest<void(ui::CommandBar *, const QString &, const QString &, bool)>(
        QStringLiteral("setToolEnabled"), enableToolOfBar);
    declareWindowRequest<db::RecordsetPtr(const ui::DataControl *)>(QStringLiteral("dataControlRecordset"),
                                                                    dataControlRecordsetOfWidget);
    declareWindowRequest<void(ui::DataControl *, const db::RecordsetPtr &)>(QStringLiteral("setDataControlRecordset"),
                                                                            setDataControlRecordsetOfWidget);
    declareWindowRequest<QString(const ui::DataControl *)>(QStringLiteral("dataControlConnectionString"),
                                                           dataControlConnectionStringOfWidget);
    declareWindowRequest<void(ui::DataControl *, const QString &)>(QStringLiteral("setDataControlConnectionString"),
                                                                   setDataControlConnectionStringOfWidget);
    declareWindowRequest<QString(const ui::DataControl *)>(QStringLiteral("dataControlRecordSource"),
                                                           dataControlRecordSourceOfWidget);
    declareWindowRequest<void(ui::DataControl *, const QString &)>(QStringLiteral("setDataControlRecordSource"),
                                                                   setDataControlRecordSourceOfWidget);
    declareWindowRequest<void(ui::DataControl *)>(QStringLiteral("refreshDataControl"), refreshDataControlOfWidget);
    declareWindowRequest<QVariant(const ui::DataControl *, const char *)>(QStringLiteral("dataControlProperty"),
                                                                          dataControlPropertyOfWidget);
    declareWindowRequest<void(ui::DataControl *, const char *, const QVariant &)>(
        QStringLiteral("setDataControlProperty"), setDataControlPropertyOfWidget);
    declareWindowRequest<void(QWidget *)>(QStringLiteral("closeWindow"), closeWindowOfWidget);
    declareWindowRequest<void(ui::Tool &)>(QStringLiteral("clearToolList"), clearToolListOfWidget);
    declareWindowRequest<void(ui::Tool &, const QString &)>(QStringLiteral("addToolListItem"), addToolListItemOfWidget);
    declareWindowRequest<void(ui::CommandBar &, const QString &, int, const QString &, bool)>(
        QStringLiteral("setBarToolText"), setBarToolTextOfWidget);
    declareWindowRequest<void(ui::CommandBar &)>(QStringLiteral("refreshBar"), refreshBarOfWidget);
}
