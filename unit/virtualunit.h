#pragma once
// The virtual unit: a simulated IO-Warrior 40 (switchable to a 24, to another
// product id and to "not attached"). Its window and its trace are separate;
// this class is only the device.

#include "unit/unitlibrary.h"

#include <cstdint>

namespace unit {

class VirtualUnit : public UnitLibrary
{
    Q_OBJECT
public:
    explicit VirtualUnit(QObject *parent = nullptr);

    Handle openUnits() override;
    Handle unitHandle(int number) override;
    std::uint16_t productId(Handle handle) override;
    int writeReport(Handle handle, int pipe, const std::uint8_t *report, int length) override;
    bool readPinsImmediate(Handle handle, std::uint32_t *value) override;
    QString serialNumber(Handle handle) override;
    int unitCount() override;
    void closeUnits(Handle handle) override;
    bool reportsInputChanges() const override { return true; }

    bool isPlugged() const { return plugged_; }
    std::uint16_t product() const { return product_; }
    QString serial() const { return serial_; }
    std::uint8_t sensorByte() const { return sensorByte_; }
    // The port bytes as last written (0xff for ports never written).
    std::uint32_t outputValue() const { return output_; }

public slots:
    void setPlugged(bool plugged);
    void setProduct(std::uint16_t productId);
    void setSerial(const QString &serial);
    // Port-0 input byte, active low: 0xff = no sensor active.
    void setSensorByte(std::uint8_t byte);

signals:
    // Every report that reached the unit, as its output value (unwritten
    // ports 0xff) and its length in bytes.
    void reportWritten(std::uint32_t value, int length);
    void outputChanged(std::uint32_t value);
    void stateChanged();

protected:
    static constexpr Handle kHandle = 0x5a4f5231;
    bool plugged_ = true;
    std::uint16_t product_ = kProductIoWarrior40;
    QString serial_ = QStringLiteral("0000A1F7");
    std::uint8_t sensorByte_ = 0xff;
    std::uint32_t output_ = 0xffffffff;
    int openCount_ = 0;
};

} // namespace unit
