// Entry point: options, the unit backend, one station with its windows, and
// the message loop. The program ends through Station::endProgram.

#include "shell/options.h"
#include "shell/programclock.h"
#include "shell/sound.h"
#include "shell/start.h"
#include "shell/station.h"
#include "unit/unitfactory.h"
#include "unit/unittrace.h"
#include "unit/virtualunit.h"
#include "unit/virtualunitwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

// Prints the help text or an option error; returns the exit code.
int reportOptions(const ProgramOptions &options)
{
    // Help goes to stdout with exit code 0, and an option error goes to stderr with exit code 2.
    std::fputs(qPrintable(options.message + QLatin1Char('\n')), options.ok ? stdout : stderr);
    return options.ok ? 0 : 2;
}

bool asksForHelp(int argc, char *argv[])
{
    // Starts at 1 to skip the program name, and matches only the exact words "-h" and "--help".
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-h" || argument == "--help")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // The help needs no display: answer it before the window system starts.
    if (asksForHelp(argc, argv)) {
        // QCoreApplication needs no display, so the help works without a window system.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("zorwerk"));
        return reportOptions(parseOptions(QCoreApplication::arguments()));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorwerk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zorwerk Einheit"));
    QApplication::setApplicationVersion(QStringLiteral("1.02"));

    // The user interface is German, Qt's own dialog buttons included.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTranslator;
    // If the German qtbase translation cannot be found, Qt's standard texts stay untranslated and
    // the program still runs.
    if (qtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const ProgramOptions options = parseOptions(QApplication::arguments());
    if (options.help || !options.ok)
        return reportOptions(options);

    SteadyClock clock;
    SystemSound sound;
    std::unique_ptr<unit::UnitLibrary> library;
    unit::VirtualUnit *virtualUnit = nullptr;
    if (options.virtualUnit) {
        auto simulated = std::make_unique<unit::VirtualUnit>();
        // The raw pointer stays valid after ownership moves to library, which lives until main
        // returns.
        virtualUnit = simulated.get();
        library = std::move(simulated);
    } else {
        library = unit::createRealUnit();
    }

    StationOptions stationOptions;
    stationOptions.listenAddress = options.listenAddress;
    stationOptions.busyPoll = options.busyPoll;
    // Station holds the library, clock and sound; they are declared before it, so they are
    // destroyed after it.
    Station station(*library, clock, sound, stationOptions);

    std::unique_ptr<unit::UnitTrace> trace;
    // Declared after the station, so the trace and the unit window are destroyed before it.
    std::unique_ptr<unit::VirtualUnitWindow> unitWindow;
    if (virtualUnit) {
        if (options.unitTrace)
            trace = std::make_unique<unit::UnitTrace>(*virtualUnit, clock);
        unitWindow = std::make_unique<unit::VirtualUnitWindow>(*virtualUnit);
    }

    // The windows must exist before start, and the unit window is placed beside the start page
    // only after that.
    station.createForms();
    station.start();
    if (unitWindow)
        unitWindow->showBesides(station.Startseite);
    return app.exec();
}
