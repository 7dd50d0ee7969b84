#pragma once
// Drives the virtual unit from outside: one line per report on standard
// output, commands from standard input.

#include <QObject>

class ProgramClock;

namespace unit {
class VirtualUnit;

class UnitTrace : public QObject
{
    Q_OBJECT
public:
    UnitTrace(VirtualUnit &unit, const ProgramClock &clock, QObject *parent = nullptr);
};

} // namespace unit
