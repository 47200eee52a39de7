/*
 * Checks a round trip: a button press or a click in a pane types a BASIC line into the board's
 * console, the answer collects in the one receive buffer both ports share, and a tick of that
 * port's copy timer cuts off echo and prompt and appends the rest to its pane. The cut goes by
 * character counts, so a tick must not come before the answer is whole. The tests therefore hold
 * both timers back and release a tick through copyWhenAnswered, or call the tick's method
 * directly. Each test gets a new window and simulated ports from init, and cleanup takes them down
 * again.
 */
#include "applets/BoardTerminals.h"
#include "applets/LineFields.h"
#include "link/TextPane.h"
#include "support/SimApplets.h"
#include "support/TestWindow.h"
#include "ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace
{

// The page that init shows before a test presses or clicks anything on it.
constexpr int AppletsPage = 3;
// Ten minutes in a QTimer's milliseconds, far beyond the waits of 10000 used here, so a timer
// started with it does not tick on its own during a test.
constexpr int Never = 600000;

// Object names of one port's controls. names() fills the members by position and all are strings,
// so a change of order here must be made there too, or the wrong control is used without a compile
// error.
struct PortNames {
    QString open, send, field, get, term, clear, timer, baud, buffer;
};

// Maps a port number to its control names: names(2).get is "Ser2Get1". The timers and clear
// buttons follow no pattern with the port number, so they are chosen by comparison, and any port
// other than 1 gets those of port 2.
PortNames names(int port)
{
    const QString n = QString::number(port);
    return {"OpenSerial" + n,
            "Send" + n,
            "Ser" + n + "Send",
            "Ser" + n + "Get1",
            "Serial" + n + "Term",
            port == 1 ? "ClearScrollbackButton112" : "ClearScrollbackButton111",
            port == 1 ? "Timer6" : "Timer9",
            "Serial" + n + "Baud",
            "BuffSize" + n};
}

} // namespace

// The terminals on the board's own ports COM1: and COM2: against a simulated board whose ports
// a test feeds: the lines typed into the board's console, and what reaches the terminal panes.
class TestComTerminals : public QObject
{
    Q_OBJECT

  private slots:
    // Runs once, before the first init creates a window.
    void initTestCase() { TestWindow::prepareApplication(); }
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // with init and cleanup around each row, so no state passes from row to row.
    void openLine_data();
    void openLine();
    void baudAndBufferTakeDigitsOnly_data();
    void baudAndBufferTakeDigitsOnly();
    void openAndCloseRunTheCopyTimer_data();
    void openAndCloseRunTheCopyTimer();
    void readLinesAndTheirLengths();
    void startsKeepAStretchedPeriod_data();
    void startsKeepAStretchedPeriod();

    void getCopiesWhatTheBoardPortReceived_data();
    void getCopiesWhatTheBoardPortReceived();
    void getWithNothingWaitingAddsNothing();
    void nothingIsCopiedWhileThePortIsClosed();
    void clickReadsOneByteAtATime_data();
    void clickReadsOneByteAtATime();
    void terminalCut_data();
    void terminalCut();
    void openAfterAClickCutsAsAGet();

    void sendLine_data();
    void sendLine();
    void sendTextReachesTheBoardPortAsTyped_data();
    void sendTextReachesTheBoardPortAsTyped();
    void clearEmptiesOnlyItsOwnPane();

  private:
    // This and the helpers below go through m_t, so they may be used only between init and
    // cleanup.
    Window1 &window() { return m_t->window(); }
    SimBoard &board() { return m_t->board(); }
    template <class T> T *ctl(const QString &name) { return m_t->ctl<T>(name); }
    QTimer *timer(const QString &name) { return m_t->timer(name); }
    TextArea *term(int port) { return ctl<TextArea>(names(port).term); }
    // Found by type among the window's children; null if there is none, and the callers use the
    // result unchecked.
    BoardTerminals *terminals() { return window().findChild<BoardTerminals *>(); }
    void press(const QString &button) { m_t->click(button); }
    QByteArray receivedAfter(const QByteArray &expected, int settleMs = 30);
    // Opens the board's port from its group and waits until the open's own copy tick is over.
    void openPort(int port);
    // The receive buffer holds the board's whole answer to `line`: its echo, then the prompt.
    bool answered(const QString &line);
    // Lets the copy tick of `port` come once the board has answered `line` whole.
    void copyWhenAnswered(int port, const QString &line);
    void clickInPane(int port);
    // The notice that says what was left out of a press's line, if one shows.
    QMessageBox *leftOutNotice()
    {
        // Null while no notice shows, which the tests use as the sign that nothing was left out.
        return window().findChild<QMessageBox *>(LineFields::LeftOutNotice);
    }

