#pragma once
// The program's pictures, drawn in code so that they stay sharp at any scale:
// the window background, the chip symbol, the logo, the program icon and the
// OK glyph.

#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace pictures {

// The background of every window's client area.
void paintBackground(QPainter &painter, const QRect &rect);
// The chip symbol, size × size device-independent pixels.
QPixmap chip(int size);
// The product logo: a seven-segment "Z" on a dark plate.
QPixmap logo(int size);
QIcon appIcon();
// A check mark for OK buttons.
QIcon okGlyph();

// A widget that paints the background picture over its whole area; the
// windows use it as the picture behind their controls.
class Background : public QWidget
{
    Q_OBJECT
public:
    explicit Background(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pictures
