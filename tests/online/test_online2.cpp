// Online2: each station toggles the peer's actuators one at a time; the
// switched station answers with its whole actuator byte. Keys and sensors
// are held back by lock times per channel.

#include "onlinetesting.h"

#include "shell/panel.h"
#include "unit/outputvalues.h"

using namespace onlinetesting;
using namespace online;

namespace {
// Builds one character per panel in panel order, '1' for a lit panel and '0' for any other, so
// with only the fifth of eight panels on the result is "00001000".
QString pattern(const QVector<Panel *> &panels)
{
    QString s;
    for (Panel *panel : panels)
        s += panel->isOn() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Counts only the spied messages whose first argument equals some entry of msg::Actuator. All-off
// commands and unit notices go out through the same signal but are left out, so the lock-time rows
// count switching commands alone.
int actuatorCommands(const QSignalSpy &sent)
{
    int count = 0;
    for (const QList<QVariant> &args : sent)
        for (const QString &command : msg::Actuator)
            if (args[0].toString() == command)
                ++count;
    return count;
}
} // namespace

class TestOnline2 : public QObject
{
    Q_OBJECT

    std::unique_ptr<OnlineStation> a, b;

    // Station b in Online2 with a bare peer connected to it.
    TN2 *answerFor(RawPeer &peer)
    {
        // Station b listens on a fresh port and the raw peer takes the caller's part. A null
        // result means the connection was not seen in time, and the tests turn that into a failure
        // with QVERIFY.
        const quint16 port = freePort();
        b = std::make_unique<OnlineStation>(kAddressB, port);
        TN2 *n2 = b->show(b->test.station.N2);
        if (!peer.connectTo(kAddressB, port) || !QTest::qWaitFor([&] { return n2->connected(); }))
            return nullptr;
        // Records are cleared after connecting, so writes, beeps and texts caused by setting up
        // the connection do not count against a row's expectations.
        b->test.clearRecords();
        return n2;
    }

    // Stations a and b in Online2, a calling b.
    bool couple()
    {
        // Both stations use the same port number, and connectPair has a call b at kAddressB.
        const quint16 port = freePort();
        a = std::make_unique<OnlineStation>(kAddressA, port);
        b = std::make_unique<OnlineStation>(kAddressB, port);
        TN2 *ca = a->show(a->test.station.N2);
        TN2 *cb = b->show(b->test.station.N2);
        if (!connectPair(ca, cb, kAddressB))
            return false;
        // Records on both sides are cleared for the same reason as in answerFor: only what a test
        // does after connecting is checked.
        a->test.clearRecords();
        b->test.clearRecords();
        return true;
    }

private slots:
    void cleanup()
    {
        // Dropping both stations after every row closes their connections, so the next row starts
        // from fresh stations on a new port.
        a.reset();
        b.reset();
    }

