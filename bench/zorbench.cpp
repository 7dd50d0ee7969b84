// zorbench: measures the program with the virtual unit and prints one table.
//
//   zorbench all [--repeats N] [--seconds S] [--samples N] [--program PATH]
//       every figure, each measured in a fresh process of this program, and
//       the table; PATH is the zorwerk executable for start-up and memory
//   zorbench idle WINDOW [--busy] [--connected] [--seconds S]
//       CPU of this process while WINDOW rests (Online: listening, or with
//       --connected coupled to a peer process); WINDOW "baseline": an empty
//       event loop woken as often as the resting idle loop
//   zorbench sensor WINDOW [--samples N]
//       sensor change to report: Einzelplatz1/2 locally, Online3 at the peer
//   zorbench remote [--samples N]
//       Online1: Kanal click to the peer's state reply shown on the panel
//   zorbench startup --program PATH [--runs N]
//       start-up to the start page shown, peak memory, and the length of the
//       ring's steps on the unit's display, of PATH
//   zorbench peer WINDOW --port P [--trace]
//       the peer station of the measurements above (127.0.0.3)
//
// Each measuring command prints its figures as one line "result k=v ...".

#include "bench/benchstation.h"

#include "online/online1.h"
#include "online/online3.h"
#include "online/onlineform.h"
#include "shell/idleloop.h"
#include "shell/panel.h"
#include "unit/outputvalues.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMouseEvent>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include <csignal>
#include <unistd.h>

using namespace bench;

namespace {

const QString kAddress = QStringLiteral("127.0.0.2");
const QString kPeerAddress = QStringLiteral("127.0.0.3");

// idleRows pairs these by index with its own seven labels, so the two lists must keep the same
// order.
const QStringList kWindows = {"Startseite",   "Einzelplatz1", "Einzelplatz2", "Einzelplatz3",
                              "Online1",      "Online2",      "Online3"};

// QMap iterates in key order, so the pairs come out sorted by name. The 'g' format with 10 digits
// keeps fractions of a millisecond, and parseResult in the parent reads this line back.
void printResult(const QMap<QString, double> &values)
{
    QString line = QStringLiteral("result");
    for (auto it = values.begin(); it != values.end(); ++it)
        line += QStringLiteral(" %1=%2").arg(it.key()).arg(it.value(), 0, 'g', 10);
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void printSummary(const Summary &s)
{
    printResult({{"median", s.median}, {"p10", s.p10}, {"p90", s.p90}, {"p99", s.p99},
                 {"min", s.min}, {"max", s.max}, {"count", double(s.count)}});
}

// Exit code 1 makes runChild in the parent count the figure as not measured.
[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "zorbench: %s\n", qPrintable(why));
    std::exit(1);
}

// busy sets busyPoll, the back-to-back poll that the table compares with the paced idle loop.
StationOptions optionsAt(const QString &address, quint16 port, bool busy = false)
{
    StationOptions options;
    options.listenAddress = QHostAddress(address);
    options.port = port;
    options.busyPoll = busy;
    return options;
}

// --- The peer process --------------------------------------------------------

// A second station in a process of its own, started by the measuring one.
class PeerProcess
{
public:
    // Starts this same executable with the peer command. Its standard error goes to ours, and its
    // standard output is read line by line.
    PeerProcess(const QString &window, quint16 port, bool trace)
    {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args = {"peer", window, "--port", QString::number(port)};
        if (trace)
            args << "--trace";
        process_.start(QCoreApplication::applicationFilePath(), args);
        // runUntil spins the event loop, which delivers readyReadStandardOutput to readLines and
        // so sets ready_. Without "ready" within 10 s the measurement ends through die.
        if (!process_.waitForStarted(5000) || !runUntil([this] { return ready_; }, 10000))
            die(QStringLiteral("the peer station did not start"));
    }
    ~PeerProcess()
    {
        // End of input on the peer's stdin is what runPeer's notifier turns into quit. The peer is
        // killed only if it has not ended after 3 s.
        process_.closeWriteChannel(); // the peer ends at the end of its input
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }

