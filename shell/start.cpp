#include "shell/start.h"

#include "shell/station.h"

TStartseite::TStartseite(Station &station) : FormBase(station, "Startseite", true)
{
    buildMenu(false, "AboutZOR1", " ZOR v. 1.02 ");
    setClientSize(QSize(472, 320));
}

void TStartseite::FormShow() {}
void TStartseite::FormClose() { station_.endProgram(0); }
