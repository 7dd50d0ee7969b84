/*
 * Builds the start page on FormBase and runs its idle poll while the page is shown. FormShow
 * installs idlePoll in the station's idle loop and starts the ring timing. Each pass refreshes the
 * host name and address through the identity cache. It then opens one unit access for the attached
 * status, the serial number and the next ring step, calls updateClock and asks to run again. The
 * ring step also tells the idle loop when the next pass is due. Exit and closing both write the
 * program end value to an attached unit and end the program; only the Exit button beeps.
 */
#include "shell/start.h"

#include "shell/idleloop.h"
#include "shell/programclock.h"
#include "shell/station.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cmath>

namespace {

const QString kNoNetwork = QStringLiteral("Kein Netzwerkanschluss");
const QString kAttached = QStringLiteral("      ZOR Hardware ist angeschlossen und Betriebsbereit.");
const QString kNotAttached = QStringLiteral("      ZOR Hardware ist nicht angeschlossen.");
const QString kSerialMissing = QStringLiteral("ZOR nicht angeschlossen");
const QStringList kModes = {"Einzelplatz1", "Einzelplatz2", "Einzelplatz3",
                            "Online1",      "Online2",      "Online3"};

// The poll sets its texts on every pass; only a changed text reaches the widget.
void setIfChanged(QLineEdit *edit, const QString &text)
{
    // Comparing first means a text that has not changed causes no update of the edit.
    if (edit->text() != text)
        edit->setText(text);
}

QLineEdit *infoField(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, QColor(0x6e, 0x6e, 0x6e));
    edit->setPalette(pal);
    setCaptionAndHint(edit, name, hint);
    return edit;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAccessibleName(text.trimmed());
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // A press on a label drags the window like one on the background.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

} // namespace

TStartseite::TStartseite(Station &station)
    : FormBase(station, QStringLiteral("Startseite"), true), identity(station.clock())
{
    buildMenu(false, QStringLiteral("AboutZOR1"), QStringLiteral(" ZOR v. 1.02 "));
    // The start page names its menu items apart from its buttons.
    for (QAction *item : Betriebsarten->actions())
        item->setObjectName(item->objectName() + QLatin1Char('1'));

    QWidget *area = client();
    Label1 = label(area, "Label1", "ZOR Steuerprogramm", true);
    QFont heading = Label1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    Label1->setFont(heading);
    Label1->setGeometry(16, 12, 320, 30);
    Label4 = label(area, "Label4", "Auswahl Betriebsart:", true);
    Label4->setGeometry(16, 54, 200, 20);

    QPushButton **buttons[] = {&Einzelplatz1, &Einzelplatz2, &Einzelplatz3,
                               &Online1,      &Online2,      &Online3};
    for (int i = 0; i < 6; ++i) {
        const QString &mode = kModes[i];
        auto *button = new QPushButton(mode, area);
        // Buttons 1 to 3 number the Einzelplatz modes from 1, and buttons 4 to 6 number the Online
        // modes from 1, so i = 3 gives "Online 1".
        const QString hint = i < 3 ? QStringLiteral("Klick um Einzelplatz %1 zu starten").arg(i + 1)
                                   : QStringLiteral("Klick um Online %1 zu starten").arg(i - 2);
        setCaptionAndHint(button, mode, hint);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        // The buttons form two columns of three: i 0 to 2 at x 16 and i 3 to 5 at x 150, rows 34
        // pixels apart from y 78. For example, Online2 (i = 4) sits at 150, 112.
        button->setGeometry(i < 3 ? 16 : 150, 78 + (i % 3) * 34, 122, 28);
        *buttons[i] = button;
        // i is captured by value, so each button keeps its own mode number from 1 to 6.
        connect(button, &QPushButton::clicked, this, [this, i] { modeClick(i + 1); });
    }
    // The menu items were wired to the switch by buildMenu.

    Sound->setGeometry(306, 82, 150, 22);
    Tastatur->setGeometry(306, 108, 150, 22);
    Sensor->setGeometry(306, 134, 150, 22);
    placeChip(415, 12);

    Label2 = label(area, "Label2", "Computername");
    Label3 = label(area, "Label3", "Netzwerk IP Adresse");
    Label = label(area, "Label", "ZOR Seriennummer");
    Edit3 = infoField(area, "Edit3", "Computer", "Computername");
    Edit2 = infoField(area, "Edit2", kNoNetwork, "Netzwerk IP Adresse");
    Edit1 = infoField(area, "Edit1", "Keine ZOR Hardware", "Seriennummer bei angeschlossener ZOR");
    const QList<QPair<QLabel *, QLineEdit *>> rows = {{Label2, Edit3}, {Label3, Edit2}, {Label, Edit1}};
    for (int i = 0; i < rows.size(); ++i) {
        // A field is named after the label beside it.
        rows[i].second->setAccessibleName(rows[i].first->text());
        rows[i].first->setBuddy(rows[i].second);
        rows[i].first->setGeometry(16, 196 + i * 28, 150, 22);
        rows[i].second->setGeometry(166, 196 + i * 28, 156, 22);
    }

    Exit->setGeometry(334, 250, 124, 28);
    Exit->setCursor(Qt::PointingHandCursor);
    connect(Exit, &QPushButton::clicked, this, &TStartseite::ExitClick);

    setClientSize(QSize(472, 320));
}