    // ns comes from the peer's monotonicNs, which reads the same CLOCK_MONOTONIC as this process,
    // so it can be subtracted from times taken here.
    struct Report
    {
        std::int64_t ns;
        std::uint32_t value;
    };
    std::vector<Report> reports;

private:
    // canReadLine means only complete lines are taken. Lines other than "ready" and three-field
    // "report" lines are ignored, and the value field is parsed as hexadecimal to match the peer's
    // %08x.
    void readLines()
    {
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (line == "ready") {
                ready_ = true;
            } else if (line.startsWith("report ")) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 3)
                    reports.push_back({parts[1].toLongLong(), parts[2].toUInt(nullptr, 16)});
            }
        }
    }

    QProcess process_;
    bool ready_ = false;
};

int runPeer(const QString &window, quint16 port, bool trace)
{
    BenchStation s(optionsAt(kPeerAddress, port));
    if (trace)
        QObject::connect(&s.unit, &unit::VirtualUnit::reportWritten, [](std::uint32_t value, int) {
            std::printf("report %lld %08x\n", static_cast<long long>(monotonicNs()), value);
            std::fflush(stdout);
        });
    s.show(window);
    OnlineForm *form = s.online();
    // The peer fails if the window is not an Online window or does not listen within 5 s.
    if (!form || !runUntil([form] { return form->Server->isListening(); }, 5000))
        die(QStringLiteral("peer: %1 does not listen").arg(window));
    // "ready" is printed only after the server listens, so the call that coupleToPeer makes next
    // finds a listener.
    std::printf("ready\n");
    std::fflush(stdout);

    // Ends with the end of its input, at the latest after ten minutes.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        // read returns 0 at end of input and a negative value on error, and either one ends the
        // peer. Disabling the notifier stops it from firing again on a closed descriptor.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    // 600000 ms is the ten-minute limit, for a measuring process that never closes the input.
    QTimer::singleShot(600000, [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}

// Connects the shown Online window to a peer process in the same mode.
std::unique_ptr<PeerProcess> coupleToPeer(BenchStation &s, const QString &window, quint16 port,
                                          bool trace)
{
    // The peer's constructor blocks until the peer listens, so the call that follows does not race
    // the peer's start-up.
    auto peer = std::make_unique<PeerProcess>(window, port, trace);
    OnlineForm *form = s.online();
    call(form, kPeerAddress);
    if (!runUntil([form] { return form->connected(); }, 5000))
        die(QStringLiteral("%1 did not connect to the peer").arg(window));
    return peer;
}

// --- Idle CPU ----------------------------------------------------------------

// The floor under every idle figure: an empty event loop woken as often as
// the resting idle loop wakes the program, doing nothing.
int runIdleBaseline(int seconds)
{
    // A precise timer at the idle loop's rest interval, with an empty slot, stands for the cost of
    // waking alone.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(IdleLoop::kRestMs);
    // The first 1.5 s are left out of the figure, as they are in runIdle.
    runFor(1500);
    const double cpu0 = processCpuSeconds();
    const std::int64_t t0 = monotonicNs();
    runFor(seconds * 1000);
    const double cpu = processCpuSeconds() - cpu0;
    const double wall = double(monotonicNs() - t0) / 1e9;
    // The figure is CPU time in percent of wall time: 0.05 s of CPU over 10 s gives 0.5. With
    // several threads busy it can pass 100.
    printResult({{"cpu", 100.0 * cpu / wall}, {"wall", wall}});
    return 0;
}

int runIdle(const QString &window, bool busy, bool connected, int seconds)
{
    if (window == "baseline")
        return runIdleBaseline(seconds);
    // The peer, if any, listens on this same port at kPeerAddress.
    const quint16 port = freePort();
    BenchStation s(optionsAt(kAddress, port, busy));
    // show returns nullptr for an unknown window name.
    if (!s.show(window))
        die(QStringLiteral("no window %1").arg(window));
    std::unique_ptr<PeerProcess> peer;
    if (connected) {
        if (!s.online())
            die(QStringLiteral("%1 is no Online window").arg(window));
        peer = coupleToPeer(s, window, port, false);
    }
    runFor(1500); // first paint, unit notices, the peer's answers
    const double cpu0 = processCpuSeconds();
    const std::int64_t t0 = monotonicNs();
    runFor(seconds * 1000);
    const double cpu = processCpuSeconds() - cpu0;
    const double wall = double(monotonicNs() - t0) / 1e9;
    printResult({{"cpu", 100.0 * cpu / wall}, {"wall", wall}});
    return 0;
}

// --- Sensor to report --------------------------------------------------------

std::uint8_t sensorAlone(int n)
{
    // The sensor byte with only bit n − 1 cleared and all others set, the form the loop below uses
    // for a press (0xff is the release). For n = 3, ~0x04 gives 0xfb. n is taken to be 1 to 8.
    return std::uint8_t(0xff & ~(1u << (n - 1)));
}

int runSensorLocal(const QString &window, int samples)
{
    BenchStation s(optionsAt(kAddress, freePort()));
    s.show(window);
    // Gives the shown window half a second to settle before the first press.
    runFor(500);
    std::int64_t reportNs = 0;
    bool armed = false;
    // armed and the zero check make only the first report after each press count. Reports that
    // follow the release are ignored.
    QObject::connect(&s.unit, &unit::VirtualUnit::reportWritten, [&](std::uint32_t, int) {
        if (armed && !reportNs)
            reportNs = monotonicNs();
    });
    std::vector<double> latencies;
    for (int i = 0; i < samples; ++i) {
        // Sensors 1 … 8 in turn: each press switches its actuator (at most
        // one on, or toggled), and the same sensor comes back only after
        // eight presses, well past the sensor lock.
        const int n = i % 8 + 1;
        reportNs = 0;
        armed = true;
        const std::int64_t pressNs = monotonicNs();
        s.unit.setSensorByte(sensorAlone(n));
        // runUntil returns false if no report arrives within 1 s, and the command then fails as a
        // whole.
        if (!runUntil([&] { return reportNs != 0; }, 1000))
            die(QStringLiteral("%1: no report for sensor %2").arg(window).arg(n));
        armed = false;
        latencies.push_back(double(reportNs - pressNs) / 1e6);
        // The sensor is held for 20 ms and released, then 30 ms pass before the next press.
        runFor(20);
        s.unit.setSensorByte(0xff);
        runFor(30);
    }
    printSummary(summarize(latencies));
    return 0;
}

int runSensorOnline3(int samples)
{
    const quint16 port = freePort();
    BenchStation s(optionsAt(kAddress, port));
    s.show(QStringLiteral("Online3"));
    auto peer = coupleToPeer(s, QStringLiteral("Online3"), port, true);
    // Lets the peer's reply to the first sensor byte arrive before sampling, so it is not taken as
    // a sample.
    runFor(800); // the first sensor byte after connecting, and its echo
    std::vector<double> latencies;
    std::uint8_t byte = 0xff;
    for (int i = 0; i < samples; ++i) {
        // Press and release in turn; every change is one sensor byte message,
        // at most one per lock time.
        byte = byte == 0xff ? sensorAlone(i / 2 % 8 + 1) : 0xff;
        // A report counts only if its value equals TN3::mirroredValue of the byte that was sent.
        const std::uint32_t expected = TN3::mirroredValue(byte);
        const std::int64_t changeNs = monotonicNs();
        // Only reports received after this point are searched. The timestamp check also drops any
        // report that the peer wrote before the change.
        const std::size_t seen = peer->reports.size();
        s.unit.setSensorByte(byte);
        std::optional<std::int64_t> reportNs;
        const bool ok = runUntil(
            [&] {
                for (std::size_t k = seen; k < peer->reports.size(); ++k)
                    if (peer->reports[k].value == expected && peer->reports[k].ns >= changeNs) {
                        reportNs = peer->reports[k].ns;
                        return true;
                    }
                return false;
            },
            2000);
        if (!ok)
            die(QStringLiteral("Online3: the peer wrote no report for %1").arg(byte, 2, 16));
        latencies.push_back(double(*reportNs - changeNs) / 1e6);
        // Next change after the lock time of 200 ms.
        const int waited = int((monotonicNs() - changeNs) / 1000000);
        runFor(std::max(0, 230 - waited));
    }
    printSummary(summarize(latencies));
    return 0;
}

// --- Remote switching round trip ---------------------------------------------

void click(QWidget *widget)
{
    // Press and release are sent at the widget's centre with sendEvent, so the widget gets them at
    // once, without the event loop.
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

int runRemote(int samples)
{
    const quint16 port = freePort();
    BenchStation s(optionsAt(kAddress, port));
    s.show(QStringLiteral("Online1"));
    auto peer = coupleToPeer(s, QStringLiteral("Online1"), port, false);
    OnlineForm *form = s.online();
    runFor(500);

    // Connected after the window's own read handler: the panels are
    // coloured by the time this runs.
    int waitingFor = 0;
    std::int64_t colouredNs = 0;
    // waitingFor 0 means that no sample is open. The time is stamped at the first readyRead after
    // the click at which panel n shows as on.
    QObject::connect(form->Client, &QTcpSocket::readyRead, [&] {
        if (waitingFor && !colouredNs && form->Kanal[waitingFor - 1]->isOn())
            colouredNs = monotonicNs();
    });
    std::vector<double> latencies;
    for (int i = 0; i < samples; ++i) {
        const int n = i % 8 + 1; // the previous actuator goes off with this one
        colouredNs = 0;
        waitingFor = n;
        const std::int64_t clickNs = monotonicNs();
        // The round trip starts here, so the click and the peer's state reply both count toward
        // the latency.
        click(form->Kanal[n - 1]);
        if (!runUntil([&] { return colouredNs != 0; }, 2000))
            die(QStringLiteral("Online1: Kanal %1 was not coloured").arg(n));
        waitingFor = 0;
        latencies.push_back(double(colouredNs - clickNs) / 1e6);
        runFor(20);
    }
    printSummary(summarize(latencies));
    return 0;
}

// --- Start-up and memory -----------------------------------------------------

// Kilobytes of a field of /proc/<pid>/status.
double statusKb(qint64 pid, const char *field)
{
    // Gives -1 if the file cannot be opened or the field is absent. A line "VmHWM:   51234 kB"
    // gives 51234.
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    return -1;
}

// The start page's ring writes its first report one ring step (110 ms)
// after the start page was shown.
constexpr double kRingStepMs = 110.0;

// How long each segment of the ring stayed lit, from the unit trace
// ("report <ms> <value> <length>" lines): the time from one new value to
// the next.
std::vector<double> ringSteps(const QByteArray &trace)
{
    // Reports of the value already lit are skipped. Values A at 100, A at 150, B at 210 and C at
    // 320 give steps of 110 and 110. Lines that do not have exactly four fields, such as the empty
    // last one, are skipped too.
    std::vector<double> steps;
    QByteArray lastValue;
    double lastChangeMs = -1;
    for (const QByteArray &line : trace.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 4 || fields[0] != "report" || fields[2] == lastValue)
            continue;
        const double ms = fields[1].toDouble();
        if (lastChangeMs >= 0)
            steps.push_back(ms - lastChangeMs);
        lastValue = fields[2];
        lastChangeMs = ms;
    }
    return steps;
}

// Starts the program runs times under the offscreen platform with the virtual unit and its trace,
// and collects start-up time, peak memory and ring steps from each run.
int runStartup(const QString &program, int runs)
{
    std::vector<double> startMs, peakMb, stepMs;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        std::int64_t firstReportNs = 0;
        QByteArray out;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
            out += process.readAllStandardOutput();
            // The time is stamped when the first chunk holding "report " reaches this process, so
            // the delay of the pipe is included.
            if (!firstReportNs && out.contains("report "))
                firstReportNs = monotonicNs();
        });
        const std::int64_t startNs = monotonicNs();
        process.start(program, {"--virtual-unit", "--unit-trace"});
        if (!process.waitForStarted(5000))
            die(QStringLiteral("cannot start %1").arg(program));
        if (!runUntil([&] { return firstReportNs != 0; }, 10000))
            die(QStringLiteral("%1 wrote no report").arg(program));
        // A first report 430 ms after the start gives a start-up of 430 − 110 = 320 ms.
        startMs.push_back(double(firstReportNs - startNs) / 1e6 - kRingStepMs);
        runFor(2000); // the shown program, ring running, some seconds of the clock
        // VmHWM is read while the process still runs. If it cannot be read, the value is -1/1024
        // MB.
        peakMb.push_back(statusKb(process.processId(), "VmHWM:") / 1024.0);
        const std::vector<double> steps = ringSteps(out);
        stepMs.insert(stepMs.end(), steps.begin(), steps.end());
        process.closeWriteChannel();
        // The child is killed rather than waited for, and 200 ms pass before the next run starts.
        process.kill();
        process.waitForFinished(3000);
        runFor(200);
    }
    const Summary start = summarize(startMs);
    const Summary peak = summarize(peakMb);
    const Summary step = summarize(stepMs);
    // The count comes from the start-up samples. The ring-step figures have their own count,
    // because a run yields many steps.
    printResult({{"start_median", start.median}, {"start_min", start.min}, {"start_max", start.max},
                 {"peak_median", peak.median}, {"peak_min", peak.min}, {"peak_max", peak.max},
                 {"count", double(start.count)}, {"step_median", step.median},
                 {"step_min", step.min}, {"step_p99", step.p99}, {"step_max", step.max},
                 {"step_count", double(step.count)}});
    return 0;
}

