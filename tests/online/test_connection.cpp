// Listening, calling, answering and ending a connection between two real
// stations over loopback, and what a hostile or broken peer may send.

#include "onlinetesting.h"

#include "shell/panel.h"
#include "unit/outputvalues.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace onlinetesting;
using namespace online;

namespace {
// True only when every Kanal panel of the form is disabled; a form with no Kanal panels also
// counts as all disabled.
bool allKanalDisabled(const OnlineForm *form)
{
    // The loop returns false at the first enabled panel, so the rest are not looked at.
    for (Panel *panel : form->Kanal)
        if (panel->isEnabled())
            return false;
    return true;
}

// The look of a station that has no connection and listens again.
void verifyNotConnected(OnlineForm *form)
{
    QVERIFY(!form->connected());
    QVERIFY(!form->C1->isHidden());
    QVERIFY(form->C2->isHidden());
    QVERIFY(form->Trennen->isHidden());
    QVERIFY(form->Verbinden->isHidden());
    QVERIFY(!form->Master->isHidden());
    QVERIFY(form->Master1->isHidden());
    QVERIFY(form->Chat->isHidden());
    QVERIFY(form->Chip1->isHidden());
    QVERIFY(form->IP->isEnabled());
    QVERIFY(allKanalDisabled(form));
    // aus is checked only when the form has one; with a null aus that check is skipped.
    if (form->aus)
        QVERIFY(!form->aus->isEnabled());
    // As on a freshly shown window, the unit report is pending again, so a new connection starts
    // with it still to be sent.
    QVERIFY(form->unitReportPending());
}
} // namespace

// Qt Test calls init before and cleanup after every test function, so each test gets two new
// stations.
class TestConnection : public QObject
{
    Q_OBJECT

    quint16 port = 0;
    // Both stations use the same port number at different loopback addresses, so either one can
    // call the other at that port.
    std::unique_ptr<OnlineStation> a, b;

private slots:
    void init()
    {
        // A port is taken anew in each init, and both stations are built with it.
        port = freePort();
        a = std::make_unique<OnlineStation>(kAddressA, port);
        b = std::make_unique<OnlineStation>(kAddressB, port);
    }
    void cleanup()
    {
        // Destroys both stations before the next init builds fresh ones.
        a.reset();
        b.reset();
    }

    void shownWindowListens()
    {
        // Showing the window is expected to write kShowOnline to the unit last.
        TN1 *n1 = a->show(a->test.station.N1);
        QCOMPARE(a->test.written().last(), unit::kShowOnline);
        QCOMPARE(n1->statusText(), status::Waiting);
        QVERIFY(n1->Server->isListening());
        QCOMPARE(n1->Server->serverAddress(), QHostAddress(kAddressA));
        QCOMPARE(n1->Port->text(), QString::number(port));
        QVERIFY(!n1->Master->isHidden());
        QVERIFY(n1->IP->isHidden());
        // A fresh window starts with aus on, its Kanal panels silver and disabled, and a unit
        // report pending.
        QVERIFY(n1->aus->isOn());
        QVERIFY(n1->Kanal[0]->isSilver());
        QVERIFY(!n1->Kanal[0]->isEnabled());
        QVERIFY(n1->unitReportPending());
        // The other Online windows do not listen while hidden.
        QVERIFY(!a->test.station.N2->Server->isListening());
    }

