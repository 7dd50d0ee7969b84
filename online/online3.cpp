#include "online/online3.h"

TN3::TN3(Station &station) : ModeForm(station, "Online3", false)
{
    buildMenu(true, "About", QString(26, QLatin1Char(' ')));
}

void TN3::FormShow() { installIdlePoll(); }
