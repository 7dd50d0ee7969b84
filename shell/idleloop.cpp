/*
 * Runs the installed poll from a single-shot precise timer. runPass calls the poll; when it asks
 * to go on, the next pass is scheduled after nextPauseMs, otherwise the loop is marked waiting. An
 * application-wide event filter restarts a waiting loop on user input. passAt moves the next pass
 * earlier and is cleared at the start of each pass. With automatic off nothing is scheduled, and
 * passes run only through runPass.
 */
#include "shell/idleloop.h"

#include "shell/programclock.h"
#include "unit/unitlibrary.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

IdleLoop::IdleLoop(const ProgramClock &clock, const unit::UnitLibrary &unit, QObject *parent)
    : QObject(parent), clock_(clock), unit_(unit)
{
    // Single-shot: each pass schedules its own successor, so passes never overlap.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &IdleLoop::runPass);
    connect(&unit, &unit::UnitLibrary::inputChanged, this, &IdleLoop::wake);
    // Without an application instance no user input can wake a waiting poll.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void IdleLoop::install(QObject *owner, Poll poll)
{
    owner_ = owner;
    poll_ = std::move(poll);
    waiting_ = false;
    schedule(0);
}

void IdleLoop::setAutomatic(bool on)
{
    automatic_ = on;
    if (!on)
        timer_.stop();
}

void IdleLoop::schedule(int ms)
{
    if (automatic_)
        timer_.start(ms);
}

void IdleLoop::runPass()
{
    // running_ blocks re-entry, for example from a nested event loop entered during the poll.
    if (!poll_ || running_)
        return;
    running_ = true;
    // Reset before the poll, so only due times requested during this pass count.
    dueMs_.reset();
    const Poll poll = poll_; // a pass may install another window's poll
    const bool again = poll();
    running_ = false;
    if (!timer_.isActive() && poll_) {
        // A new poll installed during the pass has scheduled itself already.
        waiting_ = !again;
        if (again)
            schedule(nextPauseMs());
    }
}

void IdleLoop::passAt(double dueMs)
{
    // The earliest request wins: requests for 1200 and 1050 leave 1050.
    dueMs_ = dueMs_ ? std::min(*dueMs_, dueMs) : dueMs;
}

int IdleLoop::nextPauseMs() const
{
    if (busy_)
        return 0;
    const int rest = unit_.reportsInputChanges() ? kRestMs : kRestWithoutInputReportsMs;
    if (!dueMs_)
        return rest;
    // At least 1 ms: something already due that a pass did not take must not
    // make the loop spin.
    const double untilDue = std::ceil(*dueMs_ - clock_.nowMs());
    return int(std::clamp(untilDue, 1.0, double(rest)));
}

void IdleLoop::wake()
{
    // Restarts at once only a poll that is not waiting and not in a pass; a waiting poll is left
    // to the event filter.
    if (!waiting_ && poll_ && !running_)
        schedule(0);
}

bool IdleLoop::eventFilter(QObject *watched, QEvent *event)
{
    // A waiting poll runs once after each burst of user input.
    if (waiting_ && poll_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::WindowActivate:
            waiting_ = false;
            schedule(0);
            break;
        default:
            break;
        }
    }
    // The filter only watches the events and never consumes them.
    return QObject::eventFilter(watched, event);
}