// --- The whole table ---------------------------------------------------------

QMap<QString, double> parseResult(const QByteArray &output)
{
    // A key seen again on a later result line overwrites the earlier value. Pairs with no '=', or
    // with nothing before it, are skipped.
    QMap<QString, double> values;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("result"))
            continue;
        for (const QByteArray &pair : line.split(' ').mid(1)) {
            const int eq = pair.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromLatin1(pair.left(eq)), pair.mid(eq + 1).toDouble());
        }
    }
    return values;
}

// Runs this executable with args and blocks until it finishes. A timeout or a nonzero exit code
// gives an empty map, which callers turn into a "not measured" row.
QMap<QString, double> runChild(const QStringList &args, int timeoutS)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(timeoutS * 1000) || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished(1000);
        std::fprintf(stderr, "zorbench: %s failed\n", qPrintable(args.join(' ')));
        return {};
    }
    return parseResult(child.readAllStandardOutput());
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // The first three fields of /proc/loadavg are the 1-, 5- and 15-minute load averages.
    return QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

QString num(double v, int precision = 2)
{
    return QString::number(v, 'f', precision);
}

struct Row
{
    QString figure, median, spread, goal, result;
};

// allMet turns false for good once any figure is missed or not measured, and runAll returns 3 in
// that case.
struct Table
{
    std::vector<Row> rows;
    bool allMet = true;

