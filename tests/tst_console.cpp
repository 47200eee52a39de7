#include "support/LinkProbe.h"
#include "support/TestWindow.h"

#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace LinkProbe;

namespace
{
void settle(int ms = 100)
{
    QTest::qWait(ms);
}
} // namespace

// The "MMBasic" page as a terminal: what typed keys put on the wire, what the board's answers
// do to the console, and the faults of the echo suppression, the clear-screen detector and the
// page prompt, mended.
class TestConsole : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void typedLineGoesOutAndItsEchoIsDropped();
    void keysThatAreNotTyping_data();
    void keysThatAreNotTyping();
    void controlKeysGoOutAsTheirCharacters_data();
    void controlKeysGoOutAsTheirCharacters();
    void pastedTextIsNotSent();

    void echoesDueAreDroppedInOrderOnly_data();
    void echoesDueAreDroppedInOrderOnly();
    void echoThatArrivesOnAnotherPageIsNotDroppedLater();
    void keyTypedWhileThePortIsClosedArmsNothing();

    void backspaceEchoPutsTheCaretBack();
    void backspaceOnAnEmptyConsoleKeepsItEmpty();
    void keyInsideEarlierTextWhileOutputGoesOnAtTheEnd();

    void clearScreenDetector_data();
    void clearScreenDetector();
    void clearScreenStateSurvivesAPageChange();
    void clearScrollbackEmptiesOnlyTheConsole();
    void consoleEmptiedElsewhereDropsOutputNotShownYet();
    void floodCatchesUpInSlicesAndWhole();
    void longRunWithoutLineFeedIsFastAndExact();
    void backspaceRightAfterASoftBreak();

    void pagePromptAnsweredOnceWhileSaving_data();
    void pagePromptAnsweredOnceWhileSaving();
    void pagedListingRunsThroughWhileSaving();

  private:
    Window1 &w() { return m_t->window(); }
    SimBoard &board() { return m_t->board(); }
    TextArea *area() { return m_t->ctl<TextArea>("TextArea1"); }
    TextPane *buffer() { return w().receiveBuffer(); }
    // Sends bytes and waits until they have all been through the console.
    bool sendAndWait(const QByteArray &bytes);

    std::unique_ptr<TestWindow> m_t;
};

void TestConsole::init()
{
    m_t = std::make_unique<TestWindow>();
}

void TestConsole::cleanup()
{
    m_t.reset();
}

bool TestConsole::sendAndWait(const QByteArray &bytes)
{
    // No echo is due, so every byte but a CR leaves its entry in the hex pane.
    TextPane *hex = w().debugWindow()->hexBuffer();
    const int expected = int(hex->text().size() + hexEntries(bytes).size());
    board().send(bytes);
    if (stored(bytes).isEmpty()) {
        settle(50);
        return true;
    }
    return board().waitFor([&] { return hex->text().size() >= expected; });
}

void TestConsole::typedLineGoesOutAndItsEchoIsDropped()
{
    typeText(w(), "print 1");
    type(w(), Qt::Key_Return, Qt::NoModifier, "\r");
    QVERIFY(board().waitForReceived("\r"));
    QVERIFY(board().waitFor([&] { return buffer()->text().endsWith("> "); }));
    settle();

    QCOMPARE(board().received(), QByteArray("print 1\r")); // Return is CR alone
    // The echo of every key was dropped; the board's CR LF leaves its LF, the answer follows.
    QCOMPARE(buffer()->text(), QString("\n1\n> "));
    // The text area put the Return's line break in itself, the board's LF adds one.
    QCOMPARE(consoleText(w()), QString("print 1\n\n1\n> "));
    QCOMPARE(w().state.antiecho, 0);
    QVERIFY(console(w())->echoesDue().isEmpty());
}

void TestConsole::keysThatAreNotTyping_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ctrl+C copies") << int(Qt::Key_C) << int(Qt::ControlModifier) << "\x03";
    QTest::newRow("Ctrl+X cuts") << int(Qt::Key_X) << int(Qt::ControlModifier) << "\x18";
    QTest::newRow("Ctrl+Z undoes") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "\x1a";
    QTest::newRow("Ctrl+A selects") << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01";
    QTest::newRow("left arrow, no text") << int(Qt::Key_Left) << 0 << "";
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << "";
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "";
}

void TestConsole::keysThatAreNotTyping()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    area()->setPlainText("abc");
    type(w(), key, Qt::KeyboardModifiers(modifiers), text);
    settle();
    QCOMPARE(board().received(), QByteArray());
    QCOMPARE(w().debugWindow()->bufferOut()->text(), QString());
    QCOMPARE(w().state.antiecho, 0);
}

