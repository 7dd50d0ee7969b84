#include "shell/about.h"
TA1::TA1(Station &) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
