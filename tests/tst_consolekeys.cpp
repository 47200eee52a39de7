#include "support/LinkProbe.h"
#include "support/PlainTerminal.h"
#include "support/TestShard.h"
#include "support/TestWindow.h"

#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "link/PastePacer.h"
#include "link/ProvisionalMark.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/TabPanel.h"
#include "ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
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

// What a terminal with no local echo (PlainTerminal) shows for every byte the board sent.
QString plainTerminal(const QByteArray &bytes)
{
    return consoleAfter(QString(), bytes);
}

bool hasKeyByte(const QByteArray &bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && b <= 0x9F;
    });
}
} // namespace

// The console's keys as the board reads them, typed keys shown only as the board echoes them,
// and pasted text typed at the board's pace, against a board that behaves as MMBasic does:
// keys typed while a program runs echoed only at the next prompt, keys read by INKEY$ never
// echoed, bytes from 0x7F up dropped, a busy board's typed-ahead buffer of 255 bytes.
class TestConsoleKeys : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void keysOnTheWire_data();
    void keysOnTheWire();
    void tabKeepsTheFocusAndCtrlTabMovesIt();
    void pastedTextGoesAsBytesTheBoardTakes();
    void cutCopiesAndChangesNothing();

    void typedKeyShowsAsAMarkUntilItsEcho();
    void typedKeyWithNoEchoGoesAfterAWhile();
    void keysTypedWhileAProgramRunsShowWhenEchoed();
    void keyReadByInkeyIsNeverShown();
    void latin1TheLineEditorDropsDoesNotShow();
    void delayedEchoEndsAsTheBoardSentIt();
    void escapedErrorsAndPromptsEndAsTheBoardSentThem();
    void keysTypedAheadOfAnEscapedAnswerEndAsTheBoardSentThem();
    void markStandsAtTheBoardsCursor_data();
    void markStandsAtTheBoardsCursor();
    void keyTypedInsideATerminalSequenceIsNoEcho();
    void copyNeverTakesTheMark();
    void boardGoneAwayTakesTheMarkAway();
    void randomEditSequences_data();
    void randomEditSequences();

    void fortyLinePasteIntoABusyBoardArrivesWhole();
    void pasteWaitsForABusyBoard_data();
    void pasteWaitsForABusyBoard();
    void pasteIntoABoardThatDoesNotEchoWaitsAndSaysSo();
    void breakOrStopEndsAPaste_data();
    void breakOrStopEndsAPaste();
    void keysTypedDuringAPasteFollowIt();
    void longPasteKeepsUpWithTheLine();

  private:
    Window1 &w() { return m_t->window(); }
    SimBoard &board() { return m_t->board(); }
    TextArea *area() { return m_t->ctl<TextArea>("TextArea1"); }
    ProvisionalMark *mark() { return console(w())->mark(); }
    bool sendAndWait(const QByteArray &bytes);
    void paste(const QString &text);
    // The console, once it has caught up, against what a plain terminal shows for every byte
    // the board sent, and against the text expected for them.
    void verifyPlain(const QString &expected = QString());
    int notices(const char *name) { return int(w().findChildren<QMessageBox *>(name).size()); }

    std::unique_ptr<TestWindow> m_t;
};

void TestConsoleKeys::init()
{
    m_t = std::make_unique<TestWindow>();
}

void TestConsoleKeys::cleanup()
{
    m_t.reset();
}

bool TestConsoleKeys::sendAndWait(const QByteArray &bytes)
{
    board().send(bytes);
    const QByteArray all = board().transmitted();
    return board().waitFor([&] { return consoleText(w()) == plainTerminal(all); }, 5000);
}

void TestConsoleKeys::paste(const QString &text)
{
    QApplication::clipboard()->setText(text);
    type(w(), Qt::Key_V, Qt::ControlModifier, "\x16");
}

