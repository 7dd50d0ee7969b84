#include "info/info1.h"
TInfo2::TInfo2(Station &) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
