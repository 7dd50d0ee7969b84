// Two stations in different Online modes agree on the calling station's
// mode: the answering station asks its user, acknowledges and changes; the
// calling station waits behind the notice panel.

#include "onlinetesting.h"

#include "shell/b1.h"

using namespace onlinetesting;
using namespace online;

class TestAgreement : public QObject
{
    Q_OBJECT

    std::unique_ptr<OnlineStation> a, b;

private slots:
    void init()
    {
        const quint16 port = freePort();
        a = std::make_unique<OnlineStation>(kAddressA, port);
        b = std::make_unique<OnlineStation>(kAddressB, port);
    }
    void cleanup()
    {
        a.reset();
        b.reset();
    }

    // Online1 calls Online2: question with Online1 three times, "Online2"
    // then "Online2OK" back, the answering station now in Online1; the
    // notice shown with "Online2" at the caller and hidden again.
    void online1CallsOnline2()
    {
        TN1 *caller = a->show(a->test.station.N1);
        TN2 *answerer = b->show(b->test.station.N2);
        QSignalSpy sentByB(answerer, &OnlineForm::messageSent);
        QSignalSpy receivedByA(caller, &OnlineForm::textReceived);
        TB1 *notice = a->test.station.B1;
        bool noticeSeen = false;
        b->onBox = [&] {
            // While the question is open, the caller shows its notice.
            QTRY_VERIFY(caller->noticeShown());
            noticeSeen = true;
            QVERIFY(!notice->isHidden());
            QCOMPARE(notice->Label->text(), modeNotice(Mode::Online1, QStringLiteral("Online2")));
            QVERIFY(!caller->isEnabled());
            QCOMPARE(notice->pos(), caller->pos() + QPoint(5, 20));
        };
        call(caller, kAddressB);

        QTRY_VERIFY(!b->test.station.N1->isHidden());
        QVERIFY(noticeSeen);
        QCOMPARE(b->boxes.size(), 1);
        QCOMPARE(b->boxes[0].caption, box::Caption);
        QCOMPARE(b->boxes[0].text, modeQuestion(QStringLiteral("Online1")));
        QCOMPARE(b->boxes[0].text.count(QStringLiteral("Online1")), 3);
        QCOMPARE(sentByB.size(), 2);
        QCOMPARE(sentByB[0][0].toString(), QStringLiteral("Online2"));
        QCOMPARE(sentByB[1][0].toString(), QStringLiteral("Online2OK"));

        // The answering station has changed, keeps nothing of the old window.
        TN1 *now = b->test.station.N1;
        QVERIFY(answerer->isHidden());
        QVERIFY(!answerer->isEnabled());
        QVERIFY(!answerer->Server->isListening());
        QVERIFY(!answerer->connected());
        QVERIFY(answerer->acceptedConnection() == nullptr);
        QVERIFY(now->isEnabled());
        QVERIFY(now->Server->isListening());
        QCOMPARE(now->clientHeight(), b->test.station.Startseite->clientHeight());

        // The caller: the acknowledgement hides the notice, then the connection ends.
        QTRY_VERIFY(!caller->connected());
        QVERIFY(!caller->noticeShown());
        QVERIFY(notice->isHidden());
        QVERIFY(caller->isEnabled());
        QCOMPARE(caller->statusText(), status::Disconnected);
        // The acknowledgement passed the first test too.
        QCOMPARE(notice->Label->text(), modeNotice(Mode::Online1, QStringLiteral("Online2OK")));

        // Calling again couples the two in one mode.
        QVERIFY(connectPair(caller, now, kAddressB));
        QTest::qWait(50);
        QVERIFY(caller->connected() && now->connected());
        QCOMPARE(b->boxes.size(), 1);
    }

    // The answering station always gives way to the calling station's mode.
    void everyPairOfModes_data()
    {
        QTest::addColumn<int>("callerMode");
        QTest::addColumn<int>("answererMode");
        for (int c = 1; c <= 3; ++c)
            for (int d = 1; d <= 3; ++d)
                QTest::addRow("Online%d calls Online%d", c, d) << c << d;
    }
    void everyPairOfModes()
    {
        QFETCH(int, callerMode);
        QFETCH(int, answererMode);
        OnlineForm *caller = a->show(a->form(callerMode));
        OnlineForm *answerer = b->show(b->form(answererMode));
        QSignalSpy receivedByCaller(caller, &OnlineForm::textReceived);
        // The user reads the question while the caller shows its notice.
        b->onBox = [&] { QTRY_VERIFY(caller->noticeShown()); };
        call(caller, kAddressB);
        if (callerMode == answererMode) {
            QVERIFY(waitForText(answerer, caller->modeName()));
            QTest::qWait(50);
            QVERIFY(caller->connected() && answerer->connected());
            QVERIFY(b->boxes.isEmpty());
            return;
        }
        QTRY_VERIFY(!b->form(callerMode)->isHidden());
        QVERIFY(answerer->isHidden());
        for (int m = 1; m <= 3; ++m)
            QCOMPARE(b->form(m)->isHidden(), m != callerMode);
        QTRY_VERIFY(!caller->connected());
        QVERIFY(caller->isEnabled());
        QVERIFY(a->test.station.B1->isHidden());
        QCOMPARE(b->boxes.size(), 1);
        QCOMPARE(receivedByCaller.size(), 2);
        QCOMPARE(receivedByCaller[0][0].toString(), answerer->modeName());
        QCOMPARE(receivedByCaller[1][0].toString(), answerer->modeName() + QStringLiteral("OK"));
    }

