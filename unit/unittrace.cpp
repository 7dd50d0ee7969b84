/*
 * Connects a VirtualUnit to text streams: each report the unit accepts becomes one flushed
 * "report" line on the output stream, and command lines from an input descriptor change its
 * sensors, plug state or product id. The free functions parseUnitCommand, applyUnitCommand and
 * reportTraceLine hold the pure work and can be tested alone, while UnitTrace owns the streams. On
 * Unix a QSocketNotifier calls readInput whenever the descriptor is readable. readInput splits the
 * bytes into lines, using pending_ and discarding_ to carry a partial line from one wake-up to the
 * next, and passes each finished line to handleLine. At the end of the input the notifier is
 * dropped and readingInput() turns false.
 */
#include "unit/unittrace.h"

#include "shell/programclock.h"
#include "unit/virtualunit.h"

#include <QSocketNotifier>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace unit {

namespace {

// A line longer than this is no command; it is answered once and skipped.
constexpr int kMaxLineLength = 256;
// At most this much is read per wake-up, so that a flood of input cannot
// hold up the windows; the rest is read on the next wake-up.
constexpr int kMaxReadPerWakeUp = 64 * 1024;

// Exactly `digits` hexadecimal digits, nothing else (no sign, no 0x).
std::optional<std::uint16_t> hexField(const QString &text, int digits)
{
    // The length is checked first, so "0a" fails when four digits are asked for, before any
    // character is looked at.
    if (text.size() != digits)
        return std::nullopt;
    std::uint16_t value = 0;
    for (const QChar c : text) {
        // QChar::toLatin1 gives 0 for a character outside Latin-1, and 0 falls through to the
        // rejecting branch.
        const char ch = c.toLatin1();
        int nibble;
        if (ch >= '0' && ch <= '9')
            nibble = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            nibble = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            nibble = ch - 'A' + 10;
        else
            return std::nullopt;
        // Each digit shifts the earlier ones up by one nibble: "1501" gives 0x1, 0x15, 0x150, then
        // 0x1501. Callers ask for at most four digits, so the value fits in 16 bits.
        value = std::uint16_t(value << 4 | nibble);
    }
    return value;
}

// The offending text as it may appear inside one error line.
QString quoted(const QString &text)
{
    // The text is cut after 40 characters with an ellipsis, and each non-printable character
    // becomes '?', so a control character or a long line cannot break the one-line error format.
    QString shown;
    for (const QChar c : text) {
        if (shown.size() >= 40) {
            shown += QStringLiteral("…");
            break;
        }
        shown += c.isPrint() ? c : QChar(u'?');
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace

std::optional<UnitCommand> parseUnitCommand(const QString &line, QString *reason)
{
    // The reason is written only when the caller passed a place for it, and the result is always
    // no command.
    auto fail = [reason](const QString &why) -> std::optional<UnitCommand> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // simplified() trims the ends and turns any run of whitespace, a trailing '\r' included, into
    // one space, so "  sensors   fe \r" splits into exactly two words and a blank line into none.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return fail(QStringLiteral("leere Zeile"));
    const QString &keyword = words.first();

    // Keywords are compared case-sensitively. Plug and unplug take no argument, and their value
    // stays 0.
    if (keyword == QLatin1String("plug") || keyword == QLatin1String("unplug")) {
        if (words.size() != 1)
            return fail(QStringLiteral("%1 erwartet kein Argument: %2").arg(keyword, quoted(line)));
        return UnitCommand{keyword == QLatin1String("plug") ? UnitCommand::Plug : UnitCommand::Unplug, 0};
    }
    if (keyword == QLatin1String("sensors")) {
        // A missing or extra word gives nullopt without calling hexField, so "sensors", "sensors
        // fe 01" and "sensors f" all get the same reason.
        const auto byte = words.size() == 2 ? hexField(words[1], 2) : std::nullopt;
        if (!byte)
            return fail(QStringLiteral("sensors erwartet zwei Hexziffern: %1").arg(quoted(line)));
        return UnitCommand{UnitCommand::Sensors, *byte};
    }
    if (keyword == QLatin1String("product")) {
        // Any four-digit id is accepted; for example "product 1501" makes the unit an IO-Warrior
        // 24.
        const auto id = words.size() == 2 ? hexField(words[1], 4) : std::nullopt;
        if (!id)
            return fail(QStringLiteral("product erwartet vier Hexziffern: %1").arg(quoted(line)));
        return UnitCommand{UnitCommand::Product, *id};
    }
    // Any other keyword, "Plug" with a capital included, ends here.
    return fail(QStringLiteral("unbekannter Befehl: %1").arg(quoted(line)));
}

void applyUnitCommand(VirtualUnit &unit, const UnitCommand &command)
{
    switch (command.kind) {
    case UnitCommand::Sensors:
        // The value came from two hex digits, so narrowing it to a byte loses nothing.
        unit.setSensorByte(std::uint8_t(command.value));
        break;
    case UnitCommand::Unplug:
        unit.setPlugged(false);
        break;
    case UnitCommand::Plug:
        unit.setPlugged(true);
        break;
    case UnitCommand::Product:
        unit.setProduct(command.value);
        break;
    }
}

QByteArray reportTraceLine(double ms, std::uint32_t value, int length)
{
    // Milliseconds are cut toward zero, and zero or negative times print as 0. For example, 1234.9
    // ms, value 0xffff12ff and length 5 give "report 1234 ffff12ff 5".
    const long long wholeMs = ms > 0 ? static_cast<long long>(ms) : 0;
    return QByteArray("report ") + QByteArray::number(wholeMs) + ' '
           + QByteArray::number(value, 16).rightJustified(8, '0') + ' '
           + QByteArray::number(length) + '\n';
}

// Descriptor 0 is standard input.
UnitTrace::UnitTrace(VirtualUnit &unit, const ProgramClock &clock, QObject *parent)
    : UnitTrace(unit, clock, 0, stdout, stderr, parent)
{
}

UnitTrace::UnitTrace(VirtualUnit &unit, const ProgramClock &clock, int inputFd, std::FILE *out,
                     std::FILE *err, QObject *parent)
    : QObject(parent), unit_(unit), clock_(clock), inputFd_(inputFd), out_(out), err_(err)
{
    // The connection exists before any input is read, so reports that follow the commands are
    // traced as well.
    connect(&unit_, &VirtualUnit::reportWritten, this, &UnitTrace::traceReport);
#ifdef Q_OS_UNIX
    // A closed or invalid descriptor means there is nothing to read.
    if (inputFd_ >= 0 && ::fcntl(inputFd_, F_GETFD) != -1) {
        // Only a descriptor that fcntl confirms is open gets a notifier. Otherwise notifier_ stays
        // null and readingInput() is false from the start.
        notifier_ = new QSocketNotifier(qintptr(inputFd_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &UnitTrace::readInput);
    }
#endif
}

UnitTrace::~UnitTrace() = default;

void UnitTrace::traceReport(std::uint32_t value, int length)
{
    const QByteArray line = reportTraceLine(clock_.nowMs(), value, length);
    std::fwrite(line.constData(), 1, size_t(line.size()), out_);
    // Each line is flushed at once, so a reader on the other end of a pipe sees it without waiting
    // for a full buffer.
    std::fflush(out_);
}

void UnitTrace::reportError(const QString &reason)
{
    // Errors go to err_, one line each, apart from the report lines on out_.
    const QByteArray line = "error " + reason.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), err_);
    std::fflush(err_);
}

void UnitTrace::handleLine(const QByteArray &line)
{
    QString reason;
    // A line that fails to parse leaves the unit untouched.
    if (const auto command = parseUnitCommand(QString::fromUtf8(line), &reason))
        applyUnitCommand(unit_, *command);
    else
        reportError(reason);
}

void UnitTrace::stopReading()
{
    if (!notifier_)
        return;
    // The notifier is disabled before its deferred deletion, so no further activation arrives.
    // stopReading is reached from inside readInput, which runs on the notifier's own signal, so
    // the notifier is not deleted right away.
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
}

void UnitTrace::readInput()
{
#ifdef Q_OS_UNIX
    // Once the end of the input has been reached the notifier is gone, and a late call does
    // nothing.
    if (!notifier_)
        return;
    bool atEnd = false;
    int readSoFar = 0;
    char buffer[4096];
    // The input is readable; read it, and go on only while more is waiting,
    // so that the window thread never blocks here.
    while (readSoFar < kMaxReadPerWakeUp) {
        const ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
        // An interrupted read is retried and adds nothing to the count.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // End of the input, or an input that cannot be read any more.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                atEnd = true;
            break;
        }
        // readSoFar caps the loop at 64 KiB per wake-up. Data left in the descriptor keeps it
        // readable, so the notifier fires again.
        readSoFar += int(n);
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            // A newline finishes the line: it is handled unless it is the tail of an over-long
            // line, and then both the buffer and the skip flag are reset for the next line.
            if (c == '\n') {
                if (!discarding_)
                    handleLine(pending_);
                pending_.clear();
                discarding_ = false;
            } else if (!discarding_) {
                pending_ += c;
                // An over-long line is reported once, showing its first 40 bytes, and the rest up
                // to its newline is dropped; a 300-byte line gives one error and no command.
                if (pending_.size() > kMaxLineLength) {
                    reportError(QStringLiteral("Zeile zu lang: %1")
                                    .arg(quoted(QString::fromUtf8(pending_.left(40)))));
                    pending_.clear();
                    discarding_ = true;
                }
            }
        }
        // poll with a zero timeout checks without waiting whether more bytes are ready. POLLHUP
        // counts as well, so that the next read can see the end of the input.
        pollfd waiting{inputFd_, POLLIN, 0};
        if (::poll(&waiting, 1, 0) <= 0 || !(waiting.revents & (POLLIN | POLLHUP)))
            break;
    }
    if (atEnd) {
        // At the end of the input, an unterminated last line is still carried out, unless it
        // belongs to an over-long line.
        if (!pending_.isEmpty() && !discarding_)
            handleLine(pending_);
        pending_.clear();
        stopReading();
    }
#endif
}

} // namespace unit