    // m_sim is built on the board that belongs to m_t, so m_t is declared first: members are
    // destroyed in reverse order, and the ports go before their board.
    std::unique_ptr<TestWindow> m_t;
    std::unique_ptr<SimApplets> m_sim;
};

void TestComTerminals::init()
{
    m_t = std::make_unique<TestWindow>();
    m_sim = std::make_unique<SimApplets>(board());
    m_t->showPage(AppletsPage);
    // Drops what setting up may have sent, so a test compares only the bytes it caused.
    board().clearReceived();
    // On a busy machine an answer can take longer than the copy period, and the tick would cut
    // it short; so the copy timers tick only when a test lets them. Their starts keep the
    // period.
    timer("Timer6")->setInterval(Never);
    timer("Timer9")->setInterval(Never);
}

void TestComTerminals::cleanup()
{
    // The simulated ports go first because they were built on the window's board.
    m_sim.reset();
    m_t.reset();
}

// Returns everything received since the last clearReceived, not just the newest line. The wait
// after the expected count lets surplus bytes arrive too, so a line sent twice fails the
// comparison. If too few bytes come, the caller's comparison shows it.
QByteArray TestComTerminals::receivedAfter(const QByteArray &expected, int settleMs)
{
    board().waitForBytes(int(expected.size()));
    QTest::qWait(settleMs);
    return board().received();
}

bool TestComTerminals::answered(const QString &line)
{
    const QString &text = m_t->receiveBuffer()->text();
    // The last echo counts, since the buffer can hold an earlier echo of the same line.
    const qsizetype at = text.lastIndexOf(line + '\n');
    // After the line come at least three characters: its line feed and the two of the prompt. For
    // "CLOSE #2", eight characters found at position 0, that makes 11.
    return at >= 0 && text.size() >= at + line.size() + 3 && text.endsWith("> ");
}

// Lets exactly one copy happen, and only on a complete answer. A QVERIFY that fails in here leaves
// only this helper: the test is marked failed, but the caller goes on.
void TestComTerminals::copyWhenAnswered(int port, const QString &line)
{
    QTimer *t = timer(names(port).timer);
    // Without a running timer the wait for it to stop would succeed at once, although nothing had
    // been copied.
    QVERIFY(t->isActive());
    QVERIFY(board().waitFor([&] { return answered(line); }, 10000));
    t->setInterval(0); // restarts it: the tick comes now
    // The tick stops its own timer, so a stopped timer means that the copy has been done.
    QVERIFY(board().waitFor([t] { return !t->isActive(); }, 10000));
    // The interval of 0 would otherwise stay for the next start, and that tick could come before
    // its answer was whole.
    t->setInterval(Never);
}

void TestComTerminals::openPort(int port)
{
    // The button is a toggle, so this opens the port only if it is closed at the time.
    press(names(port).open);
    copyWhenAnswered(port, terminals()->openLine(port));
    QVERIFY(m_sim->com(port).open);
    // The OPEN line is forgotten, so later comparisons start with the test's own line.
    board().clearReceived();
}

