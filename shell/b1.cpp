#include "shell/b1.h"

#include <QLabel>

TB1::TB1(Station &) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("B1");
    Label = new QLabel(this);
    Label->setObjectName("Label");
}

void TB1::showNotice(QWidget *owner, const QString &text)
{
    move(owner->x() + 5, owner->y() + 20);
    Label->setText(text);
    owner->setEnabled(false);
    show();
}

void TB1::removeNotice(QWidget *owner)
{
    owner->setEnabled(true);
    hide();
}