    // Master opens and closes the address entry, through real clicks.
    void masterOpensAndClosesEntry()
    {
        TN1 *n1 = a->show(a->test.station.N1);
        // Records are cleared after showing, so the beep counts below start at zero.
        a->test.clearRecords();
        QTest::mouseClick(n1->Master, Qt::LeftButton);
        QVERIFY(n1->Master->isHidden());
        for (QWidget *w : {static_cast<QWidget *>(n1->Master1), static_cast<QWidget *>(n1->Verbinden),
                           static_cast<QWidget *>(n1->L2), static_cast<QWidget *>(n1->IP),
                           static_cast<QWidget *>(n1->L3), static_cast<QWidget *>(n1->Port)})
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        // The entry opens with this fixed address already filled in.
        QCOMPARE(n1->IP->text(), QStringLiteral("192.168.178.23"));
        QCOMPARE(n1->statusText(), status::EnterAddress);
        QCOMPARE(a->test.sound.beeps, 1);

        // Closing the entry again does not touch the listener, which keeps listening.
        QTest::mouseClick(n1->Master1, Qt::LeftButton);
        QVERIFY(!n1->Master->isHidden());
        QVERIFY(n1->Master1->isHidden());
        QVERIFY(n1->IP->isHidden());
        QVERIFY(n1->Verbinden->isHidden());
        QCOMPARE(n1->statusText(), status::WaitingAgain);
        QCOMPARE(a->test.sound.beeps, 2);
        QVERIFY(n1->Server->isListening());
    }

    void connectFromEitherSide_data()
    {
        // The same test runs twice: once with a calling b, once with b calling a.
        QTest::addColumn<bool>("aCalls");
        QTest::newRow("a calls b") << true;
        QTest::newRow("b calls a") << false;
    }
    void connectFromEitherSide()
    {
        QFETCH(bool, aCalls);
        // The row decides which station plays which role; c and d are the windows of caller and
        // answerer.
        OnlineStation &caller = aCalls ? *a : *b;
        OnlineStation &answerer = aCalls ? *b : *a;
        TN1 *c = caller.show(caller.test.station.N1);
        TN1 *d = answerer.show(answerer.test.station.N1);
        caller.test.clearRecords();
        answerer.test.clearRecords();

        // The status line changes at once when the call starts, and the caller's listener is
        // closed before the connection is up.
        call(c, answerer.address);
        QCOMPARE(c->statusText(), QStringLiteral("    Es wird versucht eine Verbindung mit %1 an Port %2 aufzubauen.")
                                      .arg(answerer.address)
                                      .arg(port));
        QVERIFY(!c->Server->isListening());
        // QTRY waits through the event loop, because connecting and the first text arrive
        // asynchronously.
        QTRY_VERIFY(c->connected() && d->connected());
        // The first text the answerer receives is the mode token Online1.
        QTRY_COMPARE(d->lastReceivedText(), QStringLiteral("Online1"));

        // The calling station shows the port its own end was given.
        QCOMPARE(c->statusText(), QStringLiteral("    ZOR wurde erfolgreich mit %1 an Port %2 verbunden.")
                                      .arg(answerer.address)
                                      .arg(c->Client->localPort()));
        // The caller's own end gets a port of its own, different from the listening port, and its
        // status line shows that port.
        QVERIFY(c->Client->localPort() != port);
        QCOMPARE(c->Client->localAddress(), QHostAddress(caller.address));
        QVERIFY(c->callingStation());
        QVERIFY(!c->Server->isListening());
        // The answering station shows the caller and its listening port.
        QCOMPARE(d->statusText(), QStringLiteral("    ZOR wurde erfolgreich mit %1 an Port %2 verbunden.")
                                      .arg(caller.address)
                                      .arg(port));
        // The answerer fills its address box with the caller's address and its port box with its
        // own listening port.
        QCOMPARE(d->IP->text(), caller.address);
        QCOMPARE(d->Port->text(), QString::number(port));
        QVERIFY(d->answeringStation());
        // Only the answering station keeps listening while connected; the caller's server stays
        // closed.
        QVERIFY(d->Server->isListening());

        // From here on both ends must show the same connected look.
        for (OnlineForm *f : {static_cast<OnlineForm *>(c), static_cast<OnlineForm *>(d)}) {
            QVERIFY(f->C1->isHidden());
            QVERIFY(!f->C2->isHidden());
            QVERIFY(!f->Trennen->isHidden());
            QVERIFY(f->Verbinden->isHidden());
            QVERIFY(!f->Chat->isHidden());
            QVERIFY(f->Master->isHidden());
            QVERIFY(!f->Master1->isHidden());
            // Master1 is visible but disabled, so the entry cannot be closed while connected.
            QVERIFY(!f->Master1->isEnabled());
            QVERIFY(!f->IP->isEnabled());
            QVERIFY(!f->IP->isHidden());
            // Kanal 5 is sampled as one enabled panel.
            QVERIFY(f->Kanal[4]->isEnabled());
            QVERIFY(f->aus->isEnabled());
        }
        // Records were cleared before the call, so kAllOff is the only value each unit got during
        // connecting.
        QCOMPARE(caller.test.written(), QVector<std::uint32_t>{unit::kAllOff});
        QCOMPARE(answerer.test.written(), QVector<std::uint32_t>{unit::kAllOff});
        // Master and Verbinden beep at the caller, the accept at the answerer.
        QCOMPARE(caller.test.sound.beeps, 2);
        QCOMPARE(answerer.test.sound.beeps, 1);
    }

