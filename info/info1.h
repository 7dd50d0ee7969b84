#pragma once
#include <QWidget>
class Station;

class TInfo2 : public QWidget
{
    Q_OBJECT
public:
    explicit TInfo2(Station &station);
    bool soundFlag = true;
};
