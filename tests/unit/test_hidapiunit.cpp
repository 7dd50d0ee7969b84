// The hidapi backend against a fake hidapi: which interface becomes unit 1,
// the report handed to hid_write, the pin word from the get-report request,
// unplugging and the bounded rescan, zero and stale handles.

#include "shell/programclock.h"
#include "unit/hidapiunit.h"
#include "unit/iowarrior.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

using namespace unit;

namespace {

// One interface as the fake hidapi sees it. The fake hands out the address of this struct as the
// device, so each call finds its state again by casting back.
struct FakeDevice
{
    HidInterfaceEntry entry;
    bool present = true;     // false: unplugged, every call fails
    bool openFails = false;
    bool isOpen = false;
    QString serial;          // what the serial-number request answers
    bool writeFails = false;
    QByteArray inputAnswer;  // get-report answer, id byte first; empty = refused
    // queued holds input reports that readQueued hands out first come, first served. written holds
    // every report a successful write received.
    QVector<QByteArray> queued;
    QVector<QByteArray> written;
    // What the last getInputReport call asked for. It is recorded even when the call fails, so
    // tests can check the request itself.
    int requestLength = 0;
    int requestId = -1;
};

// Stands in for the hidapi calls. Enumeration lists present devices only, and only for kVendorId.
// The counters let tests check how often the backend enumerated and opened.
class FakeHid : public HidCalls
{
public:
    std::vector<std::unique_ptr<FakeDevice>> devices;
    int enumerations = 0;
    int opens = 0;

    // "1500:0:a" = product id (hex), interface number, path; ":fails" makes
    // its open fail.
    FakeDevice &add(const QString &description)
    {
        // For example, "1500:0:a:fails" gives product id 0x1500, interface 0, path "a", serial
        // "0000000A" and an open that fails. A missing field reads as empty or zero.
        const QStringList parts = description.split(QLatin1Char(':'));
        auto device = std::make_unique<FakeDevice>();
        device->entry.productId = std::uint16_t(parts.value(0).toUInt(nullptr, 16));
        device->entry.interfaceNumber = parts.value(1).toInt();
        device->entry.path = parts.value(2).toLatin1();
        device->entry.serial = QStringLiteral("0000") + parts.value(2).toUpper().rightJustified(4, QLatin1Char('0'));
        // The device answers the serial request with the enumerated serial until a test sets one
        // of them apart.
        device->serial = device->entry.serial;
        device->openFails = parts.contains(QLatin1String("fails"));
        devices.push_back(std::move(device));
        // The reference stays valid as devices grows, because each FakeDevice lives on the heap
        // behind its unique_ptr.
        return *devices.back();
    }
    // Only present devices count, so an unplugged path is not found. Of several present devices
    // with one path, the first added wins.
    FakeDevice *byPath(const QByteArray &path)
    {
        for (auto &device : devices)
            if (device->present && device->entry.path == path)
                return device.get();
        return nullptr;
    }
    // Paths the backend holds open, in the order added. Tests use it to see which interface became
    // unit 1 and that nothing else stays open.
    QByteArrayList openPaths() const
    {
        QByteArrayList paths;
        for (const auto &device : devices)
            if (device->isOpen)
                paths << device->entry.path;
        return paths;
    }

