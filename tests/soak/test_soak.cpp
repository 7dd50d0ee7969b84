// Soak: two stations coupled over loopback, as the program runs them (virtual
// units, steady clock, the real idle loop), while one of them is flooded with
// random texts through the standing connection and by a third party that
// keeps calling, and the units are unplugged and plugged at random. Afterwards
// the stations must still switch each other, the user-interface thread must
// never have stalled, and memory must not have kept growing.
//
// ZOR_SOAK_SEED=<n> repeats a run; the seed of every run is printed.

#include "online/online1.h"
#include "online/online2.h"
#include "online/online3.h"
#include "online/onlineform.h"
#include "online/protocol.h"
#include "shell/panel.h"
#include "shell/programclock.h"
#include "shell/sound.h"
#include "shell/start.h"
#include "shell/station.h"
#include "unit/outputvalues.h"
#include "unit/virtualunit.h"

#include "support/eventwait.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <malloc.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <random>

using namespace online;

namespace {

const QString kAddressA = QStringLiteral("127.0.0.2");
const QString kAddressB = QStringLiteral("127.0.0.3");
const QString kAddressThird = QStringLiteral("127.0.0.4");

constexpr int kTexts = 100000;
constexpr int kLargeText = 1 << 20;
constexpr int kLargeEvery = 5000; // one text of 1 MB among so many
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every allocation costs several times as much,
// and freed memory is held back in a quarantine of a quarter of a gigabyte:
// the bounds here are for the program as it is shipped.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr qint64 kMaxStallMs = kSanitized ? 300 : 100;
constexpr double kMaxGrowthMb = 32.0;

std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Time this thread waited on the run queue while it could have run (ns):
// the part of a gap that other processes took, not this program.
std::int64_t runQueueWaitNs()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(1).toLongLong();
}

double residentMb()
{
    malloc_trim(0); // freed memory goes back first, so only what is held counts
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const long pages = file.readAll().split(' ').value(1).toLong();
    return double(pages) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The longest time the user-interface thread was held up: the longest time
// between two beats of a 10 ms timer, less the time the event loop slept
// waiting for events and the time the thread waited for a processor (which
// belong to the machine, not to the program).
class Heartbeat
{
public:
    Heartbeat()
    {
        auto *dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &timer_, [this] {
            blockedSinceNs_ = monotonicNs();
            runQueueAtBlockNs_ = runQueueWaitNs();
        });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &timer_, [this] {
            if (!blockedSinceNs_)
                return;
            // Asleep in the event loop, and runnable after waking: neither is
            // the program's doing.
            idleNs_ += monotonicNs() - blockedSinceNs_;
            idleRunQueueNs_ += runQueueWaitNs() - runQueueAtBlockNs_;
            blockedSinceNs_ = 0;
        });
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        lastNs_ = monotonicNs();
        lastRunQueueNs_ = runQueueWaitNs();
        timer_.start(10);
    }
    qint64 longestGapMs() const { return longestNs_ / 1000000; }
    qint64 longestWallGapMs() const { return longestWallNs_ / 1000000; }

    // Work of the test itself, not counted.
    template <class F> auto outside(F work)
    {
        auto result = work();
        lastNs_ = monotonicNs();
        lastRunQueueNs_ = runQueueWaitNs();
        return result;
    }

private:
    void beat()
    {
        const std::int64_t now = monotonicNs();
        const std::int64_t runQueue = runQueueWaitNs();
        const std::int64_t wall = now - lastNs_;
        const std::int64_t waitedBusy = (runQueue - lastRunQueueNs_) - (idleRunQueueNs_ - lastIdleRunQueueNs_);
        const std::int64_t held = wall - (idleNs_ - lastIdleNs_) - waitedBusy;
        longestWallNs_ = std::max(longestWallNs_, wall);
        longestNs_ = std::max(longestNs_, held);
        lastNs_ = now;
        lastRunQueueNs_ = runQueue;
        lastIdleNs_ = idleNs_;
        lastIdleRunQueueNs_ = idleRunQueueNs_;
    }
    QTimer timer_;
    std::int64_t lastNs_ = 0, lastRunQueueNs_ = 0, longestNs_ = 0, longestWallNs_ = 0;
    std::int64_t blockedSinceNs_ = 0, runQueueAtBlockNs_ = 0;
    std::int64_t idleNs_ = 0, idleRunQueueNs_ = 0, lastIdleNs_ = 0, lastIdleRunQueueNs_ = 0;
};

