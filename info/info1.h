#pragma once
// The information window: computer name, operating system, network address,
// the unit's serial number and the station's public address, which it asks
// from the maker's web server. Every showing collects all five anew.

#include "shell/formbase.h"
#include "shell/netidentity.h"

#include <QNetworkReply>
#include <QPointer>
#include <QWidget>

class Station;
class QLabel;
class QLineEdit;
class QPushButton;

namespace osinfo {
// The operating-system code: the decimal digits of major + 256 × minor, then
// those of major, then those of minor, read as one number.
QString code(int major, int minor);
// What the window shows for a code: the known versions by name, any other
// code as it is.
QString name(const QString &code);
} // namespace osinfo

class TInfo2 : public QWidget
{
    Q_OBJECT
public:
    explicit TInfo2(Station &station);

    // Set by the window that opens this one from its Sound box.
    bool soundFlag = true;

    QLabel *Label = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr; // web link
    QLineEdit *Edit1 = nullptr; // computer name
    QLineEdit *Edit2 = nullptr; // network address
    QLineEdit *Edit3 = nullptr; // serial number
    QLineEdit *Edit4 = nullptr; // public address
    QLineEdit *Edit5 = nullptr; // operating system
    QPushButton *Beenden = nullptr;
    QWidget *Image1 = nullptr;

    // Fills the five fields and starts the request for the public address.
    void FormShow();
    void BitBtn1Click();
    void Label6Click();

    // The page that answers with the public address, and how long its answer
    // may take before the request counts as failed.
    QString publicAddressUrl;
    int requestTimeoutMs = 10000;
    // Where name and address come from; tests replace it.
    netidentity::Source identitySource = netidentity::current;
    // The operating system as shown in Edit5.
    static QString operatingSystem();

    // The operating-system code (Windows only) and the last response.
    QString osCode;
    QString responseBody;

    // The request in flight, if any.
    bool requestRunning() const { return reply_ != nullptr; }

signals:
    // The public-address request has ended and Edit4 shows its result.
    void requestFinished();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startRequest();
    // Forgets the request in flight: its answer no longer applies.
    void dropRequest();
    void requestDone(QNetworkReply *reply);
    void beep();

    Station &station_;
    QPointer<QNetworkReply> reply_;
};
