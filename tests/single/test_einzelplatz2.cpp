// Einzelplatz2: every actuator toggles by itself; keys and sensors share a
// per-actuator lock (600 ms keys, 150 ms sensors), clicks are free.

#include "singletesting.h"

#include "shell/station.h"
#include "single/einzelplatz2.h"

#include <QCheckBox>
#include <QtTest>

using namespace singletest;

namespace {
// Enters the mode just as the Einzelplatz1 tests do: clock 10 s on, one settling poll, records
// cleared.
struct E2Fixture
{
    TestStation ts;
    TE2 *e2 = ts.station.E2;
    E2Fixture()
    {
        enterFromStartPage(ts, e2);
        e2->idlePoll();
        ts.clearRecords();
    }
    // One poll with the given low byte; 0xff releases every sensor.
    void sensor(std::uint8_t low)
    {
        ts.unit.setSensorByte(low);
        e2->idlePoll();
    }
};
} // namespace

class TestEinzelplatz2 : public QObject
{
    Q_OBJECT
private slots:
    void clicksToggle()
    {
        E2Fixture f;
        // Each write carries the whole state word. The second write still includes actuator 1, and
        // the third leaves only 2 on.
        f.e2->AktorClick(1);
        QCOMPARE(f.e2->statusText(), QStringLiteral("    Letzte Aktion: Aktor 1 wurde eingeschaltet"));
        f.e2->AktorClick(2);
        f.e2->AktorClick(1);
        QCOMPARE(f.e2->statusText(), QStringLiteral("    Letzte Aktion: Aktor 1 wurde ausgeschaltet"));
        QCOMPARE(hex(f.ts.written()), hex({0xfe79feff, 0xfc24fdff, 0xfdf9ffff}));
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral(".#......"));
        QCOMPARE(f.ts.sound.beeps, 3);
        // Switching one off leaves `aus` armed.
        QCOMPARE(f.e2->aus->colour(), Panel::Silver);

