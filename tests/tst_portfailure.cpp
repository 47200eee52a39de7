#include "support/LinkProbe.h"
#include "support/SimReplug.h"
#include "support/SimUtility.h"
#include "support/TestWindow.h"

#include "link/SerialLink.h"
#include "ui/TabPanel.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace LinkProbe;

namespace
{
constexpr int UtilityPage = 1;
constexpr int AppletsPage = 3;

// An applet that types into the board tick by tick: the button that starts it, what the board
// gets first once it has started, the toggle that shows it running (none for a sequencer) and
// the words the notice names it by.
struct Applet {
    const char *key;
    const char *button;
    QByteArray firstLine;
    const char *toggle;
    const char *named;
};

const Applet Applets[] = {
    {"voltmeter", "VoltScan1", "SETPIN 1, 1\r", "VoltScan1", "voltmeter's scan"},
    {"blink", "BlinkButton12", "SETPIN 0, 8\r", "BlinkButton12", "LED blink"},
    {"lcd", "BevelButton0x112", "NEW\r", nullptr, "LCD applet"},
    {"tune", "BevelButton0x1111", "NEW\r", nullptr, "tune"},
};

const Applet &applet(const QString &key)
{
    for (const Applet &a : Applets)
        if (key == QLatin1String(a.key))
            return a;
    qFatal("no applet %s", qPrintable(key));
}

// A window on a board whose cable can be pulled: the port list holds the cable's one path.
class Bench
{
  public:
    Bench()
    {
        TestWindow::prepareApplication();
        m_cable.plugIn();
        m_platform.ports = {{QStringLiteral("board"), m_cable.devicePath()}};
        m_window = std::make_unique<Window1>(m_platform);
        m_window->show();
        m_window->OpenSerial_Action();
    }

    Window1 &window() { return *m_window; }
    SimReplug &cable() { return m_cable; }
    SimBoard &board() { return *m_cable.board(); }
    template <class T> T *ctl(const char *name) { return m_window->ctl<T>(QLatin1String(name)); }
    void press(const char *name) { ctl<QPushButton>(name)->click(); }
    QList<QMessageBox *> notices(const char *name)
    {
        return m_window->findChildren<QMessageBox *>(QLatin1String(name));
    }

  private:
    SimReplug m_cable;
    FakePlatform m_platform;
    std::unique_ptr<Window1> m_window;
};
} // namespace

// A port that fails under the program (the adapter pulled, the board's process gone) is said at
// once, whatever runs; what typed into the board stops and stays stopped on the next board.
class TestPortFailure : public QObject
{
    Q_OBJECT

  private slots:
    void failedPortIsSaidAndStopsWhatTypes_data();
    void failedPortIsSaidAndStopsWhatTypes();
    void everyUnplugOfARunningScanIsSaid();
    void openPressedAgainStopsNothing();
};

void TestPortFailure::failedPortIsSaidAndStopsWhatTypes_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QStringList>("applets");
    QTest::newRow("at rest") << "" << QStringList();
    QTest::newRow("a file listing") << "listing" << QStringList();
    QTest::newRow("the voltmeter") << "" << QStringList{"voltmeter"};
    QTest::newRow("the LED blink") << "" << QStringList{"blink"};
    QTest::newRow("the LCD applet") << "" << QStringList{"lcd"};
    QTest::newRow("the tune") << "" << QStringList{"tune"};
    QTest::newRow("voltmeter, blink and tune") << "" << QStringList{"voltmeter", "blink", "tune"};
}

