/*
 * Simulates a single unit behind the UnitLibrary interface, using only its fields. Every query
 * answers only for the one handle kHandle and only while plugged_ is set. An accepted report
 * becomes the 32-bit output value and emits reportWritten; outputChanged follows only when the
 * value changes. The setters emit stateChanged, and plug and sensor changes also emit
 * inputChanged, which reportsInputChanges() announces.
 */
#include "unit/virtualunit.h"

namespace unit {

VirtualUnit::VirtualUnit(QObject *parent) : UnitLibrary(parent) {}

Handle VirtualUnit::openUnits()
{
    if (!plugged_)
        return 0;
    ++openCount_;
    return kHandle;
}

Handle VirtualUnit::unitHandle(int number)
{
    return plugged_ && number == 1 ? kHandle : 0;
}

std::uint16_t VirtualUnit::productId(Handle handle)
{
    return plugged_ && handle == kHandle ? product_ : 0;
}

int VirtualUnit::writeReport(Handle handle, int pipe, const std::uint8_t *report, int length)
{
    // Only report id 0 on pipe 0 is accepted. Anything else returns 0 bytes written and emits
    // nothing.
    if (!plugged_ || handle != kHandle || pipe != 0 || report[0] != 0)
        return 0;
    // The length must be the report id plus one byte per port: 3 for an IO-Warrior 24 and 5 for
    // any other product.
    const int ports = product_ == kProductIoWarrior24 ? 2 : 4;
    if (length != ports + 1)
        return 0;
    std::uint32_t value = 0xffffffff;
    // Each byte replaces its port's byte in an all-ones value, so ports an IO-Warrior 24 lacks
    // stay 0xff. Bytes 12 34 give 0xffff3412.
    for (int i = 0; i < ports; ++i)
        value = (value & ~(0xffu << (8 * i))) | std::uint32_t(report[i + 1]) << (8 * i);
    const bool changed = value != output_;
    output_ = value;
    emit reportWritten(value, length);
    if (changed)
        emit outputChanged(value);
    return length;
}

bool VirtualUnit::readPinsImmediate(Handle handle, std::uint32_t *value)
{
    if (!plugged_ || handle != kHandle)
        return false;
    // Output pins read back as written; port 0 carries the sensors.
    *value = (output_ & 0xffffff00u) | sensorByte_;
    return true;
}

QString VirtualUnit::serialNumber(Handle handle)
{
    return plugged_ && handle == kHandle ? serial_ : QString();
}

int VirtualUnit::unitCount()
{
    return plugged_ ? 1 : 0;
}

void VirtualUnit::closeUnits(Handle handle)
{
    // The count never drops below zero, even after extra closes.
    if (handle == kHandle && openCount_ > 0)
        --openCount_;
}

void VirtualUnit::setPlugged(bool plugged)
{
    if (plugged_ == plugged)
        return;
    plugged_ = plugged;
    if (!plugged) {
        // Unplugging resets every port to 0xff and announces it, so displays go dark.
        output_ = 0xffffffff;
        emit outputChanged(output_);
    }
    emit stateChanged();
    emit inputChanged();
}

void VirtualUnit::setProduct(std::uint16_t productId)
{
    product_ = productId;
    emit stateChanged();
}

void VirtualUnit::setSerial(const QString &serial)
{
    serial_ = serial;
    emit stateChanged();
}

void VirtualUnit::setSensorByte(std::uint8_t byte)
{
    if (sensorByte_ == byte)
        return;
    sensorByte_ = byte;
    emit stateChanged();
    emit inputChanged();
}

} // namespace unit
