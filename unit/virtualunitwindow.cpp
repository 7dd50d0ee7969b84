#include "unit/virtualunitwindow.h"

namespace unit {
VirtualUnitWindow::VirtualUnitWindow(VirtualUnit &, QWidget *parent) : QWidget(parent) {}
void VirtualUnitWindow::showBesides(QWidget *) { show(); }
} // namespace unit
