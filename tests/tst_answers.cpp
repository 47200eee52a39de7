/*
 * Checks the functions and the small collector class that turn board text into values, by tables
 * of input and expected result. Each test with a _data partner runs once per row, fetches its
 * inputs by column name and compares the result with the expected column. The sample console
 * sequences, the nine information values and the feed() helper are shared by the groups. The
 * collector, BoardAnswer, is fed byte by byte and asked at each tick whether the answer has ended,
 * so its tests depend on the order of bytes and ticks; the other readers take a whole text at
 * once.
 */
#include "applets/BoardPortAnswer.h"
#include "applets/SpiExchange.h"
#include "applets/VoltmeterReading.h"
#include "link/AnswerText.h"
#include "link/BoardReply.h"
#include "link/BoardText.h"
#include "pins/PinAnswer.h"
#include "utility/BoardAnswer.h"
#include "utility/BoardInfoAnswer.h"

#include <QtTest>

#include <limits>

// The readers of the board's answers, driven directly with the text or bytes a board sends: no
// window, no port and no timer. The end-to-end tests show that the features use them.
class TestAnswers : public QObject
{
    Q_OBJECT

  private slots:
    // Qt Test finds the rows through the slot named like the test with _data added, so the two
    // names must change together.
    void answerFields_data();
    void answerFields();
    void basicVal_data();
    void basicVal();
    void midNeverReadsTheRest();

    void replyAsShown_data();
    void replyAsShown();
    void errorLines_data();
    void errorLines();
    void prompts_data();
    void prompts();
    void lineNumberPrompts_data();
    void lineNumberPrompts();
    void userTextBytes_data();
    void userTextBytes();
    void fieldText_data();
    void fieldText();

    void boardInfoRows_data();
    void boardInfoRows();
    void clockLine_data();
    void clockLine();

    void listingAnswerEnds_data();
    void listingAnswerEnds();
    void listingAnswerStartsAfresh();
    void answerErrorLines_data();
    void answerErrorLines();

    void transferBoardLines();
    void transferBoardLinesKeepOnlyTheirTail();
    void transferBoardLinesAsShown_data();
    void transferBoardLinesAsShown();

    void pinAnswerTrimsThePrompt_data();
    void pinAnswerTrimsThePrompt();
    void pinLevel_data();
    void pinLevel();

    void voltmeterReading_data();
    void voltmeterReading();

    void spiLine();
    void spiByteIsReadAsHexadecimal_data();
    void spiByteIsReadAsHexadecimal();

    void boardPortBytes_data();
    void boardPortBytes();
};

namespace
{
// What a real MMBasic console prints around its error lines and prompts.
const QByteArray Shown = "\x1b[?25h\x1b[0m";
// ESC ] 0 ; sets the window title and BEL ends it. The console prints it directly before the
// prompt, so a reader must drop it to see that the prompt starts its line.
const QByteArray Title = "\x1b]0;MMBasic - Untitled\x07";

// In the order of the information query; the fifth, at index 4, is the file name that
// boardInfoRows() checks separately.
const QStringList Values = {"7-3-2026", "9:05:03", "4.05", "B:",      "GAME.BAS",
                            "480",      "432",     "0",    "Maximite"};

// The receive buffer as it holds what the board sent: the line breaks as line feeds.
QString lines(const QStringList &values)
{
    // The last value gets its line feed too, which is what marks it as complete.
    return values.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The cast keeps bytes from 0x80 up positive where char is signed; last() uses -1 for "nothing
// yet".
void feed(BoardAnswer &answer, const QByteArray &bytes)
{
    for (const char c : bytes)
        answer.take(static_cast<unsigned char>(c));
}
} // namespace

// ---- the shared helpers ----

void TestAnswers::answerFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("count");

    // Fields count from 1, and their number is one more than the number of line feeds.
    QTest::newRow("first") << "echo\nanswer\n> " << 1 << "echo" << 3;
    QTest::newRow("middle") << "echo\nanswer\n> " << 2 << "answer" << 3;
    QTest::newRow("last, without a line feed") << "echo\nanswer\n> " << 3 << "> " << 3;
    QTest::newRow("past the last") << "echo\nanswer\n> " << 4 << "" << 3;
    // A final line feed opens one more field, which is empty.
    QTest::newRow("after a final line feed") << "a\n" << 2 << "" << 2;
    QTest::newRow("empty fields count") << "\n\nx" << 3 << "x" << 3;
    QTest::newRow("empty text") << "" << 1 << "" << 1;
    // Numbers below 1 give an empty field, not the first one, and the count does not depend on
    // them.
    QTest::newRow("zero") << "a\nb" << 0 << "" << 2;
    QTest::newRow("negative") << "a\nb" << -1 << "" << 2;
    // Only a line feed separates fields, so a carriage return stays in the text.
    QTest::newRow("CR is not a break") << "a\rb\nc" << 1 << "a\rb" << 2;
}

void TestAnswers::answerFields()
{
    QFETCH(QString, text);
    QFETCH(int, k);
    QTEST(AnswerText::field(text, k), "field");
    QTEST(AnswerText::fieldCount(text), "count");
}

