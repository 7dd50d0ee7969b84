/*
 * Implements the frame that the start page and the mode windows share. The constructor stacks the
 * menu bar, the background client area and the status label in a vertical layout, and creates the
 * option boxes, chip picture and exit button on the client area without placing them. The menu bar
 * stays empty until buildMenu adds its items. switchTo hands size, position and option states to
 * the target, runs the leaving hooks and swaps visibility and enabled state. updateClock writes
 * the time into the menu bar and asks the idle loop for a pass at the start of the next second.
 */
#include "shell/formbase.h"

#include "shell/about.h"
#include "shell/b1.h"
#include "shell/idleloop.h"
#include "shell/pictures.h"
#include "shell/programclock.h"
#include "shell/sound.h"
#include "shell/station.h"
#include "info/info1.h"
#include "shell/windowdrag.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {
// Matches the 2-pixel border drawn in paintEvent; the layout margins and the client-size
// arithmetic both subtract it on each side.
constexpr int kBorder = 2;
// QTime::second() runs from 0 to 59, so this value forces the next updateClock to write the time.
constexpr unsigned kNoSecond = 60; // no second of a clock reads this
// The order of this list is the order of the items in the Betriebsarten menu.
const QStringList kModes = {"Einzelplatz1", "Einzelplatz2", "Einzelplatz3",
                            "Online1",      "Online2",      "Online3"};
} // namespace

// An empty hint leaves any existing tooltip in place. A button is named by its trimmed caption, so
// " Sound" becomes "Sound", and falls back to name when the caption is blank. Any other widget
// gets name only if it has no accessible name yet.
void setCaptionAndHint(QWidget *widget, const QString &name, const QString &hint)
{
    widget->setObjectName(name);
    if (!hint.isEmpty())
        widget->setToolTip(hint);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        widget->setAccessibleName(button->text().trimmed().isEmpty() ? name
                                                                     : button->text().trimmed());
    else if (widget->accessibleName().isEmpty())
        widget->setAccessibleName(name);
}

FormBase::FormBase(Station &station, const QString &modeName, bool hasTastatur)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), station_(station),
      modeName_(modeName)
{
    setObjectName(modeName);
    new WindowDrag(this);
    setWindowTitle(QStringLiteral("     Zorwerk Einheit"));
    setWindowIcon(pictures::appIcon());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0)); // clSilver
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    // Keeps the bar inside the frameless window instead of handing it to a platform-wide menu bar.
    MainMenu1->setNativeMenuBar(false);
    // Compact items in a narrow face, so that the whole bar up to the date
    // fits the window.
    MainMenu1->setStyleSheet(QStringLiteral("QMenuBar { background: transparent; spacing: 0px; }"
                                            "QMenuBar::item { padding: 2px 3px; }"));
    QFont menuFont = MainMenu1->font();
    menuFont.setStretch(QFont::SemiCondensed);
    MainMenu1->setFont(menuFont);
    layout->setMenuBar(MainMenu1);
    client_ = new pictures::Background(this);
    client_->setObjectName("Image1");
    // Stretch 1 gives the client area all the height that the menu bar and the status bar leave.
    layout->addWidget(client_, 1);
    // The status bar: one simple text that wraps to a second line rather
    // than being cut off.
    Status = new QLabel(this);
    Status->setObjectName("Status");
    Status->setAccessibleName("Status");
    Status->setTextFormat(Qt::PlainText);
    Status->setWordWrap(true);
    Status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Status->setMargin(2);
    layout->addWidget(Status);

    // No geometry is set for these controls here.
    Sound = new QCheckBox(" Sound", client_);
    setCaptionAndHint(Sound, "Sound", "Beep bei jeder Aktion ausführen");
    if (hasTastatur) {
        Tastatur = new QCheckBox(" Tastatur", client_);
        setCaptionAndHint(Tastatur, "Tastatur", "Tastatur für Eingabe freigeben");
    }
    Sensor = new QCheckBox(" Sensor", client_);
    setCaptionAndHint(Sensor, "Sensor", "Sensoren für Eingabe freigeben");
    // Tastatur may be null, and the check inside the loop skips it; every box that exists starts
    // checked and takes no keyboard focus.
    for (QCheckBox *box : {Sound, Tastatur, Sensor})
        if (box) {
            box->setChecked(true);
            box->setFocusPolicy(Qt::NoFocus);
        }

    ChipFrame = new QFrame(client_);
    ChipFrame->setFrameStyle(QFrame::Box | QFrame::Raised);
    setCaptionAndHint(ChipFrame, "ChipFrame", "Chip Symbol bei angeschlossener ZOR");
    Chip = new QLabel(client_);
    // The 41-pixel picture matches the 41x41 geometry that placeChip gives the label.
    Chip->setPixmap(pictures::chip(41));
    // Mouse events pass through the picture to the frame beneath, which carries the hint, so the
    // tooltip still shows over the chip.
    Chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCaptionAndHint(Chip, "Chip", QString());

    Exit = new QPushButton("Programm beenden", client_);
    setCaptionAndHint(Exit, "Exit", "Programm verlassen");
    Exit->setFocusPolicy(Qt::NoFocus);
}

