#pragma once
// The prompt service's Qt implementation: the boxes and dialogs the user sees.

#include "platform/ui/Prompt.h"

namespace ui
{

// The Qt implementation: modal boxes over the active window, plain text only, the arrow
// pointer while a box is open (an hourglass set by the caller comes back afterwards).
class QtPromptService : public PromptService
{
public:
    int messageBox(const QString &prompt, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString fileDialog(const FileDialogRequest &request) override;
    std::optional<QColor> colorDialog(const QColor &initial, const QString &title) override;
    std::optional<QFont> fontDialog(const QFont &initial, const QString &title) override;
};

// Sets the Qt implementation as the default prompt service (setDefaultPromptService): the
// program and the window tests call it before the first box.
void installQtPromptService();

} // namespace ui
