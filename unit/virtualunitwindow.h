#pragma once
// The virtual unit's own window.

#include <QWidget>

namespace unit {
class VirtualUnit;

class VirtualUnitWindow : public QWidget
{
    Q_OBJECT
public:
    explicit VirtualUnitWindow(VirtualUnit &unit, QWidget *parent = nullptr);
    // Shows the window beside the given one.
    void showBesides(QWidget *other);
};

} // namespace unit