// The poll is removed only if this window installed it, so the loop never calls a lambda that
// captures a destroyed window and leaves another window's poll untouched.
FormBase::~FormBase()
{
    if (station_.idle().owner() == this)
        station_.idle().install(nullptr, {});
}

void FormBase::buildMenu(bool withStartItem, const QString &aboutName, const QString &spacerText)
{
    Betriebsarten = MainMenu1->addMenu(QStringLiteral("    Betriebsarten"));
    Betriebsarten->setObjectName("Betriebsarten");
    Betriebsarten->setAccessibleName("Betriebsarten");
    Betriebsarten->menuAction()->setCheckable(true);
    Betriebsarten->menuAction()->setChecked(true);
    // Opening the menu beeps, subject to the Sound box.
    connect(Betriebsarten, &QMenu::aboutToShow, this, &FormBase::BetriebsartenClick);
    if (withStartItem) {
        QAction *sta = Betriebsarten->addAction(QStringLiteral("Startseite"));
        sta->setObjectName("Sta");
        connect(sta, &QAction::triggered, this, [this] { switchTo(QStringLiteral("Startseite")); });
    }
    // Example: the Online2 window lists Startseite where asked for, then Einzelplatz1 to 3,
    // Online1 and Online3.
    for (const QString &mode : kModes) {
        if (mode == modeName_)
            continue;
        QAction *item = Betriebsarten->addAction(mode);
        item->setObjectName(mode);
        connect(item, &QAction::triggered, this, [this, mode] { switchTo(mode); });
    }
    Info = MainMenu1->addAction(QStringLiteral("Info"));
    Info->setObjectName("Info");
    connect(Info, &QAction::triggered, this, &FormBase::InfoClick);
    About = MainMenu1->addAction(QStringLiteral("About"));
    About->setObjectName(aboutName);
    connect(About, &QAction::triggered, this, &FormBase::AboutClick);
    // The w, a1, U and Jahr items have no triggered handler; U and Jahr receive their text from
    // updateClock.
    w = MainMenu1->addAction(QString());
    w->setObjectName("w");
    Minimieren = MainMenu1->addAction(QStringLiteral("Minimieren"));
    Minimieren->setObjectName("Minimieren");
    connect(Minimieren, &QAction::triggered, this, &FormBase::MinimierenClick);
    a1 = MainMenu1->addAction(spacerText);
    a1->setObjectName("a1");
    U = MainMenu1->addAction(QString());
    U->setObjectName("U");
    Jahr = MainMenu1->addAction(QString());
    Jahr->setObjectName("Jahr");
}

void FormBase::placeChip(int x, int y)
{
    // The frame reaches 2 pixels beyond the picture on each side, 41 + 2 + 2 = 45; a chip at (10,
    // 10) gets its frame at (8, 8).
    ChipFrame->setGeometry(x - 2, y - 2, 45, 45);
    Chip->setGeometry(x, y, 41, 41);
    Chip->raise();
}

QSize FormBase::clientSize() const
{
    // Uses the bar's size hint rather than its geometry, so the result already holds before the
    // layout has run. Example: a 400x300 window with a 20-pixel bar hint gives 396x276.
    const int menu = MainMenu1->sizeHint().height();
    return QSize(width() - 2 * kBorder, height() - 2 * kBorder - menu);
}

void FormBase::setClientSize(const QSize &size)
{
    const int menu = MainMenu1->sizeHint().height();
    // The inverse of clientSize: a requested client of 396x276 with a 20-pixel bar resizes the
    // window to 400x300.
    resize(size.width() + 2 * kBorder, size.height() + 2 * kBorder + menu);
}

void FormBase::setClientHeight(int height)
{
    // Keeps the current client width.
    setClientSize(QSize(clientSize().width(), height));
}

void FormBase::beep()
{
    if (Sound->isChecked())
        station_.sound().beep();
}

QString FormBase::statusText() const
{
    return Status->text();
}

