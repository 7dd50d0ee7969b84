// zorshots: shows every window of the program with the virtual unit on a real
// display and saves a capture of each, as the X server shows it.
//
//   zorshots DIRECTORY
//
// A second station in the same process (placed off the screen) is the peer
// of the connected Online window; a small local web server answers the
// information window's question for the public address.

#include "bench/benchstation.h"

#include "info/info1.h"
#include "online/online1.h"
#include "online/online2.h"
#include "online/online3.h"
#include "online/onlineform.h"
#include "shell/about.h"
#include "shell/panel.h"
#include "shell/start.h"
#include "single/einzelplatz1.h"
#include "single/einzelplatz2.h"
#include "single/einzelplatz3.h"
#include "unit/virtualunitwindow.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCursor>

#include <cstdio>

using namespace bench;

namespace {

QString outputDir;
int failures = 0;

void capture(QWidget *window, const QString &name)
{
    window->raise();
    window->activateWindow();
    runFor(700); // mapped, exposed, painted, the clock ticked
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window->winId());
    const QString path = QDir(outputDir).filePath(name + ".png");
    if (shot.isNull() || !shot.save(path)) {
        std::fprintf(stderr, "zorshots: could not capture %s\n", qPrintable(name));
        ++failures;
        return;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), shot.width(), shot.height());
}

// Answers every request with a page that carries an address in apostrophes.
class AddressPage : public QTcpServer
{
public:
    AddressPage()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                  "<html><body>Ihre Adresse: '203.0.113.7'</body></html>");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zorwerk Einheit"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: zorshots DIRECTORY\n");
        return 2;
    }
    outputDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outputDir);

    const quint16 port = freePort();
    StationOptions options;
    options.listenAddress = QHostAddress(QStringLiteral("127.0.0.2"));
    options.port = port;
    BenchStation a(options);
    options.listenAddress = QHostAddress(QStringLiteral("127.0.0.3"));
    BenchStation b(options);
    AddressPage page;
    a.station.Info2->publicAddressUrl = page.url();

    // The peer's windows stay off the screen.
    b.station.Startseite->move(3000, 0);

    a.show(QStringLiteral("Startseite"));
    unit::VirtualUnitWindow unitWindow(a.unit);
    unitWindow.showBesides(a.station.Startseite);
    runFor(1500);
    capture(a.station.Startseite, "startseite");

    FormBase *start = a.station.Startseite;
    start->switchTo(a.station.E1);
    a.station.E1->AktorClick(3);
    capture(a.station.E1, "einzelplatz1");

    a.station.E1->switchTo(a.station.E2);
    a.station.E2->AktorClick(2);
    a.station.E2->AktorClick(5);
    capture(a.station.E2, "einzelplatz2");
    capture(&unitWindow, "virtuelle-einheit");

    a.station.E2->switchTo(a.station.E3);
    a.station.E3->AktorClick(4);
    runFor(1200); // the countdown under the panel
    capture(a.station.E3, "einzelplatz3");

    a.station.E3->switchTo(a.station.N2);
    a.station.N2->MasterClick(); // the address entry open
    capture(a.station.N2, "online2");

    a.station.N2->switchTo(a.station.N3);
    capture(a.station.N3, "online3");

    a.station.N3->switchTo(a.station.N1);
    capture(a.station.N1, "online1");

    // Online1 connected to the peer, each having switched one of the
    // other's actuators, with the chat open and a line from the peer.
    b.show(QStringLiteral("Online1"));
    TN1 *n1 = a.station.N1;
    TN1 *peer = b.station.N1;
    call(n1, QStringLiteral("127.0.0.3"));
    if (!runUntil([&] { return n1->connected() && peer->connected(); }, 5000)) {
        std::fprintf(stderr, "zorshots: the two stations did not connect\n");
        return 1;
    }
    runFor(300);
    // One after the other: a command and a state reply that cross would
    // arrive glued together, and glued messages are lost.
    n1->SensorClick(3);
    runUntil([&] { return n1->Kanal[2]->isOn(); }, 3000);
    peer->SensorClick(6);
    runUntil([&] { return peer->Kanal[5]->isOn(); }, 3000);
    n1->ChatClick();
    runUntil([&] { return peer->chatOpen(); }, 3000);
    peer->Memo1->moveCursor(QTextCursor::End);
    peer->Memo1->insertPlainText(QStringLiteral("Hallo, Kanal 6 ist bei dir an."));
    peer->Memo1KeyDown(Qt::Key_Return);
    n1->Memo1->moveCursor(QTextCursor::End);
    n1->Memo1->insertPlainText(QStringLiteral("Danke, Aktor 3 ist hier an."));
    runFor(300);
    capture(n1, "online1-verbunden-chat");

    n1->AboutClick();
    capture(a.station.A1, "about");
    a.station.A1->hide();

    n1->InfoClick();
    runUntil([&] { return !a.station.Info2->requestRunning(); }, 5000);
    capture(a.station.Info2, "info");

    return failures ? 1 : 0;
}
