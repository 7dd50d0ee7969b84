#pragma once
// Einzelplatz3: timed activation. A click, number key or sensor switches an
// actuator on for its activation time in whole seconds; the idle poll counts
// the remaining seconds down in the field under the panel and switches the
// actuator off when the time has run out. Port 1 stays 0xff in this mode.

#include "single/singleform.h"

#include <functional>

class QLineEdit;

class TE3 : public SingleForm
{
    Q_OBJECT
public:
    explicit TE3(Station &station);

    // The eight time fields under the actuator panels.
    std::array<QLineEdit *, 8> Edit{};
    QLineEdit *edit(int n) const { return Edit[std::size_t(n - 1)]; }

    void AktorClick(int n) override;
    void ausClick() override;
    // Asks for the activation time of actuator n.
    void EditClick(int n);

    // Asks for one line of text under caption and prompt, starting from
    // value; returns false when the user cancels (value is then unchanged).
    using AskText = std::function<bool(const QString &caption, const QString &prompt, QString &value)>;
    AskText askText;

    bool isOn(int n) const;

    std::uint32_t stateWord = 0xffffffff;
    double keyLockMs = 1000.0;
    std::array<double, 8> onSinceMs{};
    std::array<double, 8> activationSeconds{};
    std::array<double, 8> countdownStep{};
    std::array<QString, 8> activationText;

    // Reads an activation time: decimal, optionally signed; anything else
    // gives fallback.
    static int toIntDef(const QString &text, int fallback);

protected:
    void FormShow() override;
    bool pollsContinuously() const override { return true; }
    void keyDigit(int digit) override;
    void pollSingle(unit::UnitAccess &unit) override;
    void placeControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void switchOn(int n);
    void switchOffByTime(unit::UnitAccess &unit, int n);
    void allOff(bool byKey);
    void setEditTextColour(int n, const QColor &colour);
};
