/*
 * Einzelplatz3's window runs timed activations. switchOn clears the actuator's bit in port 3 of
 * stateWord, stamps onSinceMs and disables its time field. pollSingle, called on every idle pass,
 * counts the remaining seconds down in the field and calls switchOffByTime once activationSeconds
 * have passed. The time fields never take focus. Their mouse releases are caught by this window's
 * event filter and open askText, which can be replaced. onSinceMs also serves as the key lock, and
 * allOff restarts it for every actuator.
 */
#include "single/einzelplatz3.h"

#include "shell/programclock.h"
#include "shell/idleloop.h"
#include "shell/station.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

using unit::port;
using unit::withPort;

namespace {
constexpr int kMaxSeconds = 99999;
// kNotANumber is one above kMaxSeconds, so text that cannot be read fails the same range test as a
// time that is too large.
constexpr int kNotANumber = 100000; // refused like any time above the maximum
} // namespace

TE3::TE3(Station &station)
    : SingleForm(station, QStringLiteral("Einzelplatz3"), QStringLiteral("Label2"),
                 QStringLiteral("Einzelplatzanwendung 3"), false, QSize(506, 331))
{
    for (int n = 1; n <= 8; ++n) {
        auto *field = new QLineEdit(QStringLiteral("5 s"), client());
        setCaptionAndHint(field, QStringLiteral("Edit%1").arg(n),
                          QStringLiteral(" Aktivierungszeit In Sekunden eingeben"));
        // The field shows the time; a click asks for a new one. It never
        // takes the focus, so the number keys always reach the window.
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->setCursor(Qt::DragMoveCursor);
        field->setAlignment(Qt::AlignCenter);
        field->installEventFilter(this);
        Edit[std::size_t(n - 1)] = field;
    }
    activationSeconds.fill(5.0);
    activationText.fill(QStringLiteral("5"));
    onSinceMs.fill(station.clock().nowMs());
    // During the SingleForm constructor, virtual dispatch reaches only the base placement, so the
    // fields are placed here once they exist.
    placeControls();

    // The default asker is a modal text dialog. value changes only when the dialog is accepted.
    askText = [this](const QString &caption, const QString &prompt, QString &value) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = text;
        return ok;
    };
}

void TE3::placeControls()
{
    SingleForm::placeControls();
    for (int n = 1; n <= 8; ++n)
        if (edit(n))
            edit(n)->setGeometry(16 + 56 * (n - 1), 128, 49, 21);
}

bool TE3::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int n = 1; n <= 8; ++n)
            if (watched == edit(n)) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                // Only a left-button release inside an enabled field opens the dialog. Any release
                // on a field is swallowed, even one that is not accepted.
                if (mouse->button() == Qt::LeftButton && edit(n)->isEnabled()
                    && edit(n)->rect().contains(mouse->position().toPoint()))
                    EditClick(n);
                return true;
            }
    }
    return SingleForm::eventFilter(watched, event);
}

void TE3::FormShow()
{
    installIdlePoll();
    resetPanels();
    stateWord = unit::kEverythingOff;
    const double now = station().clock().nowMs();
    for (int n = 1; n <= 8; ++n) {
        const std::size_t i = std::size_t(n - 1);
        activationText[i] = QStringLiteral("5");
        // Each show resets every time to 5 s and restarts onSinceMs, so number keys are refused
        // for keyLockMs after the window appears.
        countdownStep[i] = 0.0;
        onSinceMs[i] = now;
        activationSeconds[i] = 5.0;
        edit(n)->setText(activationText[i] + QStringLiteral(" s"));
        edit(n)->setEnabled(true);
    }
    writeValue(unit::kShowSingle);
}

bool TE3::isOn(int n) const
{
    return (port(stateWord, 3) & (1u << (n - 1))) == 0;
}

