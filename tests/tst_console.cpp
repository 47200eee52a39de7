#include "support/LinkProbe.h"
#include "support/TestShard.h"
#include "support/TestWindow.h"

#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "link/ProvisionalMark.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/DisplayLines.h"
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
    void keyBeyondLatin1IsLeftOutAndSaidSo();
    void arrowAndEditingKeysGoOutAsSequences_data();
    void arrowAndEditingKeysGoOutAsSequences();
    void ctrlCBreaksUnlessTextIsSelected_data();
    void ctrlCBreaksUnlessTextIsSelected();
    void wordsAreSelectedWithCtrlShiftAndCopied();
    void typedKeyRepaintsOnlyItsLine();
    void caretShowsOnceAfterALineEnd();
    void pastedTextIsTyped_data();
    void pastedTextIsTyped();

    void echoesDueAreDroppedInOrderOnly_data();
    void echoesDueAreDroppedInOrderOnly();
    void echoThatArrivesOnAnotherPageIsNotDroppedLater();
    void keyTypedWhileThePortIsClosedArmsNothing();

    void backspaceEchoPutsTheCaretBack();
    void backspaceOnAnEmptyConsoleKeepsItEmpty();
    void typedKeyGoesWhereTheBoardsCursorIs();
    void typedKeyShowsAfterOutputNotShownYet();
    void consoleLineFollowsTheBoardsLine_data();
    void consoleLineFollowsTheBoardsLine();
    void backspaceTypedWhileTheBoardPrintsTakesNothing();
    void boardOutputOnItsLastLine_data();
    void boardOutputOnItsLastLine();

    void clearScreenDetector_data();
    void clearScreenDetector();
    void clearScreenStateSurvivesAPageChange();
    void clearScrollbackEmptiesOnlyTheConsole();
    void consoleEmptiedElsewhereDropsOutputNotShownYet();
    void textCutFromTheConsoleIsOnlyCopied();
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
    ReceivePane *buffer() { return m_t->receiveBuffer(); }
    // Sends bytes and waits until they have all been through the console.
    bool sendAndWait(const QByteArray &bytes);
    QString consoleLastLine() { return consoleText(w()).section('\n', -1); }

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
    ReceivePane *hex = w().session().trafficWindow()->hexBuffer();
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
    console(w())->setEchoWait(60000); // however slowly this machine runs
    typeText(w(), "print 1");
    type(w(), Qt::Key_Return, Qt::NoModifier, "\r");
    QVERIFY(board().waitForReceived("\r"));
    QVERIFY(board().waitFor([&] { return buffer()->text().endsWith("> "); }));
    settle();

    QCOMPARE(board().received(), QByteArray("print 1\r")); // Return is CR alone
    // The echo of every key was dropped; the board's CR LF leaves its LF, the answer follows.
    QCOMPARE(buffer()->text(), QString("\n1\n> "));
    // The line ends where the board ends it, once.
    QCOMPARE(consoleText(w()), QString("print 1\n1\n> "));
    QCOMPARE(w().session().state.antiecho, 0);
    QVERIFY(console(w())->echoesDue().isEmpty());
}

void TestConsole::keysThatAreNotTyping_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ctrl+X cuts") << int(Qt::Key_X) << int(Qt::ControlModifier) << "\x18";
    QTest::newRow("Ctrl+A selects") << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01";
    QTest::newRow("Ctrl+V pastes nothing") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16";
    QTest::newRow("Shift+Left selects") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << "";
    QTest::newRow("Ctrl+End scrolls") << int(Qt::Key_End) << int(Qt::ControlModifier) << "";
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << "";
}

void TestConsole::keysThatAreNotTyping()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    area()->setPlainText("abc");
    QApplication::clipboard()->clear();
    type(w(), key, Qt::KeyboardModifiers(modifiers), text);
    settle();
    QCOMPARE(area()->toPlainText(), QString("abc"));
    QCOMPARE(board().received(), QByteArray());
    QCOMPARE(w().session().trafficWindow()->bufferOut()->text(), QString());
    QCOMPARE(w().session().state.antiecho, 0);
}

