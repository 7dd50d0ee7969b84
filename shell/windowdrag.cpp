/*
 * Moves a borderless window by a press anywhere on it. The filter sits on the window itself and
 * first hands the drag to the platform's system move. Only when that is not available does it keep
 * the press offset, so that later mouse moves place the window until the button is released.
 */
#include "shell/windowdrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowDrag::WindowDrag(QWidget *window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Any mouse button drags the borderless window.
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWindow *handle = window_->windowHandle();
        // The fallback applies when the window has no native handle yet or the platform refuses
        // startSystemMove. The offset keeps the grabbed point under the cursor during the move.
        if (!(handle && handle->startSystemMove())) {
            following_ = true;
            offset_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        }
        // The press is consumed either way, so controls that pass presses up never see them.
        return true;
    }
    case QEvent::MouseMove:
        if (following_) {
            window_->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - offset_);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        following_ = false;
        return false;
    default:
        return false;
    }
}
