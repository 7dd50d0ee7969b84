// The chat between two coupled stations: opening, lines both ways, ending
// from either side, and the end of the connection with the chat open.

#include "onlinetesting.h"

#include "shell/panel.h"

#include <QTextBlock>

using namespace onlinetesting;
using namespace online;

namespace {
QStringList lines(const QPlainTextEdit *memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

void verifyChatOpen(OnlineForm *form)
{
    QVERIFY(form->chatOpen());
    QVERIFY(!form->Memo2->isHidden());
    QVERIFY(form->Chat->isHidden());
    QVERIFY(!form->CEnde->isHidden());
    QCOMPARE(form->clientHeight(), OnlineForm::kChatClientHeight);
    if (form->Tastatur) {
        QVERIFY(!form->Tastatur->isChecked());
        QVERIFY(!form->Tastatur->isEnabled());
    }
    QCOMPARE(form->Memo1->toPlainText().count(ChatWelcome), 1);
    QVERIFY(form->Memo1->toPlainText().startsWith(ChatWelcome));
}

void verifyChatClosed(OnlineForm *form, int startHeight)
{
    QVERIFY(!form->chatOpen());
    QVERIFY(form->Memo2->isHidden());
    QVERIFY(form->CEnde->isHidden());
    QVERIFY(form->Memo1->toPlainText().isEmpty());
    QVERIFY(form->Memo2->toPlainText().isEmpty());
    QCOMPARE(form->clientHeight(), startHeight);
    if (form->Tastatur) {
        QVERIFY(form->Tastatur->isChecked());
        QVERIFY(form->Tastatur->isEnabled());
    }
}
} // namespace

class TestChat : public QObject
{
    Q_OBJECT

    std::unique_ptr<OnlineStation> a, b;
    OnlineForm *ca = nullptr; // calling station
    OnlineForm *cb = nullptr; // answering station
    int startHeight = 0;

    void couple(int mode)
    {
        const quint16 port = freePort();
        a = std::make_unique<OnlineStation>(kAddressA, port);
        b = std::make_unique<OnlineStation>(kAddressB, port);
        ca = a->show(a->form(mode));
        cb = b->show(b->form(mode));
        QVERIFY(connectPair(ca, cb, kAddressB));
        startHeight = a->test.station.Startseite->clientHeight();
        QCOMPARE(ca->clientHeight(), startHeight);
        a->test.clearRecords();
        b->test.clearRecords();
    }

    void openChat(OnlineForm *opener, OnlineForm *peer)
    {
        QTest::mouseClick(opener->Chat, Qt::LeftButton);
        QTRY_VERIFY(peer->chatOpen());
    }

private slots:
    void cleanup()
    {
        a.reset();
        b.reset();
    }

    // Lines typed in either chat input arrive in the peer's output with
    // "--> " in front, with the post sound there; Enter on an empty line
    // sends "--> " alone.
    void roundTripBothWays()
    {
        couple(1);
        openChat(ca, cb);
        verifyChatOpen(ca);
        verifyChatOpen(cb);
        QCOMPARE(a->test.sound.beeps, 1);
        QCOMPARE(b->test.sound.played, QStringList{QStringLiteral("ring.zor")});

        QTest::keyClicks(ca->Memo1, QStringLiteral("Hallo <b>Welt</b> %1"));
        QCOMPARE(a->test.sound.beeps, 1); // typing sends nothing
        QTest::keyClick(ca->Memo1, Qt::Key_Return);
        QVERIFY(waitForText(cb, QStringLiteral("--> Hallo <b>Welt</b> %1")));
        QCOMPARE(lines(cb->Memo2), QStringList{QStringLiteral("--> Hallo <b>Welt</b> %1")});
        QCOMPARE(b->test.sound.played.last(), QStringLiteral("Post.zor"));
        QCOMPARE(a->test.sound.beeps, 2);
        // The memo handled the Enter itself: the next line starts below.
        QCOMPARE(lines(ca->Memo1),
                 (QStringList{ChatWelcome, QStringLiteral("Hallo <b>Welt</b> %1"), QString()}));

        QTest::keyClick(ca->Memo1, Qt::Key_Return);
        QVERIFY(waitForText(cb, QStringLiteral("--> ")));
        QCOMPARE(lines(cb->Memo2).last(), QStringLiteral("--> "));

        QTest::keyClicks(cb->Memo1, QStringLiteral("Servus 254"));
        QTest::keyClick(cb->Memo1, Qt::Key_Enter);
        QVERIFY(waitForText(ca, QStringLiteral("--> Servus 254")));
        QCOMPARE(lines(ca->Memo2), QStringList{QStringLiteral("--> Servus 254")});
        QCOMPARE(a->test.sound.played, QStringList{QStringLiteral("Post.zor")});
        // A number in a chat line is no state reply.
        for (Panel *kanal : ca->Kanal)
            QVERIFY(kanal->isSilver());
    }

