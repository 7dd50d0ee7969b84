// Online1: each station switches the peer's actuators one at a time; the
// switched station answers with its actuator byte.

#include "onlinetesting.h"

#include "shell/panel.h"
#include "unit/outputvalues.h"

using namespace onlinetesting;
using namespace online;

namespace {
QString kanalPattern(const OnlineForm *form)
{
    QString s;
    for (Panel *panel : form->Kanal)
        s += panel->isOn() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
QString aktorPattern(const OnlineForm *form)
{
    QString s;
    for (Panel *panel : form->Aktor)
        s += panel->isOn() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
} // namespace

class TestOnline1 : public QObject
{
    Q_OBJECT

    std::unique_ptr<OnlineStation> a, b;
    TN1 *ca = nullptr; // a's window, the calling station
    TN1 *cb = nullptr; // b's window, the answering station

private slots:
    void init()
    {
        const quint16 port = freePort();
        a = std::make_unique<OnlineStation>(kAddressA, port);
        b = std::make_unique<OnlineStation>(kAddressB, port);
        ca = a->show(a->test.station.N1);
        cb = b->show(b->test.station.N1);
        QVERIFY(connectPair(ca, cb, kAddressB));
        a->test.clearRecords();
        b->test.clearRecords();
    }
    void cleanup()
    {
        a.reset();
        b.reset();
    }

    // A clicks Kanal 3: B switches actuator 3 alone on, answers "251", and
    // A's Kanal 3 turns on when the answer arrives.
    void roadOfARemoteCommand()
    {
        QSignalSpy sentByA(ca, &OnlineForm::messageSent);
        QTest::mouseClick(ca->Kanal[2], Qt::LeftButton);
        QCOMPARE(sentByA.size(), 1);
        QCOMPARE(sentByA[0][0].toString(), msg::Actuator[2]);
        QCOMPARE(a->test.sound.beeps, 1);
        QVERIFY(ca->Kanal[2]->isSilver()); // only the answer turns it

        QVERIFY(waitForText(ca, QStringLiteral("251")));
        QCOMPARE(b->test.written(), QVector<std::uint32_t>{0xfb30fbff});
        QCOMPARE(aktorPattern(cb), QStringLiteral("00100000"));
        QCOMPARE(b->test.sound.beeps, 1);
        QCOMPARE(kanalPattern(ca), QStringLiteral("00100000"));
        QVERIFY(ca->aus->isSilver());

        // Clicking the panel that is on sends nothing.
        ca->SensorClick(3);
        QCOMPARE(sentByA.size(), 1);

        // Another actuator replaces it at the peer.
        ca->SensorClick(5);
        QVERIFY(waitForText(ca, QStringLiteral("239")));
        QCOMPARE(aktorPattern(cb), QStringLiteral("00001000"));
        QCOMPARE(kanalPattern(ca), QStringLiteral("00001000"));
        QCOMPARE(b->test.written().last(), 0xef12efffu);
    }

    void actuatorValues_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<quint32>("value");
        const char *replies[] = {"254", "253", "251", "247", "239", "223", "191", "127"};
        const quint32 values[] = {0xfe79feff, 0xfd24fdff, 0xfb30fbff, 0xf719f7ff,
                                  0xef12efff, 0xdf02dfff, 0xbf58bfff, 0x7f007fff};
        for (int n = 1; n <= 8; ++n)
            QTest::addRow("actuator %d", n) << n << QString::fromLatin1(replies[n - 1]) << values[n - 1];
    }
    void actuatorValues()
    {
        QFETCH(int, n);
        QFETCH(QString, reply);
        QFETCH(quint32, value);
        // From the answering station this time: the reply goes back through
        // the calling station's client.
        cb->SensorClick(n);
        QVERIFY(waitForText(cb, reply));
        QCOMPARE(a->test.written(), QVector<std::uint32_t>{value});
        QString expected(8, QLatin1Char('0'));
        expected[n - 1] = QLatin1Char('1');
        QCOMPARE(aktorPattern(ca), expected);
        QCOMPARE(kanalPattern(cb), expected);
    }

    // The all-off command is carried out and answered even when nothing is on.
    void allOff_data()
    {
        QTest::addColumn<int>("before"); // actuator on before, 0 = none
        QTest::addColumn<bool>("byKey");
        QTest::newRow("panel, actuator 4 on") << 4 << false;
        QTest::newRow("key 0, actuator 4 on") << 4 << true;
        QTest::newRow("panel, nothing on") << 0 << false;
    }
    void allOff()
    {
        QFETCH(int, before);
        QFETCH(bool, byKey);
        if (before) {
            ca->SensorClick(before);
            QVERIFY(waitForText(ca, QString::number(unit::actuatorAlone(before))));
            QVERIFY(ca->aus->isSilver());
        } else {
            // The reply of an earlier all-off leaves aus off.
            ca->aus->setColour(Panel::Silver);
        }
        a->test.clearRecords();
        b->test.clearRecords();
        if (byKey)
            QTest::keyClick(ca, Qt::Key_0);
        else
            QTest::mouseClick(ca->aus, Qt::LeftButton);
        QVERIFY(ca->aus->isOn());
        QCOMPARE(a->test.sound.beeps, 1);
        QVERIFY(waitForText(ca, QStringLiteral("255")));
        QCOMPARE(b->test.written(), QVector<std::uint32_t>{unit::kAllOff});
        QCOMPARE(b->test.sound.beeps, 1);
        QCOMPARE(aktorPattern(cb), QStringLiteral("00000000"));
        QCOMPARE(kanalPattern(ca), QStringLiteral("00000000"));

        // aus is on now: a further click sends nothing.
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        ca->ausClick();
        QTest::keyClick(ca, Qt::Key_0);
        QCOMPARE(sent.size(), 0);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<bool>("tastatur");
        QTest::addColumn<int>("command"); // -1 = nothing sent
        QTest::newRow("key 3") << int(Qt::Key_3) << false << true << 3;
        QTest::newRow("key 8") << int(Qt::Key_8) << false << true << 8;
        QTest::newRow("key 1") << int(Qt::Key_1) << false << true << 1;
        QTest::newRow("key 9") << int(Qt::Key_9) << false << true << -1;
        QTest::newRow("keypad 3") << int(Qt::Key_3) << true << true << -1;
        QTest::newRow("letter") << int(Qt::Key_A) << false << true << -1;
        QTest::newRow("Tastatur unchecked") << int(Qt::Key_3) << false << false << -1;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(bool, tastatur);
        QFETCH(int, command);
        ca->Tastatur->setChecked(tastatur);
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        QTest::keyClick(ca, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        if (command < 0) {
            QCOMPARE(sent.size(), 0);
            QCOMPARE(a->test.sound.beeps, 0);
        } else {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent[0][0].toString(), msg::Actuator[command - 1]);
            QVERIFY(waitForText(ca, QString::number(unit::actuatorAlone(command))));
        }
    }

    // Keys typed into the address box are seen by the window first; while
    // connected the box is disabled, so this matters only for the preview.
    void keyInEditBoxIsPreviewed()
    {
        QSignalSpy sent(cb, &OnlineForm::messageSent);
        cb->IP->setEnabled(true);
        QTest::keyClick(cb->IP, Qt::Key_2);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0][0].toString(), msg::Actuator[1]);
    }

    void sensors_data()
    {
        QTest::addColumn<int>("sensorByte");
        QTest::addColumn<bool>("sensorBox");
        QTest::addColumn<int>("command");
        QTest::newRow("sensor 2") << 0xfd << true << 2;
        QTest::newRow("sensor 8") << 0x7f << true << 8;
        QTest::newRow("sensors 2 and 4") << 0xf5 << true << -1;
        QTest::newRow("no sensor") << 0xff << true << -1;
        QTest::newRow("Sensor unchecked") << 0xfd << false << -1;
    }
    void sensors()
    {
        QFETCH(int, sensorByte);
        QFETCH(bool, sensorBox);
        QFETCH(int, command);
        pass(*a, ca); // the unit notice goes first
        QVERIFY(waitForText(cb, msg::UnitPresent));
        ca->Sensor->setChecked(sensorBox);
        a->test.unit.setSensorByte(std::uint8_t(sensorByte));
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        pass(*a, ca);
        if (command < 0) {
            QCOMPARE(sent.size(), 0);
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0][0].toString(), msg::Actuator[command - 1]);
        // A held sensor repeats until the reply has turned its panel on.
        QVERIFY(waitForText(cb, msg::Actuator[command - 1]));
        QVERIFY(waitForText(ca, QString::number(unit::actuatorAlone(command))));
        QVERIFY(ca->Kanal[command - 1]->isOn());
        pass(*a, ca);
        QCOMPARE(sent.size(), 1);
    }

    // Plugging the unit out and in is told to the peer at the next poll.
    void unitNotices()
    {
        // Right after the mode token the notice waits for the next pass.
        QSignalSpy sentFirst(ca, &OnlineForm::messageSent);
        ca->idlePoll();
        QCOMPARE(sentFirst.size(), 0);
        QVERIFY(ca->unitReportPending());
        pass(*a, ca);
        QVERIFY(waitForText(cb, msg::UnitPresent));
        QVERIFY(!cb->Chip1->isHidden());
        QVERIFY(!ca->unitReportPending());

        a->test.unit.setPlugged(false);
        pass(*a, ca);
        QVERIFY(ca->Chip->isHidden());
        QVERIFY(!ca->Sensor->isEnabled());
        QVERIFY(ca->Sensor->isChecked());
        QVERIFY(waitForText(cb, msg::UnitAbsent));
        QVERIFY(cb->Chip1->isHidden());

        // Nothing more while nothing changes.
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        pass(*a, ca);
        QCOMPARE(sent.size(), 0);

        a->test.unit.setPlugged(true);
        pass(*a, ca);
        QVERIFY(ca->Sensor->isEnabled());
        QCOMPARE(sent.size(), 1);
        QVERIFY(waitForText(cb, msg::UnitPresent));
        QVERIFY(!cb->Chip1->isHidden());

        // The answering station tells too.
        pass(*b, cb);
        QVERIFY(waitForText(ca, msg::UnitPresent));
        QVERIFY(!ca->Chip1->isHidden());
    }

    // Without a unit the switched station still answers and colours its panels.
    void switchedStationWithoutUnit()
    {
        b->test.unit.setPlugged(false);
        ca->SensorClick(6);
        QVERIFY(waitForText(ca, QStringLiteral("223")));
        QVERIFY(b->test.written().isEmpty());
        QCOMPARE(aktorPattern(cb), QStringLiteral("00000100"));
    }

    void stateRepliesShownOnKanal_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("ausOn");
        QTest::newRow("254") << "254" << "10000000" << false;
        QTest::newRow("255") << "255" << "00000000" << true;
        QTest::newRow("0") << "0" << "11111111" << false;
        QTest::newRow("256 changes nothing") << "256" << "00100000" << false;
        QTest::newRow("-1 changes nothing") << "-1" << "00100000" << false;
        QTest::newRow("2007 changes nothing") << "2007" << "00100000" << false;
    }
    void stateRepliesShownOnKanal()
    {
        QFETCH(QString, reply);
        QFETCH(QString, pattern);
        QFETCH(bool, ausOn);
        ca->SensorClick(3);
        QVERIFY(waitForText(ca, QStringLiteral("251")));
        // The answering station replies on the connection the text came in on.
        b->test.station.N1->acceptedConnection()->write(reply.toLatin1());
        QVERIFY(waitForText(ca, reply));
        ca->idlePoll();
        QCOMPARE(kanalPattern(ca), pattern);
        QCOMPARE(ca->aus->isOn(), ausOn);
    }
};

QTEST_MAIN(TestOnline1)
#include "test_online1.moc"
