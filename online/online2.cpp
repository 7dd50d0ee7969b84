/*
 * Lets the peer toggle this station's actuators one at a time, and turns this station's Kanal
 * clicks, digit keys and held sensors into actuator commands for the peer. Keys and sensors go
 * through channelEvent, which refuses an event that comes too soon after the same channel's
 * previous one. An incoming command flips one bit in port 3 of stateWord, writes the new word to
 * the outputs and sends port 3 back on the side the command came from. stateWord starts again from
 * unit::kEverythingOff each time the form is shown and each time a connection ends.
 */
#include "online/online2.h"

#include "shell/panel.h"
#include "shell/programclock.h"
#include "shell/station.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QCheckBox>

using namespace online;

const QString TN2::allOffText = QStringLiteral("    Letzte Aktion: Gegenstelle schaltet alle Aktoren aus");

QString TN2::switchedText(int n, bool on)
{
    return QStringLiteral("    Letzte Aktion: Gegenstelle schaltet Aktor %1 %2")
        .arg(n)
        .arg(on ? QStringLiteral("ein.") : QStringLiteral("aus."));
}

TN2::TN2(Station &station) : OnlineForm(station, Mode::Online2, true)
{
    // Every channel starts at the construction time, so a key or sensor event within the first
    // lock time is refused.
    lastEventMs.fill(station.clock().nowMs());
    for (int n = 1; n <= 8; ++n)
        connect(Kanal[n - 1], &Panel::clicked, this, [this, n] { SensorClick(n); });
    connect(aus, &Panel::clicked, this, &TN2::ausClick);
}

void TN2::shownOnline()
{
    stateWord = unit::kEverythingOff;
}

void TN2::connectionEnded()
{
    stateWord = unit::kEverythingOff;
}

void TN2::SensorClick(int n)
{
    // Clicks bypass channelEvent, so they are never throttled and do not restart a channel's lock
    // time.
    sendToPeer(msg::Actuator[n - 1]);
    beep();
}

void TN2::ausClick()
{
    // AllOff goes out only while aus is silver, and aus turns ScrollBar in either case;
    // showStateReply turns it silver again when a reply shows a cleared bit.
    if (aus->isSilver())
        sendToPeer(msg::AllOff);
    aus->setColour(Panel::ScrollBar);
}

bool TN2::channelEvent(int n, double lockMs)
{
    const double now = station_.clock().nowMs();
    // With keyLockMs 600, a key at 1000 ms after one at 500 ms is refused (500 < 600) but still
    // moves the time to 1000, so the next key is accepted only from 1600 ms on.
    const bool accepted = now - lastEventMs[n - 1] >= lockMs;
    lastEventMs[n - 1] = now;
    return accepted;
}

void TN2::digitKey(int digit)
{
    if (digit == 0) {
        if (aus->isOn())
            return;
        aus->setColour(Panel::ScrollBar);
        beep();
        sendToPeer(msg::AllOff);
        return;
    }
    if (channelEvent(digit, keyLockMs)) {
        beep();
        sendToPeer(msg::Actuator[digit - 1]);
    }
}

void TN2::pollOnline(unit::UnitAccess &unit)
{
    refreshAusColour();
    const int n = readSingleSensor(unit);
    // Because even a refused event restarts the time, a held sensor read on passes less than
    // sensorLockMs apart sends its command only once.
    if (n != 0 && channelEvent(n, sensorLockMs)) {
        beep();
        sendToPeer(msg::Actuator[n - 1]);
    }
}

void TN2::commandReceived(int command, Side side)
{
    if (command == 0) {
        // All-off overwrites the whole word, so every accumulated actuator is dropped at once.
        stateWord = unit::kAllOff;
        writeValue(stateWord);
        for (Panel *panel : qAsConst(Aktor))
            panel->setColour(Panel::Silver);
        setStatusText(allOffText);
        beep();
        sendOn(side, QString::number(unit::port(stateWord, 3)));
        return;
    }
    // Command n maps to bit n−1 of port 3; command 3 gives bit 0x04.
    const std::uint8_t bit = std::uint8_t(1u << (command - 1));
    const std::uint8_t bank = unit::port(stateWord, 3);
    // A set bit marks the actuator as off; switching it on clears only that bit, so the other
    // accumulated actuators keep their state.
    if (bank & bit) {
        Aktor[command - 1]->setColour(Panel::ScrollBar);
        setStatusText(switchedText(command, true));
        stateWord = unit::withPort(stateWord, 3, std::uint8_t(bank & ~bit));
        stateWord = unit::withPort(stateWord, 1, std::uint8_t(0xff & ~bit));
        stateWord = unit::withPort(stateWord, 2, unit::digit::WithPoint[command - 1]);
        beep();
    } else {
        // Switching off rebuilds the word with ports 1 and 2 at 0xff and the plain digit, and sets
        // the bit in port 3 again.
        Aktor[command - 1]->setColour(Panel::Silver);
        stateWord = unit::composeValue(0xff, 0xff, unit::digit::Plain[command - 1],
                                       std::uint8_t(bank | bit));
        setStatusText(switchedText(command, false));
    }
    // Port 3 is answered in both branches, so the peer learns the full accumulated state after
    // every command.
    sendOn(side, QString::number(unit::port(stateWord, 3)));
    writeValue(stateWord);
}

void TN2::numberReceived(const Action &action, Side)
{
    if (action.kind == Action::StateReply)
        showStateReply(action.value);
}
