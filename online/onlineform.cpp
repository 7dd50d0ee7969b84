/*
 * Base of the online modes: builds the shared window of Kanal and Aktor panels, connection
 * controls and two chat boxes, and runs the TCP link to one peer, either as caller through Client
 * or as answerer through one socket taken from Server. role_ records which side holds the link,
 * while connected() and chatOpen() are read off whether C2 and Memo1 are shown, so the show and
 * hide calls in the connect, disconnect and reset handlers carry that state. Each received chunk
 * is turned into actions by examine and dispatched in examineReceived, which hands commands and
 * numbers to the mode's overrides. pollMode reports unit presence once per connection and then
 * calls pollOnline, both held to a gap between messages by pollMaySend.
 */
#include "online/onlineform.h"

#include "online/onlinepictures.h"
#include "shell/b1.h"
#include "shell/panel.h"
#include "shell/pictures.h"
#include "shell/programclock.h"
#include "shell/sound.h"
#include "shell/start.h"
#include "shell/idleloop.h"
#include "shell/station.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

using namespace online;

namespace {
// The peer's address as dotted decimal, also when the listener accepted it
// on a dual-stack socket.
QString dottedAddress(const QHostAddress &address)
{
    // An IPv4-mapped IPv6 address converts and is shown in dotted form; a genuine IPv6 address
    // falls back to its own text.
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

bool isAnyAddress(const QHostAddress &address)
{
    // Only a specific listen address makes VerbindenClick bind Client to it before calling; any of
    // these three leaves the local address to the system.
    return address == QHostAddress::Any || address == QHostAddress::AnyIPv4
           || address == QHostAddress::AnyIPv6;
}

// What is shown of a received text is cut to a bounded length, so that a
// peer cannot make the window lay out a megabyte on the user-interface
// thread; the whole text is examined all the same.
QString shownPart(const QString &received, int maxShown)
{
    // With maxShown 60, a 100-character text becomes its first 60 characters plus an ellipsis, 61
    // in all; a text of 60 or fewer is returned unchanged.
    return received.size() <= maxShown ? received : received.left(maxShown) + QChar(0x2026);
}
// In the mode question and the notice a token is expected: a short piece.
constexpr int kMaxShownToken = 60;
// A chat line is shown up to this many characters.
constexpr int kMaxShownChatLine = 4000;
} // namespace

OnlineForm::OnlineForm(Station &station, Mode mode, bool hasTastatur)
    : ModeForm(station, online::modeName(mode), hasTastatur), mode_(mode)
{
    buildMenu(true, "About", QString(26, QLatin1Char(' ')));
    setFocusPolicy(Qt::StrongFocus);

    messageBox = [this](const QString &caption, const QString &text) {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, this);
        // Plain-text format keeps markup in a shown text, such as part of a received token, from
        // being interpreted.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };

    QWidget *area = client();
    Label1 = new QLabel(QStringLiteral("Zorwerk Online %1").arg(int(mode)), area);
    setCaptionAndHint(Label1, "Label1", QString());
    QFont titleFont = Label1->font();
    titleFont.setPointSize(titleFont.pointSize() + 5);
    titleFont.setBold(true);
    Label1->setFont(titleFont);

    // Kanal panels start disabled and are enabled only while a connection stands; Aktor panels are
    // never made clickable.
    for (int n = 1; n <= 8; ++n) {
        auto *kanal = new Panel(QStringLiteral("Sensor%1").arg(n), QStringLiteral("Kanal %1").arg(n), area);
        kanal->setToolTip(QStringLiteral("Aktor%1 der Gegenstelle steuern").arg(n));
        kanal->setEnabled(false);
        Kanal << kanal;
        auto *aktor = new Panel(QStringLiteral("Aktor%1").arg(n), QStringLiteral("Aktor %1").arg(n), area);
        Aktor << aktor;
    }
    // Online3 gets no aus panel and its Kanal panels are not made clickable, so code here checks
    // aus before using it.
    if (mode != Mode::Online3) {
        aus = new Panel(QStringLiteral("aus"), QStringLiteral("Alle Kanäle ausschalten"), area);
        aus->setToolTip(QStringLiteral("Alle aktiven Aktoren der Gegenstelle ausschalten"));
        aus->setBold(true);
        aus->setClickable(true);
        aus->setColour(Panel::ScrollBar);
        aus->setEnabled(false);
        for (Panel *kanal : qAsConst(Kanal))
            kanal->setClickable(true);
    }

    auto toolButton = [area](const QString &name, const QIcon &icon, const QString &hint) {
        auto *button = new QToolButton(area);
        button->setIcon(icon);
        button->setIconSize(QSize(26, 26));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        setCaptionAndHint(button, name, hint);
        return button;
    };
    // Master and Master1, like C1 and C2, share one rectangle, and the handlers below keep exactly
    // one of each pair shown.
    Master = toolButton("Master", onlinepictures::master(false), "Master Button Einleiten einer Verbindung");
    Master1 = toolButton("Master1", onlinepictures::master(true), "Master Button Einleiten einer Verbindung");
    Master1->hide();
    C1 = toolButton("C1", onlinepictures::connection(false), "Online-Status: Verbindung getrennt");
    C2 = toolButton("C2", onlinepictures::connection(true), "Online-Status: Verbindung steht");
    C2->hide();

    L2 = new QLabel(QStringLiteral("IP Adresse:"), area);
    setCaptionAndHint(L2, "L2", QString());
    L2->hide();
    IP = new QLineEdit(QStringLiteral("192.168.178.23"), area);
    setCaptionAndHint(IP, "IP", "IP Adresse der Gegenstelle eingeben");
    IP->setAccessibleName(QStringLiteral("IP Adresse"));
    IP->hide();
    L3 = new QLabel(QStringLiteral(" Port:"), area);
    setCaptionAndHint(L3, "L3", QString());
    L3->hide();
    L3->setEnabled(false);
    // Port shows the configured port and is read-only; on the answering side it is overwritten
    // with the accepted socket's local port.
    Port = new QLineEdit(QString::number(station.options().port), area);
    setCaptionAndHint(Port, "Port", "Port Adresse mit der die Gegenstelle angesprochen werden soll");
    Port->setAccessibleName(QStringLiteral("Port"));
    Port->setReadOnly(true);
    Port->setFocusPolicy(Qt::NoFocus);
    Port->hide();
    Port->setEnabled(false);

    auto pushButton = [area](const QString &caption, const QString &name, const QString &hint) {
        auto *button = new QPushButton(caption, area);
        button->setFocusPolicy(Qt::NoFocus);
        setCaptionAndHint(button, name, hint);
        return button;
    };
    Verbinden = pushButton("Verbinden", "Verbinden", "Verbindungsaufbau mit Gegenstelle einleiten");
    Verbinden->hide();
    Trennen = pushButton("Trennen", "Trennen", "Verbindung trennen");
    Trennen->hide();
    Chat = pushButton("Chat", "Chat", "Chat-Modus aktivieren");
    Chat->hide();
    CEnde = pushButton("Chat beenden", "CEnde", "Chat-Modus beenden");
    CEnde->hide();

    Chip1Frame = new QFrame(area);
    Chip1Frame->setFrameStyle(QFrame::Box | QFrame::Raised);
    setCaptionAndHint(Chip1Frame, "Chip1Frame", "Chip Symbol bei angeschlossener ZOR an der Gegenstelle");
    Chip1 = new QLabel(area);
    Chip1->setPixmap(pictures::chip(41));
    Chip1->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCaptionAndHint(Chip1, "Chip1", QString());
    Chip1->hide();

    Memo1 = new QPlainTextEdit(area);
    setCaptionAndHint(Memo1, "Memo1", "Chat Eingabefenster");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->hide();
    Memo2 = new QPlainTextEdit(area);
    setCaptionAndHint(Memo2, "Memo2", "Chat Empfangsfenster");
    Memo2->setReadOnly(true);
    Memo2->setTabChangesFocus(false);
    // A received line is shown as one line, however long: no wrapping, and
    // a bounded number of lines kept.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setMaximumBlockCount(1000);
    Memo2->hide();

    layoutControls();

    // Both sockets are children of the form, so Qt deletes them with it.
    Client = new QTcpSocket(this);
    Client->setObjectName("Client");
    Server = new QTcpServer(this);
    Server->setObjectName("Server");

    // Wiring.
    connect(Master, &QToolButton::clicked, this, &OnlineForm::MasterClick);
    connect(Master1, &QToolButton::clicked, this, &OnlineForm::MasterClick);
    connect(Verbinden, &QPushButton::clicked, this, &OnlineForm::VerbindenClick);
    connect(Trennen, &QPushButton::clicked, this, &OnlineForm::TrennenClick);
    connect(Chat, &QPushButton::clicked, this, &OnlineForm::ChatClick);
    connect(CEnde, &QPushButton::clicked, this, &OnlineForm::CEndeClick);
    connect(Client, &QTcpSocket::connected, this, &OnlineForm::ClientConnect);
    connect(Client, &QTcpSocket::disconnected, this, &OnlineForm::ClientDisconnect);
    connect(Client, &QTcpSocket::readyRead, this, &OnlineForm::ClientRead);
    connect(Client, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { ClientError(int(error)); });
    connect(Server, &QTcpServer::newConnection, this, &OnlineForm::ServerClientConnect);
    IP->installEventFilter(this);
    Memo1->installEventFilter(this);
    Memo2->installEventFilter(this);
}

OnlineForm::~OnlineForm()
{
    // The sockets outlive this part of the window; they must not call back.
    Client->disconnect(this);
    Server->disconnect(this);
    // accepted_ is null whenever no peer was taken, hence the check.
    if (accepted_)
        accepted_->disconnect(this);
}

void OnlineForm::layoutControls()
{
    Label1->setGeometry(12, 6, 300, 28);
    C1->setGeometry(428, 4, 34, 34);
    C2->setGeometry(428, 4, 34, 34);
    for (int i = 0; i < 8; ++i) {
        Kanal[i]->setGeometry(12 + i * 57, 42, 52, 36);
        Aktor[i]->setGeometry(12 + i * 57, 118, 52, 36);
    }
    if (aus)
        aus->setGeometry(12, 84, 451, 26);

    Master->setGeometry(10, 160, 32, 32);
    Master1->setGeometry(10, 160, 32, 32);
    L2->setGeometry(46, 164, 72, 24);
    IP->setGeometry(118, 164, 118, 24);
    L3->setGeometry(238, 164, 38, 24);
    Port->setGeometry(276, 164, 52, 24);
    // Verbinden, Chat and CEnde share one rectangle; the handlers show only one of them at a time.
    Verbinden->setGeometry(340, 162, 123, 28);
    Chat->setGeometry(340, 162, 123, 28);
    CEnde->setGeometry(340, 162, 123, 28);
    Trennen->setGeometry(340, 196, 123, 28);

    Sound->setGeometry(14, 198, 110, 20);
    if (Tastatur)
        Tastatur->setGeometry(14, 218, 110, 20);
    // Sensor moves up into Tastatur's place when the mode has no Tastatur box.
    Sensor->setGeometry(14, Tastatur ? 238 : 218, 110, 20);
    placeChip(160, 204);
    Chip1Frame->setGeometry(226, 202, 45, 45);
    Chip1->setGeometry(228, 204, 41, 41);
    Chip1->raise();

    Start->setGeometry(12, 258, 123, 28);
    Exit->setGeometry(340, 258, 123, 28);

    Memo1->setGeometry(12, 296, 225, 97);
    Memo2->setGeometry(240, 296, 225, 97);
}

// --- State -----------------------------------------------------------------

bool OnlineForm::connected() const
{
    // The link counts as standing exactly while C2 is shown, so every path that ends a link must
    // hide it, as notConnectedReset does.
    return !C2->isHidden();
}

bool OnlineForm::chatOpen() const
{
    return !Memo1->isHidden();
}

std::uint32_t OnlineForm::connectedValue() const
{
    // Value written to the outputs when a link is made; TN3 overrides it.
    return unit::kAllOff;
}

// --- Showing and leaving -----------------------------------------------------

void OnlineForm::FormShow()
{
    writeValue(unit::kShowOnline);
    installIdlePoll();
    setStatusText(status::Waiting);
    // openListener returns at once when already listening, so showing the form again keeps an open
    // listener.
    openListener();
    for (Panel *panel : qAsConst(Aktor))
        panel->setColour(Panel::Silver);
    for (Panel *panel : qAsConst(Kanal))
        panel->setColour(Panel::Silver);
    if (aus)
        aus->setColour(Panel::ScrollBar);
    for (QWidget *widget : {static_cast<QWidget *>(L2), static_cast<QWidget *>(IP),
                            static_cast<QWidget *>(L3), static_cast<QWidget *>(Port),
                            static_cast<QWidget *>(Verbinden), static_cast<QWidget *>(Trennen)})
        widget->hide();
    Master->setEnabled(true);
    Master1->setEnabled(true);
    Master->show();
    Master1->hide();
    Chip->hide();
    Chip1->hide();
    Chat->hide();
    CEnde->hide();
    C1->show();
    C2->hide();
    Memo1->hide();
    Memo2->hide();
    Memo1->clear();
    Memo2->clear();
    // Makes the next pollMode pass with a standing link send the unit notice.
    unitReport_ = true;
    // The mode's own reset runs last, after the common one.
    shownOnline();
}

void OnlineForm::closeChatForLeaving()
{
    if (!chatOpen())
        return;
    // The peer is told while the link still stands, before the boxes are cleared here.
    sendToPeer(msg::ChatClose);
    closeChatLocally();
}

void OnlineForm::closeConnectionForLeaving()
{
    // closeClient runs the caller's disconnect handling itself; for an answering link dropAccepted
    // cuts the socket's signals first, so ServerClientDisconnect never runs and the reset is done
    // here.
    closeClient();
    closeListener();
    if (accepted_) {
        dropAccepted();
        role_ = Role::None;
        notConnectedReset();
    }
}

bool OnlineForm::leavingBeepAllowed() const
{
    // On the calling station closing leads to ClientDisconnect, which beeps already.
    return role_ != Role::Calling;
}

void OnlineForm::leaveForProgramEnd()
{
    closeChatForLeaving();
    closeConnectionForLeaving();
}

// --- Sockets -----------------------------------------------------------------

void OnlineForm::openListener()
{
    if (Server->isListening())
        return;
    // A failed listen only shows a status; calling out through Verbinden still works.
    if (!Server->listen(station_.options().listenAddress, station_.options().port))
        setStatusText(status::listenFailed(station_.options().port));
}

void OnlineForm::closeListener()
{
    Server->close();
}

void OnlineForm::dropAccepted()
{
    if (!accepted_)
        return;
    // accepted_ is cleared and the signals cut before abort, so a disconnected signal from abort
    // cannot reach ServerClientDisconnect for this socket; deleteLater is used because this may
    // run inside one of that socket's own signals.
    QTcpSocket *socket = accepted_;
    accepted_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void OnlineForm::closeClient()
{
    // standing is taken before abort: if abort's disconnected signal already ran ClientDisconnect,
    // role_ is None afterwards and the handler is not run a second time.
    const bool standing = role_ == Role::Calling;
    Client->abort();
    // Closing a standing connection runs its disconnect handling, at once.
    if (standing && role_ == Role::Calling)
        ClientDisconnect();
}

void OnlineForm::sendOnSocket(QTcpSocket *socket, const QString &text)
{
    // Nothing is sent unless the socket is connected; a null socket, as sendOn passes when no peer
    // is accepted, is allowed.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Text is sent as Latin-1, matching fromLatin1 in examineReceived; characters outside Latin-1
    // do not arrive as typed.
    socket->write(text.toLatin1());
    socket->flush();
    // Every message sent restarts the gap that pollMaySend measures.
    lastMessageMs_ = station_.clock().nowMs();
    emit messageSent(text);
}

void OnlineForm::sendToPeer(const QString &text)
{
    // Both links are tried; ServerClientConnect refuses a caller unless role_ is None, and
    // VerbindenClick closes the listener while calling out.
    if (Server->isListening() && accepted_)
        sendOnSocket(accepted_, text);
    if (Client->state() == QAbstractSocket::ConnectedState)
        sendOnSocket(Client, text);
}

void OnlineForm::sendOn(Side side, const QString &text)
{
    // Answers go back on the side the message came from; accepted_ is a guarded pointer, so a
    // vanished peer gives null and nothing is sent.
    sendOnSocket(side == Side::Answering ? accepted_.data() : Client, text);
}

// Resets only the window and Tastatur; sockets and role_ are left to the caller.
void OnlineForm::notConnectedReset()
{
    for (Panel *panel : qAsConst(Aktor))
        panel->setColour(Panel::Silver);
    for (Panel *panel : qAsConst(Kanal))
        panel->setColour(Panel::Silver);
    C1->show();
    C2->hide();
    Chip1->hide();
    Trennen->hide();
    Verbinden->hide();
    Master1->hide();
    Master1->setEnabled(true);
    Master->show();
    IP->setEnabled(true);
    for (Panel *panel : qAsConst(Kanal))
        panel->setEnabled(false);
    if (aus)
        aus->setEnabled(false);
    if (chatOpen())
        closeChatLocally();
    Chat->hide();
    CEnde->hide();
    if (Tastatur) {
        Tastatur->setEnabled(true);
        Tastatur->setChecked(true);
    }
    unitReport_ = true;
    // A notice still waiting for its acknowledgement goes with the
    // connection, so that the window does not stay locked.
    if (noticeShown_) {
        noticeShown_ = false;
        station_.B1->removeNotice(this);
    }
    // The mode's hook runs last, so it sees the reset panels.
    connectionEnded();
}

void OnlineForm::ClientConnect()
{
    // Set first, because ClientDisconnect ignores a Client whose role is not Calling.
    role_ = Role::Calling;
    Client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    writeValue(connectedValue());
    IP->setEnabled(false);
    Master1->setEnabled(false);
    // The entry may have been closed during the attempt: the disabled
    // Master1 stands in for Master while the connection stands.
    Master->hide();
    Master1->show();
    C1->hide();
    C2->show();
    Verbinden->hide();
    Trennen->show();
    L2->show();
    L3->show();
    IP->show();
    Port->show();
    setStatusText(status::connected(dottedAddress(Client->peerAddress()), Client->localPort()));
    for (Panel *panel : qAsConst(Kanal))
        panel->setEnabled(true);
    if (aus)
        aus->setEnabled(true);
    // The mode token is the first text the caller sends on a new link.
    sendOnSocket(Client, modeToken(mode_));
    Chat->show();
    if (mode_ == Mode::Online3) {
        Memo1->clear();
        Memo2->clear();
    }
}

void OnlineForm::ClientDisconnect()
{
    // closeClient and the socket's disconnected signal can both reach here for one disconnect; the
    // role check lets only the first through.
    if (role_ != Role::Calling)
        return;
    role_ = Role::None;
    writeValue(unit::kShowOnline);
    beep();
    notConnectedReset();
    setStatusText(status::Disconnected);
    // VerbindenClick closed the listener before calling, so it is opened again here.
    openListener();
}

void OnlineForm::ClientError(int error)
{
    // An orderly end by the peer is no error: the disconnect handling follows.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    // The box is shown from the event loop, never inside the socket's own
    // signal, so that nothing the box lets through can pull the socket away
    // under its feet.
    QTimer::singleShot(0, this, [this] {
        // role_ still Calling with an unconnected socket means the disconnect handling has not
        // run, so it runs here.
        if (role_ == Role::Calling && Client->state() == QAbstractSocket::UnconnectedState)
            ClientDisconnect();
        // A form left in the meantime shows no box.
        if (isHidden())
            return;
        messageBox(box::Caption, box::ConnectFailed);
        beep();
    });
}

void OnlineForm::ServerClientConnect()
{
    // One signal can stand for several pending connections, so all are taken in one pass.
    while (QTcpSocket *socket = Server->nextPendingConnection()) {
        // One peer at a time: a further caller is sent away unheard.
        if (accepted_ || role_ != Role::None) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        accepted_ = socket;
        role_ = Role::Answering;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, &OnlineForm::ServerClientRead);
        // The lambdas compare with accepted_, so late signals from a dropped socket do nothing.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == accepted_)
                ServerClientDisconnect();
        });
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError error) {
                    if (socket == accepted_)
                        ServerClientError(int(error));
                });

        writeValue(connectedValue());
        beep();
        IP->setEnabled(false);
        Master->hide();
        Master1->setEnabled(false);
        Master1->show();
        Verbinden->hide();
        C1->hide();
        C2->show();
        Trennen->show();
        L2->show();
        L3->show();
        IP->show();
        Port->show();
        const QString peer = dottedAddress(socket->peerAddress());
        // On the answering side the address field shows who called.
        IP->setText(peer);
        Port->setText(QString::number(socket->localPort()));
        setStatusText(status::connected(peer, socket->localPort()));
        for (Panel *panel : qAsConst(Kanal))
            panel->setEnabled(true);
        if (aus)
            aus->setEnabled(true);
        Chat->show();
    }
}

