#pragma once
#include <QWidget>
class Station;

class TA1 : public QWidget
{
    Q_OBJECT
public:
    explicit TA1(Station &station);
    bool soundFlag = true;
};