    void invalidAddressIsRefusedBeforeConnecting()
    {
        TN1 *n1 = a->show(a->test.station.N1);
        // MasterClick opens the entry without a mouse event; its beep is cleared right after.
        n1->MasterClick();
        a->test.clearRecords();
        // Three parts only, so the address check refuses it before any socket is used.
        n1->IP->setText(QStringLiteral("1.2.3"));
        QTest::mouseClick(n1->Verbinden, Qt::LeftButton);
        QCOMPARE(a->boxes.size(), 1);
        QCOMPARE(a->boxes[0].caption, box::Caption);
        QCOMPARE(a->boxes[0].text,
                 QStringLiteral("Die IP Adresse hat kein gültiges Format.\nBitte korrigieren Sie Ihre Eingabe!"));
        QCOMPARE(a->test.sound.beeps, 1);
        // No attempt is made: the client stays unconnected and, unlike a real call, the listener
        // stays open.
        QCOMPARE(n1->Client->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(n1->Server->isListening());
        QCOMPARE(n1->statusText(), status::EnterAddress);
    }

    // Nobody listens at the address: the error box, the entry stays open and
    // the listener closed, and a later attempt succeeds.
    void refusedConnectionShowsErrorBox()
    {
        // b has no window shown, so nothing listens at kAddressB.
        TN1 *n1 = a->show(a->test.station.N1);
        call(n1, kAddressB);
        // Records are cleared after the call returns, so the single beep counted below is the one
        // that comes with the refusal.
        a->test.clearRecords();
        QTRY_COMPARE(a->boxes.size(), 1);
        QCOMPARE(a->boxes[0].caption, box::Caption);
        QCOMPARE(a->boxes[0].text, QStringLiteral("Die IP Adresse hat kein gültiges Format,\noder wurde falsch "
                                                  "Eingegeben.\nBitte korrigieren Sie Ihre Eingabe!"));
        QCOMPARE(a->test.sound.beeps, 1);
        // The status line still shows the calling text after the refusal.
        QCOMPARE(n1->statusText(), status::calling(kAddressB, QString::number(port)));
        QVERIFY(!n1->connected());
        QVERIFY(!n1->Verbinden->isHidden());
        // A failed call leaves the listener closed.
        QVERIFY(!n1->Server->isListening());
        QVERIFY(a->test.written().isEmpty());

        TN1 *peer = b->show(b->test.station.N1);
        // VerbindenClick retries with the address still in the box, now that b listens.
        n1->VerbindenClick();
        QTRY_VERIFY(n1->connected() && peer->connected());
        // The successful retry adds no second box.
        QCOMPARE(a->boxes.size(), 1);
    }

    void portInUseLeavesWindowUsable()
    {
        // The squatter holds address A and the port before the window is shown, so N1's own listen
        // fails.
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress(kAddressA), port));
        TN1 *n1 = a->show(a->test.station.N1);
        QVERIFY(!n1->Server->isListening());
        QCOMPARE(n1->statusText(), status::listenFailed(port));
        // Calling out still works.
        TN1 *peer = b->show(b->test.station.N1);
        // An outgoing call needs no listener of its own.
        QVERIFY(connectPair(n1, peer, kAddressB));
    }

    void trennenOnEitherSide_data()
    {
        QTest::addColumn<bool>("callerPresses");
        QTest::newRow("calling station") << true;
        QTest::newRow("answering station") << false;
    }
    void trennenOnEitherSide()
    {
        QFETCH(bool, callerPresses);
        TN1 *c = a->show(a->test.station.N1);
        TN1 *d = b->show(b->test.station.N1);
        // a is always the caller here; the row only picks who presses Trennen.
        QVERIFY(connectPair(c, d, kAddressB));
        a->test.clearRecords();
        b->test.clearRecords();
        OnlineStation &presser = callerPresses ? *a : *b;
        OnlineStation &other = callerPresses ? *b : *a;
        TN1 *p = callerPresses ? c : d;
        TN1 *o = callerPresses ? d : c;

        QTest::mouseClick(p->Trennen, Qt::LeftButton);
        // One beep on either side: on the calling station from its own
        // disconnect handling, on the answering station from Trennen.
        QCOMPARE(presser.test.sound.beeps, 1);
        QCOMPARE(p->statusText(), status::WaitingAgain);
        QVERIFY(p->Server->isListening());
        // After disconnecting, the unit is shown the online picture again.
        QCOMPARE(presser.test.written().last(), unit::kShowOnline);
        verifyNotConnected(p);
        // The last peer's address stays shown.
        QVERIFY(!p->IP->isHidden());
        QVERIFY(!p->L2->isHidden());

        // The other end learns of the disconnect asynchronously, so QTRY waits for it.
        QTRY_VERIFY(!o->connected());
        QCOMPARE(other.test.sound.beeps, 1);
        QCOMPARE(o->statusText(), status::Disconnected);
        QVERIFY(o->Server->isListening());
        // The other side's unit gets kShowOnline and nothing else.
        QCOMPARE(other.test.written(), QVector<std::uint32_t>{unit::kShowOnline});
        verifyNotConnected(o);

        // Both can be coupled again, the other way round.
        QVERIFY(connectPair(o, p, presser.address));
    }

    // Leaving while connected: the calling station's beep comes from its
    // disconnect handling alone, and its unit is left showing the upper ring.
    void leavingWhileConnected_data()
    {
        // Each row names who leaves, how, and every value the leaver's unit gets, in order.
        QTest::addColumn<bool>("callerLeaves");
        QTest::addColumn<bool>("programEnd");
        QTest::addColumn<QVector<std::uint32_t>>("writes");
        using W = QVector<std::uint32_t>;
        // The calling station writes kShowOnline after kProgramEnd; the answerer writes only
        // kProgramEnd, or nothing when going to the start page.
        QTest::newRow("caller ends program") << true << true << W{unit::kProgramEnd, unit::kShowOnline};
        QTest::newRow("answerer ends program") << false << true << W{unit::kProgramEnd};
        QTest::newRow("caller goes to start page") << true << false << W{unit::kShowOnline};
        QTest::newRow("answerer goes to start page") << false << false << W{};
    }
    void leavingWhileConnected()
    {
        QFETCH(bool, callerLeaves);
        QFETCH(bool, programEnd);
        QFETCH(QVector<std::uint32_t>, writes);
        TN1 *c = a->show(a->test.station.N1);
        TN1 *d = b->show(b->test.station.N1);
        QVERIFY(connectPair(c, d, kAddressB));
        OnlineStation &leaver = callerLeaves ? *a : *b;
        TN1 *l = callerLeaves ? c : d;
        TN1 *o = callerLeaves ? d : c;
        leaver.test.clearRecords();

        // ExitClick ends the program and StartClick goes to the start page.
        if (programEnd)
            l->ExitClick();
        else
            l->StartClick();
        QCOMPARE(leaver.test.sound.beeps, 1);
        QVector<std::uint32_t> tail = leaver.test.written();
        QCOMPARE(tail, writes);
        // Either way the leaver neither listens nor holds a client socket afterwards.
        QVERIFY(!l->Server->isListening());
        QCOMPARE(l->Client->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!l->connected());
        QTRY_VERIFY(!o->connected());
        QCOMPARE(o->statusText(), status::Disconnected);
    }

    // A further caller is sent away unheard; the first connection goes on.
    void thirdStationIsRefused()
    {
        TN1 *c = a->show(a->test.station.N1);
        TN1 *d = b->show(b->test.station.N1);
        QVERIFY(connectPair(c, d, kAddressB));
        // The answerer's status line is kept so it can be compared after the third caller.
        const QString status = d->statusText();

        RawPeer third;
        // The raw peer reaches b at TCP level, because the answering station still listens while
        // connected.
        QVERIFY(third.connectTo(kAddressB, port));
        third.send(msg::Actuator[0].toLatin1());
        // b closes the third connection without acting on the command it sent.
        QTRY_COMPARE(third.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(d->statusText(), status);
        // The address box still shows the first caller, actuator 1 stays silver, and the third
        // caller gets no reply.
        QCOMPARE(d->IP->text(), kAddressA);
        QVERIFY(d->Aktor[0]->isSilver());
        QVERIFY(third.received.isEmpty());

        // The first connection is undisturbed.
        c->SensorClick(2);
        // 253 is 255 with only bit 1 clear, and the checks after it find actuator 2 on at the peer
        // and Kanal 2 on here.
        QVERIFY(waitForText(c, QStringLiteral("253")));
        QVERIFY(d->Aktor[1]->isOn());
        QVERIFY(c->Kanal[1]->isOn());
    }

    // An error on the answering station's connection: an orderly status
    // line, the not-connected reset, and listening again.
    void answeringConnectionError()
    {
        TN1 *c = a->show(a->test.station.N1);
        TN1 *d = b->show(b->test.station.N1);
        QVERIFY(connectPair(c, d, kAddressB));
        b->test.clearRecords();
        // The error signal is emitted by hand on the accepted socket, so no real network fault is
        // needed.
        emit d->acceptedConnection()->errorOccurred(QAbstractSocket::NetworkError);
        QCOMPARE(d->statusText(), status::ConnectionFailed);
        verifyNotConnected(d);
        // After the error the answerer listens again and writes kShowOnline to its unit.
        QVERIFY(d->Server->isListening());
        QCOMPARE(b->test.written(), QVector<std::uint32_t>{unit::kShowOnline});
        // The caller's end drops too, and a new call then succeeds.
        QTRY_VERIFY(!c->connected());
        QVERIFY(connectPair(c, d, kAddressB));
    }

    // Whatever a peer sends, the station stays whole and answers the next
    // proper command.
    void hostileInput_data()
    {
        // Each row is a list of chunks, sent one after another.
        QTest::addColumn<QList<QByteArray>>("chunks");
        // All 256 byte values, the zero byte included.
        QByteArray binary;
        for (int i = 0; i < 256; ++i)
            binary.append(char(i));
        QTest::newRow("binary bytes") << QList<QByteArray>{binary};
        // 1 << 20 gives 1,048,576 bytes.
        QTest::newRow("one megabyte without a break") << QList<QByteArray>{QByteArray(1 << 20, 'x')};
        QTest::newRow("one megabyte chat line") << QList<QByteArray>{"--> " + QByteArray(1 << 20, 'y')};
        QTest::newRow("one megabyte of digits") << QList<QByteArray>{QByteArray(1 << 20, '7')};
        QTest::newRow("state reply glued to a notice")
            << QList<QByteArray>{"254" + msg::UnitPresent.toLatin1()};
        QTest::newRow("two commands glued")
            << QList<QByteArray>{(msg::Actuator[0] + msg::Actuator[1]).toLatin1()};
        QTest::newRow("command split in two")
            << QList<QByteArray>{msg::Actuator[0].left(10).toLatin1(), msg::Actuator[0].mid(10).toLatin1()};
        // 4294967550 is 2^32 + 254, so a value cut to 32 bits would read as 254.
        QTest::newRow("past 32 bits") << QList<QByteArray>{"4294967550", "99999999999999999999999"};
        // -4294967042 is -(2^32 - 254), which also wraps to 254 in 32 bits.
        QTest::newRow("negative") << QList<QByteArray>{"-1", "-4294967042"};
        QTest::newRow("mode token glued") << QList<QByteArray>{"Online1" + msg::UnitPresent.toLatin1()};
        QTest::newRow("own acknowledgement") << QList<QByteArray>{"Online1OK"};
    }
    void hostileInput()
    {
        QFETCH(QList<QByteArray>, chunks);
        // Only b shows a window; the raw peer plays the calling station.
        TN1 *d = b->show(b->test.station.N1);
        RawPeer peer;
        QVERIFY(peer.connectTo(kAddressB, port));
        QTRY_VERIFY(d->connected());
        // The spy collects every text the window reports as received.
        QSignalSpy received(d, &OnlineForm::textReceived);
        qint64 total = 0;
        for (const QByteArray &chunk : chunks) {
            peer.send(chunk);
            total += chunk.size();
            // Each chunk is read apart from the next.
            QVERIFY(QTest::qWaitFor([&] {
                qint64 seen = 0;
                for (const QList<QVariant> &args : received)
                    seen += args[0].toString().size();
                return seen == total;
            }, 10000));
        }
        // After all of it: still connected, no unit notice shown, every panel silver, nothing sent
        // back and no box.
        QVERIFY(d->connected());
        QVERIFY(d->Chip1->isHidden());
        for (int n = 0; n < 8; ++n) {
            QVERIFY(d->Aktor[n]->isSilver());
            QVERIFY(d->Kanal[n]->isSilver());
        }
        QVERIFY(peer.received.isEmpty());
        QVERIFY(b->boxes.isEmpty());

        // A proper command afterwards is still carried out and answered with 253.
        peer.send(msg::Actuator[1].toLatin1());
        QVERIFY(peer.waitForReceived("253"));
        QVERIFY(d->Aktor[1]->isOn());
    }

    void peerVanishesMidMessage()
    {
        TN1 *d = b->show(b->test.station.N1);
        {
            RawPeer peer;
            QVERIFY(peer.connectTo(kAddressB, port));
            QTRY_VERIFY(d->connected());
            // Only the first 12 characters of a command are sent.
            peer.send(msg::Actuator[0].left(12).toLatin1());
            // The partial text is reported as received.
            QTRY_COMPARE(d->lastReceivedText(), msg::Actuator[0].left(12));
            // abort drops the connection at once; the peer is then destroyed at the end of the
            // block.
            peer.socket.abort();
        }
        QTRY_VERIFY(!d->connected());
        QCOMPARE(d->statusText(), status::Disconnected);
        // The cut-off command switched nothing, and the answerer listens again.
        QVERIFY(d->Aktor[0]->isSilver());
        QVERIFY(d->Server->isListening());
        TN1 *c = a->show(a->test.station.N1);
        QVERIFY(connectPair(c, d, kAddressB));
    }

    // After the connection ends nothing can send any more.
    void nothingSentAfterDisconnect()
    {
        TN1 *c = a->show(a->test.station.N1);
        TN1 *d = b->show(b->test.station.N1);
        QVERIFY(connectPair(c, d, kAddressB));
        // The answering station ends the connection.
        d->TrennenClick();
        QTRY_VERIFY(!c->connected());
        QSignalSpy sent(c, &OnlineForm::messageSent);
        // Panel click, aus, key 4 and the idle poll are each tried once.
        QTest::mouseClick(c->Kanal[2], Qt::LeftButton);
        c->ausClick();
        c->FormKeyDown(Qt::Key_4);
        c->idlePoll();
        // None of these paths emits messageSent once disconnected.
        QCOMPARE(sent.size(), 0);
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestConnection)
#include "test_connection.moc"
