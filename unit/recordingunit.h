#pragma once
// A virtual unit that records every call, for tests and benchmarks.

#include "unit/virtualunit.h"

#include <QByteArray>
#include <QVector>

namespace unit {

class RecordingUnit : public VirtualUnit
{
    Q_OBJECT
public:
    explicit RecordingUnit(QObject *parent = nullptr);

    Handle openUnits() override;
    std::uint16_t productId(Handle handle) override;
    int writeReport(Handle handle, int pipe, const std::uint8_t *report, int length) override;
    void closeUnits(Handle handle) override;

    struct Report
    {
        std::uint32_t value;
        QByteArray bytes;
    };
    QVector<Report> reports;       // every report that reached the unit
    QVector<std::uint32_t> values() const;
    int opens = 0;
    int closes = 0;
    int productQueries = 0;
    int writeCalls = 0;            // every write call, also those that wrote nothing
    void clear();
};

} // namespace unit
