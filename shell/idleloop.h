#pragma once
// The idle poll of the shown window. A poll answers whether it wants to run
// again at once; if so the next pass follows when something falls due (a
// ring step, a second of the clock, a countdown), when the unit reports an
// input change, or after a short rest at the latest; otherwise it waits for
// the next user input to the program. Nothing here ever spins.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class ProgramClock;

namespace unit {
class UnitLibrary;
}

class IdleLoop : public QObject
{
    Q_OBJECT
public:
    // Returns true to run again at once, false to wait for the next message.
    using Poll = std::function<bool()>;

    // Longest rest between back-to-back passes. Timed work asks for its pass
    // itself (passAt), so the rest bounds only how late an unplugged unit or
    // a waiting message is noticed. A unit that cannot report its input
    // changes is read at the short rest, so a sensor still acts within a few
    // milliseconds.
    static constexpr int kRestMs = 50;
    static constexpr int kRestWithoutInputReportsMs = 10;

    IdleLoop(const ProgramClock &clock, const unit::UnitLibrary &unit, QObject *parent = nullptr);

    // Makes poll the idle poll, replacing the previous one; the first pass
    // runs as soon as the event loop is free.
    void install(QObject *owner, Poll poll);
    QObject *owner() const { return owner_; }
    // Polls back to back with a zero-interval timer (for comparison only).
    void setBusy(bool busy) { busy_ = busy; }
    // Called during a pass: something falls due at dueMs on the program
    // clock, so the next pass runs then (if the poll runs again at once).
    void passAt(double dueMs);
    // The pause before the next back-to-back pass, as the last pass left it.
    int nextPauseMs() const;
    // Tests drive the passes themselves.
    void setAutomatic(bool on);
    // Runs one pass now.
    void runPass();
    // The unit has new input: a waiting-for-work poll runs at once.
    void wake();
    bool waitsForMessage() const { return waiting_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule(int ms);

    const ProgramClock &clock_;
    const unit::UnitLibrary &unit_;
    QTimer timer_;
    Poll poll_;
    QPointer<QObject> owner_;
    std::optional<double> dueMs_;
    bool busy_ = false;
    bool automatic_ = true;
    bool waiting_ = false;
    bool running_ = false;
};
