// The Online windows at the start page's size: every shown control lies
// inside the window and clear of the others, captions fit their panels, and
// every control is named for screen readers.

#include "onlinetesting.h"

#include "shell/panel.h"

#include <QStatusBar>

using namespace onlinetesting;

namespace {
// The shown controls placed on the client area (the frames around the
// chip pictures aside).
QList<QWidget *> shownControls(OnlineForm *form)
{
    QList<QWidget *> result;
    // Only direct children of the area holding Kanal[0] that are not hidden are collected, so
    // controls hidden in the current state are neither checked for overlap nor for names.
    for (QObject *child : form->Kanal[0]->parentWidget()->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isHidden() && !widget->objectName().endsWith(QLatin1String("Frame")))
            result << widget;
    }
    return result;
}
} // namespace

class TestOnlineLayout : public QObject
{
    Q_OBJECT
private slots:
    void tidyInEveryState_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("state");
        // Twelve rows: Online1 to Online3, each in four states.
        for (int mode = 1; mode <= 3; ++mode)
            for (const char *state : {"listening", "entering", "connected", "chat"})
                QTest::addRow("Online%d %s", mode, state) << mode << QString::fromLatin1(state);
    }
    void tidyInEveryState()
    {
        QFETCH(int, mode);
        QFETCH(QString, state);
        const quint16 port = freePort();
        // Both stations share one port; b serves only as the peer for the connected and chat
        // states.
        OnlineStation a(kAddressA, port), b(kAddressB, port);
        OnlineForm *form = a.show(a.form(mode));
        OnlineForm *peer = b.show(b.form(mode));
        if (state == QLatin1String("entering"))
            form->MasterClick();
        if (state == QLatin1String("connected") || state == QLatin1String("chat"))
            QVERIFY(connectPair(form, peer, kAddressB));
        if (state == QLatin1String("chat"))
            form->ChatClick();
        // One idle poll runs in every state before the checks.
        form->idlePoll();

        QWidget *area = form->Kanal[0]->parentWidget();
        const QList<QWidget *> controls = shownControls(form);
        QVERIFY(!controls.isEmpty());
        for (int i = 0; i < controls.size(); ++i) {
            QWidget *w = controls[i];
            // Each control's whole geometry must lie within the area's rectangle, not just touch
            // it.
            QVERIFY2(area->rect().contains(w->geometry()),
                     qPrintable(QStringLiteral("%1 outside the window").arg(w->objectName())));
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            // Every pair is checked once, since j starts after i.
            for (int j = i + 1; j < controls.size(); ++j) {
                QWidget *o = controls[j];
                QVERIFY2(!w->geometry().intersects(o->geometry()),
                         qPrintable(w->objectName() + QStringLiteral(" overlaps ") + o->objectName()));
            }
        }
        // aus is added only when the window has one; Online3 windows have none.
        for (Panel *panel : form->Kanal + form->Aktor + (form->aus ? QVector<Panel *>{form->aus} : QVector<Panel *>{})) {
            QFont font = panel->font();
            QVERIFY2(QFontMetrics(font).horizontalAdvance(panel->caption()) <= panel->contentsRect().width(),
                     qPrintable(panel->objectName()));
        }
        // The chat state must reach kChatClientHeight; every other state keeps the start page's
        // client height.
        QCOMPARE(form->clientHeight(), state == QLatin1String("chat") ? OnlineForm::kChatClientHeight
                                                                      : a.test.station.Startseite->clientHeight());
    }
};

QTEST_MAIN(TestOnlineLayout)
#include "test_onlinelayout.moc"
