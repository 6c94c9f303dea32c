/*
 * Draws the main window's button pictures with QPainter at run time instead of loading image
 * files. Each public function passes a painting lambda to draw. draw runs the lambda on a
 * transparent 32x32 pixmap and again on a 64x64 one with the painter scaled by 2, so every picture
 * is written once in a single 32-unit coordinate space and stays sharp on high-density screens.
 * The helpers outline and padlock keep the pen style and the lock shape in one place, and the two
 * lock icons differ only in where the shackle is drawn.
 */
#include "widgets/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace kvt::pictures {
namespace {

// Logical side of every icon: all drawing coordinates below lie in this 0..32 space.
constexpr int kSize = 32;

// For scale 2 the pixmap has 64x64 physical pixels, and the painter's scale maps the 32 units onto
// it. setDevicePixelRatio(2) marks it as 32 logical pixels, so the icon can choose the sharper
// pixmap on a 2x screen.
QIcon draw(const std::function<void(QPainter &)> &paint) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(kSize * scale, kSize * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        paint(p);
        // Painting is ended before the pixmap's ratio is changed and the pixmap is handed to the
        // icon, so the icon receives the finished drawing.
        p.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Round caps and joins soften the thin strokes at this small size; the default width of 1.2 units
// becomes 2.4 physical pixels in the 2x pixmap.
QPen outline(const QColor &c, qreal w = 1.2) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The grey shackle is drawn first so the body covers its ends, then the gradient body, then the
// dark keyhole on top.
void padlock(QPainter &p, bool open) {
    const QColor body(0xD4, 0xA0, 0x17), dark(0x7A, 0x55, 0x00);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    // Open: the shackle moves right to x 21..31, and its right leg stops at y 11, above the body's
    // top at 14, so it looks lifted out. Closed: both legs, at x 10 and 22, reach y 15, just
    // inside the body.
    if (open) {
        shackle.moveTo(21, 14);
        shackle.lineTo(21, 9);
        // Start angle 180 with sweep -180 traces the upper half of the ellipse from its left point
        // to its right point, which forms the arch.
        shackle.arcTo(QRectF(21, 2, 10, 12), 180, -180);
        shackle.lineTo(31, 11);
    } else {
        shackle.moveTo(10, 15);
        shackle.lineTo(10, 10);
        shackle.arcTo(QRectF(10, 3, 12, 14), 180, -180);
        shackle.lineTo(22, 15);
    }
    p.drawPath(shackle);
    // The gradient spans the body's height, y 14 to 30: lighter at the top, darker at the bottom.
    QLinearGradient g(0, 14, 0, 30);
    g.setColorAt(0, body.lighter(130));
    g.setColorAt(1, body.darker(120));
    p.setPen(outline(dark));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(6, 14, 20, 16), 3, 3);
    p.setBrush(dark);
    // The keyhole is a round head with a narrow slot below it.
    p.drawEllipse(QPointF(16, 20.5), 2.2, 2.2);
    p.drawRect(QRectF(15.2, 21, 1.6, 5));
}

} // namespace

QIcon cases() {
    return draw([](QPainter &p) {
        const QColor folder(0xE8, 0xB8, 0x3A), edge(0x9A, 0x6E, 0x0A);
        p.setPen(outline(edge));
        // The back of the folder is darker and drawn first. The two sheets come next, and the
        // front flap, drawn last, covers their lower parts.
        p.setBrush(folder.darker(110));
        QPainterPath back;
        back.moveTo(3, 8);
        back.lineTo(12, 8);
        back.lineTo(14, 11);
        back.lineTo(29, 11);
        back.lineTo(29, 28);
        back.lineTo(3, 28);
        back.closeSubpath();
        p.drawPath(back);
        p.setPen(outline(QColor(0x80, 0x80, 0x80)));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 4, 15, 19));
        p.setBrush(QColor(0xF4, 0xF4, 0xF4));
        p.drawRect(QRectF(11, 6, 15, 19));
        p.setPen(outline(QColor(0x50, 0x70, 0xB0), 1));
        // Four text lines, at y 10, 13, 16 and 19.
        for (int y = 10; y <= 20; y += 3)
            p.drawLine(QPointF(13.5, y), QPointF(23.5, y));
        p.setPen(outline(edge));
        p.setBrush(folder);
        QPainterPath front;
        // The front flap starts at y 15 and hides the lower half of the sheets, so they look as if
        // they sit inside the folder.
        front.moveTo(2, 15);
        front.lineTo(30, 15);
        front.lineTo(28, 29);
        front.lineTo(4, 29);
        front.closeSubpath();
        p.drawPath(front);
    });
}