// Reads the longest number at the start and ignores the rest, with 0 when there is none, so no row
// reports an error.
void TestAnswers::basicVal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("whole") << "42" << 42.0;
    QTest::newRow("stops at a letter") << "1abc" << 1.0;
    QTest::newRow("no digits") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("leading blanks and tabs") << " \t 3" << 3.0;
    QTest::newRow("sign and fraction") << "-2.5" << -2.5;
    QTest::newRow("plus and no whole part") << "+.5" << 0.5;
    QTest::newRow("exponent") << "1.5E3x" << 1500.0;
    QTest::newRow("signed exponent") << "25e-1" << 2.5;
    // An exponent needs a digit; without one the number ends before the e and stays 7.
    QTest::newRow("exponent without digits") << "7e+" << 7.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("blank after the sign") << "- 1" << 0.0;
    // U+0663 is a decimal digit in Unicode. A reader that used Unicode's digit test would go on
    // past the 1.
    QTest::newRow("digits outside ASCII end it") << QString::fromUtf8("1\u0663") << 1.0;
    QTest::newRow("line break ends it") << "1\r" << 1.0;
}

void TestAnswers::basicVal()
{
    QFETCH(QString, text);
    QTEST(AnswerText::basicVal(text), "value");
}

// Positions count from 0: from 2, three characters of abcdef are cde. A length past the end gives
// what is there.
void TestAnswers::midNeverReadsTheRest()
{
    QCOMPARE(AnswerText::mid("abcdef", 2, 3), QString("cde"));
    QCOMPARE(AnswerText::mid("abcdef", 2, 99), QString("cdef"));
    QCOMPARE(AnswerText::mid("abcdef", 2, 0), QString());
    // QString::mid takes a length of -1 as "all the rest"; here a computed length that falls below
    // zero must give nothing.
    QCOMPARE(AnswerText::mid("abcdef", 2, -1), QString());
    QCOMPARE(AnswerText::mid("abcdef", 6, 1), QString());
    QCOMPARE(AnswerText::mid("abcdef", -1, 2), QString());
    // The prompt with its line break is three characters, "\n> ", and they are cut by count, not
    // by content. That is why abc gives nothing and the shorter ab does not fail.
    QCOMPARE(AnswerText::withoutPrompt("x\n> "), QString("x"));
    QCOMPARE(AnswerText::withoutPrompt("abc"), QString());
    QCOMPARE(AnswerText::withoutPrompt("ab"), QString());
}

// ---- board information ----

void TestAnswers::boardInfoRows_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("rows");

    const QString echo = "Print date$ : print time$ : print mm.ver : print mm.drive$ : "
                         "print mm.fname$ : print mm.hres : print mm.vres : print mm.errno : "
                         "print mm.device$";
    QTest::newRow("complete") << echo + "\n" + lines(Values) + "> " << Values;
    // The values end with a line feed, so they are all finished lines even before the prompt
    // comes.
    QTest::newRow("prompt not yet come") << echo + "\n" + lines(Values) << Values;
    // Counting from the end keeps noise and the echo out of the rows.
    QTest::newRow("text before the echo")
        << "noise\nmore\n" + echo + "\n" + lines(Values) + "> " << Values;
    QString cut = echo + "\n" + lines(Values);
    cut.chop(1); // the ninth value's line break has not arrived
    // Without its line break the ninth value is not a finished line. The window slides back by
    // one: the echo comes in front and the first eight values follow.
    QTest::newRow("cut before the last line break") << cut << QStringList{echo} + Values.mid(0, 8);
    // The refused ninth item leaves its error line in the ninth row, with the terminal sequences
    // removed.
    QTest::newRow("an error as a real console prints it")
        << echo + "\n" + lines(Values.mid(0, 8)) + QString::fromLatin1(Shown) +
               "Error: Unknown command\n" + QString::fromLatin1(Title) + "> "
        << Values.mid(0, 8) + QStringList{"Error: Unknown command"};
    QTest::newRow("nothing") << "" << QStringList(9, QString());
    // Too few lines fill the rows from the bottom: seven empty ones, then a and b.
    QTest::newRow("two lines") << "a\nb\n" << QStringList(7, QString()) + QStringList{"a", "b"};
}

void TestAnswers::boardInfoRows()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, rows);
    const QStringList values = BoardInfoAnswer::rows(answer);
    QCOMPARE(values, rows);
    // Ties the constant to the row order, so changing one without the other fails here.
    QCOMPARE(values.at(BoardInfoAnswer::FileNameRow), rows.at(4));
}

void TestAnswers::clockLine_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("line");
    // Day, month, year, each without padding: 1 March 2013 at 09:05:07 gives 1-3-2013 and 9:5:7.
    QTest::newRow("no leading zeros") << QDateTime(QDate(2013, 3, 1), QTime(9, 5, 7))
                                      << "date$ = \"1-3-2013\" : time$ = \"9:5:7\"";
    QTest::newRow("midnight") << QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0))
                              << "date$ = \"31-12-1999\" : time$ = \"0:0:0\"";
    QTest::newRow("last second of a year") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
                                           << "date$ = \"31-12-2026\" : time$ = \"23:59:59\"";
}

void TestAnswers::clockLine()
{
    QFETCH(QDateTime, now);
    QTEST(BoardInfoAnswer::clockLine(now), "line");
}

// ---- the file listing's answers ----

