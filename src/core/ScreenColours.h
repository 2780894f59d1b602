#pragma once
// The colour depth of a device (a screen, a window, a picture).

class QPaintDevice;

// The number of colours the device shows: 2 raised to its bits per pixel.
float ColoriSchermo(const QPaintDevice *device);
