// Fuzz target: a received text, as the read handlers get it (the bytes of one
// read, taken as single-byte characters), through the examination in all
// three modes at both ends of a connection, the reading of numbers, the
// address check and the mode question. Besides the sanitizers, each result
// is checked against a small independent model of what the text must do;
// any difference aborts.

#include "online/protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace online;

namespace {

[[noreturn]] void fail(const char *what, const std::string &text)
{
    std::fprintf(stderr, "protocol fuzz: %s (text of %zu bytes)\n", what, text.size());
    std::abort();
}

void check(bool ok, const char *what, const std::string &text)
{
    if (!ok)
        fail(what, text);
}

// Reading of a number, written independently of the program: an optional
// sign, at least one decimal digit and nothing else; the value as unsigned
// 32 bits; no number, or one outside the 32-bit range, reads as 2007.
std::uint32_t referenceNumber(const std::string &s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size())
        return NoNumber;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9')
            return NoNumber;
    while (i + 1 < s.size() && s[i] == '0')
        ++i; // leading zeros carry no value
    const std::string digits = s.substr(i);
    if (digits.size() > 10)
        return NoNumber;
    const unsigned long long magnitude = std::stoull(digits);
    if (!negative)
        return magnitude > 4294967295ull ? NoNumber : std::uint32_t(magnitude);
    if (magnitude > 2147483648ull)
        return NoNumber;
    return std::uint32_t((4294967296ull - magnitude) & 0xffffffffull);
}

bool referenceAddressValid(const std::string &s)
{
    int dots = 0;
    for (char c : s) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3 && s.size() >= 6 && s.size() <= 16;
}

bool startsWith(const std::string &s, const char *prefix)
{
    return s.compare(0, std::string(prefix).size(), prefix) == 0
           && s.size() >= std::string(prefix).size();
}

const char *const kTokens[3] = {"Online1", "Online2", "Online3"};
const char *const kCommands[9] = {
    " die IP Adresse der ZOR Gegenstelle ein.", "die IP Adresse der ZOR Gegenstelle ein.",
    "ie IP Adresse der ZOR Gegenstelle ein.",   "e IP Adresse der ZOR Gegenstelle ein.",
    " IP Adresse der ZOR Gegenstelle ein.",     "IP Adresse der ZOR Gegenstelle ein.",
    "P Adresse der ZOR Gegenstelle ein.",       " Adresse der ZOR Gegenstelle ein.",
    "Adresse der ZOR Gegenstelle ein.",
};

int count(const QVector<Action> &actions, Action::Kind kind)
{
    int n = 0;
    for (const Action &a : actions)
        n += a.kind == kind;
    return n;
}

const Action *find(const QVector<Action> &actions, Action::Kind kind)
{
    for (const Action &a : actions)
        if (a.kind == kind)
            return &a;
    return nullptr;
}

