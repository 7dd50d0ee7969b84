#include "online/online1.h"

TN1::TN1(Station &station) : ModeForm(station, "Online1", true)
{
    buildMenu(true, "About", QString(26, QLatin1Char(' ')));
}

void TN1::FormShow() { installIdlePoll(); }
