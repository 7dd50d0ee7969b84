// Online3: each station's sensors drive the peer's actuators; the peer puts
// the sensor byte into port 3 and echoes it for the Kanal panels.

#include "onlinetesting.h"

#include "shell/panel.h"
#include "unit/outputvalues.h"

using namespace onlinetesting;
using namespace online;

namespace {
// Builds one character per panel, '1' for lit and '0' otherwise, in panel order.
QString pattern(const QVector<Panel *> &panels)
{
    QString s;
    for (Panel *panel : panels)
        s += panel->isOn() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
} // namespace

class TestOnline3 : public QObject
{
    Q_OBJECT

    std::unique_ptr<OnlineStation> a, b;

    TN3 *answerFor(RawPeer &peer)
    {
        // Records are cleared after connecting, so the words written when the connection is made
        // do not show up in written().
        const quint16 port = freePort();
        b = std::make_unique<OnlineStation>(kAddressB, port);
        TN3 *n3 = b->show(b->test.station.N3);
        if (!peer.connectTo(kAddressB, port) || !QTest::qWaitFor([&] { return n3->connected(); }))
            return nullptr;
        b->test.clearRecords();
        return n3;
    }

    bool couple()
    {
        // Unlike answerFor, records are not cleared, so a test can see the words written while
        // connecting.
        const quint16 port = freePort();
        a = std::make_unique<OnlineStation>(kAddressA, port);
        b = std::make_unique<OnlineStation>(kAddressB, port);
        TN3 *ca = a->show(a->test.station.N3);
        TN3 *cb = b->show(b->test.station.N3);
        return connectPair(ca, cb, kAddressB);
    }

private slots:
    void cleanup()
    {
        a.reset();
        b.reset();
    }

    void windowHasNoSwitchingControls()
    {
        QVERIFY(couple());
        TN3 *n3 = a->test.station.N3;
        // Online3 windows have neither aus nor Tastatur, so both pointers are null.
        QVERIFY(n3->aus == nullptr);
        QVERIFY(n3->Tastatur == nullptr);
        QCOMPARE(n3->Start->text(), QStringLiteral("Start"));
        QCOMPARE(n3->Label1->text(), QStringLiteral("Zorwerk Online 3"));
        // Both ends write two bars when the connection is made.
        QCOMPARE(a->test.written().last(), unit::kOnline3Connected);
        QCOMPARE(b->test.written().last(), unit::kOnline3Connected);
        // Clicks and keys switch nothing.
        QSignalSpy sent(n3, &OnlineForm::messageSent);
        // Neither a Kanal click nor digit key 1 sends anything, since the spy stays empty.
        QTest::mouseClick(n3->Kanal[0], Qt::LeftButton);
        QTest::keyClick(n3, Qt::Key_1);
        QCOMPARE(sent.size(), 0);
    }

    void receivedSensorBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("aktor");
        QTest::addColumn<QString>("echo");
        // Across the rows, the written word has the received byte as its top byte and the same
        // lower three bytes: 254 gives 0xfec9ffff. Each echo equals 65536 plus 256 times the byte:
        // 254 gives 65536 + 65024 = 130560, and 0 gives 65536.
        QTest::newRow("no sensor") << "255" << 0xffc9ffffu << "00000000" << "130816";
        QTest::newRow("sensor 1") << "254" << 0xfec9ffffu << "10000000" << "130560";
        // 127 has only bit 7 clear, so only the eighth actuator lights.
        QTest::newRow("sensor 8") << "127" << 0x7fc9ffffu << "00000001" << "98048";
        QTest::newRow("all sensors") << "0" << 0x00c9ffffu << "11111111" << "65536";
        QTest::newRow("sensors 1 and 2") << "252" << 0xfcc9ffffu << "11000000" << "130048";
    }
    void receivedSensorBytes()
    {
        QFETCH(QString, text);
        QFETCH(quint32, value);
        QFETCH(QString, aktor);
        QFETCH(QString, echo);
        RawPeer peer;
        TN3 *n3 = answerFor(peer);
        QVERIFY(n3);
        // The status is taken before the byte arrives, to show that a received byte neither beeps
        // nor changes the status.
        const QString status = n3->statusText();
        peer.send(text.toLatin1());
        QVERIFY(peer.waitForReceived(echo.toLatin1()));
        QCOMPARE(b->test.written(), QVector<std::uint32_t>{value});
        QCOMPARE(pattern(n3->Aktor), aktor);
        QCOMPARE(b->test.sound.beeps, 0);
        QCOMPARE(n3->statusText(), status);
    }

