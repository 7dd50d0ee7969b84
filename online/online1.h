#pragma once
// Online1: each of two coupled stations is the remote control of the
// other's actuators, one actuator on at a time.

#include "online/onlineform.h"

class TN1 : public OnlineForm
{
    Q_OBJECT
public:
    explicit TN1(Station &station);

    // Kanal panel n (1 … 8) clicked.
    void SensorClick(int n);
    void ausClick();

protected:
    void commandReceived(int command, online::Side side) override;
    void numberReceived(const online::Action &action, online::Side side) override;
    void digitKey(int digit) override;
    void pollOnline(unit::UnitAccess &unit) override;
};