    // Commands 0 (all off) and 1 … 8 from the peer, one after the other.
    void commandSequences_data()
    {
        // Each row gives the peer's commands, the words the unit must receive, b's replies, the
        // status text after each reply, the total beeps and the final Aktor pattern.
        QTest::addColumn<QVector<int>>("commands");
        QTest::addColumn<QVector<std::uint32_t>>("writes");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("aktor");
        using C = QVector<int>;
        using W = QVector<std::uint32_t>;
        const QString allOff = QStringLiteral("    Letzte Aktion: Gegenstelle schaltet alle Aktoren aus");
        auto on = [](int n) { return QStringLiteral("    Letzte Aktion: Gegenstelle schaltet Aktor %1 ein.").arg(n); };
        auto off = [](int n) { return QStringLiteral("    Letzte Aktion: Gegenstelle schaltet Aktor %1 aus.").arg(n); };
        // Traced with an all-high byte: command 3 clears bit 2, 255 to 251; command 5 also clears
        // bit 4, 235; command 3 again sets bit 2 back, 239, leaving only actuator 5 lit. Across
        // the rows the beep count equals the switching-on commands plus the all-off commands; a
        // switching-off adds none, hence 2 here.
        QTest::newRow("worked example 3, 5, 3")
            << C{3, 5, 3} << W{0xfb30fbff, 0xeb12efff, 0xefb0ffff} << QStringList{"251", "235", "239"}
            << QStringList{on(3), on(5), off(3)} << 2 << "00001000";
        QTest::newRow("actuator 1 three times")
            << C{1, 1, 1} << W{0xfe79feff, 0xfff9ffff, 0xfe79feff} << QStringList{"254", "255", "254"}
            << QStringList{on(1), off(1), on(1)} << 2 << "10000000";
        // An all-off with nothing lit still answers 255 and still beeps once.
        QTest::newRow("all off while nothing is on")
            << C{0} << W{unit::kAllOff} << QStringList{"255"} << QStringList{allOff} << 1 << "00000000";
        QTest::newRow("all off between")
            << C{2, 8, 0, 1} << W{0xfd24fdff, 0x7d007fff, unit::kAllOff, 0xfe79feff}
            << QStringList{"253", "125", "255", "254"} << QStringList{on(2), on(8), allOff, on(1)} << 4
            << "10000000";
        // Each command clears one more low bit, so the replies run 254, 252, 248 and so on down to
        // 0 and every Aktor panel ends lit.
        QTest::newRow("all eight on")
            << C{1, 2, 3, 4, 5, 6, 7, 8}
            << W{0xfe79feff, 0xfc24fdff, 0xf830fbff, 0xf019f7ff, 0xe012efff, 0xc002dfff, 0x8058bfff, 0x00007fff}
            << QStringList{"254", "252", "248", "240", "224", "192", "128", "0"}
            << QStringList{on(1), on(2), on(3), on(4), on(5), on(6), on(7), on(8)} << 8 << "11111111";
    }
    void commandSequences()
    {
        QFETCH(QVector<int>, commands);
        QFETCH(QVector<std::uint32_t>, writes);
        QFETCH(QStringList, replies);
        QFETCH(QStringList, statuses);
        QFETCH(int, beeps);
        QFETCH(QString, aktor);
        RawPeer peer;
        TN2 *n2 = answerFor(peer);
        QVERIFY(n2);
        // The state word starts at kEverythingOff once the connection is made, before any command.
        QCOMPARE(n2->stateWord, unit::kEverythingOff);
        QStringList statusSeen;
        // The peer's received bytes build up across the loop, so each wait is given all replies so
        // far joined without separators, e.g. "251", then "251235".
        QByteArray expectedReplies;
        for (int i = 0; i < commands.size(); ++i) {
            const int c = commands[i];
            // Command 0 maps to msg::AllOff and command n to msg::Actuator[n - 1], so actuator 1
            // is index 0.
            peer.send((c == 0 ? msg::AllOff : msg::Actuator[c - 1]).toLatin1());
            expectedReplies += replies[i].toLatin1();
            QVERIFY(peer.waitForReceived(expectedReplies));
            // The status is read right after each reply, so each entry belongs to the command just
            // answered.
            statusSeen << n2->statusText();
        }
        QCOMPARE(b->test.written(), writes);
        QCOMPARE(statusSeen, statuses);
        QCOMPARE(b->test.sound.beeps, beeps);
        QCOMPARE(pattern(n2->Aktor), aktor);
        // The window keeps as its state word the last word it wrote to the unit.
        QCOMPARE(n2->stateWord, writes.last());
    }

