#pragma once
// Windows open at a size that shows their controls: a top-level window (a dialog, the
// login, the notes editor) that would show smaller than its layout needs grows to its
// layout's preferred size, within the screen, the first time it shows.

class QWidget;

namespace ui
{

// Grows the window to the size its layout prefers (never shrinks it), within the screen.
void fitToContents(QWidget *window);
// Does so for every top-level window of the program when it first shows.
void fitWindowsWhenShown();

} // namespace ui
