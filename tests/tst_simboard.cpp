/*
 * Runs a SimBoard and a real QSerialPort against each other over the board's pseudo-terminal and
 * compares the bytes that come back. What the port receives is appended to one buffer by a signal
 * handler, so it grows only while the event loop runs, and the tests wait on that buffer or on the
 * board's own state. A typical test sets the board up, writes keystrokes, waits for the end of the
 * expected answer, lets stragglers arrive and then compares the whole buffer. Board and port are
 * made anew for each test function and each data row.
 */
#include "support/SimBoard.h"

#include <QSerialPort>
#include <QtTest>

#include <memory>

// The simulated board is what every link test stands on, so its console is checked here
// through a real QSerialPort, the way the program sees it.
class TestSimBoard : public QObject
{
    Q_OBJECT

  private slots:
    // Qt Test calls these two around every test function, and around every row of one that has a
    // _data partner, so no pin, script or program text carries over.
    void init();
    void cleanup();

    void answersCommandLines_data();
    void answersCommandLines();
    void hookComesBeforeScriptsAndBuiltins();
    void recordsPinStatementsOfOneLine();
    void breakAtThePromptStartsAFreshLine();
    void echoOffAndSilent();
    void replyDelayHoldsTheAnswerBack();

    void listPausesAtEveryPage();
    void listOfExactlyOnePageHasNoPagePrompt();
    void breakAtThePagePromptEndsTheListing();
    void autoStoresLinesUntilBreak();
    void busySpellKeepsTheNewestTypedAhead_data();
    void busySpellKeepsTheNewestTypedAhead();
    void lateRefusalInLineEntry_data();
    void lateRefusalInLineEntry();

    void allByteValuesPassBothWays();
    void survivesTheProgramReopeningItsPort();
    void closeLineIsSeenByThePort();

  private:
    bool openPort();
    void write(const QByteArray &bytes);
    // Returns as soon as the needle is in m_in, so later bytes may still be on their way; an exact
    // comparison that must rule out extra output needs settle() first.
    bool waitForIn(const QByteArray &needle, int timeoutMs = 2000);
    // Lets stray bytes arrive, so that "nothing more came" means something.
    void settle(int ms = 100) { QTest::qWait(ms); }

    // Owns the pty whose path the port opens, so it has to exist before openPort() and should
    // outlive m_port.
    std::unique_ptr<SimBoard> m_board;
    std::unique_ptr<QSerialPort> m_port;
    // Everything received since the last clear, echo and answers mixed in the order they arrived.
    QByteArray m_in;
    // Filled by the handler set up in openPort(), NoError left out; closeLineIsSeenByThePort()
    // waits on it.
    QList<QSerialPort::SerialPortError> m_errors;
};

void TestSimBoard::init()
{
    m_in.clear();
    m_errors.clear();
    m_board = std::make_unique<SimBoard>();
    QVERIFY(m_board->isOpen());
    QVERIFY(m_board->slavePath().startsWith("/dev/"));
    QVERIFY2(openPort(), qPrintable(m_board->slavePath() + ": " + m_port->errorString()));
}

void TestSimBoard::cleanup()
{
    // The port goes first: with the board gone before it, the still open port would see its line
    // vanish and report errors during teardown.
    m_port.reset();
    m_board.reset();
}

// Builds a new port each time, which also drops the previous one together with its connections.
// The handlers are connected before open(), so neither early bytes nor a failing open go
// unnoticed. The result is that of open().
bool TestSimBoard::openPort()
{
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(m_board->slavePath());
    m_port->setBaudRate(115200);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    // Flow control must stay off for allByteValuesPassBothWays(): software flow control would take
    // 0x11 and 0x13 out of the stream as control characters.
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] { m_in += m_port->readAll(); });
    connect(m_port.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) {
                // NoError travels through the same signal; kept in the list, it would satisfy the
                // wait in closeLineIsSeenByThePort() without any real error.
                if (error == QSerialPort::NoError)
                    return;
                m_errors << error;
                // A vanished pty end floods ReadError while the port stays open. A close of a
                // closed port reports NotOpenError, which would land here again.
                if (m_port->isOpen())
                    m_port->close();
            });
    return m_port->open(QIODevice::ReadWrite);
}

void TestSimBoard::write(const QByteArray &bytes)
{
    // QSerialPort buffers the bytes and sends them once the event loop runs, so a caller has to
    // wait before it looks at the board. By default a failed QCOMPARE leaves only this helper; the
    // calling test goes on.
    QCOMPARE(m_port->write(bytes), qint64(bytes.size()));
}

