/*
 * Builds the frameless, always-on-top About window, fixed at 353 by 80 and centred on the primary
 * screen. It holds a background, the logo, two plain labels, two link labels, an OK button and
 * four edge bevels. eventFilter watches the logo and both links and turns a left-button release
 * inside them into Label3Click or Label4Click. Those handlers and OKClick beep through the
 * station's sound when soundFlag is set. OK hides and disables the window rather than destroying
 * it.
 */
#include "shell/about.h"

#include "shell/links.h"
#include "shell/pictures.h"
#include "shell/sound.h"
#include "shell/station.h"
#include "shell/windowdrag.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {

QLabel *link(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    // A link is underlined text in a fixed colour with a pointing-hand cursor, and its accessible
    // name is the visible text.
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0x99));
    label->setPalette(pal);
    label->setCursor(Qt::PointingHandCursor);
    setCaptionAndHint(label, name, hint);
    label->setAccessibleName(text);
    return label;
}

} // namespace

TA1::TA1(Station &station)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      station_(station)
{
    setObjectName("A1");
    new WindowDrag(this);
    setWindowTitle(QStringLiteral(" About ZOR"));
    setWindowIcon(pictures::appIcon());
    setFixedSize(353, 80);

    Image2 = new pictures::Background(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(rect());

    // The logo and the web link share this hint because both open the same address.
    const QString webHint = QStringLiteral("...") + links::kWebAddress + QStringLiteral(" öffnen");
    Image1 = new QLabel(this);
    Image1->setPixmap(pictures::logo(52));
    Image1->setGeometry(12, 14, 52, 52);
    Image1->setCursor(Qt::PointingHandCursor);
    setCaptionAndHint(Image1, "Image1", webHint);

    Label1 = new QLabel(QStringLiteral("Zorwerk Einheit  Version 1.02 "), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(76, 8, 200, 18);
    setCaptionAndHint(Label1, "Label1", QString());
    Label2 = new QLabel(QStringLiteral("Steuerprogramm für die ZOR Einheit"), this);
    Label2->setGeometry(76, 25, 270, 16);
    setCaptionAndHint(Label2, "Label2", QString());
    // The two plain labels let mouse events pass through to the window beneath them.
    for (QLabel *l : {Label1, Label2})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label3 = link(this, "Label3", QStringLiteral("Web: ") + links::kWebAddress, webHint);
    Label3->setGeometry(76, 43, 200, 16);
    Label4 = link(this, "Label4", QStringLiteral("Mail: ") + links::kMailAddress,
                  QStringLiteral("...E-Mail"));
    Label4->setGeometry(76, 59, 200, 16);
    // These three labels have no click handling of their own; their clicks are recognised only in
    // eventFilter.
    for (QLabel *l : {Image1, Label3, Label4})
        l->installEventFilter(this);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setCursor(Qt::PointingHandCursor);
    OK->setGeometry(284, 46, 58, 24);
    setCaptionAndHint(OK, "OK", QString());
    connect(OK, &QPushButton::clicked, this, &TA1::OKClick);

    // Raised frame lines along the four edges.
    const QRect edges[] = {{0, 0, 353, 2}, {0, 78, 353, 2}, {0, 0, 2, 80}, {351, 0, 2, 80}};
    // Each edge strip is 2 pixels thick: the top and bottom rows sit at y 0 and 78 and the side
    // columns at x 0 and 351, matching the fixed 353 by 80 size.
    QFrame **bevels[] = {&Bevel1, &Bevel2, &Bevel3, &Bevel4};
    for (int i = 0; i < 4; ++i) {
        auto *bevel = new QFrame(this);
        bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        bevel->setLineWidth(1);
        bevel->setGeometry(edges[i]);
        bevel->setObjectName(QStringLiteral("Bevel%1").arg(i + 1));
        // The bevels lie over the edges of the other controls, so they pass mouse events on.
        bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
        *bevels[i] = bevel;
    }

    // Without a primary screen the window keeps its default position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TA1::beep()
{
    if (soundFlag)
        station_.sound().beep();
}

void TA1::OKClick()
{
    hide();
    setEnabled(false);
    beep();
}

void TA1::Label3Click()
{
    beep();
    // The result of opening the address is not checked; the beep comes first either way.
    QDesktopServices::openUrl(links::webUrl());
}

void TA1::Label4Click()
{
    beep();
    QDesktopServices::openUrl(links::mailUrl());
}

bool TA1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *label = static_cast<QLabel *>(watched);
        // A release counts only with the left button and inside the label's own rectangle, so
        // pressing on a link and moving off it before releasing triggers nothing.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            if (watched == Label4)
                Label4Click();
            else
                Label3Click(); // the web link and the logo
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress)
        return true; // a link is clicked, not dragged
    // Other events, and releases that fail the test, get the default handling.
    return QWidget::eventFilter(watched, event);
}

