// Einzelplatz1: one actuator at a time, by click, key or sensor; all off by
// `aus` or key 0.

#include "singletesting.h"

#include "shell/station.h"
#include "single/einzelplatz1.h"

#include <QCheckBox>
#include <QtTest>

using namespace singletest;

namespace {
// Actuator n alone on, digit n without point (click) and with point (key, sensor).
const std::uint32_t kByClick[8] = {0xfef9feff, 0xfda4fdff, 0xfbb0fbff, 0xf799f7ff,
                                   0xef92efff, 0xdf82dfff, 0xbfd8bfff, 0x7f807fff};
// Keys and sensors share this table, so the written value alone cannot tell whether a key or a
// sensor switched the actuator.
const std::uint32_t kByKeyOrSensor[8] = {0xfe79feff, 0xfd24fdff, 0xfb30fbff, 0xf719f7ff,
                                         0xef12efff, 0xdf02dfff, 0xbf58bfff, 0x7f007fff};
// Entry n - 1 is set as the low input byte to simulate sensor n. Tests write 0xff to let go of
// every sensor.
const std::uint8_t kSensorPattern[8] = {0xfe, 0xfd, 0xfb, 0xf7, 0xef, 0xdf, 0xbf, 0x7f};

// A plain enum, so its values can travel through the int columns of the data tables.
enum Source { Click, Key, Sensor };

struct E1Fixture
{
    TestStation ts;
    TE1 *e1 = ts.station.E1;
    E1Fixture()
    {
        // enterFromStartPage advances the clock 10 s and switches from the start page. One poll
        // then settles the form, and clearRecords drops what entering wrote. Each test then counts
        // only its own writes, opens and beeps.
        enterFromStartPage(ts, e1);
        e1->idlePoll();
        ts.clearRecords();
    }
    // Drives actuator n (1 to 8) from the given source. A click or key acts at once. A sensor
    // needs a poll to be read and stays set afterwards until a test sets another byte.
    void act(int source, int n)
    {
        switch (source) {
        case Click:
            e1->AktorClick(n);
            break;
        case Key:
            e1->keyPress(QChar('0' + n));
            break;
        case Sensor:
            ts.unit.setSensorByte(kSensorPattern[n - 1]);
            e1->idlePoll();
            break;
        }
    }
};
} // namespace

