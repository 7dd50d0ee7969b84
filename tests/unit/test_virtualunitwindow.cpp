// The virtual unit's window: it shows what the unit receives and drives the
// unit's sensors, plug state and product, through real widget events.

#include "unit/iowarrior.h"
#include "unit/outputvalues.h"
#include "unit/virtualunit.h"
#include "unit/virtualunitwindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QtTest>

using namespace unit;

namespace {

// The numbers of the lit lamps, e.g. "14".
QString litLamps(const std::array<OutputLamp *, 8> &lamps)
{
    // Lamp i is numbered i + 1, and lit lamps are listed in ascending order, so two strings
    // compare as sets.
    QString lit;
    for (int i = 0; i < 8; ++i)
        if (lamps[size_t(i)]->isLit())
            lit += QString::number(i + 1);
    return lit;
}

// The same numbering is used for sensors, with active standing for lit.
QString activeSensors(const VirtualUnitWindow &w)
{
    QString active;
    for (int i = 0; i < 8; ++i)
        if (w.Sensor[size_t(i)]->isActive())
            active += QString::number(i + 1);
    return active;
}

// Latched sensors are the ones whose Halten box is checked, whether it got there by the box or by
// a right click.
QString latchedSensors(const VirtualUnitWindow &w)
{
    QString latched;
    for (int i = 0; i < 8; ++i)
        if (w.Halten[size_t(i)]->isChecked())
            latched += QString::number(i + 1);
    return latched;
}

struct PaintCounter : QObject
{
    int paints = 0;
    // Paint events on the watched widgets are counted; returning false lets each one through, so
    // painting happens as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// unit is declared before window, so it is built first and destroyed last, and the window never
// outlives the unit it was given.
struct Shown
{
    Shown() : window(unit)
    {
        window.show();
        // Mouse and key events need an exposed window; if exposure fails the test only warns and
        // goes on.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("window not exposed");
    }
    VirtualUnit unit;
    VirtualUnitWindow window;
};

} // namespace

class TestVirtualUnitWindow : public QObject
{
    Q_OBJECT
private slots:
    void showsWhatTheUnitReceives_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("segments");
        QTest::addColumn<QString>("port1");
        QTest::addColumn<QString>("port3");
        // segments lists the lit segment letters, with "." for the point; port1 and port3 list the
        // lit lamps.
        QTest::newRow("E, all off") << 0x1500 << 0xff86ffffu << "adefg" << "" << "";
        QTest::newRow("0, all off") << 0x1500 << 0xffc0ffffu << "abcdef" << "" << "";
        QTest::newRow("3 with point, actuator 3") << 0x1500 << 0xfb30fbffu << "abcdg." << "3" << "3";
        QTest::newRow("8 with point, actuator 8") << 0x1500 << 0x7f007fffu << "abcdefg." << "8" << "8";
        QTest::newRow("one ring segment") << 0x1500 << 0xfff7ffffu << "d" << "" << "";
        QTest::newRow("banks differ")
            << 0x1500 << composeValue(0xff, 0xf6, 0x19, 0x7e) << "bcfg." << "14" << "18";
        // Lamp bytes of 00 light all eight lamps, while the display byte ff lights no segment: a
        // cleared bit lights its output.
        QTest::newRow("every output on") << 0x1500 << 0x00ff00ffu << "" << "12345678" << "12345678";
        // The value is the same as in the row "3 with point"; for an IO-Warrior 24 only port 1's
        // lamp stays lit, and the display and port 3 stay dark.
        QTest::newRow("IO-Warrior 24: only port 1 arrives") << 0x1501 << 0xfb30fbffu << "" << "3" << "";
    }
    void showsWhatTheUnitReceives()
    {
        QFETCH(int, product);
        QFETCH(uint, value);
        QFETCH(QString, segments);
        QFETCH(QString, port1);
        QFETCH(QString, port3);
        Shown s;
        s.unit.setProduct(std::uint16_t(product));
        UnitAccess(s.unit).write(0xff88ffff); // something else first: the window must follow
        UnitAccess(s.unit).write(value);
        QCOMPARE(s.window.Anzeige->litSegments(), segments);
        QCOMPARE(litLamps(s.window.Port1), port1);
        QCOMPARE(litLamps(s.window.Port3), port3);
    }