void TestComTerminals::clickInPane(int port)
{
    // The viewport, not the text area itself, is the widget that takes mouse presses in a
    // scrolling view.
    QTest::mouseClick(term(port)->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
}

// Empty baud and buffer together mean that the row leaves both fields as the window set them up.
// The column "told" is the whole text of the notice, or empty if none may show.
void TestComTerminals::openLine_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("flowControl");
    QTest::addColumn<bool>("openCollector");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("told");
    QTest::newRow("COM1 design values") << 1 << false << false << ""
                                        << ""
                                        << "OPEN \"COM1:1200, 256\" AS #1"
                                        << "";
    QTest::newRow("COM1 FC before OC") << 1 << true << true << ""
                                       << ""
                                       << "OPEN \"COM1:1200, 256, FC, OC\" AS #1"
                                       << "";
    QTest::newRow("COM1 OC alone") << 1 << false << true << ""
                                   << ""
                                   << "OPEN \"COM1:1200, 256, OC\" AS #1"
                                   << "";
    QTest::newRow("COM1 typed digits") << 1 << false << false << "31250"
                                       << "1024"
                                       << "OPEN \"COM1:31250, 1024\" AS #1"
                                       << "";
    // The fields go inside the quoted string: anything but digits is left out, and said.
    QTest::newRow("COM1 not digits")
        << 1 << false << false << "31250"
        << "x 1"
        << "OPEN \"COM1:31250, 1\" AS #1"
        << "2 characters of the Serial 1 buffer size were left out of what was sent to the "
           "board: it takes digits only.";
    // Of the 22 characters four are digits and one is a line break, which is dropped without being
    // counted: 17 are reported.
    QTest::newRow("COM2 a quote and a break")
        << 2 << false << false << "96\"00 AS #A : NEW : \"\n"
        << "256"
        << "OPEN \"COM2:9600, 256\" AS #2"
        << "17 characters of the Serial 2 baud rate were left out of what was sent to the "
           "board: it takes digits only.";
    QTest::newRow("COM2 has no options") << 2 << true << true << ""
                                         << ""
                                         << "OPEN \"COM2:1200, 256\" AS #2"
                                         << "";
    // An emptied baud rate is not replaced by a default: the line goes out with nothing between
    // the colon and the comma. The buffer size is given so that the test does set the fields.
    QTest::newRow("COM2 empty baud") << 2 << false << false << ""
                                     << "1024"
                                     << "OPEN \"COM2:, 1024\" AS #2"
                                     << "";
}

void TestComTerminals::openLine()
{
    QFETCH(int, port);
    QFETCH(bool, flowControl);
    QFETCH(bool, openCollector);
    QFETCH(QString, baud);
    QFETCH(QString, buffer);
    QFETCH(QString, line);
    QFETCH(QString, told);
    // Both options are set for the COM2 rows as well, to show that they do not get into its line.
    ctl<QPushButton>("Serial1FC")->setChecked(flowControl);
    ctl<QPushButton>("Serial1OC")->setChecked(openCollector);
    if (!baud.isEmpty() || !buffer.isEmpty()) {
        ctl<QComboBox>(names(port).baud)->setEditText(baud);
        // If only the baud rate is given, the buffer size is set to 256, the same size as in the
        // rows that touch neither field.
        ctl<QLineEdit>(names(port).buffer)->setText(buffer.isEmpty() ? "256" : buffer);
    }
    press(names(port).open);
    const QByteArray expected = line.toLatin1() + '\n';
    QCOMPARE(receivedAfter(expected), expected);
    // Asks for the notice only after the line has arrived, and fails on an unexpected notice as
    // well as on a missing one.
    QCOMPARE(leftOutNotice() ? leftOutNotice()->text() : QString(), told);
}

void TestComTerminals::baudAndBufferTakeDigitsOnly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("combo");
    QTest::newRow("Serial1Baud") << "Serial1Baud" << true;
    QTest::newRow("BuffSize1") << "BuffSize1" << false;
    QTest::newRow("Serial2Baud") << "Serial2Baud" << true;
    QTest::newRow("BuffSize2") << "BuffSize2" << false;
}

void TestComTerminals::baudAndBufferTakeDigitsOnly()
{
    QFETCH(QString, field);
    QFETCH(bool, combo);
    // A combo box has a line edit only while it is editable, hence the null check that follows.
    QLineEdit *edit = combo ? ctl<QComboBox>(field)->lineEdit() : ctl<QLineEdit>(field);
    QVERIFY(edit);
    edit->setFocus();
    edit->clear();
    // Typed keys other than digits do nothing.
    QTest::keyClicks(edit, "1a\"2 ,3");
    QCOMPARE(edit->text(), QString("123"));
    // A paste of digits goes in; one with anything else in it is refused whole.
    QApplication::clipboard()->setText("45");
    // The caret stands after the typed 123, so the digits are added at the end.
    edit->paste();
    QCOMPARE(edit->text(), QString("12345"));
    QApplication::clipboard()->setText(QString("6") + QChar(3) + "7\"");
    edit->paste();
    QCOMPARE(edit->text(), QString("12345"));
    // A single line break at the end is enough for the whole paste to be refused, its digit
    // included.
    QApplication::clipboard()->setText("8\n");
    edit->paste();
    QCOMPARE(edit->text(), QString("12345"));
}