void TE3::switchOn(int n)
{
    // Ports 0 and 1 stay 0xff in this mode. Only port 2's digit and the actuator's bit in port 3
    // change.
    stateWord = withPort(stateWord, 0, 0xff);
    stateWord = withPort(stateWord, 1, 0xff);
    stateWord = withPort(stateWord, 2, unit::digit::WithPoint[std::size_t(n - 1)]);
    stateWord = withPort(stateWord, 3, std::uint8_t(port(stateWord, 3) & ~(1u << (n - 1))));
    aktor(n)->setColour(Panel::ScrollBar);
    aus->setColour(Panel::Silver);
    onSinceMs[std::size_t(n - 1)] = station().clock().nowMs();
    // The field stays disabled while the actuator runs. pollSingle enables it again once the
    // actuator is off.
    edit(n)->setEnabled(false);
}

void TE3::switchOffByTime(unit::UnitAccess &unit, int n)
{
    stateWord = withPort(stateWord, 0, 0xff);
    stateWord = withPort(stateWord, 1, 0xff);
    stateWord = withPort(stateWord, 2, unit::digit::Plain[std::size_t(n - 1)]);
    // Setting the bit in port 3 marks the actuator off, and other running actuators keep their
    // bits.
    stateWord = withPort(stateWord, 3, std::uint8_t(port(stateWord, 3) | (1u << (n - 1))));
    aktor(n)->setColour(Panel::Silver);
    unit.write(stateWord);
    if (chipShown())
        setStatusText(lastAction(QStringLiteral("Aktor %1 wurde ausgeschaltet").arg(n)));
}

void TE3::AktorClick(int n)
{
    // The field is disabled also when the actuator runs already.
    edit(n)->setEnabled(false);
    // Clicks have no lock, and a click on a running actuator does not restart its time.
    if (isOn(n))
        return;
    unit::UnitAccess unit(station().unitLibrary());
    switchOn(n);
    if (chipShown())
        setStatusText(lastAction(QStringLiteral("Aktor %1 wurde eingeschaltet").arg(n)));
    beep();
    unit.write(stateWord);
}

void TE3::allOff(bool byKey)
{
    // Every all-off restarts the key lock of all actuators and frees the
    // time fields.
    const double now = station().clock().nowMs();
    onSinceMs.fill(now);
    for (QLineEdit *field : Edit)
        field->setEnabled(true);
    // The fields are freed and the locks restarted even when aus is already lit. The write,
    // recolouring and message happen only when something was on.
    if (!aus->isSilver())
        return;
    unit::UnitAccess unit(station().unitLibrary());
    stateWord = unit::kAllOff;
    unit.write(stateWord);
    for (Panel *panel : Aktor)
        panel->setColour(Panel::Silver);
    if (chipShown())
        setStatusText(lastAction(byKey ? QStringLiteral("Alle Aktoren wurden von Taste 0 ausgeschaltet")
                                       : QStringLiteral("Alle Aktoren wurden ausgeschaltet")));
    aus->setColour(Panel::ScrollBar);
    beep();
}

void TE3::ausClick()
{
    allOff(false);
}

void TE3::keyDigit(int digit)
{
    if (digit == 0) {
        allOff(true);
        return;
    }
    const int n = digit;
    unit::UnitAccess unit(station().unitLibrary());
    const double elapsed = station().clock().nowMs() - onSinceMs[std::size_t(n - 1)];
    // elapsed counts from the last switch-on, all-off or show. For example, a key pressed 800 ms
    // after aus (keyLockMs 1000) only sends the state again.
    if (aktor(n)->isSilver() && elapsed >= keyLockMs) {
        switchOn(n);
        if (chipShown())
            setStatusText(lastAction(QStringLiteral("Aktor %1 wurde von Taste %1 eingeschaltet").arg(n)));
        beep();
    }
    // A key within the lock re-sends the unchanged state.
    unit.write(stateWord);
}

// Example: " +12 " gives 12 and "-3" gives -3. "", "+", "12a" and "1.5" give fallback, as does a
// number too large for toInt.
int TE3::toIntDef(const QString &text, int fallback)
{
    const QString trimmed = text.trimmed();
    int i = 0;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-')))
        ++i;
    if (i == trimmed.size())
        return fallback;
    for (int k = i; k < trimmed.size(); ++k)
        if (trimmed[k] < QLatin1Char('0') || trimmed[k] > QLatin1Char('9'))
            return fallback;
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    return ok ? value : fallback;
}