    void receivedEchoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kanal");
        // Echoes light the Kanal panels: 256 lights all but channel 1 and 65536 lights all, while
        // 2007, a non-number, a value past 32 bits and an actuator command leave the baseline
        // unchanged.
        QTest::newRow("echo of sensor 1") << "130560" << "10000000";
        QTest::newRow("no sensor") << "130816" << "00000000";
        QTest::newRow("65536: all on") << "65536" << "11111111";
        QTest::newRow("256: all but 1") << "256" << "01111111";
        QTest::newRow("-1: all off") << "-1" << "00000000";
        QTest::newRow("2007 ignored") << "2007" << "00110000";
        QTest::newRow("no number ignored") << "x1" << "00110000";
        QTest::newRow("past 32 bits ignored") << "4294967296" << "00110000";
        QTest::newRow("actuator command ignored") << msg::Actuator[0] << "00110000";
    }
    void receivedEchoes()
    {
        QFETCH(QString, text);
        QFETCH(QString, kanal);
        RawPeer peer;
        TN3 *n3 = answerFor(peer);
        QVERIFY(n3);
        // The echo of 0xf3, with bits 2 and 3 clear, sets the baseline "00110000", so an ignored
        // text can be seen to leave it.
        peer.send(QByteArray::number(actuatorEcho(0xf3)));
        QVERIFY(waitForText(n3, QString::number(actuatorEcho(0xf3))));
        QCOMPARE(pattern(n3->Kanal), QStringLiteral("00110000"));
        peer.send(text.toLatin1());
        QVERIFY(waitForText(n3, text));
        QCOMPARE(pattern(n3->Kanal), kanal);
        // An echo is only shown: nothing goes to the unit and nothing is sent back.
        QVERIFY(b->test.written().isEmpty());
        QVERIFY(peer.received.isEmpty());
    }

    // A's sensor 1 turns B's actuator 1 on; B's echo turns A's Kanal 1 on.
    void sensorsMirroredBetweenStations()
    {
        QVERIFY(couple());
        TN3 *ca = a->test.station.N3;
        TN3 *cb = b->test.station.N3;
        // Both clocks stand at 1000 ms, beyond the 200 ms after program start in which no sensor
        // byte goes out.
        a->test.clock.set(1000);
        b->test.clock.set(1000);
        // 0xfe has bit 0 clear, so sensor 1 alone is active on a.
        a->test.unit.setSensorByte(0xfe);
        // Clearing records here makes b's last write and a's beep count belong to this exchange
        // alone.
        a->test.clearRecords();
        b->test.clearRecords();
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        ca->idlePoll();
        // The unit notice first, the sensor byte a pass later, read apart.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0][0].toString(), msg::UnitPresent);
        // The test waits until b has the notice before the next pass, so the notice and the sensor
        // byte reach b as two separate texts.
        QVERIFY(waitForText(cb, msg::UnitPresent));
        pass(*a, ca);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1][0].toString(), QStringLiteral("254"));
        // b answers 254 with the echo 130560, which lights a's Kanal 1.
        QVERIFY(waitForText(ca, QStringLiteral("130560")));
        QCOMPARE(pattern(ca->Kanal), QStringLiteral("10000000"));
        QCOMPARE(b->test.written().last(), 0xfec9ffffu);
        QCOMPARE(pattern(cb->Aktor), QStringLiteral("10000000"));
        QCOMPARE(a->test.sound.beeps, 1);
    }

    // Sensor byte messages at most every 200 ms: a change inside the lock
    // time goes out when it is over, a flicker that is back by then never.
    // Script: polls "t:byte" in hex; expected sends "t:text". A first pass
    // at 100 ms has sent the unit notice.
    void sensorTiming_data()
    {
        QTest::addColumn<QStringList>("polls");
        QTest::addColumn<QStringList>("sends");
        // The unchanged byte at 1010 sends nothing.
        QTest::newRow("first pass sends 255") << QStringList{"1000:ff", "1010:ff"} << QStringList{"1000:255"};
        // fb at 1100 comes 100 ms after the 255, so it is held through 1150 and 1199. At 1200 the
        // 200 ms are over and 251 goes out; 1250 brings no change.
        QTest::newRow("change inside lock time waits")
            << QStringList{"1000:ff", "1100:fb", "1150:fb", "1199:fb", "1200:fb", "1250:fb"}
            << QStringList{"1000:255", "1200:251"};
        // fb appears at 1050 but is back to ff by 1100. At 1250 the byte equals the one last sent,
        // so nothing goes out.
        QTest::newRow("flicker inside lock time sends nothing")
            << QStringList{"1000:ff", "1050:fb", "1100:ff", "1250:ff"} << QStringList{"1000:255"};
        // At 1210 only the newest byte, fc, goes out as 252; fb is never sent.
        QTest::newRow("newest byte goes out")
            << QStringList{"1000:ff", "1050:fb", "1100:fc", "1210:fc"} << QStringList{"1000:255", "1210:252"};
        QTest::newRow("two sensors") << QStringList{"1000:fc"} << QStringList{"1000:252"};
        // Polls at 150 and 199 ms fall within 200 ms of program start; at 200 the 255 goes out.
        QTest::newRow("soon after program start") << QStringList{"150:ff", "199:ff", "200:ff"} << QStringList{"200:255"};
    }
    void sensorTiming()
    {
        QFETCH(QStringList, polls);
        QFETCH(QStringList, sends);
        QVERIFY(couple());
        TN3 *ca = a->test.station.N3;
        QStringList seen;
        // Each sent text except the unit notices is recorded as "time:text", in the same form as
        // the expected list.
        connect(ca, &OnlineForm::messageSent, ca, [&](const QString &text) {
            if (text != msg::UnitPresent && text != msg::UnitAbsent)
                seen << QStringLiteral("%1:%2").arg(a->test.clock.nowMs()).arg(text);
        });
        a->test.clock.set(100);
        ca->idlePoll();
        // The pass at 100 ms has sent the notice and left no report pending, so the scripted polls
        // produce only sensor bytes.
        QVERIFY(!ca->unitReportPending());
        for (const QString &poll : polls) {
            // "1100:fb" sets the clock to 1100 ms and the sensor byte to 0xfb before the poll.
            a->test.clock.set(poll.section(QLatin1Char(':'), 0, 0).toDouble());
            a->test.unit.setSensorByte(std::uint8_t(poll.section(QLatin1Char(':'), 1).toInt(nullptr, 16)));
            ca->idlePoll();
        }
        QCOMPARE(seen, sends);
    }

    // The byte sent last is kept across connections; Sensor unchecked stops
    // the messages.
    void lastSentByteKeptAcrossConnections()
    {
        QVERIFY(couple());
        TN3 *ca = a->test.station.N3;
        TN3 *cb = b->test.station.N3;
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        a->test.clock.set(1000);
        // 0xef has bit 4 clear, which means sensor 5. It goes out as 239 and lights b's Aktor[4].
        a->test.unit.setSensorByte(0xef);
        ca->idlePoll();
        QVERIFY(waitForText(cb, msg::UnitPresent));
        pass(*a, ca);
        QCOMPARE(sent.last()[0].toString(), QStringLiteral("239"));
        QTRY_VERIFY(cb->Aktor[4]->isOn());

        // With Sensor unchecked, the change to 0xff at 2000 ms sends nothing and b keeps actuator
        // 5 lit.
        ca->Sensor->setChecked(false);
        a->test.clock.set(2000);
        a->test.unit.setSensorByte(0xff);
        ca->idlePoll();
        QCOMPARE(sent.last()[0].toString(), QStringLiteral("239"));
        QVERIFY(cb->Aktor[4]->isOn());
        ca->Sensor->setChecked(true);
        // The byte is set back to the one last sent before disconnecting, so after reconnecting it
        // is no change.
        a->test.unit.setSensorByte(0xef);

        ca->TrennenClick();
        QTRY_VERIFY(!cb->connected());
        // lastSentByte survives the disconnect.
        QCOMPARE(ca->lastSentByte, 0xefu);
        QVERIFY(connectPair(ca, cb, kAddressB));
        const int before = sent.size();
        a->test.clock.set(3000);
        // Five passes at 3000 ms produce only the unit notice.
        for (int i = 0; i < 5; ++i)
            pass(*a, ca);
        // The unit notice only: the byte is the one sent before.
        QCOMPARE(sent.size(), before + 1);
        QCOMPARE(sent.last()[0].toString(), msg::UnitPresent);
        // A byte that differs from the kept one goes out at the next pass.
        a->test.unit.setSensorByte(0xfe);
        pass(*a, ca);
        QCOMPARE(sent.last()[0].toString(), QStringLiteral("254"));
    }

    // Without a unit nothing is sent, but received bytes are still shown and
    // echoed.
    void withoutUnit()
    {
        RawPeer peer;
        TN3 *n3 = answerFor(peer);
        QVERIFY(n3);
        b->test.unit.setPlugged(false);
        b->test.clock.set(5000);
        QSignalSpy sent(n3, &OnlineForm::messageSent);
        // The poll sends only the UnitAbsent notice.
        n3->idlePoll();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0][0].toString(), msg::UnitAbsent);
        peer.send("127");
        // The peer's received bytes hold the notice, then the echo of 127: 65536 + 256 × 127 =
        // 98048.
        QVERIFY(peer.waitForReceived(msg::UnitAbsent.toLatin1() + "98048"));
        QVERIFY(b->test.written().isEmpty());
        // Nothing goes to the unit, yet the eighth actuator panel lights.
        QVERIFY(n3->Aktor[7]->isOn());
    }
};

QTEST_MAIN(TestOnline3)
#include "test_online3.moc"