// Each step is the bytes that arrive, then a tick; `ends` gives the tick at which the answer
// has ended (from 1), 0 for none of them.
void TestAnswers::listingAnswerEnds_data()
{
    QTest::addColumn<QList<QByteArray>>("steps");
    QTest::addColumn<int>("ends");

    // A prompt at the start of a line ends the answer at the tick after it arrives, without
    // waiting for a quiet tick.
    QTest::newRow("the prompt ends it at once") << QList<QByteArray>{"files \r\nA.BAS\r\n> "} << 1;
    QTest::newRow("blanks after the prompt") << QList<QByteArray>{"x\r\n>  "} << 1;
    // Without its carriage returns the text is an x, a line feed and the prompt, so the prompt
    // does start a line.
    QTest::newRow("carriage returns do not hide the prompt") << QList<QByteArray>{"x\n\r> \r"} << 1;
    // Tick 1 sees new bytes. Tick 2 sees none while the line is still open, and that ends the
    // answer.
    QTest::newRow("a prompt inside a line is not the end") << QList<QByteArray>{"a>b", "", ""} << 2;
    // The word arrives at tick 2 and nothing at tick 3, so the answer ends there and the fourth
    // step is never fed.
    QTest::newRow("a tick without growth ends a prompt-less answer")
        << QList<QByteArray>{"drive \"a:\"\r\n", "Error", "", "more"} << 3;
    // Carriage returns are not kept, yet each one shows that the board is still sending. Ticks 2
    // and 3 therefore do not end the answer, and the quiet tick 4 does.
    QTest::newRow("carriage returns are growth") << QList<QByteArray>{"x", "\r", "\r", ""} << 4;
    // More than 8000 bytes pass before the prompt, so the end must be found however little of the
    // text is kept.
    QTest::newRow("the prompt after a long listing")
        << QList<QByteArray>{QByteArray(5000, 'x'), QByteArray(3000, 'y') + "\r\n> "} << 2;
    // The page prompt arrives at tick 1 as growth, and the listing goes on; the real prompt ends
    // it at tick 2.
    QTest::newRow("a page prompt is not the end")
        << QList<QByteArray>{"PRESS ANY KEY ...", "\r\nB.BAS\r\n> "} << 2;
    QTest::newRow("a prompt behind the window title")
        << QList<QByteArray>{"drive \"b:\"\r\n" + Shown + "Error: x\r\n" + Title + "> "} << 1;
    // The title is over 300 bytes long, so looking back a short fixed distance for the line's
    // start would miss it.
    QTest::newRow("a prompt behind a long title")
        << QList<QByteArray>{"x\r\n\x1b]0;MMBasic - " + QByteArray(300, 'p') + "\x07> "} << 1;
    // Echo first, then the board is at work (a drive that takes its time to refuse): a line
    // ended is not yet the answer's end.
    QList<QByteArray> working{"drive \"b:\"\r\n"};
    // One step with the echo, SilentTicks - 2 empty ones and the error make SilentTicks steps, so
    // the end comes with the prompt and not in the silence before it.
    working += QList<QByteArray>(BoardAnswer::SilentTicks - 2);
    working << "Error: Cannot find drive\r\n> ";
    QTest::newRow("a line ended, then the board at work") << working << BoardAnswer::SilentTicks;
    QList<QByteArray> stopped{"x\r\n"};
    // After a finished line the full count of quiet ticks is needed: one tick for the line and
    // SilentTicks after it.
    stopped += QList<QByteArray>(BoardAnswer::SilentTicks + 2);
    QTest::newRow("a line ended, then nothing") << stopped << BoardAnswer::SilentTicks + 1;

    // A board that has not begun to answer gets its ticks, and then counts as silent.
    QList<QByteArray> silent(BoardAnswer::SilentTicks + 2);
    QTest::newRow("silence") << silent << BoardAnswer::SilentTicks;
    // The x comes at tick SilentTicks, just in time. The line is then open, so the next quiet tick
    // ends the answer.
    QList<QByteArray> late(BoardAnswer::SilentTicks - 1);
    late << "x"
         << "";
    QTest::newRow("a late start") << late << BoardAnswer::SilentTicks + 1;
}

// Stops at the first tick that ends the answer, so an early end shows as a smaller number and no
// end as 0.
void TestAnswers::listingAnswerEnds()
{
    QFETCH(QList<QByteArray>, steps);
    QFETCH(int, ends);
    BoardAnswer answer;
    answer.begin();
    int endedAt = 0;
    for (int tick = 1; tick <= steps.size() && endedAt == 0; ++tick) {
        feed(answer, steps.at(tick - 1));
        // The bytes go in before the question, since a tick judges what has arrived since the one
        // before.
        if (answer.endsAtTick())
            endedAt = tick;
    }
    QCOMPARE(endedAt, ends);
}

void TestAnswers::listingAnswerStartsAfresh()
{
    // The drive command's answer ended with its prompt; the listing's must find its own.
    BoardAnswer answer;
    answer.begin();
    feed(answer, "drive \"a:\"\r\n> ");
    QVERIFY(answer.endsAtTick());
    // begin() must forget the old prompt and the old quiet ticks; a leftover of either would end
    // the listing's answer in the loop below.
    answer.begin();
    for (int tick = 1; tick < BoardAnswer::SilentTicks; ++tick)
        QVERIFY2(!answer.endsAtTick(), qPrintable(QString::number(tick)));
    // Growth after SilentTicks - 1 empty ticks starts the count again, so the next call must not
    // end the answer.
    feed(answer, "files \r\n");
    QVERIFY(!answer.endsAtTick());
    feed(answer, "A.BAS\r\n> ");
    QVERIFY(answer.endsAtTick());
}

