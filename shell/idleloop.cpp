#include "shell/idleloop.h"

#include <QCoreApplication>
#include <QEvent>

IdleLoop::IdleLoop(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &IdleLoop::runPass);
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
    if (!poll_ || running_)
        return;
    running_ = true;
    const Poll poll = poll_; // a pass may install another window's poll
    const bool again = poll();
    running_ = false;
    if (!timer_.isActive() && poll_) {
        // A new poll installed during the pass has scheduled itself already.
        waiting_ = !again;
        if (again)
            schedule(intervalMs_);
    }
}

void IdleLoop::wake()
{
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
    return QObject::eventFilter(watched, event);
}
