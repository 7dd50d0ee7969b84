/*
 * Sends this station's sensor byte to the peer whenever it changes, at most once per sensorLockMs,
 * and puts a sensor byte received from the peer onto the outputs. A received byte also colours the
 * Aktor panels and is answered with actuatorEcho on the same side. The echo the peer returns
 * colours the Kanal panels from bits 8 to 15.
 */
#include "online/online3.h"

#include "shell/panel.h"
#include "shell/programclock.h"
#include "shell/idleloop.h"
#include "shell/station.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QAction>
#include <QCheckBox>

using namespace online;

TN3::TN3(Station &station) : OnlineForm(station, Mode::Online3, false)
{
    lastSendMs = station.clock().nowMs();
    w->setEnabled(false);
}

std::uint32_t TN3::connectedValue() const
{
    return unit::kOnline3Connected;
}

void TN3::shownOnline()
{
    sensorLockMs = 200.0;
}

void TN3::pollOnline(unit::UnitAccess &unit)
{
    if (!Sensor->isChecked() || !unit.attached() || !connected() || !pollMaySend())
        return;
    unit.readInput(inputWord);
    sensorByte = inputWord & 0xff;
    // A change inside the lock time is not lost: it goes out on the first
    // pass after the lock time, if the byte still differs then.
    const double now = station_.clock().nowMs();
    // An unchanged byte sends nothing, however long the lock time has passed.
    if (sensorByte == lastSentByte)
        return;
    // Example: last send at 1000 ms, change seen at 1100 ms; passAt(1200) asks for a pass at 1200
    // ms, where the byte is compared again.
    if (now - lastSendMs >= sensorLockMs) {
        beep();
        sendToPeer(QString::number(sensorByte));
        lastSentByte = sensorByte;
        lastSendMs = now;
    } else {
        station_.idle().passAt(lastSendMs + sensorLockMs);
    }
}

void TN3::numberReceived(const Action &action, Side side)
{
    const std::uint32_t v = action.value;
    if (action.kind == Action::SensorByte) {
        for (int k = 1; k <= 8; ++k)
            Aktor[k - 1]->setColour(v & (1u << (k - 1)) ? Panel::Silver : Panel::ScrollBar);
        writeValue(mirroredValue(v));
        sendOn(side, QString::number(actuatorEcho(v)));
    } else if (action.kind == Action::Echo) {
        for (int k = 1; k <= 8; ++k)
            Kanal[k - 1]->setColour(v & (1u << (k + 7)) ? Panel::Silver : Panel::ScrollBar);
    }
}
