#pragma once
// What two stations say to each other in the Online modes: every message
// text, the status texts of the Online windows, the address check of
// "Verbinden", the reading of numbers, and the examination of a received
// text as a list of actions. Nothing here touches a widget or a socket.

#include <QString>
#include <QVector>

#include <cstdint>

namespace online {

enum class Mode { Online1 = 1, Online2 = 2, Online3 = 3 };

// Which read handler examines a text: the answering station reads what its
// listener accepted, the calling station what arrives on its own client.
enum class Side { Answering, Calling };

// Message texts, character for character. The fixed texts are sent without
// any terminator; the receiver compares whole texts.
namespace msg {
inline const QString Online1 = QStringLiteral("Online1");
inline const QString Online2 = QStringLiteral("Online2");
inline const QString Online3 = QStringLiteral("Online3");
inline const QString Online1OK = QStringLiteral("Online1OK");
inline const QString Online2OK = QStringLiteral("Online2OK");
inline const QString Online3OK = QStringLiteral("Online3OK");

inline const QString AllOff = QStringLiteral(" die IP Adresse der ZOR Gegenstelle ein.");
// Actuator command n (1 … 8) at index n - 1.
inline const QString Actuator[8] = {
    QStringLiteral("die IP Adresse der ZOR Gegenstelle ein."),
    QStringLiteral("ie IP Adresse der ZOR Gegenstelle ein."),
    QStringLiteral("e IP Adresse der ZOR Gegenstelle ein."),
    QStringLiteral(" IP Adresse der ZOR Gegenstelle ein."),
    QStringLiteral("IP Adresse der ZOR Gegenstelle ein."),
    QStringLiteral("P Adresse der ZOR Gegenstelle ein."),
    QStringLiteral(" Adresse der ZOR Gegenstelle ein."),
    QStringLiteral("Adresse der ZOR Gegenstelle ein."),
};

inline const QString UnitPresent = QStringLiteral("te auf eingehende Verbindung von ZOR Gegenstelle");
inline const QString UnitAbsent = QStringLiteral("lle ein.");

inline const QString ChatInvitation = QStringLiteral(".");
inline const QString ChatEnd = QStringLiteral("     Warte auf eingehende Verbindung von ZOR Gegenstelle");
inline const QString ChatClose = QStringLiteral("eingehende Verbindung von ZOR Gegenstelle");
inline const QString ChatLinePrefix = QStringLiteral("--> ");
} // namespace msg

// Status texts of the Online windows (leading blanks included).
namespace status {
inline const QString Waiting = QStringLiteral("    Warte auf eingehende Verbindung von ZOR Gegenstelle");
inline const QString WaitingAgain = QStringLiteral("     Warte auf eingehende Verbindung von ZOR Gegenstelle");
inline const QString EnterAddress = QStringLiteral("    Geben Sie die IP Adresse der ZOR Gegenstelle ein.");
inline const QString Disconnected = QStringLiteral("    ZOR Verbindung wurde getrennt");
QString calling(const QString &address, const QString &port);
QString connected(const QString &address, quint16 port);
// The answering station's accepted connection failed.
inline const QString ConnectionFailed =
    QStringLiteral("    ZOR Verbindung wurde wegen eines Netzwerkfehlers getrennt");
// The listener could not be opened (port taken by another program).
QString listenFailed(quint16 port);
} // namespace status

// Message boxes.
namespace box {
inline const QString Caption = QStringLiteral("     ZOR Sicherheitsmeldung !!!");
inline const QString AddressInvalid =
    QStringLiteral("Die IP Adresse hat kein gültiges Format.\nBitte korrigieren Sie Ihre Eingabe!");
inline const QString ConnectFailed = QStringLiteral(
    "Die IP Adresse hat kein gültiges Format,\noder wurde falsch Eingegeben.\nBitte korrigieren Sie Ihre Eingabe!");
} // namespace box

// Welcome line written into the chat input when a chat opens.
inline const QString ChatWelcome = QStringLiteral("--> Willkommen beim ZOR Chat <--");

// Mode names and tokens.
QString modeName(Mode mode);
QString modeToken(Mode mode);
QString modeAcknowledgement(Mode mode);
// The two other tokens a window tests, in their fixed order.
Mode firstOther(Mode mode);
Mode secondOther(Mode mode);

// The question at the answering station and the notice at the calling one;
// received is put in as it is, never interpreted.
QString modeQuestion(const QString &received);
QString modeNotice(Mode own, const QString &received);

// The address check of "Verbinden": digits and dots only, exactly three
// dots, 6 to 16 characters. Group values are not checked.
bool addressFormatValid(const QString &text);

// A received text read as a number: an optional sign and decimal digits and
// nothing else. The value is taken as unsigned 32-bit, so a negative number
// counts as above 255. A text that is no number reads as NoNumber, and so
// does a number that does not fit in 32 bits (above 4294967295, or below
// -2147483648): such a text cannot be any message and must not wrap round
// into a small value.
constexpr std::uint32_t NoNumber = 2007;
std::uint32_t numberValue(const QString &text);

// The actuator echo of Online3 for a received sensor byte.
constexpr std::uint32_t actuatorEcho(std::uint32_t sensorByte)
{
    return (sensorByte + 256) * 256;
}

// One thing a received text makes the window do.
struct Action
{
    enum Kind {
        AnswerMode,   // answering station: reply own token, ask, acknowledge, switch to `target`
        ShowNotice,   // calling station: notice panel with the received text, form disabled
        RemoveNotice, // calling station: acknowledgement arrived
        ChatLine,     // append the text to the chat output
        ChatOpen,
        ChatEnd,
        ChatClose,
        UnitPresent,
        UnitAbsent,
        Command,      // Online1/2: all off (command 0) or actuator command 1 … 8
        StateReply,   // Online1/2: peer's actuator byte in `value`
        SensorByte,   // Online3: peer's sensor byte in `value`
        Echo,         // Online3: actuator echo in `value`
    };
    Kind kind;
    int command = 0;
    std::uint32_t value = 0;
    Mode target = Mode::Online1;

    bool operator==(const Action &other) const
    {
        return kind == other.kind && command == other.command && value == other.value
               && target == other.target;
    }
};

// Runs the six steps of the examination over one received text, in their
// fixed order, each independently of the others.
QVector<Action> examine(const QString &text, Mode own, Side side);

} // namespace online