// Searches the whole buffer, not just new bytes. A needle left over from an earlier step matches
// at once, which is why tests clear m_in between steps or wait for a longer, unique ending.
bool TestSimBoard::waitForIn(const QByteArray &needle, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // qWait() runs the event loop, which lets readyRead fire and fill m_in; a plain sleep here
    // would never see a byte.
    while (!m_in.contains(needle) && !deadline.hasExpired())
        QTest::qWait(5);
    return m_in.contains(needle);
}

// Each expected value is the full stream: the echo of what was typed, the answer lines, then the
// prompt. The rows for pin 7 and MM.VER rely on the setup in answersCommandLines().
void TestSimBoard::answersCommandLines_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("unknown command") << QByteArray("FROB 1\r") << QByteArray("FROB 1\r\n> ");
    QTest::newRow("empty line") << QByteArray("\r") << QByteArray("\r\n> ");
    QTest::newRow("print number") << QByteArray("PRINT 5\r") << QByteArray("PRINT 5\r\n5\r\n> ");
    QTest::newRow("print text, lower case")
        << QByteArray("print \"a:b\"\r") << QByteArray("print \"a:b\"\r\na:b\r\n> ");
    QTest::newRow("print pin set")
        << QByteArray("PRINT PIN(7)\r") << QByteArray("PRINT PIN(7)\r\n1\r\n> ");
    QTest::newRow("print pin default")
        << QByteArray("? pin(3)\r") << QByteArray("? pin(3)\r\n0\r\n> ");
    QTest::newRow("scripted") << QByteArray("PRINT MM.VER\r")
                              << QByteArray("PRINT MM.VER\r\n4.5\r\nsecond\r\n> ");
    // The blanks are echoed as typed but do not keep the line from matching its script.
    QTest::newRow("scripted, trailing blanks")
        << QByteArray("PRINT MM.VER  \r") << QByteArray("PRINT MM.VER  \r\n4.5\r\nsecond\r\n> ");
    QTest::newRow("LF ends the line") << QByteArray("PRINT 1\n") << QByteArray("PRINT 1\n1\r\n> ");
    // CR has already ended the line and brought the prompt, so the LF shows up after it and starts
    // no second, empty command.
    QTest::newRow("LF after CR only echoes")
        << QByteArray("PRINT 1\r\n") << QByteArray("PRINT 1\r\n1\r\n> \n");
    // A backspace is echoed as back, blank, back, which wipes the X on screen; the line that runs
    // is PRINT 2. With nothing to delete, as in the next row, it echoes nothing.
    QTest::newRow("backspace edits the line")
        << QByteArray("PRX\bINT 2\r") << QByteArray("PRX\b \bINT 2\r\n2\r\n> ");
    QTest::newRow("backspace on an empty line") << QByteArray("\b\r") << QByteArray("\r\n> ");
}

void TestSimBoard::answersCommandLines()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expected);
    m_board->setPin(7, "1");
    m_board->answer("PRINT MM.VER", {"4.5", "second"});

    write(sent);
    QVERIFY(m_board->waitForReceived(sent));
    QVERIFY2(waitForIn(expected), m_in.toPercentEncoding().constData());
    settle();
    QCOMPARE(m_in, expected);
}

void TestSimBoard::hookComesBeforeScriptsAndBuiltins()
{
    m_board->answer("X", {"scripted"});
    // Returning nullopt passes the line on, so PRINT 3 still reaches the built-in and TWICE the
    // added command, while X gets the hook's answer instead of its script.
    m_board->answerWith([](const QString &line) -> std::optional<QStringList> {
        if (line == "X")
            return QStringList{"hooked"};
        return std::nullopt;
    });
    // Registered in lower case and typed in upper case: the name matches regardless of case. The
    // handler gets what follows the name, here "ab", and each list entry becomes one answer line.
    m_board->addCommand("twice", [](const QString &args) { return QStringList{args, args}; });

    write("X\rPRINT 3\rTWICE ab\r");
    QVERIFY(waitForIn("TWICE ab\r\nab\r\nab\r\n> "));
    QCOMPARE(m_in, QByteArray("X\r\nhooked\r\n> PRINT 3\r\n3\r\n> TWICE ab\r\nab\r\nab\r\n> "));
    QCOMPARE(m_board->commands(), QStringList({"X", "PRINT 3", "TWICE ab"}));
}