class TestEinzelplatz1 : public QObject
{
    Q_OBJECT
private slots:
    // 24 rows: each of the eight actuators from each of the three sources, with its written value
    // and status line.
    void switchOn_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("n");
        QTest::addColumn<std::uint32_t>("value");
        QTest::addColumn<QString>("status");
        for (int n = 1; n <= 8; ++n) {
            QTest::addRow("click %d", n) << int(Click) << n << kByClick[n - 1]
                << QStringLiteral("    Letzte Aktion: Aktor %1 wurde eingeschaltet").arg(n);
            QTest::addRow("key %d", n) << int(Key) << n << kByKeyOrSensor[n - 1]
                << QStringLiteral("    Letzte Aktion: Aktor %1 wurde von Taste %1 eingeschaltet").arg(n);
            QTest::addRow("sensor %d", n) << int(Sensor) << n << kByKeyOrSensor[n - 1]
                << QStringLiteral("    Letzte Aktion: Aktor %1 wurde vom Sensor %1 eingeschaltet").arg(n);
        }
    }
    void switchOn()
    {
        QFETCH(int, source);
        QFETCH(int, n);
        QFETCH(std::uint32_t, value);
        QFETCH(QString, status);
        E1Fixture f;
        f.act(source, n);
        QCOMPARE(hex(f.ts.written()), hex({value}));
        // One action means exactly one write, one open of the unit and one beep.
        QCOMPARE(f.ts.unit.opens, 1);
        QCOMPARE(f.ts.sound.beeps, 1);
        QCOMPARE(f.e1->statusText(), status);
        QString expected(8, '.');
        expected[n - 1] = '#';
        QCOMPARE(colours(f.e1->Aktor), expected);
        QCOMPARE(f.e1->aus->colour(), Panel::Silver);
        // Only a sensor lights its sensor panel. aus stays silver because an actuator is on.
        QCOMPARE(colours(f.e1->SensorPanel), source == Sensor ? expected : QString("........"));
    }

    // A second click, key or sensor on the actuator that is on does nothing.
    void actuatorAlreadyOn_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        const char *names[] = {"click", "key", "sensor"};
        // Nine rows: every ordered pair of sources acting on actuator 3.
        for (int a : {Click, Key, Sensor})
            for (int b : {Click, Key, Sensor})
                QTest::addRow("%s then %s", names[a], names[b]) << a << b;
    }
    void actuatorAlreadyOn()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        E1Fixture f;
        f.act(first, 3);
        if (first == Sensor) { // let go, so that the sensor is seen anew
            f.ts.unit.setSensorByte(0xff);
            f.e1->idlePoll();
        }
        // The status after the first action is kept, to show that the second action leaves it
        // untouched.
        const QString status = f.e1->statusText();
        f.ts.clearRecords();
        f.act(second, 3);
        QVERIFY(f.ts.written().isEmpty());
        QCOMPARE(f.ts.sound.beeps, 0);
        QCOMPARE(f.e1->statusText(), status);
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral("..#....."));
        // A sensor that finds its actuator on does not light its panel.
        QCOMPARE(f.e1->sensorPanel(3)->colour(), Panel::Silver);
    }

    void switchingAnotherLeavesOnlyIt()
    {
        E1Fixture f;
        f.act(Key, 5);
        // Clicking 3 after key 5 switches 5 off in the same write. Ports 1 and 3 show actuator 3
        // alone, and port 2 holds the plain digit for 3, because a click writes no point.
        f.act(Click, 3);
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral("..#....."));
        const std::uint32_t last = f.ts.written().last();
        QCOMPARE(unit::port(last, 1), std::uint8_t(0xfb));
        QCOMPARE(unit::port(last, 3), std::uint8_t(0xfb));
        QCOMPARE(unit::port(last, 2), unit::digit::Plain[2]);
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
        E1Fixture f;
        // off uses the row's way to switch everything off: key 0 or the aus panel.
        auto off = [&] { byKey ? f.e1->keyPress('0') : f.e1->ausClick(); };

        // Everything is off after the show: nothing to do.
        off();
        QVERIFY(f.ts.written().isEmpty());
        QCOMPARE(f.ts.sound.beeps, 0);

        // Sensor 6 switches actuator 6 on, and the sensor stays held.
        f.act(Sensor, 6);
        f.ts.clearRecords();
        off();
        QCOMPARE(hex(f.ts.written()), hex({unit::kAllOff}));
        QCOMPARE(f.ts.sound.beeps, 1);
        QCOMPARE(f.e1->statusText(), status);
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral("........"));
        // Switching off from an on state writes kAllOff once, beeps once and marks aus as active.
        QCOMPARE(f.e1->aus->colour(), Panel::ScrollBar);
        // The sensor panels are left as they are.
        QCOMPARE(colours(f.e1->SensorPanel), QStringLiteral(".....#.."));

        f.ts.clearRecords();
        // A third off, with everything already off, writes nothing again.
        off();
        QVERIFY(f.ts.written().isEmpty());
    }

    // Sensor patterns over several passes: a held sensor switches once and
    // its panel turns silver when no single sensor is active any more.
    void sensorSequences_data()
    {
        QTest::addColumn<QByteArray>("inputs"); // low byte per pass
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("aktors");
        QTest::addColumn<QString>("sensors");
        // The held case writes once over five polls. Sensor 1 followed by two at once switches
        // only 1 and clears both panels. Moving from 1 to 2 without a release switches each as it
        // appears and leaves both panels lit.
        QTest::newRow("held sensor switches once")
            << QByteArray::fromHex("fbfbfbfbfb") << QStringList{"0xfb30fbff"} << "..#....." << "..#.....";
        QTest::newRow("let go: panel silver, actuator stays")
            << QByteArray::fromHex("fbfbff") << QStringList{"0xfb30fbff"} << "..#....." << "........";
        QTest::newRow("two sensors switch nothing")
            << QByteArray::fromHex("fc") << QStringList{} << "........" << "........";
        QTest::newRow("two sensors after one: panels silver")
            << QByteArray::fromHex("fefc") << QStringList{"0xfe79feff"} << "#......." << "........";
        QTest::newRow("sensor 1 straight to sensor 2")
            << QByteArray::fromHex("fefd") << QStringList{"0xfe79feff", "0xfd24fdff"} << ".#......" << "##......";
        QTest::newRow("1 to 2 and back to 1")
            << QByteArray::fromHex("fefdfe") << QStringList{"0xfe79feff", "0xfd24fdff", "0xfe79feff"}
            << "#......." << "##......";
        QTest::newRow("sensor 8")
            << QByteArray::fromHex("7fff") << QStringList{"0x7f007fff"} << ".......#" << "........";
    }
    void sensorSequences()
    {
        QFETCH(QByteArray, inputs);
        QFETCH(QStringList, written);
        QFETCH(QString, aktors);
        QFETCH(QString, sensors);
        E1Fixture f;
        // Each byte of inputs is set as the sensor byte and followed by exactly one poll.
        for (char input : inputs) {
            f.ts.unit.setSensorByte(std::uint8_t(input));
            f.e1->idlePoll();
        }
        QCOMPARE(hex(f.ts.written()), written);
        QCOMPARE(colours(f.e1->Aktor), aktors);
        QCOMPARE(colours(f.e1->SensorPanel), sensors);
    }

    void sensorsIgnoredWhileSensorUnchecked()
    {
        E1Fixture f;
        f.e1->Sensor->setChecked(false);
        f.ts.unit.setSensorByte(0xfb);
        // With Sensor unchecked, a held sensor 3 neither switches anything nor makes the poll
        // return true.
        QVERIFY(!f.e1->idlePoll());
        QVERIFY(f.ts.written().isEmpty());
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral("........"));
    }

    void silentWithoutSound()
    {
        E1Fixture f;
        f.e1->Sound->setChecked(false);
        // Click 1, key 2, sensor 3 and aus each write once. The unchecked Sound option only
        // suppresses the beeps.
        f.act(Click, 1);
        f.act(Key, 2);
        f.act(Sensor, 3);
        f.e1->ausClick();
        QCOMPARE(f.ts.written().size(), 4);
        QCOMPARE(f.ts.sound.beeps, 0);
    }

    // Without a unit the panels still switch but nothing is written; only
    // the sensor line replaces the presence line, and the sensor logic works
    // on the input word the last good read left.
    void noUnit()
    {
        E1Fixture f;
        // Sensor 2 switches while the unit is plugged. Its byte stays in the last good input word
        // after unplugging.
        f.act(Sensor, 2);
        f.ts.unit.setPlugged(false);
        f.e1->idlePoll();
        // The poll that finds no unit replaces the status with the not-attached line.
        QCOMPARE(f.e1->statusText(), SingleForm::kNotAttachedLine);
        f.ts.clearRecords();

        // Click 4, key 0 and key 7 still switch the panels and beep, three times in all, but leave
        // the not-attached line in place.
        f.act(Click, 4);
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral("...#...."));
        f.e1->keyPress('0');
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral("........"));
        f.e1->keyPress('7');
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral("......#."));
        QCOMPARE(f.e1->statusText(), SingleForm::kNotAttachedLine);
        QCOMPARE(f.ts.sound.beeps, 3);

        f.e1->idlePoll(); // still reads sensor 2 from the stale input word
        // Actuator 7 was on, not 2, so the still-set sensor 2 switches 2 on and 7 off and writes
        // the sensor line. No report reaches the unit.
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral(".#......"));
        QCOMPARE(f.e1->statusText(),
                 QStringLiteral("    Letzte Aktion: Aktor 2 wurde vom Sensor 2 eingeschaltet"));
        QVERIFY(f.ts.unit.reports.isEmpty());
    }

    // An IO-Warrior 24 gets ports 0 and 1 only: the actuator alone on.
    void ioWarrior24()
    {
        E1Fixture f;
        f.ts.unit.setProduct(unit::kProductIoWarrior24);
        // Click 3, key 8 and aus give one three-byte report each, the last being the report after
        // aus.
        f.act(Click, 3);
        f.act(Key, 8);
        f.e1->ausClick();
        QCOMPARE(f.ts.unit.reports.size(), 3);
        QCOMPARE(f.ts.unit.reports[0].bytes, QByteArray::fromHex("00fffb"));
        QCOMPARE(f.ts.unit.reports[1].bytes, QByteArray::fromHex("00ff7f"));
        QCOMPARE(f.ts.unit.reports[2].bytes, QByteArray::fromHex("00ffff"));
        QCOMPARE(colours(f.e1->Aktor), QStringLiteral("........"));
    }

    void realWidgetEvents()
    {
        E1Fixture f;
        // Real mouse and key events reach the same handlers. Clicking 3 writes the click value,
        // character 5 writes the key value, and Key_5 with 5 already on writes nothing.
        QTest::mouseClick(f.e1->aktor(3), Qt::LeftButton);
        QTest::keyClick(f.e1, '5');
        QTest::keyClick(f.e1, Qt::Key_5); // pressed again: already on, nothing
        QTest::mouseClick(f.e1->aus, Qt::LeftButton);
        QCOMPARE(hex(f.ts.written()), hex({0xfbb0fbff, 0xef12efff, unit::kAllOff}));
        QCOMPARE(f.e1->statusText(), QStringLiteral("    Letzte Aktion: Alle Aktoren wurden ausgeschaltet"));
    }
};

QTEST_MAIN(TestEinzelplatz1)
#include "test_einzelplatz1.moc"