void TestAnswers::answerErrorLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("plain") << QByteArray("drive \"b:\"\r\nError: Cannot find drive\r\n> ")
                           << "Error: Cannot find drive";
    QTest::newRow("as a real console prints it")
        << "drive \"b:\"\r\n" + Shown + "Error: Unknown command\r\n" + Title + "> "
        << "Error: Unknown command";
    // An error line is reported as far as it has come, since the rest may arrive at a later tick.
    QTest::newRow("without its line end yet") << Shown + "Error: Unkn"
                                              << "Error: Unkn";
    // The first error wins; later ones are often only its consequence.
    QTest::newRow("the first of two") << QByteArray("Error: one\r\nError: two\r\n") << "Error: one";
    QTest::newRow("accepted") << QByteArray("drive \"a:\"\r\n> ") << "";
    // The listing has the word in capitals and without a colon, so a file name is not taken for a
    // refusal.
    QTest::newRow("a file named ERROR.BAS")
        << QByteArray("files\r\nERROR.BAS       12\r\n1 files\r\n> ") << "";
    // Only a limited stretch of text is kept, so a line of 5000 characters has lost its start and
    // is not reported, not even in part.
    QTest::newRow("a line too long to be one") << "Error: " + QByteArray(5000, 'x') + "\r\n"
                                               << "";
}

void TestAnswers::answerErrorLines()
{
    QFETCH(QByteArray, bytes);
    BoardAnswer answer;
    answer.begin();
    feed(answer, bytes);
    QTEST(answer.errorLine(), "error");
    // A new answer must not show the error of the one before.
    answer.begin();
    QCOMPARE(answer.errorLine(), QString());
}

// ---- what the board prints during a transfer ----

void TestAnswers::transferBoardLines()
{
    // No begin() here: a new object can be used at once and knows of no last byte, no error and no
    // line.
    BoardAnswer text;
    QCOMPARE(text.last(), -1);
    QCOMPARE(text.errorLine(), QString());
    QVERIFY(!text.lastLineIsOnly('C'));

    feed(text, "xmodem receive \"a.bin\"\r\n");
    // The line ends in CR LF, and the last byte reported is the line feed.
    QCOMPARE(text.last(), int('\n'));
    QCOMPARE(text.errorLine(), QString());
    // A receiver that wants the CRC form of XMODEM repeats the letter C, so a line of nothing else
    // means it is waiting for the first block.
    feed(text, "CCC");
    QVERIFY(text.lastLineIsOnly('C'));
    QVERIFY(!text.lastLineIsOnly('X'));
    feed(text, "\r");
    QCOMPARE(text.last(), int('C')); // carriage returns are left out
    QVERIFY(text.lastLineIsOnly('C'));
    // One other character in the line is enough to make the answer no, and a further C does not
    // undo it.
    feed(text, "x");
    QVERIFY(!text.lastLineIsOnly('C'));
    // The last line is now the prompt, while the error is found in the line before it.
    feed(text, "C\r\nError: Cannot create file\r\n> ");
    QVERIFY(!text.lastLineIsOnly('C'));
    QCOMPARE(text.errorLine(), QString("Error: Cannot create file"));

    // At the very start, and without its line break yet; a word inside a line is no error.
    text.begin();
    feed(text, "Error: Cannot find file");
    QCOMPARE(text.errorLine(), QString("Error: Cannot find file"));
    text.begin();
    feed(text, "No Error here\r\n");
    QCOMPARE(text.errorLine(), QString());
    QCOMPARE(text.last(), int('\n'));
}

void TestAnswers::transferBoardLinesAsShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("refused as a real console prints it")
        << "xmodem receive \"x.bas\"\r\n" + Shown + "Error: Argument count\r\n" + Title + "> "
        << "Error: Argument count";
    // The two 0x15 bytes are NAKs, printed without a line break in front of the error. They must
    // be dropped for the line to begin with the word.
    QTest::newRow("after the receiver's start requests")
        << QByteArray("xmodem send \"x\"\r\n\x15\x15") + Shown + "Error: Cannot find file\r\n"
        << "Error: Cannot find file";
    QTest::newRow("a listing line") << QByteArray("ERROR.BAS       12\r\n> ") << "";
    QTest::newRow("printed text") << QByteArray("Errors: 0\r\nno Error: here\r\n") << "";
}

void TestAnswers::transferBoardLinesAsShown()
{
    QFETCH(QByteArray, bytes);
    BoardAnswer text;
    feed(text, bytes);
    QTEST(text.errorLine(), "error");
}

void TestAnswers::transferBoardLinesKeepOnlyTheirTail()
{
    BoardAnswer text;
    // 100000 bytes without a line break push this line out of what is kept, so the error is no
    // longer reported while the line of Cs still is.
    feed(text, "Error: early\r\n");
    feed(text, QByteArray(100000, 'C'));
    QVERIFY(text.lastLineIsOnly('C'));
    QCOMPARE(text.errorLine(), QString()); // long gone
    feed(text, "\r\nError: Cannot create file\r\n");
    QCOMPARE(text.errorLine(), QString("Error: Cannot create file"));
    // Goes on byte by byte far beyond one line, so the trimming has to keep the last byte right.
    for (int i = 0; i < 1000; ++i)
        text.take('z');
    QCOMPARE(text.last(), int('z'));
}

// ---- pin readback ----

