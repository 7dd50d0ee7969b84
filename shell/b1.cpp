/*
 * Builds the notice panel, a fixed-size frameless stay-on-top window with a maroon underlined
 * heading and a word-wrapped plain-text label inside a sunken box. showNotice places the panel
 * relative to its owner, fills in the text and disables the owner, and removeNotice reverses both.
 * The panel has no buttons, so the owner stays disabled until the caller pairs each showNotice
 * with a removeNotice.
 */
#include "shell/b1.h"

#include "shell/start.h"
#include "shell/station.h"

#include <QFrame>
#include <QLabel>

TB1::TB1(Station &station)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("B1");
    setWindowTitle(QStringLiteral("ZOR Sicherheitsmeldung!"));
    setFixedSize(467, 301);
    // The panel takes the start page's colour.
    QPalette pal = palette();
    // Startseite may still be null when the panel is built before the start page; the panel then
    // keeps the default window colour.
    if (station.Startseite)
        pal.setColor(QPalette::Window, station.Startseite->palette().color(QPalette::Window));
    setPalette(pal);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("ZOR Sicherheitsmeldung!"), this);
    Label1->setObjectName("Label1");
    QFont heading = Label1->font();
    heading.setPixelSize(13);
    heading.setUnderline(true);
    Label1->setFont(heading);
    QPalette headingPal = Label1->palette();
    headingPal.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00)); // maroon
    Label1->setPalette(headingPal);
    Label1->setGeometry(16, 16, 435, 20);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The frame is taller than the heading area of the design so that the
    // whole notice fits inside it without being cut off.
    Bevel1->setGeometry(8, 48, 449, 237);

    Label = new QLabel(this);
    Label->setObjectName("Label");
    Label->setAccessibleName("Label");
    QPalette textPal = Label->palette();
    textPal.setColor(QPalette::WindowText, Qt::black);
    Label->setPalette(textPal);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so any markup characters in a notice are shown as they are and not read as rich
    // text.
    Label->setTextFormat(Qt::PlainText);
    Label->setWordWrap(true);
    QFont text = Label->font();
    text.setPixelSize(12);
    Label->setFont(text);
    Label->setGeometry(16, 56, 433, 221);
}

void TB1::showNotice(QWidget *owner, const QString &text)
{
    // Example: an owner at (100, 200) puts the panel at (105, 220), over the owner's top-left
    // corner.
    move(owner->x() + 5, owner->y() + 20);
    Label->setText(text);
    owner->setEnabled(false);
    show();
    // Raised after showing so that it comes above the owner that was just disabled.
    raise();
}

void TB1::removeNotice(QWidget *owner)
{
    owner->setEnabled(true);
    hide();
}
