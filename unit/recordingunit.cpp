/*
 * Counts the calls made on a VirtualUnit and keeps each accepted report with the output value
 * after it, so tests can check what was written and how often the unit was opened and closed.
 */
#include "unit/recordingunit.h"

namespace unit {

RecordingUnit::RecordingUnit(QObject *parent) : VirtualUnit(parent) {}

Handle RecordingUnit::openUnits()
{
    ++opens;
    return VirtualUnit::openUnits();
}

std::uint16_t RecordingUnit::productId(Handle handle)
{
    ++productQueries;
    return VirtualUnit::productId(handle);
}

int RecordingUnit::writeReport(Handle handle, int pipe, const std::uint8_t *report, int length)
{
    ++writeCalls;
    const int written = VirtualUnit::writeReport(handle, pipe, report, length);
    // Only writes that the virtual unit accepted are recorded.
    if (written > 0)
        reports.push_back({outputValue(), QByteArray(reinterpret_cast<const char *>(report), length)});
    return written;
}

void RecordingUnit::closeUnits(Handle handle)
{
    // A close with handle 0 is passed on but not counted.
    if (handle != 0)
        ++closes;
    VirtualUnit::closeUnits(handle);
}

QVector<std::uint32_t> RecordingUnit::values() const
{
    QVector<std::uint32_t> out;
    for (const Report &r : reports)
        out.push_back(r.value);
    return out;
}

void RecordingUnit::clear()
{
    reports.clear();
    opens = closes = productQueries = writeCalls = 0;
}

} // namespace unit
