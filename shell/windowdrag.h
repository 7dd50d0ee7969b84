#pragma once
// Drags a borderless window while a mouse button is held on it (or on a
// child that leaves the mouse to it): the platform's window move where there
// is one, otherwise the window follows the mouse.

#include <QObject>
#include <QPoint>

class QWidget;

class WindowDrag : public QObject
{
    Q_OBJECT
public:
    // Watches the window's own mouse events; owned by the window.
    explicit WindowDrag(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    QPoint offset_;
    bool following_ = false;
};