    // The line sent is the memo's last line, wherever the caret is.
    void lastLineIsSentWhereverTheCaretIs()
    {
        couple(2);
        openChat(cb, ca);
        cb->Memo1->setPlainText(QStringLiteral("eins\nzwei\ndrei"));
        QTextCursor cursor = cb->Memo1->textCursor();
        cursor.setPosition(1);
        cb->Memo1->setTextCursor(cursor);
        QTest::keyClick(cb->Memo1, Qt::Key_Return);
        QVERIFY(waitForText(ca, QStringLiteral("--> drei")));
    }

    void endFromEitherSide_data()
    {
        QTest::addColumn<bool>("callerEnds");
        QTest::newRow("calling station ends") << true;
        QTest::newRow("answering station ends") << false;
    }
    void endFromEitherSide()
    {
        QFETCH(bool, callerEnds);
        couple(1);
        openChat(ca, cb);
        QTest::keyClicks(cb->Memo1, QStringLiteral("x"));
        OnlineForm *ender = callerEnds ? ca : cb;
        OnlineForm *other = callerEnds ? cb : ca;
        OnlineStation &enderStation = callerEnds ? *a : *b;
        OnlineStation &otherStation = callerEnds ? *b : *a;
        enderStation.test.clearRecords();
        otherStation.test.clearRecords();

        QTest::mouseClick(ender->CEnde, Qt::LeftButton);
        verifyChatClosed(ender, startHeight);
        QVERIFY(!ender->Chat->isHidden());
        QCOMPARE(enderStation.test.sound.beeps, 1);
        QVERIFY(enderStation.test.sound.played.isEmpty());
        QTRY_VERIFY(!other->chatOpen());
        verifyChatClosed(other, startHeight);
        QVERIFY(!other->Chat->isHidden());
        QCOMPARE(otherStation.test.sound.played, QStringList{QStringLiteral("ring.zor")});
        QVERIFY(ender->connected() && other->connected());

        // Number keys act again, and the chat can be opened once more.
        QSignalSpy sent(other, &OnlineForm::messageSent);
        QTest::keyClick(other, Qt::Key_2);
        QCOMPARE(sent.size(), 1);
        QVERIFY(waitForText(ender, msg::Actuator[1]));
        QVERIFY(waitForText(other, QStringLiteral("253")));
        openChat(other, ender);
        verifyChatOpen(ender);
    }

    // Trennen with the chat open: the peer's chat closes silently, then the
    // peer sees the connection end.
    void trennenWithChatOpen_data()
    {
        QTest::addColumn<bool>("callerPresses");
        QTest::newRow("calling station") << true;
        QTest::newRow("answering station") << false;
    }
    void trennenWithChatOpen()
    {
        QFETCH(bool, callerPresses);
        couple(1);
        openChat(ca, cb);
        OnlineForm *presser = callerPresses ? ca : cb;
        OnlineForm *other = callerPresses ? cb : ca;
        OnlineStation &presserStation = callerPresses ? *a : *b;
        OnlineStation &otherStation = callerPresses ? *b : *a;
        presserStation.test.clearRecords();
        otherStation.test.clearRecords();
        QSignalSpy received(other, &OnlineForm::textReceived);

        presser->TrennenClick();
        verifyChatClosed(presser, startHeight);
        QVERIFY(presser->Chat->isHidden());
        QCOMPARE(presserStation.test.sound.beeps, 1);
        QTRY_VERIFY(!other->connected());
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toString(), msg::ChatClose);
        verifyChatClosed(other, startHeight);
        QVERIFY(other->Chat->isHidden());
        QVERIFY(otherStation.test.sound.played.isEmpty());
        QCOMPARE(otherStation.test.sound.beeps, 1); // the disconnect
    }

    // Leaving the window with the chat open closes the peer's chat too.
    void leavingWithChatOpen()
    {
        couple(3);
        openChat(cb, ca);
        a->test.clearRecords();
        cb->StartClick();
        QVERIFY(!cb->chatOpen());
        QCOMPARE(b->test.station.Startseite->clientHeight(), startHeight);
        QTRY_VERIFY(!ca->connected());
        verifyChatClosed(ca, startHeight);
        QVERIFY(a->test.sound.played.isEmpty());
    }