    // The Kanal panels mirror the peer's actuator byte; aus follows at the
    // next poll when nothing is on.
    void stateReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("kanal");
        QTest::addColumn<bool>("ausOnAfterPoll");
        // A clear bit lights its channel: 0 lights all eight, and 235 has bits 2 and 4 clear,
        // lighting channels 3 and 5.
        QTest::newRow("0") << "0" << "11111111" << false;
        QTest::newRow("255") << "255" << "00000000" << true;
        QTest::newRow("235") << "235" << "00101000" << false;
        // Values above 255, negative values and non-numbers leave the pattern from the earlier 253
        // untouched.
        QTest::newRow("256 changes nothing") << "256" << "01000000" << false;
        QTest::newRow("negative changes nothing") << "-3" << "01000000" << false;
        QTest::newRow("no number changes nothing") << "abc" << "01000000" << false;
    }
    void stateReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, kanal);
        QFETCH(bool, ausOnAfterPoll);
        RawPeer peer;
        TN2 *n2 = answerFor(peer);
        QVERIFY(n2);
        // 253 has only bit 1 clear, which gives the baseline "01000000" with aus silver, so a row
        // that changes nothing can be told apart.
        peer.send("253");
        QVERIFY(waitForText(n2, QStringLiteral("253")));
        QCOMPARE(pattern(n2->Kanal), QStringLiteral("01000000"));
        QVERIFY(n2->aus->isSilver());
        peer.send(reply.toLatin1());
        QVERIFY(waitForText(n2, reply));
        QCOMPARE(pattern(n2->Kanal), kanal);
        // After the poll only the all-high 255 leaves aus on; the 0 row lights every channel and
        // keeps aus off.
        n2->idlePoll();
        QCOMPARE(n2->aus->isOn(), ausOnAfterPoll);
    }

    // A Kanal click always sends and beeps; aus sends only while silver and
    // never beeps.
    void clicksAndAus()
    {
        QVERIFY(couple());
        TN2 *ca = a->test.station.N2;
        TN2 *cb = b->test.station.N2;
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        // Kanal[3] is channel 4. The answer 247 has bit 3 clear, so b has switched actuator 4 on.
        QTest::mouseClick(ca->Kanal[3], Qt::LeftButton);
        QVERIFY(waitForText(ca, QStringLiteral("247")));
        QVERIFY(ca->Kanal[3]->isOn());
        QTest::mouseClick(ca->Kanal[3], Qt::LeftButton); // on: toggles it off
        QVERIFY(waitForText(ca, QStringLiteral("255")));
        QVERIFY(ca->Kanal[3]->isSilver());
        QCOMPARE(sent.size(), 2);
        QCOMPARE(a->test.sound.beeps, 2);

        // SensorClick(6) gets 223 back, which has bit 5 clear. With actuator 6 lit, aus turns
        // silver, the state in which clicking it sends.
        ca->SensorClick(6);
        QVERIFY(waitForText(ca, QStringLiteral("223")));
        QVERIFY(ca->aus->isSilver());
        // Records are cleared here, so the zero beep count below covers the aus click alone.
        a->test.clearRecords();
        QTest::mouseClick(ca->aus, Qt::LeftButton);
        // aus turns on at once, before b's 255 answer arrives.
        QVERIFY(ca->aus->isOn());
        QCOMPARE(a->test.sound.beeps, 0);
        QCOMPARE(sent.last()[0].toString(), msg::AllOff);
        QVERIFY(waitForText(ca, QStringLiteral("255")));
        QCOMPARE(pattern(cb->Aktor), QStringLiteral("00000000"));
        const int before = sent.size();
        // aus is on now, not silver, so a direct ausClick adds nothing to the spy.
        ca->ausClick();
        QCOMPARE(sent.size(), before);
    }

    // Lock times per channel on the program clock: 600 ms for keys, 200 ms
    // for sensors, shared by key n and sensor n; a rejected event restarts
    // the time. Script: k<n>@t key n; s<n>@t poll with sensor n alone active
    // (s0: none); b<hex>@t poll with that sensor byte; @from..to/step repeats.
    void lockTimes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("commands");
        // The held key sends once: every repeat from 1500 on falls within 600 ms of the repeat
        // before, and each rejection restarts the time.
        QTest::newRow("key held with auto-repeat") << "k3@1000 k3@1500..3000/30" << 1;
        QTest::newRow("two presses 700 ms apart") << "k3@1000 k3@1700" << 2;
        QTest::newRow("two presses 400 ms apart") << "k3@1000 k3@1400" << 1;
        // Traced: 1000 is accepted; 1400 is 400 ms later, rejected, and restarts the time; 1900 is
        // only 500 ms after that and is rejected too; 2500 is 600 ms after 1900 and is accepted.
        // That makes 2.
        QTest::newRow("rejected press restarts the time") << "k3@1000 k3@1400 k3@1900 k3@2500" << 2;
        QTest::newRow("different keys do not lock each other") << "k3@1000 k4@1100 k5@1200" << 3;
        // The 600 ms also run from program start, so a key at 500 ms sends nothing.
        QTest::newRow("key right after program start") << "k3@500" << 0;
        QTest::newRow("sensor held for a second") << "s2@1000..2000/10" << 1;
        // A 150 ms gap is shorter than the 200 ms sensor time, so the sensor's return is locked;
        // with the 250 ms gap below it sends a second command.
        QTest::newRow("sensor inactive for 150 ms") << "s2@1000..1500/10 s0@1510..1640/10 s2@1650..1800/10" << 1;
        QTest::newRow("sensor inactive for 250 ms") << "s2@1000..1500/10 s0@1510..1740/10 s2@1750..1800/10" << 2;
        // 0xfc has bits 0 and 1 clear; two sensors active at once give no command.
        QTest::newRow("sensors 1 and 2 together") << "bfc@1000..2000/10" << 0;
        // Key 3 and sensor 3 share one channel, and the later event's own time applies: 200 ms for
        // a sensor after a key, 600 ms for a key after a sensor.
        QTest::newRow("key then sensor within 200 ms") << "k3@1000 s3@1150" << 1;
        QTest::newRow("key then sensor after 200 ms") << "k3@1000 s3@1250" << 2;
        QTest::newRow("sensor then key within 600 ms") << "s3@1000 s0@1010 k3@1500" << 1;
        QTest::newRow("sensor then key after 600 ms") << "s3@1000 s0@1010 k3@1600" << 2;
    }
    void lockTimes()
    {
        QFETCH(QString, script);
        QFETCH(int, commands);
        QVERIFY(couple());
        TN2 *ca = a->test.station.N2;
        // The first poll runs at 100 ms, before the spy exists, so its unit notice is not counted.
        a->test.clock.set(100);
        ca->idlePoll(); // the unit notice goes first
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        for (const QString &token : script.split(QLatin1Char(' '))) {
            const QString what = token.section(QLatin1Char('@'), 0, 0);
            const QString when = token.section(QLatin1Char('@'), 1);
            // For "k3@1500..3000/30", what is "k3", from is 1500, to is 3000 and step is 30. A
            // token without ".." such as "k3@1000" has an empty rest, so to equals from and the
            // loop runs once.
            const double from = when.section(QLatin1String(".."), 0, 0).toDouble();
            const QString rest = when.section(QLatin1String(".."), 1);
            const double to = rest.isEmpty() ? from : rest.section(QLatin1Char('/'), 0, 0).toDouble();
            const double step = rest.isEmpty() ? 1 : rest.section(QLatin1Char('/'), 1).toDouble();
            for (double t = from; t <= to; t += step) {
                a->test.clock.set(t);
                if (what[0] == QLatin1Char('k')) {
                    // Qt::Key_0 plus the number gives the digit key, so "k3" presses '3'.
                    QTest::keyClick(ca, Qt::Key(Qt::Key_0 + what.mid(1).toInt()));
                } else {
                    // b tokens are read as hex and s tokens as decimal. s0 means 0xff, no sensor
                    // active; otherwise actuatorAlone(n) gives the byte with sensor n alone
                    // active.
                    const int n = what.mid(1).toInt(nullptr, what[0] == QLatin1Char('b') ? 16 : 10);
                    const int byte = what[0] == QLatin1Char('b') ? n : (n == 0 ? 0xff : unit::actuatorAlone(n));
                    a->test.unit.setSensorByte(std::uint8_t(byte));
                    // Each step of a sensor range is its own poll at its own time.
                    ca->idlePoll();
                }
            }
        }
        QCOMPARE(actuatorCommands(sent), commands);
    }

    // Every end of the connection clears the state word, so toggling starts
    // afresh with the next connection.
    void stateWordClearedWhenConnectionEnds()
    {
        QVERIFY(couple());
        TN2 *ca = a->test.station.N2;
        TN2 *cb = b->test.station.N2;
        // The answer 251 has bit 2 clear: b's actuator 3 is on.
        ca->SensorClick(3);
        QVERIFY(waitForText(ca, QStringLiteral("251")));
        QCOMPARE(cb->stateWord, 0xfb30fbffu);
        // b ends the connection, and its state word is back to kEverythingOff right away, before a
        // sees the end.
        cb->TrennenClick();
        QCOMPARE(cb->stateWord, unit::kEverythingOff);
        QTRY_VERIFY(!ca->connected());
        // After reconnecting, the same click must switch on again with 251 and the same word, not
        // toggle off to 255. That shows the word started afresh.
        QVERIFY(connectPair(ca, cb, kAddressB));
        b->test.clearRecords();
        // The spy is attached after reconnecting, so it sees only the answer to this click.
        QSignalSpy replies(ca, &OnlineForm::textReceived);
        ca->SensorClick(3);
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies[0][0].toString(), QStringLiteral("251"));
        QCOMPARE(b->test.written(), QVector<std::uint32_t>{0xfb30fbff});
    }

    // Without a unit the switched station still toggles, tells and answers.
    void withoutUnit()
    {
        RawPeer peer;
        TN2 *n2 = answerFor(peer);
        QVERIFY(n2);
        // The unit is unplugged after the connection is made.
        b->test.unit.setPlugged(false);
        peer.send(msg::Actuator[4].toLatin1());
        // msg::Actuator[4] is actuator 5, and 239 has bit 4 clear. The answer comes even though
        // nothing reaches the unit.
        QVERIFY(peer.waitForReceived("239"));
        QVERIFY(b->test.written().isEmpty());
        QVERIFY(n2->Aktor[4]->isOn());
        QCOMPARE(n2->statusText(), QStringLiteral("    Letzte Aktion: Gegenstelle schaltet Aktor 5 ein."));
    }
};

QTEST_MAIN(TestOnline2)
#include "test_online2.moc"
