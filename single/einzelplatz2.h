#pragma once
// Einzelplatz2: every actuator toggles by itself. Port 3 of the state word
// carries all actuators that are on, port 1 only the one switched on last.
// Keys and sensors are rate-limited per actuator; clicks are not.

#include "single/singleform.h"

class TE2 : public SingleForm
{
    Q_OBJECT
public:
    explicit TE2(Station &station);

    void AktorClick(int n) override;
    void ausClick() override;

    // Toggles actuator n in the state word and on its panel; true when it
    // was switched on.
    bool switchActuator(int n);
    bool isOn(int n) const;

    std::uint32_t stateWord = 0xffffffff;
    double keyLockMs = 600.0;
    double sensorLockMs = 150.0;
    // Program clock of the last key or sensor event of each actuator,
    // whether or not it switched.
    std::array<double, 8> lastEventMs{};

protected:
    void FormShow() override;
    bool pollsContinuously() const override;
    void keyDigit(int digit) override;
    void pollSingle(unit::UnitAccess &unit) override;

private:
    void allOff(bool byKey);
};