void TestConsole::controlKeysGoOutAsTheirCharacters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("console");
    // A control key shows only through what the board does with it, and no echo is awaited.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b"
                            << "";
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02"
                            << "";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "\b"
                               << "";
    // A character shows only once the board has echoed it.
    QTest::newRow("Latin-1 letter") << int(Qt::Key_Eacute) << 0 << QString(QChar(0xE9)) << "";
}

void TestConsole::controlKeysGoOutAsTheirCharacters()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, console);
    board().setSilent(true);
    type(w(), key, Qt::KeyboardModifiers(modifiers), text);
    // Only a character's echo is awaited.
    QCOMPARE(w().session().state.antiecho, key == Qt::Key_Eacute ? 1 : 0);
    QVERIFY(board().waitForBytes(1));
    settle();
    QCOMPARE(board().received(), text.toLatin1());
    QCOMPARE(consoleText(w()), console);
}

void TestConsole::keyBeyondLatin1IsLeftOutAndSaidSo()
{
    // Its UTF-8 bytes would be keys to the board (0x82 Left, 0xAC ...): nothing goes out, and
    // the user is told.
    QVERIFY(sendAndWait("> "));
    type(w(), Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)));
    QTRY_VERIFY_WITH_TIMEOUT(w().findChild<QWidget *>(Console::KeysLeftOutNotice), 5000);
    typeText(w(), "x");
    QVERIFY(board().waitFor([&] { return consoleText(w()) == "> x"; }));
    QCOMPARE(board().received(), QByteArray("x"));
    QCOMPARE(w().session().state.antiecho, 0);
}

void TestConsole::arrowAndEditingKeysGoOutAsSequences_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << QByteArray("\x1b[A");
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << QByteArray("\x1b[B");
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << QByteArray("\x1b[C");
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << QByteArray("\x1b[D");
    QTest::newRow("keypad Left") << int(Qt::Key_Left) << int(Qt::KeypadModifier)
                                 << QByteArray("\x1b[D");
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << QByteArray("\x1b[1~");
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << QByteArray("\x1b[2~");
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << QByteArray("\x1b[3~");
    QTest::newRow("End") << int(Qt::Key_End) << 0 << QByteArray("\x1b[4~");
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << QByteArray("\x1b[5~");
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << QByteArray("\x1b[6~");
}

void TestConsole::arrowAndEditingKeysGoOutAsSequences()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, bytes);
    QVERIFY(sendAndWait("> abc"));
    board().setSilent(true);
    // Delete's text as the toolkit reports it; the key, not the text, decides.
    type(w(), key, Qt::KeyboardModifiers(modifiers), key == Qt::Key_Delete ? "\x7f" : "");
    QVERIFY(board().waitForBytes(int(bytes.size())));
    settle();
    QCOMPARE(board().received(), bytes);
    QCOMPARE(w().session().trafficWindow()->bufferOut()->text(),
             QString::fromLatin1(bytes) + " 1B\r");
    // Only the board's answer moves or changes anything in the console.
    QCOMPARE(consoleText(w()), QString("> abc"));
    QCOMPARE(area()->caretPosition(), 5);
    QCOMPARE(w().session().state.antiecho, 0);
}

void TestConsole::ctrlCBreaksUnlessTextIsSelected_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("nothing selected: break") << false << QByteArray("\x03") << "before";
    QTest::newRow("selection: copy") << true << QByteArray() << "> abc";
}

void TestConsole::ctrlCBreaksUnlessTextIsSelected()
{
    QFETCH(bool, selected);
    QFETCH(QByteArray, sent);
    QFETCH(QString, clipboard);
    QVERIFY(sendAndWait("> abc"));
    QCOMPARE(consoleText(w()), QString("> abc"));
    board().setSilent(true);
    QApplication::clipboard()->setText("before");
    if (selected)
        area()->selectAll();
    type(w(), Qt::Key_C, Qt::ControlModifier, "\x03");
    settle();
    QCOMPARE(board().received(), sent);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(consoleText(w()), QString("> abc"));
}

