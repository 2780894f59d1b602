#include "core/NamedControls.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"

#include <QCheckBox>
#include <QWidget>

ui::DataControl *namedDataControl(QWidget *window, const QString &name)
{
    return window ? window->findChild<ui::DataControl *>(name) : nullptr;
}

db::RecordsetPtr namedDataControlRecordset(QWidget *window, const QString &name)
{
    const ui::DataControl *data = namedDataControl(window, name);
    return data ? data->Recordset() : nullptr;
}

void setNamedCheckBox(QWidget *window, const QString &name, bool checked)
{
    if (auto *check = window ? window->findChild<QCheckBox *>(name) : nullptr)
        check->setChecked(checked);
}

QString boundTextOf(const ui::DataCombo *list)
{
    return list ? list->BoundText() : QString();
}

void fillToolList(ui::CommandBar *bar, const QString &band, const QString &tool, const QStringList &entries)
{
    ui::Tool &list = bar->Bands(band).Tools(tool);
    list.CBClear();
    for (const QString &entry : entries)
        list.CBAddItem(entry);
    list.setVisible(true);
    if (list.CBListCount() > 0)
        list.setCBListIndex(0);
}

void addToolListEntries(ui::CommandBar *bar, const QString &band, const QString &tool, const QStringList &entries)
{
    ui::Tool &list = bar->Bands(band).Tools(tool);
    for (const QString &entry : entries)
        list.CBAddItem(entry);
}

int toolListIndex(ui::CommandBar *bar, const QString &band, const QString &tool)
{
    return bar->Bands(band).Tools(tool).CBListIndex();
}

void setToolListIndex(ui::CommandBar *bar, const QString &band, const QString &tool, int index)
{
    bar->Bands(band).Tools(tool).setCBListIndex(index);
}

void setToolEnabled(ui::CommandBar *bar, const QString &band, const QString &tool, bool enabled)
{
    bar->Bands(band).Tools(tool).setEnabled(enabled);
}
