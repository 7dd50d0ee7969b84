// Einzelplatz3: actuators run for their activation time; the time fields
// count down, the idle poll switches off, the time input refuses bad times.

#include "singletesting.h"

#include "shell/station.h"
#include "single/einzelplatz3.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

using namespace singletest;

namespace {
// Scripted answers for the time input: each entry answers one dialog, a
// null string cancels it. Every dialog asked is recorded.
struct ScriptedInput
{
    QStringList answers;
    struct Asked
    {
        QString caption, prompt, value;
    };
    QList<Asked> asked;
    QColor colourWhileAsked;

    // The lambda keeps pointers to this struct and to e3, so the struct must still exist whenever
    // the window asks for a time. Each dialog is logged before it is answered, so value holds the
    // text the dialog offered, not the answer. An empty list or a null entry returns false, which
    // is how the window sees a cancel. An empty but non-null string is handed over as an answer.
    void install(TE3 *e3, int n)
    {
        e3->askText = [this, e3, n](const QString &caption, const QString &prompt, QString &value) {
            asked.push_back({caption, prompt, value});
            // Reads the text colour of field n while the dialog is open, so that timeInput can
            // compare it with the colour after the dialog closes.
            colourWhileAsked = e3->edit(n)->palette().color(QPalette::Text);
            if (answers.isEmpty())
                return false;
            const QString answer = answers.takeFirst();
            if (answer.isNull())
                return false;
            value = answer;
            return true;
        };
    }
};

struct E3Fixture
{
    TestStation ts;
    TE3 *e3 = ts.station.E3;
    // Enters the mode and runs one idle pass. Clearing the records afterwards leaves each test
    // with no writes and no beeps from the show.
    E3Fixture()
    {
        enterFromStartPage(ts, e3);
        e3->idlePoll();
        ts.clearRecords();
    }
    // Passes the idle poll at this many milliseconds from now, one by one.
    void pollAt(double ms)
    {
        // The clock moves relative to its current time, so successive calls add up: pollAt(1000)
        // followed by pollAt(4000) lands 5000 ms after the start.
        ts.clock.advance(ms);
        e3->idlePoll();
    }
    void setTime(int n, const QString &answer)
    {
        // The script holds only one answer. A refused answer therefore meets a cancel on the
        // second dialog, and the time already in force stays.
        ScriptedInput input{{answer}, {}, {}};
        input.install(e3, n);
        e3->EditClick(n);
        // The fixture runs a pass after the dialog, as timeInput does, before the field is read.
        e3->idlePoll();
    }
    QString field(int n) const { return e3->edit(n)->text(); }
};
} // namespace

class TestEinzelplatz3 : public QObject
{
    Q_OBJECT
private slots:
    void timedActivation()
    {
        E3Fixture f;
        // Actuator 3 goes on at 0 ms and actuator 8 at 1000 ms, both with the default 5 s, so
        // their switch-offs are due at 5000 ms and 6000 ms.
        f.e3->AktorClick(3);
        QCOMPARE(f.e3->statusText(), QStringLiteral("    Letzte Aktion: Aktor 3 wurde eingeschaltet"));
        f.pollAt(1000);
        f.e3->AktorClick(8);
        QCOMPARE(hex(f.ts.written()), hex({0xfb30ffff, 0x7b00ffff}));
        QCOMPARE(f.ts.sound.beeps, 2);
        QVERIFY(!f.e3->edit(3)->isEnabled());
        QCOMPARE(f.e3->aus->colour(), Panel::Silver);

        // The clock is now at 4999 ms. Only the two switch-on writes exist, so actuator 3 is not
        // off one millisecond early.
        f.pollAt(3999);
        QCOMPARE(f.ts.written().size(), 2);
        // At exactly 5000 ms actuator 3 goes off with a third write, and its field shows the
        // activation time again and becomes editable. The aus panel keeps its colour because
        // actuator 8 is still on.
        f.pollAt(1);
        QCOMPARE(hex(f.ts.written()), hex({0xfb30ffff, 0x7b00ffff, 0x7fb0ffff}));
        QCOMPARE(f.field(3), QStringLiteral("5 s"));
        QVERIFY(f.e3->edit(3)->isEnabled());
        QCOMPARE(f.e3->statusText(), QStringLiteral("    Letzte Aktion: Aktor 3 wurde ausgeschaltet"));
        QCOMPARE(colours(f.e3->Aktor), QStringLiteral(".......#"));
        QCOMPARE(f.e3->aus->colour(), Panel::Silver);

        // At 6000 ms actuator 8 runs out as well. With nothing left on, every panel is silver
        // again and the aus panel goes back to its idle colour.
        f.pollAt(1000);
        QCOMPARE(hex({f.ts.written().last()}), hex({0xff80ffff}));
        QCOMPARE(colours(f.e3->Aktor), QStringLiteral("........"));
        QCOMPARE(f.e3->aus->colour(), Panel::ScrollBar);
        QCOMPARE(f.ts.sound.beeps, 2); // running out makes no sound
    }