void TestConsole::controlKeysGoOutAsTheirCharacters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b";
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "\b";
    QTest::newRow("Latin-1 letter") << int(Qt::Key_Eacute) << 0 << QString(QChar(0xE9));
}

void TestConsole::controlKeysGoOutAsTheirCharacters()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    board().setSilent(true);
    type(w(), key, Qt::KeyboardModifiers(modifiers), text);
    QVERIFY(board().waitForBytes(1));
    settle();
    QCOMPARE(board().received(), text.toLatin1());
    QCOMPARE(w().state.antiecho, 1);
}

void TestConsole::pastedTextIsNotSent()
{
    QApplication::clipboard()->setText("PRINT 9");
    type(w(), Qt::Key_V, Qt::ControlModifier, "\x16");
    QCOMPARE(area()->toPlainText(), QString("PRINT 9"));
    settle();
    QCOMPARE(board().received(), QByteArray());
}

void TestConsole::echoesDueAreDroppedInOrderOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("fromBoard");
    QTest::addColumn<QString>("console");
    QTest::addColumn<QString>("received");

    // Each typed key shows once through the text area's own editing.
    QTest::newRow("two keys before the first echo") << "ab" << QByteArray("ab") << "ab"
                                                    << "";
    QTest::newRow("echoes, then output") << "ab" << QByteArray("ab\r\nok") << "ab\nok"
                                         << "\nok";
    // The board was printing: nothing of its output is lost, the late echo shows.
    QTest::newRow("key typed while the board prints") << "x" << QByteArray("hello x") << "xhello x"
                                                      << "hello x";
    QTest::newRow("second key swallowed by the board") << "ab" << QByteArray("a>") << "ab>"
                                                       << ">";
}

void TestConsole::echoesDueAreDroppedInOrderOnly()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, fromBoard);
    QFETCH(QString, console);
    QFETCH(QString, received);
    board().setEcho(false);
    typeText(w(), typed);
    QCOMPARE(w().state.antiecho, 1); // readable as a flag while echoes are due

    for (const char c : fromBoard) { // one read per byte, as a slow board sends
        board().send(QByteArray(1, c));
        settle(20);
    }
    QVERIFY(board().waitFor([&] { return buffer()->text() == received; }));
    settle();
    QCOMPARE(consoleText(w()), console);
    QCOMPARE(buffer()->text(), received);
    QCOMPARE(w().state.antiecho, 0);
}

void TestConsole::echoThatArrivesOnAnotherPageIsNotDroppedLater()
{
    board().setEcho(false);
    typeText(w(), "a");
    m_t->showPage(2);
    board().send("a");
    QVERIFY(board().waitFor([&] { return buffer()->text() == "a"; }));
    QCOMPARE(w().state.antiecho, 1); // still due as far as the console knows

    m_t->showPage(0);
    QVERIFY(sendAndWait("z"));
    QCOMPARE(consoleText(w()), QString("az"));
    QCOMPARE(buffer()->text(), QString("az"));
    QCOMPARE(w().state.antiecho, 0);
}

void TestConsole::keyTypedWhileThePortIsClosedArmsNothing()
{
    m_t = std::make_unique<TestWindow>(false);
    typeText(w(), "a");
    QCOMPARE(w().state.antiecho, 0);
    QCOMPARE(w().debugWindow()->bufferOut()->text(), QString("a 61\r")); // still logged

    w().OpenSerial_Action();
    QVERIFY(w().serial()->isOpen());
    QVERIFY(sendAndWait("b"));
    QCOMPARE(consoleText(w()), QString("ab"));
    QCOMPARE(buffer()->text(), QString("b"));
    QCOMPARE(board().received(), QByteArray());
}

void TestConsole::backspaceEchoPutsTheCaretBack()
{
    typeText(w(), "ab");
    QVERIFY(board().waitForReceived("ab"));
    settle();
    type(w(), Qt::Key_Backspace, Qt::NoModifier, "\b");
    QCOMPARE(w().state.cursorpos, 2);
    // The board erases with BS, blank, BS: the first is its echo, the blank shows, the second
    // BS takes it back and puts the caret where the erased character stood.
    QVERIFY(board().waitForReceived("ab\b"));
    QVERIFY(board().waitFor([&] { return buffer()->text() == " \b"; }));
    settle();
    QCOMPARE(consoleText(w()), QString("a"));
    QCOMPARE(area()->textCursor().position(), 1);
    QCOMPARE(w().debugWindow()->hexBuffer()->text(), QString("20 8 "));
}

