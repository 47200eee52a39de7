#include "support/LinkProbe.h"
#include "support/SimReplug.h"
#include "support/TestWindow.h"

#include "link/AnswerText.h"
#include "link/DebugWindow.h"
#include "link/ReceiveRouter.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/DisplayLines.h"
#include "ui/PaneView.h"
#include "ui/TabPanel.h"
#include "ui/TextArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace LinkProbe;

namespace
{
// Lets stray bytes arrive, so that "nothing more came" means something.
void settle(int ms = 100)
{
    QTest::qWait(ms);
}

QByteArray allByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

// A text as a pane shows it, each break a line feed: a CR and an LF are one each, and a run of
// SoftBreakChars without a line end goes on on the next line.
QString displayLines(const QString &text)
{
    QString shown;
    int run = 0;
    for (const QChar c : text) {
        if (c == '\r' || c == '\n') {
            shown += '\n';
            run = 0;
            continue;
        }
        if (run == DisplayLines::SoftBreakChars) {
            shown += '\n';
            run = 0;
        }
        shown += c;
        ++run;
    }
    return shown;
}
} // namespace

// Received bytes go where the page that shows says, one character per byte, and the line
// survives a board that goes away.
class TestRouting : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void eachPageHasItsRoute_data();
    void eachPageHasItsRoute();
    void boardPagesLeaveTheBytesWaiting_data();
    void boardPagesLeaveTheBytesWaiting();
    void captureLeavesTheConsoleAndTransferStateAlone();

    void allByteValuesPassBothWays();
    void randomFloodKeepsEveryModelExact_data();
    void randomFloodKeepsEveryModelExact();

    void openTwiceReopensAndAnotherRowSwitchesPorts();
    void openWithoutAnyPortOpensNothing();
    void boardThatGoesAwayClosesThePortAndComesBack();

  private:
    Window1 &w() { return m_t->window(); }
    SimBoard &board() { return m_t->board(); }
    ReceivePane *buffer() { return w().session().trafficWindow()->buffer(); }
    ReceivePane *hex() { return w().session().trafficWindow()->hexBuffer(); }
    // Sends bytes and waits until the receive buffer holds `size` characters.
    bool sendAndWait(const QByteArray &bytes, int size, int timeoutMs = 3000);

    std::unique_ptr<TestWindow> m_t;
};

void TestRouting::init()
{
    m_t = std::make_unique<TestWindow>();
    QVERIFY(w().serial()->isOpen());
}

void TestRouting::cleanup()
{
    m_t.reset();
}

bool TestRouting::sendAndWait(const QByteArray &bytes, int size, int timeoutMs)
{
    board().send(bytes);
    return board().waitFor([&] { return buffer()->text().size() >= size; }, timeoutMs);
}

void TestRouting::eachPageHasItsRoute_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("toConsole");
    QTest::newRow("MMBasic: console") << 0 << true;
    QTest::newRow("Utility: transfer engine at rest") << 1 << false;
    QTest::newRow("Direct I/O: capture") << 2 << false;
    QTest::newRow("Applets: capture") << 3 << false;
}

void TestRouting::eachPageHasItsRoute()
{
    QFETCH(int, page);
    QFETCH(bool, toConsole);
    m_t->showPage(page);

    QVERIFY(sendAndWait("A\r\nB", 3));
    settle();
    // The CR shows nowhere; the LF is the receive buffer's line break.
    QCOMPARE(buffer()->text(), QString("A\nB"));
    QCOMPARE(AnswerText::field(buffer()->text(), 2), QString("B"));
    QCOMPARE(hex()->text(), QString("41 A 42 "));
    QCOMPARE(consoleText(w()), toConsole ? QString("A\nB") : QString());

    // An event with nothing waiting changes nothing.
    w().findChild<ReceiveRouter *>()->Serial1_DataAvailable();
    QCOMPARE(buffer()->text(), QString("A\nB"));
    QCOMPARE(hex()->text(), QString("41 A 42 "));
}

