/*
 * Turns the command line into ProgramOptions with QCommandLineParser and stops at the first
 * problem. The checks run in this order: a parse error, help, stray positional arguments,
 * --unit-trace without --virtual-unit, then an unreadable --listen address. Each early return
 * keeps the flags read so far and fills message. The caller tells help from an error by the help
 * and ok fields.
 */
#include "shell/options.h"

#include <QCommandLineParser>

ProgramOptions parseOptions(const QStringList &arguments)
{
    ProgramOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zorwerk Einheit – Steuerprogramm für die ZOR Ein-/Ausgabeeinheit.\n"
                       "Ohne Optionen wird die angeschlossene ZOR Hardware verwendet."));
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Diese Hilfe anzeigen."));
    const QCommandLineOption virtualUnit(
        "virtual-unit", QStringLiteral("Eine virtuelle ZOR mit eigenem Fenster statt der Hardware verwenden."));
    const QCommandLineOption unitTrace(
        "unit-trace",
        QStringLiteral("Mit --virtual-unit: jeden Report als \"report <ms> <wert> <länge>\" auf die "
                       "Standardausgabe schreiben und Befehle (sensors XX, unplug, plug, product XXXX) "
                       "von der Standardeingabe lesen."));
    const QCommandLineOption listen(
        "listen",
        QStringLiteral("Adresse, an der die Online-Betriebsarten auf Port 6666 lauschen und von der sie "
                       "verbinden (Standard: alle Adressen), z. B. 127.0.0.2 für zwei Stationen auf "
                       "einem Rechner."),
        QStringLiteral("ADRESSE"));
    const QCommandLineOption busyPoll(
        "busy-poll",
        QStringLiteral("Leerlaufabfrage ohne Pause (nur zum Vergleich in Messungen; belastet einen "
                       "Prozessorkern voll)."));
    parser.addOptions({help, virtualUnit, unitTrace, listen, busyPoll});

    // parse() neither prints nor exits by itself, so unknown options come back here as
    // errorText().
    if (!parser.parse(arguments)) {
        options.ok = false;
        options.message = parser.errorText();
        return options;
    }
    // Help is checked before the other rules, so -h given with a stray argument still returns help
    // with ok left true.
    if (parser.isSet(help)) {
        options.help = true;
        options.message = parser.helpText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.ok = false;
        options.message = QStringLiteral("Unbekanntes Argument: %1").arg(parser.positionalArguments().first());
        return options;
    }
    options.virtualUnit = parser.isSet(virtualUnit);
    options.unitTrace = parser.isSet(unitTrace);
    options.busyPoll = parser.isSet(busyPoll);
    // Both flags have to be read before this check can run, since the trace option is only
    // accepted together with the virtual unit.
    if (options.unitTrace && !options.virtualUnit) {
        options.ok = false;
        options.message = QStringLiteral("--unit-trace setzt --virtual-unit voraus.");
        return options;
    }
    if (parser.isSet(listen)) {
        // A string that is not an address, such as "abc", gives a null QHostAddress. An accepted
        // value replaces the AnyIPv4 default.
        const QHostAddress address(parser.value(listen));
        if (address.isNull()) {
            options.ok = false;
            options.message = QStringLiteral("Ungültige Adresse für --listen: %1").arg(parser.value(listen));
            return options;
        }
        options.listenAddress = address;
    }
    return options;
}
