// The virtual unit's trace: the command lines it understands, the line it
// prints per report, and reading commands from a pipe without blocking.

#include "shell/programclock.h"
#include "unit/iowarrior.h"
#include "unit/unittrace.h"
#include "unit/virtualunit.h"

#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace unit;

// Registering the enum as a metatype lets it serve as a column type in QTest::addColumn and be
// read back with QFETCH in goodCommands.
Q_DECLARE_METATYPE(UnitCommand::Kind)

namespace {

QByteArray contents(std::FILE *file)
{
    // Flushing first pushes whatever the trace still holds in the stdio buffer into the file;
    // without it the read-back could miss the latest lines.
    std::fflush(file);
    // The read starts from the beginning of the file, so the result is everything written so far,
    // not only what came since the last call.
    std::rewind(file);
    QByteArray all;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        all.append(buffer, qsizetype(n));
    std::fseek(file, 0, SEEK_END); // the trace goes on appending
    return all;
}

// A unit whose trace reads commands from a pipe and writes into two
// temporary files.
struct PipedTrace
{
    PipedTrace()
    {
        // fds[0] is the read end handed to the trace as its command input; fds[1] stays with the
        // test, which writes commands into it through send().
        if (::pipe(fds) != 0)
            qFatal("no pipe");
        out = std::tmpfile();
        err = std::tmpfile();
        // The trace is built last because its constructor receives the unit, clock, read end and
        // both streams, so all of them must exist first.
        trace = new UnitTrace(unit, clock, fds[0], out, err);
    }
    ~PipedTrace()
    {
        // The trace is deleted before its read end and streams are closed, so it is gone before
        // anything it was given stops being valid.
        delete trace;
        // A test may already have closed the write end; closeInput() then sees -1 and does
        // nothing, so the descriptor is not closed twice.
        closeInput();
        ::close(fds[0]);
        std::fclose(out);
        std::fclose(err);
    }
    void send(const QByteArray &text)
    {
        // All of the text goes out in one write, and every byte must be accepted, so the trace
        // finds it in the pipe on its next read.
        QCOMPARE(::write(fds[1], text.constData(), size_t(text.size())), ssize_t(text.size()));
    }
    void closeInput()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }
    QByteArrayList errorLines()
    {
        // One trailing newline is dropped before splitting, so "error a\nerror b\n" gives two
        // lines rather than two plus an empty third; an empty file gives an empty list.
        QByteArray all = contents(err);
        if (all.endsWith('\n'))
            all.chop(1);
        return all.isEmpty() ? QByteArrayList() : all.split('\n');
    }

    VirtualUnit unit;
    ManualClock clock;
    // -1 marks an end that is not open; closeInput() sets fds[1] back to it.
    int fds[2] = {-1, -1};
    std::FILE *out = nullptr;
    std::FILE *err = nullptr;
    UnitTrace *trace = nullptr;
};

} // namespace