void TestAnswers::pinAnswerTrimsThePrompt_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("spi");

    // clang-format off
    QTest::newRow("whole answer") << "PRINT PIN(20)\n1\n> " << "PRINT PIN(20)\n1" << "1" << "";
    // Trimming takes three characters whatever they are. Before the prompt has come that is the
    // line feed, the 1 and the line feed before it, so no value is left.
    QTest::newRow("prompt not yet") << "PRINT PIN(20)\n1\n" << "PRINT PIN(20)" << "" << "";
    // Here 3, 4 and the line feed go, and 12 remains. A caller therefore has to wait for the
    // prompt before it uses the value.
    QTest::newRow("answer cut") << "PRINT PIN(20)\n1234\n" << "PRINT PIN(20)\n12" << "12" << "";
    QTest::newRow("three characters") << "abc" << "" << "" << "";
    QTest::newRow("two characters") << "ab" << "" << "" << "";
    QTest::newRow("empty") << "" << "" << "" << "";
    // This answer has an empty line between the echo and the byte: the SPI value is the third
    // line, and the second, where a pin's value stands, is empty.
    QTest::newRow("SPI byte") << "SETPIN 1, 2 : PRINT Hex$(SPI(1, 2, 3, 0, L, 0))\n\nA5\n> "
                              << "SETPIN 1, 2 : PRINT Hex$(SPI(1, 2, 3, 0, L, 0))\n\nA5"
                              << "" << "A5";
    // The cut reaches into the echo, and neither value may come from it.
    QTest::newRow("SPI, no answer") << "SETPIN 1" << "SETPI" << "" << "";
    // clang-format on
    // Refused as a real console refuses: the buffer keeps every byte, the fields the words.
    const QString refused = "PRINT PIN(99)\n" + QString::fromLatin1(Shown) +
                            "Error: Invalid pin\n" + QString::fromLatin1(Title) + "> ";
    // The last three characters are the BEL that ends the title and the prompt. The trimmed buffer
    // keeps its terminal sequences, while the value is the plain error text.
    QTest::newRow("refused") << refused << refused.chopped(3) << "Error: Invalid pin"
                             << "";
    // The same refusal one line further down, so it must show as the SPI value and leave the pin
    // value empty.
    const QString spiRefused = "SETPIN 99, 2 : PRINT Hex$(SPI(99, 2, 3, 0, L, 0))\n\n" +
                               QString::fromLatin1(Shown) + "Error: Invalid pin\n" +
                               QString::fromLatin1(Title) + "> ";
    QTest::newRow("SPI refused") << spiRefused << spiRefused.chopped(3) << ""
                                 << "Error: Invalid pin";
}

void TestAnswers::pinAnswerTrimsThePrompt()
{
    QFETCH(QString, buffer);
    QFETCH(QString, trimmed);
    QCOMPARE(PinAnswer::trimmed(buffer), trimmed);
    const QString answer = PinAnswer::answer(buffer);
    // With terminal sequences the two differ on purpose, so they are compared only for plain text.
    if (!buffer.contains(QChar(0x1B)))
        QCOMPARE(answer, trimmed); // plain text is read as it came
    QTEST(PinAnswer::pinValue(answer), "pin");
    QTEST(PinAnswer::spiValue(answer), "spi");
}

// High means that the number read from the text is exactly 1, so 2 and 0.999 are low, as is text
// without a number.
void TestAnswers::pinLevel_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("high");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("near 1 is not 1") << "0.999" << false;
    QTest::newRow("1.0 is 1") << "1.0" << true;
    // Follows basicVal(): reading stops at the letter and leaves 1.
    QTest::newRow("read as BASIC reads") << "1abc" << true;
    QTest::newRow("not a number") << "abc" << false;
    QTest::newRow("leading blank") << " 1" << true;
    QTest::newRow("no answer") << "" << false;
}

void TestAnswers::pinLevel()
{
    QFETCH(QString, value);
    QTEST(PinAnswer::isHigh(value), "high");
}

// ---- voltmeter ----

void TestAnswers::voltmeterReading_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<int>("bar");
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();

    // The expected bars fit 33 steps per volt, rounded: 1.65 V gives 54.45 and so 54.
    QTest::newRow("1.65 V") << "PRINT PIN(1)\n1.65\n> "
                            << "1.65" << 54;
    // 3.3 times 33 is 108.9, so 109. The value is passed on as computed, not held to the bar's
    // maximum.
    QTest::newRow("past the bar's maximum") << "PRINT PIN(1)\n3.3\n> "
                                            << "3.3" << 109;
    // 0.5 times 33 is 16.5, which gives 17; the next row expects -17, so halves go away from zero
    // on both sides.
    QTest::newRow("half a step rounds away from zero") << "x\n0.5\n> "
                                                       << "0.5" << 17;
    QTest::newRow("negative") << "PRINT PIN(1)\n-0.5\n> "
                              << "-0.5" << -17;
    // The reading is shown as the board printed it; only the number for the bar skips the blank.
    QTest::newRow("blanks stay") << "PRINT PIN(1)\n 1.00 \n> "
                                 << " 1.00 " << 33;
    // The error text takes the reading's place and holds no leading number, so the bar stands at
    // 0.
    QTest::newRow("board error") << "PRINT PIN(1)\nError: Invalid pin\n> "
                                 << "Error: Invalid pin" << 0;
    QTest::newRow("board error as a real console prints it")
        << "PRINT PIN(1)\n" + QString::fromLatin1(Shown) + "Error: Invalid pin\n" +
               QString::fromLatin1(Title) + "> "
        << "Error: Invalid pin" << 0;
    QTest::newRow("no answer") << ""
                               << "" << 0;
    QTest::newRow("echo only") << "PRINT PIN(1)"
                               << "" << 0;
    // Converting a double beyond the range of int is undefined in C++, so the value must be
    // limited first.
    QTest::newRow("huge") << "x\n1e300\n> "
                          << "1e300" << most;
    QTest::newRow("hugely negative") << "x\n-1e300\n> "
                                     << "-1e300" << least;
    // This number does not even fit a double; the row expects 0 here and not the largest int.
    QTest::newRow("past a double") << "x\n1e999\n> "
                                   << "1e999" << 0;
}

