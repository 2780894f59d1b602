/*
 * Paints small pictures with QPainter and hands them out by name. drawnPicture looks the name up
 * in the table of drawings(), which holds a function for each picture, and calls it, so the pixmap
 * is painted at the moment it is asked for and nothing is cached. The functions share canvas() for
 * the blank square and the painter, vertical() and text() for shading and lettering, and the Tone
 * constants for colour. A picture that exists in several colours or with several texts is one
 * function with parameters, and the table binds their values.
 */
#include "core/PictureDrawing.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace
{

// The icon library's palette: light, middle and dark tone of each colour.
struct Tone {
    // In most shapes light and mid make the gradient from top to bottom and dark draws the border;
    // lamps and round buttons run from light to dark instead.
    QColor light, mid, dark;
};
const Tone butter{QColor(0xfc, 0xe9, 0x4f), QColor(0xed, 0xd4, 0x00), QColor(0xc4, 0xa0, 0x00)};
const Tone orange{QColor(0xfc, 0xaf, 0x3e), QColor(0xf5, 0x79, 0x00), QColor(0xce, 0x5c, 0x00)};
const Tone chocolate{QColor(0xe9, 0xb9, 0x6e), QColor(0xc1, 0x7d, 0x11), QColor(0x8f, 0x59, 0x02)};
const Tone chameleon{QColor(0x8a, 0xe2, 0x34), QColor(0x73, 0xd2, 0x16), QColor(0x4e, 0x9a, 0x06)};
const Tone sky{QColor(0x72, 0x9f, 0xcf), QColor(0x34, 0x65, 0xa4), QColor(0x20, 0x4a, 0x87)};
const Tone plum{QColor(0xad, 0x7f, 0xa8), QColor(0x75, 0x50, 0x7b), QColor(0x5c, 0x35, 0x66)};
const Tone scarlet{QColor(0xef, 0x29, 0x29), QColor(0xcc, 0x00, 0x00), QColor(0xa4, 0x00, 0x00)};
const Tone aluminium{QColor(0xee, 0xee, 0xec), QColor(0xba, 0xbd, 0xb6), QColor(0x55, 0x57, 0x53)};
const QColor outline(0x2e, 0x34, 0x36);

// Side of the square in pixels. The drawings use absolute coordinates made for 32, so another
// value here would crop them or leave an empty margin, not scale them.
constexpr int size = 32;

// Gives `draw` a painter on an empty square and returns the result. `draw` runs before canvas
// returns, which is why the drawings can capture their parameters by reference. Each call starts
// with a fresh painter, so a pen, brush or font set in one picture doesn't reach the next.
QPixmap canvas(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content; without this fill the area around the shapes would show
    // whatever the memory held.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    return pixmap;
}

// The gradient is fixed to the coordinates of `r`, not to the shape painted with it. Pass the
// bounds of the shape: with a rectangle placed elsewhere the shape would show only a part of the
// blend or a flat colour.
QLinearGradient vertical(const QRectF &r, const Tone &t)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, t.light);
    g.setColorAt(1, t.mid);
    return g;
}

// Leaves its font and pen set on the painter, so a shape drawn after it would get a border in the
// text's colour unless the pen is set again. The size is in pixels, not points, so the text keeps
// its proportion to the square on any screen resolution.
void text(QPainter &p, const QRectF &r, const QString &s, const QColor &colour, int pixelSize)
{
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, s);
}

// A rounded tile with a short text.
QPixmap badge(const QString &s, const Tone &t)
{
    return canvas([&](QPainter &p) {
        const QRectF r(2.5, 4.5, 27, 23);
        p.setPen(QPen(t.dark, 1));
        p.setBrush(vertical(r, t));
        p.drawRoundedRect(r, 5, 5);
        // Up to two characters fit at 13 pixels; a longer text drops to 10 to stay inside the tile
        // of 27 pixels.
        text(p, r, s, Qt::white, s.size() > 2 ? 10 : 13);
    });
}