void TestRouting::boardPagesLeaveTheBytesWaiting_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("VELMORA") << 4;
    QTest::newRow("BRISKAL") << 5;
}

void TestRouting::boardPagesLeaveTheBytesWaiting()
{
    QFETCH(int, page);
    m_t->showPage(page);
    // In pieces, each taken from the port on its own.
    board().send("fir");
    QVERIFY(board().waitFor([&] { return w().serial()->bytesAvailable() == 3; }));
    settle();
    board().send("st ");
    QVERIFY(board().waitFor([&] { return w().serial()->bytesAvailable() == 6; }));
    settle();
    QCOMPARE(buffer()->text(), QString());

    // Showing the console reads nothing by itself.
    m_t->showPage(0);
    settle();
    QCOMPARE(buffer()->text(), QString());
    QCOMPARE(consoleText(w()), QString());

    // The next event hands the waiting bytes on first, oldest first.
    QVERIFY(sendAndWait("second", 12));
    QCOMPARE(buffer()->text(), QString("first second"));
    QCOMPARE(consoleText(w()), QString("first second"));
}

void TestRouting::captureLeavesTheConsoleAndTransferStateAlone()
{
    WindowState &s = w().session().state;
    s.escseq = 2;
    s.savemode = 1;
    s.cursorpos = 5;
    // A key whose echo is due when the Direct I/O page comes up.
    board().setEcho(false);
    typeText(w(), "k");
    QCOMPARE(s.antiecho, 1);

    m_t->showPage(2);
    QVERIFY(sendAndWait("kH\bPRESS ANY KEY ...", 19));
    settle();
    QCOMPARE(buffer()->text(), QString("kH\bPRESS ANY KEY ..."));
    QCOMPARE(consoleText(w()), QString()); // the key showed only as typed, not as the board's
    QCOMPARE(s.antiecho, 1);
    QCOMPARE(s.escseq, 2);
    QCOMPARE(s.cursorpos, 5);
    QCOMPARE(board().received(), QByteArray("k")); // the page prompt went unanswered
}

void TestRouting::allByteValuesPassBothWays()
{
    const QByteArray all = allByteValues();
    w().serial()->write(all);
    w().serial()->write(QString::fromLatin1(all));
    board().setSilent(true);
    QVERIFY(board().waitForBytes(512));
    QCOMPARE(board().received(), all + all);

    for (int page : {2, 0}) {
        buffer()->clear();
        hex()->clear();
        m_t->showPage(page);
        QVERIFY(sendAndWait(all, 255));
        settle();
        QCOMPARE(buffer()->text(), stored(all));
        QCOMPARE(hex()->text(), hexEntries(all));
    }
    QCOMPARE(hex()->text().left(9), QString("0 1 2 3 4"));
    QVERIFY(hex()->text().endsWith("FD FE FF "));
    QCOMPARE(consoleText(w()), consoleAfter(QString(), all));
}

void TestRouting::randomFloodKeepsEveryModelExact_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("console") << 0;
    QTest::newRow("utility") << 1;
    QTest::newRow("capture") << 2;
}

