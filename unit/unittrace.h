#pragma once
// Drives the virtual unit from outside: one line per report on standard
// output, commands from standard input.
//
// Output, one line per report the unit receives, flushed at once:
//     report <ms since program start> <value, 8 hex digits, port 3 first> <length>
// Input, one command per line:
//     sensors XX     port-0 input byte, active low (ff = no sensor active)
//     unplug / plug  take the unit away / attach it again
//     product XXXX   product id the unit reports
// Anything else is answered with one line "error <reason>" on standard error
// and changes nothing. At the end of the input the trace stops reading and the
// program goes on.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <optional>

class ProgramClock;
class QSocketNotifier;

namespace unit {
class VirtualUnit;

struct UnitCommand
{
    enum Kind { Sensors, Unplug, Plug, Product };
    Kind kind = Plug;
    std::uint16_t value = 0; // the sensor byte or the product id

    bool operator==(const UnitCommand &other) const
    {
        return kind == other.kind && value == other.value;
    }
};

// Parses one input line (without its line end). Returns nothing for an
// unknown or malformed line and then puts a one-line reason into *reason.
std::optional<UnitCommand> parseUnitCommand(const QString &line, QString *reason = nullptr);

// Carries out a parsed command on the unit.
void applyUnitCommand(VirtualUnit &unit, const UnitCommand &command);

// The trace line of one report, line end included.
QByteArray reportTraceLine(double ms, std::uint32_t value, int length);

class UnitTrace : public QObject
{
    Q_OBJECT
public:
    // Standard input, output and error.
    UnitTrace(VirtualUnit &unit, const ProgramClock &clock, QObject *parent = nullptr);
    // Any readable descriptor and any two streams (tests use a pipe and
    // temporary files). inputFd < 0: no commands are read.
    UnitTrace(VirtualUnit &unit, const ProgramClock &clock, int inputFd, std::FILE *out,
              std::FILE *err, QObject *parent = nullptr);
    ~UnitTrace() override;

    // Reads what has arrived on the input and carries out every complete line;
    // called whenever the input is readable. At the end of the input the last
    // unterminated line is carried out as well and reading stops.
    void readInput();
    // Carries out one line, or reports it as an error.
    void handleLine(const QByteArray &line);
    // False once the end of the input was reached (or there was none).
    bool readingInput() const { return notifier_ != nullptr; }

private:
    void traceReport(std::uint32_t value, int length);
    void stopReading();
    void reportError(const QString &reason);

    VirtualUnit &unit_;
    const ProgramClock &clock_;
    int inputFd_;
    std::FILE *out_;
    std::FILE *err_;
    QSocketNotifier *notifier_ = nullptr;
    QByteArray pending_;      // the start of a line whose end has not arrived
    bool discarding_ = false; // inside an over-long line, skipping to its end
};

} // namespace unit