void TestComTerminals::openAndCloseRunTheCopyTimer_data()
{
    QTest::addColumn<int>("port");
    QTest::newRow("COM1") << 1;
    QTest::newRow("COM2") << 2;
}

void TestComTerminals::openAndCloseRunTheCopyTimer()
{
    QFETCH(int, port);
    const PortNames n = names(port);
    // Marks the buffer, so that the open can be seen not to empty it, unlike a read.
    m_t->receiveBuffer()->setText("kept");
    press(n.open);
    QVERIFY(timer(n.timer)->isActive());
    // The open leaves the buffer alone; its tick finds too little to copy and empties it.
    QVERIFY(m_t->receiveBuffer()->text().startsWith("kept"));
    // The buffer now holds "kept", the 27 characters of the OPEN line, a line feed and the prompt:
    // 4 + 27 + 1 + 2 = 34. A get's cut takes 46 from the front and 3 from the end, so nothing is
    // left for the pane.
    copyWhenAnswered(port, terminals()->openLine(port));
    QCOMPARE(term(port)->toPlainText(), QString());
    QCOMPARE(m_t->receiveBuffer()->text(), QString());
    QVERIFY(m_sim->com(port).open);

    board().clearReceived();
    // Starts the timer again, so that the close below has a running one to stop.
    press(n.get);
    // The second press of the toggle closes the port.
    press(n.open);
    QVERIFY(!timer(n.timer)->isActive());
    const QByteArray expected = BoardTerminals::getLine(port).toLatin1() + '\n' +
                                BoardTerminals::closeLine(port).toLatin1() + '\n';
    QCOMPARE(receivedAfter(expected), expected);
    // The CLOSE line can have arrived before the board has carried it out, so the port's state is
    // waited for.
    QVERIFY(board().waitFor([&] { return !m_sim->com(port).open; }));
}

void TestComTerminals::readLinesAndTheirLengths()
{
    QCOMPARE(BoardTerminals::getLine(1), QString("IF LOC(#1) > 0 THEN PRINT INPUT$(LOC(#1), #1)"));
    QCOMPARE(BoardTerminals::getLine(2), QString("IF LOC(#2) > 0 THEN PRINT INPUT$(LOC(#2), #2)"));
    // A click tests LOF where a get tests LOC. With nothing waiting the click line still prints an
    // empty line while the get line prints nothing, so the two leave different buffers to cut.
    QCOMPARE(BoardTerminals::clickLine(1), QString("IF LOF(#1) > 0 THEN PRINT INPUT$(1, #1)"));
    QCOMPARE(BoardTerminals::clickLine(2), QString("IF LOF(#2) > 0 THEN PRINT INPUT$(1, #2)"));
    // The copy cuts by these lengths plus one for the line feed, 46 after a get and 40 after a
    // click. Changing a line's wording moves the place of the cut.
    QCOMPARE(BoardTerminals::getLine(2).size(), 45);
    QCOMPARE(BoardTerminals::clickLine(2).size(), 39);
    QCOMPARE(BoardTerminals::closeLine(2), QString("CLOSE #2"));

    // Each read goes out with a line feed after emptying the buffer, on its own port's timer.
    m_t->receiveBuffer()->setText("stale");
    timer("Timer6")->setInterval(Never);
    timer("Timer9")->setInterval(Never);
    press("Ser1Get1");
    QVERIFY(timer("Timer6")->isActive() && !timer("Timer9")->isActive());
    QVERIFY(!m_t->receiveBuffer()->text().contains("stale"));
    // Stopped by hand, so that a running Timer6 after the click could only have been started by
    // the click.
    timer("Timer6")->stop();
    clickInPane(2);
    QVERIFY(timer("Timer9")->isActive() && !timer("Timer6")->isActive());
    const QByteArray expected = "IF LOC(#1) > 0 THEN PRINT INPUT$(LOC(#1), #1)\n"
                                "IF LOF(#2) > 0 THEN PRINT INPUT$(1, #2)\n";
    QCOMPARE(receivedAfter(expected), expected);
}

void TestComTerminals::startsKeepAStretchedPeriod_data()
{
    QTest::addColumn<QString>("timerName");
    QTest::addColumn<QString>("action");
    QTest::newRow("open 1") << "Timer6"
                            << "OpenSerial1";
    QTest::newRow("get 1") << "Timer6"
                           << "Ser1Get1";
    QTest::newRow("click 1") << "Timer6"
                             << "click 1";
    QTest::newRow("open 2") << "Timer9"
                            << "OpenSerial2";
    QTest::newRow("get 2") << "Timer9"
                           << "Ser2Get1";
    QTest::newRow("click 2") << "Timer9"
                             << "click 2";
}

