// The peer station goes away at every step of the mode agreement and of the
// chat, by an orderly close or by a reset: the station that is left must end
// up not connected, listening, enabled, with no notice and no chat left open,
// and a new peer must be able to call it and chat with it.

#include "onlinetesting.h"

#include "shell/b1.h"
#include "shell/panel.h"

#include <sys/socket.h>

using namespace onlinetesting;
using namespace online;

namespace {

enum Step {
    TokenInFlight,        // the caller goes right after its mode token
    QuestionOpen,         // the caller goes while the answering station asks its user
    NoticeShown,          // the answering station goes while the caller shows its notice
    InvitationInFlight,   // the caller goes right after its chat invitation
    ChatOpenCallerGone,   // the chat is open; the caller goes
    ChatOpenAnswererGone, // the chat is open; the answering station goes
    HalfChatLine,         // the caller goes after the first piece of a chat line
    ChatEndInFlight,      // the caller goes right after its chat end
};

// Ends the connection from the peer's side: closed as a program does when it
// ends, or reset as when it is killed or the network fails.
void lose(QTcpSocket *socket, bool reset)
{
    QVERIFY(socket);
    if (reset) {
        const linger immediately{1, 0};
        QCOMPARE(::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediately,
                              sizeof immediately),
                 0);
    }
    socket->abort();
}

// The Online window a station shows.
OnlineForm *shownForm(const OnlineStation &station)
{
    for (OnlineForm *form : station.forms())
        if (!form->isHidden())
            return form;
    return nullptr;
}

} // namespace

class TestPeerLoss : public QObject
{
    Q_OBJECT

    quint16 port = 0;
    std::unique_ptr<OnlineStation> a, b; // a calls b

private slots:
    void init()
    {
        port = freePort();
        a = std::make_unique<OnlineStation>(kAddressA, port);
        b = std::make_unique<OnlineStation>(kAddressB, port);
    }
    void cleanup()
    {
        a.reset();
        b.reset();
    }

    void formStaysUsable_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("reset");
        const struct
        {
            Step step;
            const char *name;
        } steps[] = {
            {TokenInFlight, "mode token in flight"},
            {QuestionOpen, "question open"},
            {NoticeShown, "notice shown"},
            {InvitationInFlight, "chat invitation in flight"},
            {ChatOpenCallerGone, "chat open, caller gone"},
            {ChatOpenAnswererGone, "chat open, answering station gone"},
            {HalfChatLine, "half a chat line"},
            {ChatEndInFlight, "chat end in flight"},
        };
        for (const auto &s : steps)
            for (bool reset : {false, true})
                QTest::addRow("%s, %s", s.name, reset ? "reset" : "closed") << int(s.step) << reset;
    }

    void formStaysUsable()
    {
        QFETCH(int, step);
        QFETCH(bool, reset);
        const bool agreement = step == TokenInFlight || step == QuestionOpen || step == NoticeShown;
        // The agreement needs two modes; the chat runs in one.
        OnlineForm *caller = a->show(a->test.station.N1);
        OnlineForm *answerer = agreement ? static_cast<OnlineForm *>(b->show(b->test.station.N2))
                                         : static_cast<OnlineForm *>(b->show(b->test.station.N1));
        OnlineStation *survivor = b.get();

        switch (Step(step)) {
        case TokenInFlight:
            call(caller, kAddressB);
            QTRY_VERIFY(caller->connected());
            lose(caller->Client, reset);
            break;
        case QuestionOpen:
            b->onBox = [&] {
                lose(caller->Client, reset);
                QTRY_VERIFY(!answerer->connected());
            };
            call(caller, kAddressB);
            QTRY_COMPARE(b->boxes.size(), 1);
            break;
        case NoticeShown:
            survivor = a.get();
            b->onBox = [&] {
                QTRY_VERIFY(caller->noticeShown());
                lose(answerer->acceptedConnection(), reset);
                QTRY_VERIFY(!caller->connected());
            };
            call(caller, kAddressB);
            QTRY_COMPARE(b->boxes.size(), 1);
            break;
        case InvitationInFlight:
            QVERIFY(connectPair(caller, answerer, kAddressB));
            caller->ChatClick();
            lose(caller->Client, reset);
            break;
        case ChatOpenCallerGone:
            QVERIFY(connectPair(caller, answerer, kAddressB));
            caller->ChatClick();
            QTRY_VERIFY(answerer->chatOpen());
            lose(caller->Client, reset);
            break;
        case ChatOpenAnswererGone:
            survivor = a.get();
            QVERIFY(connectPair(caller, answerer, kAddressB));
            answerer->ChatClick();
            QTRY_VERIFY(caller->chatOpen());
            lose(answerer->acceptedConnection(), reset);
            break;
        case HalfChatLine:
            QVERIFY(connectPair(caller, answerer, kAddressB));
            caller->ChatClick();
            QTRY_VERIFY(answerer->chatOpen());
            caller->Client->write("--> Hal");
            caller->Client->flush();
            QTRY_COMPARE(answerer->lastReceivedText(), QStringLiteral("--> Hal"));
            lose(caller->Client, reset);
            break;
        case ChatEndInFlight:
            QVERIFY(connectPair(caller, answerer, kAddressB));
            caller->ChatClick();
            QTRY_VERIFY(answerer->chatOpen());
            caller->CEndeClick();
            lose(caller->Client, reset);
            break;
        }
        if (QTest::currentTestFailed())
            return;

        // The station that is left: after a question it shows the mode it
        // agreed to, otherwise the window it had.
        if (step == TokenInFlight) {
            QTRY_VERIFY(!answerer->connected());
            if (answerer->lastReceivedText() == caller->modeName())
                QTRY_VERIFY(!b->test.station.N1->isHidden()); // it was asked, and agreed
        }
        OnlineForm *form = nullptr;
        QTRY_VERIFY((form = shownForm(*survivor)) && !form->connected());
        QVERIFY(form->isEnabled());
        QVERIFY(!form->noticeShown());
        QVERIFY(survivor->test.station.B1->isHidden());
        QVERIFY(!form->chatOpen());
        QVERIFY(form->Memo1->toPlainText().isEmpty());
        QVERIFY(form->Memo2->toPlainText().isEmpty());
        QCOMPARE(form->clientHeight(), survivor->test.station.Startseite->clientHeight());
        QVERIFY(form->Tastatur->isEnabled());
        QVERIFY(form->Tastatur->isChecked());
        QVERIFY(!form->C1->isHidden());
        for (Panel *kanal : form->Kanal)
            QVERIFY(!kanal->isEnabled());
        QTRY_VERIFY(form->Server->isListening());

        // A new peer in the same mode calls it and opens the chat.
        OnlineStation c(kAddressC, port);
        OnlineForm *newPeer = c.form(int(form->mode()));
        c.show(newPeer);
        QVERIFY(connectPair(newPeer, form, survivor->address));
        newPeer->ChatClick();
        QTRY_VERIFY(form->chatOpen());
        QVERIFY(form->isEnabled());
    }
};

QTEST_MAIN(TestPeerLoss)
#include "test_peerloss.moc"
