#pragma once
// A window's controls as the routines without a window of their own reach them: by the name
// the window gives them (its `DatMov`, `DatCC`, `Check2`), without knowing the window's class
// or including a widget header. A window, or a control, that is missing gives null and is
// left alone.

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class Tool;
} // namespace ui

// The data control `name` of the window.
ui::DataControl *namedDataControl(QWidget *window, const QString &name);
// The recordset of that data control.
db::RecordsetPtr namedDataControlRecordset(QWidget *window, const QString &name);
// Ticks or unticks the window's check box `name`.
void setNamedCheckBox(QWidget *window, const QString &name, bool checked);
// The value of the row chosen in a data-bound list (its BoundText); empty without a list.
QString boundTextOf(const ui::DataCombo *list);
// Fills the list tool `tool` of the toolbar's band `band` with the entries, shows it and
// selects the first entry (none when the list is empty). A band or tool the toolbar lacks
// throws its control error.
void fillToolList(ui::CommandBar *bar, const QString &band, const QString &tool, const QStringList &entries);
// Adds entries to the list tool `tool` of the band, after those it holds.
void addToolListEntries(ui::CommandBar *bar, const QString &band, const QString &tool, const QStringList &entries);
// The selected entry of the list tool (-1 for none), and its selection.
int toolListIndex(ui::CommandBar *bar, const QString &band, const QString &tool);
void setToolListIndex(ui::CommandBar *bar, const QString &band, const QString &tool, int index);
// Enables or disables the tool.
void setToolEnabled(ui::CommandBar *bar, const QString &band, const QString &tool, bool enabled);

// A data control's recordset, connection, statement and properties, and a window's closing,
// for the routines below the windows that are handed one (the window part does them; without
// windows there is no control to hand).
db::RecordsetPtr dataControlRecordset(const ui::DataControl *data);
void setDataControlRecordset(ui::DataControl *data, const db::RecordsetPtr &recordset);
QString dataControlConnectionString(const ui::DataControl *data);
void setDataControlConnectionString(ui::DataControl *data, const QString &connectionString);
QString dataControlRecordSource(const ui::DataControl *data);
void setDataControlRecordSource(ui::DataControl *data, const QString &statement);
void refreshDataControl(ui::DataControl *data);
QVariant dataControlProperty(const ui::DataControl *data, const char *name);
void setDataControlProperty(ui::DataControl *data, const char *name, const QVariant &value);
void closeWindow(QWidget *window);

// A command bar's list tools and texts, for the routines that fill them from the catalogue.
void clearToolList(ui::Tool &tool);
void addToolListItem(ui::Tool &tool, const QString &entry);
void setBarToolText(ui::CommandBar &bar, const QString &band, int id, const QString &text, bool toolTip);
void refreshBar(ui::CommandBar &bar);
