#pragma once
// The program's pictures, drawn in code so that they stay sharp at any scale.

#include <QIcon>
#include <QPixmap>

namespace pictures {
QIcon appIcon();
// The chip symbol, size × size device-independent pixels.
QPixmap chip(int size);
} // namespace pictures