void OnlineForm::ServerClientDisconnect()
{
    // Reached only through the lambda that checked socket == accepted_, so accepted_ is not null
    // here; the listener stayed open while answering and is not reopened.
    QTcpSocket *socket = accepted_;
    accepted_ = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    role_ = Role::None;
    writeValue(unit::kShowOnline);
    beep();
    notConnectedReset();
    setStatusText(status::Disconnected);
}

void OnlineForm::ServerClientError(int error)
{
    // An orderly end is left to the disconnected signal and ServerClientDisconnect.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    // dropAccepted cuts the signals, so ServerClientDisconnect does not follow and the reset is
    // done here.
    dropAccepted();
    role_ = Role::None;
    writeValue(unit::kShowOnline);
    beep();
    notConnectedReset();
    setStatusText(status::ConnectionFailed);
    openListener();
}

void OnlineForm::ClientRead()
{
    // readAll takes whatever bytes have arrived, with no framing, so examine sees one read's
    // worth, which TCP may split or join.
    examineReceived(Client->readAll(), Side::Calling);
}

void OnlineForm::ServerClientRead()
{
    if (accepted_)
        examineReceived(accepted_->readAll(), Side::Answering);
}

// --- User actions ------------------------------------------------------------

void OnlineForm::MasterClick()
{
    // Ignored while connected; otherwise toggles between the idle look and the address entry.
    if (connected())
        return;
    const QList<QWidget *> entry = {Master1, Verbinden, L2, IP, L3, Port};
    if (!Master->isHidden()) {
        Master->hide();
        for (QWidget *widget : entry)
            widget->show();
        setStatusText(status::EnterAddress);
    } else {
        Master->show();
        for (QWidget *widget : entry)
            widget->hide();
        setStatusText(status::WaitingAgain);
    }
    beep();
}

