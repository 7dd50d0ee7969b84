#include "shell/pictures.h"

#include <QGuiApplication>
#include <QPainter>

namespace pictures {

QPixmap chip(int size)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF body(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
    p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), s * 0.04));
    for (int i = 0; i < 4; ++i) {
        const qreal t = body.top() + body.height() * (i + 0.5) / 4;
        p.drawLine(QPointF(s * 0.06, t), QPointF(body.left(), t));
        p.drawLine(QPointF(body.right(), t), QPointF(s * 0.94, t));
        const qreal l = body.left() + body.width() * (i + 0.5) / 4;
        p.drawLine(QPointF(l, s * 0.06), QPointF(l, body.top()));
        p.drawLine(QPointF(l, body.bottom()), QPointF(l, s * 0.94));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x22, 0x28));
    p.drawRoundedRect(body, s * 0.05, s * 0.05);
    p.setBrush(QColor(0x3f, 0xb8, 0x5f));
    p.drawEllipse(QPointF(body.left() + s * 0.1, body.top() + s * 0.1), s * 0.04, s * 0.04);
    return pixmap;
}

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addPixmap(chip(size));
    return icon;
}

} // namespace pictures