// A page with a folded corner and a coloured band that names the document kind.
QPixmap documentBadge(const QString &s, const Tone &t)
{
    return canvas([&](QPainter &p) {
        // The top edge stops at x = 20.5 and slopes to (26.5, 8.5), which leaves the corner free
        // for the triangle drawn below as the fold.
        QPainterPath page;
        page.moveTo(6.5, 2.5);
        page.lineTo(20.5, 2.5);
        page.lineTo(26.5, 8.5);
        page.lineTo(26.5, 29.5);
        page.lineTo(6.5, 29.5);
        page.closeSubpath();
        p.setPen(QPen(aluminium.dark, 1));
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.setBrush(aluminium.light);
        p.drawPolygon(QPolygonF{QPointF(20.5, 2.5), QPointF(20.5, 8.5), QPointF(26.5, 8.5)});
        // The band runs from x = 3.5 to 28.5 and the page from 6.5 to 26.5, so it stands out on
        // both sides. It has to be drawn after the page to lie over it.
        const QRectF band(3.5, 13.5, 25, 11);
        p.setPen(QPen(t.dark, 1));
        p.setBrush(vertical(band, t));
        p.drawRoundedRect(band, 2, 2);
        // "DDT" has three characters and is written at 8 pixels; the codes of two letters get 9.
        text(p, band, s, Qt::white, s.size() > 2 ? 8 : 9);
    });
}

// `lit` counts from the top: 0 red, 1 yellow, 2 green. Any other number leaves all the lamps grey.
QPixmap trafficLight(int lit)
{
    return canvas([&](QPainter &p) {
        const QRectF body(9.5, 1.5, 13, 29);
        p.setPen(QPen(outline, 1));
        p.setBrush(vertical(body, aluminium));
        p.drawRoundedRect(body, 4, 4);
        const Tone lights[3] = {scarlet, butter, chameleon};
        for (int i = 0; i < 3; ++i) {
            // The centres fall at y = 7, 16 and 25, evenly spaced in the body that reaches from
            // 1.5 to 30.5.
            const QPointF c(16, 7 + i * 9);
            if (i == lit) {
                // The centre of the gradient is moved one pixel up and to the left of the lamp's,
                // so the light seems to fall from there.
                QRadialGradient g(c - QPointF(1, 1), 4.5);
                g.setColorAt(0, lights[i].light);
                g.setColorAt(1, lights[i].dark);
                p.setBrush(g);
            } else {
                p.setBrush(aluminium.dark);
            }
            p.drawEllipse(c, 3.5, 3.5);
        }
    });
}

// The pole is 2 pixels wide around x = 7 and so ends at x = 8, where the cloth begins.
QPixmap flag(const Tone &t)
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(outline, 2));
        p.drawLine(QPointF(7, 3), QPointF(7, 30));
        QPainterPath cloth;
        cloth.moveTo(8, 4);
        cloth.cubicTo(14, 1, 18, 8, 27, 5);
        cloth.lineTo(27, 18);
        // The lower edge is the upper curve moved down by 13 and followed backwards: control point
        // (18, 8) becomes (18, 21) and (14, 1) becomes (14, 14). Change both curves together, or
        // the cloth will no longer have the same height along its length.
        cloth.cubicTo(18, 21, 14, 14, 8, 17);
        cloth.closeSubpath();
        p.setPen(QPen(t.dark, 1));
        p.setBrush(vertical(QRectF(8, 4, 19, 14), t));
        p.drawPath(cloth);
    });
}