void TestComTerminals::startsKeepAStretchedPeriod()
{
    QFETCH(QString, timerName);
    QFETCH(QString, action);
    QTimer *t = timer(timerName);
    // Different from the period init set: 4 * 600000 + 600000 = 3000000. A start that brought its
    // own period, or put back the usual one, would show.
    const int stretched = 4 * t->interval() + Never;
    t->setInterval(stretched);
    if (action.startsWith("click"))
        clickInPane(action.back().digitValue());
    else
        press(action);
    QVERIFY(t->isActive());
    QCOMPARE(t->interval(), stretched);
    // Within a second of the full period: the action began it anew.
    QVERIFY(t->remainingTime() > stretched - 1000);
}

void TestComTerminals::getCopiesWhatTheBoardPortReceived_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("COM1 one line") << 1 << QByteArray("hello world") << "hello world";
    QTest::newRow("COM2 one line") << 2 << QByteArray("from two") << "from two";
    // The receive route drops carriage returns, as for every answer.
    QTest::newRow("COM1 line breaks") << 1 << QByteArray("one\r\ntwo") << "one\ntwo";
    QTest::newRow("COM2 a single byte") << 2 << QByteArray("x") << "x";
}

void TestComTerminals::getCopiesWhatTheBoardPortReceived()
{
    QFETCH(int, port);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const PortNames n = names(port);
    openPort(port);
    // The simulated port reports how many bytes it took; fewer would make the later comparison
    // meaningless.
    QCOMPARE(m_sim->feedCom(port, bytes), int(bytes.size()));
    press(n.get);
    copyWhenAnswered(port, BoardTerminals::getLine(port));
    QCOMPARE(term(port)->toPlainText(), shown);
    QCOMPARE(m_t->receiveBuffer()->text(), QString());
    // The board has really read the bytes out of its port, so a second read cannot bring them
    // again.
    QVERIFY(m_sim->com(port).waiting.isEmpty());
    // Both ports share the receive buffer, so the other pane is checked for text that went to the
    // wrong one.
    QCOMPARE(term(port == 1 ? 2 : 1)->toPlainText(), QString());

    // A second read adds to the pane.
    m_sim->feedCom(port, "+more");
    press(n.get);
    copyWhenAnswered(port, BoardTerminals::getLine(port));
    QCOMPARE(term(port)->toPlainText(), shown + "+more");
}

void TestComTerminals::getWithNothingWaitingAddsNothing()
{
    openPort(1);
    press("Ser1Get1");
    // The answer is the echo, its line break and the prompt: 48 characters.
    QVERIFY(board().waitFor([&] { return m_t->receiveBuffer()->text().size() == 48; }, 10000));
    copyWhenAnswered(1, BoardTerminals::getLine(1));
    // A cut takes 46 characters from the front and 3 from the end, 49 in all; the 48 here leave
    // nothing to add.
    QCOMPARE(term(1)->toPlainText(), QString());
}

void TestComTerminals::nothingIsCopiedWhileThePortIsClosed()
{
    // The board answers a read of a closed port with an error, which waits in the buffer.
    press("Ser1Get1");
    QVERIFY(board().waitFor([&] { return answered(BoardTerminals::getLine(1)); }, 10000));
    QVERIFY(m_t->receiveBuffer()->text().contains(SimApplets::notOpenError()));
    QTimer *t = timer("Timer6");
    int ticks = 0;
    {
        QObject counter;
        // The counter object is the connection's context, so the connection ends with the block
        // and the later ticks are not counted.
        connect(t, &QTimer::timeout, &counter, [&ticks] { ++ticks; });
        t->setInterval(10);
        // By the third tick the first two have been handled completely, in whatever order the
        // timer's slots run.
        QVERIFY(board().waitFor([&ticks] { return ticks >= 3; }, 10000));
        t->setInterval(Never);
    }
    // While the port is closed a tick does nothing: it neither copies, nor empties the buffer, nor
    // stops the timer.
    QVERIFY(t->isActive());
    QCOMPARE(term(1)->toPlainText(), QString());
    QVERIFY(m_t->receiveBuffer()->text().contains(SimApplets::notOpenError()));

    // The open restarts the idle timer, and its tick cuts whatever the buffer then holds.
    press("OpenSerial1");
    copyWhenAnswered(1, terminals()->openLine(1));
    // The buffer still begins with the echo of the get line, 45 characters and a line feed. The
    // cut of 46 takes just that, so the error comes first in the pane, with the rest of the buffer
    // after it.
    QVERIFY(term(1)->toPlainText().startsWith(SimApplets::notOpenError()));
    QCOMPARE(m_t->receiveBuffer()->text(), QString());
}

