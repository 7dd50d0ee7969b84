// Message texts, the address check, the reading of numbers and the
// examination of received texts, without any window.

#include "online/protocol.h"

#include <QtTest>

using namespace online;

Q_DECLARE_METATYPE(online::Mode)
Q_DECLARE_METATYPE(online::Side)
Q_DECLARE_METATYPE(QVector<online::Action>)

namespace {
// Fills every field that describe compares, so a row written with only a kind still expects
// command 0, value 0 and target Online1.
Action act(Action::Kind kind, int command = 0, std::uint32_t value = 0, Mode target = Mode::Online1)
{
    Action a{kind};
    a.command = command;
    a.value = value;
    a.target = target;
    return a;
}

// Turns the actions into "kind/command/value/target" groups joined by blanks. QCOMPARE can then
// print both lists on failure, and Action needs no equality operator. Order counts, so
// [ShowNotice, RemoveNotice] differs from the reverse.
QString describe(const QVector<Action> &actions)
{
    QStringList parts;
    for (const Action &a : actions)
        parts << QStringLiteral("%1/%2/%3/%4").arg(a.kind).arg(a.command).arg(a.value).arg(int(a.target));
    return parts.join(QLatin1Char(' '));
}
} // namespace

// Checks the free functions of the protocol layer one by one, with plain texts in and plain values
// or action lists out.
class TestProtocol : public QObject
{
    Q_OBJECT
private slots:
    // The fixed messages are tails of the windows' own status texts; the two
    // sets are typed independently, so this catches a slip in either.
    void messagesAreTailsOfStatusTexts_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tail");
        const QString enter = status::EnterAddress;
        const QString waiting = status::WaitingAgain;
        // All off is the status text from index 13 on. Actuator n drops n more characters, so
        // actuator 1 starts at 14 and actuator 8 at 21. Each actuator message is therefore a tail
        // of all off and of every lower actuator.
        QTest::newRow("all off") << msg::AllOff << enter.mid(13);
        for (int n = 1; n <= 8; ++n)
            QTest::addRow("actuator %d", n) << msg::Actuator[n - 1] << enter.mid(13 + n);
        // Unit absent is the last 8 characters of the same status text, and the chat invitation is
        // its very last character.
        QTest::newRow("unit absent") << msg::UnitAbsent << enter.right(8);
        QTest::newRow("chat invitation") << msg::ChatInvitation << enter.right(1);
        // Chat end is the whole waiting-again text, unit present is that text from index 8 and
        // chat close from index 15. So chat close is also a tail of unit present.
        QTest::newRow("chat end") << msg::ChatEnd << waiting;
        QTest::newRow("unit present") << msg::UnitPresent << waiting.mid(8);
        QTest::newRow("chat close") << msg::ChatClose << waiting.mid(15);
    }
    void messagesAreTailsOfStatusTexts()
    {
        QFETCH(QString, message);
        QFETCH(QString, tail);
        QCOMPARE(message, tail);
    }

    void statusTexts()
    {
        // Together these say that WaitingAgain is Waiting with one more leading blank: four blanks
        // then W against five, and equal from there on.
        QVERIFY(status::Waiting.startsWith(QLatin1String("    W")));
        QVERIFY(status::WaitingAgain.startsWith(QLatin1String("     W")));
        QCOMPARE(status::Waiting.mid(4), status::WaitingAgain.mid(5));
        // calling takes the port as text and connected takes it as a number; both put address and
        // port into a fixed sentence.
        QCOMPARE(status::calling("10.0.0.1", "6666"),
                 QStringLiteral("    Es wird versucht eine Verbindung mit 10.0.0.1 an Port 6666 aufzubauen."));
        QCOMPARE(status::connected("10.0.0.1", 51234),
                 QStringLiteral("    ZOR wurde erfolgreich mit 10.0.0.1 an Port 51234 verbunden."));
        QCOMPARE(box::Caption, QStringLiteral("     ZOR Sicherheitsmeldung !!!"));
    }

    void addressCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("home network") << "192.168.178.23" << true;
        QTest::newRow("short") << "1.2.3.4" << true;
        QTest::newRow("ten net") << "10.0.0.1" << true;
        QTest::newRow("groups above 255") << "999.999.999.99" << true;
        QTest::newRow("empty group") << "1..2.3" << true;
        QTest::newRow("trailing dot") << "1.2.3." << true;
        QTest::newRow("dots first, length 6") << "...123" << true;
        QTest::newRow("sixteen characters") << "1234.1234.123.12" << true;
        QTest::newRow("two dots") << "1.2.3" << false;
        QTest::newRow("four dots") << "1.2.3.4.5" << false;
        QTest::newRow("length 5") << "...12" << false;
        QTest::newRow("letters") << "a.b.c.d" << false;
        QTest::newRow("seventeen characters") << "1234.1234.1234.12" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank before") << " 1.2.3.4" << false;
        QTest::newRow("blank after") << "1.2.3.4 " << false;
        QTest::newRow("other digits") << QString::fromUtf8("1.2.3.\u0664") << false;
        QTest::newRow("sign") << "-1.2.3.4" << false;
    }
    void addressCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(addressFormatValid(text), valid);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("value");
        // numberValue takes one optional sign and decimal digits and gives a 32-bit value, with
        // negatives wrapped: -1 gives 0xffffffff and -2147483648 gives 0x80000000. Anything
        // outside -2147483648..4294967295 gives NoNumber rather than wrapping. For example,
        // 4294967550 would wrap to 254, since 4294967550 - 4294967296 = 254.
        QTest::newRow("byte") << "254" << 254u;
        QTest::newRow("zero") << "0" << 0u;
        QTest::newRow("plus sign") << "+7" << 7u;
        QTest::newRow("leading zeros") << "007" << 7u;
        QTest::newRow("minus one") << "-1" << 0xffffffffu;
        QTest::newRow("minus zero") << "-0" << 0u;
        QTest::newRow("largest") << "4294967295" << 0xffffffffu;
        QTest::newRow("smallest") << "-2147483648" << 0x80000000u;
        QTest::newRow("past 32 bits") << "4294967296" << NoNumber;
        QTest::newRow("past 32 bits, would wrap to 254") << "4294967550" << NoNumber;
        QTest::newRow("below 32 bits") << "-2147483649" << NoNumber;
        QTest::newRow("very long") << QString(5000, QLatin1Char('9')) << NoNumber;
        QTest::newRow("empty") << "" << NoNumber;
        QTest::newRow("sign only") << "-" << NoNumber;
        QTest::newRow("two signs") << "--1" << NoNumber;
        QTest::newRow("blank before") << " 1" << NoNumber;
        QTest::newRow("blank after") << "1 " << NoNumber;
        QTest::newRow("hexadecimal") << "0x10" << NoNumber;
        QTest::newRow("fraction") << "1.5" << NoNumber;
        QTest::newRow("letters after") << "12a" << NoNumber;
        // 2007 is refused even though it lies in range; the examination rows for Online1 and
        // Online3 expect nothing from it for this reason.
        QTest::newRow("the year") << "2007" << NoNumber;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(quint32, value);
        QCOMPARE(numberValue(text), value);
    }

    void examination_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Side>("side");
        QTest::addColumn<QVector<Action>>("expected");
        // Each row gives the received text, the station's own mode and side, and the exact list of
        // actions, in order, that examine must return.
        const Mode m1 = Mode::Online1, m2 = Mode::Online2, m3 = Mode::Online3;
        const Side ans = Side::Answering, cal = Side::Calling;
        using V = QVector<Action>;

        // Mode tokens.
        QTest::newRow("own token ignored") << "Online1" << m1 << ans << V{};
        // At the answering side, a token of another mode asks for AnswerMode with that mode as
        // target, and the station's own token gives nothing.
        QTest::newRow("Online2 at Online1") << "Online2" << m1 << ans << V{act(Action::AnswerMode, 0, 0, m2)};
        QTest::newRow("Online3 at Online1") << "Online3" << m1 << ans << V{act(Action::AnswerMode, 0, 0, m3)};
        QTest::newRow("Online1 at Online2") << "Online1" << m2 << ans << V{act(Action::AnswerMode, 0, 0, m1)};
        QTest::newRow("Online3 at Online2") << "Online3" << m2 << ans << V{act(Action::AnswerMode, 0, 0, m3)};
        QTest::newRow("Online1 at Online3") << "Online1" << m3 << ans << V{act(Action::AnswerMode, 0, 0, m1)};
        QTest::newRow("Online2 at Online3") << "Online2" << m3 << ans << V{act(Action::AnswerMode, 0, 0, m2)};
        // With more text behind the token, the target becomes Online3, not the Online2 the token
        // names. A six-character "Online" gives nothing.
        QTest::newRow("token with more behind goes to the second mode")
            << "Online2" + msg::UnitPresent << m1 << ans << V{act(Action::AnswerMode, 0, 0, m3)};
        QTest::newRow("token shorter than seven") << "Online" << m1 << ans << V{};
        // At the calling side, a foreign token only shows the notice. Token plus "OK" shows it and
        // then removes it, in that order, and the caller's own mode with "OK" gives nothing.
        QTest::newRow("token at the caller") << "Online2" << m1 << cal << V{act(Action::ShowNotice)};
        QTest::newRow("acknowledgement at the caller")
            << "Online2OK" << m1 << cal << V{act(Action::ShowNotice), act(Action::RemoveNotice)};
        QTest::newRow("own acknowledgement at the caller") << "Online1OK" << m1 << cal << V{};
        QTest::newRow("Online3 acknowledgement at Online2 caller")
            << "Online3OK" << m2 << cal << V{act(Action::ShowNotice), act(Action::RemoveNotice)};

        // Chat.
        QTest::newRow("chat line") << "--> Hallo" << m1 << ans << V{act(Action::ChatLine)};
        // The "--> " prefix alone makes a chat line, whatever follows: a dot, a number or nothing.
        // A lone dot is the chat invitation instead, and the prefix behind other text gives
        // nothing.
        QTest::newRow("chat line of a dot") << "--> ." << m1 << ans << V{act(Action::ChatLine)};
        QTest::newRow("chat line of a number") << "--> 254" << m1 << ans << V{act(Action::ChatLine)};
        QTest::newRow("empty chat line") << "--> " << m2 << cal << V{act(Action::ChatLine)};
        QTest::newRow("chat invitation") << "." << m1 << ans << V{act(Action::ChatOpen)};
        QTest::newRow("chat end") << msg::ChatEnd << m3 << cal << V{act(Action::ChatEnd)};
        QTest::newRow("chat close") << msg::ChatClose << m2 << ans << V{act(Action::ChatClose)};
        QTest::newRow("chat line behind another message")
            << "251--> Hallo" << m1 << ans << V{};

        // Unit notices.
        QTest::newRow("unit present") << msg::UnitPresent << m1 << ans << V{act(Action::UnitPresent)};
        QTest::newRow("unit absent") << msg::UnitAbsent << m3 << cal << V{act(Action::UnitAbsent)};
        // A state reply glued to the front of a notice yields neither the reply nor the notice.
        QTest::newRow("state reply glued to a notice") << "251" + msg::UnitPresent << m1 << cal << V{};

        // Commands.
        QTest::newRow("all off") << msg::AllOff << m1 << ans << V{act(Action::Command, 0)};
        QTest::newRow("actuator 3") << msg::Actuator[2] << m2 << cal << V{act(Action::Command, 3)};
        QTest::newRow("actuator 8") << msg::Actuator[7] << m1 << cal << V{act(Action::Command, 8)};
        QTest::newRow("commands not in Online3") << msg::Actuator[2] << m3 << ans << V{};
        QTest::newRow("two commands glued") << msg::Actuator[0] + msg::Actuator[1] << m1 << ans << V{};

        // Numbers.
        QTest::newRow("state reply 254") << "254" << m1 << cal << V{act(Action::StateReply, 0, 254)};
        QTest::newRow("state reply 0") << "0" << m2 << ans << V{act(Action::StateReply, 0, 0)};
        QTest::newRow("256 ignored") << "256" << m1 << cal << V{};
        QTest::newRow("-1 ignored") << "-1" << m2 << cal << V{};
        QTest::newRow("2007 ignored in Online1") << "2007" << m1 << cal << V{};
        // In Online3, 0..255 is a sensor byte and any other accepted number is an echo, negatives
        // included as numberValue wraps them. So 254255 is one echo, not two bytes. A number past
        // 32 bits is nothing at all.
        QTest::newRow("sensor byte") << "254" << m3 << ans << V{act(Action::SensorByte, 0, 254)};
        QTest::newRow("echo") << "130560" << m3 << cal << V{act(Action::Echo, 0, 130560)};
        QTest::newRow("negative is an echo") << "-1" << m3 << cal << V{act(Action::Echo, 0, 0xffffffff)};
        QTest::newRow("2007 ignored in Online3") << "2007" << m3 << cal << V{};
        QTest::newRow("two sensor bytes glued are an echo") << "254255" << m3 << ans << V{act(Action::Echo, 0, 254255)};
        QTest::newRow("past 32 bits is nothing") << "4294967550" << m3 << ans << V{};
        QTest::newRow("empty text") << "" << m1 << ans << V{};
        QTest::newRow("binary") << QString::fromLatin1("\x01\xff\x80", 3) << m1 << ans << V{};
    }
    void examination()
    {
        QFETCH(QString, text);
        QFETCH(Mode, mode);
        QFETCH(Side, side);
        QFETCH(QVector<Action>, expected);
        // Comparing through describe makes kind, command, value, target and order all count.
        const QVector<Action> actions = examine(text, mode, side);
        QCOMPARE(describe(actions), describe(expected));
    }

    void echoValues_data()
    {
        QTest::addColumn<quint32>("byte");
        QTest::addColumn<quint32>("echo");
        // Each echo equals 65536 + 256 × byte. For example, 254 gives 65536 + 65024 = 130560, the
        // same value the echo row of the examination uses, and 0 gives 65536.
        QTest::newRow("no sensor") << 255u << 130816u;
        QTest::newRow("sensor 1") << 254u << 130560u;
        QTest::newRow("sensor 8") << 127u << 98048u;
        QTest::newRow("all sensors") << 0u << 65536u;
    }
    void echoValues()
    {
        QFETCH(quint32, byte);
        QFETCH(quint32, echo);
        QCOMPARE(actuatorEcho(byte), echo);
    }

    // The received text goes in as it is, three times, and nothing in it is
    // read as a placeholder.
    void questionAndNotice()
    {
        // The received text appears three times in the question, and the fixed wording holds no
        // other "Online1".
        const QString question = modeQuestion(QStringLiteral("Online1"));
        QVERIFY(question.startsWith(
            QStringLiteral("Achtung die Gegenstelle fordert die Betriebsart Online1 an!\n\nFür den Sicheren")));
        QCOMPARE(question.count(QStringLiteral("Online1")), 3);
        QVERIFY(question.endsWith(QStringLiteral("eine nochmalige Anwahl wird erforderlich.")));

        // The text carries printf and QString::arg placeholders and markup. The three exact copies
        // and three "%s" show that none of them is filled in or stripped.
        const QString tricky = QStringLiteral("Online2%s%1<b>x</b>");
        const QString filled = modeQuestion(tricky);
        QCOMPARE(filled.count(tricky), 3);
        QCOMPARE(filled.count(QStringLiteral("%s")), 3);

        // The first argument is the caller's own requested mode and the second the peer's received
        // mode. The peer's mode opens the notice and the requested mode appears in the two later
        // sentences.
        const QString notice = modeNotice(Mode::Online2, QStringLiteral("Online3"));
        QVERIFY(notice.startsWith(QStringLiteral("Achtung die Gegenstelle ist auf Betriebsart Online3 eingestellt!")));
        QVERIFY(notice.contains(QStringLiteral("das Sie die Betriebsart Online2 fordern.\n")));
        QVERIFY(notice.contains(QStringLiteral("geforderte Betriebsart Online2 umgestellt sein.\n\n")));
        QVERIFY(notice.endsWith(QStringLiteral("nochmalige\nAnwahl Ihrerseits wird erforderlich.")));
        // No "Online1" means neither argument is swapped for a default mode.
        QCOMPARE(notice.count(QStringLiteral("Online1")), 0);
    }
};

QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
