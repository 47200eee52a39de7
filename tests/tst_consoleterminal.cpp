#include "support/LinkProbe.h"
#include "support/PlainTerminal.h"
#include "support/TestWindow.h"

#include "link/BoardReply.h"
#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "ui/DisplayLines.h"
#include "ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace LinkProbe;

namespace
{
// What MMBasic puts around its answers.
const QByteArray ShowCursor = "\x1b[?25h";
const QByteArray Plain = "\x1b[0m";
const QByteArray Title = "\x1b]0;MMBasic - Untitled\x07";
const QByteArray Prompt = "> ";

// What a board sends, and what a plain terminal shows for it, with its cursor's column.
struct Case {
    const char *name;
    QByteArray bytes;
    QString console;
    int column;
};

const QList<Case> &cases()
{
    static const QList<Case> cases = {
        // As MMBasic sends them.
        {"banner", ShowCursor + "MMBasic Version 5.07\r\nCopyright 2011-2021\r\n\r\n" + Prompt,
         "MMBasic Version 5.07\nCopyright 2011-2021\n\n> ", 2},
        {"error line and prompt",
         "auto\r\n" + ShowCursor + Plain + "Error: Unknown command\r\n" + Title + Prompt,
         "auto\nError: Unknown command\n> ", 2},
        {"the break's answer", "> for i=1 to 9" + ShowCursor + Plain + "\r\n" + Title + Prompt,
         "> for i=1 to 9\n> ", 2},
        {"print chr$(7)", "print chr$(7)\r\n\x07\r\n" + Prompt, "print chr$(7)\n\n> ", 2},
        {"BEL when Tab completes nothing", "> load \"dri\x07", "> load \"dri", 11},
        {"line editor inserting", "> print 789\b\b089\b\b", "> print 7089", 10},
        {"AUTOSAVE ended", QByteArray("10 print 5\n\x1b]0;MMBasic - .../a.bas\x07") + Prompt,
         "10 print 5\n> ", 2},
        // Made up, the hard ones.
        {"colours", "\x1b[31mred\x1b[0m \x1b[1;32mgreen\x1b[m", "red green", 9},
        {"BEL mid-line",
         "ab\x07"
         "cd",
         "abcd", 4},
        {"ESC [2K mid-line", "hello world\x1b[5D\x1b[2Kxy", "      xy", 8},
        {"ESC [1K mid-line", "hello world\x1b[5D\x1b[1K", "       orld", 6},
        {"ESC [1K at the line's end", "abc\x1b[1K", "   ", 3},
        {"ESC [K and ESC [0K", "abcdef\x1b[4D\x1b[0Kx\b\x1b[K", "ab", 2},
        {"erase of another kind", "abc\x1b[3K\x1b[?2K", "abc", 3},
        {"CSI cut off by a line end", "ab\x1b[12\r\nnext", "ab\next", 3},
        {"OSC cut off by a line end", "\x1b]0;title\r\nnext", "\nnext", 4},
        {"OSC ended by ESC \\", "a\x1b]0;t\x1b\\b", "ab", 2},
        {"an error line after a DCS string", "\x1bP1$r0m\x1b\\Error: Syntax\r\n" + Title + Prompt,
         "Error: Syntax\n> ", 2},
        {"a byte from 0x80 up ends a CSI and shows",
         "a\x1b[1\xe9"
         "b",
         "a\u00e9b", 3},
        {"a byte from 0x80 up in a string is the string's",
         "a\x1b]0;caf\xe9\x07"
         "b",
         "ab", 2},
        {"OSC ended by another sequence", "ab\x1b]0;t\x1b[1Dc", "ac", 2},
        {"CAN and SUB end a sequence",
         "a\x1b[3\x18"
         "b\x1b]x\x1a"
         "c",
         "abc", 3},
        {"ESC starts over", "ab\x1b[5\x1b[D", "ab", 1},
        {"control inside a sequence", "abc\x1b[\b2D", "abc", 0},
        {"private and several parameters", "ab\x1b[1;2Hc\x1b[?1049lD\x1b[38;5;1m", "abcD", 4},
        {"two-byte escapes",
         "\x1b"
         "7saved\x1b"
         "8\x1b(B",
         "saved", 5},
        {"other controls and DEL",
         QByteArray("a\x00\x01\x7f\x1c"
                    "b",
                    6),
         "ab", 2},
        {"TAB to the next column of eight", "a\tb\t\tc", "a       b               c", 25},
        {"VT and FF end a line", "a\vb\fc", "a\nb\nc", 1},
        {"Latin-1 text",
         "caf\xe9 \xb0"
         "C",
         "caf\u00e9 \u00b0C", 7},
        {"a count past the bound", "a\x1b[123456Cb", "a" + QString(9999, ' ') + "b", 10001},
    };
    return cases;
}
} // namespace