void OnlineForm::VerbindenClick()
{
    if (connected())
        return;
    if (!addressFormatValid(IP->text())) {
        messageBox(box::Caption, box::AddressInvalid);
        beep();
        return;
    }
    // toInt gives 0 for a non-number, and the cast keeps only the low 16 bits, so 70000 would
    // become 4464; Port normally holds the configured port.
    const quint16 port = quint16(Port->text().toInt());
    // An earlier attempt is aborted and the listener closed, so this station only calls out while
    // the attempt runs.
    Client->abort();
    closeListener();
    const QHostAddress local = station_.options().listenAddress;
    if (!isAnyAddress(local))
        Client->bind(local, 0);
    Client->connectToHost(IP->text(), port);
    setStatusText(status::calling(IP->text(), Port->text()));
    beep();
}

void OnlineForm::TrennenClick()
{
    if (!connected())
        return;
    writeValue(unit::kShowOnline);
    // On the calling station the beep comes from the disconnect handling.
    if (Client->state() != QAbstractSocket::ConnectedState)
        beep();
    // ChatClose goes out before the sockets are closed.
    if (chatOpen())
        sendToPeer(msg::ChatClose);
    // The window is reset before the sockets close, so ClientDisconnect, if it runs, repeats the
    // reset on an already reset window.
    notConnectedReset();
    closeClient();
    closeListener();
    dropAccepted();
    role_ = Role::None;
    setStatusText(status::WaitingAgain);
    openListener();
}

