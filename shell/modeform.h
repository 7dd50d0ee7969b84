#pragma once
// What the six mode windows share beyond FormBase: the Start button, the
// idle poll frame (presence, the mode's own work, clock), the start value
// written on show, and program end.

#include "shell/formbase.h"

#include <cstdint>

namespace unit {
class UnitAccess;
}

class ModeForm : public FormBase
{
    Q_OBJECT
public:
    ModeForm(Station &station, const QString &modeName, bool hasTastatur);

    QPushButton *Start = nullptr;

    // One pass of the idle poll; returns true to run again at once.
    bool idlePoll();

    void StartClick();
    void ExitClick();

protected:
    // Program end: 0xff88ffff when attached, beep (if withBeep), the Online
    // windows' leaving steps, end of the process with code 0.
    void programEnd(bool withBeep);
    void FormClose() override;
    // Mode windows beep on Alt+F4; Einzelplatz1 does not.
    virtual bool beepsOnClose() const { return true; }
    // Whether the idle poll should run again at once.
    virtual bool pollsContinuously() const = 0;

    // The Online windows end chat and connection before the process ends.
    virtual void leaveForProgramEnd() {}

    // Called by the poll when the unit's presence has changed.
    virtual void presenceChanged() = 0;
    // The mode's own part of the idle poll; the unit is open.
    virtual void pollMode(unit::UnitAccess &unit) = 0;

    // Installs this window's idle poll; every FormShow does this first.
    void installIdlePoll();
    // Writes one output value through a fresh unit access (handler pattern).
    void writeValue(std::uint32_t value);
};
