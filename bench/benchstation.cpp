/*
 * Builds a whole station around a virtual unit, a steady clock and system sound, with the message
 * boxes of its Online windows silenced, and shows one of its windows by name. Free helpers read
 * the monotonic clock and this process's CPU time, fill in and dial an Online window's address,
 * reduce samples to a median and nearest-rank percentiles, and find a loopback port. The
 * constructor creates the forms, and show then starts the station and looks the window up among
 * them, so show must follow construction.
 */
#include "bench/benchstation.h"

#include "online/onlineform.h"
#include "shell/formbase.h"
#include "shell/start.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTcpServer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <ctime>

#include <sys/resource.h>

namespace bench {

std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are widened to 64 bits before scaling, so the nanosecond total fits.
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &tv) { return double(tv.tv_sec) + double(tv.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

BenchStation::BenchStation(StationOptions options) : station(unit, clock, sound, options)
{
    station.createForms();
    // Each Online window's message box becomes a no-op, so no dialog can stop a measurement.
    for (FormBase *form : station.mainWindows())
        if (auto *online = qobject_cast<OnlineForm *>(form))
            online->messageBox = [](const QString &, const QString &) {};
}

FormBase *BenchStation::show(const QString &window)
{
    station.start();
    shown = station.formByName(window);
    FormBase *startPage = station.Startseite;
    // A name that is not found gives nullptr and switches nothing, and the start page is not
    // switched to itself.
    if (shown && shown != startPage)
        startPage->switchTo(shown);
    return shown;
}

OnlineForm *BenchStation::online() const
{
    return qobject_cast<OnlineForm *>(shown);
}

void call(OnlineForm *form, const QString &address)
{
    // MasterClick is sent only while Master is visible, and always before the address is set and
    // VerbindenClick is sent.
    if (!form->Master->isHidden())
        form->MasterClick();
    form->IP->setText(address);
    form->VerbindenClick();
}

Summary summarize(std::vector<double> samples)
{
    Summary s;
    s.count = samples.size();
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    // Nearest-rank percentiles.
    auto at = [&](double p) {
        // With 20 samples, p = 0.9 gives rank 18 and index 17, and p = 0.99 gives ceil(19.8) = 20
        // and index 19, the maximum. Rank 0 maps to index 0, and the min clamps any rank past the
        // end.
        const auto rank = std::size_t(std::ceil(p * double(samples.size())));
        return samples[std::min(samples.size() - 1, rank == 0 ? 0 : rank - 1)];
    };
    const std::size_t n = samples.size();
    // An even count averages the two middle values: for {1, 2, 3, 4} the median is 2.5.
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    s.p10 = at(0.10);
    s.p90 = at(0.90);
    s.p99 = at(0.99);
    s.min = samples.front();
    s.max = samples.back();
    return s;
}

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes when it returns, so the port is only free at
    // the moment of the probe.
    probe.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0);
    return probe.serverPort();
}

} // namespace bench