        // Clicks are never locked.
        f.ts.clearRecords();
        // With the clock standing still, each click on 8 still toggles, so the four writes
        // alternate between two values.
        for (int i = 0; i < 4; ++i)
            f.e2->AktorClick(8);
        QCOMPARE(hex(f.ts.written()), hex({0x7d007fff, 0xfd80ffff, 0x7d007fff, 0xfd80ffff}));
    }

    // A key acts only more than 600 ms after the last key or sensor event of
    // its actuator; every event, locked or not, restarts the window and
    // writes the state word.
    void keyLock_data()
    {
        QTest::addColumn<QList<int>>("gaps"); // ms before each press of key 3
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("aktors");
        // Gaps count from the previous press. At 400 ms the press is locked but still writes the
        // unchanged word. 700 ms later the press acts and switches 3 off.
        QTest::newRow("400 ms apart, then 700 ms later")
            << QList<int>{0, 400, 700} << QStringList{"0xfb30fbff", "0xfb30fbff", "0xffb0ffff"} << "........";
        // The lock holds up to and including 600 ms; 601 ms is the first gap that acts.
        QTest::newRow("exactly 600 ms is still locked")
            << QList<int>{0, 600} << QStringList{"0xfb30fbff", "0xfb30fbff"} << "..#.....";
        QTest::newRow("601 ms acts")
            << QList<int>{0, 601} << QStringList{"0xfb30fbff", "0xffb0ffff"} << "........";
        // Locked presses at 500, 1000 and 1500 ms each restart the window. So 1500 ms after the
        // first press is still locked, and only the final 601 ms gap acts.
        QTest::newRow("locked presses keep restarting the window")
            << QList<int>{0, 500, 500, 500, 601}
            << QStringList{"0xfb30fbff", "0xfb30fbff", "0xfb30fbff", "0xfb30fbff", "0xffb0ffff"} << "........";
    }
    void keyLock()
    {
        QFETCH(QList<int>, gaps);
        QFETCH(QStringList, written);
        QFETCH(QString, aktors);
        E2Fixture f;
        for (int gap : gaps) {
            f.ts.clock.advance(gap);
            f.e2->keyPress('3');
        }
        QCOMPARE(hex(f.ts.written()), written);
        QCOMPARE(colours(f.e2->Aktor), aktors);
    }

    // A key held down with auto-repeat faster than 600 ms acts once.
    void heldKeyActsOnce()
    {
        E2Fixture f;
        // The first press acts. The 40 repeats come 50 ms after the previous event, so each stays
        // locked yet still writes: 41 writes and one beep.
        sendCharKey(f.e2, '6');
        for (int i = 0; i < 40; ++i) { // two seconds of auto-repeat
            f.ts.clock.advance(50);
            sendCharKey(f.e2, '6', true);
        }
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral(".....#.."));
        QCOMPARE(f.ts.written().size(), 41);
        QCOMPARE(f.ts.sound.beeps, 1);
        QCOMPARE(f.e2->statusText(), QStringLiteral("    Letzte Aktion: Aktor 6 wurde von Taste 6 eingeschaltet"));

        // 700 ms after the last repeat the lock has run out, so a fresh key 6 switches 6 off.
        f.ts.clock.advance(700);
        QTest::keyClick(f.e2, '6');
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral("........"));
        QCOMPARE(f.e2->statusText(), QStringLiteral("    Letzte Aktion: Aktor 6 wurde von Taste 6 ausgeschaltet"));
        QCOMPARE(hex({f.ts.written().last()}), hex({0xff82ffff}));
    }

    // Keys and sensors share the lock; clicks neither test nor restart it.
    void keysAndSensorsShareTheLock_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("aktors");
        // All rows use actuator 5. A sensor acts only more than 150 ms after a key: 100 ms is held
        // off, 200 ms toggles. A key needs more than 600 ms after a sensor: 500 ms is held off,
        // 700 ms toggles. Clicks with no gap toggle both ways.
        QTest::newRow("sensor 100 ms after key: held off") << "key" << 100 << "sensor" << "....#...";
        QTest::newRow("sensor 200 ms after key: toggles") << "key" << 200 << "sensor" << "........";
        QTest::newRow("key 500 ms after sensor: held off") << "sensor" << 500 << "key" << "....#...";
        QTest::newRow("key 700 ms after sensor: toggles") << "sensor" << 700 << "key" << "........";
        QTest::newRow("click right after key: toggles") << "key" << 0 << "click" << "........";
        QTest::newRow("key right after click: toggles") << "click" << 0 << "key" << "........";
    }
    void keysAndSensorsShareTheLock()
    {
        QFETCH(QString, first);
        QFETCH(int, gap);
        QFETCH(QString, second);
        QFETCH(QString, aktors);
        E2Fixture f;
        // A sensor action here is a press and a release, two polls. The release lets a later press
        // count as a new activation.
        auto act = [&](const QString &how) {
            if (how == "key")
                f.e2->keyPress('5');
            else if (how == "click")
                f.e2->AktorClick(5);
            else {
                f.sensor(0xef);
                f.sensor(0xff);
            }
        };
        act(first);
        // From all off, the first action always switches 5 on.
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral("....#..."));
        f.ts.clock.advance(gap);
        act(second);
        QCOMPARE(colours(f.e2->Aktor), aktors);
    }

    // A held sensor toggles once and writes the state word on every pass; a
    // new activation toggles only when it begins more than 150 ms after the
    // last pass that saw the sensor.
    void heldSensor()
    {
        E2Fixture f;
        f.ts.unit.setSensorByte(0xef);
        // 200 passes 10 ms apart hold sensor 5. It toggles once, then writes the same word on
        // every pass.
        for (int pass = 0; pass < 200; ++pass) { // two seconds
            f.e2->idlePoll();
            f.ts.clock.advance(10);
        }
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral("....#..."));
        QCOMPARE(colours(f.e2->SensorPanel), QStringLiteral("....#..."));
        QCOMPARE(f.ts.written().size(), 200);
        QCOMPARE(f.ts.sound.beeps, 1);
        QVERIFY(f.ts.written().toList() == QList<std::uint32_t>(200, 0xef12efffu));
        QCOMPARE(f.e2->statusText(), QStringLiteral("    Letzte Aktion: Aktor 5 wurde vom Sensor 5 eingeschaltet"));

        f.sensor(0xff); // let go: no report
        QCOMPARE(f.ts.written().size(), 200);
        QCOMPARE(colours(f.e2->SensorPanel), QStringLiteral("........"));

        // The last pass that saw the sensor came 10 ms before the release poll, so this press is
        // exactly 150 ms after it and stays locked. This pass also sees the sensor, so the next
        // gap is measured from here.
        f.ts.clock.advance(140); // bounces back within 150 ms of the last pass
        f.sensor(0xef);
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral("....#..."));
        f.sensor(0xff);
        // 151 ms after the last pass that saw it, the press acts and switches 5 off.
        f.ts.clock.advance(151);
        f.sensor(0xef);
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral("........"));
        QCOMPARE(f.e2->statusText(), QStringLiteral("    Letzte Aktion: Aktor 5 wurde vom Sensor 5 ausgeschaltet"));
        QCOMPARE(hex({f.ts.written().last()}), hex({0xff92ffff}));
    }

    void sensorPatterns_data()
    {
        QTest::addColumn<QByteArray>("inputs");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("aktors");
        QTest::addColumn<QString>("sensors");
        // Two sensors at once do nothing. Sensor 1 then 2 toggles both on and keeps both panels
        // lit. Adding two at once then clears the panels without a write.
        QTest::newRow("two sensors at once")
            << QByteArray::fromHex("fc") << QStringList{} << "........" << "........";
        QTest::newRow("sensor 1 straight to sensor 2")
            << QByteArray::fromHex("fefd") << QStringList{"0xfe79feff", "0xfc24fdff"} << "##......" << "##......";
        QTest::newRow("then two at once: panels silver, no report")
            << QByteArray::fromHex("fefdfc") << QStringList{"0xfe79feff", "0xfc24fdff"} << "##......" << "........";
    }
    void sensorPatterns()
    {
        QFETCH(QByteArray, inputs);
        QFETCH(QStringList, written);
        QFETCH(QString, aktors);
        QFETCH(QString, sensors);
        E2Fixture f;
        for (char input : inputs)
            f.sensor(std::uint8_t(input));
        QCOMPARE(hex(f.ts.written()), written);
        QCOMPARE(colours(f.e2->Aktor), aktors);
        QCOMPARE(colours(f.e2->SensorPanel), sensors);
    }

    void allOff_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("status");
        QTest::newRow("aus") << false << "    Letzte Aktion: Alle Aktoren wurden ausgeschaltet";
        QTest::newRow("key 0") << true << "    Letzte Aktion: Alle Aktoren wurden mit Taste 0 ausgeschaltet";
    }
    void allOff()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, status);
        E2Fixture f;
        auto off = [&] { byKey ? f.e2->keyPress('0') : f.e2->ausClick(); };
        const QString before = f.e2->statusText();
        off(); // after the show: nothing
        QVERIFY(f.ts.written().isEmpty());
        QCOMPARE(f.e2->statusText(), before);

        // Actuators 2 and 7 on, so off has something to switch.
        f.e2->AktorClick(2);
        f.e2->AktorClick(7);
        f.ts.clearRecords();
        off();
        QCOMPARE(hex(f.ts.written()), hex({unit::kAllOff}));
        QCOMPARE(f.e2->statusText(), status);
        QCOMPARE(f.ts.sound.beeps, 1);
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral("........"));
        QCOMPARE(f.e2->aus->colour(), Panel::ScrollBar);
        // The state word starts again from all off.
        f.ts.clearRecords();
        f.e2->AktorClick(1);
        QCOMPARE(hex(f.ts.written()), hex({0xfe79feff}));
    }

    // Switched off one by one, `aus` stays armed until a poll with Sensor
    // checked finds every panel off.
    void ausAfterSwitchingOffOneByOne()
    {
        E2Fixture f;
        f.e2->Sensor->setChecked(false);
        // Toggling 4 on and off leaves every panel off, but with Sensor unchecked the poll leaves
        // aus silver. So aus still writes kAllOff.
        f.e2->AktorClick(4);
        f.e2->AktorClick(4);
        f.e2->idlePoll();
        QCOMPARE(f.e2->aus->colour(), Panel::Silver);
        f.ts.clearRecords();
        f.e2->ausClick();
        QCOMPARE(hex(f.ts.written()), hex({unit::kAllOff}));
        QCOMPARE(f.e2->statusText(), QStringLiteral("    Letzte Aktion: Alle Aktoren wurden ausgeschaltet"));

        f.e2->AktorClick(4);
        f.e2->AktorClick(4);
        // The same toggling with Sensor checked lets the poll mark aus, and aus then writes
        // nothing.
        f.e2->Sensor->setChecked(true);
        f.e2->idlePoll();
        QCOMPARE(f.e2->aus->colour(), Panel::ScrollBar);
        f.ts.clearRecords();
        f.e2->ausClick();
        QVERIFY(f.ts.written().isEmpty());
    }

    void leavingAndComingBack()
    {
        E2Fixture f;
        f.e2->AktorClick(1);
        f.e2->AktorClick(4);
        // Leaves for the start page with actuators 1 and 4 on.
        f.e2->StartClick();
        f.ts.clearRecords();
        enterFromStartPage(f.ts, f.e2);
        // Re-entering writes kShowSingle alone and shows every panel off. The state word also
        // starts fresh, so click 3 writes only 3.
        QCOMPARE(hex(f.ts.written()), hex({unit::kShowSingle}));
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral("........"));
        f.e2->AktorClick(3);
        QCOMPARE(hex({f.ts.written().last()}), hex({0xfb30fbff}));
    }

    // Without a unit: panels and state word change, nothing is written;
    // click and key lines are suppressed, sensor lines are not.
    void noUnit()
    {
        E2Fixture f;
        // The press of sensor 1 toggles 1 on while plugged. Its byte stays as the last good input
        // word after unplugging.
        f.sensor(0xfe);
        f.ts.unit.setPlugged(false);
        f.e2->idlePoll(); // the stale input word still shows sensor 1: locked
        QCOMPARE(f.e2->statusText(), SingleForm::kNotAttachedLine);
        f.ts.clearRecords();
        // Click 2 and key 3 change the panels and the state word but keep the not-attached line.
        // The state word is checked directly, since nothing is written.
        f.e2->AktorClick(2);
        f.e2->keyPress('3');
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral("###....."));
        QCOMPARE(f.e2->stateWord, 0xf830fbffu);
        QCOMPARE(f.e2->statusText(), SingleForm::kNotAttachedLine);
        // This pass comes 200 ms after the last pass that saw sensor 1, which is more than 150 ms.
        // The stale byte therefore counts as a new activation and switches 1 off, and its sensor
        // line is shown.
        f.ts.clock.advance(200);
        f.e2->idlePoll();
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral(".##....."));
        QCOMPARE(f.e2->statusText(), QStringLiteral("    Letzte Aktion: Aktor 1 wurde vom Sensor 1 ausgeschaltet"));
        QVERIFY(f.ts.unit.reports.isEmpty());
        // Click, key and sensor beeped once each.
        QCOMPARE(f.ts.sound.beeps, 3);
    }

    // An IO-Warrior 24 receives port 1 only: the actuator switched on last,
    // nothing after a switch-off.
    void ioWarrior24()
    {
        E2Fixture f;
        f.ts.unit.setProduct(unit::kProductIoWarrior24);
        // Click 1, click 2, then click 1 again give three reports; the last, after 1 goes off,
        // carries no actuator.
        f.e2->AktorClick(1);
        f.e2->AktorClick(2);
        f.e2->AktorClick(1);
        QCOMPARE(f.ts.unit.reports.size(), 3);
        QCOMPARE(f.ts.unit.reports[0].bytes, QByteArray::fromHex("00fffe"));
        QCOMPARE(f.ts.unit.reports[1].bytes, QByteArray::fromHex("00fffd"));
        QCOMPARE(f.ts.unit.reports[2].bytes, QByteArray::fromHex("00ffff"));
        QCOMPARE(colours(f.e2->Aktor), QStringLiteral(".#......"));
    }

    void sensorsIgnoredWhileSensorUnchecked()
    {
        E2Fixture f;
        f.e2->Sensor->setChecked(false);
        // Sensor 1 held with Sensor unchecked: no toggle, no write, no panel lit, and the poll
        // returns false.
        f.ts.unit.setSensorByte(0xfe);
        QVERIFY(!f.e2->idlePoll());
        QVERIFY(f.ts.written().isEmpty());
        QCOMPARE(colours(f.e2->SensorPanel), QStringLiteral("........"));
    }

    void realWidgetEvents()
    {
        E2Fixture f;
        // The clicksToggle sequence through real mouse events, then a real key 0, which writes
        // kAllOff with the "mit Taste 0" line.
        QTest::mouseClick(f.e2->aktor(1), Qt::LeftButton);
        QTest::mouseClick(f.e2->aktor(2), Qt::LeftButton);
        QTest::mouseClick(f.e2->aktor(1), Qt::LeftButton);
        QTest::keyClick(f.e2, '0');
        QCOMPARE(hex(f.ts.written()), hex({0xfe79feff, 0xfc24fdff, 0xfdf9ffff, unit::kAllOff}));
        QCOMPARE(f.e2->statusText(),
                 QStringLiteral("    Letzte Aktion: Alle Aktoren wurden mit Taste 0 ausgeschaltet"));
    }
};

QTEST_MAIN(TestEinzelplatz2)
#include "test_einzelplatz2.moc"
