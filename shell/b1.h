#pragma once
// The notice panel: a borderless stay-on-top sheet with a fixed heading and
// one text, shown over a mode window while it waits for its peer. It has no
// buttons; the window that showed it removes it again.

#include <QWidget>

class Station;
class QFrame;
class QLabel;

class TB1 : public QWidget
{
    Q_OBJECT
public:
    explicit TB1(Station &station);

    // Places the panel at the owner's left + 5 and top + 20, sets the text,
    // disables the owner and shows the panel.
    void showNotice(QWidget *owner, const QString &text);
    // Enables the owner again and hides the panel.
    void removeNotice(QWidget *owner);

    QLabel *Label1 = nullptr; // heading
    QFrame *Bevel1 = nullptr; // frame around the text
    QLabel *Label = nullptr;  // the notice text
};