void TestConsole::wordsAreSelectedWithCtrlShiftAndCopied()
{
    QVERIFY(sendAndWait("10 PRINT x_1\r\n> run it"));
    QCOMPARE(consoleText(w()), QString("10 PRINT x_1\n> run it"));
    board().setSilent(true);
    // From the end: back over "it" and "run", then forward again over "run ".
    type(w(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, "");
    type(w(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, "");
    type(w(), Qt::Key_C, Qt::ControlModifier, "\x03");
    QCOMPARE(QApplication::clipboard()->text(), QString("run it"));
    area()->setCaretPosition(3);
    type(w(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "");
    type(w(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "");
    type(w(), Qt::Key_C, Qt::ControlModifier, "\x03");
    QCOMPARE(QApplication::clipboard()->text(), QString("PRINT x_1"));
    settle();
    QCOMPARE(board().received(), QByteArray()); // selecting and copying is not typing
}

namespace
{
// What a widget painted, added up.
class PaintProbe : public QObject
{
  public:
    explicit PaintProbe(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};
} // namespace

void TestConsole::typedKeyRepaintsOnlyItsLine()
{
    // A full console, the view at its end: what changes is the prompt's line, and only that
    // line is drawn again, not the whole view.
    QByteArray lines;
    for (int i = 0; i < 60; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    QVERIFY(QTest::qWaitForWindowExposed(&m_t->window()));
    QVERIFY(sendAndWait(lines + "> "));
    QCOMPARE(consoleText(w()).section('\n', -1), QString("> "));
    PaintProbe probe(area()->viewport());
    area()->viewport()->update();
    QTRY_VERIFY_WITH_TIMEOUT(!probe.painted.isEmpty(), 5000);
    probe.painted = QRegion();
    const QRect prompt = area()->cursorRect(area()->caretPosition());
    typeText(w(), "x");
    QVERIFY(board().waitForReceived("x"));
    QVERIFY(board().waitFor([&] { return console(w())->echoesDue().isEmpty(); }));
    QCOMPARE(consoleText(w()).section('\n', -1), QString("> x"));
    QTRY_VERIFY_WITH_TIMEOUT(probe.painted.contains(prompt.center()), 5000);
    QVERIFY2(probe.painted.boundingRect().height() <= 2 * prompt.height(),
             qPrintable(QString::number(probe.painted.boundingRect().height())));
}

void TestConsole::caretShowsOnceAfterALineEnd()
{
    // The board's cursor at the start of a new line: the caret is there, not also at the end of
    // the line before.
    QVERIFY(QTest::qWaitForWindowExposed(&m_t->window()));
    m_t->window().activateWindow();
    area()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(area()->hasFocus(), 5000);
    QVERIFY(sendAndWait("abc\r\n"));
    QCOMPARE(consoleText(w()), QString("abc\n"));
    QCOMPARE(area()->caretPosition(), 4);
    const QImage image = area()->viewport()->grab().toImage();
    const QColor background = area()->palette().color(QPalette::Base);
    const auto inked = [&](const QRect &caret) {
        for (int y = caret.top(); y <= caret.bottom(); ++y) {
            if (image.pixelColor(caret.left(), y) != background)
                return true;
        }
        return false;
    };
    QVERIFY(inked(area()->cursorRect(4)));
    QVERIFY(!inked(area()->cursorRect(3)));
}

void TestConsole::pastedTextIsTyped_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("Ctrl+V") << false;
    QTest::newRow("Edit > Paste") << true;
}

void TestConsole::pastedTextIsTyped()
{
    QFETCH(bool, menu);
    QVERIFY(sendAndWait("> "));
    QApplication::clipboard()->setText("print 9\nprint 8\r\n");
    if (menu)
        area()->paste(); // what the menu item does with the console focused
    else
        type(w(), Qt::Key_V, Qt::ControlModifier, "\x16");
    // Each line end is a Return; the text shows as typed, once, and the board runs both lines.
    QVERIFY(board().waitForReceived("print 9\rprint 8\r"));
    QVERIFY(board().waitFor([&] { return board().commands().size() == 2; }));
    QCOMPARE(board().commands(), QStringList({"print 9", "print 8"}));
    QVERIFY(board().waitFor([&] { return buffer()->text().count("> ") == 3; }));
    settle();
    QCOMPARE(consoleText(w()), QString("> print 9\n9\n> print 8\n8\n> "));
    QVERIFY(w().session().trafficWindow()->bufferOut()->text().startsWith("p 70\rr 72\r"));
}

void TestConsole::echoesDueAreDroppedInOrderOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("fromBoard");
    QTest::addColumn<QString>("console");
    QTest::addColumn<QString>("received");

    // A typed key becomes console text as its echo comes, which the receive buffer leaves out.
    QTest::newRow("two keys before the first echo") << "ab" << QByteArray("ab") << "ab"
                                                    << "";
    QTest::newRow("echoes, then output") << "ab" << QByteArray("ab\r\nok") << "ab\nok"
                                         << "\nok";
    // The board was printing: its output and the late echo show as they came, and are kept.
    QTest::newRow("key typed while the board prints") << "x" << QByteArray("hello x") << "hello x"
                                                      << "hello x";
    QTest::newRow("second key swallowed by the board") << "ab" << QByteArray("a>") << "a>"
                                                       << ">";
}

void TestConsole::echoesDueAreDroppedInOrderOnly()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, fromBoard);
    QFETCH(QString, console);
    QFETCH(QString, received);
    board().setEcho(false);
    LinkProbe::console(w())->setEchoWait(60000); // however slowly this machine runs
    typeText(w(), typed);
    QCOMPARE(w().session().state.antiecho, 1); // readable as a flag while echoes are due

    for (const char c : fromBoard) { // one read per byte, as a slow board sends
        board().send(QByteArray(1, c));
        settle(20);
    }
    QVERIFY(board().waitFor([&] { return buffer()->text() == received; }));
    settle();
    QCOMPARE(consoleText(w()), console);
    QCOMPARE(buffer()->text(), received);
    QCOMPARE(w().session().state.antiecho, 0);
}

void TestConsole::echoThatArrivesOnAnotherPageIsNotDroppedLater()
{
    board().setEcho(false);
    console(w())->setEchoWait(60000);
    typeText(w(), "a");
    m_t->showPage(2);
    board().send("a");
    QVERIFY(board().waitFor([&] { return buffer()->text() == "a"; }));
    QCOMPARE(w().session().state.antiecho, 1); // still due as far as the console knows

    m_t->showPage(0);
    QVERIFY(sendAndWait("z"));
    QCOMPARE(consoleText(w()), QString("z")); // the echo went to the other page's route
    QCOMPARE(buffer()->text(), QString("az"));
    QCOMPARE(w().session().state.antiecho, 0);
}

void TestConsole::keyTypedWhileThePortIsClosedArmsNothing()
{
    // Nothing shows as if taken, and the user is told once.
    m_t = std::make_unique<TestWindow>(false);
    const auto notices = [&] { return w().findChildren<QWidget *>(Console::NoPortNotice).size(); };
    typeText(w(), "ab");
    type(w(), Qt::Key_F1, Qt::NoModifier, "");
    QApplication::clipboard()->setText("print 1\n");
    area()->paste();
    QCOMPARE(w().session().state.antiecho, 0);
    QCOMPARE(console(w())->mark()->text(), QString());
    QCOMPARE(w().session().trafficWindow()->bufferOut()->text(), QString());
    QCOMPARE(notices(), 1);

    w().OpenSerial_Action();
    QVERIFY(w().serial()->isOpen());
    QVERIFY(sendAndWait("b"));
    QCOMPARE(consoleText(w()), QString("b"));
    QCOMPARE(buffer()->text(), QString("b"));
    QCOMPARE(board().received(), QByteArray());
    // Once more after the port has been open.
    w().serial()->close();
    typeText(w(), "c");
    QCOMPARE(notices(), 2);
}

void TestConsole::backspaceEchoPutsTheCaretBack()
{
    console(w())->setEchoWait(60000);
    typeText(w(), "ab");
    QVERIFY(board().waitForReceived("ab"));
    settle();
    type(w(), Qt::Key_Backspace, Qt::NoModifier, "\b");
    QCOMPARE(w().session().state.cursorpos, 2);
    // The board erases with BS, blank, BS: the first is its echo, the blank shows, the second
    // BS takes it back and puts the caret where the erased character stood.
    QVERIFY(board().waitForReceived("ab\b"));
    QVERIFY(board().waitFor([&] { return buffer()->text() == "\b \b"; }));
    settle();
    QCOMPARE(consoleText(w()), QString("a"));
    QCOMPARE(area()->caretPosition(), 1);
    QCOMPARE(w().session().trafficWindow()->hexBuffer()->text(), QString("8 20 8 "));
}

void TestConsole::backspaceOnAnEmptyConsoleKeepsItEmpty()
{
    QVERIFY(sendAndWait("\b\b"));
    QCOMPARE(consoleText(w()), QString());
    QCOMPARE(area()->caretPosition(), 0);
    QVERIFY(sendAndWait("ok"));
    QCOMPARE(consoleText(w()), QString("ok"));
}

void TestConsole::typedKeyGoesWhereTheBoardsCursorIs()
{
    QVERIFY(sendAndWait("hello\r\n> ab"));
    QCOMPARE(consoleText(w()), QString("hello\n> ab")); // on screen, where the user clicks
    QTest::mouseClick(area()->viewport(), Qt::LeftButton, {}, area()->cursorRect(2).center());
    QCOMPARE(area()->caretPosition(), 2);
    console(w())->setEchoWait(60000);
    typeText(w(), "X");
    QCOMPARE(area()->caretPosition(), 10); // back at the board's cursor, the key marked there
    QCOMPARE(console(w())->mark()->text(), QString("X"));
    QVERIFY(board().waitForReceived("X"));
    QVERIFY(board().waitFor([&] { return console(w())->echoesDue().isEmpty(); }));
    QVERIFY(sendAndWait("out"));
    QCOMPARE(consoleText(w()), QString("hello\n> abXout"));
    QCOMPARE(buffer()->text(), QString("hello\n> about"));
}

void TestConsole::typedKeyShowsAfterOutputNotShownYet()
{
    // Bytes handled one after another, with no event in between, are not on screen yet; the
    // key shows after them at once, where the user sees the caret.
    Console *c = console(w());
    for (const char byte : QByteArray("> ok\b"))
        c->step(uchar(byte));
    QVERIFY(c->mirror()->isPending());
    typeText(w(), "x");
    QCOMPARE(area()->toPlainText(), QString("> ok"));
    QCOMPARE(area()->caretPosition(), 3);
    QCOMPARE(c->mark()->text(), QString("x"));
    QVERIFY(c->mark()->isVisible());
    QCOMPARE(c->mark()->pos(), area()->cursorRect(3).topLeft());
}

void TestConsole::consoleLineFollowsTheBoardsLine_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("line");
    QTest::newRow("insert after two lefts") << "print 789{L}{L}0"
                                            << "print 7089";
    QTest::newRow("backspace at an empty line") << "{B}x"
                                                << "x";
    QTest::newRow("backspace in the middle") << "hello{L}{L}{B}"
                                             << "helo";
    QTest::newRow("five backspaces over three characters") << "abc{B}{B}{B}{B}{B}"
                                                           << "";
    QTest::newRow("backspaces and new text") << "hello{B}{B}{B}lp"
                                             << "help";
    QTest::newRow("delete at the start") << "abcd{H}{D}"
                                         << "bcd";
    QTest::newRow("right, then insert") << "abc{L}{L}{R}x"
                                        << "abxc";
    QTest::newRow("home and end") << "bc{H}a{E}d"
                                  << "abcd";
    QTest::newRow("recalled line, edited") << "print 1\r{U}{B}2"
                                           << "print 2";
    QTest::newRow("blank erased in the middle") << "a b{L}{B}"
                                                << "ab";
}

void TestConsole::consoleLineFollowsTheBoardsLine()
{
    QFETCH(QString, keys);
    QFETCH(QString, line);
    QVERIFY(sendAndWait("> "));
    // The keys go out faster than the board answers them.
    board().setReplyDelay(20);
    typeScript(w(), keys);
    QTRY_COMPARE_WITH_TIMEOUT(board().line(), line, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(consoleLastLine(), "> " + line, 5000);
    settle();
    QCOMPARE(consoleLastLine(), "> " + line);
    const int column = 2 + board().lineCursor();
    QCOMPARE(console(w())->mirror()->cursorColumn(), column);
    QCOMPARE(area()->caretPosition(), consoleText(w()).size() - (line.size() + 2 - column));
    // What the board runs is what the console showed.
    typeScript(w(), "\r");
    QTRY_VERIFY_WITH_TIMEOUT(!board().commands().isEmpty() && board().commands().last() == line,
                             5000);
}

void TestConsole::backspaceTypedWhileTheBoardPrintsTakesNothing()
{
    // A running program prints and reads no line: the key leaves the output as it is.
    board().setEcho(false);
    QVERIFY(sendAndWait("printing"));
    type(w(), Qt::Key_Backspace, Qt::NoModifier, "\b");
    QVERIFY(board().waitForReceived("\b"));
    QVERIFY(sendAndWait(" more\r\n"));
    QCOMPARE(consoleText(w()), QString("printing more\n"));
    QCOMPARE(buffer()->text(), QString("printing more\n"));
}

void TestConsole::boardOutputOnItsLastLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("console");
    QTest::addColumn<int>("column");
    QTest::newRow("BS, blank, BS erases") << QByteArray("> ab\b \b") << "> a" << 3;
    QTest::newRow("BS at the line's start") << QByteArray("x\n\b\bok") << "x\nok" << 2;
    QTest::newRow("character over the cursor") << QByteArray("abc\b\bX") << "aXc" << 2;
    QTest::newRow("CR, then over the line")
        << QByteArray("PRESS ANY KEY ...\r" + QByteArray(17, ' ') + "\r10 A\r\n") << "10 A\n"
        << 0;
    QTest::newRow("erase to the end") << QByteArray("abcd\x1b[2D\x1b[K") << "ab" << 2;
    QTest::newRow("erase with a zero count") << QByteArray("abcd\b\x1b[0K") << "abc" << 3;
    QTest::newRow("left and right") << QByteArray("abcd\x1b[3D\x1b[CX") << "abXd" << 3;
    QTest::newRow("right beyond the end") << QByteArray("ab\x1b[2Cc") << "ab  c" << 5;
    QTest::newRow("line redrawn from its start")
        << QByteArray("> print 12345\r> run\x1b[K") << "> run" << 5;
    QTest::newRow("LF after a move left") << QByteArray("abc\b\b\r\nd") << "abc\nd" << 1;
    QTest::newRow("erase the whole line") << QByteArray("ab\x1b[2K") << "  " << 2;
    QTest::newRow("a long count") << QByteArray("ab\x1b[1234D") << "ab" << 0;
    // Sequences the console does not follow are left out.
    QTest::newRow("cursor up") << QByteArray("\x1b[Ax") << "x" << 1;
}

void TestConsole::boardOutputOnItsLastLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, console);
    QFETCH(int, column);
    QVERIFY(sendAndWait(bytes));
    QCOMPARE(consoleText(w()), console);
    QCOMPARE(consoleAfter(QString(), bytes), console); // the model the flood tests check by
    QCOMPARE(LinkProbe::console(w())->mirror()->cursorColumn(), column);
    QCOMPARE(buffer()->text(), stored(bytes)); // the receive buffer keeps every byte but CR
    // The next character goes where the cursor is.
    QVERIFY(sendAndWait("#"));
    QString line = console.section('\n', -1);
    line = line.left(column) + '#' + line.mid(column + 1);
    QCOMPARE(consoleLastLine(), line);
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
    // Other sequences do not arm the detector for later text (and are left out of it).
    QTest::newRow("cursor up, then Hello") << QByteArray("\x1b[AHello") << QString("Hello");
    QTest::newRow("erase line, then Just") << QByteArray("\x1b[2KJust") << QString("Just");
    QTest::newRow("colour, then H and J") << QByteArray("\x1b[31mH J\x1b[0m") << QString("H J");
    QTest::newRow("lone ESC, then [H later") << QByteArray("\x1bx[H") << QString("[H");
    // The CR acts inside the sequence, as on a terminal, which the detector does not follow:
    // the sequence goes on, and the console is not emptied.
    QTest::newRow("CR inside the sequence") << QByteArray("a\x1b[\r2J") << QString("a");
}

