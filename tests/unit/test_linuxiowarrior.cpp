// The kernel-driver backend against a fake driver: which node becomes unit 1,
// the report bytes that reach write(), the pin word, unplugging and the
// bounded rescan, zero and stale handles, the hidapi fallback.

#include "shell/programclock.h"
#include "unit/iowarrior.h"
#include "unit/linuxiowarrior.h"
#include "unit/recordingunit.h"

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace unit;

namespace {

// State of one fake driver node; the FakeDriver calls below read and change it, and tests set the
// error fields to make a chosen request fail.
struct FakeNode
{
    // Fixes the node's file descriptor as 100 + id, so each added node gets a descriptor no
    // earlier node used.
    int id = 0;
    QString name;
    // What getInfo hands back: vendor, product, interface number, report size and serial.
    IowNodeInfo info;
    bool listed = true;      // in /dev/usb
    bool present = true;     // false: the chip is gone, every request fails with ENODEV
    bool isOpen = false;
    int openError = 0;       // -errno of open()
    int writeError = 0;      // -errno of write(), 0 = succeeds
    int reportError = 0;     // -errno of the get-report request
    QByteArray pins;         // its answer
    QVector<QByteArray> queued; // input reports for read()
    int readError = -EAGAIN; // read() once the queue is empty
    // Each report accepted by write(), in order, as the bytes the driver got.
    QVector<QByteArray> written;
};

// Fake of the driver calls: every override reports failure as a negative errno, and success as 0,
// a descriptor or a byte count.
class FakeDriver : public IowDriverCalls
{
public:
    QVector<FakeNode> nodes;
    // Counts nodeNames() calls, so tests can see how often the backend rescans.
    int listings = 0;
    // Size asked for by the last getReport(), checked against the product's report size.
    int lastReportSize = 0;

    // "iowarrior0:0" = node name and interface number; ":busy" / ":denied"
    // make its open fail.
    FakeNode &add(const QString &description, std::uint16_t product = kProductIoWarrior40,
                  const QByteArray &serial = {})
    {
        // Example: "iowarrior0:0:busy" splits into name iowarrior0, interface 0 and the busy flag,
        // so open() fails with -EBUSY.
        const QStringList parts = description.split(QLatin1Char(':'));
        FakeNode node;
        node.id = nextId++;
        node.name = parts.value(0);
        node.info.vendor = kVendorId;
        node.info.product = product;
        node.info.interfaceNumber = parts.value(1).toUInt();
        // The IO-Warrior 24 reports two port bytes, every other product four; write() rejects any
        // other length.
        node.info.reportSize = product == kProductIoWarrior24 ? 2 : 4;
        // A null serial defaults to "0000" plus the last four characters of the name, e.g.
        // iowarrior2 gives 0000ior2; an empty but non-null one copies nothing.
        const QByteArray text = serial.isNull() ? "0000" + node.name.right(4).toLatin1() : serial;
        // At most eight bytes are copied into the serial field.
        std::memcpy(node.info.serial, text.constData(), size_t(std::min<qsizetype>(text.size(), 8)));
        if (parts.contains(QLatin1String("busy")))
            node.openError = -EBUSY;
        if (parts.contains(QLatin1String("denied")))
            node.openError = -EACCES;
        nodes << node;
        return nodes.last();
    }
    // Only listed nodes are found, so an unplugged node is unknown to open() and gives -ENOENT.
    FakeNode *byName(const QString &name)
    {
        for (FakeNode &node : nodes)
            if (node.listed && node.name == name)
                return &node;
        return nullptr;
    }
    QStringList openNodes() const
    {
        QStringList names;
        for (const FakeNode &node : nodes)
            if (node.isOpen)
                names << node.name;
        return names;
    }
    // The chip vanishes both ways: descriptors already open fail with -ENODEV and the name leaves
    // the listing.
    void unplug(const QString &name)
    {
        FakeNode *node = byName(name);
        node->present = false;
        node->listed = false;
    }

