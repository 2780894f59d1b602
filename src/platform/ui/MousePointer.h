#pragma once
// The screen's mouse pointer: routines set the hourglass for long work, and the error box
// (also when no error is pending) puts the arrow back. It is one setting, not a stack:
// setting the hourglass twice and the arrow once leaves the arrow.

namespace ui
{

enum class MousePointer { Default, Hourglass };

void setMousePointerDefault();
void setMousePointerHourglass();
MousePointer mousePointer();
inline bool isMousePointerHourglass()
{
    return mousePointer() == MousePointer::Hourglass;
}

} // namespace ui
