/*
 * Forwards operations on windows, data controls and command bars to functions obtained from
 * windowRequest, so that code without widget classes can use them. Each function here takes the
 * same path: it asks for a function by signature and by its own name as a string, calls what it
 * gets with its arguments unchanged, and otherwise returns a neutral value or does nothing. No
 * state is kept between calls, so the request is made afresh each time. The string is not checked
 * by the compiler: a function renamed here needs its key looked at too.
 */
#include "core/NamedControls.h"

#include "core/WindowRequests.h"

ui::DataControl *namedDataControl(QWidget *window, const QString &name)
{
    // The result is tested before it is called, because there may be no function to call.
    // Declaring it in the condition limits it to this one call.
    if (const auto part =
            windowRequest<ui::DataControl *(QWidget *, const QString &)>(QStringLiteral("namedDataControl")))
        return part(window, name);
    // The same null that stands for a missing window or control, so one test in the caller covers
    // every case.
    return nullptr;
}

db::RecordsetPtr namedDataControlRecordset(QWidget *window, const QString &name)
{
    // The recordset is one request of its own, not a call of namedDataControl followed by
    // dataControlRecordset, so no control pointer passes through here.
    if (const auto part =
            windowRequest<db::RecordsetPtr(QWidget *, const QString &)>(QStringLiteral("namedDataControlRecordset")))
        return part(window, name);
    return nullptr;
}

void setNamedCheckBox(QWidget *window, const QString &name, bool checked)
{
    // With no result to return, a caller cannot learn from this call whether a box was set.
    if (const auto part = windowRequest<void(QWidget *, const QString &, bool)>(QStringLiteral("setNamedCheckBox")))
        part(window, name, checked);
}

QString boundTextOf(const ui::DataCombo *list)
{
    if (const auto part = windowRequest<QString(const ui::DataCombo *)>(QStringLiteral("boundTextOf")))
        return part(list);
    // Equal to the answer for no list; a caller cannot tell the two apart.
    return QString();
}

void fillToolList(ui::CommandBar *bar, const QString &band, const QString &tool, const QStringList &entries)
{
    if (const auto part = windowRequest<void(ui::CommandBar *, const QString &, const QString &, const QStringList &)>(
            QStringLiteral("fillToolList")))
        part(bar, band, tool, entries);
}

void addToolListEntries(ui::CommandBar *bar, const QString &band, const QString &tool, const QStringList &entries)
{
    // Takes the same arguments as fillToolList, so only the key separates adding entries from
    // filling the list anew.
    if (const auto part = windowRequest<void(ui::CommandBar *, const QString &, const QString &, const QStringList &)>(
            QStringLiteral("addToolListEntries")))
        part(bar, band, tool, entries);
}

int toolListIndex(ui::CommandBar *bar, const QString &band, const QString &tool)
{
    if (const auto part =
            windowRequest<int(ui::CommandBar *, const QString &, const QString &)>(QStringLiteral("toolListIndex")))
        return part(bar, band, tool);
    // Also the value for no selected entry, so a caller must check for -1 before using the result
    // as an index.
    return -1;
}

void setToolListIndex(ui::CommandBar *bar, const QString &band, const QString &tool, int index)
{
    if (const auto part = windowRequest<void(ui::CommandBar *, const QString &, const QString &, int)>(
            QStringLiteral("setToolListIndex")))
        part(bar, band, tool, index);
}

void setToolEnabled(ui::CommandBar *bar, const QString &band, const QString &tool, bool enabled)
{
    if (const auto part = windowRequest<void(ui::CommandBar *, const QString &, const QString &, bool)>(
            QStringLiteral("setToolEnabled")))
        part(bar, band, tool, enabled);
}

db::RecordsetPtr dataControlRecordset(const ui::DataControl *data)
{
    if (const auto part =
            windowRequest<db::RecordsetPtr(const ui::DataControl *)>(QStringLiteral("dataControlRecordset")))
        return part(data);
    // A null pointer: callers must test it before reading a field.
    return nullptr;
}

void setDataControlRecordset(ui::DataControl *data, const db::RecordsetPtr &recordset)
{
    if (const auto part =
            windowRequest<void(ui::DataControl *, const db::RecordsetPtr &)>(QStringLiteral("setDataControlRecordset")))
        part(data, recordset);
}

QString dataControlConnectionString(const ui::DataControl *data)
{
    if (const auto part =
            windowRequest<QString(const ui::DataControl *)>(QStringLiteral("dataControlConnectionString")))
        return part(data);
    // An empty text here can mean that nothing answered, not only that the control has no
    // connection string.
    return QString();
}

void setDataControlConnectionString(ui::DataControl *data, const QString &connectionString)
{
    if (const auto part =
            windowRequest<void(ui::DataControl *, const QString &)>(QStringLiteral("setDataControlConnectionString")))
        part(data, connectionString);
}

QString dataControlRecordSource(const ui::DataControl *data)
{
    if (const auto part = windowRequest<QString(const ui::DataControl *)>(QStringLiteral("dataControlRecordSource")))
        return part(data);
    return QString();
}

void setDataControlRecordSource(ui::DataControl *data, const QString &statement)
{
    if (const auto part =
            windowRequest<void(ui::DataControl *, const QString &)>(QStringLiteral("setDataControlRecordSource")))
        part(data, statement);
}

void refreshDataControl(ui::DataControl *data)
{
    if (const auto part = windowRequest<void(ui::DataControl *)>(QStringLiteral("refreshDataControl")))
        part(data);
}

QVariant dataControlProperty(const ui::DataControl *data, const char *name)
{
    // The property name travels as a bare pointer, so its text must stay alive until the call
    // returns.
    if (const auto part =
            windowRequest<QVariant(const ui::DataControl *, const char *)>(QStringLiteral("dataControlProperty")))
        return part(data, name);
    // An invalid QVariant, which converts to 0, false or an empty text; isValid() tells it from a
    // real value.
    return QVariant();
}

void setDataControlProperty(ui::DataControl *data, const char *name, const QVariant &value)
{
    if (const auto part = windowRequest<void(ui::DataControl *, const char *, const QVariant &)>(
            QStringLiteral("setDataControlProperty")))
        part(data, name, value);
}

void closeWindow(QWidget *window)
{
    if (const auto part = windowRequest<void(QWidget *)>(QStringLiteral("closeWindow")))
        part(window);
}

void clearToolList(ui::Tool &tool)
{
    // The tool comes by reference, so unlike the functions taking a bar pointer and names, the
    // caller must already hold one.
    if (const auto part = windowRequest<void(ui::Tool &)>(QStringLiteral("clearToolList")))
        part(tool);
}

void addToolListItem(ui::Tool &tool, const QString &entry)
{
    if (const auto part = windowRequest<void(ui::Tool &, const QString &)>(QStringLiteral("addToolListItem")))
        part(tool, entry);
}

void setBarToolText(ui::CommandBar &bar, const QString &band, int id, const QString &text, bool toolTip)
{
    // The tool is chosen by its number within the band here, whereas the list functions above take
    // its name.
    if (const auto part = windowRequest<void(ui::CommandBar &, const QString &, int, const QString &, bool)>(
            QStringLiteral("setBarToolText")))
        part(bar, band, id, text, toolTip);
}

void refreshBar(ui::CommandBar &bar)
{
    if (const auto part = windowRequest<void(ui::CommandBar &)>(QStringLiteral("refreshBar")))
        part(bar);
}
