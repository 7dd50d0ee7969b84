#pragma once
// Two stations coupled over loopback in one test process: station a listens
// on 127.0.0.2, station b on 127.0.0.3, both on one free port. Message boxes
// are recorded instead of shown, and the idle polls run when a test calls
// them.

#include "online/onlineform.h"
#include "online/online1.h"
#include "online/online2.h"
#include "online/online3.h"
#include "shell/start.h"
#include "support/teststation.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace onlinetesting {

const QString kAddressA = QStringLiteral("127.0.0.2");
const QString kAddressB = QStringLiteral("127.0.0.3");
const QString kAddressC = QStringLiteral("127.0.0.4");

// A port that is free on all test addresses at the moment. It is taken
// below the system's range of ephemeral ports, so that no outgoing
// connection of a test running in parallel can take it as its source port
// between this probe and the stations' listening.
inline quint16 freePort()
{
    for (;;) {
        const quint16 port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        bool free = true;
        for (const QString &address : {kAddressA, kAddressB, kAddressC}) {
            QTcpServer probe;
            free = free && probe.listen(QHostAddress(address), port);
        }
        if (free)
            return port;
    }
}

struct Box
{
    QString caption;
    QString text;
};

inline StationOptions optionsFor(const QString &address, quint16 port)
{
    StationOptions options;
    options.listenAddress = QHostAddress(address);
    options.port = port;
    return options;
}

// Every Online window of a station records its boxes here.
struct OnlineStation
{
    OnlineStation(const QString &address, quint16 port)
        : address(address), test(optionsFor(address, port))
    {
        for (OnlineForm *form : forms())
            form->messageBox = [this](const QString &caption, const QString &text) {
                boxes.push_back({caption, text});
                if (onBox)
                    onBox();
            };
    }

    QList<OnlineForm *> forms() const
    {
        return {test.station.N1, test.station.N2, test.station.N3};
    }
    OnlineForm *form(int mode) const { return forms().at(mode - 1); }

    // Switches from the start page into a mode window.
    template <class F> F *show(F *form)
    {
        test.station.Startseite->switchTo(form);
        return form;
    }

    QString address;
    TestStation test;
    QVector<Box> boxes;
    std::function<void()> onBox; // runs inside the (recorded) box
};

// Opens the address entry, types the address and presses Verbinden.
inline void call(OnlineForm *caller, const QString &address)
{
    if (!caller->Master->isHidden())
        caller->MasterClick();
    caller->IP->setText(address);
    caller->VerbindenClick();
}

// Connects caller to answerer and waits until the answerer has the mode
// token, so that later messages do not run into it.
inline bool connectPair(OnlineForm *caller, OnlineForm *answerer, const QString &answererAddress)
{
    call(caller, answererAddress);
    if (!QTest::qWaitFor([&] { return caller->connected() && answerer->connected(); }, 5000))
        return false;
    return QTest::qWaitFor([&] { return answerer->lastReceivedText() == caller->modeName(); }, 5000);
}

// Waits until form has received a text equal to expected.
inline bool waitForText(OnlineForm *form, const QString &expected, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return form->lastReceivedText() == expected; }, timeoutMs);
}

// One pass of the idle loop: the program clock moves on by the loop's
// interval, then the window's poll runs.
inline bool pass(OnlineStation &station, OnlineForm *form, double ms = 10.0)
{
    station.test.clock.advance(ms);
    return form->idlePoll();
}

// A bare TCP peer that the tests drive byte by byte.
struct RawPeer
{
    QTcpSocket socket;
    QByteArray received;

    RawPeer()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    }
    bool connectTo(const QString &address, quint16 port, const QString &from = kAddressC)
    {
        socket.bind(QHostAddress(from), 0);
        socket.connectToHost(address, port);
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    bool waitForReceived(const QByteArray &expected, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return received == expected; }, timeoutMs);
    }
};

} // namespace onlinetesting
