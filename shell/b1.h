#pragma once
#include <QWidget>
class Station;

class TB1 : public QWidget
{
    Q_OBJECT
public:
    explicit TB1(Station &station);
};
