#include "online/online2.h"

TN2::TN2(Station &station) : ModeForm(station, "Online2", true)
{
    buildMenu(true, "About", QString(26, QLatin1Char(' ')));
}

void TN2::FormShow() { installIdlePoll(); }
