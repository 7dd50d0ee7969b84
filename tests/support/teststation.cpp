/*
 * Builds a station for tests around a recording unit and a manual clock, with the idle loop off,
 * program ends recorded and local time fixed.
 */
#include "support/teststation.h"

#include "shell/idleloop.h"

TestStation::TestStation(StationOptions options) : station(unit, clock, sound, options)
{
    station.idle().setAutomatic(false);
    station.programEndHook = [this](int code) { programEnds.push_back(code); };
    station.localTime = [this] { return now; };
    station.createForms();
}

TestStation::~TestStation() = default;

void TestStation::clearRecords()
{
    unit.clear();
    sound.beeps = 0;
    sound.played.clear();
}
