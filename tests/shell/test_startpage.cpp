// The start page: its controls, the mode buttons, the presence and network
// lines of its idle poll and the ring on the unit's display.

#include "shell/idleloop.h"
#include "shell/start.h"
#include "support/teststation.h"
#include "unit/outputvalues.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using netidentity::Identity;

namespace {

// The start page shown, with a network identity the test controls.
struct Fixture
{
    // Defaults to a networked identity, so tests that ignore the network lines still see a name
    // and an address. The value is copied into identity, which the source below returns on every
    // call.
    explicit Fixture(Identity id = {"werkbank", "192.168.10.7"}) : identity(id)
    {
        // The source returns the fixture's current identity and counts each call in reads. A test
        // can therefore change identity between polls and check how often the page asked. The
        // lambda captures this, so a Fixture must stay where it was built.
        start->identity.source = [this] {
            ++reads;
            return identity;
        };
        start->show();
        // Showing the page may already record writes and beeps. Clearing them here makes every
        // test start its counts from zero.
        t.clearRecords();
    }
    // Declared before start because members initialise in declaration order, and start is taken
    // from t's station.
    TestStation t;
    TStartseite *start = t.station.Startseite;
    Identity identity;
    int reads = 0;
};

} // namespace

// Each slot with a _data twin runs once per row added there; the other slots run once.
class TestStartPage : public QObject
{
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void designState();
    void modeButtons_data();
    void modeButtons();
    void presenceLines();
    void networkLines_data();
    void networkLines();
    void networkFailureKeepsTheLastIdentity();
    void networkRefreshIsBounded();
    void ringWindows_data();
    void ringWindows();
    void ringRevolution();
    void ringRestartsOnEveryShowing();
    void pollAlwaysRunsAgain();
};

void TestStartPage::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Einzelplatz1") << "Einzelplatz1" << "Einzelplatz1" << "Klick um Einzelplatz 1 zu starten";
    QTest::newRow("Einzelplatz2") << "Einzelplatz2" << "Einzelplatz2" << "Klick um Einzelplatz 2 zu starten";
    QTest::newRow("Einzelplatz3") << "Einzelplatz3" << "Einzelplatz3" << "Klick um Einzelplatz 3 zu starten";
    QTest::newRow("Online1") << "Online1" << "Online1" << "Klick um Online 1 zu starten";
    QTest::newRow("Online2") << "Online2" << "Online2" << "Klick um Online 2 zu starten";
    QTest::newRow("Online3") << "Online3" << "Online3" << "Klick um Online 3 zu starten";
    QTest::newRow("Exit") << "Exit" << "Programm beenden" << "Programm verlassen";
    QTest::newRow("Sound") << "Sound" << " Sound" << "Beep bei jeder Aktion ausführen";
    QTest::newRow("Tastatur") << "Tastatur" << " Tastatur" << "Tastatur für Eingabe freigeben";
    QTest::newRow("Sensor") << "Sensor" << " Sensor" << "Sensoren für Eingabe freigeben";
    QTest::newRow("Edit3") << "Edit3" << "Computer" << "Computername";
    QTest::newRow("Edit2") << "Edit2" << "Kein Netzwerkanschluss" << "Netzwerk IP Adresse";
    QTest::newRow("Edit1") << "Edit1" << "Keine ZOR Hardware" << "Seriennummer bei angeschlossener ZOR";
    QTest::newRow("Label1") << "Label1" << "ZOR Steuerprogramm" << "";
    QTest::newRow("Label4") << "Label4" << "Auswahl Betriebsart:" << "";
    QTest::newRow("Label2") << "Label2" << "Computername" << "";
    QTest::newRow("Label3") << "Label3" << "Netzwerk IP Adresse" << "";
    QTest::newRow("Label") << "Label" << "ZOR Seriennummer" << "";
    QTest::newRow("chip frame") << "ChipFrame" << "" << "Chip Symbol bei angeschlossener ZOR";
}