    // Counts every call, whatever the vendor id, so tests can bound how often the backend rescans.
    QVector<HidInterfaceEntry> enumerate(std::uint16_t vendorId) override
    {
        ++enumerations;
        QVector<HidInterfaceEntry> entries;
        for (const auto &device : devices)
            if (device->present && vendorId == kVendorId)
                entries << device->entry;
        return entries;
    }
    // Returns null for an absent path, a device marked to fail, or one already open. A second open
    // of the same interface therefore fails.
    Device open(const QByteArray &path) override
    {
        ++opens;
        FakeDevice *device = byPath(path);
        if (!device || device->openFails || device->isOpen)
            return nullptr;
        device->isOpen = true;
        return device;
    }
    // Closing a device that is not open fails the running test, so unbalanced closes in the
    // backend show up.
    void close(Device device) override
    {
        auto *fake = static_cast<FakeDevice *>(device);
        QVERIFY2(fake->isOpen, "closing a device that is not open");
        fake->isOpen = false;
    }
    // Returns -1 when the device is unplugged or told to fail. Otherwise it records the whole
    // report, id byte included, and reports every byte as written.
    int write(Device device, const std::uint8_t *data, int length) override
    {
        auto *fake = static_cast<FakeDevice *>(device);
        if (!fake->present || fake->writeFails)
            return -1;
        fake->written << QByteArray(reinterpret_cast<const char *>(data), length);
        return length;
    }
    // Records the length and the id the caller put in buffer[0] before answering. A refused or
    // unplugged request returns -1 and leaves buffer as it was. A longer answer is cut to length.
    int getInputReport(Device device, std::uint8_t *buffer, int length) override
    {
        auto *fake = static_cast<FakeDevice *>(device);
        fake->requestLength = length;
        fake->requestId = buffer[0];
        if (!fake->present || fake->inputAnswer.isEmpty())
            return -1;
        const int n = int(std::min<qsizetype>(fake->inputAnswer.size(), length));
        std::memcpy(buffer, fake->inputAnswer.constData(), size_t(n));
        return n;
    }
    // Queued reports come out even from an unplugged device. With none left, 0 means nothing yet
    // and -1 means the device is gone.
    int readQueued(Device device, std::uint8_t *buffer, int length) override
    {
        auto *fake = static_cast<FakeDevice *>(device);
        if (!fake->queued.isEmpty()) {
            const QByteArray report = fake->queued.takeFirst();
            const int n = int(std::min<qsizetype>(report.size(), length));
            std::memcpy(buffer, report.constData(), size_t(n));
            return n;
        }
        return fake->present ? 0 : -1;
    }
    // Answers even for an unplugged device. The test rows use an empty answer as a failed request.
    QString serialNumber(Device device) override
    {
        return static_cast<FakeDevice *>(device)->serial;
    }
};

// The unit owns the FakeHid through a unique_ptr, while hid stays a plain pointer the test
// inspects. clock is declared before unit, so it exists when the unit's time callback is built.
struct Rig
{
    FakeHid *hid = new FakeHid;
    ManualClock clock;
    HidApiUnit unit{std::unique_ptr<HidCalls>(hid), [this] { return clock.nowMs(); }};
};

// Preset in the word before a read. Finding it afterwards shows the backend left the word alone.
const std::uint32_t kUntouched = 0x12345678;

} // namespace

