// What the start page and the mode windows share: the mode switch, program
// end, the menu bar with its clock, dragging and the presence part of the
// idle poll.

#include "info/info1.h"
#include "shell/about.h"
#include "shell/idleloop.h"
#include "shell/modeform.h"
#include "shell/start.h"
#include "single/einzelplatz1.h"
#include "support/teststation.h"
#include "unit/iowarrior.h"
#include "unit/outputvalues.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

namespace {

// A mode window that only records what the shared frame asks of it.
class FakeMode : public ModeForm
{
public:
    // The two flags are only stored and handed back by beepsOnClose and pollsContinuously, so each
    // test picks whether closing the fake beeps and whether its idle poll runs again at once;
    // ModeForm gets the name Einzelplatz1.
    FakeMode(Station &station, bool beepOnClose, bool continuous)
        : ModeForm(station, QStringLiteral("Einzelplatz1"), true), beepOnClose_(beepOnClose),
          continuous_(continuous)
    {
        // The about caption and the 26 blanks match what menuBar expects of the real mode windows,
        // so the fake's menu bar is built like theirs.
        buildMenu(true, QStringLiteral("About"), QString(26, QLatin1Char(' ')));
    }
    // Counts presenceChanged calls; presenceFrame expects it to rise only when the unit's plugged
    // state flips, not on every pass.
    int presenceChanges = 0;
    // Counts pollMode calls, one per idle pass whether or not the unit is plugged.
    int modePolls = 0;
    // Overwritten on each pollMode call, so it holds what the last pass saw.
    bool unitOpenDuringModePoll = false;

    using ModeForm::FormClose;

protected:
    // Showing the fake installs the idle poll, which makes it the idle loop's owner; pollCadence
    // relies on this.
    void FormShow() override { installIdlePoll(); }
    bool beepsOnClose() const override { return beepOnClose_; }
    bool pollsContinuously() const override { return continuous_; }
    void presenceChanged() override { ++presenceChanges; }
    void pollMode(unit::UnitAccess &unit) override
    {
        ++modePolls;
        unitOpenDuringModePoll = unit.attached();
    }

private:
    bool beepOnClose_;
    bool continuous_;
};

// Collects the visible captions in menu order, for comparing against the expected list.
QStringList itemTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *action : actions)
        texts << action->text();
    return texts;
}

// Submenu entries are named by their menu's object name and plain items by the action's own, so
// one list covers both kinds.
QStringList itemNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (QAction *action : actions)
        names << (action->menu() ? action->menu()->objectName() : action->objectName());
    return names;
}

} // namespace

class TestModeForms : public QObject
{
    Q_OBJECT
private slots:
    void switchHandsOverPlaceAndOptions_data();
    void switchHandsOverPlaceAndOptions();
    void switchShowsExactlyTheTarget_data();
    void switchShowsExactlyTheTarget();
    void switchBeepsOnlyWithSound_data();
    void switchBeepsOnlyWithSound();
    void switchItselfWritesNothing();
    void draggedPlaceSurvivesARoundTrip();
    void programEnd_data();
    void programEnd();
    void programEndWithoutBeepOnClose();
    void menuBar_data();
    void menuBar();
    void menuItemSwitchesMode();
    void aboutAndInfoTakeTheSoundState_data();
    void aboutAndInfoTakeTheSoundState();
    void clockFormats_data();
    void clockFormats();
    void clockChangesOncePerSecondAndOnEveryShowing();
    void presenceFrame();
    void longStatusLineIsShownWhole();
    void pollCadence_data();
    void pollCadence();
    void dragByBackground_data();
    void dragByBackground();
};

