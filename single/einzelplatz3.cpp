#include "single/einzelplatz3.h"

TE3::TE3(Station &station) : ModeForm(station, "Einzelplatz3", true)
{
    buildMenu(true, "About", QString(26, QLatin1Char(' ')));
}

void TE3::FormShow() { installIdlePoll(); }
