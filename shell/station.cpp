/*
 * Owns the program's windows and the services they share: the unit library, the clock, the sound
 * output, the options, the idle loop and a network manager created on demand. createForms must run
 * before start, which centres the start page on the primary screen and shows it. endProgram counts
 * each request and passes the exit code to programEndHook. By default that hook flushes standard
 * output and standard error and ends the process at once.
 */
#include "shell/station.h"

#include "info/info1.h"
#include "online/online1.h"
#include "online/online2.h"
#include "online/online3.h"
#include "shell/about.h"
#include "shell/b1.h"
#include "shell/idleloop.h"
#include "shell/start.h"
#include "single/einzelplatz1.h"
#include "single/einzelplatz2.h"
#include "single/einzelplatz3.h"
#include "unit/unitlibrary.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

Station::Station(unit::UnitLibrary &unit, ProgramClock &clock, SoundOutput &sound,
                 StationOptions options)
    : unit_(unit), clock_(clock), sound_(sound), options_(std::move(options)),
      idle_(std::make_unique<IdleLoop>(clock, unit))
{
    idle_->setBusy(options_.busyPoll);
    localTime = [] { return QDateTime::currentDateTime(); };
    programEndHook = [](int code) {
        std::fflush(stdout);
        std::fflush(stderr);
        // std::_Exit runs no atexit handlers and no static destructors, so the streams are flushed
        // by hand first.
        std::_Exit(code);
    };
}

Station::~Station()
{
    // Windows go first: their destructors may still touch the idle loop.
    delete Info2;
    delete N3;
    delete N2;
    delete N1;
    delete E3;
    delete E2;
    delete E1;
    delete B1;
    delete A1;
    delete Startseite;
}

void Station::createForms()
{
    Startseite = new TStartseite(*this);
    A1 = new TA1(*this);
    B1 = new TB1(*this);
    E1 = new TE1(*this);
    E2 = new TE2(*this);
    E3 = new TE3(*this);
    N1 = new TN1(*this);
    N2 = new TN2(*this);
    N3 = new TN3(*this);
    Info2 = new TInfo2(*this);
}

void Station::start()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = Startseite->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        Startseite->move(frame.topLeft());
    }
    Startseite->show();
}

QNetworkAccessManager &Station::network()
{
    // The manager is created on first use with the station as its parent, so Qt deletes it
    // together with the station.
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    return *network_;
}

void Station::endProgram(int code)
{
    ++programEnds_;
    if (programEndHook)
        programEndHook(code);
}

FormBase *Station::formByName(const QString &name) const
{
    // Only the start page and the six mode windows are searched, in that order; A1, B1 and Info2
    // are not among them.
    for (FormBase *form : mainWindows())
        if (form->modeName() == name)
            return form;
    return nullptr;
}

QList<FormBase *> Station::mainWindows() const
{
    return {Startseite, E1, E2, E3, N1, N2, N3};
}
