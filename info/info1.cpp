/*
 * Fills five read-only fields each time the program shows the window: the serial number from the
 * unit library, the network address and host name from identitySource, the operating system, and
 * the public address from an HTTP GET through the station's network manager. startRequest,
 * dropRequest and requestDone share reply_, and only the reply currently held there may write
 * Edit4 and emit requestFinished. osinfo turns a Windows major and minor version into a numeric
 * code and a display name.
 */
#include "info/info1.h"

#include "shell/links.h"
#include "shell/pictures.h"
#include "shell/sound.h"
#include "shell/station.h"
#include "unit/iowarrior.h"
#include "shell/windowdrag.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSysInfo>

namespace {

const QString kNoNetwork = QStringLiteral("Kein Netzwerkanschluss gefunden");
const QString kNoInternet = QStringLiteral("Keine Internetvervindung gefunden");
const QString kNoUnit = QStringLiteral("Keine ZOR Hardware gefunden");
const QString kNoAddressInAnswer = QStringLiteral("Keine Adresse in der Antwort");

// Makes a bold label, underlined on request, named through setCaptionAndHint with an empty hint
// and with its own text as accessible name.
QLabel *boldLabel(QWidget *parent, const QString &name, const QString &text, bool underline)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setUnderline(underline);
    label->setFont(f);
    setCaptionAndHint(label, name, QString());
    label->setAccessibleName(text);
    return label;
}

// The public address in a response: the text between its first two apostrophes.
bool addressFromBody(const QString &body, QString *address)
{
    // With "a 'x' b" the result is "x", and with two adjacent apostrophes it is empty. With fewer
    // than two apostrophes it returns false and leaves *address untouched.
    const int first = body.indexOf(QLatin1Char('\''));
    if (first < 0)
        return false;
    const int second = body.indexOf(QLatin1Char('\''), first + 1);
    if (second < 0)
        return false;
    *address = body.mid(first + 1, second - first - 1);
    return true;
}

} // namespace

namespace osinfo {

QString code(int major, int minor)
{
    // Example: major 5, minor 1 gives 5 + 256 = 261, then "5" and "1", so "26151". Leading zeros
    // vanish in the reading, so 0 and 0 give "000", which becomes "0". If the digits do not fit an
    // unsigned 64-bit number, ok is false and the digit string is returned unread.
    const QString digits = QString::number(qint64(major) + 256 * qint64(minor))
                           + QString::number(major) + QString::number(minor);
    bool ok = false;
    const qulonglong number = digits.toULongLong(&ok);
    return ok ? QString::number(number) : digits;
}

QString name(const QString &code)
{
    // Exact string comparison; any code not listed is returned as it is, so the field then shows
    // the digits.
    if (code == QLatin1String("660"))
        return QStringLiteral("Microsoft Vista Home Premium");
    if (code == QLatin1String("26151"))
        return QStringLiteral("Microsoft Windows XP");
    if (code == QLatin1String("23044490"))
        return QStringLiteral("Microsoft Windows ME");
    return code;
}

} // namespace osinfo

// publicAddressUrl starts as the public link, but startRequest reads it at each showing, so it can
// be changed any time before show().
TInfo2::TInfo2(Station &station)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      publicAddressUrl(links::kPublicAddressUrl), station_(station)
{
    setObjectName("Info2");
    new WindowDrag(this);
    setWindowTitle(QStringLiteral("ZOR Informationsservice"));
    setWindowIcon(pictures::appIcon());
    setFixedSize(338, 201);
    QFont small = font();
    // The 90 % font is set before the children are created, so every label and field inherits it.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    setFont(small);

    Image1 = new pictures::Background(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(rect());
    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    frame->setGeometry(rect());
    // The raised frame covers the whole window but lets mouse events through to what lies beneath
    // it.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label = boldLabel(this, "Label", QStringLiteral("ZOR Informationsservice"), true);
    Label->setGeometry(12, 8, 300, 20);

    // Pointers to the member slots let one loop create and store all five label and field pairs.
    // Table order is screen order: rows at y 34, 59, 84, 109 and 134.
    struct Row
    {
        QLabel **label;
        const char *labelName;
        QString caption;
        QLineEdit **edit;
        const char *editName;
        QString text;
        QString hint;
    };
    // These texts stay visible until FormShow replaces them.
    const Row rows[] = {
        {&Label1, "Label1", "Computername:", &Edit1, "Edit1", "Computername nicht gefunden",
         "Computername"},
        {&Label5, "Label5", "Betriebssystem:", &Edit5, "Edit5", "Betriebssystem wurde nicht erkannt",
         "Betriebssystem"},
        {&Label2, "Label2", "Netzwerk IP Adresse:", &Edit2, "Edit2", kNoNetwork,
         "Netzwerk IP Adresse"},
        {&Label3, "Label3", "ZOR Seriennummer:", &Edit3, "Edit3", "ZOR Hardware wurde nicht erkannt",
         "Seriennummer ZOR"},
        {&Label4, "Label4", "Öffentliche IP Adresse:", &Edit4, "Edit4",
         "Keine Internetverbindung gefunden", "Öffentliche IP Adresse"},
    };
    int y = 34;
    for (const Row &row : rows) {
        auto *label = new QLabel(row.caption, this);
        setCaptionAndHint(label, row.labelName, QString());
        label->setAccessibleName(row.caption);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setGeometry(12, y, 128, 22);
        *row.label = label;
        auto *edit = new QLineEdit(row.text, this);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setCursorPosition(0);
        setCaptionAndHint(edit, row.editName, row.hint);
        // A field is named after the label beside it.
        edit->setAccessibleName(row.caption.chopped(1));
        label->setBuddy(edit);
        edit->setGeometry(140, y, 188, 22);
        *row.edit = edit;
        y += 25;
    }

    Label6 = boldLabel(this, "Label6", links::kWebAddress, true);
    QPalette linkPal = Label6->palette();
    linkPal.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0x99));
    Label6->setPalette(linkPal);
    Label6->setToolTip(links::kWebAddress + QStringLiteral(" wird geöffnet."));
    Label6->setCursor(Qt::PointingHandCursor);
    Label6->setGeometry(12, 170, 180, 20);
    Label6->installEventFilter(this);

    Beenden = new QPushButton(QStringLiteral("OK "), this);
    Beenden->setIcon(pictures::okGlyph());
    Beenden->setLayoutDirection(Qt::RightToLeft); // the glyph right of the text
    Beenden->setCursor(Qt::PointingHandCursor);
    Beenden->setGeometry(246, 166, 80, 26);
    setCaptionAndHint(Beenden, "Beenden", QString());
    connect(Beenden, &QPushButton::clicked, this, &TInfo2::BitBtn1Click);

    // The window is centred once, at construction, on the primary screen's available area; without
    // a screen it keeps its default place.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = frameGeometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

