/*
 * Connects the click signals of tools and buttons to one shared message box.
 */
#include "core/windows/NotAvailable.h"

#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"

#include <QAbstractButton>

void answerNotAvailable()
{
    ui::MsgBox(DizionMsg(483), ui::vbInformation, zavroTitle);
}

void toolsNotAvailable(ui::CommandBar *bar, const QStringList &working)
{
    // The lambda holds its own copy of `working`, so later changes to the caller's list have no
    // effect. Each call adds a connection, which ends with the bar.
    QObject::connect(bar, &ui::CommandBar::ToolClick, bar, [working](ui::Tool *tool) {
        const QString name = tool->Name();
        if (tool->ControlType() == ui::ButtonTool && name != QLatin1String("Uscita") && !working.contains(name))
            answerNotAvailable();
    });
}

void buttonsNotAvailable(const QList<QAbstractButton *> &buttons)
{
    for (QAbstractButton *button : buttons)
        QObject::connect(button, &QAbstractButton::clicked, button, [] { answerNotAvailable(); });
}