QIcon reports() {
    return draw([](QPainter &p) {
        p.setPen(outline(QColor(0x80, 0x80, 0x80)));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2, 22, 28));
        p.setPen(outline(QColor(0x90, 0x90, 0x90), 1));
        // Three text lines, at y 6, 9 and 12, above the chart.
        for (int y = 6; y <= 12; y += 3)
            p.drawLine(QPointF(8, y), QPointF(24, y));
        const QColor bars[] = {QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0), QColor(0xC6, 0x28, 0x28)};
        const int heights[] = {8, 13, 5};
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(bars[i]);
            // Each bar stands on the baseline y 27, with its top at 27 minus its height. For
            // example, i 1 gives x 14.5, top 14, height 13.
            p.drawRect(QRectF(9 + i * 5.5, 27 - heights[i], 4, heights[i]));
        }
    });
}

QIcon locked() {
    return draw([](QPainter &p) { padlock(p, false); });
}
QIcon unlocked() {
    return draw([](QPainter &p) { padlock(p, true); });
}

QIcon backup() {
    return draw([](QPainter &p) {
        const QColor blue(0x2B, 0x4F, 0x8C);
        p.setPen(outline(blue.darker(140)));
        p.setBrush(blue);
        QPainterPath disk;
        disk.moveTo(3, 3);
        disk.lineTo(25, 3);
        disk.lineTo(29, 7);
        disk.lineTo(29, 29);
        disk.lineTo(3, 29);
        disk.closeSubpath();
        p.drawPath(disk);
        p.setBrush(QColor(0xD8, 0xD8, 0xD8));
        // The grey shutter at the top edge of the disk; the darker rectangle drawn next is its
        // slot.
        p.drawRect(QRectF(8, 3, 15, 9));
        p.setBrush(blue.darker(130));
        p.drawRect(QRectF(18, 4.5, 3, 6));
        p.setBrush(Qt::white);
        // The white label at the bottom, ruled with lines at y 20, 23 and 26.
        p.drawRect(QRectF(7, 16, 18, 13));
        p.setPen(outline(QColor(0xA0, 0xA0, 0xA0), 1));
        for (int y = 20; y <= 26; y += 3)
            p.drawLine(QPointF(9, y), QPointF(23, y));
    });
}

QIcon about() {
    return draw([](QPainter &p) {
        // The gradient centre (13, 11) lies up and left of the circle's centre (16, 16), so the
        // sign looks lit from that side.
        QRadialGradient g(QPointF(13, 11), 16);
        g.setColorAt(0, QColor(0x6F, 0xA8, 0xF0));
        g.setColorAt(1, QColor(0x15, 0x4A, 0xA8));
        p.setPen(outline(QColor(0x10, 0x3A, 0x80)));
        p.setBrush(g);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The dot and the stem of the letter i.
        p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1.2, 1.2);
    });
}

QIcon exitDoor() {
    return draw([](QPainter &p) {
        const QColor wood(0x8D, 0x5A, 0x2B);
        p.setPen(outline(QColor(0x60, 0x60, 0x60)));
        p.setBrush(QColor(0x30, 0x30, 0x30));
        // The dark doorway spans x 4..20. The door panel drawn next is a quadrilateral hinged at x
        // 4 that reaches out to x 14, painted over the doorway.
        p.drawRect(QRectF(4, 3, 16, 26));
        p.setPen(outline(wood.darker(150)));
        p.setBrush(wood);
        QPainterPath door;
        door.moveTo(4, 3);
        door.lineTo(14, 6);
        door.lineTo(14, 31);
        door.lineTo(4, 29);
        door.closeSubpath();
        p.drawPath(door);
        p.setBrush(QColor(0xF0, 0xD0, 0x40));
        p.drawEllipse(QPointF(11.5, 17), 1.2, 1.2);
        const QColor red(0xC6, 0x28, 0x28);
        // The arrow is a shaft plus two head strokes meeting at (29.5, 16), drawn with a thicker
        // pen so it reads at 32 pixels.
        p.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(18, 16), QPointF(29, 16));
        p.drawLine(QPointF(25, 11.5), QPointF(29.5, 16));
        p.drawLine(QPointF(25, 20.5), QPointF(29.5, 16));
    });
}

} // namespace kvt::pictures