QString TInfo2::operatingSystem()
{
#ifdef Q_OS_WIN
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    return osinfo::name(osinfo::code(version.majorVersion(), version.minorVersion()));
#else
    return QSysInfo::prettyProductName();
#endif
}

void TInfo2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore, and leave the
    // fields as they are; only a show() by the program collects the data anew.
    if (!event->spontaneous())
        FormShow();
}

void TInfo2::FormShow()
{
    unit::UnitAccess unit(station_.unitLibrary());
    Edit3->setText(unit.attached() ? unit.serialNumber() : kNoUnit);

    // Without an identitySource, a default-constructed Identity is checked instead.
    const netidentity::Identity identity = identitySource ? identitySource() : netidentity::Identity{};
    if (!netidentity::isNetworked(identity.address)) {
        Edit2->setText(kNoNetwork);
        Edit4->setText(kNoInternet);
        // Drops any request still running, so its late answer cannot overwrite the no-network
        // text.
        dropRequest();
    } else {
        Edit2->setText(identity.address);
        startRequest();
    }
    // An empty host name leaves Edit1 with whatever it showed before.
    if (!identity.hostName.isEmpty())
        Edit1->setText(identity.hostName);

#ifdef Q_OS_WIN
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    // osCode is set only on Windows; elsewhere it keeps its previous value.
    osCode = osinfo::code(version.majorVersion(), version.minorVersion());
#endif
    Edit5->setText(operatingSystem());
    // Moves each cursor to 0 so that long texts show their beginning.
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5})
        edit->setCursorPosition(0);
}

void TInfo2::startRequest()
{
    dropRequest(); // only the newest request sets the public address
    QNetworkRequest request{QUrl(publicAddressUrl)};
    // If no data arrives for requestTimeoutMs, Qt aborts the reply, and it ends in the default
    // branch of requestDone.
    request.setTransferTimeout(requestTimeoutMs);
    QNetworkReply *reply = station_.network().get(request);
    reply_ = reply;
    // The reply is captured so that requestDone can compare it with reply_.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { requestDone(reply); });
}

void TInfo2::dropRequest()
{
    if (!reply_)
        return;
    QNetworkReply *old = reply_;
    reply_ = nullptr;
    // Disconnecting first means the finished signal raised by abort no longer reaches requestDone,
    // so a dropped request emits no requestFinished.
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

void TInfo2::requestDone(QNetworkReply *reply)
{
    // deleteLater comes before the check so that stale replies are freed too; a reply that is no
    // longer current changes nothing.
    reply->deleteLater();
    if (reply != reply_)
        return;
    // reply_ is cleared before the signal, so requestRunning() is already false in any slot
    // connected to requestFinished.
    reply_ = nullptr;
    switch (reply->error()) {
    case QNetworkReply::NoError: {
        // responseBody keeps the whole body even when it contains no address.
        responseBody = QString::fromUtf8(reply->readAll());
        QString address;
        Edit4->setText(addressFromBody(responseBody, &address) ? address : kNoAddressInAnswer);
        break;
    }
    case QNetworkReply::ConnectionRefusedError:
        Edit4->setText(QStringLiteral("Keine Internetverbindung"));
        break;
    case QNetworkReply::HostNotFoundError:
        Edit4->setText(QStringLiteral("Keine hhgInternetverbindung"));
        break;
    default:
        // The window only ever asks with GET.
        Edit4->setText(QStringLiteral("HTTP GET fehlgeschlagen"));
        break;
    }
    Edit4->setCursorPosition(0);
    emit requestFinished();
}

void TInfo2::beep()
{
    if (soundFlag)
        station_.sound().beep();
}

void TInfo2::BitBtn1Click()
{
    hide();
    // The window is disabled as well as hidden, and the beep follows only if soundFlag is set.
    setEnabled(false);
    beep();
}

void TInfo2::Label6Click()
{
    beep();
    QDesktopServices::openUrl(links::webUrl());
}

bool TInfo2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label6) {
        if (event->type() == QEvent::MouseButtonPress)
            return true; // the link is clicked, not dragged
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Only a left-button release inside the label opens the link, so a press followed by
            // moving off the label opens nothing; both events are consumed either way.
            if (mouse->button() == Qt::LeftButton && Label6->rect().contains(mouse->position().toPoint()))
                Label6Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