// --- Chat --------------------------------------------------------------------

void OnlineForm::writeWelcome()
{
    // The user types below the welcome line.
    Memo1->appendPlainText(ChatWelcome);
    // The empty line gives the user a block of their own, which Memo1KeyDown sends as the last
    // block.
    Memo1->appendPlainText(QString());
    Memo1->moveCursor(QTextCursor::End);
}

void OnlineForm::openChatLocally()
{
    writeWelcome();
    if (Tastatur) {
        Tastatur->setChecked(false);
        Tastatur->setEnabled(false);
    }
    Memo1->show();
    Memo2->show();
    Chat->hide();
    CEnde->show();
    setClientHeight(kChatClientHeight);
}

void OnlineForm::closeChatLocally()
{
    Memo1->clear();
    Memo2->clear();
    if (Tastatur) {
        Tastatur->setEnabled(true);
        Tastatur->setChecked(true);
    }
    Memo1->hide();
    Memo2->hide();
    CEnde->hide();
    Chat->show();
    // Closing restores the height of the start page.
    setClientHeight(station_.Startseite->clientHeight());
}

void OnlineForm::ChatClick()
{
    if (!connected() || chatOpen())
        return;
    // The peer is invited first; the boxes here open at once, without waiting for an answer.
    sendToPeer(msg::ChatInvitation);
    if (Tastatur) {
        Tastatur->setChecked(false);
        Tastatur->setEnabled(false);
    }
    setClientHeight(kChatClientHeight);
    writeWelcome();
    Memo1->show();
    Memo2->show();
    Chat->hide();
    CEnde->show();
    Memo1->setFocus();
    beep();
}