class TestHidApiUnit : public QObject
{
    Q_OBJECT
private slots:
    // The report is id 0, then the value's bytes lowest first. 0xff86ffff on an IO-Warrior 40
    // gives 00 ff ff 86 ff. The IO-Warrior 24 takes only the two low bytes: 0xfe79feff gives 00 ff
    // fe.
    void reportReachesHidWrite_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("IO-Warrior 40: report id 0 and four ports")
            << "1500:0:a" << 0xff86ffffu << QByteArray::fromHex("00ffff86ff");
        QTest::newRow("IO-Warrior 40: port 0 first")
            << "1500:0:a" << 0xfb30fbffu << QByteArray::fromHex("00fffb30fb");
        QTest::newRow("IO-Warrior 24: report id 0, ports 0 and 1")
            << "1501:0:a" << 0xfe79feffu << QByteArray::fromHex("00fffe");
    }
    // Write must return the report length, id byte included: 5 for the 40, 3 for the 24.
    void reportReachesHidWrite()
    {
        QFETCH(QString, device);
        QFETCH(uint, value);
        QFETCH(QByteArray, bytes);
        Rig rig;
        FakeDevice &fake = rig.hid->add(device);

        IOWarrior writer(rig.unit);
        writer.handle = rig.unit.openUnits();
        QVERIFY(writer.handle != 0);
        QCOMPARE(writer.Write(value), int(bytes.size()));
        QCOMPARE(fake.written, QVector<QByteArray>{bytes});
    }

    // Device strings are parsed as in FakeHid::add. The rows expect interface 0 of product 0x1500
    // or 0x1501 to become a unit and other product ids to be passed over. The count still includes
    // a unit whose open fails.
    void chooseInterface_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QByteArray>("unit1"); // path of unit 1, empty = no unit
        QTest::addColumn<int>("count");
        QTest::newRow("pin interface, not the special-mode one")
            << QStringList{"1500:1:s", "1500:0:p"} << QByteArray("p") << 1;
        QTest::newRow("IO-Warrior 24") << QStringList{"1501:1:s", "1501:0:p"} << QByteArray("p") << 1;
        QTest::newRow("the vendor's other devices passed over")
            << QStringList{"1113:0:j", "1500:0:p"} << QByteArray("p") << 1;
        QTest::newRow("only other devices") << QStringList{"1113:0:j", "1503:0:k"} << QByteArray() << 0;
        QTest::newRow("two units: the first")
            << QStringList{"1500:0:a", "1500:1:a1", "1501:0:b"} << QByteArray("a") << 2;
        QTest::newRow("first cannot be opened")
            << QStringList{"1500:0:a:fails", "1501:0:b"} << QByteArray("b") << 2;
        QTest::newRow("none") << QStringList{} << QByteArray() << 0;
    }
    void chooseInterface()
    {
        QFETCH(QStringList, devices);
        QFETCH(QByteArray, unit1);
        QFETCH(int, count);
        Rig rig;
        for (const QString &device : devices)
            rig.hid->add(device);

        // The handle of unit 1 is expected, 0 when there is none. unitHandle(1) must agree with
        // it, and only the chosen path may be left open.
        const Handle handle = rig.unit.openUnits();
        QCOMPARE(handle != 0, !unit1.isEmpty());
        QCOMPARE(rig.unit.unitHandle(1), handle);
        QCOMPARE(rig.unit.unitCount(), count);
        QCOMPARE(rig.hid->openPaths(), unit1.isEmpty() ? QByteArrayList() : QByteArrayList{unit1});
        if (!unit1.isEmpty())
            QCOMPARE(rig.unit.productId(handle), rig.hid->byPath(unit1)->entry.productId);
    }

    // asked is the device's answer, listed is what the enumeration carried. An empty answer falls
    // back to the listed serial, and with both empty the result is empty.
    void serialNumber_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("serial");
        QTest::newRow("from the device") << "0000A1F7" << "0000A1F7" << "0000A1F7";
        QTest::newRow("request fails: from the enumeration") << "" << "00001B2C" << "00001B2C";
        QTest::newRow("none at all") << "" << "" << "";
    }
    void serialNumber()
    {
        QFETCH(QString, asked);
        QFETCH(QString, listed);
        QFETCH(QString, serial);
        Rig rig;
        FakeDevice &fake = rig.hid->add(QStringLiteral("1500:0:p"));
        fake.serial = asked;
        fake.entry.serial = listed;

        // Nothing is opened beforehand; the access alone must reach the device.
        UnitAccess access(rig.unit);
        QCOMPARE(access.serialNumber(), serial);
    }

    // The get-report answer 00 fe ff 7f 00 is id 0, then ports lowest first, giving 0x007ffffe.
    // The 24 answers 00 fd 12, and its missing ports read 0xff: 0xffff12fd. A refused request
    // falls back to a queued input report without an id byte, so f7 ff ff ff gives 0xfffffff7.
    void pinWord_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("inputReport"); // queued before
        QTest::addColumn<int>("requestLength");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("value");
        QTest::newRow("IO-Warrior 40: port 0 in the low byte")
            << "1500:0:p" << QByteArray::fromHex("00feff7f00") << QByteArray() << 5 << true << 0x007ffffeu;
        QTest::newRow("IO-Warrior 24: ports it lacks read 0xff")
            << "1501:0:p" << QByteArray::fromHex("00fd12") << QByteArray() << 3 << true << 0xffff12fdu;
        QTest::newRow("request refused, no input report yet: unchanged")
            << "1500:0:p" << QByteArray() << QByteArray() << 5 << false << kUntouched;
        QTest::newRow("request refused: the last input report")
            << "1500:0:p" << QByteArray() << QByteArray::fromHex("f7ffffff") << 5 << true << 0xfffffff7u;
    }
    void pinWord()
    {
        QFETCH(QString, device);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, inputReport);
        QFETCH(int, requestLength);
        QFETCH(bool, ok);
        QFETCH(uint, value);
        Rig rig;
        FakeDevice &fake = rig.hid->add(device);
        fake.inputAnswer = answer;
        if (!inputReport.isEmpty())
            fake.queued << inputReport;

        const Handle handle = rig.unit.openUnits();
        std::uint32_t word = kUntouched;
        QCOMPARE(rig.unit.readPinsImmediate(handle, &word), ok);
        QCOMPARE(word, std::uint32_t(value));
        // The request must carry report id 0 and ask for 5 bytes on the 40 or 3 on the 24,
        // whatever the outcome.
        QCOMPARE(fake.requestId, 0);
        QCOMPARE(fake.requestLength, requestLength);
    }

    // step is where the loss is noticed: at the next open, a write or a pin read. A failed write
    // on a present device must not drop the unit.
    void unplug_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("next open") << "open" << false << true;
        QTest::newRow("write: device gone") << "write" << false << true;
        QTest::newRow("write fails, device still there") << "write" << true << false;
        QTest::newRow("pin read: device gone") << "read pins" << false << true;
    }
    void unplug()
    {
        QFETCH(QString, step);
        QFETCH(bool, present);
        QFETCH(bool, dropped);
        Rig rig;
        FakeDevice &fake = rig.hid->add(QStringLiteral("1500:0:p"));
        fake.inputAnswer = QByteArray::fromHex("00ffffffff");
        const Handle before = rig.unit.openUnits();
        QVERIFY(before != 0);
        rig.clock.advance(10 * HidApiUnit::kRescanIntervalMs); // long in use
        fake.present = present;
        // Writes fail in every row, so the write rows differ only in whether the device is still
        // present.
        fake.writeFails = true;

        if (step == QLatin1String("write")) {
            IOWarrior writer(rig.unit);
            writer.handle = before;
            writer.borrowed = 1;
            QCOMPARE(writer.Write(0xffc0ffff), 0);
        }
        std::uint32_t word = kUntouched;
        if (step == QLatin1String("read pins")) {
            QVERIFY(!rig.unit.readPinsImmediate(before, &word));
            QCOMPARE(word, kUntouched);
        }
        // In the row that keeps the unit, the next open must hand back the same handle.
        rig.unit.closeUnits(before);

        if (!dropped) {
            QCOMPARE(rig.unit.openUnits(), before);
            return;
        }
        // A fresh device at the same path appears at once. Even so, the first open after the drop
        // finds nothing, because the rescan waits out its interval.
        rig.hid->add(QStringLiteral("1500:0:p"));
        const int enumerations = rig.hid->enumerations;
        QCOMPARE(rig.unit.openUnits(), Handle(0));
        QVERIFY(rig.hid->openPaths().isEmpty());

        // Plugged in again: found at the first enumeration after the interval.
        rig.clock.advance(HidApiUnit::kRescanIntervalMs - 1);
        QCOMPARE(rig.unit.openUnits(), Handle(0));
        QCOMPARE(rig.hid->enumerations, enumerations);
        rig.clock.advance(1);
        const Handle after = rig.unit.openUnits();
        QVERIFY(after != 0);
        // A replugged device gets a new handle, so a handle from before cannot reach it.
        QVERIFY(after != before);
    }

    // The only device fails to open, so no unit is ever found. Over 3 s in 10 ms steps, one
    // enumeration happens at the start and one more per interval. With a 500 ms interval, t = 1200
    // would give 3.
    void enumeratesBoundedWithoutUnit()
    {
        Rig rig;
        rig.hid->add(QStringLiteral("1500:0:p:fails"));
        for (double t = 0; t < 3000; t += 10) {
            rig.clock.set(t);
            QCOMPARE(rig.unit.openUnits(), Handle(0));
            QCOMPARE(rig.hid->enumerations, 1 + int(t / HidApiUnit::kRescanIntervalMs));
        }
    }

    // Over 200 accesses, 10 ms apart, the one open device is reused: one enumeration, one open,
    // and every write arrives.
    void deviceStaysOpenAcrossAccesses()
    {
        Rig rig;
        FakeDevice &fake = rig.hid->add(QStringLiteral("1500:0:p"));
        for (int pass = 0; pass < 200; ++pass) {
            rig.clock.advance(10);
            UnitAccess access(rig.unit);
            QVERIFY(access.attached());
            access.write(0xff86ffff);
        }
        QCOMPARE(rig.hid->enumerations, 1);
        QCOMPARE(rig.hid->opens, 1);
        QCOMPARE(fake.written.size(), 200);
    }

    void zeroAndStaleHandlesAreHarmless_data()
    {
        QTest::addColumn<bool>("stale");
        QTest::newRow("zero handle") << false;
        QTest::newRow("handle from before a replug") << true;
    }
    // Neither a zero handle nor one from before an unplug and replug may reach any device. Reads
    // fail and leave the word alone, product id and serial come back empty, and writes return 0.
    void zeroAndStaleHandlesAreHarmless()
    {
        QFETCH(bool, stale);
        Rig rig;
        rig.hid->add(QStringLiteral("1500:0:p"));
        Handle handle = 0;
        if (stale) {
            handle = rig.unit.openUnits();
            rig.hid->byPath("p")->present = false;
            // Once unplugged, the next open finds nothing.
            QCOMPARE(rig.unit.openUnits(), Handle(0));
            // The replugged device answers pin reads. So a read through the stale handle that
            // fails shows the handle was refused, not the device.
            rig.hid->add(QStringLiteral("1500:0:p")).inputAnswer = QByteArray::fromHex("0000000000");
            rig.clock.advance(HidApiUnit::kRescanIntervalMs);
            QVERIFY(rig.unit.openUnits() != 0);
        }
        std::uint32_t word = kUntouched;
        QVERIFY(!rig.unit.readPinsImmediate(handle, &word));
        QCOMPARE(word, kUntouched);
        QCOMPARE(rig.unit.productId(handle), std::uint16_t(0));
        const std::uint8_t report[5] = {0, 0xff, 0xff, 0x86, 0xff};
        QCOMPARE(rig.unit.writeReport(handle, 0, report, 5), 0);
        QCOMPARE(rig.unit.serialNumber(handle), QString());
        // No device, old or new, may have received a report.
        for (const auto &device : rig.hid->devices)
            QVERIFY(device->written.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHidApiUnit)
#include "test_hidapiunit.moc"