void TestAnswers::voltmeterReading()
{
    QFETCH(QString, answer);
    QFETCH(QString, reading);
    QCOMPARE(VoltmeterReading::of(answer), reading);
    QTEST(VoltmeterReading::barValue(reading), "bar");
}

// ---- SPI ----

void TestAnswers::spiLine()
{
    // The settings are three pins, the byte in hexadecimal, two further SPI arguments and the open
    // collector choice. The level of pin 3 is set before its SETPIN, and the order of the parts is
    // checked by comparing the whole line.
    SpiExchange::Settings s{"1", "2", "3", "0", "L", "0", false};
    QCOMPARE(SpiExchange::line(s), QString(" SETPIN 1, 2 : SETPIN 2, 8 : PIN(3) = 1 : SETPIN 3, "
                                           "8 : PRINT Hex$(SPI(1, 2, 3, 0, L, 0))"));
    // Open collector outputs; the byte as a number; a pasted line break left out.
    s = {"12", "12", "", "A\r5\n", "H", "3", true};
    // A5 goes out as 165, and the outputs get 9 in place of 8. The empty pin field stays empty in
    // the line, so the board itself will answer for it.
    QCOMPARE(SpiExchange::line(s), QString(" SETPIN 12, 2 : SETPIN 12, 9 : PIN() = 1 : SETPIN , "
                                           "9 : PRINT Hex$(SPI(12, 12, , 165, H, 3))"));
}

void TestAnswers::spiByteIsReadAsHexadecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("value");
    QTest::newRow("design value") << "0" << quint64(0);
    QTest::newRow("A5") << "A5" << quint64(165);
    QTest::newRow("lower case") << "ff" << quint64(255);
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("not hexadecimal") << "xyz" << quint64(0);
    // Reading stops at the g, so the 2 behind it does not count.
    QTest::newRow("stops at the first other character") << "1g2" << quint64(1);
    QTest::newRow("leading blanks") << "  7f" << quint64(127);
    // The value is not cut to a byte: 100 is sent as 256.
    QTest::newRow("more than a byte") << "100" << quint64(256);
    QTest::newRow("64 bits") << "FFFFFFFFFFFFFFFF" << quint64(0xFFFFFFFFFFFFFFFFull);
    // Limited to the largest value. Keeping only the low 64 bits would give the same number here,
    // so this row alone does not settle it.
    QTest::newRow("past 64 bits") << "1FFFFFFFFFFFFFFFF" << quint64(0xFFFFFFFFFFFFFFFFull);
    // The low 64 bits are all zero, so a reader that wrapped would return 0 and fail.
    QTest::newRow("past 64 bits, zeros below")
        << "10000000000000000" << quint64(0xFFFFFFFFFFFFFFFFull);
}

void TestAnswers::spiByteIsReadAsHexadecimal()
{
    QFETCH(QString, text);
    QFETCH(quint64, value);
    QCOMPARE(SpiExchange::hexValue(text), value);
    // The same text through the whole line, so the command must carry the same number in decimal:
    // A5 has to end in ", 165, L, 0))".
    const QString line = SpiExchange::line({"1", "2", "3", text, "L", "0", false});
    QVERIFY2(line.endsWith(", " + QString::number(value) + ", L, 0))"), qPrintable(line));
}

// ---- the board's serial ports ----

void TestAnswers::boardPortBytes_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("bytes");

    const QString get = "IF LOC(#1) > 0 THEN PRINT INPUT$(LOC(#1), #1)";
    const QString click = "IF LOF(#2) > 0 THEN PRINT INPUT$(1, #2)";
    // The echo is skipped by its length and the prompt is cut from the end; what stands between
    // them came from the port.
    QTest::newRow("a get") << get + "\nhello\n> " << get << "hello";
    // Line breaks between the echo and the prompt belong to the data and are kept.
    QTest::newRow("line breaks inside") << get + "\na\nb\n> " << get << "a\nb";
    QTest::newRow("a click's byte") << click + "\nx\n> " << click << "x";
    // The echo is followed directly by the prompt, so the two cuts meet and nothing is left.
    QTest::newRow("nothing in the port") << get + "\n> " << get << "";
    QTest::newRow("refused as a real console prints it")
        << get + "\n" + QString::fromLatin1(Shown) + "Error: File number is not open\n" +
               QString::fromLatin1(Title) + "> "
        << get << "Error: File number is not open";
    // Without the prompt the answer is not complete, and the two letters that have arrived are not
    // handed out.
    QTest::newRow("prompt not yet") << get + "\nab" << get << "";
    // The buffer is shorter than the length to skip, which must give nothing and not read past its
    // end.
    QTest::newRow("shorter than the echo") << "IF LOC" << get << "";
    QTest::newRow("empty") << "" << get << "";
}

void TestAnswers::boardPortBytes()
{
    QFETCH(QString, buffer);
    QFETCH(QString, line);
    QTEST(BoardPortAnswer::bytes(buffer, BoardPortAnswer::echoLength(line)), "bytes");
}