    QStringList nodeNames() override
    {
        ++listings;
        QStringList names;
        for (const FakeNode &node : nodes)
            if (node.listed)
                names << node.name;
        return names;
    }
    // Checks run in order: unknown name, the node's configured error, then a second opener, which
    // gets -EBUSY.
    int open(const QString &name) override
    {
        FakeNode *node = byName(name);
        if (!node)
            return -ENOENT;
        if (node->openError)
            return node->openError;
        if (node->isOpen)
            return -EBUSY; // the driver lets one opener in
        node->isOpen = true;
        return 100 + node->id;
    }
    // Closing a descriptor that is not open fails the running test.
    void close(int fd) override
    {
        FakeNode *node = byFd(fd);
        QVERIFY2(node && node->isOpen, "closing a descriptor that is not open");
        node->isOpen = false;
    }
    int getInfo(int fd, IowNodeInfo &info) override
    {
        FakeNode *node = byFd(fd);
        if (!node->present)
            return -ENODEV;
        info = node->info;
        return 0;
    }
    // The configured error wins over absence; otherwise at most reportSize bytes of pins are
    // copied, and a shorter answer leaves the rest of the buffer as it was.
    int getReport(int fd, std::uint8_t *buffer, int reportSize) override
    {
        FakeNode *node = byFd(fd);
        lastReportSize = reportSize;
        if (node->reportError)
            return node->reportError;
        if (!node->present)
            return -ENODEV;
        std::memcpy(buffer, node->pins.constData(), size_t(std::min<qsizetype>(node->pins.size(), reportSize)));
        return 0;
    }
    // A length other than the node's report size gives -EINVAL, so a report passed on with its
    // leading byte, five bytes for an IO-Warrior 40, would fail here.
    int write(int fd, const std::uint8_t *data, int length) override
    {
        FakeNode *node = byFd(fd);
        if (node->writeError)
            return node->writeError;
        if (!node->present)
            return -ENODEV;
        if (length != int(node->info.reportSize))
            return -EINVAL;
        node->written << QByteArray(reinterpret_cast<const char *>(data), length);
        return length;
    }
    // Hands out one queued report per call, cut to length; once the queue is empty it returns
    // readError, -EAGAIN unless a test sets another.
    int read(int fd, std::uint8_t *buffer, int length) override
    {
        FakeNode *node = byFd(fd);
        if (!node->present)
            return -ENODEV;
        if (node->queued.isEmpty())
            return node->readError;
        const QByteArray report = node->queued.takeFirst();
        const int n = int(std::min<qsizetype>(report.size(), length));
        std::memcpy(buffer, report.constData(), size_t(n));
        return n;
    }

private:
    // Inverse of open(): descriptor 100 + id maps back to its node.
    FakeNode *byFd(int fd)
    {
        for (FakeNode &node : nodes)
            if (100 + node.id == fd)
                return &node;
        return nullptr;
    }
    int nextId = 0;
};

// One backend on a fake driver and a manual clock.
struct Rig
{
    // Raw pointer kept for the tests; the backend owns the driver through the unique_ptr built
    // below.
    FakeDriver *driver = new FakeDriver;
    ManualClock clock;
    // The clock is declared before unit, so it is already built when the backend is constructed
    // with the lambda that reads it.
    LinuxIoWarrior unit{std::unique_ptr<IowDriverCalls>(driver), [this] { return clock.nowMs(); }};
    // Tests that need queued input reports read them by calling readQueuedReports() themselves.
    Rig() { unit.setWatchInput(false); }
};

// Start value of every read target, so a call that must leave the word alone can be checked.
const std::uint32_t kUntouched = 0x12345678;

} // namespace