void TestConsoleKeys::verifyPlain(const QString &expected)
{
    // Everything the board sent has been shown, and no typed key shows any more. The console
    // passes through states that equal what the board had sent so far: the one expected is
    // the last.
    const auto caughtUp = [&] {
        const QString shown = consoleText(w());
        return (expected.isNull() || shown == expected) &&
               shown == plainTerminal(board().transmitted()) && mark()->text().isEmpty();
    };
    QVERIFY2(board().waitFor(caughtUp, 10000),
             qPrintable(consoleText(w()) + " | " + plainTerminal(board().transmitted()) + " | " +
                        board().received() + " | " + mark()->text()));
    settle();
    QCOMPARE(consoleText(w()), plainTerminal(board().transmitted()));
    if (!expected.isNull())
        QCOMPARE(consoleText(w()), expected);
}

void TestConsoleKeys::keysOnTheWire_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Tab completes a file name at the board's prompt.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "\t" << QByteArray("\t");
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << ""
                               << QByteArray("\t");
    // As a VT220 sends them; AUTOSAVE ends with F1 or Ctrl+Z.
    const char *const functionKeys[] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",
                                        "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                                        "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
    for (int i = 0; i < 12; ++i)
        QTest::newRow(qPrintable(QString("F%1").arg(i + 1)))
            << int(Qt::Key_F1 + i) << 0 << "" << QByteArray(functionKeys[i]);
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "\x1a"
                            << QByteArray("\x1a");
    // The control byte comes from the key, whatever text the keyboard gives with it.
    QTest::newRow("Ctrl+Y, no text")
        << int(Qt::Key_Y) << int(Qt::ControlModifier) << "" << QByteArray("\x19");
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02"
                            << QByteArray("\x02");
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << int(Qt::ControlModifier) << "\x0c"
                            << QByteArray("\x0c");
    QTest::newRow("keypad Ctrl+E")
        << int(Qt::Key_E) << int(Qt::ControlModifier | Qt::KeypadModifier) << "\x05"
        << QByteArray("\x05");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b" << QByteArray("\x1b");
    // Typographic characters go as their plain form, never as UTF-8 (0xE2 0x80 0x93 would be
    // Up and F3 to the board).
    QTest::newRow("en dash") << int(Qt::Key_unknown) << 0 << QString(QChar(0x2013))
                             << QByteArray("-");
    QTest::newRow("left double quote")
        << int(Qt::Key_unknown) << 0 << QString(QChar(0x201C)) << QByteArray("\"");
    QTest::newRow("Latin-1 letter")
        << int(Qt::Key_Eacute) << 0 << QString(QChar(0xE9)) << QByteArray("\xe9");
}

void TestConsoleKeys::keysOnTheWire()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QVERIFY(sendAndWait("> "));
    board().setSilent(true);
    type(w(), key, Qt::KeyboardModifiers(modifiers), text);
    QVERIFY(board().waitForBytes(int(bytes.size())));
    settle();
    QCOMPARE(board().received(), bytes);
    QVERIFY(!w().session().trafficWindow()->bufferOut()->text().isEmpty());
    QCOMPARE(consoleText(w()), QString("> ")); // nothing of it shows until the board answers
    QCOMPARE(notices(Console::KeysLeftOutNotice), 0);
}