void TestModeForms::switchHandsOverPlaceAndOptions_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("tastatur");
    QTest::addColumn<bool>("sensor");
    QTest::addColumn<bool>("tastaturTravels");

    QTest::newRow("start page to Einzelplatz1, Tastatur and Sensor off")
        << "Startseite" << "Einzelplatz1" << true << false << false << true;
    QTest::newRow("Einzelplatz2 to start page, Sound off")
        << "Einzelplatz2" << "Startseite" << false << true << true << true;
    QTest::newRow("Online2 to Einzelplatz3, all off")
        << "Online2" << "Einzelplatz3" << false << false << false << true;
    // Here tastaturTravels is false: the check expects Einzelplatz1 to keep its own preset, the
    // opposite of the source's state.
    QTest::newRow("Online3 to Einzelplatz1 keeps its Tastatur")
        << "Online3" << "Einzelplatz1" << false << false << false << false;
    QTest::newRow("Einzelplatz1 to Online3, which has no Tastatur")
        << "Einzelplatz1" << "Online3" << true << false << false << false;
}

void TestModeForms::switchHandsOverPlaceAndOptions()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, sound);
    QFETCH(bool, tastatur);
    QFETCH(bool, sensor);
    QFETCH(bool, tastaturTravels);

    TestStation t;
    FormBase *x = t.station.formByName(from);
    FormBase *y = t.station.formByName(to);
    x->setEnabled(true);
    x->show();
    // An odd size and place that no window starts with, so the comparisons below can only pass if
    // the switch carried them over.
    x->setClientSize(QSize(511, 347));
    x->move(123, 77);
    x->Sound->setChecked(sound);
    x->Sensor->setChecked(sensor);
    if (x->Tastatur)
        x->Tastatur->setChecked(tastatur);
    // The target starts with the opposite states.
    y->Sound->setChecked(!sound);
    y->Sensor->setChecked(!sensor);
    if (y->Tastatur)
        y->Tastatur->setChecked(!tastatur);

    x->switchTo(y);

    QCOMPARE(y->clientSize(), QSize(511, 347));
    QCOMPARE(y->pos(), QPoint(123, 77));
    QCOMPARE(y->Sound->isChecked(), sound);
    QCOMPARE(y->Sensor->isChecked(), sensor);
    if (y->Tastatur)
        QCOMPARE(y->Tastatur->isChecked(), tastaturTravels ? tastatur : !tastatur);
}

void TestModeForms::switchShowsExactlyTheTarget_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("start page to Online1") << "Startseite" << "Online1";
    QTest::newRow("Einzelplatz3 to start page") << "Einzelplatz3" << "Startseite";
    QTest::newRow("Einzelplatz1 to Einzelplatz2") << "Einzelplatz1" << "Einzelplatz2";
}

void TestModeForms::switchShowsExactlyTheTarget()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    TestStation t;
    // Fixes the identity the information window shows, so opening it does not depend on this
    // machine's network.
    t.station.Info2->identitySource = [] { return netidentity::Identity{"pc", ""}; };
    FormBase *x = t.station.formByName(from);
    FormBase *y = t.station.formByName(to);
    x->setEnabled(true);
    x->show();
    // Both boxes are opened so the checks below can tell that the switch hides the About box but
    // leaves the information window.
    x->AboutClick();
    x->InfoClick();
    QVERIFY(!t.station.A1->isHidden());

    x->switchTo(y);

    // Of all main windows only the target may be visible afterwards, and the source is also
    // disabled.
    for (FormBase *form : t.station.mainWindows()) {
        QCOMPARE(!form->isHidden(), form == y);
        if (form == x)
            QVERIFY(!form->isEnabled());
    }
    QVERIFY(y->isEnabled());
    // The idle poll moves to the target window with the switch.
    QCOMPARE(t.station.idle().owner(), y);
    QVERIFY(t.station.A1->isHidden());
    QVERIFY(!t.station.A1->isEnabled());
    QVERIFY(!t.station.Info2->isHidden()); // a switch leaves the information window
}

void TestModeForms::switchBeepsOnlyWithSound_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<int>("beeps");
    QTest::newRow("Sound checked") << true << 1;
    QTest::newRow("Sound unchecked") << false << 0;
}

