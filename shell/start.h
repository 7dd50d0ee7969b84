#pragma once
// The start page: mode selection, the three options, whether a unit is
// attached with its serial number, the computer's name and address, and the
// rotating ring on the unit's digit display while the page is shown.

#include "shell/formbase.h"
#include "shell/netidentity.h"

class QLabel;
class QLineEdit;
namespace unit {
class UnitAccess;
}

class TStartseite : public FormBase
{
    Q_OBJECT
public:
    explicit TStartseite(Station &station);

    // Read by the Online windows' constructors.
    int socketPort = 6666;
    // Step time of the display ring in milliseconds.
    double ringPeriod = 110.0;

    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Einzelplatz1 = nullptr;
    QPushButton *Einzelplatz2 = nullptr;
    QPushButton *Einzelplatz3 = nullptr;
    QPushButton *Online1 = nullptr;
    QPushButton *Online2 = nullptr;
    QPushButton *Online3 = nullptr;
    QLineEdit *Edit1 = nullptr; // serial number
    QLineEdit *Edit2 = nullptr; // network address
    QLineEdit *Edit3 = nullptr; // computer name
    QLabel *Label = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;

    // One pass of the idle poll; the start page always runs again at once.
    bool idlePoll();

    // Switches to mode 1 … 6 (Einzelplatz1 … Online3): the buttons and menu
    // items of the same mode do the same.
    void modeClick(int mode);
    void ExitClick();

    // Computer name and address at a bounded refresh rate; tests replace
    // its source.
    netidentity::Cache identity;
    double ringStartMs() const { return ringStart; }

protected:
    void FormShow() override;
    // Closing the start page ends the program without a beep.
    void FormClose() override;

private:
    void showNetworkIdentity();
    void showUnit(unit::UnitAccess &unit);
    void stepRing(unit::UnitAccess &unit);
    void stepRingOnce(unit::UnitAccess &unit);

    double ringStart = 0.0;
    QString hostName;
    QString hostAddress;
};
