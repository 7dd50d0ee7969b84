#pragma once
// Small helpers shared by the tests of the single-station windows.

#include "support/teststation.h"

#include "shell/start.h"
#include "single/singleform.h"
#include "unit/outputvalues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace singletest {

// Output values as text, so that a failing comparison reads like the values
// in the window's documentation.
inline QStringList hex(const QVector<std::uint32_t> &values)
{
    QStringList out;
    for (std::uint32_t v : values)
        out << QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0'));
    return out;
}
inline QStringList hex(std::initializer_list<std::uint32_t> values)
{
    return hex(QVector<std::uint32_t>(values));
}

// Enters a mode the way the user does: from the start page, which hands
// over its size, position and options. The program clock stands well past
// the windows' creation so no lock time is still running.
inline void enterFromStartPage(TestStation &ts, FormBase *form)
{
    ts.clock.advance(10000);
    ts.station.Startseite->switchTo(form);
}

// The colours of the eight panels as one text, e.g. "..#....." (# = on).
inline QString colours(const std::array<Panel *, 8> &panels)
{
    QString out;
    for (Panel *p : panels)
        out += p->colour() == Panel::ScrollBar ? QLatin1Char('#')
               : p->colour() == Panel::Silver  ? QLatin1Char('.')
                                               : QLatin1Char('g');
    return out;
}

// A key press of one character as the window receives it; repeat marks the
// events a held key produces.
inline void sendCharKey(QWidget *window, QChar c, bool repeat = false)
{
    const int key = c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c), repeat);
    QApplication::sendEvent(window, &press);
}

} // namespace singletest
