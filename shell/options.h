#pragma once
// Command-line options. Without any the program drives the real unit.

#include <QHostAddress>
#include <QString>
#include <QStringList>

struct ProgramOptions
{
    bool virtualUnit = false;
    bool unitTrace = false;
    bool busyPoll = false;
    QHostAddress listenAddress = QHostAddress::AnyIPv4;
    bool ok = true;      // false: error already reported, exit code 2
    bool help = false;   // help printed, exit code 0
    QString message;     // help text or error
};

ProgramOptions parseOptions(const QStringList &arguments);
