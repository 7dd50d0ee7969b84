#pragma once
// Online3: the sensors of each station drive the actuators of the other
// directly; each station sends its sensor byte whenever it changes, the peer
// puts it onto its outputs and echoes it back for the Kanal panels.

#include "online/onlineform.h"

class TN3 : public OnlineForm
{
    Q_OBJECT
public:
    explicit TN3(Station &station);

    std::uint32_t sensorByte = 0xff;
    // The sensor byte sent last; kept across connections.
    std::uint32_t lastSentByte = 0;
    double lastSendMs = 0.0;
    // Least time between two sensor byte messages.
    double sensorLockMs = 200.0;

    // Output value for a received sensor byte.
    static constexpr std::uint32_t mirroredValue(std::uint32_t byte)
    {
        return (byte << 24) | 0x00c9ffff;
    }

protected:
    std::uint32_t connectedValue() const override;
    void numberReceived(const online::Action &action, online::Side side) override;
    void pollOnline(unit::UnitAccess &unit) override;
    void shownOnline() override;
    bool wuxAtCallingStation() const override { return true; }
};
