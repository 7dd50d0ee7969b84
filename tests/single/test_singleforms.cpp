// What the three single-station windows share: their controls, the show
// reset, the unit-presence lines, the number-key gate, focus, poll cadence,
// closing, and the layout at the handed-over and the design sizes.

#include "singletesting.h"

#include "shell/station.h"
#include "single/einzelplatz1.h"
#include "single/einzelplatz2.h"
#include "single/einzelplatz3.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace singletest;

namespace {
SingleForm *formOf(TestStation &ts, const QString &mode)
{
    // The cast yields null when the named form is not a SingleForm, which controls checks with
    // QVERIFY.
    return qobject_cast<SingleForm *>(ts.station.formByName(mode));
}
QWidget *clientOf(SingleForm *form)
{
    // The child widget named Image1 is the client area whose direct children layoutIsTidy
    // inspects.
    return form->findChild<QWidget *>(QStringLiteral("Image1"));
}
} // namespace

class TestSingleForms : public QObject
{
    Q_OBJECT
private slots:
    void controls_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("titleName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("sensorPanels");
        QTest::addColumn<QSize>("design");
        QTest::newRow("Einzelplatz1") << "Einzelplatz1" << "Label1" << "Einzelplatzanwendung 1" << true << QSize(501, 331);
        QTest::newRow("Einzelplatz2") << "Einzelplatz2" << "Label1" << "Einzelplatzanwendung 2" << true << QSize(501, 331);
        // Einzelplatz3 has its title in Label2, is wider at 506 pixels, and has Edit fields where
        // the other two modes have sensor panels.
        QTest::newRow("Einzelplatz3") << "Einzelplatz3" << "Label2" << "Einzelplatzanwendung 3" << false << QSize(506, 331);
    }
    void controls()
    {
        QFETCH(QString, mode);
        QFETCH(QString, titleName);
        QFETCH(QString, title);
        QFETCH(bool, sensorPanels);
        QFETCH(QSize, design);
        TestStation ts;
        SingleForm *form = formOf(ts, mode);
        QVERIFY(form);
        QCOMPARE(form->clientSize(), design);

        auto *label = form->findChild<QLabel *>(titleName);
        QVERIFY(label);
        QCOMPARE(label->text(), title);
        QVERIFY(label->font().bold());

        for (int n = 1; n <= 8; ++n) {
            auto *aktor = form->findChild<Panel *>(QStringLiteral("Aktor%1").arg(n));
            QVERIFY(aktor);
            QCOMPARE(aktor->caption(), QStringLiteral("Aktor%1").arg(n));
            QCOMPARE(aktor->toolTip(), QStringLiteral("Aktor%1 aktivieren").arg(n));
            QCOMPARE(aktor->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(aktor->colour(), Panel::Silver);
            auto *sensor = form->findChild<Panel *>(QStringLiteral("Sensor%1").arg(n));
            // Each form has either Sensor panels or Edit fields for all eight numbers, never both.
            QCOMPARE(sensor != nullptr, sensorPanels);
            if (sensor)
                QCOMPARE(sensor->caption(), QStringLiteral("Sensor%1").arg(n));
            auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n));
            QCOMPARE(edit != nullptr, !sensorPanels);
            if (edit) {
                QCOMPARE(edit->text(), QStringLiteral("5 s"));
                QCOMPARE(edit->toolTip(), QStringLiteral(" Aktivierungszeit In Sekunden eingeben"));
            }
        }
        auto *aus = form->findChild<Panel *>(QStringLiteral("aus"));
        QVERIFY(aus);
        QCOMPARE(aus->caption(), QStringLiteral("Alle Kanäle ausschalten"));
        QCOMPARE(aus->toolTip(), QStringLiteral("Alle aktivierten Aktoren ausschalten"));
        QVERIFY(aus->font().bold());
        QCOMPARE(aus->colour(), Panel::Gray); // design colour until the first show

        QCOMPARE(form->Sensor->text(), QStringLiteral(" Sensor schaltet Aktor"));
        QCOMPARE(form->Tastatur->text(), QStringLiteral(" Tastatur"));
        QCOMPARE(form->Sound->text(), QStringLiteral(" Sound"));
        QCOMPARE(form->Start->text(), QStringLiteral("Startseite"));
        QCOMPARE(form->Exit->text(), QStringLiteral("Programm beenden"));

