#include "platform/ui/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui
{

namespace
{
bool hourglassOnTop()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}
} // namespace

void setMousePointerDefault()
{
    // Only the hourglasses this module pushed are taken off; other override cursors (a drag
    // in progress, the arrow of an open box) belong to their owners.
    while (hourglassOnTop())
        QGuiApplication::restoreOverrideCursor();
}

void setMousePointerHourglass()
{
    if (!hourglassOnTop())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

MousePointer mousePointer()
{
    return hourglassOnTop() ? MousePointer::Hourglass : MousePointer::Default;
}

} // namespace ui