    // The start page writes many reports a second; the window repaints only
    // when one of them changes what it shows.
    void repaintsOnlyWhenTheOutputChanges()
    {
        Shown s;
        PaintCounter counter;
        s.window.Anzeige->installEventFilter(&counter);
        for (OutputLamp *lamp : s.window.Port1)
            lamp->installEventFilter(&counter);
        // The first write changes what is shown, and its paints are processed and then discarded
        // by setting the count to zero.
        UnitAccess(s.unit).write(0xfb30fbff);
        QCoreApplication::processEvents();
        counter.paints = 0;
        // Twenty identical writes, each followed by event processing, must not cause a single
        // paint.
        for (int i = 0; i < 20; ++i) {
            UnitAccess(s.unit).write(0xfb30fbff);
            QCoreApplication::processEvents();
        }
        QCOMPARE(counter.paints, 0);
        UnitAccess(s.unit).write(0xfd24fdff);
        QCoreApplication::processEvents();
        QVERIFY(counter.paints > 0);
    }

    void unpluggingDarkensEverything()
    {
        Shown s;
        UnitAccess(s.unit).write(0xfb30fbff);
        // Clicking the plug switch unplugs the unit, and everything the last report lit must go
        // dark.
        QTest::mouseClick(s.window.Angeschlossen, Qt::LeftButton);
        QVERIFY(!s.unit.isPlugged());
        QCOMPARE(s.window.Anzeige->litSegments(), QString());
        QCOMPARE(litLamps(s.window.Port1) + litLamps(s.window.Port3), QString());
        QTest::mouseClick(s.window.Angeschlossen, Qt::LeftButton);
        QVERIFY(s.unit.isPlugged());

        // Unplugged from outside: the switch follows.
        s.unit.setPlugged(false);
        QVERIFY(!s.window.Angeschlossen->isChecked());
        s.unit.setPlugged(true);
        QVERIFY(s.window.Angeschlossen->isChecked());
    }

