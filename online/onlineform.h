#pragma once
// What the three Online windows share: the connection to one peer station
// (listener, outgoing client, the five connection states), the examination
// of received texts, the unit notices, the mode agreement with its question
// and notice panel, and the chat.

#include "online/protocol.h"
#include "shell/modeform.h"

#include <QPointer>
#include <QTcpSocket>
#include <QVector>

#include <cstdint>
#include <functional>

class Panel;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTcpServer;
class QToolButton;

class OnlineForm : public ModeForm
{
    Q_OBJECT
public:
    OnlineForm(Station &station, online::Mode mode, bool hasTastatur);
    ~OnlineForm() override;

    online::Mode mode() const { return mode_; }

    // Controls, named as in the window's description.
    QLabel *Label1 = nullptr;
    QVector<Panel *> Kanal;  // Sensor1 … Sensor8, captioned "Kanal n": the peer's actuators
    QVector<Panel *> Aktor;  // Aktor1 … Aktor8: the local actuators
    Panel *aus = nullptr;    // not in Online3
    QToolButton *Master = nullptr;
    QToolButton *Master1 = nullptr;
    QLabel *L2 = nullptr;
    QLineEdit *IP = nullptr;
    QLabel *L3 = nullptr;
    QLineEdit *Port = nullptr;
    QPushButton *Verbinden = nullptr;
    QPushButton *Trennen = nullptr;
    QToolButton *C1 = nullptr;
    QToolButton *C2 = nullptr;
    QFrame *Chip1Frame = nullptr;
    QLabel *Chip1 = nullptr;
    QPushButton *Chat = nullptr;
    QPushButton *CEnde = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QTcpSocket *Client = nullptr;
    QTcpServer *Server = nullptr;

    // Shows a message box with an OK button only. Defaults to a modal box;
    // tests replace it so that nothing blocks.
    std::function<void(const QString &caption, const QString &text)> messageBox;

    // User actions.
    void MasterClick();
    void VerbindenClick();
    void TrennenClick();
    void ChatClick();
    void CEndeClick();
    // A key pressed while the window is active (the window sees every key
    // before the focused control).
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A key pressed in the chat input, before the input handles it.
    void Memo1KeyDown(int key);

    // State, as the window shows it.
    bool connected() const;            // C2 shown
    bool chatOpen() const;             // Memo1 shown
    bool callingStation() const { return role_ == Role::Calling; }
    bool answeringStation() const { return role_ == Role::Answering; }
    bool unitReportPending() const { return unitReport_; }
    bool noticeShown() const { return noticeShown_; }
    QString lastReceivedText() const { return received_; }
    // The connection the listener accepted, while it stands.
    QTcpSocket *acceptedConnection() const { return accepted_; }

    // Client height with the chat open.
    static constexpr int kChatClientHeight = 415;

signals:
    // Every message handed to a socket, and every text read from one.
    void messageSent(const QString &text);
    void textReceived(const QString &text);

protected:
    // The output value written when a connection is made.
    virtual std::uint32_t connectedValue() const;
    // Online1/2: an all-off (0) or actuator (1 … 8) command from the peer.
    virtual void commandReceived(int, online::Side) {}
    // A number 0 … 255 (state reply or sensor byte) or, in Online3, an echo.
    virtual void numberReceived(const online::Action &, online::Side) {}
    // A number key 0 … 8 of the main keyboard, while Tastatur is checked
    // and the connection stands.
    virtual void digitKey(int) {}
    // The mode's own part of the idle poll, after the unit notice.
    virtual void pollOnline(unit::UnitAccess &) {}
    // Called by every not-connected reset (Online2 clears its state word).
    virtual void connectionEnded() {}
    // Called when the window is shown, after the common show handling.
    virtual void shownOnline() {}
    // Online2 and Online3 play "Wux.zor" at the calling station.
    virtual bool wuxAtCallingStation() const { return false; }

    // Sending rule: to the accepted connection while the listener listens,
    // then through the client while it is connected.
    void sendToPeer(const QString &text);
    // An answer on the socket the examined text came in on.
    void sendOn(online::Side side, const QString &text);
    // The Kanal panels show the peer's actuator byte (bit n-1 clear = on).
    void showStateReply(std::uint32_t value);
    // Messages that the idle poll sends on its own (unit notices, sensor
    // messages) keep this distance on the program clock from the window's
    // previous message, so that the peer reads them apart: the texts carry
    // no separator, and two that arrive together are lost both.
    static constexpr double kPollMessageGapMs = 10.0;
    // False while the gap after the last message runs; the next pass then
    // comes when it ends.
    bool pollMaySend();
    // Online1/2 poll: aus shows "nothing to switch off" while every Kanal
    // panel is off.
    void refreshAusColour();
    // Online1/2 poll: the sensor (1 … 8) that is active alone, read when
    // Sensor is checked, a unit is attached, the connection stands and the
    // poll may send; 0 otherwise.
    int readSingleSensor(unit::UnitAccess &unit);
    // Plays a sound file when Sound is checked; beeps without audio output.
    void playSound(const QString &fileName);
    std::uint32_t inputWord = 0xffffffff;

    // Mode-window hooks.
    void FormShow() override;
    bool pollsContinuously() const override { return true; }
    void presenceChanged() override { unitReport_ = true; }
    void pollMode(unit::UnitAccess &unit) override;
    void closeChatForLeaving() override;
    void closeConnectionForLeaving() override;
    bool leavingBeepAllowed() const override;
    void leaveForProgramEnd() override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Role { None, Calling, Answering };

    void layoutControls();
    void openListener();
    void closeListener();
    // Closes the accepted connection without its disconnect handling.
    void dropAccepted();
    // Closes the client; a standing connection runs the disconnect handling.
    void closeClient();
    void notConnectedReset();
    void closeChatLocally();
    void openChatLocally();
    void writeWelcome();
    void sendOnSocket(QTcpSocket *socket, const QString &text);

    // Socket events.
    void ClientConnect();
    void ClientDisconnect();
    void ClientError(int error);
    void ServerClientConnect();
    void ServerClientDisconnect();
    void ServerClientError(int error);
    void ClientRead();
    void ServerClientRead();
    void examineReceived(const QByteArray &bytes, online::Side side);
    void askForMode(const QString &text, online::Mode target);

    online::Mode mode_;
    Role role_ = Role::None;
    bool unitReport_ = true;
    bool noticeShown_ = false;
    bool questionPending_ = false;
    QString received_;
    double lastMessageMs_ = -1e12; // program clock of the last message sent
    const QKeyEvent *previewed_ = nullptr;
    QPointer<QTcpSocket> accepted_;
};
