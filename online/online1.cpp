#include "online/online1.h"

#include "shell/panel.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QCheckBox>

using namespace online;

TN1::TN1(Station &station) : OnlineForm(station, Mode::Online1, true)
{
    for (int n = 1; n <= 8; ++n)
        connect(Kanal[n - 1], &Panel::clicked, this, [this, n] { SensorClick(n); });
    connect(aus, &Panel::clicked, this, &TN1::ausClick);
}

void TN1::SensorClick(int n)
{
    // The panel turns only when the peer's state reply arrives.
    if (!Kanal[n - 1]->isSilver())
        return;
    beep();
    sendToPeer(msg::Actuator[n - 1]);
}

void TN1::ausClick()
{
    if (!connected() || aus->isOn())
        return;
    aus->setColour(Panel::ScrollBar);
    sendToPeer(msg::AllOff);
    beep();
}

void TN1::digitKey(int digit)
{
    if (digit == 0) {
        if (aus->isOn())
            return;
        aus->setColour(Panel::ScrollBar);
        beep();
        sendToPeer(msg::AllOff);
    } else {
        SensorClick(digit);
    }
}

void TN1::commandReceived(int command, Side side)
{
    if (command == 0) {
        // The all-off command is always carried out and answered.
        sendOn(side, QStringLiteral("255"));
        for (Panel *panel : qAsConst(Aktor))
            panel->setColour(Panel::Silver);
        writeValue(unit::kAllOff);
        beep();
        return;
    }
    if (!Aktor[command - 1]->isSilver())
        return;
    sendOn(side, QString::number(unit::actuatorAlone(command)));
    for (int n = 1; n <= 8; ++n)
        Aktor[n - 1]->setColour(n == command ? Panel::ScrollBar : Panel::Silver);
    writeValue(unit::singleActuatorValue(command, true));
    beep();
}

void TN1::numberReceived(const Action &action, Side)
{
    if (action.kind == Action::StateReply)
        showStateReply(action.value);
}

void TN1::pollOnline(unit::UnitAccess &unit)
{
    refreshAusColour();
    const int n = readSingleSensor(unit);
    // A held sensor repeats its command until the state reply has turned
    // its Kanal panel on; the peer ignores the repeats.
    if (n != 0 && Kanal[n - 1]->isSilver()) {
        beep();
        sendToPeer(msg::Actuator[n - 1]);
    }
}