void OnlineForm::CEndeClick()
{
    if (!chatOpen())
        return;
    sendToPeer(msg::ChatEnd);
    if (Tastatur) {
        Tastatur->setEnabled(true);
        Tastatur->setChecked(true);
    }
    Memo1->hide();
    Memo2->hide();
    Chat->show();
    CEnde->hide();
    Memo1->clear();
    Memo2->clear();
    setClientHeight(station_.Startseite->clientHeight());
    beep();
}

void OnlineForm::Memo1KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Runs from the event filter before Memo1 handles Enter, so the last block is still the typed
    // line and not the empty one Enter adds; it is the last block wherever the cursor stands.
    const QString line = Memo1->document()->lastBlock().text();
    sendToPeer(msg::ChatLinePrefix + line);
    beep();
}

void OnlineForm::playSound(const QString &fileName)
{
    if (!Sound->isChecked())
        return;
    // Without audio output a plain beep replaces the file.
    if (station_.sound().hasAudioOutput())
        station_.sound().play(fileName);
    else
        station_.sound().beep();
}

// --- Keys --------------------------------------------------------------------

void OnlineForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Digit keys count only when the mode has a Tastatur box, it is checked and a link stands;
    // opening the chat unchecks it, so chat typing sends no commands.
    if (!Tastatur || !Tastatur->isChecked() || !connected())
        return;
    // Keypad digits are ignored; from the main row, key 5 calls digitKey(5) and key 9 does
    // nothing.
    if (modifiers & Qt::KeypadModifier)
        return;
    if (key >= Qt::Key_0 && key <= Qt::Key_8)
        digitKey(key - Qt::Key_0);
}