void TestConsole::backspaceOnAnEmptyConsoleKeepsItEmpty()
{
    QVERIFY(sendAndWait("\b\b"));
    QCOMPARE(consoleText(w()), QString());
    QCOMPARE(area()->textCursor().position(), 0);
    QVERIFY(sendAndWait("ok"));
    QCOMPARE(consoleText(w()), QString("ok"));
}

void TestConsole::keyInsideEarlierTextWhileOutputGoesOnAtTheEnd()
{
    QVERIFY(sendAndWait("hello\r\n> "));
    QCOMPARE(consoleText(w()), QString("hello\n> ")); // on screen, where the user clicks
    QTextCursor caret = area()->textCursor();
    caret.setPosition(2);
    area()->setTextCursor(caret);
    typeText(w(), "X");
    QVERIFY(board().waitForReceived("X"));
    QVERIFY(board().waitFor([&] { return console(w())->echoesDue().isEmpty(); }));
    QVERIFY(sendAndWait("out"));
    QCOMPARE(consoleText(w()), QString("heXllo\n> out"));
    QCOMPARE(buffer()->text(), QString("hello\n> out"));
}

void TestConsole::clearScreenDetector_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("console");

    QTest::newRow("ESC [ 2 J") << QByteArray("text\x1b[2J") << "";
    QTest::newRow("ESC [ H") << QByteArray("text\x1b[H") << "";
    QTest::newRow("text after the clear stays") << QByteArray("old\x1b[2J\x1b[Hnew") << "new";
    QTest::newRow("in two reads") << QByteArray("old\x1b[|2J") << "";
    QTest::newRow("ESC starts again inside a sequence") << QByteArray("a\x1b[\x1b[H") << "";
    // Other sequences do not arm the detector for later text.
    QTest::newRow("cursor up, then Hello") << QByteArray("\x1b[AHello") << QString("\x1b[AHello");
    QTest::newRow("erase line, then Just") << QByteArray("\x1b[2KJust") << QString("\x1b[2KJust");
    QTest::newRow("colour, then H and J")
        << QByteArray("\x1b[31mH J\x1b[0m") << QString("\x1b[31mH J\x1b[0m");
    QTest::newRow("lone ESC, then [H later") << QByteArray("\x1bx[H") << QString("\x1bx[H");
    QTest::newRow("CR inside the sequence") << QByteArray("a\x1b[\r2J") << QString("a\x1b[2J");
}

void TestConsole::clearScreenDetector()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, console);
    for (const QByteArray &read : bytes.split('|'))
        QVERIFY(sendAndWait(read));
    QCOMPARE(consoleText(w()), console);
    QCOMPARE(buffer()->text(), stored(bytes).remove('|')); // the receive buffer keeps it all
    QCOMPARE(w().state.escseq, 0);
}

void TestConsole::clearScreenStateSurvivesAPageChange()
{
    QVERIFY(sendAndWait("old\x1b["));
    QCOMPARE(w().state.escseq, 2);
    m_t->showPage(2);
    board().send("xyz");
    QVERIFY(board().waitFor([&] { return buffer()->text().endsWith("xyz"); }));
    m_t->showPage(0);
    QVERIFY(sendAndWait("H"));
    QCOMPARE(consoleText(w()), QString());
}

void TestConsole::clearScrollbackEmptiesOnlyTheConsole()
{
    QVERIFY(sendAndWait("line\r\n\x1b["));
    m_t->click("ClearScrollbackButton");
    QCOMPARE(consoleText(w()), QString());
    QCOMPARE(buffer()->text(), QString("line\n\x1b["));
    QCOMPARE(w().state.escseq, 2);
    settle();
    QCOMPARE(board().received(), QByteArray());
}

void TestConsole::consoleEmptiedElsewhereDropsOutputNotShownYet()
{
    // Bytes handled one after another, with no event in between, are not on screen yet.
    Console *c = console(w());
    for (const char byte : QByteArray("old"))
        c->step(uchar(byte));
    QVERIFY(c->mirror()->isPending());
    area()->clear(); // as the "New" button empties the console
    c->step('n');
    QCOMPARE(consoleText(w()), QString("n"));
}