    // The field under a running actuator counts the remaining seconds down
    // and shows the activation time again once it has run out.
    void countdown_data()
    {
        QTest::addColumn<QString>("time"); // entered time, null = default
        // The offsets are absolute times since the click. countdown turns them into steps between
        // passes.
        QTest::addColumn<QList<int>>("pollsMs"); // since switch-on
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("default 5 s, every half second")
            << QString() << QList<int>{0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4999, 5000}
            << QStringList{"5", "5", "4", "4", "3", "3", "2", "2", "1", "1", "5 s"};
        QTest::newRow("3 s") << "3" << QList<int>{0, 1000, 2000, 3000}
                             << QStringList{"3", "2", "1", "3 s"};
        QTest::newRow("1 s") << "1" << QList<int>{0, 999, 1000} << QStringList{"1", "1", "1 s"};
        QTest::newRow("0 s never counts") << "0" << QList<int>{0, 0} << QStringList{"0 s", "0 s"};
        // Jumping to 3500 ms shows "4" rather than "2". Every later pass then takes the field down
        // by exactly one step, so it lags behind the clock after a long gap.
        QTest::newRow("one step per pass") << QString() << QList<int>{0, 3500, 3600, 4000}
                                           << QStringList{"5", "4", "3", "2"};
    }
    void countdown()
    {
        QFETCH(QString, time);
        QFETCH(QList<int>, pollsMs);
        QFETCH(QStringList, fields);
        E3Fixture f;
        // A null time leaves the default of 5 s, and no dialog is run.
        if (!time.isNull())
            f.setTime(2, time);
        f.e3->AktorClick(2);
        QStringList shown;
        int at = 0;
        // at holds the previous offset, so each pass advances the clock by the difference. For the
        // row 0, 1000, 2000 the steps are 0, 1000 and 1000.
        for (int ms : pollsMs) {
            f.pollAt(ms - at);
            at = ms;
            shown << f.field(2);
        }
        QCOMPARE(shown, fields);
    }

    // Time 0: on with the click, off again in the next pass.
    void activationTimeZero()
    {
        E3Fixture f;
        // After setTime the records are cleared again, so only the click and the next pass are
        // checked below.
        f.setTime(6, "0");
        f.ts.clearRecords();
        // With a time of 0 the click still writes the switch-on word. The very next pass writes
        // the switch-off, with no clock movement in between.
        f.e3->AktorClick(6);
        f.e3->idlePoll();
        QCOMPARE(hex(f.ts.written()), hex({0xdf02ffff, 0xff82ffff}));
        QCOMPARE(f.e3->statusText(), QStringLiteral("    Letzte Aktion: Aktor 6 wurde ausgeschaltet"));
        QCOMPARE(f.field(6), QStringLiteral("0 s"));
    }