bool OnlineForm::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees the keys of its edit controls first; the chat input
    // then sends its line before it handles Enter itself.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Recorded so keyPressEvent skips this event if the edit control passes it on.
        previewed_ = key;
        FormKeyDown(key->key(), key->modifiers());
        if (watched == Memo1)
            Memo1KeyDown(key->key());
    } else if (event->type() == QEvent::KeyRelease) {
        previewed_ = nullptr;
    }
    // The filter never consumes the key; the edit control still gets it.
    return ModeForm::eventFilter(watched, event);
}

void OnlineForm::keyPressEvent(QKeyEvent *event)
{
    // A key that an edit control passed on was seen in the preview already.
    if (event != previewed_)
        FormKeyDown(event->key(), event->modifiers());
    // Cleared after each press, so only the one previewed event is skipped.
    previewed_ = nullptr;
    ModeForm::keyPressEvent(event);
}

// --- Received texts ----------------------------------------------------------

void OnlineForm::examineReceived(const QByteArray &bytes, Side side)
{
    // Latin-1 maps each byte to one character, so no received byte is lost in decoding.
    const QString text = QString::fromLatin1(bytes);
    received_ = text;
    emit textReceived(text);
    // One text may give several actions, handled in order.
    const QVector<Action> actions = examine(text, mode_, side);
    for (const Action &action : actions) {
        switch (action.kind) {
        case Action::AnswerMode:
            askForMode(text, action.target);
            break;
        case Action::ShowNotice:
            noticeShown_ = true;
            // Only a bounded part of the received text goes into the notice.
            station_.B1->showNotice(this, modeNotice(mode_, shownPart(text, kMaxShownToken)));
            break;
        case Action::RemoveNotice:
            noticeShown_ = false;
            station_.B1->removeNotice(this);
            break;
        case Action::ChatLine:
            // The whole received text is shown as the chat line, cut to kMaxShownChatLine
            // characters.
            Memo2->appendPlainText(shownPart(text, kMaxShownChatLine));
            activateWindow();
            playSound(QStringLiteral("Post.zor"));
            break;
        case Action::ChatOpen:
            if (!chatOpen()) {
                // The Wux sound plays only on the calling station and only in modes whose override
                // returns true; all other cases ring.
                playSound(wuxAtCallingStation() && role_ == Role::Calling ? QStringLiteral("Wux.zor")
                                                                          : QStringLiteral("ring.zor"));
                openChatLocally();
            }
            break;
        case Action::ChatEnd:
            if (chatOpen()) {
                playSound(QStringLiteral("ring.zor"));
                closeChatLocally();
            }
            break;
        case Action::ChatClose:
            if (chatOpen())
                closeChatLocally();
            break;
        case Action::UnitPresent:
            Chip1->show();
            break;
        case Action::UnitAbsent:
            Chip1->hide();
            break;
        case Action::Command:
            commandReceived(action.command, side);
            break;
        case Action::StateReply:
        case Action::SensorByte:
        case Action::Echo:
            numberReceived(action, side);
            break;
        }
    }
}

