#include "core/ScreenColours.h"

#include <QPaintDevice>
#include <cmath>

float ColoriSchermo(const QPaintDevice *device)
{
    // One colour plane on every device this program runs on: the depth is the bits per pixel.
    return device ? float(std::pow(2.0, device->depth())) : 0.0f;
}