void TestAnswers::replyAsShown_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Error: Unknown command"
                           << "Error: Unknown command";
    // The closing carriage return goes along with the escape sequences.
    QTest::newRow("recorded error line") << "\x1b[?25h\x1b[0mError: Unknown command\r"
                                         << "Error: Unknown command";
    QTest::newRow("title, BEL-ended") << "\x1b]0;MMBasic - Untitled\x07> "
                                      << "> ";
    // A title may also end with ESC and a backslash instead of BEL, and both forms must stop the
    // skipping at the same place.
    QTest::newRow("title, ST-ended") << "\x1b]0;x\x1b\\> "
                                     << "> ";
    QTest::newRow("colour") << "\x1b[31mred\x1b[0m"
                            << "red";
    // A backspace only moves the cursor, so the b before it stays.
    QTest::newRow("BEL and BS") << "ab\x07\x08"
                                << "ab";
    // A sequence whose end has not arrived is left out too, or its first characters would flash up
    // as text.
    QTest::newRow("cut-off CSI") << "abc\x1b[2"
                                 << "abc";
    QTest::newRow("cut-off OSC") << "abc\x1b]0;title"
                                 << "abc";
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // 7abc are all hex digits.
    QTest::newRow("two-byte escape") << "\x1b"
                                        "7abc"
                                     << "abc";
    // The a stands in column 0 and the tab leads to column 8, which makes seven blanks.
    QTest::newRow("tab to the next column of eight") << "a\tb"
                                                     << "a       b";
    // Three steps back, ab written over ab, a blank over the c and one step back again: the erased
    // c must not remain as a trailing blank.
    QTest::newRow("line editor's redraw") << "abc\b\b\bab \b"
                                          << "ab";
    QTest::newRow("Latin-1 kept") << QString::fromLatin1("caf\xe9")
                                  << QString::fromLatin1("caf\xe9");
    // Nothing of a board's plain text is lost: every byte it prints as a character, blanks at
    // the ends of lines and empty lines included.
    QString plain;
    // Takes in 0x80 to 0x9F as well, which some terminals read as controls; here they must come
    // through as characters.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte != 0x7F)
            plain += QChar(byte);
        // At each multiple of 16 this adds blanks before a line break, an empty line and a blank
        // at a line's start.
        if (byte % 16 == 0)
            plain += QLatin1String("  \n\n ");
    }
    QTest::newRow("plain text as it came") << plain << plain;
}

void TestAnswers::replyAsShown()
{
    QFETCH(QString, line);
    QTEST(BoardReply::shown(line), "shown");
}

void TestAnswers::errorLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("plain") << "xmodem receive \"x\"\nError: Argument count\n> "
                           << "Error: Argument count";
    QTest::newRow("escape-prefixed")
        << "auto\n\x1b[?25h\x1b[0mError: Unknown command\n\x1b]0;MMBasic - Untitled\x07> "
        << "Error: Unknown command";
    QTest::newRow("with CRs") << "drive \"b:\"\r\nError: Cannot find drive\r\n> "
                              << "Error: Cannot find drive";
    // The form with a line number counts as well, and the whole line is returned.
    QTest::newRow("in line") << " 1\nError in line 20: Divide by zero\n> "
                             << "Error in line 20: Divide by zero";
    // Blanks in front are dropped, and one before the colon does not matter.
    QTest::newRow("indented") << "  Error : x"
                              << "Error : x";
    QTest::newRow("file named ERROR.BAS") << "files\nERROR.BAS    120\n> "
                                          << "";
    // The word alone is not enough without its colon, so a program may print it.
    QTest::newRow("word in printed text") << "print \"Error handling\"\nError handling\n> "
                                          << "";
    QTest::newRow("word later in the line") << "No Error: here"
                                            << "";
    QTest::newRow("lower case") << "error: not the board's"
                                << "";
    // Between "in line" and the colon a number is required.
    QTest::newRow("in line without number") << "Error in line x: y"
                                            << "";
    // A device control string runs from ESC P to ESC and a backslash, and the error follows on the
    // same line.
    QTest::newRow("after a DCS string") << "x\n\x1bP1$r0m\x1b\\Error: Syntax\n> "
                                        << "Error: Syntax";
    // CAN breaks the sequence off, so the text after it is shown. The literal is split because the
    // E would count as a hexadecimal digit of the escape.
    QTest::newRow("after a CSI ended by CAN") << "x\n\x1b[3\x18"
                                                 "Error: Syntax\n> "
                                              << "Error: Syntax";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestAnswers::errorLines()
{
    QFETCH(QString, text);
    QTEST(BoardReply::errorLine(text), "error");
}

void TestAnswers::prompts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("prompt");
    // A prompt is a > at the start of the last line with at least one blank and nothing else after
    // it.
    QTest::newRow("plain") << "list\n10 A\n> " << true;
    QTest::newRow("echoed blanks after it") << "x\n>    " << true;
    QTest::newRow("behind the window title")
        << QString::fromLatin1("auto\n" + Shown + "Error: x\n" + Title + "> ") << true;
    QTest::newRow("behind a CR") << "x\n\r> " << true;
    // The blank is part of the prompt; without it the board may still be sending.
    QTest::newRow("no blank yet") << "x\n>" << false;
    QTest::newRow("not at a line's start") << "x\na> " << false;
    QTest::newRow("text after it") << "x\n> 1" << false;
    QTest::newRow("a tab after it shows as blanks") << "x\n>\t" << true;
    QTest::newRow("a string across the last line break")
        << "x\n\x1b]0;title\n> " << true; // cut off by the line end, as on the console
    QTest::newRow("a DCS string in front") << "x\n\x1bPq\x1b\\> " << true;
    // The echo of a command always makes a line first, so a prompt with no line before it does not
    // end an answer.
    QTest::newRow("no line before it") << "> " << false;
    // Only the end of the text counts; an older prompt further up is passed over.
    QTest::newRow("an earlier prompt") << "x\n> \nmore" << false;
    QTest::newRow("the page prompt") << "x\nPRESS ANY KEY ..." << false;
    QTest::newRow("empty") << "" << false;
}