void OnlineForm::askForMode(const QString &text, Mode target)
{
    // One question at a time; a peer repeating its token is not asked twice.
    if (questionPending_)
        return;
    // Set before the token is sent, so a repeat arriving before the box shows is ignored.
    questionPending_ = true;
    // The answering socket is held as a guarded pointer, so a caller that leaves while the box is
    // open leaves it null.
    const QPointer<QTcpSocket> peer = accepted_;
    sendOnSocket(peer, modeToken(mode_));
    // Deferred like the error box, so the box never opens inside the socket's signal.
    QTimer::singleShot(0, this, [this, text, target, peer] {
        if (isHidden()) {
            questionPending_ = false;
            return;
        }
        messageBox(box::Caption, modeQuestion(shownPart(text, kMaxShownToken)));
        questionPending_ = false;
        // The caller may have gone while the question was open; then there
        // is nobody to acknowledge to, and the mode changes all the same.
        if (peer && peer == accepted_)
            sendOnSocket(peer, modeAcknowledgement(mode_));
        // The connection is fully taken down here before switching, since this form is hidden and
        // disabled afterwards.
        closeListener();
        dropAccepted();
        role_ = Role::None;
        Chip->hide();
        notConnectedReset();

        auto *targetForm = station_.formByName(online::modeName(target));
        targetForm->setClientHeight(station_.Startseite->clientHeight());
        // This form is hidden and disabled before the target form is enabled and shown.
        hide();
        setEnabled(false);
        targetForm->setEnabled(true);
        targetForm->show();
    });
}