    void add(Row row) { rows.push_back(std::move(row)); }
    void failed(const QString &figure)
    {
        add({figure, "–", "–", "–", "not measured"});
        allMet = false;
    }
    QString verdict(bool met, const QString &how)
    {
        allMet = allMet && met;
        // Each call also updates allMet as it forms the text, so every figure that has a goal must
        // pass through here.
        return (met ? QStringLiteral("met") : QStringLiteral("**missed**")) + how;
    }
};

// Ten cases, the seven windows resting plus the three Online windows connected, each measured
// paced and back to back. That makes 20 rows after the floor row, each the summary of repeats
// child processes.
void idleRows(Table &table, int repeats, int seconds)
{
    const QString windowNames[7] = {"start page", "Einzelplatz1", "Einzelplatz2", "Einzelplatz3",
                                    "Online1 listening", "Online2 listening", "Online3 listening"};
    struct Case
    {
        QString window;
        QString label;
        bool connected;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 7; ++i)
        cases.push_back({kWindows[i], windowNames[i], false});
    for (int m = 1; m <= 3; ++m)
        cases.push_back({QStringLiteral("Online%1").arg(m), QStringLiteral("Online%1 connected").arg(m), true});

    {
        std::vector<double> cpu;
        for (int r = 0; r < repeats; ++r) {
            const auto result = runChild({"idle", "baseline", "--seconds", QString::number(seconds)}, seconds + 60);
            if (result.contains("cpu"))
                cpu.push_back(result.value("cpu"));
        }
        const Summary s = summarize(cpu);
        // The row is filled only if every repeat produced a figure. Otherwise it reads "not
        // measured" and allMet turns false.
        if (cpu.size() == std::size_t(repeats))
            table.add({QStringLiteral("Idle CPU, floor: empty event loop woken every %1 ms").arg(IdleLoop::kRestMs), num(s.median) + " %",
                       num(s.min) + "–" + num(s.max) + " %", "(comparison)", "–"});
        else
            table.failed("Idle CPU, floor");
    }
    for (const Case &c : cases) {
        for (bool busy : {false, true}) {
            std::vector<double> cpu;
            for (int r = 0; r < repeats; ++r) {
                QStringList args = {"idle", c.window, "--seconds", QString::number(seconds)};
                if (busy)
                    args << "--busy";
                if (c.connected)
                    args << "--connected";
                const auto result = runChild(args, seconds + 60);
                if (result.contains("cpu"))
                    cpu.push_back(result.value("cpu"));
            }
            const QString figure = QStringLiteral("Idle CPU, %1%2").arg(c.label, busy ? " — back-to-back poll" : "");
            if (cpu.size() != std::size_t(repeats)) {
                table.failed(figure);
                continue;
            }
            const Summary s = summarize(cpu);
            Row row{figure, num(s.median) + " %", num(s.min) + "–" + num(s.max) + " %", "", ""};
            if (busy) {
                row.goal = "(comparison)";
                row.result = "–";
            } else {
                row.goal = "≤ 1 %";
                // Only the paced idle loop is held to 1 %. The back-to-back rows are shown for
                // comparison and leave allMet as it is.
                row.result = table.verdict(s.median <= 1.0, "");
            }
            table.add(row);
        }
    }
}