    void timeInput_data()
    {
        QTest::addColumn<QStringList>("answers"); // null = cancel
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("field");
        QTest::newRow("7") << QStringList{"7"} << 1 << 7.0 << "7 s";
        QTest::newRow("99999") << QStringList{"99999"} << 1 << 99999.0 << "99999 s";
        QTest::newRow("0") << QStringList{"0"} << 1 << 0.0 << "0 s";
        QTest::newRow("cancel") << QStringList{QString()} << 1 << 5.0 << "5 s";
        QTest::newRow("abc, cancel") << QStringList{"abc", QString()} << 2 << 5.0 << "5 s";
        QTest::newRow("-1, cancel") << QStringList{"-1", QString()} << 2 << 5.0 << "5 s";
        QTest::newRow("100000, cancel") << QStringList{"100000", QString()} << 2 << 5.0 << "5 s";
        QTest::newRow("2.5, cancel") << QStringList{"2.5", QString()} << 2 << 5.0 << "5 s";
        QTest::newRow("empty, cancel") << QStringList{"", QString()} << 2 << 5.0 << "5 s";
        QTest::newRow("abc, then 12") << QStringList{"abc", "12"} << 2 << 12.0 << "12 s";
        QTest::newRow("abc, -5, then 3") << QStringList{"abc", "-5", "3"} << 3 << 3.0 << "3 s";
    }
    void timeInput()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, dialogs);
        QFETCH(double, seconds);
        QFETCH(QString, field);
        E3Fixture f;
        // Each dialog uses the next entry of the row. The window keeps asking after every refused
        // entry until it receives a cancel or an accepted time.
        ScriptedInput input{answers, {}, {}};
        input.install(f.e3, 4);
        f.e3->EditClick(4);
        f.e3->idlePoll();
        // The first dialog always offers the current time, 5 s by default. Every later dialog
        // carries the refusal caption and offers the text that was just refused.
        QCOMPARE(input.asked.size(), dialogs);
        QCOMPARE(input.asked[0].caption, QStringLiteral("Eingabe der Aktivierungszeit in Sekunden"));
        QCOMPARE(input.asked[0].prompt, QStringLiteral("Zeiteingabe in Sekunden für Aktor 4"));
        QCOMPARE(input.asked[0].value, QStringLiteral("5"));
        for (int i = 1; i < dialogs; ++i) {
            QCOMPARE(input.asked[i].caption, QStringLiteral("Ihre Eingabe wurde nicht Akzeptiert !"));
            QCOMPARE(input.asked[i].prompt, QStringLiteral("Neue Zeiteingabe in Sekunden für Aktor 4"));
            QCOMPARE(input.asked[i].value, answers[i - 1]); // the refused text
        }
        // activationSeconds is zero-based, so index 3 belongs to actuator 4 and index 2 to
        // actuator 3.
        QCOMPARE(f.e3->activationSeconds[3], seconds);
        QCOMPARE(f.field(4), field);
        // Exactly one beep is expected, however many dialogs were needed and even when the input
        // was cancelled.
        QCOMPARE(f.ts.sound.beeps, 1);
        // While a dialog is open the field's text is white. Afterwards it is black again, whatever
        // the outcome.
        QCOMPARE(input.colourWhileAsked, QColor(Qt::white));
        QCOMPARE(f.e3->edit(4)->palette().color(QPalette::Text), QColor(Qt::black));
        // The other actuators keep the default.
        QCOMPARE(f.e3->activationSeconds[2], 5.0);
    }

    // A refused input that is cancelled keeps the time in force, not the
    // default; the next dialog offers it.
    void refusalKeepsThePreviousTime()
    {
        E3Fixture f;
        f.setTime(1, "9");
        // The first answer "x" is refused and the second cancels. The third null entry cancels the
        // second EditClick below, which is made only to see what the dialog offers.
        ScriptedInput input{{"x", QString(), QString()}, {}, {}};
        input.install(f.e3, 1);
        f.e3->EditClick(1);
        f.e3->idlePoll();
        // The cancel after the refusal keeps the 9 s set before, not the default of 5 s.
        QCOMPARE(f.e3->activationSeconds[0], 9.0);
        QCOMPARE(f.field(1), QStringLiteral("9 s"));
        f.e3->EditClick(1);
        QCOMPARE(input.asked.last().value, QStringLiteral("9"));

        // The new time is in force for the next run.
        f.ts.clearRecords();
        f.e3->AktorClick(1);
        // With 9 s in force, nothing is written by 8999 ms, and the switch-off arrives at 9000 ms.
        f.pollAt(8999);
        QCOMPARE(f.ts.written().size(), 1);
        f.pollAt(1);
        QCOMPARE(hex(f.ts.written()), hex({0xfe79ffff, 0xfff9ffff}));
    }

    void reentryRestoresFiveSeconds()
    {
        E3Fixture f;
        f.setTime(1, "20");
        f.setTime(8, "0");
        // Leaving through the start page and entering again resets every time, including the 20 s
        // and the 0 s set above, to 5 s.
        f.e3->StartClick();
        enterFromStartPage(f.ts, f.e3);
        f.e3->idlePoll();
        for (int n = 1; n <= 8; ++n) {
            QCOMPARE(f.e3->activationSeconds[std::size_t(n - 1)], 5.0);
            QCOMPARE(f.field(n), QStringLiteral("5 s"));
        }
    }

    // A click on a running actuator writes nothing and does not restart its
    // time; its field stays disabled.
    void clickOnRunningActuator()
    {
        E3Fixture f;
        f.e3->AktorClick(4);
        // Actuator 4 has now been on for 2000 ms when it is clicked a second time.
        f.pollAt(2000);
        f.ts.clearRecords();
        f.e3->AktorClick(4);
        QVERIFY(f.ts.written().isEmpty());
        QCOMPARE(f.ts.sound.beeps, 0);
        QVERIFY(!f.e3->edit(4)->isEnabled());
        // Another 3000 ms brings the total to 5000 ms after the first click. The switch-off at
        // that point shows that the second click did not restart the time.
        f.pollAt(3000);
        QCOMPARE(hex(f.ts.written()), hex({0xff99ffff}));
        QVERIFY(f.e3->edit(4)->isEnabled());
    }

    // A key switches its actuator only 1000 ms after that actuator's last
    // switch-on, all-off or show; a report of the state word is written
    // either way.
    void keyLock_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("switches");
        QTest::newRow("999 ms after the show") << "show" << 999 << false;
        QTest::newRow("1000 ms after the show") << "show" << 1000 << true;
        QTest::newRow("500 ms after all-off") << "all off" << 500 << false;
        QTest::newRow("500 ms after aus with nothing on") << "idle aus" << 500 << false;
        QTest::newRow("500 ms after key 0") << "key 0" << 500 << false;
        QTest::newRow("1000 ms after all-off") << "all off" << 1000 << true;
        QTest::newRow("999 ms after its own switch-on") << "own" << 999 << false;
        QTest::newRow("1000 ms after its own switch-on") << "own" << 1000 << true;
        QTest::newRow("right after another actuator") << "other" << 0 << true;
    }
    void keyLock()
    {
        QFETCH(QString, before);
        QFETCH(int, gap);
        QFETCH(bool, switches);
        TestStation ts;
        TE3 *e3 = ts.station.E3;
        enterFromStartPage(ts, e3);
        // Every branch except "other" moves the clock 2000 ms past the show before acting. That
        // leaves only the action under test inside the 1000 ms lock.
        if (before == "all off") {
            ts.clock.advance(2000);
            e3->AktorClick(1);
            e3->ausClick();
        } else if (before == "idle aus") {
            ts.clock.advance(2000);
            e3->ausClick();
        } else if (before == "key 0") {
            ts.clock.advance(2000);
            e3->AktorClick(1);
            e3->keyPress('0');
            QCOMPARE(e3->statusText(),
                     QStringLiteral("    Letzte Aktion: Alle Aktoren wurden von Taste 0 ausgeschaltet"));
        } else if (before == "own") {
            // With a time of 0, actuator 4 switches on with the click and off in the pass that
            // follows. The gap below is then measured from that switch-on.
            ScriptedInput input{{"0"}, {}, {}};
            input.install(e3, 4);
            e3->EditClick(4);
            ts.clock.advance(2000);
            e3->AktorClick(4);
            e3->idlePoll(); // time 0: off again at once
            QVERIFY(e3->aktor(4)->isSilver());
        } else if (before == "other") {
            ts.clock.advance(2000);
            // Actuator 5 is switched on here. Its switch-on does not lock key 4.
            e3->AktorClick(5);
        }
        ts.clearRecords();
        ts.clock.advance(gap);
        e3->keyPress('4');
        QCOMPARE(e3->aktor(4)->isOn(), switches);
        // The key writes the state word exactly once, whether it switched the actuator or was
        // locked out.
        QCOMPARE(ts.written().size(), 1);
        QCOMPARE(ts.written().last(), e3->stateWord);
        // Bit 0x08 of port 3 is clear when actuator 4 is on and set when it is off.
        QCOMPARE(unit::port(e3->stateWord, 3) & 0x08, switches ? 0 : 0x08);
        if (switches)
            QCOMPARE(e3->statusText(), QStringLiteral("    Letzte Aktion: Aktor 4 wurde von Taste 4 eingeschaltet"));
    }

    // Key and click on a running actuator: the key re-sends the state word,
    // nothing restarts.
    void keyOnRunningActuator()
    {
        E3Fixture f;
        // Moving 1000 ms past the show gets the first key 2 out of the lock.
        f.ts.clock.advance(1000);
        f.e3->keyPress('2');
        f.pollAt(2000);
        // Key 2 on the running actuator re-sends the same word, shown as the second 0xfd24ffff. It
        // makes no second beep, so the count stays at 1.
        f.e3->keyPress('2');
        QCOMPARE(hex(f.ts.written()), hex({0xfd24ffff, 0xfd24ffff}));
        QCOMPARE(f.ts.sound.beeps, 1);
        // This brings the total to 5000 ms after the first key press. Actuator 2 is already off,
        // so the second key did not restart its time.
        f.pollAt(3000);
        QVERIFY(f.e3->aktor(2)->isSilver());
    }

    void allOff_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("status");
        QTest::newRow("aus") << false << "    Letzte Aktion: Alle Aktoren wurden ausgeschaltet";
        QTest::newRow("key 0") << true << "    Letzte Aktion: Alle Aktoren wurden von Taste 0 ausgeschaltet";
    }
    void allOff()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, status);
        E3Fixture f;
        f.e3->AktorClick(2);
        f.e3->AktorClick(5);
        // The pass at 0 ms and the pass at 1000 ms take the field of actuator 2 from "5" to "4",
        // matching the one-step-per-pass rule in countdown.
        f.pollAt(0);
        f.pollAt(1000);
        QCOMPARE(f.field(2), QStringLiteral("4"));
        f.ts.clearRecords();
        // Both ways of switching off write the same single word, unit::kAllOff. They differ only
        // in the status line.
        byKey ? f.e3->keyPress('0') : f.e3->ausClick();
        QCOMPARE(hex(f.ts.written()), hex({unit::kAllOff}));
        QCOMPARE(f.e3->statusText(), status);
        QCOMPARE(f.ts.sound.beeps, 1);
        QCOMPARE(colours(f.e3->Aktor), QStringLiteral("........"));
        QCOMPARE(f.e3->aus->colour(), Panel::ScrollBar);
        for (int n = 1; n <= 8; ++n)
            QVERIFY(f.e3->edit(n)->isEnabled());
        // Switching off re-enables every field at once, but the field of actuator 2 shows its time
        // again only on the next pass.
        f.e3->idlePoll();
        QCOMPARE(f.field(2), QStringLiteral("5 s"));

        // Nothing is on: no report, no line.
        f.ts.clearRecords();
        // A marker is set as the status text so that it can be seen whether the second aus touches
        // the status line.
        f.e3->setStatusText("x");
        f.e3->ausClick();
        QVERIFY(f.ts.written().isEmpty());
        QCOMPARE(f.e3->statusText(), QStringLiteral("x"));
    }

    // A held sensor switches its actuator on, writes the state word on every
    // pass, and when the time runs out the actuator goes off and at once on
    // again in the same pass.
    void heldSensor()
    {
        E3Fixture f;
        // The status text checked below shows that this byte stands for sensor 3 being held.
        f.ts.unit.setSensorByte(0xfb);
        for (int pass = 0; pass <= 60; ++pass) { // six seconds, 100 ms apart
            // Every pass writes the state word while the sensor is held. That gives 61 writes for
            // passes 0 to 60, plus one extra switch-off write at pass 50, 62 in all.
            f.e3->idlePoll();
            // Pass 50 is 5000 ms after the switch-on at pass 0. In that pass actuator 3 runs out
            // and is switched on again by the sensor, so the last two writes are the switch-off
            // and the switch-on.
            if (pass == 50) {
                const auto w = f.ts.written();
                QCOMPARE(hex(w.mid(w.size() - 2)), hex({0xffb0ffff, 0xfb30ffff}));
                QCOMPARE(f.e3->statusText(),
                         QStringLiteral("    Letzte Aktion: Aktor 3 wurde vom Sensor 3 eingeschaltet"));
            }
            f.ts.clock.advance(100);
        }
        QCOMPARE(f.ts.written().size(), 61 + 1);
        // The two beeps come from the switch-on at pass 0 and the switch-on again at pass 50.
        QCOMPARE(f.ts.sound.beeps, 2);
        QVERIFY(f.e3->aktor(3)->isOn());
        // The restart at 5000 ms followed by 1000 ms more leaves "4" in the field.
        QCOMPARE(f.field(3), QStringLiteral("4"));

        // Let go: the actuator runs out its time.
        f.ts.unit.setSensorByte(0xff);
        // The clock reaches 10000 ms, which is 5000 ms after the restart, so the actuator runs out
        // on its own after the sensor is released.
        f.pollAt(4000);
        QVERIFY(f.e3->aktor(3)->isSilver());
    }

    void sensorPatterns_data()
    {
        QTest::addColumn<std::uint8_t>("input");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("sensor 1") << std::uint8_t(0xfe) << QStringList{"0xfe79ffff"};
        QTest::newRow("sensor 8") << std::uint8_t(0x7f) << QStringList{"0x7f00ffff"};
        // When two sensors are held at once, or none, the pass writes nothing.
        QTest::newRow("two sensors") << std::uint8_t(0xfc) << QStringList{};
        QTest::newRow("none") << std::uint8_t(0xff) << QStringList{};
    }
    void sensorPatterns()
    {
        QFETCH(std::uint8_t, input);
        QFETCH(QStringList, written);
        E3Fixture f;
        f.ts.unit.setSensorByte(input);
        f.e3->idlePoll();
        QCOMPARE(hex(f.ts.written()), written);
        // With Sensor unchecked, a pass writes nothing even though the sensor byte is still set.
        f.e3->Sensor->setChecked(false);
        f.ts.clearRecords();
        f.e3->idlePoll();
        QVERIFY(f.ts.written().isEmpty());
    }

    // Sensors have no lock: sensor 4 switches on 10 ms after key 0.
    void sensorsHaveNoLock()
    {
        E3Fixture f;
        f.e3->AktorClick(4);
        // Key 0 has just switched everything off, which would lock key 4 for 1000 ms. The sensor
        // 10 ms later still switches actuator 4 on.
        f.e3->keyPress('0');
        f.ts.clearRecords();
        f.ts.clock.advance(10);
        f.ts.unit.setSensorByte(0xf7);
        f.e3->idlePoll();
        QCOMPARE(hex(f.ts.written()), hex({0xf719ffff}));
    }

    // Without a unit every panel, Aktor8 included, switches and runs its
    // time; nothing is written and only sensor lines appear.
    void noUnit()
    {
        E3Fixture f;
        // Without a unit, the pass shows the not-attached line. All eight clicks still switch
        // their panels, and port 3 of the state word ends up with every bit clear.
        f.ts.unit.setPlugged(false);
        f.e3->idlePoll();
        QCOMPARE(f.e3->statusText(), SingleForm::kNotAttachedLine);
        for (int n = 1; n <= 8; ++n)
            f.e3->AktorClick(n);
        QCOMPARE(colours(f.e3->Aktor), QStringLiteral("########"));
        QCOMPARE(unit::port(f.e3->stateWord, 3), std::uint8_t(0x00));
        f.pollAt(0);
        // The polls at 0, 1000 and 1000 ms put the clock at 2000 ms, so field 8 counts down to
        // "3". The following 3000 ms reach 5000 ms, and all eight actuators run out together.
        f.pollAt(1000);
        f.pollAt(1000);
        QCOMPARE(f.field(8), QStringLiteral("3"));
        f.pollAt(3000);
        QCOMPARE(colours(f.e3->Aktor), QStringLiteral("........"));
        QCOMPARE(f.e3->statusText(), SingleForm::kNotAttachedLine);
        QVERIFY(f.ts.unit.reports.isEmpty());
        // Each of the eight clicks beeps once, even though no report ever reaches the unit.
        QCOMPARE(f.ts.sound.beeps, 8);
    }

    // An IO-Warrior 24 gets ports 0 and 1, which this mode keeps at 0xff.
    void ioWarrior24()
    {
        E3Fixture f;
        f.ts.unit.setProduct(unit::kProductIoWarrior24);
        f.e3->AktorClick(3);
        f.pollAt(5000);
        // There are two reports, one for the switch-on and one for the switch-off. Each is
        // compared byte by byte with the same three bytes.
        QCOMPARE(f.ts.unit.reports.size(), 2);
        for (const auto &report : f.ts.unit.reports)
            QCOMPARE(report.bytes, QByteArray::fromHex("00ffff"));
        QVERIFY(f.e3->aktor(3)->isSilver());
        QCOMPARE(f.e3->statusText(), QStringLiteral("    Letzte Aktion: Aktor 3 wurde ausgeschaltet"));
    }

    void realWidgetEvents()
    {
        E3Fixture f;
        ScriptedInput input{{"2"}, {}, {}};
        input.install(f.e3, 5);
        // A real mouse click on the field opens the scripted dialog. A 2 s time is set with it.
        QTest::mouseClick(f.e3->edit(5), Qt::LeftButton);
        QCOMPARE(input.asked.size(), 1);
        f.e3->idlePoll();
        QCOMPARE(f.field(5), QStringLiteral("2 s"));

        QTest::mouseClick(f.e3->aktor(5), Qt::LeftButton);
        // Actuator 5 is running, so its field is disabled. The click opens no second dialog.
        QTest::mouseClick(f.e3->edit(5), Qt::LeftButton); // running: disabled
        QCOMPARE(input.asked.size(), 1);
        f.pollAt(1000);
        // By now 1000 ms have passed since the show, so key 6 is outside the lock and switches
        // actuator 6. Key 0 then switches everything off.
        QTest::keyClick(f.e3, '6');
        QTest::keyClick(f.e3, '0');
        QCOMPARE(hex(f.ts.written()), hex({0xef12ffff, 0xcf02ffff, unit::kAllOff}));
        // There are four beeps: one from the time input, and one each for the click on actuator 5,
        // key 6 and key 0.
        QCOMPARE(f.ts.sound.beeps, 4);
    }
};

QTEST_MAIN(TestEinzelplatz3)
#include "test_einzelplatz3.moc"