void TestModeForms::switchBeepsOnlyWithSound()
{
    QFETCH(bool, sound);
    QFETCH(int, beeps);
    TestStation t;
    FormBase *start = t.station.Startseite;
    start->show();
    start->Sound->setChecked(sound);
    start->switchTo(QStringLiteral("Einzelplatz2"));
    QCOMPARE(t.sound.beeps, beeps);
    // Resets the beep count so the second comparison counts only the way back; it expects the same
    // number because the switch handed Sound over to Einzelplatz2.
    t.clearRecords();
    t.station.formByName("Einzelplatz2")->switchTo(QStringLiteral("Startseite"));
    QCOMPARE(t.sound.beeps, beeps);
}

void TestModeForms::switchItselfWritesNothing()
{
    // The start page's show writes nothing, so whatever reaches the unit
    // here would come from the switch.
    TestStation t;
    FormBase *e2 = t.station.formByName("Einzelplatz2");
    e2->setEnabled(true);
    e2->show();
    // Records are cleared after the show, so anything written afterwards comes from the switch
    // alone.
    t.clearRecords();
    e2->switchTo(QStringLiteral("Startseite"));
    QVERIFY(t.written().isEmpty());
}

void TestModeForms::draggedPlaceSurvivesARoundTrip()
{
    TestStation t;
    TStartseite *start = t.station.Startseite;
    start->show();
    const QSize size = start->clientSize();
    start->move(100, 100);
    // The heading lies on the background picture and does not take the mouse.
    QWidget *picture = start->findChild<QWidget *>("Image1");
    // The press lands on the picture at the point under the heading's centre, checking that the
    // heading lets the drag through.
    const QPoint spot = start->Label1->geometry().center();
    QTest::mousePress(picture, Qt::LeftButton, {}, spot);
    QTest::mouseMove(picture, spot + QPoint(60, 40));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, spot + QPoint(60, 40));
    const QPoint dragged = start->pos();
    // A drag by (60, 40) from (100, 100) leaves the window at (160, 140).
    QCOMPARE(dragged, QPoint(160, 140));

    // The dragged place must survive the trip to Online2 and back, and the start page's own client
    // size must not take on Online2's.
    start->switchTo(QStringLiteral("Online2"));
    FormBase *n2 = t.station.formByName("Online2");
    QCOMPARE(n2->pos(), dragged);
    n2->switchTo(QStringLiteral("Startseite"));
    QCOMPARE(start->pos(), dragged);
    QCOMPARE(start->clientSize(), size);
}

// By these rows Exit beeps whenever Sound is checked, while closing beeps only for some windows
// (Einzelplatz2, Online3, not the start page or Einzelplatz1); whether the unit is plugged never
// changes the beeps.
void TestModeForms::programEnd_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("byExit"); // false: the window is closed (Alt+F4)
    QTest::addColumn<bool>("attached");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<int>("beeps");

    QTest::newRow("start page Exit") << "Startseite" << true << true << true << 1;
    QTest::newRow("start page Exit, no unit") << "Startseite" << true << false << true << 1;
    QTest::newRow("start page Exit, Sound off") << "Startseite" << true << true << false << 0;
    QTest::newRow("start page closed: no beep") << "Startseite" << false << true << true << 0;
    QTest::newRow("Einzelplatz1 Exit") << "Einzelplatz1" << true << true << true << 1;
    QTest::newRow("Einzelplatz1 closed: no beep") << "Einzelplatz1" << false << true << true << 0;
    QTest::newRow("Einzelplatz2 Exit") << "Einzelplatz2" << true << true << true << 1;
    QTest::newRow("Einzelplatz2 closed: beeps") << "Einzelplatz2" << false << true << true << 1;
    QTest::newRow("Einzelplatz3 closed, Sound off") << "Einzelplatz3" << false << true << false << 0;
    QTest::newRow("Online1 Exit, no unit") << "Online1" << true << false << true << 1;
    QTest::newRow("Online3 closed") << "Online3" << false << true << true << 1;
}