// A station as the program builds it, with recorded sounds and boxes.
struct SoakStation
{
    SoakStation(const QString &address, quint16 port)
        : station(unit, clock, sound, [&] {
              StationOptions options;
              options.listenAddress = QHostAddress(address);
              options.port = port;
              return options;
          }())
    {
        station.programEndHook = [](int) {};
        station.createForms();
        for (OnlineForm *form : {static_cast<OnlineForm *>(station.N1),
                                 static_cast<OnlineForm *>(station.N2),
                                 static_cast<OnlineForm *>(station.N3)})
            form->messageBox = [this](const QString &, const QString &text) { boxes << text; };
    }
    OnlineForm *show(int mode)
    {
        station.start();
        FormBase *start = station.Startseite;
        auto *form = static_cast<OnlineForm *>(station.formByName(QStringLiteral("Online%1").arg(mode)));
        start->switchTo(form);
        return form;
    }

    unit::VirtualUnit unit;
    SteadyClock clock;
    RecordingSound sound;
    Station station;
    QStringList boxes;
};

// Random texts of every kind a peer could send, except those that by design
// end the connection or lock the window (another mode's token at the start).
class TextSource
{
public:
    TextSource(quint32 seed, Mode mode) : random_(seed), mode_(mode)
    {
        // Texts of 1 MB: printable, binary, and a number of a million digits.
        // (A chat line of 1 MB has a test of its own below.)
        for (int k = 0; k < 2; ++k) {
            QByteArray large(kLargeText, Qt::Uninitialized);
            for (char &c : large)
                c = char(k ? random_() % 256 : 32 + random_() % 95);
            large_ << large;
        }
        large_ << QByteArray(kLargeText, '9');
    }

    QByteArray next(int index)
    {
        QByteArray text;
        do
            text = draw(index);
        while (foreignToken(text));
        return text;
    }

private:
    QByteArray draw(int index)
    {
        if (index % kLargeEvery == kLargeEvery - 1)
            return large_[index / kLargeEvery % large_.size()];
        switch (random_() % 6) {
        case 0: { // printable
            QByteArray t(int(1 + random_() % 120), Qt::Uninitialized);
            for (char &c : t)
                c = char(32 + random_() % 95);
            return t;
        }
        case 1: { // binary
            QByteArray t(int(1 + random_() % 120), Qt::Uninitialized);
            for (char &c : t)
                c = char(random_() % 256);
            return t;
        }
        case 2: // one real message
            return message();
        case 3: { // several real messages glued together
            QByteArray t;
            for (int k = int(2 + random_() % 4); k > 0; --k)
                t += message();
            return t;
        }
        case 4: { // numbers past 32 bits, and around the edges
            static const QByteArray edges[] = {"4294967295", "4294967296", "18446744073709551616",
                                               "-2147483648", "-2147483649", "99999999999999999999999",
                                               "+255", "-0", "0000000000000254"};
            if (random_() % 2)
                return edges[random_() % std::size(edges)];
            return QByteArray::number(quint64(random_()) << 32 | random_());
        }
        default: // chat lines, some long
            return "--> " + QByteArray(int(random_() % 400), char('a' + random_() % 26));
        }
    }

    QByteArray message()
    {
        const QString own = modeToken(mode_);
        const QStringList fixed = {own,           msg::AllOff,       msg::UnitPresent,
                                   msg::UnitAbsent, msg::ChatInvitation, msg::ChatEnd,
                                   msg::ChatClose,  msg::Actuator[random_() % 8]};
        switch (random_() % 3) {
        case 0:
            return fixed[int(random_() % fixed.size())].toLatin1();
        case 1:
            return QByteArray::number(random_() % 256);
        default:
            return QByteArray::number(actuatorEcho(random_() % 256));
        }
    }

    bool foreignToken(const QByteArray &text) const
    {
        for (Mode m : {Mode::Online1, Mode::Online2, Mode::Online3})
            if (m != mode_ && text.startsWith(modeToken(m).toLatin1()))
                return true;
        return false;
    }

    std::mt19937 random_;
    Mode mode_;
    QVector<QByteArray> large_;
};

} // namespace

// Two stations in the same Online mode, b having called a.
struct CoupledPair
{
    explicit CoupledPair(quint16 port) : a(kAddressA, port), b(kAddressB, port) {}

    bool couple(int mode)
    {
        formA = a.show(mode);
        formB = b.show(mode);
        if (!QTest::qWaitFor([&] { return formA->Server->isListening(); }, 5000))
            return false;
        formB->MasterClick();
        formB->IP->setText(kAddressA);
        formB->VerbindenClick();
        return QTest::qWaitFor([&] { return formA->connected() && formB->connected(); }, 5000)
               && QTest::qWaitFor([&] { return formA->lastReceivedText() == formB->modeName(); }, 5000);
    }

