/*
 * Draws a scaled picture of a printed page with its side strips and numbered element boxes. The
 * setters store geometry, boxes and selection in twips and request a repaint; paintEvent turns
 * them into pixels through toView each time, so nothing scaled is kept. A box is found by its
 * number, not by its position in the list.
 */
#include "printing/LayoutPageView.h"

#include <QPainter>

namespace
{
// The page image's origin on the window, in twips, and its scale: 1 pixel = 10 twips.
constexpr int originLeft = 6000;
constexpr int originTop = 1000;
constexpr double twipsPerPixel = 10.0;
constexpr int stripWidth = 240;
} // namespace

LayoutPageView::LayoutPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setMinimumSize(sizeHint());
}

QSize LayoutPageView::sizeHint() const
{
    // large enough for the widest page and its strips
    return QSize(int((4700 + 2 * stripWidth) / twipsPerPixel) + 4, int(6100 / twipsPerPixel) + 4);
}

// Shifts by the origin and the left strip, then scales, with one pixel of margin. The page corner
// at 6000, 1000 lands on x = 240 / 10 + 1 = 25 and y = 1.
QRectF LayoutPageView::toView(const QRect &twips) const
{
    return QRectF((twips.x() - originLeft + stripWidth) / twipsPerPixel + 1,
                  (twips.y() - originTop) / twipsPerPixel + 1, twips.width() / twipsPerPixel,
                  twips.height() / twipsPerPixel);
}

void LayoutPageView::setPage(const LayoutPageGeometry &geometry)
{
    geometry_ = geometry;
    update();
}

void LayoutPageView::setBoxes(const QList<LayoutBox> &boxes)
{
    boxes_ = boxes;
    update();
}

void LayoutPageView::placeBox(int number, const QRect &twips)
{
    for (LayoutBox &box : boxes_)
        if (box.CNT0 == number) {
            box.twips = twips;
            update();
            return;
        }
    // A number not yet in the list gets a new box at the end, which paints over the earlier ones.
    boxes_.append({number, twips});
    update();
}

void LayoutPageView::hideBox(int number)
{
    boxes_.removeIf([number](const LayoutBox &box) { return box.CNT0 == number; });
    update();
}

void LayoutPageView::setSelected(int number)
{
    // The number is not checked against the boxes: one that no box carries, such as the initial
    // -1, highlights nothing.
    selected_ = number;
    update();
}

void LayoutPageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    const QRect page(originLeft, originTop, geometry_.widthTwips, geometry_.heightTwips);
    const QRectF outline = toView(page);
    if (geometry_.strips) {
        // the two strips as tall as the page, one against each edge
        p.fillRect(QRectF(outline.left() - stripWidth / twipsPerPixel, outline.top(), stripWidth / twipsPerPixel,
                          outline.height()),
                   QColor(0xC8, 0xC8, 0xC8));
        p.fillRect(QRectF(outline.right(), outline.top(), stripWidth / twipsPerPixel, outline.height()),
                   QColor(0xC8, 0xC8, 0xC8));
    }
    // Painted before the boxes, which would otherwise disappear under the white page.
    p.fillRect(outline, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(outline);
    for (const LayoutBox &box : std::as_const(boxes_)) {
        const QRectF r = toView(box.twips);
        // the system's button face, light blue for the element selected
        p.fillRect(r, box.CNT0 == selected_ ? QColor(0x80, 0x80, 0xFF) : QColor(0xD4, 0xD0, 0xC8));
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawRect(r);
    }
}