void TestComTerminals::clickReadsOneByteAtATime_data()
{
    QTest::addColumn<int>("port");
    QTest::newRow("COM1") << 1;
    QTest::newRow("COM2") << 2;
}

void TestComTerminals::clickReadsOneByteAtATime()
{
    QFETCH(int, port);
    openPort(port);
    m_sim->feedCom(port, "AB");
    TextArea *pane = term(port);
    const QString click = BoardTerminals::clickLine(port);
    clickInPane(port);
    copyWhenAnswered(port, click);
    // Only the first of the two waiting bytes: the click line reads one, and B stays in the port
    // for the next click.
    QCOMPARE(pane->toPlainText(), QString("A"));
    clickInPane(port);
    copyWhenAnswered(port, click);
    QCOMPARE(pane->toPlainText(), QString("AB"));
    // With nothing waiting the board prints an empty line, and nothing is added.
    clickInPane(port);
    copyWhenAnswered(port, click);
    QCOMPARE(pane->toPlainText(), QString("AB"));

    // A get after clicks is cut by its own, longer echo again.
    m_sim->feedCom(port, "CDE");
    press(names(port).get);
    copyWhenAnswered(port, BoardTerminals::getLine(port));
    QCOMPARE(pane->toPlainText(), QString("ABCDE"));

    // The press still reaches the pane: the caret goes where the user clicked.
    pane->moveCaretToEnd();
    // The caret was moved to the end first, so finding it at 0 shows that the click itself placed
    // it.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->cursorRect(0).center());
    QCOMPARE(pane->caretPosition(), 0);
}

void TestComTerminals::terminalCut_data()
{
    QTest::addColumn<bool>("afterClick");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("appended");
    // 46 characters with the line feed; the click echo below has 40. The rows add an answer and a
    // prompt to these, or stop short of them.
    const QString get = BoardTerminals::getLine(1) + '\n';
    const QString click = BoardTerminals::clickLine(1) + '\n';
    QTest::newRow("get answer") << false << get + "data\n> "
                                << "data";
    // The shortest get answer that adds anything: 46 of echo, 1 of data and 3 for the line feed
    // and prompt.
    QTest::newRow("get, 50 characters") << false << get + "d\n> "
                                        << "d";
    QTest::newRow("get, 49 characters") << false << get + "\n> "
                                        << "";
    QTest::newRow("get, 48 characters") << false << get + "> "
                                        << "";
    // From here on the buffer is shorter than the parts to be cut. The copy must add nothing, and
    // still empty the buffer and stop the timer.
    QTest::newRow("get, 47 characters") << false << get + ">"
                                        << "";
    QTest::newRow("get, 46 characters") << false << get << "";
    QTest::newRow("empty") << false << ""
                           << "";
    QTest::newRow("click answer") << true << click + "Q\n> "
                                  << "Q";
    // 40 characters of echo and 3 at the end use up all 43.
    QTest::newRow("click, nothing read") << true << click + "\n> "
                                         << "";
    QTest::newRow("click, short") << true << "IF"
                                  << "";
}

void TestComTerminals::terminalCut()
{
    QFETCH(bool, afterClick);
    QFETCH(QString, buffer);
    QFETCH(QString, appended);
    timer("Timer6")->setInterval(Never);
    // The tick copies only with this button on. setChecked switches it without a click, so the
    // test needs no answer to an OPEN line.
    ctl<QPushButton>("OpenSerial1")->setChecked(true);
    // Text already in the pane shows that the copy appends and does not replace.
    term(1)->setPlainText("before:");
    // The last read decides which echo length the next cut uses, so the row's kind of read is made
    // first.
    if (afterClick)
        clickInPane(1);
    else
        press("Ser1Get1");
    // Set after the read, which empties the buffer itself. The tick's method is called right after
    // it, with no event loop in between, so the board's real answer does not mix in.
    m_t->receiveBuffer()->setText(buffer);
    terminals()->Timer6_Action();
    QCOMPARE(term(1)->toPlainText(), "before:" + appended);
    QCOMPARE(m_t->receiveBuffer()->text(), QString());
    QVERIFY(!timer("Timer6")->isActive());
}