void TestPortFailure::failedPortIsSaidAndStopsWhatTypes()
{
    QFETCH(QString, running);
    QFETCH(QStringList, applets);
    Bench b;
    QVERIFY(b.window().serial()->isOpen());

    std::unique_ptr<SimUtility> utility;
    if (running == "listing") {
        utility = std::make_unique<SimUtility>(b.board());
        for (const char *name : {"ONE.BAS", "TWO.BAS", "THREE.BAS"})
            utility->putFile("A:", name, "1");
        utility->setFilesPageLines(1);
        b.window().tabPanel()->setCurrentIndex(UtilityPage);
        b.press("DirButton");
        // Paused at its page prompt, the listing waits for the next key.
        QVERIFY(b.board().waitFor([&] {
            return b.window().session().receiveBuffer()->text().endsWith(SimBoard::pagePrompt());
        }));
    }
    if (!applets.isEmpty()) {
        b.window().tabPanel()->setCurrentIndex(AppletsPage);
        for (const QString &key : applets) {
            b.press(applet(key).button);
            QVERIFY(b.board().waitForReceived(applet(key).firstLine));
        }
        // Under way: ticks have typed more than the start did.
        QTest::qWait(120);
    }

    // Qt's reason as the port gives it, to be found in the notice.
    QString reason;
    QObject::connect(b.window().serial()->port(), &QSerialPort::errorOccurred, &b.window(),
                     [&](QSerialPort::SerialPortError error) {
                         if (error != QSerialPort::NoError && reason.isEmpty())
                             reason = b.window().serial()->port()->errorString();
                     });
    b.cable().pull();
    QTRY_COMPARE_WITH_TIMEOUT(b.notices(Window1::PortFailedNotice).size(), 1, 1000);
    QMessageBox *box = b.notices(Window1::PortFailedNotice).first();
    QTRY_VERIFY(box->isVisible());
    QVERIFY(!b.window().serial()->isOpen());
    // The port goes on reporting errors while it is left open; one box says it all.
    QTest::qWait(300);
    QCOMPARE(b.notices(Window1::PortFailedNotice).size(), 1);

    const QString text = box->text();
    QVERIFY2(text.contains("board") && text.contains(b.cable().devicePath()), qPrintable(text));
    QVERIFY(!reason.isEmpty());
    QVERIFY2(text.contains(reason), qPrintable(text + "\n" + reason));
    QVERIFY2(text.contains("Press Open"), qPrintable(text));
    for (const Applet &a : Applets)
        QVERIFY2(text.contains(QLatin1String(a.named), Qt::CaseInsensitive) ==
                     applets.contains(QLatin1String(a.key)),
                 qPrintable(text));
    for (const QString &key : applets)
        if (const char *toggle = applet(key).toggle)
            QVERIFY2(!b.ctl<QPushButton>(toggle)->isChecked(), toggle);
    QVERIFY(b.ctl<QComboBox>("BlinkPin")->isEnabled());

    // The next board is given nothing until the user asks for it.
    utility.reset(); // it served the board that went away
    SimBoard &next = b.cable().plugIn();
    b.window().OpenSerial_Action();
    QVERIFY(b.window().serial()->isOpen());
    QVERIFY(b.notices(Window1::OpenFailedNotice).isEmpty());
    QTest::qWait(600);
    QCOMPARE(next.received(), QByteArray());
    QCOMPARE(b.notices(Window1::PortFailedNotice).size(), 1);

    b.window().tabPanel()->setCurrentIndex(0);
    typeText(b.window(), "x");
    QVERIFY(next.waitForReceived("x"));
    b.window().tabPanel()->setCurrentIndex(AppletsPage);
    for (const QString &key : applets) {
        next.clearReceived();
        b.press(applet(key).button);
        QVERIFY2(next.waitForReceived(applet(key).firstLine), qPrintable(key));
        if (const char *toggle = applet(key).toggle)
            QVERIFY(b.ctl<QPushButton>(toggle)->isChecked());
    }
}

void TestPortFailure::everyUnplugOfARunningScanIsSaid()
{
    Bench b;
    b.window().tabPanel()->setCurrentIndex(AppletsPage);
    constexpr int Cycles = 8;
    for (int cycle = 1; cycle <= Cycles; ++cycle) {
        b.press("VoltScan1");
        QVERIFY(b.board().waitForReceived("PRINT PIN(1)\r"));
        b.cable().pull();
        QTRY_COMPARE_WITH_TIMEOUT(b.notices(Window1::PortFailedNotice).size(), cycle, 1000);
        QVERIFY(b.notices(Window1::PortFailedNotice).last()->text().contains("voltmeter"));

        SimBoard &next = b.cable().plugIn();
        b.window().OpenSerial_Action();
        QVERIFY(b.window().serial()->isOpen());
        QTest::qWait(250);
        QCOMPARE(next.received(), QByteArray());
    }
}

void TestPortFailure::openPressedAgainStopsNothing()
{
    Bench b;
    b.window().tabPanel()->setCurrentIndex(AppletsPage);
    b.press("VoltScan1");
    b.press("BlinkButton12");
    QVERIFY(b.board().waitForReceived("PIN(0) = 1\r"));

    // Closed and opened again by the user: the scan and the blink go on on the same board.
    b.window().OpenSerial_Action();
    QVERIFY(b.window().serial()->isOpen());
    b.board().clearReceived();
    QVERIFY(b.board().waitForReceived("PRINT PIN(1)\r"));
    QVERIFY(b.board().waitForReceived("PIN(0) = "));
    QVERIFY(b.ctl<QPushButton>("VoltScan1")->isChecked());
    QVERIFY(b.ctl<QPushButton>("BlinkButton12")->isChecked());
    QVERIFY(b.notices(Window1::PortFailedNotice).isEmpty());
}

QTEST_MAIN(TestPortFailure)
#include "tst_portfailure.moc"