void TE3::setEditTextColour(int n, const QColor &colour)
{
    QPalette pal = edit(n)->palette();
    pal.setColor(QPalette::Text, colour);
    edit(n)->setPalette(pal);
}

void TE3::EditClick(int n)
{
    const std::size_t i = std::size_t(n - 1);
    beep();
    // The text turns white while the dialog is open and black again afterwards.
    setEditTextColour(n, Qt::white);
    QString text = activationText[i];
    if (askText(QStringLiteral("Eingabe der Aktivierungszeit in Sekunden"),
                QStringLiteral("Zeiteingabe in Sekunden für Aktor %1").arg(n), text)) {
        // The loop asks again until the value lies in 0 … 99999. For example, "abc" reads as
        // 100000 and "-3" as -3, and both are asked again. Cancelling the retry restores the
        // current whole seconds.
        for (;;) {
            const int seconds = toIntDef(text, kNotANumber);
            if (seconds >= 0 && seconds <= kMaxSeconds)
                break;
            if (!askText(QStringLiteral("Ihre Eingabe wurde nicht Akzeptiert !"),
                         QStringLiteral("Neue Zeiteingabe in Sekunden für Aktor %1").arg(n), text)) {
                text = QString::number(int(activationSeconds[i]));
                break;
            }
        }
    }
    // After a cancelled first dialog, text is still the old activationText and is simply read
    // again. The text is stored as typed, so "007" sets 7 s but shows "007 s".
    activationSeconds[i] = toIntDef(text, int(activationSeconds[i]));
    activationText[i] = text;
    setEditTextColour(n, Qt::black);
}

void TE3::pollSingle(unit::UnitAccess &unit)
{
    for (int n = 1; n <= 8; ++n) {
        const std::size_t i = std::size_t(n - 1);
        // elapsed is in seconds. With an activation time of 0 s, the first pass after switchOn
        // switches the actuator off.
        double elapsed = (station().clock().nowMs() - onSinceMs[i]) * 0.001;
        if (elapsed >= activationSeconds[i] && aktor(n)->isOn())
            switchOffByTime(unit, n);
        elapsed = (station().clock().nowMs() - onSinceMs[i]) * 0.001;
        // Both after a switch-off and for an actuator that is off, the field shows the set time
        // again and is enabled.
        if (elapsed > activationSeconds[i] || !aktor(n)->isOn()) {
            edit(n)->setText(activationText[i] + QStringLiteral(" s"));
            countdownStep[i] = 0.0;
            edit(n)->setEnabled(true);
        } else {
            // countdownStep counts the seconds begun. With 5 s, it becomes 1 at 0 s and shows 5,
            // and becomes 2 at 1.0 s and shows 4. It shows 1 from 4 s on, and at 5 s the actuator
            // is switched off.
            if (elapsed >= countdownStep[i])
                countdownStep[i] += 1.0;
            edit(n)->setText(
                QString::number(qlonglong(activationSeconds[i] - countdownStep[i] + 1.0)));
            // The next pass comes with the next count or the switch-off.
            station().idle().passAt(onSinceMs[i] + 1000.0 * std::min(countdownStep[i], activationSeconds[i]));
        }
    }

    if (Sensor->isChecked()) {
        unit.readInput(inputWord);
        // Sensors switch on like keys but without the lock, and their message is always written.
        // The state is written only while a sensor is active.
        if (const int n = unit::singleActiveSensor(inputWord)) {
            if (aktor(n)->isSilver()) {
                switchOn(n);
                setStatusText(lastAction(QStringLiteral("Aktor %1 wurde vom Sensor %1 eingeschaltet").arg(n)));
                beep();
            }
            unit.write(stateWord);
        }
    }

    // aus lights once every actuator has run out or been switched off.
    if (allAktorsSilver())
        aus->setColour(Panel::ScrollBar);
}
