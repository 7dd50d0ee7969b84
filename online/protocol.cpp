/*
 * Builds the texts two stations exchange and turns one received text into a list of actions. The
 * status and question builders only concatenate strings or fill them in. modeName, modeToken and
 * modeAcknowledgement map a Mode to its msg constant, and firstOther and secondOther give the two
 * modes a window tests against. examine combines these. It checks a text against mode tokens, chat
 * texts, unit notices, actuator commands and numbers in turn, and appends one Action per match, so
 * one text can yield several actions or none.
 */
#include "online/protocol.h"

namespace online {

namespace status {
QString calling(const QString &address, const QString &port)
{
    return QStringLiteral("    Es wird versucht eine Verbindung mit ") + address
           + QStringLiteral(" an Port ") + port + QStringLiteral(" aufzubauen.");
}

QString connected(const QString &address, quint16 port)
{
    return QStringLiteral("    ZOR wurde erfolgreich mit ") + address + QStringLiteral(" an Port ")
           + QString::number(port) + QStringLiteral(" verbunden.");
}

QString listenFailed(quint16 port)
{
    return QStringLiteral("    Port ") + QString::number(port)
           + QStringLiteral(" ist belegt: keine eingehenden Verbindungen möglich");
}
} // namespace status

QString modeName(Mode mode)
{
    switch (mode) {
    case Mode::Online1:
        return msg::Online1;
    case Mode::Online2:
        return msg::Online2;
    case Mode::Online3:
        return msg::Online3;
    }
    // Reached only for a value outside the three enumerators, and gives an empty text.
    return {};
}

QString modeToken(Mode mode)
{
    return modeName(mode);
}

QString modeAcknowledgement(Mode mode)
{
    switch (mode) {
    case Mode::Online1:
        return msg::Online1OK;
    case Mode::Online2:
        return msg::Online2OK;
    case Mode::Online3:
        return msg::Online3OK;
    }
    return {};
}

// Online1 gives Online2 and Online3, Online2 gives Online1 and Online3, and Online3 gives Online1
// and Online2: the first is always the lower of the two.
Mode firstOther(Mode mode)
{
    return mode == Mode::Online1 ? Mode::Online2 : Mode::Online1;
}

Mode secondOther(Mode mode)
{
    return mode == Mode::Online3 ? Mode::Online2 : Mode::Online3;
}

namespace {
// Puts `value` in for every "%s" of `pattern`, in one pass, so that nothing
// in the value is read as a placeholder.
QString fill(const QString &pattern, const QString &value)
{
    // Example: the pattern "A%sB%s" with "X" splits into A, B and an empty tail, which join back
    // as "AXBX". A "%s" inside the value stays as it is.
    return pattern.split(QStringLiteral("%s")).join(value);
}
} // namespace

QString modeQuestion(const QString &received)
{
    static const QString pattern = QStringLiteral(
        "Achtung die Gegenstelle fordert die Betriebsart %s an!\n\n"
        "Für den Sicheren Betrieb müssen beide ZOR's auf dieselbe Betriebsart eingestellt werden.\n"
        "Die Gegenstelle ist bereits Informiert das Ihre Betriebsart umgestellt werden muss.\n"
        "Wenn Sie OK drücken wird Ihre ZOR automatisch auf %s gestellt und gleichzeitig\n"
        "die Gegenstelle darüber informiert das Beide Systeme auf Betrieb %s laufen.\n\n"
        "Auf jeden Fall wird die Verbindung getrennt werden und eine nochmalige Anwahl wird "
        "erforderlich.");
    // The received text is put in at all three placeholders.
    return fill(pattern, received);
}

QString modeNotice(Mode own, const QString &received)
{
    const QString name = modeName(own);
    return QStringLiteral("Achtung die Gegenstelle ist auf Betriebsart ") + received
           + QStringLiteral(
               " eingestellt!\n\n"
               "Für den Sicheren Betrieb müssen beide ZOR's auf dieselbe Betriebsart eingestellt "
               "werden.\n"
               "Die Gegenstelle ist bereits Informiert das Sie die Betriebsart ")
           + name
           + QStringLiteral(
               " fordern.\n"
               "Sobald die Gegenstelle die Umstellung bestätigt wird dieser Dialog verschwinden\n"
               "und die Gegenstelle automatisch auf Ihre geforderte Betriebsart ")
           + name
           + QStringLiteral(
               " umgestellt sein.\n\n"
               "Auf jeden Fall wird die Verbindung getrennt werden und eine nochmalige\n"
               "Anwahl Ihrerseits wird erforderlich.");
}

bool addressFormatValid(const QString &text)
{
    int dots = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            ++dots;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return dots == 3 && text.size() >= 6 && text.size() <= 16;
}

std::uint32_t numberValue(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // An empty text, or a sign with no digits after it, is no number.
    if (i == text.size())
        return NoNumber;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return NoNumber;
        magnitude = magnitude * 10 + std::uint64_t(c.unicode() - '0');
        // Checked after each digit, so magnitude is at most 4294967295 before the next step and
        // the 64-bit arithmetic cannot overflow.
        if (magnitude > 0xffffffffull)
            return NoNumber; // past 32 bits: stop at once, however long the text
    }
    if (!negative)
        return std::uint32_t(magnitude);
    if (magnitude > 0x80000000ull)
        return NoNumber;
    // Example: "-1" gives 4294967295 and "-2147483648" gives 2147483648. Both are above 255, so
    // examine reads them as an echo in Online3 and ignores them in Online1/2.
    return std::uint32_t(0x100000000ull - magnitude); // two's complement; -0 is 0
}