void TestComTerminals::openAfterAClickCutsAsAGet()
{
    timer("Timer6")->setInterval(Never);
    // Leaves the cut set for a click's echo, which the open has to undo.
    clickInPane(1);
    auto *open = ctl<QPushButton>("OpenSerial1");
    open->setChecked(false);
    press("OpenSerial1"); // switched on: its copy reads what the get rule expects
    QVERIFY(open->isChecked());
    term(1)->setPlainText("before:");
    // With the click's cut of 40 still in force, the last six characters of the 46 would stay, and
    // the pane would get ", #1)", a line break and then the data.
    m_t->receiveBuffer()->setText(BoardTerminals::getLine(1) + "\ndata\n> ");
    terminals()->Timer6_Action();
    QCOMPARE(term(1)->toPlainText(), QString("before:data"));
}

void TestComTerminals::sendLine_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("leftOut");
    QTest::newRow("COM1") << 1 << "hello"
                          << "PRINT #1, \"hello\"" << 0;
    QTest::newRow("COM2 empty") << 2 << ""
                                << "PRINT #2, \"\"" << 0;
    // Each quote closes the string, adds CHR$(34) and opens the string again, so a quote at the
    // end leaves an empty string behind it.
    QTest::newRow("COM1 quotes") << 1 << "say \"hi\""
                                 << "PRINT #1, \"say \" + CHR$(34) + \"hi\" + CHR$(34) + \"\"" << 0;
    QTest::newRow("COM2 a lone quote") << 2 << "\""
                                       << "PRINT #2, \"\" + CHR$(34) + \"\"" << 0;
    // Line breaks are dropped as well, since one would end the line early at the board's prompt,
    // but they do not count as left out.
    QTest::newRow("COM1 pasted line breaks") << 1 << "one\r\ntwo\nthree\r"
                                             << "PRINT #1, \"onetwothree\"" << 0;
    QTest::newRow("COM2 colons and blanks") << 2 << " a : b "
                                            << "PRINT #2, \" a : b \"" << 0;
    // Keys to the board inside its line: the break, an escape sequence, NUL, Tab, DEL.
    QTest::newRow("COM1 keys") << 1
                               << QString("a") + QChar(3) + QChar(27) + "[A" + QChar(0) + "\t" +
                                      QChar(127) + "b"
                               << "PRINT #1, \"a[Ab\"" << 5;
    // These codes exist in Latin-1 and would go out as single bytes, so they have to be taken out
    // by their range: three are counted.
    QTest::newRow("COM2 0x80 to 0x9F")
        << 2 << QString("x") + QChar(0x80) + QChar(0x85) + QChar(0x9F) + "y"
        << "PRINT #2, \"xy\"" << 3;
    // Curly quotes are quotes too, and must not end the string either.
    QTest::newRow("COM1 typographic")
        << 1
        << QString("5") + QChar(0x20AC) + " " + QChar(0x2013) + " " + QChar(0x201C) + "ok" +
               QChar(0x201D) + " " + QChar(0xE9)
        << QString("PRINT #1, \"5 - \" + CHR$(34) + \"ok\" + CHR$(34) + \" ") + QChar(0xE9) + "\""
        << 1;
}

void TestComTerminals::sendLine()
{
    QFETCH(int, port);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(int, leftOut);
    const PortNames n = names(port);
    m_t->receiveBuffer()->setText("kept");
    ctl<QLineEdit>(n.field)->setText(text);
    press(n.send);
    const QByteArray expected = line.toLatin1() + '\n';
    QCOMPARE(receivedAfter(expected), expected);
    // The field keeps what was typed, including the characters that were not sent.
    QCOMPARE(ctl<QLineEdit>(n.field)->text(), text);
    QVERIFY(m_t->receiveBuffer()->text().startsWith("kept"));
    // A send starts no copy, so its answer stays in the receive buffer and does not reach the
    // pane.
    QVERIFY(!timer(n.timer)->isActive());
    // What could not go is said, by its count and field.
    if (leftOut == 0) {
        QVERIFY(!leftOutNotice());
    } else {
        QVERIFY(leftOutNotice());
        // arg() fills the lowest marker first, so the port goes to %1 although %2 stands before
        // it: port 1 with 5 left out gives "5 characters of the Serial 1 text to send".
        const QString start = QString(leftOut == 1 ? "1 character of the Serial %1 text to send"
                                                   : "%2 characters of the Serial %1 text to send")
                                  .arg(port)
                                  .arg(leftOut);
        QVERIFY2(leftOutNotice()->text().startsWith(start), qPrintable(leftOutNotice()->text()));
    }
}

