#include "shell/b1.h"
TB1::TB1(Station &) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