void TestModeForms::programEnd()
{
    QFETCH(QString, window);
    QFETCH(bool, byExit);
    QFETCH(bool, attached);
    QFETCH(bool, sound);
    QFETCH(int, beeps);

    TestStation t;
    FormBase *form = t.station.formByName(window);
    form->setEnabled(true);
    form->show();
    form->Sound->setChecked(sound);
    // The plug state is set before clearing, so only writes caused by the program end are
    // recorded.
    t.unit.setPlugged(attached);
    t.clearRecords();

    if (byExit)
        QTest::mouseClick(form->Exit, Qt::LeftButton);
    else
        form->close();

    // Exactly one recorded program end, with value 0, whichever way the window was left.
    QCOMPARE(t.programEnds, QVector<int>{0});
    // The program-end value reaches the unit only when it is plugged; without it nothing is
    // written.
    QCOMPARE(t.written(), attached ? QVector<std::uint32_t>{unit::kProgramEnd} : QVector<std::uint32_t>{});
    QCOMPARE(t.sound.beeps, beeps);
}

void TestModeForms::programEndWithoutBeepOnClose()
{
    // A window that does not beep on close (Einzelplatz1) still beeps on Exit.
    TestStation t;
    FakeMode quiet(t.station, false, false);
    quiet.setEnabled(true);
    quiet.show();
    quiet.close();
    // Closing still ends the program and writes the program-end value, only without a beep.
    QCOMPARE(t.programEnds, QVector<int>{0});
    QCOMPARE(t.written(), QVector<std::uint32_t>{unit::kProgramEnd});
    QCOMPARE(t.sound.beeps, 0);

    // Exit on the same window beeps and adds a second program end.
    quiet.ExitClick();
    QCOMPARE(t.sound.beeps, 1);
    QCOMPARE(t.programEnds, (QVector<int>{0, 0}));
}

// The start page names its mode items with a trailing 1, calls its about item AboutZOR1 and fills
// the spacer with its own text; each mode window leaves itself out of the list, which begins with
// Sta.
void TestModeForms::menuBar_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("modeItems");
    QTest::addColumn<QString>("aboutName");
    QTest::addColumn<QString>("spacer");

    const QString blanks(26, QLatin1Char(' '));
    QTest::newRow("start page")
        << "Startseite"
        << QStringList{"Einzelplatz11", "Einzelplatz21", "Einzelplatz31", "Online11", "Online21", "Online31"}
        << "AboutZOR1" << " ZOR v. 1.02 ";
    QTest::newRow("Einzelplatz1")
        << "Einzelplatz1"
        << QStringList{"Sta", "Einzelplatz2", "Einzelplatz3", "Online1", "Online2", "Online3"}
        << "About" << blanks;
    QTest::newRow("Einzelplatz3")
        << "Einzelplatz3"
        << QStringList{"Sta", "Einzelplatz1", "Einzelplatz2", "Online1", "Online2", "Online3"}
        << "About" << blanks;
    QTest::newRow("Online2")
        << "Online2"
        << QStringList{"Sta", "Einzelplatz1", "Einzelplatz2", "Einzelplatz3", "Online1", "Online3"}
        << "About" << blanks;
}