        QStringList menu;
        for (QAction *a : form->Betriebsarten->actions())
            menu << a->text();
        // The mode menu lists every mode except the window's own. removeAll drops the current mode
        // from the full list before the comparison.
        QStringList expected = {"Startseite", "Einzelplatz1", "Einzelplatz2", "Einzelplatz3",
                                "Online1", "Online2", "Online3"};
        expected.removeAll(mode);
        QCOMPARE(menu, expected);
    }

    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("Einzelplatz1") << "Einzelplatz1";
        QTest::newRow("Einzelplatz2") << "Einzelplatz2";
        QTest::newRow("Einzelplatz3") << "Einzelplatz3";
    }

    // Every entry starts with everything off and E on the display, also
    // after leaving the mode with actuators on.
    void showResetsPanelsAndWritesE_data() { modes_data(); }
    void showResetsPanelsAndWritesE()
    {
        QFETCH(QString, mode);
        TestStation ts;
        SingleForm *form = formOf(ts, mode);
        // Entering writes unit::kShowSingle as the only report. It also resets the aktor panels to
        // silver and the aus panel to its idle colour.
        enterFromStartPage(ts, form);
        QCOMPARE(hex(ts.written()), hex({unit::kShowSingle}));
        QCOMPARE(colours(form->Aktor), QStringLiteral("........"));
        QCOMPARE(form->aus->colour(), Panel::ScrollBar);
        QVERIFY(!form->isHidden());
        QVERIFY(form->isEnabled());

        form->AktorClick(1);
        form->AktorClick(4);
        QVERIFY(!form->aktor(4)->isSilver());
        // Leaving through Startseite hides and disables the form with actuators 1 and 4 still on.
        // The re-entry below has to clear them.
        form->StartClick();
        QVERIFY(form->isHidden());
        QVERIFY(!form->isEnabled());
        ts.clearRecords();
        enterFromStartPage(ts, form);
        QCOMPARE(hex(ts.written()), hex({unit::kShowSingle}));
        QCOMPARE(colours(form->Aktor), QStringLiteral("........"));
        QCOMPARE(form->aus->colour(), Panel::ScrollBar);
        ts.clearRecords();
        form->AktorClick(3);
        // Only actuator 3 is on afterwards, in every mode.
        QCOMPARE(unit::port(ts.written().last(), 3), std::uint8_t(0xfb));
    }

    void presenceLines_data() { modes_data(); }
    void presenceLines()
    {
        QFETCH(QString, mode);
        TestStation ts;
        SingleForm *form = formOf(ts, mode);
        // Sensor is unchecked so that no sensor writes come in between the steps that are checked.
        form->Sensor->setChecked(false); // no sensor writes in between
        enterFromStartPage(ts, form);
        form->idlePoll();
        QCOMPARE(form->statusText(), SingleForm::kAttachedLine);
        QVERIFY(form->chipShown());

        // The line is written once per change, not on every pass.
        form->AktorClick(2);
        const QString action = form->statusText();
        QVERIFY(action.startsWith(QStringLiteral("    Letzte Aktion: Aktor 2 wurde eingeschaltet")));
        form->idlePoll();
        // A second pass with no change leaves the action line in place rather than writing the
        // presence line again.
        QCOMPARE(form->statusText(), action);

        ts.unit.setPlugged(false);
        // Sensor is checked again just before unplugging. The checks below show that losing the
        // unit disables the box but keeps it checked.
        form->Sensor->setChecked(true);
        form->idlePoll();
        QCOMPARE(form->statusText(), SingleForm::kNotAttachedLine);
        QVERIFY(!form->chipShown());
        QVERIFY(!form->Sensor->isEnabled());
        QVERIFY(form->Sensor->isChecked());

        ts.unit.setPlugged(true);
        form->idlePoll();
        QCOMPARE(form->statusText(), SingleForm::kAttachedLine);
        QVERIFY(form->chipShown());
        QVERIFY(form->Sensor->isEnabled());
    }

    // Keys act only with Tastatur checked and only for 0 … 8; anything else
    // leaves window and unit alone (the unit is not even opened).
    void keysThatDoNothing_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("tastatur");
        for (const char *mode : {"Einzelplatz1", "Einzelplatz2", "Einzelplatz3"}) {
            QTest::addRow("%s: 4 without Tastatur", mode) << mode << QChar('4') << false;
            QTest::addRow("%s: 0 without Tastatur", mode) << mode << QChar('0') << false;
            QTest::addRow("%s: 9", mode) << mode << QChar('9') << true;
            QTest::addRow("%s: letter", mode) << mode << QChar('a') << true;
            QTest::addRow("%s: blank", mode) << mode << QChar(' ') << true;
        }
    }
    void keysThatDoNothing()
    {
        QFETCH(QString, mode);
        QFETCH(QChar, key);
        QFETCH(bool, tastatur);
        TestStation ts;
        SingleForm *form = formOf(ts, mode);
        enterFromStartPage(ts, form);
        // Actuator 1 is switched on so that a key 0 which acted would change the panels and the
        // status.
        form->AktorClick(1); // something for key 0 to switch off
        form->Tastatur->setChecked(tastatur);
        const QString status = form->statusText();
        ts.clearRecords();
        sendCharKey(form, key);
        // A key that does nothing does not even open the unit: zero opens, no beep, and the panels
        // and status line are unchanged.
        QCOMPARE(ts.unit.opens, 0);
        QCOMPARE(ts.sound.beeps, 0);
        QCOMPARE(colours(form->Aktor), QStringLiteral("#......."));
        QCOMPARE(form->statusText(), status);
    }

    // Digit keys must reach the window whatever the user clicked before, so
    // no control may take the focus.
    void noControlTakesTheFocus_data() { modes_data(); }
    void noControlTakesTheFocus()
    {
        QFETCH(QString, mode);
        TestStation ts;
        SingleForm *form = formOf(ts, mode);
        enterFromStartPage(ts, form);
        for (QWidget *child : form->findChildren<QWidget *>()) {
            if (child->isWindow())
                continue;
            // A disabled control may keep a focus policy, since it cannot take the focus anyway.
            QVERIFY2(child->focusPolicy() == Qt::NoFocus || !child->isEnabled(),
                     qPrintable(child->objectName() + " " + child->metaObject()->className()));
        }
        QTest::mouseClick(form->aktor(1), Qt::LeftButton);
        if (auto *e3 = qobject_cast<TE3 *>(form)) {
            // The real text dialog is replaced with one that cancels at once, so clicking Edit2
            // cannot block the test.
            e3->askText = [](const QString &, const QString &, QString &) { return false; };
            QTest::mouseClick(e3->edit(2), Qt::LeftButton);
        }
        QTest::mouseClick(form->Sound, Qt::LeftButton);
        // Sound is clicked twice, which leaves its state as it was after the test has checked that
        // clicking it takes no focus.
        QTest::mouseClick(form->Sound, Qt::LeftButton);
        // The clock moves 2000 ms past the click on actuator 1 so that key 0 is outside the 1000
        // ms lock. A key sent to the form then switches everything off.
        ts.clock.advance(2000);
        QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget() == form);
        QTest::keyClick(form, '0');
        QCOMPARE(colours(form->Aktor), QStringLiteral("........"));
    }

    void pollCadence_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("sensorChecked");
        QTest::addColumn<bool>("again");
        QTest::newRow("Einzelplatz1, Sensor") << "Einzelplatz1" << true << true;
        QTest::newRow("Einzelplatz1, no Sensor") << "Einzelplatz1" << false << false;
        QTest::newRow("Einzelplatz2, Sensor") << "Einzelplatz2" << true << true;
        QTest::newRow("Einzelplatz2, no Sensor") << "Einzelplatz2" << false << false;
        QTest::newRow("Einzelplatz3, Sensor") << "Einzelplatz3" << true << true;
        // idlePoll returns whether another pass should follow. Einzelplatz1 and Einzelplatz2 stop
        // polling once Sensor is unchecked, while Einzelplatz3 goes on regardless.
        QTest::newRow("Einzelplatz3, no Sensor") << "Einzelplatz3" << false << true;
    }
    void pollCadence()
    {
        QFETCH(QString, mode);
        QFETCH(bool, sensorChecked);
        QFETCH(bool, again);
        TestStation ts;
        SingleForm *form = formOf(ts, mode);
        enterFromStartPage(ts, form);
        form->Sensor->setChecked(sensorChecked);
        QCOMPARE(form->idlePoll(), again);
    }

    // Alt+F4: every window writes A and ends with code 0; only Einzelplatz1
    // stays silent.
    void closingTheWindow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("beeps");
        QTest::newRow("Einzelplatz1") << "Einzelplatz1" << 0;
        QTest::newRow("Einzelplatz2") << "Einzelplatz2" << 1;
        QTest::newRow("Einzelplatz3") << "Einzelplatz3" << 1;
    }
    void closingTheWindow()
    {
        QFETCH(QString, mode);
        QFETCH(int, beeps);
        TestStation ts;
        SingleForm *form = formOf(ts, mode);
        enterFromStartPage(ts, form);
        ts.clearRecords();
        // Closing the window writes unit::kProgramEnd and records a single program end with code
        // 0. Only Einzelplatz1 does this without a beep.
        form->close();
        QCOMPARE(hex(ts.written()), hex({unit::kProgramEnd}));
        QCOMPARE(ts.sound.beeps, beeps);
        QCOMPARE(ts.programEnds, QVector<int>{0});

        ts.clearRecords();
        // ExitClick beeps once in every mode, Einzelplatz1 included.
        form->ExitClick();
        QCOMPARE(ts.sound.beeps, 1);
    }

    // Every control lies inside the client area, clear of the status bar,
    // and none covers another, at the size handed over by the start page as
    // well as at the design size.
    void layoutIsTidy_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("handedOver");
        for (const char *mode : {"Einzelplatz1", "Einzelplatz2", "Einzelplatz3"}) {
            QTest::addRow("%s, design size", mode) << mode << false;
            QTest::addRow("%s, 472 x 320", mode) << mode << true;
        }
    }
    void layoutIsTidy()
    {
        QFETCH(QString, mode);
        QFETCH(bool, handedOver);
        TestStation ts;
        SingleForm *form = formOf(ts, mode);
        if (handedOver) {
            enterFromStartPage(ts, form);
            QCOMPARE(form->clientSize(), QSize(472, 320));
        } else {
            // Without the start page, the form is enabled and shown at its design size.
            form->setEnabled(true);
            form->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QWidget *client = clientOf(form);
        QVERIFY(client);
        const QRect area = client->rect();
        QList<QWidget *> controls;
        // Only visible direct children of the client area count as controls. At least 20 must be
        // present, so the later checks cannot pass on an empty list.
        for (QWidget *w : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                controls << w;
        QVERIFY(controls.size() >= 20);
        for (QWidget *w : controls)
            QVERIFY2(area.contains(w->geometry()), qPrintable(w->objectName()));
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                const QString a = controls[i]->objectName(), b = controls[j]->objectName();
                // Chip and ChipFrame are the one pair allowed to overlap each other.
                if (QStringList{a, b}.contains("Chip") && QStringList{a, b}.contains("ChipFrame"))
                    continue;
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(a + " overlaps " + b));
            }
        // Captions fit their controls on one line.
        for (Panel *panel : form->findChildren<Panel *>())
            QVERIFY2(QFontMetrics(panel->font()).horizontalAdvance(panel->caption())
                         <= panel->contentsRect().width(),
                     qPrintable(panel->objectName()));
        // The five buttons must each be at least as wide as their own size hint, so that their
        // labels are not cut off.
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(form->Sound),
                                   static_cast<QAbstractButton *>(form->Tastatur),
                                   static_cast<QAbstractButton *>(form->Sensor),
                                   static_cast<QAbstractButton *>(form->Start),
                                   static_cast<QAbstractButton *>(form->Exit)})
            QVERIFY2(b->sizeHint().width() <= b->width(),
                     qPrintable(QStringLiteral("%1 needs %2").arg(b->objectName()).arg(b->sizeHint().width())));
    }
};

QTEST_MAIN(TestSingleForms)
#include "test_singleforms.moc"
