#pragma once
// A captioned panel whose colour is state: Silver = off, ScrollBar = on.
// Handlers read the colour back to decide what a click, key or sensor does.

#include <QFrame>

class Panel : public QFrame
{
    Q_OBJECT
public:
    enum Colour { Silver, ScrollBar, Gray };

    Panel(const QString &name, const QString &caption, QWidget *parent = nullptr);

    Colour colour() const { return colour_; }
    void setColour(Colour colour);
    bool isOn() const { return colour_ == ScrollBar; }
    bool isSilver() const { return colour_ == Silver; }

    QString caption() const { return caption_; }
    void setCaption(const QString &caption);
    void setBold(bool bold);
    // A clickable panel shows the hand cursor.
    void setClickable(bool clickable);

    static QColor displayColour(Colour colour);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString caption_;
    Colour colour_ = Silver;
    bool pressed_ = false;
    bool clickable_ = false;
};