    // A token with more behind it names the second of the other modes.
    void gluedTokenGoesToSecondMode()
    {
        TN1 *answerer = b->show(b->test.station.N1);
        RawPeer peer;
        QVERIFY(peer.connectTo(kAddressB, b->test.station.options().port));
        QTRY_VERIFY(answerer->connected());
        peer.send(("Online2" + msg::UnitPresent).toLatin1());
        QTRY_VERIFY(!b->test.station.N3->isHidden());
        QVERIFY(answerer->isHidden());
        QVERIFY(peer.waitForReceived("Online1Online1OK"));
    }

    // The answering station goes away while its question is open at the
    // caller's request: the caller hides its notice and is usable again.
    void callerRecoversWhenPeerVanishes()
    {
        TN1 *caller = a->show(a->test.station.N1);
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress(kAddressB), a->test.station.options().port));
        QTcpSocket *answering = nullptr;
        QByteArray heard;
        connect(&fake, &QTcpServer::newConnection, [&] {
            answering = fake.nextPendingConnection();
            connect(answering, &QTcpSocket::readyRead, [&] { heard += answering->readAll(); });
        });
        call(caller, kAddressB);
        QTRY_COMPARE(heard, QByteArray("Online1"));
        answering->write("Online3");
        QTRY_VERIFY(caller->noticeShown());
        QVERIFY(!caller->isEnabled());
        QVERIFY(!a->test.station.B1->isHidden());

        answering->abort();
        QTRY_VERIFY(!caller->connected());
        QVERIFY(!caller->noticeShown());
        QVERIFY(a->test.station.B1->isHidden());
        QVERIFY(caller->isEnabled());
        QVERIFY(caller->Server->isListening());
    }

    // The caller ends its program while the question is open: no
    // acknowledgement can be sent, and the answering station changes anyway.
    void callerGoneBeforeAcknowledgement()
    {
        TN1 *caller = a->show(a->test.station.N1);
        TN3 *answerer = b->show(b->test.station.N3);
        QSignalSpy sentByB(answerer, &OnlineForm::messageSent);
        b->onBox = [&] {
            QTRY_VERIFY(caller->noticeShown());
            caller->ExitClick();
            QVERIFY(!caller->noticeShown());
            QVERIFY(caller->isEnabled());
            QTRY_VERIFY(!answerer->connected());
        };
        call(caller, kAddressB);
        QTRY_VERIFY(!b->test.station.N1->isHidden());
        QCOMPARE(b->boxes.size(), 1);
        QCOMPARE(sentByB.size(), 1); // the token only
        QCOMPARE(sentByB[0][0].toString(), QStringLiteral("Online3"));
        QVERIFY(b->test.station.N1->Server->isListening());
    }

    // The question shows what was received as plain text, cut when long.
    void questionShowsReceivedTextSafely()
    {
        TN2 *answerer = b->show(b->test.station.N2);
        RawPeer peer;
        QVERIFY(peer.connectTo(kAddressB, b->test.station.options().port));
        QTRY_VERIFY(answerer->connected());
        const QByteArray sent = "Online3<b>%s %1</b>" + QByteArray(5000, 'z');
        peer.send(sent);
        QTRY_COMPARE(b->boxes.size(), 1);
        const QString question = b->boxes[0].text;
        QVERIFY(question.contains(QStringLiteral("Online3<b>%s %1</b>zz")));
        QVERIFY(question.size() < 1000);
        QTRY_VERIFY(!b->test.station.N3->isHidden());
    }

    // The notice at the caller shows a long received token cut short.
    void noticeShowsReceivedTextCut()
    {
        TN1 *caller = a->show(a->test.station.N1);
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress(kAddressB), a->test.station.options().port));
        QTcpSocket *answering = nullptr;
        connect(&fake, &QTcpServer::newConnection, [&] { answering = fake.nextPendingConnection(); });
        call(caller, kAddressB);
        QTRY_VERIFY(answering != nullptr && caller->connected());
        const QByteArray sent = "Online2" + QByteArray(1 << 20, 'q');
        answering->write(sent);
        QTRY_COMPARE(caller->lastReceivedText().size() > 0 && caller->noticeShown(), true);
        const QString label = a->test.station.B1->Label->text();
        QVERIFY(label.startsWith(QStringLiteral("Achtung die Gegenstelle ist auf Betriebsart Online2qqq")));
        QVERIFY(label.size() < 1000);
        answering->abort();
        QTRY_VERIFY(!caller->noticeShown());
    }

    // A peer repeating its token is asked once.
    void repeatedTokenAskedOnce()
    {
        TN1 *answerer = b->show(b->test.station.N1);
        RawPeer peer;
        QVERIFY(peer.connectTo(kAddressB, b->test.station.options().port));
        QTRY_VERIFY(answerer->connected());
        int asked = 0;
        b->onBox = [&] {
            ++asked;
            if (asked == 1) {
                peer.send("Online2");
                QTRY_COMPARE(answerer->lastReceivedText(), QStringLiteral("Online2"));
                QTest::qWait(20);
            }
        };
        peer.send("Online2");
        QTRY_VERIFY(!b->test.station.N2->isHidden());
        QTest::qWait(50);
        QCOMPARE(asked, 1);
    }
};

QTEST_MAIN(TestAgreement)
#include "test_agreement.moc"