QPixmap tick()
{
    return canvas([&](QPainter &p) {
        QPainterPath path;
        path.moveTo(4, 17);
        path.lineTo(12, 25);
        path.lineTo(28, 7);
        // The same path is stroked twice, first 7 wide in the dark tone and then 4 wide in the
        // middle tone. What remains visible of the first stroke is a border of 1.5 pixels on each
        // side, so the order matters.
        QPen pen(chameleon.dark, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(path, pen);
        pen.setColor(chameleon.mid);
        pen.setWidthF(4);
        p.strokePath(path, pen);
    });
}

QPixmap play()
{
    return canvas([&](QPainter &p) {
        QRadialGradient g(QPointF(13, 11), 16);
        g.setColorAt(0, chameleon.light);
        g.setColorAt(1, chameleon.dark);
        p.setPen(QPen(chameleon.dark, 1));
        p.setBrush(g);
        p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The corners have a mean x of (12.5 + 23 + 12.5) / 3 = 16, the centre of the disc, so the
        // triangle looks centred although its bounding box lies to the right.
        p.drawPolygon(QPolygonF{QPointF(12.5, 9), QPointF(23, 16), QPointF(12.5, 23)});
    });
}

QPixmap bank()
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(chocolate.dark, 1));
        p.setBrush(vertical(QRectF(2, 2, 28, 9), butter));
        p.drawPolygon(QPolygonF{QPointF(16, 2.5), QPointF(29.5, 10.5), QPointF(2.5, 10.5)});
        p.setBrush(aluminium.light);
        // The columns start at x = 5.5, 11.7, 17.9 and 24.1; the last ends at 27.6, within the
        // base that ends at 29.5.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(5.5 + i * 6.2, 12.5, 3.5, 12));
        p.setBrush(vertical(QRectF(2, 25, 28, 5), aluminium));
        p.drawRect(QRectF(2.5, 25.5, 27, 4));
    });
}

// Only the body takes the colour of `t`; the face has fixed colours, so that customers and
// suppliers differ by their clothes alone.
QPixmap person(const Tone &t)
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(t.dark, 1));
        p.setBrush(vertical(QRectF(6, 17, 20, 13), t));
        p.drawRoundedRect(QRectF(6.5, 17.5, 19, 12), 7, 7);
        QRadialGradient face(QPointF(15, 9), 7);
        face.setColorAt(0, QColor(0xfc, 0xe9, 0xc0));
        face.setColorAt(1, chocolate.light);
        p.setPen(QPen(chocolate.dark, 1));
        p.setBrush(face);
        p.drawEllipse(QPointF(16, 10), 6, 6.5);
    });
}

QPixmap truck()
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(sky.dark, 1));
        p.setBrush(vertical(QRectF(1, 7, 19, 16), sky));
        p.drawRect(QRectF(1.5, 7.5, 18, 15));
        // This brush is for the cab. It stays on the painter until the path is drawn, since
        // setting a pen doesn't touch the brush.
        p.setBrush(vertical(QRectF(20, 12, 11, 11), scarlet));
        QPainterPath cab;
        cab.moveTo(20.5, 22.5);
        cab.lineTo(20.5, 11.5);
        cab.lineTo(26.5, 11.5);
        cab.lineTo(30.5, 17.5);
        cab.lineTo(30.5, 22.5);
        cab.closeSubpath();
        p.setPen(QPen(scarlet.dark, 1));
        p.drawPath(cab);
        p.setPen(QPen(outline, 1));
        p.setBrush(aluminium.dark);
        // The wheels reach from y = 21 to 28 and the bodywork ends at 22.5, so they must come last
        // to cover its lower edge.
        p.drawEllipse(QPointF(7, 24.5), 3.5, 3.5);
        p.drawEllipse(QPointF(25, 24.5), 3.5, 3.5);
    });
}

QPixmap plusMinus()
{
    return canvas([&](QPainter &p) {
        QPen pen(sky.dark, 4, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(9, 4), QPointF(9, 16));
        p.drawLine(QPointF(3, 10), QPointF(15, 10));
        pen.setColor(scarlet.mid);
        // The painter keeps a copy of the pen, so the new colour counts only once the pen is set
        // again.
        p.setPen(pen);
        p.drawLine(QPointF(17, 23), QPointF(29, 23));
    });
}

QPixmap barcode()
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(aluminium.dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 5.5, 29, 21));
        // Bars and gaps in turn: even positions are painted, odd ones only move `x` on. The widths
        // are there for the look and encode nothing.
        const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 3, 1, 2};
        double x = 4;
        for (int i = 0; i < 12; ++i) {
            if (i % 2 == 0)
                p.fillRect(QRectF(x, 8, widths[i], 16), outline);
            // Each element adds half a pixel to its width. The widths before the last painted bar
            // sum to 17, so it starts at 4 + 17 + 10 × 0.5 = 26 and ends at 27, inside the frame
            // that ends at 30.5.
            x += widths[i] + 0.5;
        }
    });
}

