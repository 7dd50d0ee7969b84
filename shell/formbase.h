#pragma once
// What the start page and the six mode windows share: the frameless window
// with its menu bar and clock, the three options, the chip picture, the
// status bar, dragging, the mode switch and program end.

#include <QList>
#include <QPointer>
#include <QWidget>

class Station;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QMouseEvent;

class FormBase : public QWidget
{
    Q_OBJECT
public:
    // modeName: "Startseite", "Einzelplatz1" … "Online3".
    FormBase(Station &station, const QString &modeName, bool hasTastatur);
    ~FormBase() override;

    Station &station() const { return station_; }
    QString modeName() const { return modeName_; }

    // The client area lies below the menu bar, inside the 2-pixel border.
    QSize clientSize() const;
    int clientHeight() const { return clientSize().height(); }
    void setClientSize(const QSize &size);
    void setClientHeight(int height);

    // Switches from this window to target (a mode window or the start page).
    void switchTo(FormBase *target);
    void switchTo(const QString &modeName);

    // Beeps when the Sound box is checked.
    void beep();

    QString statusText() const;
    void setStatusText(const QString &text);
    bool chipShown() const;

    // The options; Tastatur is null where the window has none.
    QCheckBox *Sound = nullptr;
    QCheckBox *Tastatur = nullptr;
    QCheckBox *Sensor = nullptr;
    QFrame *ChipFrame = nullptr; // the frame that carries the chip's hint
    QLabel *Chip = nullptr;
    QPushButton *Exit = nullptr;
    QLabel *Status = nullptr; // the status bar
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Betriebsarten = nullptr;
    QAction *Info = nullptr;
    QAction *About = nullptr;
    QAction *w = nullptr;
    QAction *Minimieren = nullptr;
    QAction *a1 = nullptr;
    QAction *U = nullptr;
    QAction *Jahr = nullptr;

    // Menu and button handlers shared by every window.
    void BetriebsartenClick();
    void AboutClick();
    void InfoClick();
    void MinimierenClick();

    // Clock and date into the menu bar when the second has changed. Every
    // showing of the window forgets the second, so a window shown again
    // puts the current time in at its first poll.
    void updateClock();
    unsigned lastSecondShown = 0;

protected:
    // The client area that the windows place their controls on.
    QWidget *client() const { return client_; }
    // Builds the "Betriebsarten" menu: "Startseite" (sta) first where given,
    // then every mode except this window's own. aboutName names the About item.
    void buildMenu(bool withStartItem, const QString &aboutName, const QString &spacerText);
    // Puts the chip picture and its frame at the given client position.
    void placeChip(int x, int y);

    // Hooks of the mode switch and program end; the Online windows use them.
    virtual void closeChatForLeaving() {}
    virtual void closeConnectionForLeaving() {}
    virtual bool leavingBeepAllowed() const { return true; }

    // The show event of the window (not the spontaneous ones of un-minimising).
    virtual void FormShow() = 0;
    // The window is asked to close (Alt+F4).
    virtual void FormClose() = 0;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    Station &station_;

private:
    QString modeName_;
    QWidget *client_ = nullptr;
    // The About box, notice panel and information window minimised together
    // with this window; they come back when it does.
    QList<QPointer<QWidget>> minimisedWithMe_;
};

// Sets caption and hint of a control and names it for screen readers.
void setCaptionAndHint(QWidget *widget, const QString &name, const QString &hint);