    SoakStation a, b;
    OnlineForm *formA = nullptr;
    OnlineForm *formB = nullptr;
};

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress(kAddressA), 0);
    return probe.serverPort();
}

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void floodWhileUnplugging_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("Online1") << 1;
        QTest::newRow("Online3") << 3;
    }

    void floodWhileUnplugging()
    {
        QFETCH(int, mode);
        const quint32 seed = qEnvironmentVariableIsSet("ZOR_SOAK_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZOR_SOAK_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u (ZOR_SOAK_SEED repeats this run)", seed);
        std::mt19937 random(seed);

        const quint16 port = freePort();
        CoupledPair pair(port);
        QVERIFY(pair.couple(mode));
        // b called a; a is the flooded station.
        SoakStation &a = pair.a, &b = pair.b;
        OnlineForm *formA = pair.formA, *formB = pair.formB;
        QTest::qWait(300);

        TextSource source(seed, Mode(mode));
        Heartbeat heartbeat;

        // The units come and go at random.
        QTimer plugging;
        QObject::connect(&plugging, &QTimer::timeout, [&] {
            unit::VirtualUnit &u = random() % 2 ? a.unit : b.unit;
            u.setPlugged(!u.isPlugged());
            plugging.start(int(5 + random() % 40));
        });
        plugging.start(10);

        // A third party keeps calling a and talks as soon as it gets through.
        int calls = 0, sentAway = 0;
        auto thirdParty = std::make_unique<QObject>();
        QTimer calling;
        QObject::connect(&calling, &QTimer::timeout, [&] {
            auto *s = new QTcpSocket(thirdParty.get());
            QObject::connect(s, &QTcpSocket::connected, [s, &source, &calls] {
                ++calls;
                for (int k = 0; k < 20; ++k)
                    s->write(source.next(k));
            });
            QObject::connect(s, &QTcpSocket::disconnected, [s, &sentAway] {
                ++sentAway;
                s->deleteLater();
            });
            QObject::connect(s, &QTcpSocket::errorOccurred, [s] {
                if (s->state() == QAbstractSocket::UnconnectedState)
                    s->deleteLater();
            });
            s->bind(QHostAddress(kAddressThird), 0);
            s->connectToHost(kAddressA, port);
        });
        calling.start(15);

        // The flood through the standing connection, paced so that the
        // sending side never holds more than a little in its buffer.
        QTcpSocket *pipe = formB->Client;
        int sent = 0;
        auto flood = [&](int until) {
            QTimer writer;
            QObject::connect(&writer, &QTimer::timeout, [&] {
                for (int k = 0; k < 200 && sent < until && pipe->bytesToWrite() < 256 * 1024; ++k)
                    pipe->write(source.next(sent++));
            });
            writer.start(1);
            QVERIFY2(eventwait::runUntil([&] { return sent == until && pipe->bytesToWrite() == 0; }, 60000),
                     qPrintable(QStringLiteral("%1 of %2 texts sent").arg(sent).arg(until)));
            eventwait::runFor(200);
            QVERIFY(formA->connected() && formB->connected());
        };

        flood(kTexts / 2);
        const double halfwayMb = heartbeat.outside(residentMb);
        flood(kTexts);
        const double endMb = heartbeat.outside(residentMb);

        plugging.stop();
        calling.stop();
        // Every call got through to the listener and was sent away unheard.
        QVERIFY(eventwait::runUntil([&] { return sentAway == calls; }, 5000));
        thirdParty.reset();
        // Fresh unit notices: each station learns that the other's unit is
        // there (the flood has told it all sorts).
        for (bool plugged : {false, true}) {
            a.unit.setPlugged(plugged);
            b.unit.setPlugged(plugged);
            QVERIFY(eventwait::runUntil([&] { return formA->Chip1->isHidden() != plugged
                                           && formB->Chip1->isHidden() != plugged; }, 3000));
        }
        eventwait::runFor(300);

        qInfo("%d texts, %d calls of the third party (%d sent away); longest stall %lld ms "
              "(%lld ms wall clock); resident %.1f MB halfway, %.1f MB at the end",
              sent, calls, sentAway, heartbeat.longestGapMs(), heartbeat.longestWallGapMs(),
              halfwayMb, endMb);

        QVERIFY(formA->connected() && formB->connected());
        QVERIFY(calls > 0);
        QVERIFY(a.boxes.isEmpty() && b.boxes.isEmpty());
        QVERIFY2(heartbeat.longestGapMs() <= kMaxStallMs,
                 qPrintable(QStringLiteral("stalled %1 ms").arg(heartbeat.longestGapMs())));
        QVERIFY2(kSanitized || endMb - halfwayMb <= kMaxGrowthMb,
                 qPrintable(QStringLiteral("grew %1 MB").arg(endMb - halfwayMb)));

        // Both stations still switch each other.
        if (mode == 3) {
            // Each station's sensors drive the other's actuators, and the
            // echo shows on its own Kanal panels.
            for (auto [from, to, formFrom] :
                 {std::tuple{&a, &b, formA}, std::tuple{&b, &a, formB}}) {
                for (std::uint8_t byte : {std::uint8_t(0xfb), std::uint8_t(0x7e), std::uint8_t(0xff)}) {
                    from->unit.setSensorByte(byte);
                    QTRY_COMPARE_WITH_TIMEOUT(to->unit.outputValue(), TN3::mirroredValue(byte), 3000);
                    for (int n = 1; n <= 8; ++n)
                        QTRY_COMPARE_WITH_TIMEOUT(formFrom->Kanal[n - 1]->isOn(),
                                                  !(byte & (1u << (n - 1))), 3000);
                }
            }
        } else {
            // a's Kanal panels show whatever the flood said; b's actuators
            // were switched by nobody. A panel that shows silver switches.
            auto switchPeer = [](TN1 *from, SoakStation &to, OnlineForm *formTo, int n) {
                if (!from->Kanal[n - 1]->isSilver()) {
                    from->ausClick();
                    QTRY_VERIFY_WITH_TIMEOUT(from->Kanal[n - 1]->isSilver(), 3000);
                }
                from->SensorClick(n);
                QTRY_COMPARE_WITH_TIMEOUT(to.unit.outputValue(), unit::singleActuatorValue(n, true), 3000);
                QTRY_VERIFY_WITH_TIMEOUT(from->Kanal[n - 1]->isOn(), 3000);
                for (int k = 1; k <= 8; ++k) {
                    QCOMPARE(formTo->Aktor[k - 1]->isOn(), k == n);
                    QCOMPARE(from->Kanal[k - 1]->isOn(), k == n);
                }
            };
            auto *n1a = static_cast<TN1 *>(formA);
            auto *n1b = static_cast<TN1 *>(formB);
            switchPeer(n1b, a, formA, 3);
            if (QTest::currentTestFailed())
                return;
            switchPeer(n1a, b, formB, 6);
            if (QTest::currentTestFailed())
                return;
            switchPeer(n1b, a, formA, 8);
        }
    }

    // A text of 1 MB that arrives in one read, as it does when the station
    // was busy while it came in. Whatever the window makes of it, the user
    // interface must go on.
    void largeTextInOneRead_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("toCallingStation");
        QTest::newRow("printable, answering station") << QByteArray() << false;
        QTest::newRow("number, calling station") << QByteArray("1") << true;
        QTest::newRow("chat line, answering station") << QByteArray("--> ") << false;
        QTest::newRow("chat line, calling station") << QByteArray("--> ") << true;
        QTest::newRow("mode token, calling station") << QByteArray("Online2") << true;
    }

    void largeTextInOneRead()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(bool, toCallingStation);
        CoupledPair pair(freePort());
        QVERIFY(pair.couple(1));
        QTest::qWait(200); // the unit notices
        OnlineForm *receiver = toCallingStation ? pair.formB : pair.formA;
        QTcpSocket *in = toCallingStation ? pair.formB->Client : pair.formA->acceptedConnection();
        QTcpSocket *out = toCallingStation ? pair.formA->acceptedConnection() : pair.formB->Client;
        QVERIFY(in && out);

        QByteArray text = prefix;
        std::mt19937 random(7);
        while (text.size() < kLargeText)
            text.append(prefix == "1" ? char('0' + random() % 10) : char(32 + random() % 95));

        // Let everything arrive before the window hears of it.
        in->blockSignals(true);
        out->write(text);
        QVERIFY(QTest::qWaitFor([&] { return in->bytesAvailable() == text.size(); }, 10000));
        in->blockSignals(false);

        Heartbeat heartbeat;
        eventwait::runFor(50);
        QMetaObject::invokeMethod(in, "readyRead", Qt::QueuedConnection);
        QVERIFY(eventwait::runUntil([&] { return receiver->lastReceivedText().size() == text.size(); }, 10000));
        eventwait::runFor(300);
        qInfo("longest stall %lld ms", heartbeat.longestGapMs());

        QVERIFY2(heartbeat.longestGapMs() <= kMaxStallMs,
                 qPrintable(QStringLiteral("stalled %1 ms").arg(heartbeat.longestGapMs())));
        QVERIFY(pair.formA->connected() && pair.formB->connected());
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