void latencyRow(Table &table, const QString &figure, const QStringList &args, double goalMs,
                int timeoutS)
{
    // One child process gives every sample of the figure. The spread shows p10–p90, and the
    // verdict rests on p99.
    const auto r = runChild(args, timeoutS);
    if (!r.contains("p99")) {
        table.failed(figure);
        return;
    }
    table.add({figure, num(r["median"]) + " ms",
               num(r["p10"]) + "–" + num(r["p90"]) + " ms (p10–p90)",
               QStringLiteral("p99 ≤ %1 ms").arg(goalMs),
               table.verdict(r["p99"] <= goalMs,
                             QStringLiteral(" (p99 %1 ms, max %2 ms, n = %3)")
                                 .arg(num(r["p99"]), num(r["max"]))
                                 .arg(int(r["count"])))});
}

void protocolRows(Table &table)
{
    // Expects zorprotocolbench beside this executable and reads its JSON from standard output. It
    // is given up to five minutes.
    const QString program = QCoreApplication::applicationDirPath() + "/zorprotocolbench";
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {"--benchmark_format=json", "--benchmark_repetitions=7",
                          "--benchmark_min_time=0.2"});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        table.failed("Examination of received texts");
        return;
    }
    const QJsonArray runs =
        QJsonDocument::fromJson(child.readAllStandardOutput()).object().value("benchmarks").toArray();
    QMap<QString, std::vector<double>> rates;
    QStringList order;
    for (const QJsonValue &v : runs) {
        const QJsonObject run = v.toObject();
        // Only iteration runs are kept, leaving out the aggregate entries, so each name collects
        // the rates of its 7 repetitions.
        if (run.value("run_type").toString() != "iteration")
            continue;
        const QString name = run.value("run_name").toString();
        // order keeps the names in the order they first appear, whereas QMap would sort them.
        if (!rates.contains(name))
            order << name;
        rates[name].push_back(run.value("items_per_second").toDouble());
    }
    // Figures in one unit per row: millions or thousands of texts a second.
    auto unitOf = [](double v) { return v >= 1e6 ? 1e6 : v >= 1e3 ? 1e3 : 1.0; };
    auto suffix = [](double unit) {
        return unit == 1e6 ? QStringLiteral(" M texts/s") : unit == 1e3 ? QStringLiteral(" k texts/s")
                                                                      : QStringLiteral(" texts/s");
    };
    // A benchmark name that is not listed here is shown as it stands.
    const QMap<QString, QString> labels = {
        {"short_messages", "short messages (every message text in turn)"},
        {"received_1MB_text/printable", "1 MB of printable text, as received"},
        {"received_1MB_text/chat_line", "1 MB chat line, as received"},
        {"received_1MB_digits", "1 MB of digits, as received"},
    };
    for (const QString &name : order) {
        const Summary s = summarize(rates[name]);
        const double unit = unitOf(s.median);
        table.add({QStringLiteral("Examination of received texts: %1").arg(labels.value(name, name)),
                   num(s.median / unit) + suffix(unit),
                   num(s.min / unit) + "–" + num(s.max / unit) + suffix(unit), "(throughput)", "–"});
    }
}

