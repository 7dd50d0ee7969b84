// The information window: its fields, the operating-system code, and the
// public address asked from a web server (a local one answering canned
// responses).

#include "info/info1.h"
#include "shell/links.h"
#include "shell/start.h"
#include "support/teststation.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using netidentity::Identity;

namespace {

// A web server on 127.0.0.1 that answers every request with a canned
// response, or holds it until the test answers.
class CannedServer : public QObject
{
public:
    // Each accepted connection gets its own readyRead handler. Bytes are gathered per socket until
    // the header block is complete, and only then is the request counted, logged and either
    // answered or held.
    CannedServer()
    {
        // Listening without a port lets the system choose a free one. url() reads that port back,
        // so it is only valid after this call succeeds.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // On the first read, operator[] creates an empty entry for the socket. Bytes
                    // then accumulate here because a request can arrive split over several
                    // readyRead signals.
                    QByteArray &request = pending[socket];
                    request += socket->readAll();
                    // The headers end at the first empty line. Until it arrives, nothing is
                    // counted or answered.
                    if (!request.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    // Only the text before the first CRLF is kept, e.g. "GET /ip HTTP/1.1", which
                    // publicAddress compares against.
                    requestLines << request.left(request.indexOf("\r\n"));
                    // With hold set, the socket waits in held, so a test can answer it later
                    // through answer() or let the client give up.
                    if (hold)
                        held << socket;
                    else
                        answer(socket, response);
                });
            }
        });
    }
    // The fixture hands this URL to the window, so requests reach this server's system-chosen port
    // under the path /ip.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/ip").arg(server.serverPort()); }

    // Builds a complete 200 response whose Content-Length is taken from the body. For example, the
    // body "''" gives Content-Length: 2. Connection: close lets the client treat the end of the
    // stream as the end of the reply.
    static QByteArray ok(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // Serves both the automatic reply and a held socket answered later by a test.
    static void answer(QTcpSocket *socket, const QByteArray &response)
    {
        // A held socket whose client has already closed is skipped instead of written to.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(response);
        // disconnectFromHost waits until the written bytes are sent before closing.
        socket->disconnectFromHost();
    }

    QTcpServer server;
    // The default body holds the address between apostrophes, the form that the publicAddress rows
    // show being read out.
    QByteArray response = ok("<html>Ihre Adresse: '203.0.113.9'</html>");
    bool hold = false;
    // Held sockets are kept in arrival order, so index 0 is the earlier request in the tests that
    // reopen the window.
    QList<QTcpSocket *> held;
    QHash<QTcpSocket *, QByteArray> pending;
    QStringList requestLines;
    int requests = 0;
};

