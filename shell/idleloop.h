#pragma once
// The idle poll of the shown window. A poll answers whether it wants to run
// again at once; if so the next pass follows after a short pause (or at once
// when the unit reports an input change), otherwise it waits for the next
// user input to the program. Nothing here ever spins.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class IdleLoop : public QObject
{
    Q_OBJECT
public:
    // Returns true to run again at once, false to wait for the next message.
    using Poll = std::function<bool()>;

    // Pause between back-to-back passes. It bounds the time resolution of
    // the ring, the lock and activation times and the clock, and keeps a
    // resting window near zero load.
    static constexpr int kDefaultIntervalMs = 10;

    explicit IdleLoop(QObject *parent = nullptr);

    // Makes poll the idle poll, replacing the previous one; the first pass
    // runs as soon as the event loop is free.
    void install(QObject *owner, Poll poll);
    QObject *owner() const { return owner_; }
    // 0 polls back to back with a zero-interval timer (for comparison only).
    void setInterval(int ms) { intervalMs_ = ms; }
    int interval() const { return intervalMs_; }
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

    QTimer timer_;
    Poll poll_;
    QPointer<QObject> owner_;
    int intervalMs_ = kDefaultIntervalMs;
    bool automatic_ = true;
    bool waiting_ = false;
    bool running_ = false;
};