QPixmap barChart()
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(outline, 1));
        p.drawLine(QPointF(3.5, 3), QPointF(3.5, 28.5));
        p.drawLine(QPointF(3, 28.5), QPointF(30, 28.5));
        const Tone tones[] = {sky, chameleon, orange, scarlet};
        const double heights[] = {10, 18, 14, 23};
        for (int i = 0; i < 4; ++i) {
            // y grows downwards, so the top of a bar is 28 minus its height: the height 23 gives a
            // bar from y = 5 to 28, just above the axis at 28.5.
            const QRectF bar(6.5 + i * 6, 28 - heights[i], 4.5, heights[i]);
            p.setPen(QPen(tones[i].dark, 1));
            p.setBrush(vertical(bar, tones[i]));
            p.drawRect(bar);
        }
    });
}

QPixmap pieChart()
{
    return canvas([&](QPainter &p) {
        const QRectF r(3.5, 3.5, 25, 25);
        p.setPen(QPen(outline, 1));
        p.setBrush(sky.mid);
        // Qt measures pie angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // slices follow on from one another: 90 + 140 = 230, 230 + 80 = 310, 310 + 140 = 450,
        // which is 90 again. Changing one span means moving the slices after it, or a gap or an
        // overlap appears.
        p.drawPie(r, 90 * 16, 140 * 16);
        p.setBrush(chameleon.mid);
        p.drawPie(r, 230 * 16, 80 * 16);
        p.setBrush(orange.mid);
        p.drawPie(r, 310 * 16, 140 * 16);
    });
}

QPixmap lineChart()
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(aluminium.dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 27, 27));
        QPainterPath line;
        line.moveTo(5, 24);
        line.lineTo(11, 16);
        line.lineTo(17, 19);
        line.lineTo(23, 9);
        line.lineTo(28, 6);
        // strokePath draws the line alone. drawPath would also fill the open path with the white
        // brush that is still set.
        p.strokePath(line, QPen(scarlet.mid, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    });
}

QPixmap gantt()
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(aluminium.dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 3.5, 29, 25));
        const Tone tones[] = {sky, chameleon, orange, plum};
        const double starts[] = {4, 9, 14, 19};
        const double lengths[] = {9, 11, 8, 8};
        for (int i = 0; i < 4; ++i) {
            // The rows start at y = 6, 11.5, 17 and 22.5. Each bar begins before the one above it
            // ends, as 9 does before 4 + 9 = 13, which gives the look of overlapping tasks.
            const QRectF bar(starts[i], 6 + i * 5.5, lengths[i], 4);
            p.setPen(QPen(tones[i].dark, 1));
            p.setBrush(vertical(bar, tones[i]));
            p.drawRect(bar);
        }
    });
}

QPixmap gauge()
{
    return canvas([&](QPainter &p) {
        // The square of 27 is centred on (16, 20), the same point as the hub and the foot of the
        // needle; move all of them together. Only the upper half is painted, green from 180 to 120
        // degrees, yellow to 60 and red to 0, read from left to right.
        const QRectF r(2.5, 6.5, 27, 27);
        p.setPen(QPen(outline, 1));
        p.setBrush(chameleon.mid);
        p.drawPie(r, 120 * 16, 60 * 16);
        p.setBrush(butter.mid);
        p.drawPie(r, 60 * 16, 60 * 16);
        p.setBrush(scarlet.mid);
        p.drawPie(r, 0, 60 * 16);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 20), 6, 6);
        p.setPen(QPen(outline, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 20), QPointF(23, 10));
    });
}