// A port on which nothing listens.
quint16 closedPort()
{
    // A probe listener picks a free loopback port and is closed again. Connections to that port
    // are then refused, which connectionRefused relies on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The station with an information window whose identity the test sets.
struct Fixture
{
    // The default identity has an address, so showing the window starts the public-address
    // request. Tests that pass an empty address take the path where no request is made.
    explicit Fixture(Identity id = {"werkbank", "192.168.10.7"}) : identity(id)
    {
        // The lambda reads the member on every showing, so changing identity after construction
        // (clearing the name or the address) takes effect at the next reopen.
        info->identitySource = [this] { return identity; };
        // Points the request at the local server. The window test checks that the real default is
        // links::kPublicAddressUrl.
        info->publicAddressUrl = server.url();
    }
    void open()
    {
        // The window is enabled before it is shown. beendenHidesAndBeepsByFlag checks that Beenden
        // disables it again.
        info->setEnabled(true);
        info->show();
    }
    void reopen()
    {
        // Hiding and showing again counts as a new showing: the fields are read anew and a new
        // request is started, as the reopen tests check.
        info->hide();
        info->show();
    }
    TestStation t;
    // info points into t.station, so t must be declared first because members are initialised in
    // declaration order.
    TInfo2 *info = t.station.Info2;
    Identity identity;
    // Members are constructed before the constructor body runs, so server.url() is already usable
    // there.
    CannedServer server;
};

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // While this object lives, QDesktopServices sends http URLs to its open slot instead of a
    // browser. The slot name given here must match the slot below. The destructor unregisters the
    // handler so it cannot outlive the object.
    UrlCatcher() { QDesktopServices::setUrlHandler("http", this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("http"); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestInfo : public QObject
{
    Q_OBJECT
private slots:
    void contents_data();
    void contents();
    void window();
    void osCode_data();
    void osCode();
    void operatingSystemField();
    void withoutNetworkNoRequest();
    void unitAndName();
    void reopeningRefreshesTheSerial();
    void publicAddress_data();
    void publicAddress();
    void connectionRefused();
    void hostNotFound();
    void serverNeverAnswers();
    void lateAnswerAfterHiding();
    void onlyTheNewestRequestCounts();
    void newShowingWithoutNetworkDropsTheRequest();
    void beendenHidesAndBeepsByFlag_data();
    void beendenHidesAndBeepsByFlag();
    void linkOpensTheWebPage_data();
    void linkOpensTheWebPage();
};

// Each row pairs a caption label with its edit field, giving the field's initial text and tooltip.
void TestInfo::contents_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("name") << "Label1" << "Computername:" << "Edit1" << "Computername nicht gefunden" << "Computername";
    QTest::newRow("system") << "Label5" << "Betriebssystem:" << "Edit5" << "Betriebssystem wurde nicht erkannt" << "Betriebssystem";
    QTest::newRow("address") << "Label2" << "Netzwerk IP Adresse:" << "Edit2" << "Kein Netzwerkanschluss gefunden" << "Netzwerk IP Adresse";
    QTest::newRow("serial") << "Label3" << "ZOR Seriennummer:" << "Edit3" << "ZOR Hardware wurde nicht erkannt" << "Seriennummer ZOR";
    QTest::newRow("public") << "Label4" << "Öffentliche IP Adresse:" << "Edit4" << "Keine Internetverbindung gefunden" << "Öffentliche IP Adresse";
}

void TestInfo::contents()
{
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    TestStation t;
    auto *l = t.station.Info2->findChild<QLabel *>(label);
    auto *e = t.station.Info2->findChild<QLineEdit *>(edit);
    QVERIFY(l && e);
    QCOMPARE(l->text(), caption);
    QCOMPARE(e->text(), text);
    QCOMPARE(e->toolTip(), hint);
    // The accessible name plus a colon must equal the caption, e.g. "Computername" + ":" gives
    // "Computername:".
    QCOMPARE(e->accessibleName() + QLatin1Char(':'), caption);
    // The label must end left of its field and share its vertical centre, so each pair sits on one
    // line.
    QVERIFY(l->geometry().right() < e->geometry().left());
    QCOMPARE(l->geometry().center().y(), e->geometry().center().y());
}

void TestInfo::window()
{
    TestStation t;
    TInfo2 *info = t.station.Info2;
    QCOMPARE(info->size(), QSize(338, 201));
    QVERIFY(info->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(info->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(info->isHidden());
    QVERIFY(info->soundFlag);
    QCOMPARE(info->Label->text(), QStringLiteral("ZOR Informationsservice"));
    QVERIFY(info->Label->font().bold() && info->Label->font().underline());
    QCOMPARE(info->Label6->text(), links::kWebAddress);
    QCOMPARE(info->Label6->toolTip(), links::kWebAddress + QStringLiteral(" wird geöffnet."));
    QVERIFY(info->Label6->font().bold() && info->Label6->font().underline());
    QCOMPARE(info->Label6->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(info->Beenden->text(), QStringLiteral("OK "));
    QVERIFY(!info->Beenden->icon().isNull());
    QCOMPARE(info->Beenden->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(info->publicAddressUrl, links::kPublicAddressUrl);
    // Every child widget must lie wholly inside the window. The child's object name is the failure
    // message.
    for (QWidget *child : info->findChildren<QWidget *>())
        QVERIFY2(info->rect().contains(child->geometry()), qPrintable(child->objectName()));
}

void TestInfo::osCode_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    // Rows pair a version with its code and displayed name. Versions without a known name show the
    // code itself.
    QTest::newRow("6.0 Vista") << 6 << 0 << "660" << "Microsoft Vista Home Premium";
    QTest::newRow("5.1 XP") << 5 << 1 << "26151" << "Microsoft Windows XP";
    QTest::newRow("4.90 ME") << 4 << 90 << "23044490" << "Microsoft Windows ME";
    QTest::newRow("5.0 unknown") << 5 << 0 << "550" << "550";
    QTest::newRow("6.1 unknown") << 6 << 1 << "26261" << "26261";
    QTest::newRow("6.2") << 6 << 2 << "51862" << "51862";
    QTest::newRow("10.0") << 10 << 0 << "10100" << "10100";
    QTest::newRow("0.0 reads as one number") << 0 << 0 << "0" << "0";
}

void TestInfo::osCode()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    // The code produced here is fed to name(), so both functions are checked together.
    QCOMPARE(osinfo::code(major, minor), code);
    QCOMPARE(osinfo::name(code), shown);
}

void TestInfo::operatingSystemField()
{
    Fixture f({"werkbank", ""});
    f.open();
    QCOMPARE(f.info->Edit5->text(), TInfo2::operatingSystem());
    QVERIFY(!f.info->Edit5->text().isEmpty());
}

void TestInfo::withoutNetworkNoRequest()
{
    Fixture f({"werkbank", ""});
    f.open();
    QCOMPARE(f.info->Edit2->text(), QStringLiteral("Kein Netzwerkanschluss gefunden"));
    QCOMPARE(f.info->Edit4->text(), QStringLiteral("Keine Internetvervindung gefunden"));
    QVERIFY(!f.info->requestRunning());
    // No reply object exists under the station's network manager, which shows that no request was
    // ever created.
    QVERIFY(f.t.station.network().findChildren<QNetworkReply *>().isEmpty());
}

void TestInfo::unitAndName()
{
    Fixture f({"werkbank", ""});
    f.t.unit.setSerial("00C0FFEE");
    f.open();
    QCOMPARE(f.info->Edit1->text(), QStringLiteral("werkbank"));
    QCOMPARE(f.info->Edit3->text(), QStringLiteral("00C0FFEE"));
    // Every open of the unit is matched by a close, so the hardware is released once the serial
    // has been read.
    QCOMPARE(f.t.unit.opens, f.t.unit.closes); // the unit is closed again

    // Without a name the field keeps what it had.
    f.identity.hostName.clear();
    f.reopen();
    QCOMPARE(f.info->Edit1->text(), QStringLiteral("werkbank"));
}

void TestInfo::reopeningRefreshesTheSerial()
{
    Fixture f({"werkbank", ""});
    f.t.unit.setPlugged(false);
    f.open();
    QCOMPARE(f.info->Edit3->text(), QStringLiteral("Keine ZOR Hardware gefunden"));
    // Beenden hides the window. InfoClick from the start page shows it again, and the serial is
    // read anew from the now-plugged unit.
    QTest::mouseClick(f.info->Beenden, Qt::LeftButton);
    f.t.unit.setPlugged(true);
    f.t.unit.setSerial("0000BEEF");
    f.t.station.Startseite->InfoClick();
    QCOMPARE(f.info->Edit3->text(), QStringLiteral("0000BEEF"));
}

void TestInfo::publicAddress_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("shown");
    // Rows show that the text between the first two apostrophes is displayed, even when it is
    // empty. Fewer than two apostrophes gives "Keine Adresse in der Antwort", and a non-200 status
    // gives "HTTP GET fehlgeschlagen".
    QTest::newRow("address between apostrophes")
        << CannedServer::ok("text 'a.b.c.d' text") << "a.b.c.d";
    QTest::newRow("first two apostrophes count")
        << CannedServer::ok("x '198.51.100.4' y 'z'") << "198.51.100.4";
    QTest::newRow("nothing between")
        << CannedServer::ok("''") << "";
    QTest::newRow("one apostrophe")
        << CannedServer::ok("only ' one") << "Keine Adresse in der Antwort";
    QTest::newRow("no apostrophe")
        << CannedServer::ok("198.51.100.4") << "Keine Adresse in der Antwort";
    QTest::newRow("page not found")
        << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        << "HTTP GET fehlgeschlagen";
}

void TestInfo::publicAddress()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, shown);
    Fixture f;
    f.server.response = response;
    // The spy is created before open so that a fast reply cannot finish before anyone is
    // listening.
    QSignalSpy done(f.info, &TInfo2::requestFinished);
    f.open();
    // The local address appears at once, while the public one is still being fetched.
    QCOMPARE(f.info->Edit2->text(), QStringLiteral("192.168.10.7"));
    QVERIFY(f.info->requestRunning());
    QVERIFY(done.wait(5000));
    QCOMPARE(f.info->Edit4->text(), shown);
    // Exactly one request was made, with this request line.
    QCOMPARE(f.server.requestLines, QStringList{"GET /ip HTTP/1.1"});
}

void TestInfo::connectionRefused()
{
    Fixture f;
    f.info->publicAddressUrl = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
    QSignalSpy done(f.info, &TInfo2::requestFinished);
    f.open();
    QVERIFY(done.wait(5000));
    QCOMPARE(f.info->Edit4->text(), QStringLiteral("Keine Internetverbindung"));
}

void TestInfo::hostNotFound()
{
    Fixture f;
    f.info->publicAddressUrl = QStringLiteral("http://nonexistent.invalid/");
    f.info->requestTimeoutMs = 60000; // a slow resolver must not end as a timeout
    QSignalSpy done(f.info, &TInfo2::requestFinished);
    f.open();
    QVERIFY(done.wait(60000));
    QCOMPARE(f.info->Edit4->text(), QStringLiteral("Keine hhgInternetverbindung"));
}

void TestInfo::serverNeverAnswers()
{
    Fixture f;
    f.server.hold = true;
    // A held request combined with a 300 ms timeout must end as a failed GET. The 5000 ms wait
    // leaves margin for the timeout.
    f.info->requestTimeoutMs = 300;
    QSignalSpy done(f.info, &TInfo2::requestFinished);
    f.open();
    QVERIFY(done.wait(5000));
    QCOMPARE(f.info->Edit4->text(), QStringLiteral("HTTP GET fehlgeschlagen"));
    QVERIFY(!f.info->requestRunning());
}

void TestInfo::lateAnswerAfterHiding()
{
    Fixture f;
    f.server.hold = true;
    QSignalSpy done(f.info, &TInfo2::requestFinished);
    f.open();
    // Waiting until the server holds the request ensures that it is in flight before Beenden is
    // clicked.
    QTRY_COMPARE(f.server.held.size(), 1);
    QTest::mouseClick(f.info->Beenden, Qt::LeftButton);
    QVERIFY(f.info->isHidden());
    // A reply that arrives after the window is hidden is still shown in Edit4 and still emits
    // requestFinished.
    CannedServer::answer(f.server.held[0], CannedServer::ok("'198.51.100.77'"));
    QVERIFY(done.wait(5000));
    QCOMPARE(f.info->Edit4->text(), QStringLiteral("198.51.100.77"));
}

void TestInfo::onlyTheNewestRequestCounts()
{
    Fixture f;
    f.server.hold = true;
    QSignalSpy done(f.info, &TInfo2::requestFinished);
    f.open();
    QTRY_COMPARE(f.server.held.size(), 1);
    // The reopen starts a second request while the first is still held, so two sockets end up
    // waiting.
    f.reopen();
    QTRY_COMPARE(f.server.held.size(), 2);
    // The earlier request's answer comes first; only the newer one is heard.
    CannedServer::answer(f.server.held[0], CannedServer::ok("'198.51.100.1'"));
    CannedServer::answer(f.server.held[1], CannedServer::ok("'198.51.100.2'"));
    QVERIFY(done.wait(5000));
    // requestFinished fires once, for the newer reply. The earlier reply changes nothing.
    QCOMPARE(done.count(), 1);
    QCOMPARE(f.info->Edit4->text(), QStringLiteral("198.51.100.2"));
}

void TestInfo::newShowingWithoutNetworkDropsTheRequest()
{
    Fixture f;
    f.server.hold = true;
    QSignalSpy done(f.info, &TInfo2::requestFinished);
    f.open();
    QTRY_COMPARE(f.server.held.size(), 1);
    // With the address gone, the next showing drops the running request without emitting
    // requestFinished.
    f.identity.address.clear();
    f.reopen();
    QVERIFY(!f.info->requestRunning());
    // The dropped request has closed its connection.
    QTRY_COMPARE(f.server.held[0]->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(done.count(), 0);
    QCOMPARE(f.info->Edit4->text(), QStringLiteral("Keine Internetvervindung gefunden"));
}

void TestInfo::beendenHidesAndBeepsByFlag_data()
{
    QTest::addColumn<bool>("soundFlag");
    QTest::newRow("flag set") << true;
    QTest::newRow("flag clear") << false;
}

void TestInfo::beendenHidesAndBeepsByFlag()
{
    QFETCH(bool, soundFlag);
    Fixture f({"werkbank", ""});
    f.open();
    // The flag is read at click time, so setting it after open is enough.
    f.info->soundFlag = soundFlag;
    QTest::mouseClick(f.info->Beenden, Qt::LeftButton);
    QVERIFY(f.info->isHidden());
    QVERIFY(!f.info->isEnabled());
    // Exactly one beep with the flag set, and none without it.
    QCOMPARE(f.t.sound.beeps, soundFlag ? 1 : 0);
}

void TestInfo::linkOpensTheWebPage_data()
{
    QTest::addColumn<bool>("soundFlag");
    QTest::newRow("flag set") << true;
    QTest::newRow("flag clear") << false;
}

void TestInfo::linkOpensTheWebPage()
{
    QFETCH(bool, soundFlag);
    Fixture f({"werkbank", ""});
    UrlCatcher catcher;
    // Moving the window to a known position lets the test check that clicking the link neither
    // moves nor hides it.
    f.info->move(100, 100);
    f.open();
    f.info->soundFlag = soundFlag;
    QTest::mouseClick(f.info->Label6, Qt::LeftButton);
    // Exactly one URL reaches the catcher, namely links::webUrl().
    QCOMPARE(catcher.opened, QList<QUrl>{links::webUrl()});
    QCOMPARE(f.t.sound.beeps, soundFlag ? 1 : 0);
    QCOMPARE(f.info->pos(), QPoint(100, 100));
    QVERIFY(!f.info->isHidden());
}

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(TestInfo)
#include "test_info.moc"
