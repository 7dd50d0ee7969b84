/*
 * Einzelplatz2's window keeps its whole output in stateWord. switchActuator toggles one actuator
 * in that word and on its panel. Every click, key and active sensor poll then writes the word to
 * the unit again. Keys and sensors share lastEventMs for each actuator, so an event inside
 * keyLockMs or sensorLockMs of the previous one only restarts the lock. allOff replaces the word
 * with kAllOff and is skipped while aus is lit.
 */
#include "single/einzelplatz2.h"

#include "shell/programclock.h"
#include "shell/station.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QCheckBox>

using unit::port;
using unit::withPort;

TE2::TE2(Station &station)
    : SingleForm(station, QStringLiteral("Einzelplatz2"), QStringLiteral("Label1"),
                 QStringLiteral("Einzelplatzanwendung 2"), true, QSize(501, 331))
{
    // Every lock starts when the window is created, so a key or sensor event within its lock of
    // that moment is refused.
    lastEventMs.fill(station.clock().nowMs());
}

void TE2::FormShow()
{
    installIdlePoll();
    resetPanels();
    stateWord = unit::kEverythingOff;
    writeValue(unit::kShowSingle);
}

bool TE2::pollsContinuously() const
{
    return Sensor->isChecked();
}

bool TE2::isOn(int n) const
{
    // A cleared bit in port 3 means on. For example, actuator 3 is on when bit 2 (value 4) of port
    // 3 is 0.
    return (port(stateWord, 3) & (1u << (n - 1))) == 0;
}

bool TE2::switchActuator(int n)
{
    const std::uint8_t bit = std::uint8_t(1u << (n - 1));
    if (!isOn(n)) {
        // Switching on points port 1 at this actuator alone and puts its digit with the point on
        // port 2. Other actuators keep their cleared bits in port 3.
        stateWord = withPort(stateWord, 1, unit::actuatorAlone(n));
        stateWord = withPort(stateWord, 2, unit::digit::WithPoint[std::size_t(n - 1)]);
        stateWord = withPort(stateWord, 3, std::uint8_t(port(stateWord, 3) & ~bit));
        aktor(n)->setColour(Panel::ScrollBar);
        aus->setColour(Panel::Silver);
        return true;
    }
    // Switching off blanks ports 0 and 1 even while other actuators stay on, and shows the plain
    // digit on port 2.
    stateWord = withPort(stateWord, 0, 0xff);
    stateWord = withPort(stateWord, 1, 0xff);
    stateWord = withPort(stateWord, 2, unit::digit::Plain[std::size_t(n - 1)]);
    stateWord = withPort(stateWord, 3, std::uint8_t(port(stateWord, 3) | bit));
    aktor(n)->setColour(Panel::Silver);
    return false;
}

static QString switchedText(bool on)
{
    return on ? QStringLiteral("eingeschaltet") : QStringLiteral("ausgeschaltet");
}

void TE2::AktorClick(int n)
{
    unit::UnitAccess unit(station().unitLibrary());
    const bool on = switchActuator(n);
    if (chipShown())
        setStatusText(lastAction(QStringLiteral("Aktor %1 wurde %2").arg(n).arg(switchedText(on))));
    beep();
    unit.write(stateWord);
}

void TE2::allOff(bool byKey)
{
    if (!aus->isSilver())
        return;
    unit::UnitAccess unit(station().unitLibrary());
    stateWord = unit::kAllOff;
    unit.write(stateWord);
    for (Panel *panel : Aktor)
        panel->setColour(Panel::Silver);
    aus->setColour(Panel::ScrollBar);
    if (chipShown())
        setStatusText(lastAction(byKey ? QStringLiteral("Alle Aktoren wurden mit Taste 0 ausgeschaltet")
                                       : QStringLiteral("Alle Aktoren wurden ausgeschaltet")));
    beep();
}

void TE2::ausClick()
{
    allOff(false);
}

void TE2::keyDigit(int digit)
{
    if (digit == 0) {
        allOff(true);
        return;
    }
    const int n = digit;
    unit::UnitAccess unit(station().unitLibrary());
    double &last = lastEventMs[std::size_t(n - 1)];
    const double t = station().clock().nowMs();
    // Example with keyLockMs 600: after an accepted press at 1000 ms, a press at 1400 ms is
    // refused and moves the lock to 1400. A press at 1900 ms is then refused too, so an
    // auto-repeating held key keeps the lock closed.
    if (t - last > keyLockMs) {
        const bool on = switchActuator(n);
        last = station().clock().nowMs();
        beep();
        if (chipShown())
            setStatusText(lastAction(
                QStringLiteral("Aktor %1 wurde von Taste %1 %2").arg(n).arg(switchedText(on))));
    } else {
        last = station().clock().nowMs();
    }
    // A locked key re-sends the unchanged state.
    unit.write(stateWord);
}

void TE2::pollSingle(unit::UnitAccess &unit)
{
    if (!Sensor->isChecked())
        return;
    unit.readInput(inputWord);
    // aus lights as soon as every panel is silver, for example after the last actuator was toggled
    // off by a sensor.
    if (allAktorsSilver())
        aus->setColour(Panel::ScrollBar);
    const int n = unit::singleActiveSensor(inputWord);
    if (n == 0) {
        setSensorPanels(Panel::Silver);
        return;
    }
    sensorPanel(n)->setColour(Panel::ScrollBar);
    double &last = lastEventMs[std::size_t(n - 1)];
    const double t = station().clock().nowMs();
    // A sensor that stays active updates last on every poll. When passes come faster than
    // sensorLockMs (150 ms), it toggles its actuator only once. When passes are slower, it toggles
    // on every pass.
    if (t - last > sensorLockMs) {
        const bool on = switchActuator(n);
        last = station().clock().nowMs();
        beep();
        setStatusText(lastAction(
            QStringLiteral("Aktor %1 wurde vom Sensor %1 %2").arg(n).arg(switchedText(on))));
    } else {
        last = station().clock().nowMs();
    }
    unit.write(stateWord);
}
