#pragma once
// A whole station for tests: the recording unit, a manual program clock,
// recorded sounds, a fixed local time, and program end observed instead of
// ending the test process. The idle loop does not run by itself; tests call
// the polls.

#include "shell/programclock.h"
#include "shell/sound.h"
#include "shell/station.h"
#include "unit/recordingunit.h"

#include <QDateTime>
#include <QVector>

class TestStation
{
public:
    explicit TestStation(StationOptions options = {});
    ~TestStation();

    unit::RecordingUnit unit;
    ManualClock clock;
    RecordingSound sound;
    Station station;
    QVector<int> programEnds; // exit codes passed to program end
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 3));

    // Shortcuts.
    QVector<std::uint32_t> written() const { return unit.values(); }
    void clearRecords();
};
