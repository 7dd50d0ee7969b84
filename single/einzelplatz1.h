#pragma once
// Einzelplatz1: at most one actuator on. A click, number key or sensor
// switches its actuator on and the previous one off; only `aus` or key 0
// switch everything off.

#include "single/singleform.h"

class TE1 : public SingleForm
{
    Q_OBJECT
public:
    explicit TE1(Station &station);

    enum class Source { Click, Key, Sensor };

    void AktorClick(int n) override;
    void ausClick() override;

    // Switches actuator n on (the others off) unless it is on already.
    void switchOn(unit::UnitAccess &unit, int n, Source source);
    // Switches everything off unless everything is off already.
    void allOff(unit::UnitAccess &unit, Source source);

protected:
    void FormShow() override;
    bool beepsOnClose() const override { return false; }
    bool pollsContinuously() const override;
    void keyDigit(int digit) override;
    void pollSingle(unit::UnitAccess &unit) override;
};