void checkExamination(const std::string &s, const QString &text, Mode own, Side side)
{
    const QVector<Action> actions = examine(text, own, side);
    const int ownIndex = int(own) - 1;

    // Mode tokens: the first seven characters name one of the two other modes.
    int foreign = -1;
    for (int m = 0; m < 3; ++m)
        if (m != ownIndex && s.compare(0, 7, kTokens[m]) == 0 && s.size() >= 7)
            foreign = m;
    if (side == Side::Answering) {
        check(count(actions, Action::ShowNotice) == 0 && count(actions, Action::RemoveNotice) == 0,
              "notice at the answering station", s);
        check(count(actions, Action::AnswerMode) == (foreign >= 0 ? 1 : 0), "mode answer", s);
        if (const Action *a = find(actions, Action::AnswerMode)) {
            // The whole text equal to the first other token picks that mode,
            // anything else the second.
            const int first = ownIndex == 0 ? 1 : 0;
            const int second = ownIndex == 2 ? 1 : 2;
            const int expected = s == kTokens[first] ? first : second;
            check(int(a->target) - 1 == expected, "mode answer target", s);
            check(a->target != own, "mode answer to the own mode", s);
        }
    } else {
        check(count(actions, Action::AnswerMode) == 0, "mode answer at the calling station", s);
        check(count(actions, Action::ShowNotice) == (foreign >= 0 ? 1 : 0), "notice", s);
        bool acknowledged = false;
        for (int m = 0; m < 3; ++m)
            if (m != ownIndex && s.size() >= 9 && s.compare(0, 9, std::string(kTokens[m]) + "OK") == 0)
                acknowledged = true;
        check(count(actions, Action::RemoveNotice) == (acknowledged ? 1 : 0), "acknowledgement", s);
    }

    // Chat: a line is never also a control text.
    const bool line = startsWith(s, "--> ");
    check(count(actions, Action::ChatLine) == (line ? 1 : 0), "chat line", s);
    check(count(actions, Action::ChatOpen) == (!line && s == "." ? 1 : 0), "chat invitation", s);
    check(count(actions, Action::ChatEnd)
              == (!line && s == "     Warte auf eingehende Verbindung von ZOR Gegenstelle" ? 1 : 0),
          "chat end", s);
    check(count(actions, Action::ChatClose)
              == (!line && s == "eingehende Verbindung von ZOR Gegenstelle" ? 1 : 0),
          "chat close", s);

    check(count(actions, Action::UnitPresent)
              == (s == "te auf eingehende Verbindung von ZOR Gegenstelle" ? 1 : 0),
          "unit-present notice", s);
    check(count(actions, Action::UnitAbsent) == (s == "lle ein." ? 1 : 0), "unit-absent notice", s);

    // Commands: whole texts only, never in Online3, at most one.
    int command = -1;
    for (int c = 0; c < 9; ++c)
        if (s == kCommands[c])
            command = c;
    const int commands = count(actions, Action::Command);
    check(commands == (own != Mode::Online3 && command >= 0 ? 1 : 0), "command", s);
    if (const Action *a = find(actions, Action::Command))
        check(a->command == command, "command number", s);

    // Numbers.
    const std::uint32_t value = referenceNumber(s);
    const int replies = count(actions, Action::StateReply);
    const int sensorBytes = count(actions, Action::SensorByte);
    const int echoes = count(actions, Action::Echo);
    if (value == NoNumber) {
        check(replies + sensorBytes + echoes == 0, "number from no number", s);
    } else if (own == Mode::Online3) {
        check(replies == 0, "state reply in Online3", s);
        check(sensorBytes == (value <= 255 ? 1 : 0) && echoes == (value > 255 ? 1 : 0),
              "Online3 number", s);
    } else {
        check(sensorBytes + echoes == 0, "Online3 number outside Online3", s);
        check(replies == (value <= 255 ? 1 : 0), "state reply", s);
    }
    for (const Action &a : actions)
        if (a.kind == Action::StateReply || a.kind == Action::SensorByte || a.kind == Action::Echo)
            check(a.value == value, "number value", s);

    // Nothing is reported twice: at most one action of each kind.
    for (const Action &a : actions)
        check(count(actions, a.kind) == 1, "action repeated", s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string s(reinterpret_cast<const char *>(data), size);
    const QString text = QString::fromLatin1(s.data(), qsizetype(s.size()));

    check(numberValue(text) == referenceNumber(s), "number reading", s);
    check(addressFormatValid(text) == referenceAddressValid(s), "address check", s);

    for (Mode own : {Mode::Online1, Mode::Online2, Mode::Online3})
        for (Side side : {Side::Answering, Side::Calling})
            checkExamination(s, text, own, side);

    // The received text stands in the question three times, as it is: a
    // placeholder inside it is not expanded again.
    const QString question = modeQuestion(text);
    const QString empty = modeQuestion(QString());
    check(question.size() == empty.size() + 3 * text.size(), "mode question length", s);
    const QString notice = modeNotice(Mode::Online1, text);
    check(notice.size() == modeNotice(Mode::Online1, QString()).size() + text.size(),
          "mode notice length", s);
    return 0;
}
