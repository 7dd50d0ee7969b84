/*
 * Paints the program's pictures in code with QPainter: a gradient background with faint lines, a
 * chip, a logo and a check mark. Each pixmap comes from canvas(), which sizes it in device pixels
 * for the application's pixel ratio and tags it with that ratio, so size means device-independent
 * pixels. The icons collect one pixmap for each listed size. Background is a widget whose only job
 * is to call paintBackground over its own rectangle.
 */
#include "shell/pictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pictures {

namespace {

qreal pixelRatio()
{
    // Without an application object, pictures are drawn at ratio 1.
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

QPixmap canvas(int size)
{
    const qreal dpr = pixelRatio();
    // Example: size 32 at ratio 2 gives a 64 × 64 pixel pixmap that Qt lays out as 32 × 32.
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // Starting transparent lets the window show through around rounded and round shapes.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

void paintBackground(QPainter &p, const QRect &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, QColor(0xdc, 0xdd, 0xdf));
    gradient.setColorAt(1.0, QColor(0xc4, 0xc6, 0xc9));
    p.fillRect(rect, gradient);
    // Faint lines of a drawing sheet.
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // The lines are 12 pixels apart, the first 11 below the top; white at alpha 60 only lightens
    // the gradient a little.
    for (int y = rect.top() + 11; y < rect.bottom(); y += 12)
        p.drawLine(rect.left(), y, rect.right(), y);
    p.restore();
}

QPixmap chip(int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The body is the middle 60 % of the square, and every measure is a fraction of size so the
    // picture scales.
    const QRectF body(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
    p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), s * 0.045, Qt::SolidLine, Qt::FlatCap));
    // Each side gets four pins, each centred in a quarter of the body's edge and running out to 6
    // % from the border. Example at size 100: the body spans 20 to 80, and the pin centres are at
    // 27.5, 42.5, 57.5 and 72.5.
    for (int i = 0; i < 4; ++i) {
        const qreal t = body.top() + body.height() * (i + 0.5) / 4;
        p.drawLine(QPointF(s * 0.06, t), QPointF(body.left(), t));
        p.drawLine(QPointF(body.right(), t), QPointF(s * 0.94, t));
        const qreal l = body.left() + body.width() * (i + 0.5) / 4;
        p.drawLine(QPointF(l, s * 0.06), QPointF(l, body.top()));
        p.drawLine(QPointF(l, body.bottom()), QPointF(l, s * 0.94));
    }
    p.setPen(Qt::NoPen);
    QLinearGradient face(body.topLeft(), body.bottomRight());
    face.setColorAt(0.0, QColor(0x3a, 0x3c, 0x44));
    face.setColorAt(1.0, QColor(0x18, 0x19, 0x1e));
    p.setBrush(face);
    p.drawRoundedRect(body, s * 0.05, s * 0.05);
    p.setBrush(QColor(0x3f, 0xb8, 0x5f));
    p.drawEllipse(QPointF(body.left() + s * 0.1, body.top() + s * 0.1), s * 0.04, s * 0.04);
    return pixmap;
}

QPixmap logo(int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QLinearGradient plate(0, 0, 0, s);
    plate.setColorAt(0.0, QColor(0x34, 0x3a, 0x46));
    plate.setColorAt(1.0, QColor(0x14, 0x17, 0x1d));
    p.setPen(QPen(QColor(0x0c, 0x0d, 0x10), s * 0.03));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.16, s * 0.16);

    // A "Z" in the manner of the unit's display: two bars joined by a
    // slanted stroke, with the display's point.
    const QColor lit(0xff, 0x4a, 0x2e);
    const qreal w = s * 0.12;  // stroke thickness
    const qreal l = s * 0.25;
    const qreal r = s * 0.72;
    const qreal t = s * 0.24;
    const qreal b = s * 0.76;
    const QPen pen(lit, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawLine(QPointF(l, t), QPointF(r, t));
    p.drawLine(QPointF(l, b), QPointF(r, b));
    p.setPen(QPen(lit, w * 0.9, Qt::SolidLine, Qt::RoundCap));
    // The diagonal runs from near the top bar's right end to near the bottom bar's left end,
    // pulled in by fractions of the stroke width w.
    p.drawLine(QPointF(r - w * 0.3, t + w * 1.1), QPointF(l + w * 0.3, b - w * 1.1));
    p.setPen(Qt::NoPen);
    p.setBrush(lit);
    // The point sits to the right of the bottom bar's end, on the bar's centre line, and its
    // diameter equals the stroke width.
    p.drawEllipse(QPointF(r + w * 1.05, b), w * 0.5, w * 0.5);
    return pixmap;
}

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(logo(size));
    return icon;
}

QIcon okGlyph()
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap = canvas(size);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        QPainterPath tick;
        tick.moveTo(s * 0.18, s * 0.55);
        tick.lineTo(s * 0.42, s * 0.78);
        tick.lineTo(s * 0.84, s * 0.24);
        p.strokePath(tick, QPen(QColor(0x1e, 0x8a, 0x3c), s * 0.16, Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
        icon.addPixmap(pixmap);
    }
    return icon;
}

Background::Background(QWidget *parent) : QWidget(parent)
{
    // The paint event fills every pixel, so Qt can skip erasing the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Background::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p, rect());
}

} // namespace pictures
