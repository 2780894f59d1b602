#pragma once
// Twips, the unit in which the system gives positions and sizes of windows, columns and
// controls, and pixels, the unit of the screen. One place converts between them: 15 twips
// per pixel, the ratio of a 96-dpi screen. Pixels are whole numbers; a twip value that
// falls between two pixels goes to the nearer one, halves away from zero (so that negative
// positions, such as a window left of the screen, mirror positive ones).

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ui
{

inline constexpr int twipsPerPixel = 15;

constexpr int twipsToPixels(double twips)
{
    const double pixels = twips / twipsPerPixel;
    return pixels >= 0 ? int(pixels + 0.5) : -int(-pixels + 0.5);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * twipsPerPixel;
}

inline QPoint twipsToPixels(double left, double top)
{
    return {twipsToPixels(left), twipsToPixels(top)};
}
inline QSize twipsToPixelsSize(double width, double height)
{
    return {twipsToPixels(width), twipsToPixels(height)};
}
inline QRect twipsToPixelsRect(double left, double top, double width, double height)
{
    return {twipsToPixels(left, top), twipsToPixelsSize(width, height)};
}

inline QPoint pixelsToTwips(const QPoint &p)
{
    return {pixelsToTwips(p.x()), pixelsToTwips(p.y())};
}
inline QSize pixelsToTwips(const QSize &s)
{
    return {pixelsToTwips(s.width()), pixelsToTwips(s.height())};
}
inline QRect pixelsToTwips(const QRect &r)
{
    return {pixelsToTwips(r.topLeft()), pixelsToTwips(r.size())};
}

} // namespace ui
