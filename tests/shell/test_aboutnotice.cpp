// The About box and the notice panel.

#include "shell/about.h"
#include "shell/b1.h"
#include "shell/links.h"
#include "shell/start.h"
#include "support/teststation.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Receives what would have gone to the browser or the mail program.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Routes http, https and mailto openings through QDesktopServices to the open slot instead of
    // an outside program. The destructor unregisters them so the next test starts without a
    // handler.
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Every opened URL, in click order.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestAboutNotice : public QObject
{
    Q_OBJECT
private slots:
    void aboutContents_data();
    void aboutContents();
    void aboutWindow();
    void okHidesAndBeepsByFlag_data();
    void okHidesAndBeepsByFlag();
    void links_data();
    void links();
    void quietWindowGivesQuietBox();
    void noticeContents();
    void noticeBlocksItsOwner();
};

void TestAboutNotice::aboutContents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    // The web hint is shared by Label3 and the logo.
    const QString web = QStringLiteral("...") + links::kWebAddress + QStringLiteral(" öffnen");
    QTest::newRow("Label1") << "Label1" << "Zorwerk Einheit  Version 1.02 " << "";
    QTest::newRow("Label3") << "Label3" << "Web: " + links::kWebAddress << web;
    QTest::newRow("Label4") << "Label4" << "Mail: " + links::kMailAddress << "...E-Mail";
    QTest::newRow("logo") << "Image1" << "" << web;
    QTest::newRow("OK") << "OK" << "OK" << "";
}

void TestAboutNotice::aboutContents()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    TestStation t;
    QWidget *w = t.station.A1->findChild<QWidget *>(name);
    QVERIFY(w);
    // A child that is not a QLabel is read as a QPushButton. Every child checked must also carry
    // an accessible name.
    if (auto *label = qobject_cast<QLabel *>(w))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton *>(w)->text(), text);
    QCOMPARE(w->toolTip(), hint);
    QVERIFY(!w->accessibleName().isEmpty());
}