void TestModeForms::menuBar()
{
    QFETCH(QString, window);
    QFETCH(QStringList, modeItems);
    QFETCH(QString, aboutName);
    QFETCH(QString, spacer);

    TestStation t;
    FormBase *form = t.station.formByName(window);
    const QList<QAction *> bar = form->MainMenu1->actions();
    // The bar holds eight entries in this order for every window; only the about item's name
    // differs.
    QCOMPARE(itemNames(bar), (QStringList{"Betriebsarten", "Info", aboutName, "w", "Minimieren", "a1", "U", "Jahr"}));
    QCOMPARE(bar[0]->text(), QStringLiteral("    Betriebsarten"));
    QVERIFY(bar[0]->isChecked());
    QCOMPARE(bar[2]->text(), QStringLiteral("About"));
    // The entry named w has no caption.
    QCOMPARE(bar[3]->text(), QString());
    QCOMPARE(bar[5]->text(), spacer);

    const QList<QAction *> modes = form->Betriebsarten->actions();
    QCOMPARE(itemNames(modes), modeItems);
    // Captions follow from the names: Sta becomes Startseite, and on the start page each name
    // loses its last character, e.g. Einzelplatz11 becomes Einzelplatz1; on mode windows name and
    // caption are equal.
    QStringList captions = modeItems;
    for (QString &caption : captions) {
        if (caption == QLatin1String("Sta"))
            caption = QStringLiteral("Startseite");
        else if (window == QLatin1String("Startseite"))
            caption.chop(1);
    }
    QCOMPARE(itemTexts(modes), captions);
}

void TestModeForms::menuItemSwitchesMode()
{
    TestStation t;
    FormBase *e2 = t.station.formByName("Einzelplatz2");
    e2->setEnabled(true);
    e2->show();
    e2->Sound->setChecked(true);
    QAction *item = e2->Betriebsarten->findChild<QAction *>("Online1");
    QVERIFY(item);
    // Triggering the item switches modes, just as switchTo would.
    item->trigger();
    QVERIFY(!t.station.formByName("Online1")->isHidden());
    QVERIFY(e2->isHidden());

    // Opening the mode menu itself beeps.
    t.clearRecords();
    FormBase *n1 = t.station.formByName("Online1");
    emit n1->Betriebsarten->aboutToShow();
    // Online1's Sound came over from Einzelplatz2 with the switch, so with it checked one beep is
    // expected.
    QCOMPARE(t.sound.beeps, n1->Sound->isChecked() ? 1 : 0);
    n1->Betriebsarten->findChild<QAction *>("Sta")->trigger();
    QVERIFY(!t.station.Startseite->isHidden());
}

void TestModeForms::aboutAndInfoTakeTheSoundState_data()
{
    QTest::addColumn<bool>("sound");
    QTest::newRow("Sound checked") << true;
    QTest::newRow("Sound unchecked") << false;
}

void TestModeForms::aboutAndInfoTakeTheSoundState()
{
    QFETCH(bool, sound);
    TestStation t;
    t.station.Info2->identitySource = [] { return netidentity::Identity{"pc", ""}; };
    FormBase *e3 = t.station.formByName("Einzelplatz3");
    e3->setEnabled(true);
    e3->show();
    e3->Sound->setChecked(sound);
    // The boxes start with the opposite sound flag and disabled, so the checks below show that
    // opening them sets both.
    t.station.A1->soundFlag = !sound;
    t.station.Info2->soundFlag = !sound;
    t.station.A1->setEnabled(false);
    t.station.Info2->setEnabled(false);
    t.clearRecords();

    e3->About->trigger();
    QCOMPARE(t.station.A1->soundFlag, sound);
    QVERIFY(!t.station.A1->isHidden());
    QVERIFY(t.station.A1->isEnabled());
    e3->Info->trigger();
    QCOMPARE(t.station.Info2->soundFlag, sound);
    QVERIFY(!t.station.Info2->isHidden());
    QVERIFY(t.station.Info2->isEnabled());
    e3->Minimieren->trigger();
    QVERIFY(e3->isMinimized());
    // One beep per menu action (About, Info, Minimieren) when Sound is checked, none otherwise.
    QCOMPARE(t.sound.beeps, sound ? 3 : 0);
    // The boxes on top go to the task bar with the window and come back with it.
    QVERIFY(t.station.A1->isMinimized());
    QVERIFY(t.station.Info2->isMinimized());
    e3->showNormal();
    QVERIFY(!t.station.A1->isMinimized());
    QVERIFY(!t.station.Info2->isMinimized());
    QVERIFY(!t.station.A1->isHidden());
}