QPixmap businessIntelligence()
{
    return canvas([&](QPainter &p) {
        const Tone tones[] = {plum, sky, chameleon};
        const double heights[] = {9, 15, 22};
        for (int i = 0; i < 3; ++i) {
            const QRectF bar(3.5 + i * 8, 29 - heights[i], 6, heights[i]);
            p.setPen(QPen(tones[i].dark, 1));
            p.setBrush(vertical(bar, tones[i]));
            p.drawRect(bar);
        }
        QPainterPath trend;
        trend.moveTo(3, 16);
        trend.lineTo(14, 10);
        trend.lineTo(29, 3);
        // Stroked after the bars so that the trend line passes over them.
        p.strokePath(trend, QPen(orange.mid, 2.5, Qt::SolidLine, Qt::RoundCap));
    });
}

QPixmap tree()
{
    return canvas([&](QPainter &p) {
        p.setPen(QPen(aluminium.dark, 1.5));
        // The connecting lines come before the boxes: the root box reaches down to y = 9.5 and
        // covers the start of the line at 9. `node` also changes the pen, so lines drawn after it
        // would take a box's colour.
        p.drawLine(QPointF(16, 9), QPointF(16, 14));
        p.drawLine(QPointF(6, 14), QPointF(26, 14));
        p.drawLine(QPointF(6, 14), QPointF(6, 20));
        p.drawLine(QPointF(16, 14), QPointF(16, 20));
        p.drawLine(QPointF(26, 14), QPointF(26, 20));
        auto node = [&](QPointF c, const Tone &t) {
            const QRectF r(c.x() - 4.5, c.y() - 4, 9, 8);
            p.setPen(QPen(t.dark, 1));
            p.setBrush(vertical(r, t));
            p.drawRect(r);
        };
        node(QPointF(16, 5.5), orange);
        node(QPointF(6, 24), sky);
        node(QPointF(16, 24), sky);
        node(QPointF(26, 24), sky);
    });
}

QPixmap ticket(const QString &mark, const Tone &t)
{
    return canvas([&](QPainter &p) {
        QPainterPath shape;
        const QRectF r(2.5, 7.5, 27, 17);
        shape.addRoundedRect(r, 3, 3);
        QPainterPath notches;
        notches.addEllipse(QPointF(2.5, 16), 3, 3);
        notches.addEllipse(QPointF(29.5, 16), 3, 3);
        // The circles are centred on the short edges, so half of each bites into the ticket.
        // Cutting them out of the path, instead of painting over them, keeps the notches
        // transparent and lets the border follow them.
        shape = shape.subtracted(notches);
        p.setPen(QPen(t.dark, 1));
        p.setBrush(vertical(r, t));
        p.drawPath(shape);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawLine(QPointF(10.5, 9), QPointF(10.5, 23));
        // The mark is centred in the part to the right of the dotted line at x = 10.5, not in the
        // whole ticket.
        text(p, QRectF(11, 7.5, 18, 17), mark, Qt::white, 11);
    });
}

QPixmap logo(const QString &line1, const QString &line2, const Tone &t)
{
    return canvas([&](QPainter &p) {
        const QRectF r(0.5, 0.5, 31, 31);
        p.setPen(QPen(t.dark, 1));
        p.setBrush(vertical(r, t));
        p.drawRoundedRect(r, 6, 6);
        text(p, QRectF(0, 3, 32, 16), line1, Qt::white, 14);
        if (!line2.isEmpty())
            text(p, QRectF(0, 18, 32, 11), line2, Qt::white, 8);
    });
}

