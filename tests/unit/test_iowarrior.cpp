// The output report, the owner/writer pattern and the output-value table.

#include "unit/iowarrior.h"
#include "unit/outputvalues.h"
#include "unit/recordingunit.h"

#include <QtTest>

using namespace unit;

// Drives UnitAccess and IOWarrior against a RecordingUnit, whose counts of opens, closes and
// product queries and whose list of sent reports show what reached the library. Each data-driven
// case pairs a _data method that adds columns and rows with a method of the same name that fetches
// them. The cases cover report length by product, per-writer caching of the product id, who closes
// the unit, a missing unit, and the helpers singleActuatorValue, ringValue and singleActiveSensor
// checked against fixed tables.
class TestIOWarrior : public QObject
{
    Q_OBJECT
private slots:
    // Report length follows the product id: a zero byte then four port bytes for 0x1500, a zero
    // byte then two for 0x1501, and no report at all for any other id.
    void reportBytesByProduct_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("IO-Warrior 40: five bytes") << 0x1500 << QByteArray::fromHex("00ffff86ff");
        QTest::newRow("IO-Warrior 24: three bytes") << 0x1501 << QByteArray::fromHex("00ffff");
        QTest::newRow("other product: nothing") << 0x1502 << QByteArray();
    }
    void reportBytesByProduct()
    {
        QFETCH(int, product);
        QFETCH(QByteArray, bytes);
        RecordingUnit lib;
        lib.setProduct(std::uint16_t(product));
        {
            UnitAccess access(lib);
            access.write(kShowSingle);
        }
        if (bytes.isEmpty()) {
            QVERIFY(lib.reports.isEmpty());
        } else {
            QCOMPARE(lib.reports.size(), 1);
            QCOMPARE(lib.reports[0].bytes, bytes);
        }
    }

    // A nonzero product id is cached per writer, so w's two writes cost one query; a zero answer
    // is not kept, so each write of none asks again, giving 1 + 2 = 3 queries.
    void productIdAskedOncePerObjectAndAgainAfterZero()
    {
        RecordingUnit lib;
        IOWarrior w(lib);
        w.handle = lib.openUnits();
        w.Write(kAllOff);
        w.Write(kAllOff);
        QCOMPARE(lib.productQueries, 1);

        IOWarrior none(lib);
        QCOMPARE(none.Write(kAllOff), 0);
        QCOMPARE(none.Write(kAllOff), 0);
        QCOMPARE(lib.productQueries, 3); // a zero answer is asked again
        w.Close();
    }

    // Only the access that opened the unit closes it, once at scope end; a borrowed writer's Close
    // neither calls the library's close nor clears its handle.
    void ownerClosesOnceAndBorrowedWriterNever()
    {
        RecordingUnit lib;
        {
            UnitAccess access(lib);
            QVERIFY(access.attached());
            access.write(kAllOff);
            QCOMPARE(lib.closes, 0);
        }
        QCOMPARE(lib.opens, 1);
        QCOMPARE(lib.closes, 1);

        IOWarrior borrowed(lib);
        borrowed.handle = 42;
        borrowed.borrowed = 1;
        borrowed.Close();
        QCOMPARE(borrowed.handle, Handle(42));
        QCOMPARE(lib.closes, 1);
    }

    void noUnitWritesNothingAndLeavesInputUnchanged()
    {
        RecordingUnit lib;
        lib.setPlugged(false);
        UnitAccess access(lib);
        QVERIFY(!access.attached());
        access.write(kAllOff);
        // A nonzero start value shows whether readInput touched the word.
        std::uint32_t input = 0x1234fe;
        access.readInput(input);
        QCOMPARE(input, std::uint32_t(0x1234fe));
        QVERIFY(lib.reports.isEmpty());
    }

    void outputValueTable()
    {
        const std::uint32_t byClick[8] = {0xfef9feff, 0xfda4fdff, 0xfbb0fbff, 0xf799f7ff,
                                          0xef92efff, 0xdf82dfff, 0xbfd8bfff, 0x7f807fff};
        const std::uint32_t byKey[8] = {0xfe79feff, 0xfd24fdff, 0xfb30fbff, 0xf719f7ff,
                                        0xef12efff, 0xdf02dfff, 0xbf58bfff, 0x7f007fff};
        for (int n = 1; n <= 8; ++n) {
            QCOMPARE(singleActuatorValue(n, false), byClick[n - 1]);
            QCOMPARE(singleActuatorValue(n, true), byKey[n - 1]);
        }
        const std::uint32_t ring[6] = {0xfff7ffff, 0xffefffff, 0xffdfffff,
                                       0xfffeffff, 0xfffdffff, 0xfffbffff};
        for (int k = 0; k < 6; ++k)
            QCOMPARE(ringValue(k), ring[k]);
    }

    // Input is active low in its low byte: exactly one clear bit names the sensor, bit 0 as sensor
    // 1. None, two or all clear give 0, and 0xabcdeff7 keeps only 0xf7, whose clear bit 3 gives
    // sensor 4.
    void singleActiveSensorRule_data()
    {
        QTest::addColumn<uint>("input");
        QTest::addColumn<int>("sensor");
        QTest::newRow("none") << 0xffu << 0;
        QTest::newRow("sensor 1") << 0xfeu << 1;
        QTest::newRow("sensor 8") << 0x7fu << 8;
        QTest::newRow("sensors 1 and 2") << 0xfcu << 0;
        QTest::newRow("all") << 0x00u << 0;
        QTest::newRow("high bytes ignored") << 0xabcdeff7u << 4;
    }
    void singleActiveSensorRule()
    {
        QFETCH(uint, input);
        QFETCH(int, sensor);
        QCOMPARE(singleActiveSensor(input), sensor);
    }
};

QTEST_GUILESS_MAIN(TestIOWarrior)
#include "test_iowarrior.moc"