int runAll(int repeats, int seconds, int samples, QString program)
{
    // With no --program, the zorwerk executable is looked for one directory above this one.
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + "/../zorwerk";
    // canonicalFilePath is empty when the file does not exist, which ends the command with die.
    program = QFileInfo(program).canonicalFilePath();
    if (program.isEmpty())
        die(QStringLiteral("zorwerk not found: --program PATH"));

    const QString loadBefore = loadAverage();
    Table table;
    idleRows(table, repeats, seconds);
    latencyRow(table, "Sensor to report, Einzelplatz1", {"sensor", "Einzelplatz1", "--samples", QString::number(samples)}, 5, 120);
    latencyRow(table, "Sensor to report, Einzelplatz2", {"sensor", "Einzelplatz2", "--samples", QString::number(samples)}, 5, 120);
    latencyRow(table, "Sensor to the peer's report, Online3 (loopback TCP)", {"sensor", "Online3", "--samples", QString::number(samples)}, 10, 300);
    latencyRow(table, "Remote switching round trip, Online1 (loopback TCP)", {"remote", "--samples", QString::number(samples)}, 5, 120);

    // max(5, 2·repeats + 1) runs: three repeats give 7, and one repeat still gives 5.
    const auto st = runChild({"startup", "--program", program, "--runs", QString::number(std::max(5, repeats * 2 + 1))}, 300);
    if (st.contains("start_median")) {
        // The start-up figures arrive in milliseconds and are shown in seconds with three
        // decimals. The goal is a median of at most 500 ms.
        table.add({"Start-up to the start page shown", num(st["start_median"] / 1000, 3) + " s",
                   num(st["start_min"] / 1000, 3) + "–" + num(st["start_max"] / 1000, 3) + " s",
                   "≤ 0.5 s", table.verdict(st["start_median"] <= 500, "")});
        table.add({"Peak memory (VmHWM) of zorwerk --virtual-unit", num(st["peak_median"], 1) + " MB",
                   num(st["peak_min"], 1) + "–" + num(st["peak_max"], 1) + " MB", "≤ 80 MB",
                   table.verdict(st["peak_median"] <= 80, "")});
        table.add({"Ring step on the display (start page)", num(st["step_median"], 0) + " ms",
                   num(st["step_min"], 0) + "–" + num(st["step_max"], 0) + " ms",
                   "median 110 ms, p99 ≤ 115 ms",
                   // A step after a late one may be shorter: each step is
                   // due a whole number of periods after the revolution began.
                   table.verdict(std::abs(st["step_median"] - kRingStepMs) <= 1 && st["step_p99"] <= kRingStepMs + 5,
                                 QStringLiteral(" (p99 %1 ms, n = %2)")
                                     .arg(num(st["step_p99"], 0))
                                     .arg(st["step_count"]))});
    } else {
        table.failed("Start-up to the start page shown");
        table.failed("Peak memory");
    }
    protocolRows(table);

    // The table is printed as Markdown, followed by one paragraph describing the measuring
    // conditions.
    std::printf("\n| Figure | Median | Spread | Goal | Result |\n|---|---|---|---|---|\n");
    for (const Row &row : table.rows)
        std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(row.figure), qPrintable(row.median),
                    qPrintable(row.spread), qPrintable(row.goal), qPrintable(row.result));
    std::printf(
        "\nVirtual unit, Release build, QT_QPA_PLATFORM=offscreen, %d-core machine, load average "
        "%s before and %s after.\n"
        "Idle CPU: CPU time (user + system, all threads, getrusage) of one process showing the "
        "window with the real idle loop, over %d s of rest after 1.5 s to settle; median and "
        "min–max of %d processes. \"Connected\": coupled over loopback TCP to a peer station in a "
        "second process, which is not measured. \"Back-to-back poll\": the same with a "
        "zero-interval poll timer instead of the paced idle loop. \"Floor\": an empty event loop "
        "woken every %d ms, the longest rest of the idle loop.\n"
        "Latencies: CLOCK_MONOTONIC from the sensor change at the virtual unit (or the mouse "
        "click on the Kanal panel) to the report at the virtual unit (in Online3 the peer "
        "process's unit) or to the panel coloured by the state reply; %d samples each, sensors "
        "1–8 in turn, pauses longer than the lock times.\n"
        "Start-up: from starting `zorwerk --virtual-unit --unit-trace` to the arrival of its first "
        "trace line, less the 110 ms ring step after which the start page writes its first "
        "report; peak memory is VmHWM of the same process after 2 s; ring steps: time from one "
        "segment's first report to the next segment's in the same trace (program clock, whole "
        "ms); %d runs.\n"
        "Examination: Google Benchmark, throughput of the examination of one received text in "
        "each mode's read handler; median and min–max of 7 repetitions.\n",
        int(sysconf(_SC_NPROCESSORS_ONLN)), qPrintable(loadBefore), qPrintable(loadAverage()),
        seconds, repeats, IdleLoop::kRestMs, samples, std::max(5, repeats * 2 + 1));
    // Exit code 3 means at least one figure was missed or not measured. Children that fail exit
    // with 1, and an unknown command exits with 2.
    return table.allMet ? 0 : 3;
}

} // namespace