// The column "sent" is what the board's port puts out after running the line. PRINT ends it with
// CR LF, so an empty text still sends two bytes.
void TestComTerminals::sendTextReachesTheBoardPortAsTyped_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("plain") << 1 << "hello" << QByteArray("hello\r\n");
    QTest::newRow("quotes") << 2 << "say \"hi\", \"x\"" << QByteArray("say \"hi\", \"x\"\r\n");
    // If the typed quote ended the string, the board would run the rest as a statement of its own;
    // here it all comes out of the port as text.
    QTest::newRow("quote and colon")
        << 1 << "\": PRINT 1 : \"" << QByteArray("\": PRINT 1 : \"\r\n");
    QTest::newRow("empty") << 2 << "" << QByteArray("\r\n");
    QTest::newRow("keys left out")
        << 1 << QString("a") + QChar(3) + QChar(27) + "b\t" << QByteArray("ab\r\n");
    QTest::newRow("0x85 left out") << 2 << QString("x") + QChar(0x85) + "y" << QByteArray("xy\r\n");
    // Typographic characters with a plain counterpart are replaced, not dropped: the long dash
    // becomes "-" and the single ellipsis character three full stops.
    QTest::newRow("curly quotes and dashes")
        << 1
        << QString(QChar(0x201C)) + "hi" + QChar(0x201D) + " " + QChar(0x2014) + " " + QChar(0x2026)
        << QByteArray("\"hi\" - ...\r\n");
    // The euro sign has no Latin-1 code and is dropped, while the accented letter goes out as its
    // one byte, E9.
    QTest::newRow("beyond Latin-1 left out")
        << 2 << QString(QChar(0x20AC)) + "5 " + QChar(0xE9) << QByteArray("5 \xE9\r\n");
}

void TestComTerminals::sendTextReachesTheBoardPortAsTyped()
{
    QFETCH(int, port);
    QFETCH(QString, text);
    QFETCH(QByteArray, sent);
    // The port has to be open on the board, or PRINT would have nowhere to send the text.
    openPort(port);
    ctl<QLineEdit>(names(port).field)->setText(text);
    press(names(port).send);
    QVERIFY(board().waitFor([&] { return !m_sim->com(port).transmitted.isEmpty(); }));
    QCOMPARE(m_sim->com(port).transmitted, sent);
    // No error either: the board ran the one line and printed only its prompt.
    QVERIFY(board().waitFor([&] { return answered(terminals()->sendLine(port)); }, 10000));
    QVERIFY(!m_t->receiveBuffer()->text().contains("Error"));
}

void TestComTerminals::clearEmptiesOnlyItsOwnPane()
{
    term(1)->setPlainText("one");
    term(2)->setPlainText("two");
    timer("Timer6")->setInterval(Never);
    press("Ser1Get1");
    // Waits for the get line and then forgets it, so that the last comparison sees only what the
    // clear buttons send.
    QVERIFY(board().waitForReceived(BoardTerminals::getLine(1).toLatin1() + '\n'));
    board().clearReceived();
    press("ClearScrollbackButton112");
    QCOMPARE(term(1)->toPlainText(), QString());
    QCOMPARE(term(2)->toPlainText(), QString("two"));
    // Clearing the pane does not cancel a copy under way: the answer to the get can still be
    // added.
    QVERIFY(timer("Timer6")->isActive());
    press("ClearScrollbackButton111");
    QCOMPARE(term(2)->toPlainText(), QString());
    // Gives a line sent by mistake the time to arrive before the check that nothing was sent.
    QTest::qWait(50);
    QCOMPARE(board().received(), QByteArray());
}

// Supplies main() and runs the private slots. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestComTerminals)
#include "tst_comterminals.moc"