// Built at the first call and kept for the life of the program. It stores functions and no
// pixmaps, because a QPixmap needs the running GUI application and most programs show only some of
// the pictures. Names are compared with their case.
const QHash<QString, std::function<QPixmap()>> &drawings()
{
    static const QHash<QString, std::function<QPixmap()>> table = {
        {QStringLiteral("Select"), tick},
        {QStringLiteral("Run"), play},
        {QStringLiteral("Bank"), bank},
        {QStringLiteral("2D"), [] { return badge(QStringLiteral("2D"), sky); }},
        {QStringLiteral("3D"), [] { return badge(QStringLiteral("3D"), plum); }},
        {QStringLiteral("PA"), [] { return badge(QStringLiteral("PA"), chocolate); }},
        {QStringLiteral("Transport"), truck},
        {QStringLiteral("Customer"), [] { return person(sky); }},
        {QStringLiteral("Supplier"), [] { return person(orange); }},
        {QStringLiteral("AddMinus"), plusMinus},
        {QStringLiteral("Uno"), [] { return badge(QStringLiteral("1"), sky); }},
        {QStringLiteral("Due"), [] { return badge(QStringLiteral("2"), chameleon); }},
        {QStringLiteral("Barcode"), barcode},
        {QStringLiteral("FV"), [] { return documentBadge(QStringLiteral("FV"), sky); }},
        {QStringLiteral("AC"), [] { return documentBadge(QStringLiteral("AC"), chocolate); }},
        {QStringLiteral("FA"), [] { return documentBadge(QStringLiteral("FA"), orange); }},
        {QStringLiteral("DDT"), [] { return documentBadge(QStringLiteral("DDT"), chameleon); }},
        {QStringLiteral("MOV"), [] { return documentBadge(QStringLiteral("MOV"), plum); }},
        {QStringLiteral("OF"), [] { return documentBadge(QStringLiteral("OF"), scarlet); }},
        {QStringLiteral("CM"), [] { return documentBadge(QStringLiteral("CM"), butter); }},
        {QStringLiteral("Sales"), [] { return badge(QStringLiteral("\u20ac"), chameleon); }},
        {QStringLiteral("BOM"), tree},
        {QStringLiteral("Graph"), barChart},
        {QStringLiteral("Graph1"), pieChart},
        {QStringLiteral("Graph2"), lineChart},
        {QStringLiteral("Gantt"), gantt},
        {QStringLiteral("BI"), businessIntelligence},
        {QStringLiteral("Dashboard"), gauge},
        {QStringLiteral("SLRed"), [] { return trafficLight(0); }},
        {QStringLiteral("SLYellow"), [] { return trafficLight(1); }},
        {QStringLiteral("SLGreen"), [] { return trafficLight(2); }},
        {QStringLiteral("Flag_Red"), [] { return flag(scarlet); }},
        {QStringLiteral("Flag_Yellow"), [] { return flag(butter); }},
        {QStringLiteral("Flag_Green"), [] { return flag(chameleon); }},
        {QStringLiteral("Tickets"), [] { return ticket(QStringLiteral("T"), sky); }},
        {QStringLiteral("Tickets_My"), [] { return ticket(QStringLiteral("M"), chameleon); }},
        {QStringLiteral("Tickets_Prt"), [] { return ticket(QStringLiteral("P"), aluminium); }},
        {QStringLiteral("Tickets_New"), [] { return ticket(QStringLiteral("+"), orange); }},
        {QStringLiteral("Tickets_Pen"), [] { return ticket(QStringLiteral("…"), butter); }},
        {QStringLiteral("Tickets_All"), [] { return ticket(QStringLiteral("*"), plum); }},
        {QStringLiteral("Tickets_Una"), [] { return ticket(QStringLiteral("?"), scarlet); }},
        {QStringLiteral("Tickets_Princ"), [] { return ticket(QStringLiteral("!"), chocolate); }},
        {QStringLiteral("Zavro"), [] { return logo(QStringLiteral("Z"), QString(), sky); }},
        {QStringLiteral("Zavro Erp Job Orders"),
         [] { return logo(QStringLiteral("Z"), QStringLiteral("JOB"), orange); }},
        {QStringLiteral("Zavro Erp"), [] { return logo(QStringLiteral("Z"), QStringLiteral("ERP"), chameleon); }},
        {QStringLiteral("Zavro XJ"), [] { return logo(QStringLiteral("Z"), QStringLiteral("XJ"), plum); }},
        {QStringLiteral("Zavrotech"), [] { return logo(QStringLiteral("Zt"), QString(), aluminium); }},
    };
    return table;
}

} // namespace

// Paints the picture anew at each call; a caller that needs one often should keep the pixmap.
QPixmap drawnPicture(const QString &name)
{
    const auto it = drawings().constFind(name);
    return it == drawings().constEnd() ? QPixmap() : it.value()();
}