void TestSimBoard::recordsPinStatementsOfOneLine()
{
    // Statements run left to right, so the final PRINT already shows the level set before it.
    // Blanks around the colons and at the start of the line are tolerated.
    write(" SETPIN 7, 8 : PIN(7) = 1 : setpin 12, DIN : PRINT PIN(7)\r");
    QVERIFY(waitForIn("\r\n1\r\n> "));
    QCOMPARE(m_board->pinFunction(7), QString("8"));
    QCOMPARE(m_board->pinFunction(12), QString("DIN"));
    QCOMPARE(m_board->pinFunction(3), QString());
    QCOMPARE(m_board->pinLevel(7), 1);
    // Giving a pin a function sets no level: -1 means no PIN(12) = ... was recorded.
    QCOMPARE(m_board->pinLevel(12), -1);

    m_in.clear();
    write("PIN(7) = 0\rRUN\r");
    QVERIFY(waitForIn("RUN\r\n> "));
    QCOMPARE(m_in, QByteArray("PIN(7) = 0\r\n> RUN\r\n> "));
    QCOMPARE(m_board->pinLevel(7), 0);
    QCOMPARE(m_board->pinValue(7), QString("0"));
    QCOMPARE(m_board->commands().last(), QString("RUN"));
}

void TestSimBoard::breakAtThePromptStartsAFreshLine()
{
    write("PRI\x03PRINT 4\r");
    QVERIFY(waitForIn("4\r\n> "));
    // The break discards the unfinished PRI, so it neither joins the next line nor appears in
    // commands().
    QCOMPARE(m_in, QByteArray("PRI\r\n> PRINT 4\r\n4\r\n> "));
    QCOMPARE(m_board->commands(), QStringList{"PRINT 4"});
}

void TestSimBoard::echoOffAndSilent()
{
    m_board->setEcho(false);
    write("PRINT 1\r");
    QVERIFY(waitForIn("> "));
    settle();
    QCOMPARE(m_in, QByteArray("1\r\n> "));

    m_in.clear();
    m_board->clearReceived();
    m_board->setEcho(true);
    // Silent goes further than echo off: bytes are still recorded, but no line is acted on, so
    // AUTO leaves the mode at Command.
    m_board->setSilent(true);
    write("PRINT 1\rAUTO\r");
    QVERIFY(m_board->waitForReceived("AUTO\r"));
    settle();
    QCOMPARE(m_in, QByteArray());
    QCOMPARE(m_board->received(), QByteArray("PRINT 1\rAUTO\r"));
    QCOMPARE(m_board->mode(), SimBoard::Mode::Command);
}

