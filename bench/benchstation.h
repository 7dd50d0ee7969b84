#pragma once
// A whole station as the program builds it (virtual unit, steady program
// clock, system sound, the real idle loop), for measurements. Also the
// event-loop helpers and the clock the measuring processes share.

#include "shell/programclock.h"
#include "shell/sound.h"
#include "shell/station.h"
#include "support/eventwait.h"
#include "unit/virtualunit.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class FormBase;
class OnlineForm;

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process, so a
// time taken in one process can be compared with one taken in another.
std::int64_t monotonicNs();

// CPU time of this process (all threads, user and system), in seconds.
double processCpuSeconds();

using eventwait::runFor;
using eventwait::runUntil;

struct BenchStation
{
    explicit BenchStation(StationOptions options);

    // Shows the start page and switches from it to the named window
    // ("Startseite", "Einzelplatz1" … "Online3").
    FormBase *show(const QString &window);
    // The shown window as an Online window, or nullptr.
    OnlineForm *online() const;

    unit::VirtualUnit unit;
    SteadyClock clock;
    SystemSound sound;
    Station station;
    FormBase *shown = nullptr;
};

// Opens the address entry of an Online window and calls address.
void call(OnlineForm *form, const QString &address);

// Summary of a set of samples.
struct Summary
{
    double median = 0, p10 = 0, p90 = 0, p99 = 0, min = 0, max = 0;
    std::size_t count = 0;
};
Summary summarize(std::vector<double> samples);

// A free TCP port on the loopback addresses at this moment.
quint16 freePort();

} // namespace bench