void TestConsole::clearScreenDetector()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, console);
    for (const QByteArray &read : bytes.split('|'))
        QVERIFY(sendAndWait(read));
    QCOMPARE(consoleText(w()), console);
    QCOMPARE(buffer()->text(), stored(bytes).remove('|')); // the receive buffer keeps it all
    QCOMPARE(w().session().state.escseq, 0);
}

void TestConsole::clearScreenStateSurvivesAPageChange()
{
    QVERIFY(sendAndWait("old\x1b["));
    QCOMPARE(w().session().state.escseq, 2);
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
    QCOMPARE(w().session().state.escseq, 2);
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

void TestConsole::textCutFromTheConsoleIsOnlyCopied()
{
    QVERIFY(sendAndWait("hello\r\n> abc"));
    QCOMPARE(consoleText(w()), QString("hello\n> abc"));
    area()->setCaretPosition(6);
    area()->setCaretPosition(10, true);
    type(w(), Qt::Key_X, Qt::ControlModifier, "\x18");
    QCOMPARE(QApplication::clipboard()->text(), QString("> ab"));
    // Only copied: the console shows the board's line as it was, and its cursor stays.
    QCOMPARE(consoleText(w()), QString("hello\n> abc"));
    QVERIFY(sendAndWait("\bX"));
    QCOMPARE(consoleText(w()), QString("hello\n> abX"));
    QCOMPARE(console(w())->mirror()->cursorColumn(), 5);
    QCOMPARE(board().received(), QByteArray());
}

void TestConsole::floodCatchesUpInSlicesAndWhole()
{
    // More than one update takes, in a replacement, appends and backspaces.
    ConsoleMirror *mirror = console(w())->mirror();
    const QString start = QString(63, 'a').append('\n').repeated(5000);
    mirror->setText(start);
    QString expected = start;
    for (int i = 0; i < 400000; ++i) {
        const char c = i % 64 == 63 ? '\n' : 'b' + i % 7;
        mirror->show(c);
        expected += QLatin1Char(c);
        if (i % 100000 == 5) { // a character taken back and written over
            mirror->show('\b');
            mirror->show('Z');
            expected.back() = 'Z';
        }
    }
    // Passes of the event loop that find the text partly shown.
    int between = 0;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this,
            [&] { between += mirror->isPending() && mirror->size() > 0; });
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
    // Shown in lines of bounded length.
    QCOMPARE(mirror->lineCount(), bytes.size() / DisplayLines::SoftBreakChars);
}