void TestSimBoard::replyDelayHoldsTheAnswerBack()
{
    m_board->setReplyDelay(300);
    QElapsedTimer clock;
    clock.start();
    write("PRINT 9\r");
    QVERIFY(waitForIn("9\r\n> "));
    // Allows 20 ms below the 300 set. The clock starts before the write, so sending time can only
    // add to the measured value.
    QVERIFY2(clock.elapsed() >= 280, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(m_in, QByteArray("PRINT 9\r\n9\r\n> "));
}

// Seven lines at three per page come as 3, 3 and 1, giving two page prompts; the short last page
// runs straight into the command prompt.
void TestSimBoard::listPausesAtEveryPage()
{
    m_board->setPageLines(3);
    m_board->setProgram({"10 A", "20 B", "30 C", "40 D", "50 E", "60 F", "70 G"});
    // The page prompt is 17 characters long: return to the line start, overwrite it with 17
    // blanks, return again, so the next text begins in column one.
    const QByteArray erase = '\r' + QByteArray(17, ' ') + '\r';
    QCOMPARE(SimBoard::pagePromptErase(), erase);

    write("list\r");
    QVERIFY(waitForIn("PRESS ANY KEY ..."));
    settle();
    QCOMPARE(m_in, QByteArray("list\r\n10 A\r\n20 B\r\n30 C\r\nPRESS ANY KEY ..."));
    QCOMPARE(m_board->mode(), SimBoard::Mode::ListPaused);

    // The key is taken, not echoed.
    m_in.clear();
    write(" ");
    QVERIFY(waitForIn("PRESS ANY KEY ..."));
    settle();
    QCOMPARE(m_in, erase + "40 D\r\n50 E\r\n60 F\r\nPRESS ANY KEY ...");

    m_in.clear();
    write("x");
    QVERIFY(waitForIn("> "));
    settle();
    QCOMPARE(m_in, erase + "70 G\r\n> ");
    QCOMPARE(m_board->mode(), SimBoard::Mode::Command);
}

void TestSimBoard::listOfExactlyOnePageHasNoPagePrompt()
{
    m_board->setPageLines(2);
    m_board->setProgram({"10 A", "20 B"});
    write("LIST\r");
    QVERIFY(waitForIn("> "));
    settle();
    // The page prompt depends on lines still to come, not on a full page: two lines with a page of
    // two end in the command prompt.
    QCOMPARE(m_in, QByteArray("LIST\r\n10 A\r\n20 B\r\n> "));

    m_in.clear();
    m_board->setProgram({});
    write("LIST\r");
    QVERIFY(waitForIn("> "));
    QCOMPARE(m_in, QByteArray("LIST\r\n> "));
}

void TestSimBoard::breakAtThePagePromptEndsTheListing()
{
    m_board->setPageLines(1);
    m_board->setProgram({"10 A", "20 B", "30 C"});
    write("LIST\r");
    QVERIFY(waitForIn("PRESS ANY KEY ..."));
    write("\x03");
    QVERIFY(waitForIn("> "));
    settle();
    // The break erases the page prompt as any key would, but the command prompt follows in place
    // of 20 B.
    QCOMPARE(m_in, "LIST\r\n10 A\r\nPRESS ANY KEY ..." + SimBoard::pagePromptErase() + "> ");
    QCOMPARE(m_board->mode(), SimBoard::Mode::Command);
}

void TestSimBoard::autoStoresLinesUntilBreak()
{
    m_board->setProgram({"old"});
    write("NEW\r");
    QVERIFY(waitForIn("NEW\r\n> "));
    QVERIFY(m_board->program().isEmpty());

    m_in.clear();
    write("auto\r10 PRINT \"x\"\r\r20 END\r");
    // Line entry sends no prompt to wait for here, so the test watches the stored program. The
    // empty line counts, which makes three.
    QVERIFY(m_board->waitFor([&] { return m_board->program().size() == 3; }));
    settle();
    // Line entry gives no prompt: every line is only echoed.
    QCOMPARE(m_in, QByteArray("auto\r\n10 PRINT \"x\"\r\n\r\n20 END\r\n"));
    QCOMPARE(m_board->mode(), SimBoard::Mode::Auto);

    write("\x03");
    QVERIFY(waitForIn("20 END\r\n\r\n> "));
    QCOMPARE(m_board->mode(), SimBoard::Mode::Command);
    QCOMPARE(m_board->program(), QStringList({"10 PRINT \"x\"", "", "20 END"}));
    // Lines taken by line entry go to program() only; commands() holds just what was typed at the
    // prompt.
    QCOMPARE(m_board->commands(), QStringList({"NEW", "auto"}));

    m_in.clear();
    write("LIST\r");
    QVERIFY(waitForIn("> "));
    QCOMPARE(m_in, QByteArray("LIST\r\n10 PRINT \"x\"\r\n\r\n20 END\r\n> "));
}

void TestSimBoard::busySpellKeepsTheNewestTypedAhead_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("autoRefused");
    QTest::addColumn<bool>("breakOff");
    QTest::addColumn<QByteArray>("answer"); // all the board sends, the spell's end included
    QTest::addColumn<int>("lost");
    // Of 300 bytes typed, 255 are echoed after the prompt and 300 - 255 = 45 are counted as lost.
    // No CR was sent, so they stay an unfinished line.
    QTest::newRow("more than fits")
        << QByteArray(300, 'x') << false << false << "> " + QByteArray(255, 'x') << 45;
    QTest::newRow("auto, echoed at the prompt")
        << QByteArray("auto\r") << false << false << QByteArray("> auto\r\n10 ") << 0;
    QTest::newRow("auto, refused at the prompt")
        << QByteArray("auto\r") << true << false
        << "> auto\r\n" + SimBoard::errorAnswer("Unknown command", SimBoard::ErrorForm::Terminal)
        << 0;
    // The break ends the program and drops what was typed ahead.
    QTest::newRow("auto and the break")
        << QByteArray("auto\r\x03") << false << false << QByteArray("\r\n> ") << 0;
    // With the break off, the program runs to its end and both typed-ahead items then take effect:
    // auto opens line entry with its first number, 10, and the break closes it again.
    QTest::newRow("auto and the break, the break off")
        << QByteArray("auto\r\x03") << false << true << QByteArray("> auto\r\n10 \r\n> ") << 0;
}