// The console against a plain terminal: what the board sends shows as a terminal with no local
// echo shows it, terminal sequences followed or left out, never drawn, also when they come a
// byte at a time; every reader of the board's answers reads the same lines; and what is copied
// from the console is the board's text.
class TestConsoleTerminal : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void boardOutputShowsAsOnAPlainTerminal_data();
    void boardOutputShowsAsOnAPlainTerminal();
    void splitAnywhereShowsTheSame_data();
    void splitAnywhereShowsTheSame();
    void erasingALongLineAgainAndAgainStaysCheap();

    void longLineCopiesWhole();
    void selectionIsThePrimarySelection();

  private:
    Window1 &w() { return m_t->window(); }
    SimBoard &board() { return m_t->board(); }
    TextArea *area() { return m_t->ctl<TextArea>("TextArea1"); }
    ReceivePane *buffer() { return m_t->receiveBuffer(); }
    // Sends the bytes in reads of their own, waits until each has been through the console,
    // and has the console show them all.
    void receive(const QList<QByteArray> &reads);

    std::unique_ptr<TestWindow> m_t;
};

void TestConsoleTerminal::init()
{
    m_t = std::make_unique<TestWindow>();
}

void TestConsoleTerminal::cleanup()
{
    m_t.reset();
}

void TestConsoleTerminal::receive(const QList<QByteArray> &reads)
{
    // No echo is due, so every byte but a CR is stored in the receive buffer; a read of CR
    // alone is waited for with the read after it.
    for (const QByteArray &read : reads) {
        const qsizetype expected = buffer()->text().size() + stored(read).size();
        board().send(read);
        QVERIFY(board().waitFor([&] { return buffer()->text().size() >= expected; }));
    }
    LinkProbe::console(w())->mirror()->flush(); // shown, not only taken in
}

void TestConsoleTerminal::boardOutputShowsAsOnAPlainTerminal_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("byteByByte");
    QTest::addColumn<QString>("console");
    QTest::addColumn<int>("column");

    for (const Case &c : cases()) {
        QTest::addRow("%s", c.name) << c.bytes << false << c.console << c.column;
        QTest::addRow("%s, a byte at a time", c.name) << c.bytes << true << c.console << c.column;
    }
}

void TestConsoleTerminal::boardOutputShowsAsOnAPlainTerminal()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, byteByByte);
    QFETCH(QString, console);
    QFETCH(int, column);
    QList<QByteArray> reads;
    if (byteByByte) {
        for (const char c : bytes)
            reads.append(QByteArray(1, c));
    } else {
        reads.append(bytes);
    }
    receive(reads);

    PlainTerminal terminal;
    terminal.feed(bytes);
    QCOMPARE(terminal.text(), console); // the model says what the row says
    QCOMPARE(terminal.column(), column);
    QCOMPARE(consoleText(w()), console);
    QCOMPARE(LinkProbe::console(w())->mirror()->cursorColumn(), column);
    // The receive buffer and the traffic window keep every byte as it came (but CR).
    QCOMPARE(buffer()->text(), stored(bytes));
    QCOMPARE(w().session().trafficWindow()->hexBuffer()->text(), hexEntries(bytes));
    // What the answer readers take from the receive buffer (no CR in it, and none in these
    // cases but before a line feed) is what the console shows.
    QCOMPARE(BoardReply::shown(buffer()->text()), console);
    QCOMPARE(BoardReply::shown(QString::fromLatin1(bytes)), console);

    // The board's next character goes where its cursor is.
    receive({"#"});
    terminal.feed('#');
    QCOMPARE(consoleText(w()), terminal.text());
}

void TestConsoleTerminal::splitAnywhereShowsTheSame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("console");
    for (const Case &c : cases())
        QTest::addRow("%s", c.name) << c.bytes << c.console;
}

