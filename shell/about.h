#pragma once
// The About box: product and version, links to the maker's web page and
// mail address. A borderless stay-on-top box, dragged by its background.

#include "shell/formbase.h"

#include <QWidget>

class Station;
class QFrame;
class QLabel;
class QPushButton;

class TA1 : public QWidget
{
    Q_OBJECT
public:
    explicit TA1(Station &station);

    // Set by the window that opens the box from its Sound box; the box's own
    // handlers beep only when it is set.
    bool soundFlag = true;

    QWidget *Image2 = nullptr; // background
    QLabel *Image1 = nullptr;  // logo
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;  // web link
    QLabel *Label4 = nullptr;  // mail link
    QPushButton *OK = nullptr;
    QFrame *Bevel1 = nullptr;
    QFrame *Bevel2 = nullptr;
    QFrame *Bevel3 = nullptr;
    QFrame *Bevel4 = nullptr;

    void OKClick();
    void Label3Click();
    void Label4Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beep();

    Station &station_;
};
