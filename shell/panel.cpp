/*
 * Draws a framed panel whose fill and text colour follow its Colour state. When it is made
 * clickable, a left press followed by a release inside it emits clicked(). The on colour also
 * sinks the frame, so the state shows in both the fill and the shadow.
 */
#include "shell/panel.h"

#include <QMouseEvent>
#include <QPainter>

Panel::Panel(const QString &name, const QString &caption, QWidget *parent)
    : QFrame(parent), caption_(caption)
{
    setObjectName(name);
    setAccessibleName(caption.trimmed());
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

QColor Panel::displayColour(Colour colour)
{
    switch (colour) {
    case Silver:
        return QColor(0xc0, 0xc0, 0xc0);
    case ScrollBar:
        return QColor(0x3f, 0xb8, 0x5f); // clearly "on": a lamp green
    case Gray:
        return QColor(0x80, 0x80, 0x80);
    }
    return {};
}

void Panel::setColour(Colour colour)
{
    // An unchanged colour returns early, so a poll that sets the same colour on every pass causes
    // no repaint.
    if (colour_ == colour)
        return;
    colour_ = colour;
    setFrameShadow(colour == ScrollBar ? QFrame::Sunken : QFrame::Raised);
    update();
}

void Panel::setCaption(const QString &caption)
{
    caption_ = caption;
    setAccessibleName(caption.trimmed());
    update();
}

void Panel::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void Panel::setClickable(bool clickable)
{
    clickable_ = clickable;
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void Panel::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        QColor fill = displayColour(colour_);
        // A disabled panel keeps its state colour, only 8 % lighter, and its text turns grey
        // below.
        if (!isEnabled())
            fill = fill.lighter(108);
        p.fillRect(contentsRect(), fill);
        p.setPen(isEnabled() ? (colour_ == ScrollBar ? Qt::white : Qt::black) : QColor(0x70, 0x70, 0x70));
        p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, caption_);
    }
    // The fill and caption are painted inside their own scope, so that painter is finished before
    // QFrame paints the frame on top of them.
    QFrame::paintEvent(event);
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    if (clickable_ && event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void Panel::mouseReleaseEvent(QMouseEvent *event)
{
    if (pressed_ && event->button() == Qt::LeftButton) {
        pressed_ = false;
        // A release outside the panel clears the press without emitting, so dragging off the panel
        // cancels the click.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}