void TestConsoleTerminal::splitAnywhereShowsTheSame()
{
    // Shown once after a first part and again after the rest, wherever the first part ends:
    // what the text area was given follows every edit the rest makes of it.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, console);
    const auto show = [](ConsoleMirror &mirror, const QByteArray &part) {
        for (const char c : part)
            mirror.show(static_cast<unsigned char>(c));
    };
    TextArea whole;
    ConsoleMirror wholeMirror(&whole);
    show(wholeMirror, bytes);
    wholeMirror.flush();
    const QString shown = whole.toPlainText();

    for (int split = 0; split <= bytes.size(); ++split) {
        TextArea area;
        ConsoleMirror mirror(&area);
        show(mirror, bytes.left(split));
        PlainTerminal terminal;
        terminal.feed(bytes.left(split));
        QCOMPARE(mirror.text(), terminal.text());
        QCOMPARE(BoardReply::shown(QString::fromLatin1(bytes.left(split))), terminal.text());
        // Until it is shown, the text area reads no further than the text goes.
        for (const char c : bytes.mid(split)) {
            mirror.show(static_cast<unsigned char>(c));
            terminal.feed(c);
            QVERIFY(mirror.size() <= terminal.text().size());
        }
        mirror.flush();
        QCOMPARE(area.toPlainText(), shown);
        QCOMPARE(mirror.text(), console);
    }
}

void TestConsoleTerminal::erasingALongLineAgainAndAgainStaysCheap()
{
    // Each erase of a long line, the cursor at its far end, touches only what changed since
    // the last one.
    QByteArray bytes(1000000, 'x');
    for (int i = 0; i < 20000; ++i)
        bytes += "\x1b[2K\x1b[1K\x1b[K\t";
    bytes += "\rdone";
    const qsizetype size = stored(bytes).size();
    QElapsedTimer clock;
    clock.start();
    board().send(bytes);
    QTRY_VERIFY_WITH_TIMEOUT(buffer()->text().size() == size, 60000);
    QCOMPARE(consoleText(w()), QString("done"));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()) + " ms"));
}

void TestConsoleTerminal::longLineCopiesWhole()
{
    // The display breaks a line of 270 characters after 256; a copy of it does not.
    const QByteArray line = QByteArray("print \"") + QByteArray(262, 'a') + '"';
    QCOMPARE(line.size(), 270);
    receive({"> " + line + "\r\n" + ShowCursor + Plain + "Error: Unknown command\r\n" + Title +
             Prompt});
    const QString text = "> " + QString::fromLatin1(line) + "\nError: Unknown command\n> ";
    QCOMPARE(consoleText(w()), text);
    QVERIFY(area()->toPlainText().count('\n') > text.count('\n')); // shown broken
    area()->setFocus();

    QTest::keyClick(area(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);

    // The line alone, from its start to its end, the way a user picks it with the keys.
    area()->setCaretPosition(2);
    // End goes to the display line's end, which is where the next one starts, then to the
    // end of that one.
    QTest::keyClick(area(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(area(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(area(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(line));
    // Ten characters across the display's break.
    area()->setCaretPosition(2 + 250);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(area(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(area(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(line.mid(250, 10)));
    QCOMPARE(board().received(), QByteArray()); // selecting and copying is not typing
}

void TestConsoleTerminal::selectionIsThePrimarySelection()
{
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("This platform has no primary selection");
    receive({"> print 1\r\n 1\r\n> "});
    area()->setFocus();
    clipboard->setText(QStringLiteral("kept"));
    clipboard->setText(QStringLiteral("before"), QClipboard::Selection);

    // Selected with the keys.
    area()->setCaretPosition(2);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(area(), Qt::Key_Right, Qt::ShiftModifier);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QString("print"));
    QCOMPARE(clipboard->text(), QString("kept")); // the clipboard itself is left alone

    // With the mouse: a press, a drag, a release.
    QWidget *viewport = area()->viewport();
    const QRect first = area()->cursorRect(0);
    const QRect end = area()->cursorRect(9);
    QVERIFY(first.isValid() && end.isValid());
    QTest::mousePress(viewport, Qt::LeftButton, {}, first.center());
    QTest::mouseMove(viewport, end.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end.center());
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QString("> print 1"));

    // All of it, and a long line whole.
    receive({QByteArray(300, 'z')});
    QTest::keyClick(area(), Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), consoleText(w()));
    QCOMPARE(board().received(), QByteArray());
}

QTEST_MAIN(TestConsoleTerminal)
#include "tst_consoleterminal.moc"
