// Computer name and address: which interface address counts, and the
// bounded refresh with its failure rule.

#include "shell/netidentity.h"
#include "shell/programclock.h"

#include <QtTest>

using namespace netidentity;

// Needed so the list of interfaces can be a column of the data-driven test.
Q_DECLARE_METATYPE(QList<netidentity::InterfaceInfo>)

namespace {
// Builds one interface with the given addresses, kept in the order given.
InterfaceInfo interface(bool up, bool loopback, QStringList addresses)
{
    InterfaceInfo info;
    info.upAndRunning = up;
    info.loopback = loopback;
    for (const QString &a : addresses)
        info.addresses << QHostAddress(a);
    return info;
}
} // namespace

class TestNetIdentity : public QObject
{
    Q_OBJECT
private slots:
    void firstAddress_data();
    void firstAddress();
    void networked_data();
    void networked();
    void thisComputer();
    void cacheRefreshesAtItsRate();
    void cacheKeepsTheLastSuccess();
};

// By these rows the address is the first IPv4, non-loopback address on the first interface that is
// up and not a loopback; when there is none it is empty.
void TestNetIdentity::firstAddress_data()
{
    QTest::addColumn<QList<InterfaceInfo>>("interfaces");
    QTest::addColumn<QString>("address");
    const auto lo = interface(true, true, {"127.0.0.1", "::1"});
    QTest::newRow("no interfaces") << QList<InterfaceInfo>{} << "";
    QTest::newRow("loopback only") << QList<InterfaceInfo>{lo} << "";
    QTest::newRow("loopback first, then the network")
        << QList<InterfaceInfo>{lo, interface(true, false, {"192.168.1.20"})} << "192.168.1.20";
    QTest::newRow("interface down is skipped")
        << QList<InterfaceInfo>{interface(false, false, {"10.0.0.5"}), interface(true, false, {"10.0.0.6"})}
        << "10.0.0.6";
    QTest::newRow("IPv6 before IPv4 on one interface")
        << QList<InterfaceInfo>{interface(true, false, {"fe80::1", "172.16.0.9"})} << "172.16.0.9";
    QTest::newRow("IPv6 only") << QList<InterfaceInfo>{interface(true, false, {"2001:db8::5"})} << "";
    QTest::newRow("loopback address on another interface")
        << QList<InterfaceInfo>{interface(true, false, {"127.0.1.1"}), interface(true, false, {"10.1.2.3"})}
        << "10.1.2.3";
    QTest::newRow("first of two networks")
        << QList<InterfaceInfo>{interface(true, false, {"10.1.2.3"}), interface(true, false, {"10.9.9.9"})}
        << "10.1.2.3";
}

void TestNetIdentity::firstAddress()
{
    QFETCH(QList<InterfaceInfo>, interfaces);
    QFETCH(QString, address);
    QCOMPARE(netidentity::firstAddress(interfaces), address);
}

void TestNetIdentity::networked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("networked");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("loopback") << "127.0.0.1" << false;
    QTest::newRow("network") << "192.168.0.2" << true;
}

void TestNetIdentity::networked()
{
    QFETCH(QString, address);
    QFETCH(bool, networked);
    QCOMPARE(isNetworked(address), networked);
}

// Runs against the real machine: a host name is always expected, an address only when the machine
// has one, and then it must be IPv4 and not loopback.
void TestNetIdentity::thisComputer()
{
    const Identity id = current();
    QVERIFY(!id.hostName.isEmpty());
    if (!id.address.isEmpty()) {
        const QHostAddress address(id.address);
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
        QVERIFY(!address.isLoopback());
    }
}

void TestNetIdentity::cacheRefreshesAtItsRate()
{
    ManualClock clock;
    // With a rate of 2000 ms the source is read on the first poll and again only after 2000 ms;
    // invalidate forces a read at once.
    Cache cache(clock, 2000);
    int reads = 0;
    QString address = "10.0.0.1";
    cache.source = [&] {
        ++reads;
        return Identity{"pc", address};
    };
    QVERIFY(!cache.hasIdentity());
    QCOMPARE(cache.poll().address, QStringLiteral("10.0.0.1"));
    QVERIFY(cache.hasIdentity());
    address = "10.0.0.2";
    clock.advance(1999);
    // At 1999 ms the old address is still given without a read; at exactly 2000 ms the source is
    // read again.
    QCOMPARE(cache.poll().address, QStringLiteral("10.0.0.1"));
    QCOMPARE(reads, 1);
    clock.advance(1);
    QCOMPARE(cache.poll().address, QStringLiteral("10.0.0.2"));
    QCOMPARE(reads, 2);
    address = "10.0.0.3";
    cache.invalidate();
    QCOMPARE(cache.poll().address, QStringLiteral("10.0.0.3"));
    QCOMPARE(reads, 3);
}

void TestNetIdentity::cacheKeepsTheLastSuccess()
{
    ManualClock clock;
    Cache cache(clock, 100);
    // Starts with an empty identity, which the cache must not keep as an answer.
    Identity next;
    cache.source = [&] { return next; };
    cache.poll();
    QVERIFY(!cache.hasIdentity());
    QVERIFY(cache.poll().hostName.isEmpty());

    next = Identity{"pc", "10.0.0.1"};
    clock.advance(100);
    // Once a success is stored, a later empty answer leaves it in place.
    cache.poll();
    next = Identity{};
    clock.advance(100);
    QCOMPARE(cache.poll().hostName, QStringLiteral("pc"));
    QCOMPARE(cache.poll().address, QStringLiteral("10.0.0.1"));

    // A name without an address is an answer: no network connection.
    next = Identity{"pc", ""};
    clock.advance(100);
    // The name-only answer replaces the stored identity, so the address becomes empty.
    QCOMPARE(cache.poll().address, QString());
}

// The tests use no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestNetIdentity)
#include "test_netidentity.moc"
