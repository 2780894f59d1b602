#pragma once
// The lookup windows are laid out as their designs give them, in twips: a control is placed
// at its design position and size.

#include "platform/ui/Twips.h"

#include <QWidget>

inline void placeInTwips(QWidget *control, double left, double top, double width, double height)
{
    control->setGeometry(ui::twipsToPixelsRect(left, top, width, height));
}