class TestLinuxIoWarrior : public QObject
{
    Q_OBJECT
private slots:
    // The writer's result counts a leading report byte the driver never sees: five for the
    // IO-Warrior 40, three for the 24. Port bytes go low byte first, e.g. 0xfb30fbff becomes ff fb
    // 30 fb, and the 24 gets only the low two, so 0xfe79feff becomes ff fe.
    void reportReachesDriver_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QByteArray>("portBytes");
        QTest::addColumn<int>("result");
        QTest::newRow("IO-Warrior 40: four port bytes, no report id")
            << 0x1500 << 0xff86ffffu << QByteArray::fromHex("ffff86ff") << 5;
        QTest::newRow("IO-Warrior 40: ports in order, port 0 first")
            << 0x1500 << 0xfb30fbffu << QByteArray::fromHex("fffb30fb") << 5;
        QTest::newRow("IO-Warrior 24: ports 0 and 1 only")
            << 0x1501 << 0xfe79feffu << QByteArray::fromHex("fffe") << 3;
        QTest::newRow("other product: nothing reaches the driver")
            << 0x1503 << 0xff86ffffu << QByteArray() << 0;
    }
    void reportReachesDriver()
    {
        QFETCH(int, product);
        QFETCH(uint, value);
        QFETCH(QByteArray, portBytes);
        QFETCH(int, result);
        Rig rig;
        // A chip appears as two nodes, interface 0 and interface 1; the port report must reach
        // only the interface-0 node.
        rig.driver->add(QStringLiteral("iowarrior0:0"), std::uint16_t(product));
        rig.driver->add(QStringLiteral("iowarrior1:1"), std::uint16_t(product));

        IOWarrior writer(rig.unit);
        writer.handle = rig.unit.openUnits();
        QVERIFY(writer.handle != 0);
        QCOMPARE(writer.Write(value), result);

        const FakeNode *pinNode = rig.driver->byName(QStringLiteral("iowarrior0"));
        if (portBytes.isEmpty())
            QVERIFY(pinNode->written.isEmpty());
        else
            QCOMPARE(pinNode->written, QVector<QByteArray>{portBytes});
        QVERIFY(rig.driver->byName(QStringLiteral("iowarrior1"))->written.isEmpty());
    }

    // Nodes are ordered by the number in their name, so iowarrior2 comes before iowarrior10, and
    // unit 1 is the first interface-0 node that opens. Interface-1 nodes never become a unit, busy
    // or denied nodes are passed over, and count is the number of chips left after that.
    void chooseUnit_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("unit1");  // node of unit 1, empty = no unit
        QTest::addColumn<int>("count");
        QTest::newRow("one chip")
            << QStringList{"iowarrior0:0", "iowarrior1:1"} << "iowarrior0" << 1;
        QTest::newRow("listed in reverse order")
            << QStringList{"iowarrior1:1", "iowarrior0:0"} << "iowarrior0" << 1;
        QTest::newRow("numbered past nine: by number, not by text")
            << QStringList{"iowarrior10:0", "iowarrior11:1", "iowarrior2:0", "iowarrior3:1"}
            << "iowarrior2" << 2;
        QTest::newRow("special-mode node first")
            << QStringList{"iowarrior0:1", "iowarrior1:0"} << "iowarrior1" << 1;
        QTest::newRow("chip held by another program passed over")
            << QStringList{"iowarrior0:0:busy", "iowarrior1:1:busy", "iowarrior2:0", "iowarrior3:1"}
            << "iowarrior2" << 1;
        QTest::newRow("only a special-mode node")
            << QStringList{"iowarrior1:1"} << "" << 0;
        QTest::newRow("no permission")
            << QStringList{"iowarrior0:0:denied", "iowarrior1:1:denied"} << "" << 0;
        QTest::newRow("no node") << QStringList{} << "" << 0;
    }
    void chooseUnit()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QString, unit1);
        QFETCH(int, count);
        Rig rig;
        for (const QString &node : nodes)
            rig.driver->add(node);

        const Handle handle = rig.unit.openUnits();
        QCOMPARE(handle != 0, !unit1.isEmpty());
        QCOMPARE(rig.unit.unitHandle(1), handle);
        QCOMPARE(rig.unit.unitCount(), count);
        // Exactly unit 1 stays open; every other node opened on the way is closed.
        QCOMPARE(rig.driver->openNodes(), unit1.isEmpty() ? QStringList() : QStringList{unit1});
        // The default serial from add() ties the unit to its node, e.g. iowarrior2 reads as
        // 0000ior2.
        if (!unit1.isEmpty())
            QCOMPARE(rig.unit.serialNumber(handle), QStringLiteral("0000") + unit1.right(4));
    }

    // Product id and serial are passed through for any product, 0x1503 included; an empty serial
    // in the node reads as an empty string.
    void identity_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QByteArray>("serialBytes");
        QTest::addColumn<QString>("serial");
        QTest::newRow("IO-Warrior 40") << 0x1500 << QByteArray("0000A1F7") << "0000A1F7";
        QTest::newRow("IO-Warrior 24") << 0x1501 << QByteArray("00001B2C") << "00001B2C";
        QTest::newRow("another chip of the driver") << 0x1503 << QByteArray("0000FFFE") << "0000FFFE";
        QTest::newRow("chip without serial number") << 0x1500 << QByteArray("") << "";
    }
    void identity()
    {
        QFETCH(int, product);
        QFETCH(QByteArray, serialBytes);
        QFETCH(QString, serial);
        Rig rig;
        rig.driver->add(QStringLiteral("iowarrior0:0"), std::uint16_t(product), serialBytes);

        UnitAccess access(rig.unit);
        QVERIFY(access.attached());
        QCOMPARE(rig.unit.productId(rig.unit.unitHandle(1)), std::uint16_t(product));
        QCOMPARE(access.serialNumber(), serial);
    }

    // Pin answer byte i lands in bits 8i to 8i+7: fe ff 7f 00 gives 0x007ffffe. The 24 answers two
    // bytes and the upper two read 0xff, so fd 12 gives 0xffff12fd. A refused request (-EPIPE)
    // falls back to the last input report if one came; -ENODEV fails even then.
    void pinWord_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("reportError");
        QTest::addColumn<QByteArray>("inputReport"); // read from the queue before
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("value");
        QTest::newRow("IO-Warrior 40: port 0 in the low byte")
            << 0x1500 << QByteArray::fromHex("feff7f00") << 0 << QByteArray() << true << 0x007ffffeu;
        QTest::newRow("IO-Warrior 24: ports it lacks read 0xff")
            << 0x1501 << QByteArray::fromHex("fd12") << 0 << QByteArray() << true << 0xffff12fdu;
        QTest::newRow("request refused, no input report yet: unchanged")
            << 0x1500 << QByteArray() << -EPIPE << QByteArray() << false << kUntouched;
        QTest::newRow("request refused: the last input report")
            << 0x1500 << QByteArray() << -EPIPE << QByteArray::fromHex("f7ffffff") << true << 0xfffffff7u;
        QTest::newRow("chip gone: unchanged, also with an input report")
            << 0x1500 << QByteArray() << -ENODEV << QByteArray::fromHex("f7ffffff") << false << kUntouched;
    }
    void pinWord()
    {
        QFETCH(int, product);
        QFETCH(QByteArray, answer);
        QFETCH(int, reportError);
        QFETCH(QByteArray, inputReport);
        QFETCH(bool, ok);
        QFETCH(uint, value);
        Rig rig;
        FakeNode &node = rig.driver->add(QStringLiteral("iowarrior0:0"), std::uint16_t(product));
        node.pins = answer;
        node.reportError = reportError;
        if (!inputReport.isEmpty())
            node.queued << inputReport;

        const Handle handle = rig.unit.openUnits();
        // Reads the queued input report, if any, before the pin request so it can serve as the
        // fallback value.
        rig.unit.readQueuedReports();
        std::uint32_t word = kUntouched;
        QCOMPARE(rig.unit.readPinsImmediate(handle, &word), ok);
        QCOMPARE(word, std::uint32_t(value));
        // The request asks for the product's report size: 4 for the IO-Warrior 40, 2 for the 24.
        QCOMPARE(rig.driver->lastReportSize, int(node.info.reportSize));
    }

    // A chip gone for the driver is dropped at whatever step meets it; -EIO on write drops it even
    // with the chip present, while -EPROTO on write or -EPIPE on a pin read keeps a chip that is
    // still present.
    void unplug_data()
    {
        QTest::addColumn<QString>("step");  // what meets the unplugged or failing chip
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("present"); // the chip still there for the driver
        QTest::addColumn<bool>("dropped");
        QTest::newRow("next open") << "open" << 0 << false << true;
        QTest::newRow("write: no device") << "write" << -ENODEV << false << true;
        QTest::newRow("write: I/O error") << "write" << -EIO << true << true;
        QTest::newRow("write: protocol error while unplugging") << "write" << -EPROTO << false << true;
        QTest::newRow("write: protocol error, chip still there") << "write" << -EPROTO << true << false;
        QTest::newRow("pin read: no device") << "read pins" << -ENODEV << false << true;
        QTest::newRow("pin read: stalled, chip still there") << "read pins" << -EPIPE << true << false;
        QTest::newRow("input report: no device") << "input report" << 0 << false << true;
    }
    void unplug()
    {
        QFETCH(QString, step);
        QFETCH(int, error);
        QFETCH(bool, present);
        QFETCH(bool, dropped);
        Rig rig;
        rig.driver->add(QStringLiteral("iowarrior0:0"));
        rig.driver->add(QStringLiteral("iowarrior1:1"));
        QSignalSpy wakes(&rig.unit, &UnitLibrary::inputChanged);

        const Handle before = rig.unit.openUnits();
        QVERIFY(before != 0);
        // Puts the last scan far in the past, so the wait checked below can only count from when
        // the unit was lost.
        rig.clock.advance(10 * LinuxIoWarrior::kRescanIntervalMs); // long in use
        FakeNode *node = rig.driver->byName(QStringLiteral("iowarrior0"));
        node->present = present;
        node->writeError = step == QLatin1String("write") ? error : 0;
        node->reportError = step == QLatin1String("read pins") ? error : 0;
        std::uint32_t word = kUntouched;
        if (step == QLatin1String("write")) {
            IOWarrior writer(rig.unit);
            // Marked borrowed so that closing this writer leaves the unit to the backend; Write
            // returns 0 when the report fails.
            writer.handle = before;
            writer.borrowed = 1;
            QCOMPARE(writer.Write(0xffc0ffff), 0);
        }
        if (step == QLatin1String("read pins"))
            rig.unit.readPinsImmediate(before, &word);
        if (step == QLatin1String("input report")) {
            rig.unit.readQueuedReports();
            QCOMPARE(wakes.size(), 1); // the poll runs at once and sees the unit gone
        }
        rig.unit.closeUnits(before);

        // A kept unit is still open at the next access: the same handle and the same node.
        if (!dropped) {
            QCOMPARE(rig.unit.openUnits(), before);
            QCOMPARE(rig.driver->openNodes(), QStringList{"iowarrior0"});
            return;
        }
        // Rows with the chip gone also take it out of the listing, as a real unplug would.
        if (!present)
            rig.driver->unplug(QStringLiteral("iowarrior0"));
        // Scans from here on are counted against this mark.
        const int listings = rig.driver->listings;
        // The failure has closed the node and emptied the unit list, and this call lists no nodes.
        QCOMPARE(rig.unit.openUnits(), Handle(0));
        QVERIFY(rig.driver->openNodes().isEmpty());
        QCOMPARE(rig.unit.unitCount(), 0);

        // Plugged in again (or still there after an I/O error): found at the
        // first scan after the interval, not before.
        if (!present)
            rig.driver->add(QStringLiteral("iowarrior0:0"));
        // One millisecond short of the interval: still no unit and no new listing.
        rig.clock.advance(LinuxIoWarrior::kRescanIntervalMs - 1);
        QCOMPARE(rig.unit.openUnits(), Handle(0));
        QCOMPARE(rig.driver->listings, listings);
        rig.clock.advance(1);
        const Handle after = rig.unit.openUnits();
        QVERIFY(after != 0);
        // A handle from before the loss is not issued again.
        QVERIFY(after != before);
        QCOMPARE(rig.driver->listings, listings + 1);
    }

    // Without any node, repeated opens every 10 ms list nodes once at time 0 and once more at each
    // full interval, e.g. 1 + 2 = 3 listings just after two intervals have passed.
    void scansBoundedWithoutUnit()
    {
        Rig rig;
        for (double t = 0; t < 3000; t += 10) {
            rig.clock.set(t);
            QCOMPARE(rig.unit.openUnits(), Handle(0));
            QCOMPARE(rig.driver->listings, 1 + int(t / LinuxIoWarrior::kRescanIntervalMs));
        }
    }

    // Two hundred short accesses 10 ms apart reuse the one open node: one listing, the node never
    // closed, every write delivered.
    void nodeStaysOpenAcrossAccesses()
    {
        Rig rig;
        rig.driver->add(QStringLiteral("iowarrior0:0"));
        rig.driver->add(QStringLiteral("iowarrior1:1"));
        for (int pass = 0; pass < 200; ++pass) {
            rig.clock.advance(10);
            UnitAccess access(rig.unit);
            QVERIFY(access.attached());
            access.write(0xff86ffff);
        }
        QCOMPARE(rig.driver->listings, 1);
        QCOMPARE(rig.driver->openNodes(), QStringList{"iowarrior0"});
        QCOMPARE(rig.driver->byName(QStringLiteral("iowarrior0"))->written.size(), 200);
    }

    // Reports queued together give one inputChanged, and the last one read sets the pins: fb then
    // f7 in byte 0 leaves 0xfffffff7.
    void queuedInputReports_data()
    {
        QTest::addColumn<QVector<QByteArray>>("queued");
        QTest::addColumn<int>("wakes");
        QTest::addColumn<uint>("pins");  // after the driver refuses the get-report request
        QTest::newRow("two reports: one wake, the last one counts")
            << QVector<QByteArray>{QByteArray::fromHex("fbffffff"), QByteArray::fromHex("f7ffffff")}
            << 1 << 0xfffffff7u;
        QTest::newRow("nothing queued: no wake") << QVector<QByteArray>{} << 0 << kUntouched;
    }
    void queuedInputReports()
    {
        QFETCH(QVector<QByteArray>, queued);
        QFETCH(int, wakes);
        QFETCH(uint, pins);
        Rig rig;
        FakeNode &node = rig.driver->add(QStringLiteral("iowarrior0:0"));
        node.queued = queued;
        // Refusing the pin request makes readPinsImmediate fall back to the last input report.
        node.reportError = -EPIPE;
        QSignalSpy spy(&rig.unit, &UnitLibrary::inputChanged);
        const Handle handle = rig.unit.openUnits();
        rig.unit.readQueuedReports();
        QCOMPARE(spy.size(), wakes);
        // One readQueuedReports() call drains the whole queue.
        QVERIFY(rig.driver->byName(QStringLiteral("iowarrior0"))->queued.isEmpty());
        std::uint32_t word = kUntouched;
        rig.unit.readPinsImmediate(handle, &word);
        QCOMPARE(word, std::uint32_t(pins));
    }

    void zeroAndStaleHandlesAreHarmless_data()
    {
        QTest::addColumn<bool>("stale");
        QTest::newRow("zero handle") << false;
        QTest::newRow("handle from before a replug") << true;
    }
    // Stale case: the unit is lost, the chip comes back with all pins low and is reopened after an
    // interval. Neither the zero handle nor the old one may reach it: no pin read, product 0,
    // nothing written, empty serial.
    void zeroAndStaleHandlesAreHarmless()
    {
        QFETCH(bool, stale);
        Rig rig;
        rig.driver->add(QStringLiteral("iowarrior0:0"));
        Handle handle = 0;
        if (stale) {
            handle = rig.unit.openUnits();
            rig.driver->unplug(QStringLiteral("iowarrior0"));
            QCOMPARE(rig.unit.openUnits(), Handle(0));
            // All-low pins would change the word if the old handle reached the new node.
            rig.driver->add(QStringLiteral("iowarrior0:0")).pins = QByteArray::fromHex("00000000");
            rig.clock.advance(LinuxIoWarrior::kRescanIntervalMs);
            QVERIFY(rig.unit.openUnits() != 0);
        }
        std::uint32_t word = kUntouched;
        QVERIFY(!rig.unit.readPinsImmediate(handle, &word));
        QCOMPARE(word, kUntouched);
        QCOMPARE(rig.unit.productId(handle), std::uint16_t(0));
        const std::uint8_t report[5] = {0, 0xff, 0xff, 0x86, 0xff};
        QCOMPARE(rig.unit.writeReport(handle, 0, report, 5), 0);
        QCOMPARE(rig.unit.serialNumber(handle), QString());
        for (const FakeNode &node : rig.driver->nodes)
            QVERIFY(node.written.isEmpty());
        // Closing such a handle is part of the check as well.
        rig.unit.closeUnits(handle);
    }

    // The fallback serves only when no node exists; a node that is merely busy keeps the driver in
    // charge, so nothing attaches.
    void fallback_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<bool>("viaFallback");
        QTest::addColumn<bool>("attached");
        QTest::newRow("no node: the fallback serves") << QStringList{} << true << true;
        QTest::newRow("a node: the driver serves") << QStringList{"iowarrior0:0"} << false << true;
        QTest::newRow("busy node: never taken from the driver")
            << QStringList{"iowarrior0:0:busy", "iowarrior1:1:busy"} << false << false;
    }
    void fallback()
    {
        QFETCH(QStringList, nodes);
        QFETCH(bool, viaFallback);
        QFETCH(bool, attached);
        Rig rig;
        for (const QString &node : nodes)
            rig.driver->add(node);
        auto owned = std::make_unique<RecordingUnit>();
        // Raw pointer kept for the checks; ownership moves to the backend.
        RecordingUnit *fallback = owned.get();
        rig.unit.setFallback(std::move(owned));

        {
            UnitAccess access(rig.unit);
            QCOMPARE(access.attached(), attached);
            access.write(0xff86ffff);
            QCOMPARE(access.serialNumber().isEmpty(), !attached);
        }
        QCOMPARE(rig.unit.usesFallback(), viaFallback);
        // The fallback is opened and closed exactly once when it serves, never otherwise, and gets
        // the written value only then.
        QCOMPARE(fallback->opens, viaFallback ? 1 : 0);
        QCOMPARE(fallback->closes, viaFallback ? 1 : 0);
        QCOMPARE(fallback->values(), viaFallback ? QVector<std::uint32_t>{0xff86ffff} : QVector<std::uint32_t>{});

        // Input changes the fallback learns of reach the idle loop.
        QSignalSpy wakes(&rig.unit, &UnitLibrary::inputChanged);
        // Every row expects this wake, so the backend passes the fallback's signal on even while
        // the driver serves.
        fallback->setSensorByte(0xfe);
        QCOMPARE(wakes.size(), 1);
    }

    // Whether the idle loop may rely on inputChanged() or must read the pins
    // often: a node counts only while it is watched.
    void reportsInputChanges_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<bool>("withFallback");
        QTest::addColumn<bool>("reports");
        // With no unit there is nothing to miss; an open node counts only while watched, and Rig
        // switches watching off; with the fallback the answer is the fallback's own.
        QTest::newRow("no unit: nothing to miss") << QStringList{} << false << true;
        QTest::newRow("unwatched node") << QStringList{"iowarrior0:0"} << false << false;
        QTest::newRow("fallback: as the fallback") << QStringList{} << true << false;
    }
    void reportsInputChanges()
    {
        QFETCH(QStringList, nodes);
        QFETCH(bool, withFallback);
        QFETCH(bool, reports);
        Rig rig;
        for (const QString &node : nodes)
            rig.driver->add(node);
        // A fallback like hidapi, which learns of no change by itself.
        struct UnreportingUnit : RecordingUnit
        {
            bool reportsInputChanges() const override { return false; }
        };
        if (withFallback)
            rig.unit.setFallback(std::make_unique<UnreportingUnit>());
        // Opening the units first makes the answer reflect what is in use.
        UnitAccess access(rig.unit);
        QCOMPARE(rig.unit.reportsInputChanges(), reports);
    }

    // Nodes that appear while the fallback serves are used from the first scan one interval later;
    // the write then goes to the node, low byte first, and the fallback gets nothing.
    void driverTakesOverFromFallback()
    {
        Rig rig;
        auto owned = std::make_unique<RecordingUnit>();
        RecordingUnit *fallback = owned.get();
        rig.unit.setFallback(std::move(owned));
        QVERIFY(rig.unit.openUnits() != 0);
        QVERIFY(rig.unit.usesFallback());

        // The driver is loaded and makes its nodes: used from the next scan on.
        rig.driver->add(QStringLiteral("iowarrior0:0"));
        rig.clock.advance(LinuxIoWarrior::kRescanIntervalMs);
        {
            UnitAccess access(rig.unit);
            QVERIFY(access.attached());
            access.write(0xffc0ffff);
        }
        QVERIFY(!rig.unit.usesFallback());
        QCOMPARE(rig.driver->byName(QStringLiteral("iowarrior0"))->written,
                 QVector<QByteArray>{QByteArray::fromHex("ffffc0ff")});
        QVERIFY(fallback->values().isEmpty());
    }

    // Checks the two driver request numbers on 64-bit x86 and ARM Linux; other platforms skip the
    // test.
    void driverRequestNumbers()
    {
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
        QCOMPARE(qulonglong(iowReadRequest()), 0x4008c002ull);
        QCOMPARE(qulonglong(iowInfoRequest()), 0x8028c003ull);
#else
        QSKIP("request numbers checked on 64-bit x86 and ARM Linux");
#endif
    }
};

QTEST_GUILESS_MAIN(TestLinuxIoWarrior)
#include "test_linuxiowarrior.moc"
