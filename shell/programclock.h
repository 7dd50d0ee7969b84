#pragma once
// The program clock: milliseconds since program start, as a double. Tests use
// a manual clock so that lock and activation times need no sleeping.

#include <QElapsedTimer>

class ProgramClock
{
public:
    virtual ~ProgramClock() = default;
    virtual double nowMs() const = 0;
};

class SteadyClock : public ProgramClock
{
public:
    SteadyClock() { timer_.start(); }
    double nowMs() const override { return double(timer_.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer timer_;
};

class ManualClock : public ProgramClock
{
public:
    double nowMs() const override { return ms_; }
    void advance(double ms) { ms_ += ms; }
    void set(double ms) { ms_ = ms; }

private:
    double ms_ = 0.0;
};
