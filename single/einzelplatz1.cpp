/*
 * Einzelplatz1's window sends clicks, number keys and, with Sensor checked, the idle poll into
 * switchOn or allOff. These write the output value through the UnitAccess the caller opened,
 * recolour the panels and report the last action. A silver panel means off. A repeated request for
 * a state that is already shown writes nothing.
 */
#include "single/einzelplatz1.h"

#include "shell/station.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QCheckBox>

TE1::TE1(Station &station)
    : SingleForm(station, QStringLiteral("Einzelplatz1"), QStringLiteral("Label1"),
                 QStringLiteral("Einzelplatzanwendung 1"), true, QSize(501, 331))
{
}

void TE1::FormShow()
{
    installIdlePoll();
    resetPanels();
    writeValue(unit::kShowSingle);
}

bool TE1::pollsContinuously() const
{
    return Sensor->isChecked();
}

void TE1::switchOn(unit::UnitAccess &unit, int n, Source source)
{
    // An actuator that is already on is not switched again, so a held key or a sensor that stays
    // active causes no further writes.
    if (!aktor(n)->isSilver())
        return;
    // The second argument is true for keys and sensors and false for clicks.
    unit.write(unit::singleActuatorValue(n, source != Source::Click));
    for (int k = 1; k <= 8; ++k)
        aktor(k)->setColour(k == n ? Panel::ScrollBar : Panel::Silver);
    aus->setColour(Panel::Silver);
    if (source == Source::Sensor)
        sensorPanel(n)->setColour(Panel::ScrollBar);
    beep();
    switch (source) {
    case Source::Click:
        // Click and key messages appear only while the chip is shown, but sensor messages are
        // always written.
        if (chipShown())
            setStatusText(lastAction(QStringLiteral("Aktor %1 wurde eingeschaltet").arg(n)));
        break;
    case Source::Key:
        if (chipShown())
            setStatusText(lastAction(QStringLiteral("Aktor %1 wurde von Taste %1 eingeschaltet").arg(n)));
        break;
    case Source::Sensor:
        setStatusText(lastAction(QStringLiteral("Aktor %1 wurde vom Sensor %1 eingeschaltet").arg(n)));
        break;
    }
}

void TE1::allOff(unit::UnitAccess &unit, Source source)
{
    // While aus is lit, everything is already off, and key 0 or a second click does nothing.
    if (!aus->isSilver())
        return;
    unit.write(unit::kAllOff);
    for (Panel *panel : Aktor)
        panel->setColour(Panel::Silver);
    aus->setColour(Panel::ScrollBar);
    beep();
    if (chipShown())
        setStatusText(lastAction(source == Source::Key
                                     ? QStringLiteral("Alle Aktoren wurden von Taste 0 ausgeschaltet")
                                     : QStringLiteral("Alle Aktoren wurden ausgeschaltet")));
}

void TE1::AktorClick(int n)
{
    unit::UnitAccess unit(station().unitLibrary());
    switchOn(unit, n, Source::Click);
}

void TE1::ausClick()
{
    unit::UnitAccess unit(station().unitLibrary());
    allOff(unit, Source::Click);
}

void TE1::keyDigit(int digit)
{
    unit::UnitAccess unit(station().unitLibrary());
    if (digit == 0)
        allOff(unit, Source::Key);
    else
        switchOn(unit, digit, Source::Key);
}

void TE1::pollSingle(unit::UnitAccess &unit)
{
    if (!Sensor->isChecked())
        return;
    unit.readInput(inputWord);
    // n is 0 when no single sensor is active. Only then do the sensor panels go back to silver, so
    // the panel lit by switchOn stays lit while its sensor holds.
    const int n = unit::singleActiveSensor(inputWord);
    if (n != 0 && aktor(n)->isSilver())
        switchOn(unit, n, Source::Sensor);
    if (n == 0)
        setSensorPanels(Panel::Silver);
}