void TestRouting::randomFloodKeepsEveryModelExact()
{
    QFETCH(int, page);
    m_t->showPage(page);
    QCheckBox *box = m_t->ctl<QCheckBox>("CheckBox1");
    box->setChecked(true); // the panes shown, so their widgets keep up too

    QRandomGenerator random(page + 8);
    QByteArray flood(300000, '\0');
    for (char &c : flood)
        c = char(random.bounded(256));
    const QString expected = stored(flood);
    QVERIFY(sendAndWait(flood, expected.size(), 20000));
    settle();

    QCOMPARE(buffer()->text(), expected);
    QCOMPARE(hex()->text(), hexEntries(flood));
    QCOMPARE(consoleText(w()), page == 0 ? consoleAfter(QString(), flood) : QString());
    // The widgets show the models: the hex pane in lines, the receive buffer as it is but for
    // the soft breaks of its long lines.
    buffer()->flush();
    hex()->flush();
    QCOMPARE(buffer()->view()->toPlainText(), displayLines(expected));
    QCOMPARE(hex()->view()->toPlainText().replace('\n', ' '), hex()->text());
    QCOMPARE(board().received(), QByteArray()); // nothing answered
    // Each view still shows the end of its text.
    QCoreApplication::processEvents();
    auto *console = m_t->ctl<TextArea>("TextArea1");
    const QRect end = console->cursorRect(console->source()->size());
    QVERIFY(console->viewport()->rect().contains(end.center()));
    QVERIFY(buffer()->view()->endVisible());
    QVERIFY(hex()->view()->endVisible());
}

void TestRouting::openTwiceReopensAndAnotherRowSwitchesPorts()
{
    m_t.reset();
    FakePlatform platform;
    SimBoard first;
    SimBoard second;
    platform.ports = {{"first", first.slavePath()}, {"second", second.slavePath()}};
    Window1 window(platform);
    auto *open = window.ctl<QPushButton>("OpenSerial");

    open->click();
    open->click(); // closes and opens the same port again
    QVERIFY(window.serial()->isOpen());
    window.serial()->write(QByteArray("1"));
    QVERIFY(first.waitForReceived("1"));

    window.ctl<QComboBox>("SelectSerial")->setCurrentIndex(1);
    open->click();
    QVERIFY(window.serial()->isOpen());
    window.serial()->write(QByteArray("2"));
    QVERIFY(second.waitForReceived("2"));
    settle();
    QCOMPARE(first.received(), QByteArray("1"));
    QCOMPARE(second.received(), QByteArray("2"));
}

void TestRouting::openWithoutAnyPortOpensNothing()
{
    m_t.reset();
    FakePlatform platform;
    Window1 window(platform);
    window.ctl<QPushButton>("OpenSerial")->click();
    QVERIFY(!window.serial()->isOpen());
    window.serial()->write(QByteArray("nowhere")); // does nothing, says nothing
    QCOMPARE(window.serial()->bytesAvailable(), 0);
}

void TestRouting::boardThatGoesAwayClosesThePortAndComesBack()
{
    m_t.reset();
    SimReplug cable;
    cable.plugIn();
    FakePlatform platform;
    platform.ports = {{"board", cable.devicePath()}};
    Window1 window(platform);
    window.show();
    window.OpenSerial_Action();
    SerialLink *serial = window.serial();
    QVERIFY(serial->isOpen());
    int errors = 0;
    connect(serial->port(), &QSerialPort::errorOccurred, this,
            [&](QSerialPort::SerialPortError e) { errors += e != QSerialPort::NoError; });

    // Received while a board page shows, so the bytes wait in the port when the line drops.
    window.tabPanel()->setCurrentIndex(4);
    cable.board()->send("kept ");
    QVERIFY(cable.board()->waitFor([&] { return serial->bytesAvailable() == 5; }));
    cable.pull();
    QVERIFY(cable.board()->waitFor([&] { return !serial->isOpen(); }));
    settle(300);
    QCOMPARE(errors, 1);               // closed on the first error: no storm of them, no spinning
    serial->write(QByteArray("lost")); // a closed port swallows it quietly

    window.tabPanel()->setCurrentIndex(0);
    SimBoard &back = cable.plugIn();
    window.OpenSerial_Action();
    QVERIFY(serial->isOpen());
    back.send("back");
    QVERIFY(back.waitFor([&] { return window.session().receiveBuffer()->text().size() == 9; }));
    QCOMPARE(window.session().receiveBuffer()->text(), QString("kept back"));
    QCOMPARE(consoleText(window), QString("kept back"));

    typeText(window, "x");
    QVERIFY(back.waitForReceived("x"));
}

QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
