#pragma once
// What the three single-station windows share: the title, the eight actuator
// panels, the sensor panels (Einzelplatz1 and 2), the all-off panel `aus`,
// the option boxes and buttons in their places, the unit-presence status
// lines and the number keys. The panel colours are the windows' state.

#include "shell/modeform.h"
#include "shell/panel.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;

class SingleForm : public ModeForm
{
    Q_OBJECT
public:
    // titleName/titleText: the bold title label; withSensorPanels: the row of
    // Sensor1 … Sensor8 under the actuators; designClient: the window's own
    // client size before the first mode switch hands over another.
    SingleForm(Station &station, const QString &modeName, const QString &titleName,
               const QString &titleText, bool withSensorPanels, const QSize &designClient);

    QLabel *Title = nullptr;
    std::array<Panel *, 8> Aktor{};
    std::array<Panel *, 8> SensorPanel{}; // all null in Einzelplatz3
    Panel *aus = nullptr;

    Panel *aktor(int n) const { return Aktor[std::size_t(n - 1)]; }
    Panel *sensorPanel(int n) const { return SensorPanel[std::size_t(n - 1)]; }

    // Click on the panel of actuator n (1 … 8) and on `aus`.
    virtual void AktorClick(int n) = 0;
    virtual void ausClick() = 0;
    // A character key: only with Tastatur checked, only '0' … '8'.
    void keyPress(QChar key);

    // The next idle pass writes the presence line.
    bool statusRefresh = true;
    // The last input word read from the unit; a failed read leaves it as is.
    std::uint32_t inputWord = 0xffffffff;

    static QString lastAction(const QString &what);
    static const QString kAttachedLine;
    static const QString kNotAttachedLine;

protected:
    // Key '0' (digit 0) or '1' … '8' (the actuator), Tastatur checked.
    virtual void keyDigit(int digit) = 0;
    // The mode's own part of the idle poll, after the presence line.
    virtual void pollSingle(unit::UnitAccess &unit) = 0;

    void pollMode(unit::UnitAccess &unit) final;
    void presenceChanged() override { statusRefresh = true; }
    void keyPressEvent(QKeyEvent *event) override;

    // The common part of every show: actuators off, `aus` idle, presence
    // line due. The sensor panels keep their colours.
    void resetPanels();
    bool allAktorsSilver() const;
    void setSensorPanels(Panel::Colour colour);

    // Places the controls; the time fields of Einzelplatz3 join in here.
    virtual void placeControls();
};