class TestVirtualUnitTrace : public QObject
{
    Q_OBJECT
private slots:
    void goodCommands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<UnitCommand::Kind>("kind");
        QTest::addColumn<int>("value");
        // Each row gives the line, the kind it must parse to and the number parsed from its
        // argument; hex digits may be in either case.
        QTest::newRow("sensors, lower case") << "sensors fe" << UnitCommand::Sensors << 0xfe;
        QTest::newRow("sensors, upper case") << "sensors FC" << UnitCommand::Sensors << 0xfc;
        QTest::newRow("sensors none active") << "sensors ff" << UnitCommand::Sensors << 0xff;
        QTest::newRow("sensors all active") << "sensors 00" << UnitCommand::Sensors << 0x00;
        QTest::newRow("blanks and tabs around words") << "  sensors \t 7f  " << UnitCommand::Sensors << 0x7f;
        QTest::newRow("line ending in CR") << "sensors 7f\r" << UnitCommand::Sensors << 0x7f;
        // Commands that take no argument are expected to carry the value 0.
        QTest::newRow("unplug") << "unplug" << UnitCommand::Unplug << 0;
        QTest::newRow("plug") << "plug" << UnitCommand::Plug << 0;
        // A product id takes exactly four hex digits, as the bad rows with three or five digits
        // show.
        QTest::newRow("product IO-Warrior 24") << "product 1501" << UnitCommand::Product << 0x1501;
        QTest::newRow("product mixed case") << "product abCD" << UnitCommand::Product << 0xabcd;
        QTest::newRow("product zero") << "product 0000" << UnitCommand::Product << 0x0000;
    }
    void goodCommands()
    {
        QFETCH(QString, line);
        QFETCH(UnitCommand::Kind, kind);
        QFETCH(int, value);
        QString reason;
        // The reason is only filled in on failure; here it becomes the failure message if a good
        // line is rejected.
        const auto command = parseUnitCommand(line, &reason);
        QVERIFY2(command.has_value(), qPrintable(reason));
        QCOMPARE(command->kind, kind);
        QCOMPARE(int(command->value), value);
    }

    void badCommands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reasonMentions");
        // reasonMentions is a substring the reason must contain: a general word for empty or
        // unknown lines, the command's own name when its argument is wrong.
        QTest::newRow("empty") << "" << "leer";
        QTest::newRow("only blanks") << "   " << "leer";
        QTest::newRow("unknown word") << "report 1 ff 5" << "unbekannt";
        QTest::newRow("keyword in capitals") << "PLUG" << "unbekannt";
        QTest::newRow("misspelt sensors") << "sensor fe" << "unbekannt";
        QTest::newRow("sensors without byte") << "sensors" << "sensors";
        QTest::newRow("sensors one digit") << "sensors f" << "sensors";
        QTest::newRow("sensors three digits") << "sensors 1ff" << "sensors";
        QTest::newRow("sensors with 0x") << "sensors 0xf" << "sensors";
        QTest::newRow("sensors not hex") << "sensors zz" << "sensors";
        QTest::newRow("sensors negative") << "sensors -1" << "sensors";
        QTest::newRow("sensors two bytes") << "sensors fe ff" << "sensors";
        QTest::newRow("product three digits") << "product 150" << "product";
        QTest::newRow("product five digits") << "product 15000" << "product";
        QTest::newRow("product with 0x") << "product 0x15" << "product";
        QTest::newRow("product with sign") << "product +150" << "product";
        QTest::newRow("plug with argument") << "plug now" << "plug";
        QTest::newRow("unplug with argument") << "unplug 1" << "unplug";
        // A line with control characters and an escape sequence must be rejected, and the check in
        // badCommands makes sure none of them are echoed into the reason.
        QTest::newRow("control characters") << QString::fromLatin1("bo\x01gus\x1b[2J") << "unbekannt";
    }
    void badCommands()
    {
        QFETCH(QString, line);
        QFETCH(QString, reasonMentions);
        QString reason;
        QVERIFY(!parseUnitCommand(line, &reason).has_value());
        QVERIFY2(reason.contains(reasonMentions), qPrintable(reason));
        // The reason goes out as one line of printable text.
        for (const QChar c : reason)
            QVERIFY2(c.isPrint(), qPrintable(reason));
    }

    void reportLine_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("line");
        // A line is "report", the milliseconds as a whole number, the value as eight lowercase hex
        // digits and the length, then a newline.
        QTest::newRow("display E") << 1234.0 << 0xff86ffffu << 5 << QByteArray("report 1234 ff86ffff 5\n");
        // 1234.999 prints as 1234: the milliseconds are cut, not rounded.
        QTest::newRow("fractions of a ms are cut") << 1234.999 << 0xff86ffffu << 5
                                                   << QByteArray("report 1234 ff86ffff 5\n");
        QTest::newRow("leading zero digits kept") << 0.0 << 0x0000ffffu << 3 << QByteArray("report 0 0000ffff 3\n");
        QTest::newRow("hex in lower case") << 7.5 << 0xabcdef12u << 5 << QByteArray("report 7 abcdef12 5\n");
        // 86400000 ms must come out as plain decimal digits, with no exponent.
        QTest::newRow("a day of running") << 86400000.0 << 0x7f007fffu << 5
                                          << QByteArray("report 86400000 7f007fff 5\n");
    }
    void reportLine()
    {
        QFETCH(double, ms);
        QFETCH(uint, value);
        QFETCH(int, length);
        QFETCH(QByteArray, line);
        QCOMPARE(reportTraceLine(ms, value, length), line);
    }

    // Every report that reaches the unit gives one line, repeated values
    // included; a unit that receives nothing prints nothing.
    void tracesEveryReportTheUnitReceives_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("IO-Warrior 40") << 0x1500 << true
                                       << QByteArray("report 1234 fb30fbff 5\nreport 1234 fb30fbff 5\n");
        // The unit receives 0xfb30fbff, yet the trace shows fffffbff with length 3: the two high
        // bytes read ff and only three bytes count.
        QTest::newRow("IO-Warrior 24: ports 2 and 3 read ff")
            << 0x1501 << true << QByteArray("report 1234 fffffbff 3\nreport 1234 fffffbff 3\n");
        QTest::newRow("other product: nothing written") << 0x1502 << true << QByteArray();
        QTest::newRow("unplugged: nothing written") << 0x1500 << false << QByteArray();
    }
    void tracesEveryReportTheUnitReceives()
    {
        QFETCH(int, product);
        QFETCH(bool, plugged);
        QFETCH(QByteArray, expected);
        VirtualUnit unit;
        ManualClock clock;
        // 1234.6 shows up as 1234 in every expected line.
        clock.set(1234.6);
        std::FILE *out = std::tmpfile();
        {
            // With -1 as its input descriptor the trace reads no commands and only prints reports.
            UnitTrace trace(unit, clock, -1, out, stderr);
            QVERIFY(!trace.readingInput());
            unit.setProduct(std::uint16_t(product));
            unit.setPlugged(plugged);
            UnitAccess access(unit);
            access.write(0xfb30fbff);
            access.write(0xfb30fbff);
        }
        QCOMPARE(contents(out), expected);
        std::fclose(out);
    }

    void commandsFromThePipeAreCarriedOutInOrder()
    {
        PipedTrace t;
        // Five lines, three good and two bad; the bad ones must leave the unit unchanged, and
        // every good one after them must still be carried out.
        t.send("sensors fc\nproduct 1501\nbogus\nsensors 1\nunplug\n");
        // One call handles every complete line already waiting in the pipe.
        t.trace->readInput();
        QCOMPARE(t.unit.sensorByte(), std::uint8_t(0xfc)); // the bad "sensors 1" changed nothing
        QCOMPARE(t.unit.product(), std::uint16_t(0x1501));
        QVERIFY(!t.unit.isPlugged());
        const QByteArrayList errors = t.errorLines();
        QCOMPARE(errors.size(), 2);
        for (const QByteArray &line : errors)
            QVERIFY2(line.startsWith("error "), line.constData());
        // Commands do not produce report lines; only reports the unit receives do.
        QVERIFY(contents(t.out).isEmpty());
        // The write end is still open, so the trace goes on reading.
        QVERIFY(t.trace->readingInput());
    }

    void aLineSplitOverTwoReadsIsOneCommand()
    {
        PipedTrace t;
        t.send("sens");
        t.trace->readInput();
        // 0xff is the starting sensor byte; the incomplete "sens" must be held back, not parsed.
        QCOMPARE(t.unit.sensorByte(), std::uint8_t(0xff));
        t.send("ors fe\n");
        t.trace->readInput();
        QCOMPARE(t.unit.sensorByte(), std::uint8_t(0xfe));
        QVERIFY(t.errorLines().isEmpty());
    }

    void endOfInputCarriesOutTheLastLineAndStopsQuietly()
    {
        PipedTrace t;
        // The last command has no newline; end of input must still carry it out.
        t.send("unplug\nsensors f7");
        t.closeInput();
        t.trace->readInput();
        QVERIFY(!t.unit.isPlugged());
        QCOMPARE(t.unit.sensorByte(), std::uint8_t(0xf7));
        QVERIFY(!t.trace->readingInput());
        t.trace->readInput(); // nothing more happens
        QVERIFY(t.errorLines().isEmpty());
        // The trace still reports what the unit receives.
        t.unit.setPlugged(true);
        // The unit is plugged in again first, because an unplugged unit receives nothing and would
        // print nothing; the clock was never set, hence the 0.
        UnitAccess(t.unit).write(0xffc0ffff);
        QCOMPARE(contents(t.out), QByteArray("report 0 ffc0ffff 5\n"));
    }

    void anOverlongLineIsOneErrorAndSkipped()
    {
        PipedTrace t;
        // A line of more than 5000 characters must give one error in total, and the trace must
        // pick up again at the next newline, so "sensors fd" still counts.
        t.send("sensors " + QByteArray(5000, 'f') + "\nsensors fd\n");
        t.trace->readInput();
        QCOMPARE(t.errorLines().size(), 1);
        QCOMPARE(t.unit.sensorByte(), std::uint8_t(0xfd));
    }

    void theEventLoopReadsThePipe()
    {
        PipedTrace t;
        t.send("sensors f0\n");
        // readInput() is never called here; QTRY_COMPARE keeps the event loop running until the
        // trace, watching the pipe by itself, has applied the line.
        QTRY_COMPARE(t.unit.sensorByte(), std::uint8_t(0xf0));
        t.closeInput();
        QTRY_VERIFY(!t.trace->readingInput());
        QVERIFY(t.errorLines().isEmpty());
    }

    void aClosedInputIsNotRead()
    {
        int fds[2];
        // Both ends are closed at once, so fds[0] is a descriptor that is no longer open when the
        // trace receives it.
        QCOMPARE(::pipe(fds), 0);
        ::close(fds[0]);
        ::close(fds[1]);
        VirtualUnit unit;
        ManualClock clock;
        UnitTrace trace(unit, clock, fds[0], stdout, stderr);
        QVERIFY(!trace.readingInput());
    }
};

// A QCoreApplication suffices; the event loop needed by theEventLoopReadsThePipe still runs.
QTEST_GUILESS_MAIN(TestVirtualUnitTrace)
#include "test_virtualunittrace.moc"
