/*
 * Draws the two picture-button images of the Online windows with QPainter, each on a fresh
 * 64-pixel transparent canvas. master draws a framed screen-like shape with a stem and base,
 * captioned "IP" or "IP…". connection draws a coloured ring holding two plug halves that either
 * meet or stand apart with a stroke between them. Both functions build a new QIcon on every call.
 * drawPlugHalf is their shared helper: it places one half by the edge where its body starts.
 */
#include "online/onlinepictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace onlinepictures {
namespace {
constexpr int kSize = 64;

QPixmap canvas()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// One half of a plug: a body with two pins pointing right (or left when mirrored).
void drawPlugHalf(QPainter &p, double x, double y, bool pointsRight, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The body is 14 by 20 and centred vertically on y. x is its left edge when pointing right and
    // its right edge when mirrored, so two halves placed facing each other grow toward each other.
    const double bodyW = 14, bodyH = 20;
    const double bodyX = pointsRight ? x : x - bodyW;
    p.drawRoundedRect(QRectF(bodyX, y - bodyH / 2, bodyW, bodyH), 3, 3);
    const double pinX = pointsRight ? x + bodyW : x - bodyW - 7;
    if (pointsRight) {
        p.drawRect(QRectF(pinX, y - 7, 7, 3));
        p.drawRect(QRectF(pinX, y + 4, 7, 3));
    }
    // The 10-wide cable leaves the side of the body opposite the pins.
    const double cableX = pointsRight ? x - 10 : x;
    p.drawRect(QRectF(cableX, y - 2, 10, 4));
}
} // namespace

QIcon master(bool open)
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The base colour depends on open, and the frame, stand and caption use darker shades of it.
    const QColor base = open ? QColor(0x1f, 0x5f, 0xa8) : QColor(0x2f, 0x7f, 0xd0);
    p.setPen(QPen(base.darker(140), 2));
    p.setBrush(base);
    p.drawRoundedRect(QRectF(6, 10, 52, 34), 5, 5);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(11, 15, 42, 24), 3, 3);
    p.setBrush(base.darker(120));
    p.drawRect(QRectF(26, 44, 12, 6));
    p.drawRoundedRect(QRectF(16, 50, 32, 5), 2, 2);
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(base.darker(130));
    p.drawText(QRectF(11, 15, 42, 24), Qt::AlignCenter, open ? QStringLiteral("IP…") : QStringLiteral("IP"));
    return QIcon(pixmap);
}

QIcon connection(bool standing)
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring = standing ? QColor(0x2e, 0x9e, 0x4f) : QColor(0xc8, 0x3a, 0x32);
    p.setPen(QPen(ring, 4));
    p.setBrush(ring.lighter(185));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    const QColor plug(0x30, 0x30, 0x30);
    if (standing) {
        // Joined: the right-pointing body spans 18 to 32 and its pins 32 to 39, while the mirrored
        // body spans 32 to 46, so the two halves meet at the centre.
        drawPlugHalf(p, 18, 32, true, plug);
        drawPlugHalf(p, 46, 32, false, plug);
    } else {
        // Apart: the bodies span 14 to 28 and 38 to 52, the pins reach only to 35, and the slanted
        // stroke from (38,22) to (34,42) crosses the gap.
        drawPlugHalf(p, 14, 32, true, plug);
        drawPlugHalf(p, 52, 32, false, plug);
        p.setPen(QPen(ring, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(38, 22), QPointF(34, 42));
    }
    return QIcon(pixmap);
}
} // namespace onlinepictures
