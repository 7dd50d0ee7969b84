#include "single/einzelplatz1.h"

TE1::TE1(Station &station) : ModeForm(station, "Einzelplatz1", true)
{
    buildMenu(true, "About", QString(26, QLatin1Char(' ')));
}

void TE1::FormShow() { installIdlePoll(); }
