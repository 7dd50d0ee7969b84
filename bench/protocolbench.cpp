// Throughput of the examination of received texts: what a read handler does
// with one text before the window acts on it.

#include "online/protocol.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <random>

using namespace online;

namespace {

// Every message a station receives in practice, in all three modes and at
// both ends of a connection.
QStringList shortMessages()
{
    QStringList texts = {msg::Online1,     msg::Online2,  msg::Online2OK,       msg::AllOff,
                         msg::UnitPresent, msg::UnitAbsent, msg::ChatInvitation, msg::ChatEnd,
                         msg::ChatClose,   QStringLiteral("--> Hallo Gegenstelle"),
                         QStringLiteral("251"), QStringLiteral("130560"), QStringLiteral("2007"),
                         QStringLiteral("Online2te auf eingehende Verbindung von ZOR Gegenstelle")};
    for (const QString &command : msg::Actuator)
        texts << command;
    return texts;
}

// The read handlers of the three modes at both ends, in turn.
struct Reader
{
    int next = 0;
    void examineOnce(const QString &text)
    {
        const Mode mode = Mode(next % 3 + 1);
        const Side side = next / 3 % 2 ? Side::Calling : Side::Answering;
        next = (next + 1) % 6;
        benchmark::DoNotOptimize(examine(text, mode, side));
    }
};

void short_messages(benchmark::State &state)
{
    const QStringList texts = shortMessages();
    Reader reader;
    qsizetype i = 0;
    for (auto _ : state) {
        reader.examineOnce(texts[i]);
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(short_messages);

QByteArray randomText(int size, const char *prefix)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<int> printable(32, 126);
    QByteArray bytes(prefix);
    while (bytes.size() < size)
        bytes.append(char(printable(random)));
    return bytes;
}

// A text of 1 MB, as received: taken as single-byte characters and examined.
void received_1MB_text(benchmark::State &state, const char *prefix)
{
    const QByteArray bytes = randomText(1 << 20, prefix);
    Reader reader;
    for (auto _ : state)
        reader.examineOnce(QString::fromLatin1(bytes));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK_CAPTURE(received_1MB_text, printable, "");
BENCHMARK_CAPTURE(received_1MB_text, chat_line, "--> ");

void received_1MB_digits(benchmark::State &state)
{
    const QByteArray bytes(1 << 20, '7');
    Reader reader;
    for (auto _ : state)
        reader.examineOnce(QString::fromLatin1(bytes));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(received_1MB_digits);

} // namespace

BENCHMARK_MAIN();