void TestConsole::floodCatchesUpInSlicesAndWhole()
{
    // More than one update takes, in a replacement, appends and backspaces.
    ConsoleMirror *mirror = console(w())->mirror();
    const QString start = QString(63, 'a').append('\n').repeated(5000);
    mirror->setText(start);
    QString expected = start;
    for (int i = 0; i < 400000; ++i) {
        const QChar c(i % 64 == 63 ? '\n' : 'b' + i % 7);
        mirror->append(c);
        expected += c;
        if (i % 100000 == 0) {
            mirror->backspace(0);
            expected.chop(1);
        }
    }
    // Passes of the event loop that find the text partly shown.
    int between = 0;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this,
            [&] { between += mirror->isPending() && area()->document()->characterCount() > 1; });
    probe.start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!mirror->isPending(), 10000);
    QVERIFY(between > 0);
    QCOMPARE(area()->toPlainText(), expected);
}

void TestConsole::longRunWithoutLineFeedIsFastAndExact()
{
    // A loop printing without line feeds: one endless line, which the console used to lay out
    // again whole on every update.
    QByteArray bytes;
    for (int i = 0; i < 512 * 1024; ++i)
        bytes += char('a' + i % 26);
    ConsoleMirror *mirror = console(w())->mirror();
    QElapsedTimer clock;
    clock.start();
    board().send(bytes);
    QTRY_VERIFY_WITH_TIMEOUT(buffer()->text().size() == bytes.size() && !mirror->isPending(),
                             120000);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()) + " ms"));
    QCOMPARE(consoleText(w()), QString::fromLatin1(bytes));
    QCOMPARE(buffer()->text(), QString::fromLatin1(bytes));
    QVERIFY(area()->document()->blockCount() > 1); // shown in paragraphs of bounded size
}

void TestConsole::backspaceRightAfterASoftBreak()
{
    // The widget shows a soft break before the 257th character of a line; a BS takes the
    // character and the break, and the line goes on as if there had been none.
    const QString run(256, 'a');
    ConsoleMirror *mirror = console(w())->mirror();
    QVERIFY(sendAndWait(run.toLatin1() + "b"));
    mirror->flush();
    QCOMPARE(area()->toPlainText().count('\n'), 1);
    const int end = area()->document()->characterCount() - 1;
    w().state.cursorpos = end; // where a typed BS finds the caret
    QVERIFY(sendAndWait("\b"));
    mirror->flush();
    QCOMPARE(consoleText(w()), run);
    QCOMPARE(area()->toPlainText(), run);
    QCOMPARE(area()->textCursor().position(), 256);
    w().state.cursorpos = 256;
    QVERIFY(sendAndWait("\bcd"));
    mirror->flush();
    QCOMPARE(consoleText(w()), run.chopped(1) + "cd");
    QCOMPARE(area()->toPlainText().count('\n'), 1);
}

void TestConsole::pagePromptAnsweredOnceWhileSaving_data()
{
    QTest::addColumn<int>("savemode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray prompt = "10 PRINT 1\r\nPRESS ANY KEY ...";
    QTest::newRow("not saving") << 0 << prompt << QByteArray();
    QTest::newRow("saving") << 1 << prompt << QByteArray(" ");
    QTest::newRow("a CR after it") << 1 << prompt + "|\r|\r" << QByteArray(" ");
    QTest::newRow("in two reads") << 1 << QByteArray("PRESS AN|Y KEY ...") << QByteArray(" ");
    QTest::newRow("other case") << 1 << QByteArray("press any key ...") << QByteArray(" ");
    QTest::newRow("two prompts") << 1 << prompt + "|\r   \rPRESS ANY KEY ..." << QByteArray("  ");
    QTest::newRow("no prompt") << 1 << QByteArray("PRESS ANY KEY ..x") << QByteArray();
}

void TestConsole::pagePromptAnsweredOnceWhileSaving()
{
    QFETCH(int, savemode);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, answer);
    board().setSilent(true);
    w().state.savemode = savemode;
    for (const QByteArray &read : bytes.split('|'))
        QVERIFY(sendAndWait(read));
    settle();
    QCOMPARE(board().received(), answer);
}

void TestConsole::pagedListingRunsThroughWhileSaving()
{
    // The board waits at each page prompt until it gets a key; the console gives it one.
    QStringList program;
    for (int i = 1; i <= 7; ++i)
        program << QString("%1 PRINT %2").arg(i * 10).arg(i);
    board().setProgram(program);
    board().setPageLines(3);
    w().state.savemode = 1;
    w().serial()->write(QByteArray("list\r"));
    QVERIFY(board().waitFor([&] { return buffer()->text().endsWith("70 PRINT 7\n> "); }));
    QCOMPARE(board().received(), QByteArray("list\r  "));
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