    // Both users open at nearly the same time: each opens its own chat and
    // ignores the peer's invitation.
    void bothOpenAtOnce()
    {
        couple(1);
        ca->ChatClick();
        cb->ChatClick();
        QVERIFY(waitForText(ca, msg::ChatInvitation));
        QVERIFY(waitForText(cb, msg::ChatInvitation));
        verifyChatOpen(ca);
        verifyChatOpen(cb);
        QVERIFY(a->test.sound.played.isEmpty());
        QVERIFY(b->test.sound.played.isEmpty());
    }

    // Number keys typed into the chat switch nothing.
    void numberKeysInChatSwitchNothing()
    {
        couple(2);
        openChat(ca, cb);
        QSignalSpy sent(ca, &OnlineForm::messageSent);
        QTest::keyClicks(ca->Memo1, QStringLiteral("12345678"));
        QTest::keyClick(ca, Qt::Key_3);
        QCOMPARE(sent.size(), 0);
        QVERIFY(ca->Memo1->toPlainText().endsWith(QStringLiteral("12345678")));
    }

    // The calling station of Online2 and Online3 hears "Wux.zor" when the
    // peer opens the chat; everyone else hears "ring.zor".
    void invitationSound_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("callerOpens");
        QTest::addColumn<QString>("sound");
        for (int mode = 1; mode <= 3; ++mode) {
            QTest::addRow("Online%d, caller opens", mode) << mode << true << "ring.zor";
            QTest::addRow("Online%d, answerer opens", mode) << mode << false << (mode == 1 ? "ring.zor" : "Wux.zor");
        }
    }
    void invitationSound()
    {
        QFETCH(int, mode);
        QFETCH(bool, callerOpens);
        QFETCH(QString, sound);
        couple(mode);
        OnlineForm *opener = callerOpens ? ca : cb;
        OnlineForm *peer = callerOpens ? cb : ca;
        OnlineStation &peerStation = callerOpens ? *b : *a;
        openChat(opener, peer);
        QCOMPARE(peerStation.test.sound.played, QStringList{sound});
    }

    // Sounds only with Sound checked; a beep instead without audio output.
    void soundRules_data()
    {
        QTest::addColumn<bool>("soundBox");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("audio") << true << true << 0 << QStringList{"ring.zor", "Post.zor"};
        QTest::newRow("no audio output") << true << false << 2 << QStringList{};
        QTest::newRow("Sound unchecked") << false << true << 0 << QStringList{};
    }
    void soundRules()
    {
        QFETCH(bool, soundBox);
        QFETCH(bool, audio);
        QFETCH(int, beeps);
        QFETCH(QStringList, played);
        couple(1);
        cb->Sound->setChecked(soundBox);
        b->test.sound.audio = audio;
        openChat(ca, cb);
        QTest::keyClick(ca->Memo1, Qt::Key_Return);
        QVERIFY(waitForText(cb, QStringLiteral("--> ")));
        QCOMPARE(b->test.sound.beeps, beeps);
        QCOMPARE(b->test.sound.played, played);
    }

    // What is shown of a long received line is cut; the window stays quick.
    void longLineIsCutInOutput_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        QTest::newRow("short") << 100 << 100;
        QTest::newRow("at the limit") << 4000 << 4000;
        QTest::newRow("one megabyte") << (1 << 20) << 4001;
    }
    void longLineIsCutInOutput()
    {
        QFETCH(int, length);
        QFETCH(int, shown);
        couple(1);
        QByteArray line = "--> " + QByteArray(length - 4, 'w');
        QTcpSocket *out = b->test.station.N1->acceptedConnection();
        // The whole line arrives before the window reads it.
        ca->Client->blockSignals(true);
        out->write(line);
        QVERIFY(QTest::qWaitFor([&] { return ca->Client->bytesAvailable() == line.size(); }, 10000));
        ca->Client->blockSignals(false);
        emit ca->Client->readyRead();
        QCOMPARE(ca->lastReceivedText().size(), length);
        const QString memo = ca->Memo2->toPlainText();
        QCOMPARE(memo.size(), shown);
        QVERIFY(memo.startsWith(QStringLiteral("--> www")));
        QCOMPARE(memo.endsWith(QChar(0x2026)), shown != length);
    }

    // A chat line arrives even while the chat is closed; a dot in a chat
    // line opens nothing.
    void linesWithoutOpenChat()
    {
        couple(1);
        QVERIFY(b->test.station.N1->acceptedConnection() != nullptr);
        b->test.station.N1->acceptedConnection()->write("--> .");
        QVERIFY(waitForText(ca, QStringLiteral("--> .")));
        QVERIFY(!ca->chatOpen());
        QCOMPARE(lines(ca->Memo2), QStringList{QStringLiteral("--> .")});
    }
};

QTEST_MAIN(TestChat)
#include "test_chat.moc"
