/*
 * Base of the mode windows: adds the start button, wires the exit button, and provides the idle
 * poll. Each window starts hidden and disabled until switchTo enables it. idlePoll shows or hides
 * the chip and enables the Sensor box according to whether a unit is attached, calls
 * presenceChanged only when that changes, then runs pollMode, the clock and pollsContinuously.
 */
#include "shell/modeform.h"

#include "shell/idleloop.h"
#include "shell/station.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

ModeForm::ModeForm(Station &station, const QString &modeName, bool hasTastatur)
    : FormBase(station, modeName, hasTastatur)
{
    Start = new QPushButton(modeName == QLatin1String("Online3") ? "Start" : "Startseite", client());
    setCaptionAndHint(Start, "Start", "Zur Startseite wechseln");
    Start->setFocusPolicy(Qt::NoFocus);
    connect(Start, &QPushButton::clicked, this, &ModeForm::StartClick);
    connect(Exit, &QPushButton::clicked, this, &ModeForm::ExitClick);
    hide();
    setEnabled(false);
}

void ModeForm::StartClick()
{
    switchTo(QStringLiteral("Startseite"));
}

void ModeForm::ExitClick()
{
    programEnd(true);
}

void ModeForm::FormClose()
{
    programEnd(beepsOnClose());
}

void ModeForm::programEnd(bool withBeep)
{
    {
        // The inner block releases the unit access before the beep and the program end.
        unit::UnitAccess unit(station_.unitLibrary());
        if (unit.attached())
            unit.write(unit::kProgramEnd);
    }
    if (withBeep && leavingBeepAllowed())
        beep();
    leaveForProgramEnd();
    station_.endProgram(0);
}

void ModeForm::installIdlePoll()
{
    station_.idle().install(this, [this] { return idlePoll(); });
}

void ModeForm::writeValue(std::uint32_t value)
{
    unit::UnitAccess unit(station_.unitLibrary());
    unit.write(value);
}

bool ModeForm::idlePoll()
{
    unit::UnitAccess unit(station_.unitLibrary());
    if (unit.attached()) {
        // A hidden chip while a unit is attached means the unit has just appeared.
        if (Chip->isHidden())
            presenceChanged();
        Chip->show();
        Sensor->setEnabled(true);
    } else {
        if (!Chip->isHidden())
            presenceChanged();
        Chip->hide();
        Sensor->setEnabled(false);
    }
    pollMode(unit);
    updateClock();
    return pollsContinuously();
}