void TestAboutNotice::aboutWindow()
{
    TestStation t;
    TA1 *a1 = t.station.A1;
    QCOMPARE(a1->size(), QSize(353, 80));
    QCOMPARE(a1->windowTitle(), QStringLiteral(" About ZOR"));
    QVERIFY(a1->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(a1->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(a1->isHidden());
    QVERIFY(a1->soundFlag);
    QVERIFY(!a1->Label2->text().isEmpty());
    for (QLabel *link : {a1->Label3, a1->Label4}) {
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(a1->OK->cursor().shape(), Qt::PointingHandCursor);
    // The four frame lines run along the edges.
    const QRect all = a1->rect();
    QRect edges;
    for (QFrame *bevel : {a1->Bevel1, a1->Bevel2, a1->Bevel3, a1->Bevel4})
        edges |= bevel->geometry();
    QCOMPARE(edges, all);
    for (QWidget *child : a1->findChildren<QWidget *>())
        QVERIFY2(all.contains(child->geometry()), qPrintable(child->objectName()));
}

void TestAboutNotice::okHidesAndBeepsByFlag_data()
{
    QTest::addColumn<bool>("soundFlag");
    QTest::newRow("flag set: beep") << true;
    QTest::newRow("flag clear: quiet") << false;
}

// OK must both hide and disable the box, and must beep once only when soundFlag is set.
void TestAboutNotice::okHidesAndBeepsByFlag()
{
    QFETCH(bool, soundFlag);
    TestStation t;
    TA1 *a1 = t.station.A1;
    a1->soundFlag = soundFlag;
    a1->setEnabled(true);
    a1->show();
    QTest::mouseClick(a1->OK, Qt::LeftButton);
    QVERIFY(a1->isHidden());
    QVERIFY(!a1->isEnabled());
    QCOMPARE(t.sound.beeps, soundFlag ? 1 : 0);
}

void TestAboutNotice::links_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("soundFlag");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web link") << "Label3" << true << QUrl("http://" + links::kWebAddress);
    QTest::newRow("logo") << "Image1" << false << QUrl("http://" + links::kWebAddress);
    QTest::newRow("mail link") << "Label4" << true << links::mailUrl();
    QTest::newRow("mail link, quiet") << "Label4" << false << links::mailUrl();
}

void TestAboutNotice::links()
{
    QFETCH(QString, name);
    QFETCH(bool, soundFlag);
    QFETCH(QUrl, url);
    TestStation t;
    UrlCatcher catcher;
    TA1 *a1 = t.station.A1;
    a1->soundFlag = soundFlag;
    a1->setEnabled(true);
    a1->move(200, 200);
    a1->show();
    QWidget *link = a1->findChild<QWidget *>(name);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(catcher.opened, QList<QUrl>{url});
    QCOMPARE(t.sound.beeps, soundFlag ? 1 : 0);
    // The label reacts to a click without moving the frameless window, which sits at 200,200
    // before the click.
    QCOMPARE(a1->pos(), QPoint(200, 200)); // a link is clicked, not dragged
    if (url.scheme() == QLatin1String("mailto")) {
        QCOMPARE(url.path(), links::kMailAddress);
        // The mail subject is compared fully decoded, so any percent-encoding in mailUrl does not
        // matter.
        QCOMPARE(QUrlQuery(url).queryItemValue("subject", QUrl::FullyDecoded), links::kMailSubject);
    }
}

// The About box's soundFlag starts set, as aboutWindow checks. No beep here shows that AboutClick
// takes over the calling window's unchecked Sound box.
void TestAboutNotice::quietWindowGivesQuietBox()
{
    TestStation t;
    FormBase *e2 = t.station.formByName("Einzelplatz2");
    e2->setEnabled(true);
    e2->show();
    e2->Sound->setChecked(false);
    e2->AboutClick();
    QTest::mouseClick(t.station.A1->OK, Qt::LeftButton);
    QCOMPARE(t.sound.beeps, 0);
}

void TestAboutNotice::noticeContents()
{
    TestStation t;
    TB1 *b1 = t.station.B1;
    QCOMPARE(b1->size(), QSize(467, 301));
    QVERIFY(b1->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(b1->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(b1->isHidden());
    // The notice uses the start page's window colour.
    QCOMPARE(b1->palette().color(QPalette::Window),
             t.station.Startseite->palette().color(QPalette::Window));
    QCOMPARE(b1->Label1->text(), QStringLiteral("ZOR Sicherheitsmeldung!"));
    QCOMPARE(b1->Label1->font().pixelSize(), 13);
    QVERIFY(b1->Label1->font().underline());
    QCOMPARE(b1->Label1->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x00));
    QCOMPARE(b1->Bevel1->pos(), QPoint(8, 48));
    QCOMPARE(b1->Bevel1->width(), 449);
    QCOMPARE(b1->Label->pos(), QPoint(16, 56));
    QVERIFY(b1->Bevel1->geometry().contains(b1->Label->geometry()));
    QVERIFY(b1->rect().contains(b1->Bevel1->geometry()));
    // The longest notice fits its label without being cut off.
    b1->Label->setText(QStringLiteral(
        "Achtung die Gegenstelle ist auf Betriebsart Online2 eingestellt!\n\nFür den Sicheren "
        "Betrieb müssen beide ZOR's auf dieselbe Betriebsart eingestellt werden.\nDie Gegenstelle "
        "ist bereits Informiert das Sie die Betriebsart Online1 fordern.\nSobald die Gegenstelle "
        "die Umstellung bestätigt wird dieser Dialog verschwinden\nund die Gegenstelle automatisch "
        "auf Ihre geforderte Betriebsart Online1 umgestellt sein.\n\nAuf jeden Fall wird die "
        "Verbindung getrennt werden und eine nochmalige\nAnwahl Ihrerseits wird erforderlich."));
    // heightForWidth at the label's own width gives the height the wrapped text needs; it must not
    // exceed the label's height.
    QVERIFY(b1->Label->heightForWidth(b1->Label->width()) <= b1->Label->height());
    // Clearing must leave black text and no button, so the user has no way to close the notice.
    b1->Label->clear();
    QCOMPARE(b1->Label->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(b1->Label->text().isEmpty());
    QVERIFY(b1->findChildren<QPushButton *>().isEmpty());
}

void TestAboutNotice::noticeBlocksItsOwner()
{
    TestStation t;
    TStartseite *owner = t.station.Startseite;
    TB1 *b1 = t.station.B1;
    owner->move(140, 90);
    owner->show();

    // The owner sits at 140,90 and the notice appears at 145,110, offset by 5 and 20, and disables
    // the owner.
    b1->showNotice(owner, "Warte auf die Gegenstelle …");
    QVERIFY(!b1->isHidden());
    QCOMPARE(b1->pos(), QPoint(145, 110));
    QCOMPARE(b1->Label->text(), QStringLiteral("Warte auf die Gegenstelle …"));
    QVERIFY(!owner->isEnabled());

    // The owner does not react to the mouse meanwhile.
    QTest::mouseClick(owner->Einzelplatz2, Qt::LeftButton);
    QTest::mouseClick(owner->Sound, Qt::LeftButton);
    QVERIFY(!owner->isHidden());
    QVERIFY(owner->Sound->isChecked());
    QCOMPARE(t.sound.beeps, 0);

    // After removal, the owner is enabled again and the same click now hides it.
    b1->removeNotice(owner);
    QVERIFY(b1->isHidden());
    QVERIFY(owner->isEnabled());
    QTest::mouseClick(owner->Einzelplatz2, Qt::LeftButton);
    QVERIFY(owner->isHidden());
}

// QTEST_MAIN creates a widget application, which these window tests need, unlike the GUI-less
// protocol and sound tests.
QTEST_MAIN(TestAboutNotice)
#include "test_aboutnotice.moc"
