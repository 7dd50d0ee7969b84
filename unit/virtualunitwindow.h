#pragma once
// The virtual unit's own window: the seven-segment digit of port 2, the
// sixteen output lamps of ports 1 and 3, eight sensor buttons for port 0, the
// plug switch, the product and the serial number.
//
// The window follows the unit: it changes only when the unit reports a change
// (no timers), so it costs nothing while the unit is at rest.

#include <QPushButton>
#include <QWidget>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;

namespace unit {
class VirtualUnit;

// A seven-segment digit with decimal point, drawn from a port-2 byte
// (a 0 bit lights a segment: bit 0 = a … bit 6 = g, bit 7 = point).
class SevenSegmentDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit SevenSegmentDisplay(QWidget *parent = nullptr);

    std::uint8_t code() const { return code_; }
    void setCode(std::uint8_t code);
    // Segment 0 … 6 = a … g, 7 = point.
    bool segmentLit(int segment) const { return !(code_ & (1u << segment)); }
    // The lit segments as letters, "." for the point, e.g. "adefg".
    QString litSegments() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint8_t code_ = 0xff;
};

// One output lamp.
class OutputLamp : public QWidget
{
    Q_OBJECT
public:
    explicit OutputLamp(QWidget *parent = nullptr);

    bool isLit() const { return lit_; }
    void setLit(bool lit);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool lit_ = false;
};

// A sensor button: active while the left button (or the space key) holds it
// down; a right click latches or releases it.
class SensorButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    bool isActive() const { return active_; }
    void setActive(bool active);

    QSize sizeHint() const override;

signals:
    void latchToggled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool active_ = false;
};

class VirtualUnitWindow : public QWidget
{
    Q_OBJECT
public:
    explicit VirtualUnitWindow(VirtualUnit &unit, QWidget *parent = nullptr);

    // Shows the window beside the given one (right of it where the screen
    // has room, otherwise left), without taking the focus from it.
    void showBesides(QWidget *other);

    // What the controls do, callable without clicking. n = 1 … 8.
    void pressSensor(int n);
    void releaseSensor(int n);
    void setSensorLatched(int n, bool latched);
    void toggleSensorLatch(int n);
    void setPlugged(bool plugged);
    // Index into the product selector: IO-Warrior 40, IO-Warrior 24, another.
    void selectProduct(int index);

    // The product id offered as "another product" until one is set from outside.
    static constexpr std::uint16_t kOtherProduct = 0x1502;

    SevenSegmentDisplay *Anzeige = nullptr;
    std::array<OutputLamp *, 8> Port1{};
    std::array<OutputLamp *, 8> Port3{};
    std::array<SensorButton *, 8> Sensor{};
    std::array<QCheckBox *, 8> Halten{};
    QCheckBox *Angeschlossen = nullptr;
    QComboBox *Produkt = nullptr;
    QLabel *Seriennummer = nullptr;
    QLabel *Ausgabewert = nullptr;
    QLabel *Hinweis = nullptr;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    // The unit's output changed: digit, lamps and output value.
    void showOutput(std::uint32_t value);
    // Plug state, product, serial number or sensors changed.
    void showState();
    void applySensors();

    VirtualUnit &unit_;
    std::uint8_t held_ = 0;    // sensors held down, bit n-1 = sensor n
    std::uint8_t latched_ = 0; // sensors latched
};

} // namespace unit
