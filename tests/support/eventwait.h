#pragma once
// Waiting as the program waits: the event loop blocks until the next event,
// so the time spent asleep stays visible to measurements (QTest::qWait
// sleeps in slices outside the loop instead). Shared by the soak test and
// the benchmarks.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

namespace eventwait {

// Runs the event loop for ms milliseconds, with no timer of its own besides
// the one that ends it.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds (checked every 2 ms) or timeoutMs
// has passed; false on time-out.
inline bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace eventwait