void TestConsoleKeys::tabKeepsTheFocusAndCtrlTabMovesIt()
{
    QVERIFY(QTest::qWaitForWindowExposed(&w()));
    w().activateWindow();
    area()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(area()->hasFocus(), 5000);
    board().setSilent(true);
    QTest::keyClick(area(), Qt::Key_Tab);
    QTest::keyClick(area(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(area()->hasFocus());
    QVERIFY(board().waitForBytes(2));
    QCOMPARE(board().received(), QByteArray("\t\t"));

    QTest::keyClick(area(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!area()->hasFocus(), 5000);
    area()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(area()->hasFocus(), 5000);
    QTest::keyClick(area(), Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!area()->hasFocus(), 5000);
    settle();
    QCOMPARE(board().received(), QByteArray("\t\t"));
    QCOMPARE(w().tabPanel()->currentIndex(), 0); // the page stays
}

void TestConsoleKeys::pastedTextGoesAsBytesTheBoardTakes()
{
    // Text copied from a document: an en dash, curly quotes, an ellipsis, a no-break space and
    // a character with no byte for the board.
    QVERIFY(sendAndWait("> "));
    board().setSilent(true);
    paste(QString::fromUtf8("rem 1\u20132 \u201cx\u201d \u2018y\u2019\u2026\u00a0\u20ac\u00e9\n"));
    const QByteArray expected = "rem 1-2 \"x\" 'y'... \xe9\r";
    QVERIFY(board().waitForBytes(int(expected.size())));
    settle();
    QCOMPARE(board().received(), expected);
    QVERIFY(!hasKeyByte(board().received()));
    // Said once, with how many were left out.
    QTRY_COMPARE_WITH_TIMEOUT(notices(Console::KeysLeftOutNotice), 1, 5000);
    const auto *notice = w().findChild<QMessageBox *>(Console::KeysLeftOutNotice);
    QVERIFY2(notice->text().contains("1 character"), qPrintable(notice->text()));
}

void TestConsoleKeys::cutCopiesAndChangesNothing()
{
    // Selected with Shift+Left and cut, then a key typed: the console shows the line the board
    // holds, not one with the selection gone.
    QVERIFY(sendAndWait("> "));
    typeText(w(), "print \"abcdef\"");
    QTRY_COMPARE_WITH_TIMEOUT(consoleText(w()), QString("> print \"abcdef\""), 5000);
    for (int i = 0; i < 3; ++i)
        type(w(), Qt::Key_Left, Qt::ShiftModifier, "");
    type(w(), Qt::Key_X, Qt::ControlModifier, "\x18");
    QCOMPARE(QApplication::clipboard()->text(), QString("ef\""));
    QCOMPARE(consoleText(w()), QString("> print \"abcdef\""));
    typeText(w(), "Z");
    QTRY_COMPARE_WITH_TIMEOUT(board().line(), QString("print \"abcdef\"Z"), 5000);
    verifyPlain("> print \"abcdef\"Z");
}

void TestConsoleKeys::typedKeyShowsAsAMarkUntilItsEcho()
{
    QVERIFY(sendAndWait("> "));
    console(w())->setEchoWait(60000); // however slowly this machine runs
    board().setReplyDelay(300);
    typeText(w(), "ab");
    // At once, at the board's cursor, but not the console's text.
    QCOMPARE(mark()->text(), QString("ab"));
    QVERIFY(mark()->isVisible());
    QCOMPARE(mark()->pos(), area()->cursorRect(2).topLeft());
    QCOMPARE(consoleText(w()), QString("> "));
    // The echo makes it text; the receive buffer keeps no echo of a typed key.
    QVERIFY(board().waitFor([&] { return consoleText(w()) == "> ab"; }, 5000));
    QCOMPARE(mark()->text(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!mark()->isVisible(), 5000);
    QCOMPARE(m_t->receiveBuffer()->text(), QString("> "));
}

void TestConsoleKeys::typedKeyWithNoEchoGoesAfterAWhile()
{
    QVERIFY(sendAndWait("> "));
    board().setEcho(false);
    QElapsedTimer clock;
    clock.start();
    typeText(w(), "x");
    QCOMPARE(mark()->text(), QString("x"));
    QTRY_VERIFY_WITH_TIMEOUT(mark()->text().isEmpty(), 5000);
    QVERIFY2(clock.elapsed() >= Console::EchoWaitMs - 50,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!mark()->isVisible());
    QCOMPARE(w().session().state.antiecho, 0);
    verifyPlain("> ");
}

void TestConsoleKeys::keysTypedWhileAProgramRunsShowWhenEchoed()
{
    // The board echoes keys typed during a run only at the prompt after it; the console shows
    // the program's output whole, and the keys once, where the board echoed them.
    const QString loop = "for i=1 to 8:print i:pause 150:next";
    board().answerWith([&](const QString &line) -> std::optional<QStringList> {
        if (line != loop)
            return std::nullopt;
        QList<SimBoard::Step> steps;
        for (int i = 1; i <= 8; ++i)
            steps.append({(i - 1) * 150, " " + QByteArray::number(i) + "\r\n"});
        steps.append({8 * 150, QByteArray()});
        board().runProgram(steps);
        return QStringList();
    });
    QVERIFY(sendAndWait("> "));
    typeText(w(), loop);
    type(w(), Qt::Key_Return, Qt::NoModifier, "\r");
    QVERIFY(board().waitFor([&] { return consoleText(w()).contains(" 4\n"); }, 5000));
    typeText(w(), "prin");
    QVERIFY(board().waitFor([&] { return consoleText(w()).contains(" 5\n"); }, 5000));
    typeText(w(), "t 42");
    type(w(), Qt::Key_Return, Qt::NoModifier, "\r");
    QVERIFY(board().waitFor([&] { return board().commands().contains("print 42"); }, 10000));
    verifyPlain("> " + loop + "\n 1\n 2\n 3\n 4\n 5\n 6\n 7\n 8\n> print 42\n42\n> ");
}

void TestConsoleKeys::keyReadByInkeyIsNeverShown()
{
    const QString program = "do:k$=inkey$:loop until k$<>\"\":print \"got\";asc(k$)";
    board().answerWith([&](const QString &line) -> std::optional<QStringList> {
        if (line != program)
            return std::nullopt;
        board().readKeys(1);
        board().holdPrompt();
        return QStringList();
    });
    QVERIFY(sendAndWait("> "));
    typeText(w(), program);
    type(w(), Qt::Key_Return, Qt::NoModifier, "\r");
    QVERIFY(board().waitFor([&] { return board().commands().size() == 1; }));
    typeText(w(), "q");
    verifyPlain("> " + program + "\ngot 113\n> ");
}

void TestConsoleKeys::latin1TheLineEditorDropsDoesNotShow()
{
    // MMBasic's line editor drops é: the console shows the line the board holds, and after a
    // Backspace the console's line is still the board's.
    board().setDropsHighBytes(true);
    QVERIFY(sendAndWait("> "));
    typeText(w(), QString::fromUtf8("print \"caf\u00e9\""));
    QTRY_COMPARE_WITH_TIMEOUT(board().line(), QString("print \"caf\""), 5000);
    verifyPlain("> print \"caf\"");
    type(w(), Qt::Key_Backspace, Qt::NoModifier, "\b");
    typeText(w(), QString::fromUtf8("\u00b0\u00a0x"));
    QTRY_COMPARE_WITH_TIMEOUT(board().line(), QString("print \"caf x"), 5000);
    verifyPlain("> print \"caf x");
    type(w(), Qt::Key_Return, Qt::NoModifier, "\r");
    QVERIFY(board().waitFor([&] { return board().commands().size() == 1; }));
    verifyPlain("> print \"caf x\n> ");
}

void TestConsoleKeys::delayedEchoEndsAsTheBoardSentIt()
{
    board().setReplyDelay(150);
    QVERIFY(sendAndWait("> "));
    typeScript(w(), "print 7\rprint 8\r");
    QVERIFY(board().waitFor([&] { return board().commands().size() == 2; }, 5000));
    verifyPlain("> print 7\n7\n> print 8\n8\n> ");
}

void TestConsoleKeys::escapedErrorsAndPromptsEndAsTheBoardSentThem()
{
    board().setErrorForm(SimBoard::ErrorForm::Terminal);
    QVERIFY(sendAndWait("> "));
    typeScript(w(), "frob\r");
    QVERIFY(board().waitFor([&] { return board().transmitted().endsWith("\x07> "); }, 5000));
    type(w(), Qt::Key_C, Qt::ControlModifier, "\x03");
    QVERIFY(board().waitFor([&] { return board().transmitted().count("\x07> ") == 2; }, 5000));
    typeText(w(), "ok");
    QTRY_COMPARE_WITH_TIMEOUT(board().line(), QString("ok"), 5000);
    QVERIFY(board().waitFor([&] { return consoleText(w()).endsWith("> ok"); }, 5000));
    verifyPlain();
    // The typed command shows once, and the error line whole.
    QCOMPARE(consoleText(w()).count("frob"), 1);
    QVERIFY(consoleText(w()).contains("Error: Unknown command"));
    QVERIFY(consoleText(w()).endsWith("> ok"));
}

void TestConsoleKeys::keysTypedAheadOfAnEscapedAnswerEndAsTheBoardSentThem()
{
    // The line and the next keys go out before the board has answered the line with its
    // escaped error line and title: the keys show only as the board echoes them after it.
    board().setErrorForm(SimBoard::ErrorForm::Terminal);
    board().setReplyDelay(100);
    QVERIFY(sendAndWait("> "));
    typeScript(w(), "frob\rok");
    QTRY_COMPARE_WITH_TIMEOUT(board().line(), QString("ok"), 5000);
    QVERIFY(board().waitFor(
        [&] { return board().transmitted().endsWith("\x1b]0;MMBasic - Untitled\x07> ok"); }));
    verifyPlain("> frob\nError: Unknown command\n> ok");
}

void TestConsoleKeys::markStandsAtTheBoardsCursor_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ESC [2K mid-line") << QByteArray("> hello world\x1b[5D\x1b[2K");
    QTest::newRow("ESC [1K mid-line") << QByteArray("> hello world\x1b[5D\x1b[1K");
    QTest::newRow("ESC [1K at the line's end") << QByteArray("> abc\x1b[1K");
    QTest::newRow("BEL when Tab completes nothing") << QByteArray("> load \"dri\x07");
    QTest::newRow("BEL after a step back") << QByteArray("> abc\b\x07");
    QTest::newRow("TABs") << QByteArray("> a\tb\t");
    QTest::newRow("error line, title and prompt")
        << SimBoard::errorAnswer("Unknown command", SimBoard::ErrorForm::Terminal);
    QTest::newRow("the break's answer") << QByteArray("> for\x1b[?25h\x1b[0m\r\n"
                                                      "\x1b]0;MMBasic - Untitled\x07> ");
    QTest::newRow("colours") << QByteArray("\x1b[31m> \x1b[1;32mok\x1b[m ");
}

void TestConsoleKeys::markStandsAtTheBoardsCursor()
{
    // Where the mirror keeps the board's cursor after sequences and controls that move it or
    // not: the typed key shows there, and its echo becomes console text there.
    QFETCH(QByteArray, bytes);
    QVERIFY(sendAndWait(bytes));
    QVERIFY(board().waitFor([&] { return m_t->receiveBuffer()->text() == stored(bytes); }));
    console(w())->setEchoWait(60000);
    board().setSilent(true);
    PlainTerminal terminal;
    terminal.feed(bytes);
    QCOMPARE(console(w())->mirror()->cursorColumn(), terminal.column());
    const qint64 cursor = terminal.text().lastIndexOf('\n') + 1 + terminal.column();

    typeText(w(), "x");
    QCOMPARE(mark()->text(), QString("x"));
    QVERIFY(mark()->isVisible());
    QCOMPARE(mark()->pos(), area()->cursorRect(cursor).topLeft());
    QCOMPARE(consoleText(w()), terminal.text());

    board().send("x");
    terminal.feed('x');
    verifyPlain(terminal.text());
    QCOMPARE(m_t->receiveBuffer()->text(), stored(bytes)); // the echo is not stored
}

void TestConsoleKeys::keyTypedInsideATerminalSequenceIsNoEcho()
{
    // A key typed while the board's title string is coming: the same byte inside the string is
    // part of the title, not the key's echo, and stays in the receive buffer.
    const QByteArray head = "\r\n\x1b]0;MMBasic - Untit";
    const QByteArray tail = "led\x07> ";
    QVERIFY(sendAndWait("> frob"));
    console(w())->setEchoWait(60000);
    board().setSilent(true);
    board().send(head);
    QVERIFY(
        board().waitFor([&] { return m_t->receiveBuffer()->text() == stored("> frob" + head); }));
    typeText(w(), "l");
    QCOMPARE(mark()->text(), QString("l"));
    board().send(tail);
    QVERIFY(board().waitFor([&] { return m_t->receiveBuffer()->text().endsWith("> "); }));
    QCOMPARE(mark()->text(), QString()); // the board sent something else in its place
    board().send("l");
    verifyPlain("> frob\n> l");
    QCOMPARE(m_t->receiveBuffer()->text(), stored("> frob" + head + tail + "l"));
}

void TestConsoleKeys::copyNeverTakesTheMark()
{
    // Typed keys waiting for their echo are drawn over the console, not in its text: a copy
    // or the primary selection gives the board's text only.
    QVERIFY(sendAndWait("> print 1\r\n 1\r\n> "));
    console(w())->setEchoWait(60000);
    board().setSilent(true);
    typeText(w(), "abc");
    QCOMPARE(mark()->text(), QString("abc"));
    const QString text = "> print 1\n 1\n> ";
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QString());

    type(w(), Qt::Key_A, Qt::ControlModifier, "\x01");
    type(w(), Qt::Key_C, Qt::ControlModifier, "\x03");
    QCOMPARE(clipboard->text(), text);
    if (clipboard->supportsSelection())
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), text);
    // Up to where the mark stands, and from there on.
    area()->setCaretPosition(text.size() - 2);
    type(w(), Qt::Key_End, Qt::ShiftModifier, "");
    type(w(), Qt::Key_C, Qt::ControlModifier, "\x03");
    QCOMPARE(clipboard->text(), QString("> "));
    area()->setCaretPosition(text.size());
    type(w(), Qt::Key_End, Qt::ShiftModifier, "");
    QVERIFY(!area()->hasSelection());

    settle();
    QCOMPARE(board().received(), QByteArray("abc")); // copying typed nothing, no break
    QCOMPARE(mark()->text(), QString("abc"));
    QCOMPARE(consoleText(w()), text);
}

void TestConsoleKeys::boardGoneAwayTakesTheMarkAway()
{
    QVERIFY(sendAndWait("> "));
    board().setSilent(true);
    console(w())->setEchoWait(60000);
    typeText(w(), "abc");
    QCOMPARE(mark()->text(), QString("abc"));
    paste(QString(200, 'k')); // its first window goes, the rest waits for echoes
    QVERIFY(board().waitForBytes(3));
    board().closeLine();
    QTRY_VERIFY_WITH_TIMEOUT(!w().serial()->isOpen(), 5000);
    QCOMPARE(mark()->text(), QString());
    QCOMPARE(consoleText(w()), QString("> "));
    // The paste ends, and says so.
    QTRY_COMPARE_WITH_TIMEOUT(notices(Console::PasteEndedNotice), 1, 5000);
    const auto *notice = w().findChild<QMessageBox *>(Console::PasteEndedNotice);
    QVERIFY2(notice->text().startsWith("The line to the board closed"), qPrintable(notice->text()));
    QVERIFY(!console(w())->pacer()->isRunning());
    // A key now shows nothing, and the user is told once.
    typeText(w(), "de");
    QCOMPARE(mark()->text(), QString());
    QCOMPARE(consoleText(w()), QString("> "));
    QCOMPARE(notices(Console::NoPortNotice), 1);
}

void TestConsoleKeys::randomEditSequences_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("1") << "{D}c\"b{L}{D}{D}0aayc  ";
    QTest::newRow("2") << " {R}y\"y\"0{D}09{E}c";
    QTest::newRow("3") << "0y909bz{E}{R}0{E}c{E}{H}\"{L}";
    QTest::newRow("4") << "\"\"a{L} b9{H}1bzb ";
    QTest::newRow("5") << "a{H}z{B}0c{R}b9{L}{H} xb9a";
    QTest::newRow("6") << " {R}\"0xb{L} {B}{L} {E}ya{E}";
}

void TestConsoleKeys::randomEditSequences()
{
    QFETCH(QString, keys);
    QVERIFY(sendAndWait("> "));
    // The keys go out faster than the board answers them.
    board().setReplyDelay(20);
    typeScript(w(), keys);
    // Every key on the wire first: in the script Left and Right take as many characters as
    // their bytes, Home, End and Delete one fewer, Backspace two more.
    const qsizetype bytes = keys.size() + keys.count("{H}") + keys.count("{E}") +
                            keys.count("{D}") - 2 * keys.count("{B}");
    QVERIFY(board().waitFor([&] { return board().received().size() == bytes; }, 10000));
    const auto same = [&] {
        return consoleText(w()) == plainTerminal(board().transmitted()) &&
               consoleText(w()).section('\n', -1) == "> " + board().line();
    };
    QVERIFY(board().waitFor(same, 10000));
    settle(200);
    verifyPlain("> " + board().line());
    QCOMPARE(console(w())->mirror()->cursorColumn(), 2 + board().lineCursor());
}

void TestConsoleKeys::fortyLinePasteIntoABusyBoardArrivesWhole()
{
    // In one write, the board busy for a second would keep only its newest 255 bytes.
    QString text = "pause 1000\n";
    QStringList lines{"pause 1000"};
    for (int i = 1; i <= 40; ++i) {
        lines << QString("print \"p%1\"").arg(i);
        text += lines.last() + "\n";
    }
    QCOMPARE(text.size(), 482);
    QVERIFY(sendAndWait("> "));
    paste(text);
    QVERIFY(board().waitFor([&] { return board().commands().size() == 41; }, 30000));
    QCOMPARE(board().commands(), lines);
    QCOMPARE(board().typeAheadLost(), 0);
    QVERIFY(board().typeAheadPeak() <= 2 * PastePacer::Window);
    QString expected = "> pause 1000\n> ";
    for (int i = 1; i <= 40; ++i)
        expected += QString("print \"p%1\"\np%1\n> ").arg(i);
    verifyPlain(expected);
}

void TestConsoleKeys::pasteWaitsForABusyBoard_data()
{
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<int>("replyDelayMs");
    QTest::newRow("idle") << 0 << 0;
    // Past a quiet second each, a window more used to go and overflow the board.
    QTest::newRow("busy 6 s") << 6000 << 0;
    QTest::newRow("busy 6 s, echoing slowly afterwards") << 6000 << 40;
    QTest::newRow("busy 20 s") << 20000 << 0;
}

void TestConsoleKeys::pasteWaitsForABusyBoard()
{
    QFETCH(int, busyMs);
    QFETCH(int, replyDelayMs);
    QString text;
    QStringList lines;
    for (int i = 1; i <= 40; ++i) {
        lines << QString("print \"p%1\"").arg(i);
        text += lines.last() + "\n";
    }
    QVERIFY(sendAndWait("> "));
    board().setReplyDelay(replyDelayMs);
    if (busyMs > 0)
        board().runFor(busyMs);
    paste(text);
    if (busyMs > PastePacer::QuietMs) {
        QTRY_COMPARE_WITH_TIMEOUT(notices(Console::PasteWaitingNotice), 1, busyMs);
        // Nothing beyond the window went out while the board echoed nothing.
        QCOMPARE(board().received().size(), PastePacer::Window);
        QVERIFY(board().isRunning());
    }
    QVERIFY(board().waitFor([&] { return board().commands().size() == 40; }, busyMs + 30000));
    QCOMPARE(board().commands(), lines);
    QCOMPARE(board().typeAheadLost(), 0);
    QVERIFY(board().typeAheadPeak() <= PastePacer::Window);
    QTRY_VERIFY_WITH_TIMEOUT(!console(w())->pacer()->isRunning(), 5000);
    // The word of the wait is taken back once the board echoes again.
    QTRY_COMPARE(notices(Console::PasteWaitingNotice), 0);
    QCOMPARE(notices(Console::PasteEndedNotice), 0);
}

void TestConsoleKeys::pasteIntoABoardThatDoesNotEchoWaitsAndSaysSo()
{
    // A program that reads the keys itself echoes nothing: more than the window would be
    // more than a busy board keeps, so the rest waits, however long, until Stop.
    QVERIFY(sendAndWait("> "));
    board().setEcho(false);
    board().setByteHook([](char) { return true; });
    const QByteArray text(3 * PastePacer::Window, 'k');
    paste(QString::fromLatin1(text));
    QVERIFY(board().waitForBytes(PastePacer::Window));
    QTRY_COMPARE_WITH_TIMEOUT(notices(Console::PasteWaitingNotice), 1, 3000);
    settle(3 * PastePacer::QuietMs);
    QCOMPARE(board().received(), text.left(PastePacer::Window));
    QCOMPARE(notices(Console::PasteWaitingNotice), 1);
    QVERIFY(console(w())->pacer()->isRunning());
    m_t->click("StopButton");
    QVERIFY(board().waitForReceived("\x03"));
    QTRY_COMPARE_WITH_TIMEOUT(notices(Console::PasteEndedNotice), 1, 5000);
    const auto *notice = w().findChild<QMessageBox *>(Console::PasteEndedNotice);
    QVERIFY2(
        notice->text().contains(QString("%1 of its %2").arg(PastePacer::Window).arg(text.size())),
        qPrintable(notice->text()));
    settle();
    QCOMPARE(board().received(), text.left(PastePacer::Window) + "\x03");
}

void TestConsoleKeys::breakOrStopEndsAPaste_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("Ctrl+C") << false;
    QTest::newRow("Stop") << true;
}

void TestConsoleKeys::breakOrStopEndsAPaste()
{
    QFETCH(bool, stop);
    QVERIFY(sendAndWait("> "));
    board().setSilent(true);
    const QByteArray text(300, 'k');
    paste(QString::fromLatin1(text));
    QVERIFY(board().waitForBytes(PastePacer::Window));
    if (stop)
        m_t->click("StopButton");
    else
        type(w(), Qt::Key_C, Qt::ControlModifier, "\x03");
    QVERIFY(board().waitForReceived("\x03"));
    settle(PastePacer::QuietMs + 300);
    // What was typed stays typed; nothing of the rest follows the break.
    const QByteArray received = board().received();
    QVERIFY(received.endsWith("\x03"));
    QCOMPARE(received.count('\x03'), 1);
    const qsizetype typed = received.size() - 1;
    QCOMPARE(received.left(typed), text.left(typed));
    QVERIFY(typed < text.size());
    QTRY_COMPARE_WITH_TIMEOUT(notices(Console::PasteEndedNotice), 1, 5000);
    const auto *notice = w().findChild<QMessageBox *>(Console::PasteEndedNotice);
    QVERIFY2(notice->text().contains(QString("%1 of its 300").arg(typed)),
             qPrintable(notice->text()));
}

void TestConsoleKeys::keysTypedDuringAPasteFollowIt()
{
    // The paste waits for a busy board's echo; keys typed meanwhile wait behind it.
    QVERIFY(sendAndWait("> "));
    board().runFor(1500);
    const QByteArray text(2 * PastePacer::Window, 'k');
    paste(QString::fromLatin1(text));
    QVERIFY(board().waitForBytes(PastePacer::Window));
    typeText(w(), "z");
    type(w(), Qt::Key_Up, Qt::NoModifier, "");
    settle(300);
    QCOMPARE(board().received(), text.left(PastePacer::Window));
    QVERIFY(board().waitForBytes(int(text.size()) + 4, 10000));
    QCOMPARE(board().received(), text + "z\x1b[A");
}

void TestConsoleKeys::longPasteKeepsUpWithTheLine()
{
    // 10 KB into a board that echoes at once: the window holds the paste back only as long as
    // the echo takes, so it goes about as fast as the line at 115200 baud would carry it.
    QString text;
    int lines = 0;
    while (text.size() < 10 * 1024) {
        text += QString("print \"%1 %2\"\n").arg(lines++).arg(QString(48, 'x'));
    }
    const double lineMs = text.size() * 10 * 1000.0 / 115200;
    QVERIFY(sendAndWait("> "));
    QElapsedTimer clock;
    clock.start();
    paste(text);
    QVERIFY(board().waitFor([&] { return board().commands().size() == lines; }, 60000));
    const qint64 elapsed = clock.elapsed();
    qInfo("10 KB paste: %lld ms, the line needs %.0f ms", elapsed, lineMs);
    QVERIFY2(elapsed <= 1.5 * lineMs, qPrintable(QString::number(elapsed) + " ms"));
    QCOMPARE(board().received(), text.replace('\n', '\r').toLatin1());
}

KELDRA_TEST_MAIN(TestConsoleKeys)
#include "tst_consolekeys.moc"