void TestConsole::backspaceRightAfterASoftBreak()
{
    // The widget shows a soft break before the 257th character of a line; erasing that
    // character takes the break with it, and the line goes on as if there had been none.
    const QString run(256, 'a');
    ConsoleMirror *mirror = console(w())->mirror();
    QVERIFY(sendAndWait(run.toLatin1() + "b"));
    mirror->flush();
    QCOMPARE(area()->toPlainText().count('\n'), 1);
    QVERIFY(sendAndWait("\b \b"));
    mirror->flush();
    QCOMPARE(consoleText(w()), run);
    QCOMPARE(area()->toPlainText(), run);
    QCOMPARE(area()->caretPosition(), 256);
    QVERIFY(sendAndWait("b\b\bcd"));
    mirror->flush();
    QCOMPARE(consoleText(w()), run.chopped(1) + "cd");
    QCOMPARE(area()->toPlainText().count('\n'), 1);
    // Written over across the break: the characters on both sides of it change.
    QVERIFY(sendAndWait("\b\b\bXYZ"));
    QCOMPARE(consoleText(w()), run.chopped(2) + "XYZ");
    QCOMPARE(area()->caretPosition(), 256 + 1);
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
    w().session().state.savemode = savemode;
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
    w().session().state.savemode = 1;
    w().serial()->write(QByteArray("list\r"));
    QVERIFY(board().waitFor([&] { return buffer()->text().endsWith("70 PRINT 7\n> "); }));
    QCOMPARE(board().received(), QByteArray("list\r  "));
    // The board blanks each prompt out from the line's start; the listing shows whole.
    QCOMPARE(consoleText(w()), "list\n" + program.join('\n') + "\n> ");
}

KELDRA_TEST_MAIN(TestConsole)
#include "tst_console.moc"
