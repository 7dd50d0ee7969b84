#pragma once
// One station: the unit library, the program clock, the sound output, the
// idle loop and the ten windows under their names. Everything the windows
// share reaches them through here, so a test can build two stations in one
// process.

#include <QDateTime>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>

namespace unit {
class UnitLibrary;
}
class ProgramClock;
class SoundOutput;
class IdleLoop;
class FormBase;
class TStartseite;
class TA1;
class TB1;
class TE1;
class TE2;
class TE3;
class TN1;
class TN2;
class TN3;
class TInfo2;
class QNetworkAccessManager;

struct StationOptions
{
    // Address the Online windows listen on and connect from.
    QHostAddress listenAddress = QHostAddress::AnyIPv4;
    // TCP port of the Online windows.
    quint16 port = 6666;
    // Poll back to back with a zero-interval timer (benchmark comparison).
    bool busyPoll = false;
};

class Station : public QObject
{
    Q_OBJECT
public:
    Station(unit::UnitLibrary &unit, ProgramClock &clock, SoundOutput &sound,
            StationOptions options = {});
    ~Station() override;

    // Creates the ten windows in their fixed order, the start page first.
    void createForms();
    // Shows the start page centred on the desktop.
    void start();

    unit::UnitLibrary &unitLibrary() const { return unit_; }
    ProgramClock &clock() const { return clock_; }
    SoundOutput &sound() const { return sound_; }
    IdleLoop &idle() const { return *idle_; }
    const StationOptions &options() const { return options_; }
    QNetworkAccessManager &network();

    // The one way the program ends: runs the program-end hook (by default it
    // flushes the standard streams and ends the process with the code).
    void endProgram(int code = 0);
    std::function<void(int)> programEndHook;
    int programEndCount() const { return programEnds_; }

    // Local time for the menu-bar clock; tests may replace it.
    std::function<QDateTime()> localTime;

    // The mode window or start page of a mode name ("Startseite",
    // "Einzelplatz1" … "Online3"); nullptr for anything else.
    FormBase *formByName(const QString &name) const;
    // The start page and the six mode windows.
    QList<FormBase *> mainWindows() const;

    TStartseite *Startseite = nullptr;
    TA1 *A1 = nullptr;
    TB1 *B1 = nullptr;
    TE1 *E1 = nullptr;
    TE2 *E2 = nullptr;
    TE3 *E3 = nullptr;
    TN1 *N1 = nullptr;
    TN2 *N2 = nullptr;
    TN3 *N3 = nullptr;
    TInfo2 *Info2 = nullptr;

private:
    unit::UnitLibrary &unit_;
    ProgramClock &clock_;
    SoundOutput &sound_;
    StationOptions options_;
    std::unique_ptr<IdleLoop> idle_;
    QNetworkAccessManager *network_ = nullptr;
    int programEnds_ = 0;
};
