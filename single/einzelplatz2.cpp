#include "single/einzelplatz2.h"

TE2::TE2(Station &station) : ModeForm(station, "Einzelplatz2", true)
{
    buildMenu(true, "About", QString(26, QLatin1Char(' ')));
}

void TE2::FormShow() { installIdlePoll(); }