void TestStartPage::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    // A fresh station whose page is never shown or polled, so the checks see the controls exactly
    // as built.
    TestStation t;
    QWidget *w = t.station.Startseite->findChild<QWidget *>(name);
    QVERIFY(w);
    QString text;
    // Buttons (the three check boxes included), line edits and labels each give their text. Any
    // other widget, such as the chip frame, leaves text empty, which matches its empty caption.
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        text = button->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        text = edit->text();
    else if (auto *label = qobject_cast<QLabel *>(w))
        text = label->text();
    QCOMPARE(text, caption);
    QCOMPARE(w->toolTip(), hint);
    // Line edits are display-only fields that the user cannot type into.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QVERIFY(edit->isReadOnly());
        // A field is named after its label, not after its changing text.
        QVERIFY(!edit->accessibleName().isEmpty());
        QVERIFY(edit->accessibleName() != edit->objectName());
    } else {
        // Other controls are named by their trimmed caption, so " Sound" must read "Sound". The
        // chip frame, with no caption, falls back to its object name "ChipFrame".
        QCOMPARE(w->accessibleName(), caption.trimmed().isEmpty() ? name : caption.trimmed());
    }
}

void TestStartPage::designState()
{
    TestStation t;
    TStartseite *start = t.station.Startseite;
    QCOMPARE(start->windowTitle(), QStringLiteral("     Zorwerk Einheit"));
    QVERIFY(start->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(start->clientSize(), QSize(472, 320));
    QCOMPARE(start->socketPort, 6666);
    QCOMPARE(start->ringPeriod, 110.0);
    // All three options start checked before anything is shown.
    for (QCheckBox *box : {start->Sound, start->Tastatur, start->Sensor})
        QVERIFY(box->isChecked());
    QVERIFY(start->Label1->font().bold());
    QVERIFY(start->Label4->font().bold());
    // Every control lies inside the client area; nothing reaches the unit
    // before the first poll.
    start->show();
    QVERIFY(t.written().isEmpty());
    // Children report their geometry in their parent's coordinates, so the area is Image1's size
    // placed at the origin. Only direct children of Image1 are checked, and a failure prints the
    // child's object name.
    const QRect area(QPoint(0, 0), start->findChild<QWidget *>("Image1")->size());
    for (QWidget *child : start->findChild<QWidget *>("Image1")->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(area.contains(child->geometry()), qPrintable(child->objectName()));
}

void TestStartPage::modeButtons_data()
{
    QTest::addColumn<QString>("mode");
    for (const char *mode : {"Einzelplatz1", "Einzelplatz2", "Einzelplatz3", "Online1", "Online2", "Online3"})
        QTest::newRow(mode) << mode;
}

void TestStartPage::modeButtons()
{
    QFETCH(QString, mode);
    {
        Fixture f;
        // First path: a real left click on the mode's push button opens the form registered under
        // the same name and hides the start page.
        QTest::mouseClick(f.start->findChild<QPushButton *>(mode), Qt::LeftButton);
        FormBase *target = f.t.station.formByName(mode);
        QVERIFY(!target->isHidden());
        QVERIFY(f.start->isHidden());
        QCOMPARE(f.t.sound.beeps, 1); // the switch's one beep
    }
    {
        // Second path, in its own fixture so nothing from the click carries over. It uses the
        // Betriebsarten menu action named after the mode with a trailing 1; for example, Online2
        // gives Online21.
        Fixture f;
        f.start->Betriebsarten->findChild<QAction *>(mode + QLatin1Char('1'))->trigger();
        QVERIFY(!f.t.station.formByName(mode)->isHidden());
        QVERIFY(f.start->isHidden());
    }
}

void TestStartPage::presenceLines()
{
    Fixture f;
    // The unit counts as plugged from the start, so the first poll shows the chip, this serial and
    // the ready line.
    f.t.unit.setSerial("00C0FFEE");
    f.start->idlePoll();
    QVERIFY(f.start->chipShown());
    QCOMPARE(f.start->Edit1->text(), QStringLiteral("00C0FFEE"));
    QCOMPARE(f.start->statusText(), QStringLiteral("      ZOR Hardware ist angeschlossen und Betriebsbereit."));

    f.t.unit.setPlugged(false);
    f.start->idlePoll();
    QVERIFY(!f.start->chipShown());
    QCOMPARE(f.start->Edit1->text(), QStringLiteral("ZOR nicht angeschlossen"));
    QCOMPARE(f.start->statusText(), QStringLiteral("      ZOR Hardware ist nicht angeschlossen."));

    // The poll keeps setting the texts; another hand's change does not stay.
    f.start->setStatusText("anders");
    // The spy starts after the status is overwritten, so it counts only what the next poll does to
    // Edit1, which already holds the unplugged text.
    QSignalSpy serialChanges(f.start->Edit1, &QLineEdit::textChanged);
    f.start->idlePoll();
    QCOMPARE(f.start->statusText(), QStringLiteral("      ZOR Hardware ist nicht angeschlossen."));
    QCOMPARE(serialChanges.count(), 0); // an unchanged text is not set again

    f.t.unit.setPlugged(true);
    // Replugging brings back the chip, the serial and the ready line within the same poll.
    f.start->idlePoll();
    QVERIFY(f.start->chipShown());
    QCOMPARE(f.start->Edit1->text(), QStringLiteral("00C0FFEE"));
    QCOMPARE(f.start->statusText(), QStringLiteral("      ZOR Hardware ist angeschlossen und Betriebsbereit."));
    QCOMPARE(f.start->U->text(), QStringLiteral("09:05:03 Uhr"));
}

void TestStartPage::networkLines_data()
{
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownAddress");
    QTest::newRow("networked") << "werkbank" << "192.168.10.7" << "werkbank" << "192.168.10.7";
    // Three rows cover an empty address, the loopback address and an empty host name. In all three
    // the address line falls back to the no-network text, and the empty name is shown as it is.
    QTest::newRow("loopback only") << "werkbank" << "" << "werkbank" << "Kein Netzwerkanschluss";
    QTest::newRow("loopback address") << "werkbank" << "127.0.0.1" << "werkbank" << "Kein Netzwerkanschluss";
    QTest::newRow("nothing obtained yet") << "" << "10.0.0.3" << "" << "Kein Netzwerkanschluss";
}

void TestStartPage::networkLines()
{
    QFETCH(QString, hostName);
    QFETCH(QString, address);
    QFETCH(QString, shownName);
    QFETCH(QString, shownAddress);
    Fixture f(Identity{hostName, address});
    // Before the first poll Edit3 still holds its design caption, so the identity only reaches the
    // page through idlePoll.
    QCOMPARE(f.start->Edit3->text(), QStringLiteral("Computer"));
    f.start->idlePoll();
    QCOMPARE(f.start->Edit3->text(), shownName);
    QCOMPARE(f.start->Edit2->text(), shownAddress);
}

void TestStartPage::networkFailureKeepsTheLastIdentity()
{
    Fixture f;
    f.start->idlePoll();
    // A default-constructed identity stands for a failed lookup after one good read.
    f.identity = Identity{};
    // 5000 ms later the cache has asked the source again, which reads == 2 confirms, yet the page
    // keeps the previous name and address.
    f.t.clock.advance(5000);
    f.start->idlePoll();
    QCOMPARE(f.reads, 2);
    QCOMPARE(f.start->Edit3->text(), QStringLiteral("werkbank"));
    QCOMPARE(f.start->Edit2->text(), QStringLiteral("192.168.10.7"));
}

void TestStartPage::networkRefreshIsBounded()
{
    Fixture f;
    // 150 polls 10 ms apart span 1500 ms of test clock.
    for (int i = 0; i < 150; ++i) {
        f.start->idlePoll();
        f.t.clock.advance(10);
    }
    // The bound allows one read at the first poll plus one per full refresh interval in those 1500
    // ms, however often idlePoll runs in between.
    QVERIFY(f.reads >= 1 && f.reads <= 1 + 1500 / int(netidentity::Cache::kDefaultRefreshMs));

    // A new address shows within one refresh interval.
    f.identity.address = "192.168.10.8";
    // Advancing by exactly one refresh interval is enough for the changed address to be read and
    // shown.
    f.t.clock.advance(netidentity::Cache::kDefaultRefreshMs);
    f.start->idlePoll();
    QCOMPARE(f.start->Edit2->text(), QStringLiteral("192.168.10.8"));
    // Cable pulled: the address goes, the name stays.
    f.identity.address.clear();
    f.t.clock.advance(netidentity::Cache::kDefaultRefreshMs);
    f.start->idlePoll();
    QCOMPARE(f.start->Edit2->text(), QStringLiteral("Kein Netzwerkanschluss"));
    QCOMPARE(f.start->Edit3->text(), QStringLiteral("werkbank"));
}

void TestStartPage::ringWindows_data()
{
    QTest::addColumn<bool>("attached");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<int>("step"); // -1: nothing written
    QTest::addColumn<bool>("restarts");

    // Elapsed times are multiples of the ring period p = 110 ms. A window opens only after its
    // multiple: 110.5 ms writes step 0, while exactly 110 and 220 write nothing. 250 ms is about
    // 2.27 p, so it falls in the third window and gives step 1.
    QTest::newRow("at once") << true << 0.0 << -1 << false;
    QTest::newRow("exactly p") << true << 110.0 << -1 << false;
    QTest::newRow("just after p: d") << true << 110.5 << 0 << false;
    QTest::newRow("exactly 2p: between windows") << true << 220.0 << -1 << false;
    QTest::newRow("2p..3p: e") << true << 250.0 << 1 << false;
    QTest::newRow("3p..4p: f") << true << 385.0 << 2 << false;
    QTest::newRow("4p..5p: a") << true << 495.0 << 3 << false;
    QTest::newRow("5p..6p: b") << true << 605.0 << 4 << false;
    // The c window writes its value and starts a new revolution in the same poll. From 7p on, for
    // example at 4000 ms, the ring only restarts, and no value from the missed windows is written.
    QTest::newRow("6p..7p: c, then a new revolution") << true << 700.0 << 5 << true;
    QTest::newRow("exactly 7p: restart without write") << true << 770.0 << -1 << true;
    QTest::newRow("held up for seconds") << true << 4000.0 << -1 << true;
    // Without a unit nothing is written, yet the revolution still restarts on the same schedule.
    QTest::newRow("no unit, 6p..7p: restart") << false << 700.0 << -1 << true;
    QTest::newRow("no unit, 3p..4p") << false << 385.0 << -1 << false;
}

void TestStartPage::ringWindows()
{
    QFETCH(bool, attached);
    QFETCH(double, elapsed);
    QFETCH(int, step);
    QFETCH(bool, restarts);

    Fixture f;
    f.t.unit.setPlugged(attached);
    // The fixture showed the page with the clock unchanged since, so the ring start equals now.
    const double shownAt = f.t.clock.nowMs();
    QCOMPARE(f.start->ringStartMs(), shownAt);
    f.t.clock.advance(elapsed);
    f.start->idlePoll();
    if (step < 0)
        QVERIFY(f.t.written().isEmpty());
    else
        QCOMPARE(f.t.written(), QVector<std::uint32_t>{unit::ringValue(step)});
    // A restart moves the ring start to the poll's time; otherwise it stays at the moment of
    // showing.
    QCOMPARE(f.start->ringStartMs(), restarts ? f.t.clock.nowMs() : shownAt);
}

void TestStartPage::ringRevolution()
{
    // Polls every 10 ms for two revolutions: one segment at a time,
    // clockwise through d, e, f, a, b, c, each lit for about 110 ms, all
    // outputs off. The segment's value is written again on every poll of
    // its window; c, the last, once, before the next revolution begins.
    Fixture f;
    // A run is a stretch of polls that wrote the same value. It records the time of the first
    // write and how many polls wrote it.
    struct Run
    {
        std::uint32_t value;
        double since;
        int writes;
    };
    QVector<Run> runs;
    // 77 polls of 10 ms make one revolution of 7 × 110 ms. Two revolutions plus 20 polls yield a
    // thirteenth run, which marks where the twelfth run's lit time ends.
    for (int i = 0; i < 2 * 77 + 20; ++i) {
        f.t.clock.advance(10);
        const int before = f.t.unit.reports.size();
        f.start->idlePoll();
        QVERIFY(f.t.unit.reports.size() - before <= 1);
        if (f.t.unit.reports.size() > before) {
            const std::uint32_t value = f.t.unit.reports.last().value;
            // A changed value opens a new run. Polls that write nothing neither end nor extend a
            // run.
            if (runs.isEmpty() || runs.last().value != value)
                runs.append({value, f.t.clock.nowMs(), 0});
            ++runs.last().writes;
        }
    }
    QVERIFY(runs.size() >= 13);
    const std::uint32_t expected[] = {0xfff7ffff, 0xffefffff, 0xffdfffff, 0xfffeffff, 0xfffdffff, 0xfffbffff};
    // Runs are compared with the six values in revolution order, twice. Lit time is the gap to the
    // next run's first write, and 100 to 130 ms allows for the 10 ms poll grid. For d, polls at
    // 120 through 210 ms after the start write, which is ten polls; 110 and 220 fall on window
    // edges and write nothing.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(runs[i].value, expected[i % 6]);
        const double lit = runs[i + 1].since - runs[i].since;
        QVERIFY2(lit >= 100 && lit <= 130, qPrintable(QString::number(lit)));
        QCOMPARE(runs[i].writes, i % 6 == 5 ? 1 : 10);
    }
}

void TestStartPage::ringRestartsOnEveryShowing()
{
    Fixture f;
    f.t.clock.advance(300);
    // Leaves after 300 ms, inside the ring's third window. After 5000 ms away, any kept ring start
    // would lie far past a revolution.
    f.start->switchTo(QStringLiteral("Einzelplatz2"));
    f.t.clock.advance(5000);
    f.t.station.formByName("Einzelplatz2")->switchTo(QStringLiteral("Startseite"));
    // Coming back resets the ring start to the moment of showing and hands the idle loop back to
    // the start page.
    QCOMPARE(f.start->ringStartMs(), f.t.clock.nowMs());
    QCOMPARE(f.t.station.idle().owner(), f.start);
    f.t.clearRecords();
    f.start->idlePoll();
    QVERIFY(f.t.written().isEmpty());
    // At 0 ms elapsed no window is open. 150 ms lies between p and 2p, the first window, so step 0
    // is written.
    f.t.clock.advance(150);
    f.start->idlePoll();
    QCOMPARE(f.t.written(), QVector<std::uint32_t>{unit::ringValue(0)});
}

void TestStartPage::pollAlwaysRunsAgain()
{
    Fixture f;
    // idlePoll asks to run again both with the unit plugged and unplugged.
    QVERIFY(f.start->idlePoll());
    f.t.unit.setPlugged(false);
    QVERIFY(f.start->idlePoll());
    // After one idle pass owned by the start page, the loop does not block waiting for a message,
    // so polling continues without user input.
    f.t.station.idle().runPass();
    QVERIFY(!f.t.station.idle().waitsForMessage());
}

QTEST_MAIN(TestStartPage)
#include "test_startpage.moc"