// Time and date come with leading zeros, as hh:mm:ss followed by Uhr and dd.MM.yyyy, across
// midnight, a year change and a leap day.
void TestModeForms::clockFormats_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");
    QTest::newRow("five past nine and three seconds")
        << QDateTime(QDate(2026, 12, 15), QTime(9, 5, 3)) << "09:05:03 Uhr" << "15.12.2026";
    QTest::newRow("just before midnight, new year")
        << QDateTime(QDate(2027, 1, 1), QTime(23, 59, 59)) << "23:59:59 Uhr" << "01.01.2027";
    QTest::newRow("just after midnight, leap day")
        << QDateTime(QDate(2028, 2, 29), QTime(0, 0, 1)) << "00:00:01 Uhr" << "29.02.2028";
}

void TestModeForms::clockFormats()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, time);
    QFETCH(QString, date);
    TestStation t;
    t.now = now;
    // Every main window must produce the same clock texts.
    for (FormBase *form : t.station.mainWindows()) {
        form->updateClock();
        QCOMPARE(form->U->text(), time);
        QCOMPARE(form->Jahr->text(), date);
    }
}

void TestModeForms::clockChangesOncePerSecondAndOnEveryShowing()
{
    TestStation t;
    FormBase *e2 = t.station.formByName("Einzelplatz2");
    e2->setEnabled(true);
    e2->show();
    e2->updateClock();
    // The expected text is the test station's starting time, since t.now is not set here.
    QCOMPARE(e2->U->text(), QStringLiteral("09:05:03 Uhr"));

    // Within the same second the bar is left alone.
    e2->U->setText("marker");
    // At 400 ms into the same second the label is left alone; 600 ms more crosses into second 04
    // and the label is rewritten.
    t.now = t.now.addMSecs(400);
    e2->updateClock();
    QCOMPARE(e2->U->text(), QStringLiteral("marker"));
    t.now = t.now.addMSecs(600);
    e2->updateClock();
    QCOMPARE(e2->U->text(), QStringLiteral("09:05:04 Uhr"));

    // Shown again a minute later at the same second: the time is not stale.
    e2->switchTo(QStringLiteral("Startseite"));
    // The new time also ends in second 04, so only the new showing can make this update write
    // 09:06:04.
    t.now = t.now.addSecs(60);
    t.station.Startseite->switchTo(e2);
    e2->updateClock();
    QCOMPARE(e2->U->text(), QStringLiteral("09:06:04 Uhr"));
}

void TestModeForms::presenceFrame()
{
    TestStation t;
    FakeMode form(t.station, true, true);
    form.setEnabled(true);
    form.show();
    // Sensor is checked first so the test can see that unplugging greys it out without clearing
    // it.
    form.Sensor->setChecked(true);

    form.idlePoll();
    // The unit starts plugged, so the first pass shows the chip without counting a presence
    // change.
    QVERIFY(form.chipShown());
    QVERIFY(form.Sensor->isEnabled());
    QCOMPARE(form.presenceChanges, 0);
    // The mode poll of the first pass saw the unit attached.
    QVERIFY(form.unitOpenDuringModePoll);
    QVERIFY(!form.U->text().isEmpty());

    t.unit.setPlugged(false);
    // The first pass after unplugging counts one change; the next finds the same state and counts
    // none.
    form.idlePoll();
    QVERIFY(!form.chipShown());
    QVERIFY(!form.Sensor->isEnabled());
    QVERIFY(form.Sensor->isChecked()); // greyed out, check mark kept
    QCOMPARE(form.presenceChanges, 1);
    form.idlePoll();
    QCOMPARE(form.presenceChanges, 1);

    t.unit.setPlugged(true);
    form.idlePoll();
    QVERIFY(form.chipShown());
    QVERIFY(form.Sensor->isEnabled());
    QCOMPARE(form.presenceChanges, 2);
    // Four idle passes, four mode polls: the mode poll also runs while the unit is missing.
    QCOMPARE(form.modePolls, 4);
    QCOMPARE(t.unit.closes, 2); // each pass that found the unit closed it again
}

