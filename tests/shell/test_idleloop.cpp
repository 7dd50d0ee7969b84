// Pacing of the idle loop: a poll that runs again at once gets its next pass
// when the earliest thing it asked for falls due, after the rest at the
// latest, and never after no pause at all (no spinning). The windows ask for
// the passes their timed work needs.

#include "shell/idleloop.h"
#include "shell/start.h"
#include "single/einzelplatz3.h"
#include "support/teststation.h"

#include <QTest>

namespace {

// A unit that does not report its input changes: the pins must be read at
// the short rest.
class UnreportingUnit : public unit::RecordingUnit
{
public:
    bool reportsInputChanges() const override { return false; }
};

} // namespace

class TestIdleLoop : public QObject
{
    Q_OBJECT
private slots:
    void pause_data()
    {
        QTest::addColumn<bool>("reportsInput");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QList<double>>("dueInMs"); // asked for during the pass
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("nothing due") << true << false << QList<double>{} << IdleLoop::kRestMs;
        QTest::newRow("nothing due, unit without input reports")
            << false << false << QList<double>{} << IdleLoop::kRestWithoutInputReportsMs;
        QTest::newRow("due within the rest, rounded up") << true << false << QList<double>{30.2} << 31;
        QTest::newRow("earliest of several") << true << false << QList<double>{40, 12, 25} << 12;
        QTest::newRow("due after the rest") << true << false << QList<double>{400} << IdleLoop::kRestMs;
        QTest::newRow("due after the short rest")
            << false << false << QList<double>{25} << IdleLoop::kRestWithoutInputReportsMs;
        QTest::newRow("due now") << true << false << QList<double>{0} << 1;
        QTest::newRow("overdue") << true << false << QList<double>{-5} << 1;
        QTest::newRow("back to back for comparison") << true << true << QList<double>{3} << 0;
    }
    void pause()
    {
        QFETCH(bool, reportsInput);
        QFETCH(bool, busy);
        QFETCH(QList<double>, dueInMs);
        QFETCH(int, pauseMs);
        ManualClock clock;
        clock.set(1234.0);
        unit::RecordingUnit reporting;
        UnreportingUnit unreporting;
        IdleLoop loop(clock, reportsInput ? static_cast<unit::UnitLibrary &>(reporting) : unreporting);
        loop.setAutomatic(false);
        loop.setBusy(busy);
        QObject owner;
        loop.install(&owner, [&] {
            for (double ms : dueInMs)
                loop.passAt(clock.nowMs() + ms);
            return true;
        });
        loop.runPass();
        QCOMPARE(loop.nextPauseMs(), pauseMs);
    }

    void dueTimesLastOnePass()
    {
        ManualClock clock;
        unit::RecordingUnit unit;
        IdleLoop loop(clock, unit);
        loop.setAutomatic(false);
        QObject owner;
        bool ask = true;
        loop.install(&owner, [&] {
            if (ask)
                loop.passAt(clock.nowMs() + 5);
            return true;
        });
        loop.runPass();
        QCOMPARE(loop.nextPauseMs(), 5);
        ask = false;
        loop.runPass();
        QCOMPARE(loop.nextPauseMs(), IdleLoop::kRestMs);
    }

    // The start page's next pass comes with the next ring step or the next
    // second of the clock, whichever is first.
    void startPageRingAndClock_data()
    {
        QTest::addColumn<double>("ringPhaseMs");
        QTest::addColumn<int>("clockMsec");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("before the first step") << 70.0 << 0 << 40;
        QTest::newRow("within a step") << 300.0 << 0 << 30;
        QTest::newRow("second ends first") << 70.0 << 993 << 7;
    }
    void startPageRingAndClock()
    {
        QFETCH(double, ringPhaseMs);
        QFETCH(int, clockMsec);
        QFETCH(int, pauseMs);
        TestStation t;
        t.now = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 3, clockMsec));
        t.station.Startseite->show();
        t.clock.advance(ringPhaseMs);
        t.station.idle().runPass();
        QCOMPARE(t.station.idle().nextPauseMs(), pauseMs);
    }

    // Einzelplatz3's next pass comes with the next count of a running
    // actuator's countdown, or with its switch-off.
    void countdownStepsAndSwitchOff_data()
    {
        QTest::addColumn<double>("sinceSwitchOnMs");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("just before a count") << 980.0 << 20;
        QTest::newRow("just before the switch-off") << 4990.0 << 10;
    }
    void countdownStepsAndSwitchOff()
    {
        QFETCH(double, sinceSwitchOnMs);
        QFETCH(int, pauseMs);
        TestStation t;
        t.station.Startseite->show();
        t.clock.advance(10000);
        t.station.Startseite->switchTo(t.station.E3);
        t.station.E3->AktorClick(3);
        t.station.idle().runPass();
        // Every whole second the field counts down; run to just before the
        // asked time the way the loop would.
        for (double at = 1000; at < sinceSwitchOnMs; at += 1000) {
            t.clock.set(10000 + at);
            t.station.idle().runPass();
        }
        t.clock.set(10000 + sinceSwitchOnMs);
        t.station.idle().runPass();
        QVERIFY(t.station.E3->Aktor[2]->isOn());
        QCOMPARE(t.station.idle().nextPauseMs(), pauseMs);
    }
};

QTEST_MAIN(TestIdleLoop)
#include "test_idleloop.moc"
