/*
 * Stores the step text first and then hands it to the one process-wide observer, if one is
 * installed.
 */
#include "core/StepText.h"

namespace
{
std::function<void(const QString &)> &observer()
{
    static std::function<void(const QString &)> o;
    return o;
}
} // namespace

void setStepText(QString &stepText, const QString &text)
{
    stepText = text;
    if (observer())
        observer()(text);
}

void setStepObserver(std::function<void(const QString &)> o)
{
    observer() = std::move(o);
}