void TestAnswers::prompts()
{
    QFETCH(QString, text);
    QTEST(BoardReply::endsWithPrompt(text), "prompt");
}

void TestAnswers::lineNumberPrompts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("prompt");
    // Digits and at least one blank, with nothing else but blanks around them.
    QTest::newRow("first line") << "10 " << true;
    QTest::newRow("indented, more blanks") << "  100  " << true;
    QTest::newRow("behind terminal sequences") << "\x1b[0m20 " << true;
    // The same rule as for the command prompt: until the blank arrives the number may still grow.
    QTest::newRow("no blank yet") << "10" << false;
    QTest::newRow("a typed line") << "10 PRINT 1" << false;
    QTest::newRow("the command prompt") << "> " << false;
    QTest::newRow("the echo") << "auto" << false;
    QTest::newRow("an error") << "Error: Unknown command" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAnswers::lineNumberPrompts()
{
    QFETCH(QString, line);
    QTEST(BoardReply::isLineNumberPrompt(line), "prompt");
}

void TestAnswers::userTextBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("leftOut");
    QTest::newRow("plain") << "print 1" << QByteArray("print 1") << 0;
    // Typographic characters that editors and web pages put in are replaced by their plain forms
    // and do not count as left out.
    QTest::newRow("en dash") << QString::fromUtf8("rem 1–2") << QByteArray("rem 1-2") << 0;
    QTest::newRow("em dash") << QString::fromUtf8("a—b") << QByteArray("a-b") << 0;
    QTest::newRow("curly quotes") << QString::fromUtf8("print “hi” ‘x’")
                                  << QByteArray("print \"hi\" 'x'") << 0;
    QTest::newRow("ellipsis") << QString::fromUtf8("wait…") << QByteArray("wait...") << 0;
    QTest::newRow("no-break space") << QString::fromUtf8("a\u00a0b") << QByteArray("a b") << 0;
    // Latin-1 characters from 0xA0 up are sent as their single byte.
    QTest::newRow("Latin-1 letter") << QString::fromLatin1("caf\xe9") << QByteArray("caf\xe9") << 0;
    QTest::newRow("C1 control") << QString(QChar(0x93)) << QByteArray() << 1;
    // The euro sign and the check mark have no byte in Latin-1, so both are dropped and counted.
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("a€b✓") << QByteArray("ab") << 2;
    // The character takes two UTF-16 units but counts as one left out, as the user sees it.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("x😀y") << QByteArray("xy") << 1;
    // Tab, break, end of file and return are keys for the board and pass unchanged; fieldText()
    // expects a field to drop such characters.
    QTest::newRow("controls are keys")
        << QString("\t\x03\x1a\r") << QByteArray("\t\x03\x1a\r") << 0;
}

void TestAnswers::userTextBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const BoardText::Bytes result = BoardText::keys(text);
    QCOMPARE(result.bytes, bytes);
    // 0x80 to 0x9F are control codes in Latin-1 and must not be sent in any row.
    for (const char b : result.bytes)
        QVERIFY(static_cast<unsigned char>(b) < 0x80 || static_cast<unsigned char>(b) >= 0xA0);
    QTEST(result.leftOut, "leftOut");
}

void TestAnswers::fieldText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("leftOut");
    QTest::newRow("plain") << "hello"
                           << "hello" << 0;
    // Line breaks come along with pasted text and are dropped without being counted.
    QTest::newRow("line breaks, uncounted") << "a\r\nb\n"
                                            << "ab" << 0;
    // The length 10 is given because the text holds a NUL, where a conversion without it would
    // stop. Five letters remain and five controls are counted.
    QTest::newRow("break, ESC, NUL, tab, DEL") << QString::fromLatin1("a\x03"
                                                                      "b\x1b"
                                                                      "c\0d\te\x7f",
                                                                      10)
                                               << "abcde" << 5;
    // U+0085 is a control and the euro sign is beyond Latin-1, so two are counted.
    QTest::newRow("C1 and beyond Latin-1") << QString::fromUtf8("x\u0085y€") << "xy" << 2;
    QTest::newRow("typographic") << QString::fromUtf8("“a–b”") << "\"a-b\"" << 0;
    QTest::newRow("Latin-1") << QString::fromLatin1("\xb0"
                                                    "C")
                             << QString::fromLatin1("\xb0"
                                                    "C")
                             << 0;
}

void TestAnswers::fieldText()
{
    QFETCH(QString, text);
    const BoardText::Field result = BoardText::field(text);
    QTEST(result.text, "sent");
    QTEST(result.leftOut, "leftOut");
}

// Runs without an application object, so a reader that came to need an event loop or a window
// could not be tested here.
QTEST_APPLESS_MAIN(TestAnswers)
#include "tst_answers.moc"
