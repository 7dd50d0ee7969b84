#pragma once
// Online2: each of two coupled stations toggles the other's actuators one
// at a time, so that any combination of them can be on together.

#include "online/onlineform.h"

#include <array>

class TN2 : public OnlineForm
{
    Q_OBJECT
public:
    explicit TN2(Station &station);

    // Kanal panel n (1 … 8) clicked.
    void SensorClick(int n);
    void ausClick();

    // The output value this mode last set (port 3 = the accumulated actuators).
    std::uint32_t stateWord = 0xffffffff;
    // Least time since the channel's previous key or sensor event.
    double keyLockMs = 600.0;
    double sensorLockMs = 200.0;

    // Status texts of the switched station.
    static QString switchedText(int n, bool on);
    static const QString allOffText;

protected:
    void commandReceived(int command, online::Side side) override;
    void numberReceived(const online::Action &action, online::Side side) override;
    void digitKey(int digit) override;
    void pollOnline(unit::UnitAccess &unit) override;
    void connectionEnded() override;
    void shownOnline() override;
    bool wuxAtCallingStation() const override { return true; }

private:
    // A key or sensor event of channel n: accepted when lockMs have passed
    // since the channel's previous event; every event restarts the time.
    bool channelEvent(int n, double lockMs);

    std::array<double, 8> lastEventMs{};
};