void TStartseite::modeClick(int mode)
{
    // Mode numbers outside 1 to 6 do nothing.
    if (mode >= 1 && mode <= 6)
        switchTo(kModes[mode - 1]);
}

void TStartseite::ExitClick()
{
    {
        // The unit access lives in its own scope, so it has ended before the program end is
        // requested.
        unit::UnitAccess unit(station_.unitLibrary());
        if (unit.attached())
            unit.write(unit::kProgramEnd);
    }
    beep();
    station_.endProgram(0);
}

void TStartseite::FormClose()
{
    {
        unit::UnitAccess unit(station_.unitLibrary());
        if (unit.attached())
            unit.write(unit::kProgramEnd);
    }
    station_.endProgram(0);
}

void TStartseite::FormShow()
{
    station_.idle().install(this, [this] { return idlePoll(); });
    // Ring time counts from when the page is shown, so the first write comes after one full
    // period.
    ringStart = station_.clock().nowMs();
}

bool TStartseite::idlePoll()
{
    showNetworkIdentity();
    unit::UnitAccess unit(station_.unitLibrary());
    showUnit(unit);
    stepRing(unit);
    updateClock();
    return true;
}

void TStartseite::showNetworkIdentity()
{
    const netidentity::Identity &id = identity.poll();
    // Until a reading succeeds, hostName and hostAddress stay empty, so the name field is blank
    // and the address field shows the no-network text.
    if (identity.hasIdentity()) {
        hostName = id.hostName;
        hostAddress = id.address;
    }
    setIfChanged(Edit2, netidentity::isNetworked(hostAddress) ? hostAddress : kNoNetwork);
    setIfChanged(Edit3, hostName);
}

void TStartseite::showUnit(unit::UnitAccess &unit)
{
    const bool attached = unit.attached();
    // The chip picture shows only while a unit is attached.
    Chip->setVisible(attached);
    setIfChanged(Edit1, attached ? unit.serialNumber() : kSerialMissing);
    const QString &status = attached ? kAttached : kNotAttached;
    if (statusText() != status)
        setStatusText(status);
}

void TStartseite::stepRing(unit::UnitAccess &unit)
{
    stepRingOnce(unit);
    // The next pass comes with the next step.
    const double p = ringPeriod;
    const double e = station_.clock().nowMs() - ringStart;
    // Example at a period of 110 ms: 250 ms since ringStart gives floor(250 / 110) + 1 = 3, so the
    // next pass is requested at ringStart + 330.
    station_.idle().passAt(ringStart + (std::floor(e / p) + 1.0) * p);
}

void TStartseite::stepRingOnce(unit::UnitAccess &unit)
{
    const double p = ringPeriod;
    const double e = station_.clock().nowMs() - ringStart;
    // A revolution writes only between one and seven periods, so an elapsed time of seven periods
    // or more means the pass came too late.
    if (e >= 7 * p) {
        // The poll was held up: start a fresh revolution without writing.
        ringStart = station_.clock().nowMs();
        return;
    }
    for (int step = 0; step < 6; ++step) {
        // Step n is written only while the elapsed time lies strictly between n + 1 and n + 2
        // periods. At 110 ms, 250 ms gives step 1; a time exactly on a boundary writes nothing in
        // that pass.
        if (e > (step + 1) * p && e < (step + 2) * p) {
            if (unit.attached())
                unit.write(unit::ringValue(step));
            // After the sixth step the next revolution counts from the moment of this write, not
            // from the planned boundary.
            if (step == 5)
                ringStart = station_.clock().nowMs();
            return;
        }
    }
}
