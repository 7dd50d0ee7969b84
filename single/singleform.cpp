/*
 * Builds and lays out the controls every single-station window shares, and routes their input to
 * the mode. Panel clicks go to AktorClick or ausClick, printable keys go through keyPress to
 * keyDigit, and each idle pass goes through pollMode to pollSingle. The colours set here (Silver
 * off, ScrollBar lit) are what the modes test to decide whether a switch applies. statusRefresh is
 * set on every show and presence change, and makes the next pass rewrite the presence line.
 */
#include "single/singleform.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// Shrinks a panel's font until its caption fits on one line.
void fitCaption(Panel *panel)
{
    QFont font = panel->font();
    // Four pixels of margin are kept inside the contents rectangle.
    const int room = panel->contentsRect().width() - 4;
    // The font shrinks in half-point steps and stops at 6 pt, so a caption that is still too wide
    // at 6 pt keeps that size.
    while (QFontMetrics(font).horizontalAdvance(panel->caption()) > room && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    panel->setFont(font);
}
} // namespace

const QString SingleForm::kAttachedLine =
    QStringLiteral("    Letzte Aktion: ZOR Hardware ist angeschlossen und Betriebsbereit");
const QString SingleForm::kNotAttachedLine = QStringLiteral(
    "    Letzte Aktion: ZOR Hardware ist nicht angeschlossen. Somit kann kein Aktor geschaltet werden.");

QString SingleForm::lastAction(const QString &what)
{
    return QStringLiteral("    Letzte Aktion: ") + what;
}

SingleForm::SingleForm(Station &station, const QString &modeName, const QString &titleName,
                       const QString &titleText, bool withSensorPanels, const QSize &designClient)
    : ModeForm(station, modeName, true)
{
    buildMenu(true, QStringLiteral("About"), QString(26, QLatin1Char(' ')));

    Title = new QLabel(titleText, client());
    QFont bold = Title->font();
    bold.setBold(true);
    Title->setFont(bold);
    Title->setAccessibleName(titleText);
    setCaptionAndHint(Title, titleName, QString());

    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("Aktor%1").arg(n);
        Panel *panel = new Panel(name, name, client());
        panel->setClickable(true);
        setCaptionAndHint(panel, name, QStringLiteral("Aktor%1 aktivieren").arg(n));
        // n is captured by value, so each panel reports its own number.
        connect(panel, &Panel::clicked, this, [this, n] { AktorClick(n); });
        Aktor[std::size_t(n - 1)] = panel;
        if (withSensorPanels) {
            const QString sensorName = QStringLiteral("Sensor%1").arg(n);
            // Without sensor panels these entries stay null, and sensorPanel, setSensorPanels and
            // placeControls check for that.
            SensorPanel[std::size_t(n - 1)] = new Panel(sensorName, sensorName, client());
        }
    }

    aus = new Panel(QStringLiteral("aus"), QStringLiteral("Alle Kanäle ausschalten"), client());
    aus->setBold(true);
    aus->setClickable(true);
    // aus starts gray. resetPanels lights it on each show, which marks the all-off state.
    aus->setColour(Panel::Gray);
    setCaptionAndHint(aus, QStringLiteral("aus"), QStringLiteral("Alle aktivierten Aktoren ausschalten"));
    connect(aus, &Panel::clicked, this, [this] { ausClick(); });

    Sensor->setText(QStringLiteral(" Sensor schaltet Aktor"));
    Sensor->setAccessibleName(QStringLiteral("Sensor schaltet Aktor"));

    setClientSize(designClient);
    // Only the base placement runs here. A window with its own controls places them again in its
    // own constructor.
    placeControls();
}

void SingleForm::placeControls()
{
    Title->setGeometry(16, 16, 320, 24);
    for (int n = 1; n <= 8; ++n) {
        const int x = 16 + 56 * (n - 1);
        aktor(n)->setGeometry(x, 64, 49, 41);
        if (sensorPanel(n))
            sensorPanel(n)->setGeometry(x, 112, 49, 41);
    }
    aus->setGeometry(296, 176, 161, 25);
    // The options stand in a column above the chip, clear of the right-hand
    // buttons, so their captions have room in any font.
    Sound->setGeometry(16, 160, 264, 20);
    Tastatur->setGeometry(16, 180, 264, 20);
    Sensor->setGeometry(16, 200, 264, 20);
    placeChip(176, 224);
    Start->setGeometry(296, 216, 161, 25);
    Exit->setGeometry(296, 248, 161, 25);
    for (Panel *panel : Aktor)
        fitCaption(panel);
    for (Panel *panel : SensorPanel)
        if (panel)
            fitCaption(panel);
    fitCaption(aus);
}

void SingleForm::keyPress(QChar key)
{
    if (!Tastatur->isChecked())
        return;
    // '9' and every other character are ignored, and '0' becomes digit 0, which means all off.
    if (key < QLatin1Char('0') || key > QLatin1Char('8'))
        return;
    keyDigit(key.unicode() - '0');
}

void SingleForm::keyPressEvent(QKeyEvent *event)
{
    // The window sees character keys before any control; held keys repeat.
    const QString text = event->text();
    // Only a single printable character passes, so Shift or arrow keys do not. The event still
    // goes on to ModeForm afterwards.
    if (text.size() == 1 && text.at(0).isPrint())
        keyPress(text.at(0));
    ModeForm::keyPressEvent(event);
}

void SingleForm::pollMode(unit::UnitAccess &unit)
{
    if (statusRefresh) {
        // The presence line is written once per request rather than on every pass, so later
        // last-action messages stay until the next show or presence change.
        setStatusText(chipShown() ? kAttachedLine : kNotAttachedLine);
        statusRefresh = false;
    }
    pollSingle(unit);
}

void SingleForm::resetPanels()
{
    for (Panel *panel : Aktor)
        panel->setColour(Panel::Silver);
    // With aus lit, allOff does nothing until some actuator is switched on.
    aus->setColour(Panel::ScrollBar);
    statusRefresh = true;
}

bool SingleForm::allAktorsSilver() const
{
    for (Panel *panel : Aktor)
        if (!panel->isSilver())
            return false;
    return true;
}

void SingleForm::setSensorPanels(Panel::Colour colour)
{
    for (Panel *panel : SensorPanel)
        if (panel)
            panel->setColour(colour);
}