    void aSensorIsActiveWhileHeld()
    {
        Shown s;
        // Sensor[i] clears bit i of the sensor byte while it is held: index 2 gives 0xfb and shows
        // as sensor "3".
        QTest::mousePress(s.window.Sensor[2], Qt::LeftButton);
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xfb));
        QCOMPARE(activeSensors(s.window), QString("3"));
        QTest::mouseRelease(s.window.Sensor[2], Qt::LeftButton);
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xff));
        QCOMPARE(activeSensors(s.window), QString());

        // A window that goes away lets go of the sensor.
        QTest::mousePress(s.window.Sensor[7], Qt::LeftButton);
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0x7f));
        // Hiding the window while Sensor[7] is still pressed must release it, putting the byte
        // back from 0x7f to 0xff.
        s.window.hide();
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xff));
    }

    void latchedSensorsStayActiveTogether()
    {
        Shown s;
        QTest::mouseClick(s.window.Sensor[0], Qt::RightButton);   // latch by right click
        QTest::mouseClick(s.window.Halten[1], Qt::LeftButton);    // latch by the box
        // Bits 0 and 1 are cleared, one latched by right click and one by its box: 0xff becomes
        // 0xfc.
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xfc));
        QCOMPARE(latchedSensors(s.window), QString("12"));

        // Holding a third one adds it; letting go leaves the latched ones.
        QTest::mousePress(s.window.Sensor[2], Qt::LeftButton);
        // Holding sensor 3 clears bit 2 as well: 0xfc becomes 0xf8.
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xf8));
        QTest::mouseRelease(s.window.Sensor[2], Qt::LeftButton);
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xfc));

        // Clicking a latched sensor does not release it.
        QTest::mouseClick(s.window.Sensor[1], Qt::LeftButton);
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xfc));

        // Right click again and the box release them.
        QTest::mouseClick(s.window.Sensor[0], Qt::RightButton);
        // Releasing sensor 1 sets bit 0 again, so only bit 1 stays cleared: 0xfd.
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xfd));
        QTest::mouseClick(s.window.Halten[1], Qt::LeftButton);
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xff));
        QCOMPARE(latchedSensors(s.window) + activeSensors(s.window), QString());
    }

    void sensorsSetFromOutsideShowAsLatched()
    {
        Shown s;
        // 0xee has bits 0 and 4 cleared, so sensors 1 and 5 must show both as active and as
        // latched.
        s.unit.setSensorByte(0xee);
        QCOMPARE(activeSensors(s.window), QString("15"));
        QCOMPARE(latchedSensors(s.window), QString("15"));
        // Unchecking sensor 1's box sets bit 0 again: 0xee becomes 0xef.
        QTest::mouseClick(s.window.Halten[0], Qt::LeftButton);
        QCOMPARE(s.unit.sensorByte(), std::uint8_t(0xef));
        s.unit.setSensorByte(0xff);
        QCOMPARE(latchedSensors(s.window) + activeSensors(s.window), QString());
    }

    void productSelector()
    {
        Shown s;
        QCOMPARE(s.window.Produkt->currentIndex(), 0);
        s.window.Produkt->setFocus();
        // Each Down moves one entry: index 0 is the IO-Warrior 40, then the 24, then the entry for
        // other products.
        QTest::keyClick(s.window.Produkt, Qt::Key_Down);
        QCOMPARE(s.unit.product(), kProductIoWarrior24);
        QTest::keyClick(s.window.Produkt, Qt::Key_Down);
        QCOMPARE(s.unit.product(), VirtualUnitWindow::kOtherProduct);

        // Another id set from outside is shown and offered again later.
        s.unit.setProduct(0xbeef);
        QCOMPARE(s.window.Produkt->currentIndex(), 2);
        QVERIFY(s.window.Produkt->currentText().contains("BEEF"));
        s.window.selectProduct(0);
        QCOMPARE(s.unit.product(), kProductIoWarrior40);
        QCOMPARE(s.window.Produkt->currentIndex(), 0);
        s.window.selectProduct(2);
        QCOMPARE(s.unit.product(), std::uint16_t(0xbeef));
    }

    void serialNumberShown()
    {
        Shown s;
        QVERIFY(s.window.Seriennummer->text().contains(s.unit.serial()));
        s.unit.setSerial("00C0FFEE");
        QVERIFY(s.window.Seriennummer->text().contains("00C0FFEE"));
    }

    void everyControlHasItsOwnAccessibleName()
    {
        VirtualUnit unit;
        VirtualUnitWindow w(unit);
        QSet<QString> names;
        QList<QWidget *> controls;
        // findChildren searches the whole widget tree; only buttons, combo boxes, lamps and the
        // display count as controls, and the window does not need to be shown.
        for (QWidget *child : w.findChildren<QWidget *>())
            if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QComboBox *>(child)
                || qobject_cast<OutputLamp *>(child) || qobject_cast<SevenSegmentDisplay *>(child))
                controls << child;
        // 35 in total; each control needs a name that is not empty and that no other control has,
        // and a failure is reported by object name.
        QCOMPARE(controls.size(), 1 + 16 + 8 + 8 + 1 + 1); // display, lamps, sensors, latches, plug, product
        for (QWidget *control : controls) {
            const QString name = control->accessibleName();
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names << name;
        }
    }

    void placedBesideTheOtherWindow_data()
    {
        QTest::addColumn<bool>("otherAtRightEdge");
        QTest::newRow("room on the right") << false;
        QTest::newRow("other window at the right edge") << true;
    }
    void placedBesideTheOtherWindow()
    {
        QFETCH(bool, otherAtRightEdge);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget other;
        other.resize(200, 150);
        // On the right edge the window ends exactly at screen.right(), because QRect::right() is
        // left + width - 1; the window must then find room elsewhere.
        other.move(otherAtRightEdge ? screen.right() + 1 - 200 : screen.left(), screen.top() + 20);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        VirtualUnit unit;
        VirtualUnitWindow w(unit);
        w.showBesides(&other);
        QVERIFY(!w.isHidden());
        // The window must not overlap the other one and must lie wholly inside the available
        // screen area.
        QVERIFY(!w.frameGeometry().intersects(other.frameGeometry()));
        QVERIFY(screen.contains(w.frameGeometry()));
    }
};

// QTEST_MAIN creates a full QApplication here, because this test makes widgets.
QTEST_MAIN(TestVirtualUnitWindow)
#include "test_virtualunitwindow.moc"