void TestSimBoard::busySpellKeepsTheNewestTypedAhead()
{
    QFETCH(QByteArray, typed);
    QFETCH(bool, autoRefused);
    QFETCH(bool, breakOff);
    QFETCH(QByteArray, answer);
    QFETCH(int, lost);
    m_board->setAutoPrompts(true);
    m_board->setAutoRefused(autoRefused);
    if (autoRefused)
        m_board->setErrorForm(SimBoard::ErrorForm::Terminal);
    m_board->setBreakOff(breakOff);
    // The program must be running before the bytes arrive, and 400 ms leaves room for the transfer
    // and the 100 ms settle before isRunning() is checked.
    m_board->runFor(400);
    write(typed);
    QVERIFY(m_board->waitForBytes(int(typed.size())));
    settle();
    // Only a break that is not switched off ends the program early. Its answer has then already
    // arrived, so the check for silence is skipped.
    const bool broken = typed.contains('\x03') && !breakOff;
    QCOMPARE(m_board->isRunning(), !broken);
    if (!broken)
        QCOMPARE(m_in, QByteArray()); // nothing echoed while it runs
    QVERIFY(m_board->waitFor([&] { return !m_board->isRunning(); }));
    settle(150);
    QCOMPARE(m_in, answer);
    QCOMPARE(m_board->typeAheadLost(), lost);
    // "auto" typed ahead begins line entry; a break typed after it ends it again.
    QCOMPARE(m_board->mode(),
             answer.endsWith("10 ") ? SimBoard::Mode::Auto : SimBoard::Mode::Command);
}

void TestSimBoard::lateRefusalInLineEntry_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("an error line")
        << "Not enough memory" << QByteArray("Error: Not enough memory\r\n> ");
    QTest::newRow("only the prompt") << QString() << QByteArray("> ");
}

void TestSimBoard::lateRefusalInLineEntry()
{
    QFETCH(QString, message);
    QFETCH(QByteArray, answer);
    m_board->setAutoPrompts(true);
    // Lines are counted from one, so A is stored and B is refused. The refusal also ends line
    // entry, which is why C lands in commands().
    m_board->refuseAutoLine(2, message);
    write("auto\rA\rB\rC\r");
    QVERIFY(m_board->waitFor([&] { return m_board->commands().size() == 2; }));
    QVERIFY(waitForIn("C\r\n> "));
    settle();
    // After its echo the second line is refused; the third runs as a command.
    QCOMPARE(m_in, "auto\r\n10 A\r\n20 B\r\n" + answer + "C\r\n> ");
    // The numbers 10 and 20 in the stream are the board's prompts; the stored line holds only what
    // was typed.
    QCOMPARE(m_board->program(), QStringList{"A"});
    QCOMPARE(m_board->commands(), (QStringList{"auto", "C"}));
    QCOMPARE(m_board->mode(), SimBoard::Mode::Command);
}

void TestSimBoard::allByteValuesPassBothWays()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);

    m_board->send(all);
    QVERIFY(waitForIn(all));
    QCOMPARE(m_in, all);

    // More than the pty holds at once: the rest must follow when the program has read.
    m_in.clear();
    // 256 bytes times 400 makes 102400.
    const QByteArray flood = all.repeated(400);
    m_board->send(flood);
    QTRY_COMPARE_WITH_TIMEOUT(m_in.size(), flood.size(), 5000);
    QVERIFY(m_in == flood);

    // The board would act on CR, BS and break; a silent one keeps to recording.
    m_board->setSilent(true);
    write(all);
    QVERIFY(m_board->waitForBytes(all.size()));
    QCOMPARE(m_board->received(), all);
}

void TestSimBoard::survivesTheProgramReopeningItsPort()
{
    m_port->close();
    settle(50);
    // A second port object opens the same slave path, so the board must keep its pty alive while
    // nobody has the other end open.
    QVERIFY(openPort());
    write("PRINT 2\r");
    QVERIFY(waitForIn("PRINT 2\r\n2\r\n> "));
}

void TestSimBoard::closeLineIsSeenByThePort()
{
    m_board->closeLine();
    QVERIFY(!m_board->isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!m_errors.isEmpty(), 2000);
    // The port does not close by itself: the error handler in openPort() records the error and
    // closes it in the same call, so once the list is filled this already holds.
    QVERIFY(!m_port->isOpen());
    m_board->send("ignored"); // a board that is gone writes nothing and does not crash
}

// Supplies main() with the application object that qWait() and the port's signals need. The moc
// file is included below because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestSimBoard)
#include "tst_simboard.moc"