void OnlineForm::showStateReply(std::uint32_t value)
{
    for (int n = 1; n <= 8; ++n) {
        // A set bit n−1 shows Kanal n silver; any clear bit also turns aus silver: value 0xfb
        // clears bit 2, so Kanal 3 turns ScrollBar and aus silver.
        if (value & (1u << (n - 1))) {
            Kanal[n - 1]->setColour(Panel::Silver);
        } else {
            Kanal[n - 1]->setColour(Panel::ScrollBar);
            if (aus)
                aus->setColour(Panel::Silver);
        }
    }
}

bool OnlineForm::pollMaySend()
{
    // After a message at t ms polling may send again from t plus the gap; before that, passAt asks
    // for a pass at that time and false is returned.
    if (station_.clock().nowMs() - lastMessageMs_ >= kPollMessageGapMs)
        return true;
    station_.idle().passAt(lastMessageMs_ + kPollMessageGapMs);
    return false;
}

void OnlineForm::pollMode(unit::UnitAccess &unit)
{
    // A notice held back by the distance goes out at a later pass.
    if (unitReport_ && connected() && pollMaySend()) {
        sendToPeer(chipShown() ? msg::UnitPresent : msg::UnitAbsent);
        // Cleared only after sending, so a notice held back by the gap is tried again on a later
        // pass.
        unitReport_ = false;
    }
    pollOnline(unit);
}

void OnlineForm::refreshAusColour()
{
    bool allOff = true;
    for (Panel *panel : qAsConst(Kanal))
        allOff = allOff && panel->isSilver();
    if (allOff)
        aus->setColour(Panel::ScrollBar);
}

int OnlineForm::readSingleSensor(unit::UnitAccess &unit)
{
    // 0 means no sensor or that this pass may not send; callers treat 0 as nothing to do.
    if (!Sensor->isChecked() || !unit.attached() || !connected() || !pollMaySend())
        return 0;
    unit.readInput(inputWord);
    // Callers use the result as a channel from 1 to 8, or 0 for none.
    return unit::singleActiveSensor(inputWord);
}