void TestModeForms::pollCadence_data()
{
    QTest::addColumn<bool>("continuous");
    QTest::newRow("runs again at once") << true;
    QTest::newRow("waits for the next message") << false;
}

void TestModeForms::pollCadence()
{
    QFETCH(bool, continuous);
    TestStation t;
    FakeMode form(t.station, true, continuous);
    form.setEnabled(true);
    form.show();
    // Showing the fake installed its poll, so the idle loop belongs to it.
    QCOMPARE(t.station.idle().owner(), &form);
    t.station.idle().runPass();
    QCOMPARE(form.modePolls, 1);
    // The loop waits for the next message exactly when the window does not poll continuously.
    QCOMPARE(t.station.idle().waitsForMessage(), !continuous);
}

void TestModeForms::dragByBackground_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("background");
    QTest::newRow("start page") << "Startseite" << "Image1";
    QTest::newRow("Einzelplatz2") << "Einzelplatz2" << "Image1";
    QTest::newRow("About box") << "A1" << "Image2";
    QTest::newRow("information window") << "Info2" << "Image1";
}

void TestModeForms::dragByBackground()
{
    QFETCH(QString, window);
    QFETCH(QString, background);
    TestStation t;
    t.station.Info2->identitySource = [] { return netidentity::Identity{"pc", ""}; };
    QWidget *w = t.station.formByName(window);
    // The About box and the information window are not found by formByName here, so they are taken
    // from the station directly.
    if (!w)
        w = window == QLatin1String("A1") ? static_cast<QWidget *>(t.station.A1) : t.station.Info2;
    w->setEnabled(true);
    w->move(300, 200);
    w->show();
    QWidget *picture = w->findChild<QWidget *>(background);
    QVERIFY(picture);
    // A spot of the picture that no control covers.
    QPoint spot;
    // Searches every third pixel from (1, 1) for a point free of the picture's children and not
    // covered at window level, such as by the heading; starting at 1 means a found spot is never
    // the null point (0, 0), and the outer condition ends the search after the inner break.
    for (int y = 1; y < picture->height() && spot.isNull(); y += 3)
        for (int x = 1; x < picture->width(); x += 3)
            if (picture->childAt(x, y) == nullptr && w->childAt(picture->mapTo(w, QPoint(x, y))) == picture) {
                spot = QPoint(x, y);
                break;
            }
    QVERIFY(!spot.isNull());

    // Both the left and the right button must drag the window.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        const QPoint before = w->pos();
        QTest::mousePress(picture, button, {}, spot);
        QTest::mouseMove(picture, spot + QPoint(30, 20));
        QTest::mouseRelease(picture, button, {}, spot + QPoint(30, 20));
        // Each drag moves the window by (30, 20) from where the previous one left it.
        QCOMPARE(w->pos(), before + QPoint(30, 20));
    }
}

QTEST_MAIN(TestModeForms)
#include "test_modeforms.moc"

void TestModeForms::longStatusLineIsShownWhole()
{
    TestStation t;
    TE1 *e1 = t.station.E1;
    // A narrow client area makes the long status text need more than one line.
    e1->setClientSize(QSize(472, 320));
    e1->show();
    const QString text = QStringLiteral(
        "    Letzte Aktion: ZOR Hardware ist nicht angeschlossen. Somit kann kein Aktor geschaltet werden.");
    e1->setStatusText(text);
    // Lets pending layout work finish before the label's size is checked.
    QCoreApplication::processEvents();
    QCOMPARE(e1->statusText(), text);
    // The height the label needs at its width fits in its actual height, so no wrapped line is cut
    // off.
    QVERIFY(e1->Status->heightForWidth(e1->Status->width()) <= e1->Status->height());
    // The label also ends inside the window.
    QVERIFY(e1->Status->geometry().bottom() < e1->height());
    e1->hide();
}