QVector<Action> examine(const QString &text, Mode own, Side side)
{
    QVector<Action> actions;
    const Mode others[2] = {firstOther(own), secondOther(own)};

    // 1. Mode tokens: the first seven characters name another mode.
    const QString head7 = text.left(7);
    // Only the first seven characters count here, so an acknowledgement such as "Online2OK" also
    // matches the token Online2.
    const bool foreignToken = head7 == modeToken(others[0]) || head7 == modeToken(others[1]);
    if (side == Side::Answering) {
        if (foreignToken) {
            Action a{Action::AnswerMode};
            // The first other mode is chosen only when the whole text equals its token; any other
            // matching text takes the second.
            a.target = text == modeToken(others[0]) ? others[0] : others[1];
            actions << a;
        }
    } else {
        // At the calling station, an acknowledgement of another mode therefore yields ShowNotice
        // followed by RemoveNotice.
        if (foreignToken)
            actions << Action{Action::ShowNotice};
        const QString head9 = text.left(9);
        if (head9 == modeAcknowledgement(others[0]) || head9 == modeAcknowledgement(others[1]))
            actions << Action{Action::RemoveNotice};
    }

    // 2. Chat line; 3. chat control only for texts that are no chat line.
    if (text.startsWith(msg::ChatLinePrefix)) {
        actions << Action{Action::ChatLine};
    } else {
        // Control texts are compared as whole texts, and a chat line is never tested against them,
        // so a line typed in the chat cannot act as a control text.
        if (text == msg::ChatInvitation)
            actions << Action{Action::ChatOpen};
        if (text == msg::ChatEnd)
            actions << Action{Action::ChatEnd};
        if (text == msg::ChatClose)
            actions << Action{Action::ChatClose};
    }

    // 4. Unit notices.
    if (text == msg::UnitPresent)
        actions << Action{Action::UnitPresent};
    if (text == msg::UnitAbsent)
        actions << Action{Action::UnitAbsent};

    // 5. Actuator commands (Online1 and Online2).
    if (own != Mode::Online3) {
        // At most one Command results: 0 for the all-off text, or n for a text equal to the nth
        // entry of Actuator.
        if (text == msg::AllOff) {
            actions << Action{Action::Command, 0};
        } else {
            for (int n = 1; n <= 8; ++n)
                if (text == msg::Actuator[n - 1])
                    actions << Action{Action::Command, n};
        }
    }

    // 6. Numbers.
    const std::uint32_t value = numberValue(text);
    // A value of 255 or less is the peer's actuator byte in Online1/2 and its sensor byte in
    // Online3; larger values produce an action only in Online3.
    if (value != NoNumber) {
        if (value <= 255)
            actions << Action{own == Mode::Online3 ? Action::SensorByte : Action::StateReply, 0, value};
        else if (own == Mode::Online3)
            actions << Action{Action::Echo, 0, value};
    }
    // An empty list means the text matched none of the steps.
    return actions;
}

} // namespace online