void FormBase::setStatusText(const QString &text)
{
    Status->setText(text);
}

bool FormBase::chipShown() const
{
    // isHidden reads the label's own flag, so the chip counts as shown even while the whole window
    // is hidden.
    return !Chip->isHidden();
}

void FormBase::switchTo(const QString &modeName)
{
    // An unknown name yields null, and the switch is then skipped.
    if (FormBase *target = station_.formByName(modeName))
        switchTo(target);
}

void FormBase::switchTo(FormBase *target)
{
    if (!target || target == this)
        return;
    closeChatForLeaving();
    // Copying client size and position makes the target appear exactly where this window was.
    target->setClientSize(clientSize());
    target->move(pos());
    target->Sound->setChecked(Sound->isChecked());
    target->Sensor->setChecked(Sensor->isChecked());
    if (Tastatur && target->Tastatur)
        target->Tastatur->setChecked(Tastatur->isChecked());
    // The beep comes before the connection hook runs and before this window is hidden and
    // disabled.
    if (leavingBeepAllowed())
        beep();
    closeConnectionForLeaving();
    // The About box is hidden and disabled on every switch, whichever window opened it.
    station_.A1->hide();
    station_.A1->setEnabled(false);
    hide();
    setEnabled(false);
    // The target is enabled before it is shown; that show is not spontaneous, so its showEvent
    // resets the clock and runs FormShow.
    target->setEnabled(true);
    target->show();
}

void FormBase::BetriebsartenClick()
{
    beep();
}

void FormBase::AboutClick()
{
    beep();
    // The box takes the Sound state at the moment it opens; later changes to the box are not
    // passed on.
    station_.A1->soundFlag = Sound->isChecked();
    station_.A1->setEnabled(true);
    station_.A1->show();
    station_.A1->raise();
}

void FormBase::InfoClick()
{
    beep();
    station_.Info2->soundFlag = Sound->isChecked();
    station_.Info2->setEnabled(true);
    station_.Info2->show();
    station_.Info2->raise();
}

void FormBase::MinimierenClick()
{
    beep();
    // The whole program goes to the task bar, the boxes on top included.
    minimisedWithMe_.clear();
    // The casts give the initializer list one common element type.
    for (QWidget *box : {static_cast<QWidget *>(station_.A1), static_cast<QWidget *>(station_.B1),
                         static_cast<QWidget *>(station_.Info2)})
        if (box && !box->isHidden() && !box->isMinimized()) {
            minimisedWithMe_ << box;
            box->showMinimized();
        }
    showMinimized();
}

void FormBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Any state change that leaves the window not minimised, such as restoring or maximising,
    // brings the boxes back.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        // The list is emptied before the loop, so a nested state change cannot restore the same
        // boxes twice; a deleted box has turned into a null QPointer and is skipped.
        const auto boxes = std::exchange(minimisedWithMe_, {});
        for (const QPointer<QWidget> &box : boxes)
            if (box && box->isMinimized())
                box->showNormal();
    }
}

void FormBase::updateClock()
{
    const QDateTime now = station_.localTime();
    const QTime time = now.time();
    const QDate date = now.date();
    // The next second is shown as it begins.
    station_.idle().passAt(station_.clock().nowMs() + (1000 - time.msec()));
    // Example: two polls within second 7 write the text once.
    if (unsigned(time.second()) == lastSecondShown)
        return;
    // Hour, minute, second, day and month are zero-padded to two digits; the year is printed
    // unpadded.
    U->setText(QString::asprintf("%02hu:%02hu:%02hu Uhr", (unsigned short)time.hour(),
                                 (unsigned short)time.minute(), (unsigned short)time.second()));
    Jahr->setText(QString::asprintf("%02hu.%02hu.%hu", (unsigned short)date.day(),
                                    (unsigned short)date.month(), (unsigned short)date.year()));
    lastSecondShown = unsigned(time.second());
}

void FormBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example on un-minimising; only shows made
    // by the program reset the second and run FormShow.
    if (!event->spontaneous()) {
        lastSecondShown = kNoSecond;
        FormShow();
    }
}

void FormBase::closeEvent(QCloseEvent *event)
{
    // The process ends in FormClose; where a test keeps it alive, the window
    // stays as it was.
    event->ignore();
    FormClose();
}

void FormBase::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    // The 2-pixel raised border of the frameless window.
    p.setPen(QColor(0xff, 0xff, 0xff));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(1, height() - 2, width() - 2, height() - 2);
    p.drawLine(width() - 2, 1, width() - 2, height() - 2);
}