int main(int argc, char *argv[])
{
    // Measurements run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A write to a pipe whose reader has gone then fails instead of ending the process, for
    // example a peer printing after its parent went away.
    std::signal(SIGPIPE, SIG_IGN);
    // The measuring processes keep quiet: the table is the output.
    if (argc > 1 && qstrcmp(argv[1], "all") != 0)
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addPositionalArgument("command", "all, idle, sensor, remote, startup or peer");
    parser.addOption({"busy", "poll back to back"});
    parser.addOption({"connected", "coupled to a peer station"});
    parser.addOption({"trace", "peer: print every report"});
    parser.addOption({"seconds", "rest time", "s", "10"});
    parser.addOption({"samples", "latency samples", "n", "200"});
    parser.addOption({"repeats", "processes per idle figure", "n", "3"});
    parser.addOption({"runs", "start-up runs", "n", "7"});
    parser.addOption({"port", "TCP port", "port", "0"});
    parser.addOption({"program", "the zorwerk executable", "path"});
    parser.addHelpOption();
    // process handles --help and exits, and it also exits on an unknown option.
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    const QString window = args.value(1);
    // Defaults are 10 s of rest and 200 samples. A non-number gives 0.
    const int seconds = parser.value("seconds").toInt();
    const int samples = parser.value("samples").toInt();

    if (command == "all")
        return runAll(parser.value("repeats").toInt(), seconds, samples, parser.value("program"));
    if (command == "idle")
        return runIdle(window, parser.isSet("busy"), parser.isSet("connected"), seconds);
    if (command == "sensor")
        return window == "Online3" ? runSensorOnline3(samples) : runSensorLocal(window, samples);
    if (command == "remote")
        return runRemote(samples);
    if (command == "startup")
        return runStartup(parser.value("program"), parser.value("runs").toInt());
    if (command == "peer")
        return runPeer(window, quint16(parser.value("port").toUInt()), parser.isSet("trace"));
    // An empty or unknown command prints the help and exits with code 2.
    parser.showHelp(2);
}
