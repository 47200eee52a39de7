/*
 * Drives the board information and clock buttons of a real window against a simulated board.
 * ReadInfoButton sends one query line and starts Timer3; when the timer fires, the received text
 * is parsed into the value column of Listbox1 and the file name goes into the session state.
 * TimeDateButton1 sends one line that sets the board's clock and involves no parse. Each test gets
 * its own window, and the tests wait for the timer to stop or for bytes to arrive before they
 * compare.
 */
#include "support/SimUtility.h"
#include "support/TestShard.h"
#include "support/TestWindow.h"

#include "link/TextPane.h"
#include "ui/TextArea.h"

#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

// Board information and the clock line, through the simulated board on a pty.
class TestBoardInfo : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void queryIsOneLineAndTheRowsFollowTheAnswer();
    void rowsAreCountedFromTheEnd_data();
    void rowsAreCountedFromTheEnd();
    void parseEmptiesTheConsoleAndStopsItsTimer();
    void aStretchedTimerWaitsItsWholePeriod();

    void clockLine_data();
    void clockLine();
    void clockLineLeavesTheReceiveBuffer();

  private:
    // Reads column 1 of Listbox1 from top to bottom; a cell without an item counts as empty text,
    // so the length equals the row count.
    QStringList valueColumn();
    // Waits for Timer3 to stop, which marks the end of the parse. Call it after the click: with
    // the timer not yet started it would succeed at once.
    bool waitForParse(int timeoutMs = 2000);

    std::unique_ptr<TestWindow> m_w;
};

namespace
{
const QByteArray Query = "Print date$ : print time$ : print mm.ver : print mm.drive$ : "
                         "print mm.fname$ : print mm.hres : print mm.vres : print mm.errno : "
                         "print mm.device$\r";
// In the order of the query's nine prints, so index 4 is the file name, which the tests also look
// for in the session state.
const QStringList Values = {"7-3-2026", "9:05:03", "4.05", "B:",      "GAME.BAS",
                            "480",      "432",     "0",    "Maximite"};

QByteArray lines(const QStringList &values)
{
    QByteArray out;
    for (const QString &v : values)
        out += v.toLatin1() + "\r\n";
    return out;
}
} // namespace

void TestBoardInfo::init()
{
    m_w = std::make_unique<TestWindow>();
    m_w->showPage(1);
}

void TestBoardInfo::cleanup()
{
    m_w.reset();
}

QStringList TestBoardInfo::valueColumn()
{
    auto *table = m_w->ctl<QTableWidget>("Listbox1");
    QStringList column;
    for (int row = 0; row < table->rowCount(); ++row)
        column << (table->item(row, 1) ? table->item(row, 1)->text() : QString());
    return column;
}

bool TestBoardInfo::waitForParse(int timeoutMs)
{
    QTimer *t3 = m_w->timer("Timer3");
    return m_w->board().waitFor([t3] { return !t3->isActive(); }, timeoutMs);
}

void TestBoardInfo::queryIsOneLineAndTheRowsFollowTheAnswer()
{
    SimUtility sim(m_w->board());
    sim.setInfo(Values);
    // Old text in the receive buffer must be gone by the end, or it could be taken for part of the
    // answer.
    m_w->receiveBuffer()->setText("left over");

    m_w->click("ReadInfoButton");
    QVERIFY(m_w->timer("Timer3")->isActive());
    QVERIFY(waitForParse());

    QCOMPARE(m_w->board().received(), Query);
    QCOMPARE(Query.size(), 145);
    QCOMPARE(valueColumn(), Values);
    QCOMPARE(m_w->window().session().state.filename, QString("GAME.BAS"));
    // The captions stay.
    QCOMPARE(m_w->ctl<QTableWidget>("Listbox1")->item(4, 0)->text(), QString("File Name"));
    QVERIFY(!m_w->receiveBuffer()->text().contains("left over"));
}

void TestBoardInfo::rowsAreCountedFromTheEnd_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("rows");

    // Builds the echo of the query as a board returns it, with its closing \r replaced by \r\n.
    const QByteArray echo = Query.left(Query.size() - 1) + "\r\n";
    QTest::newRow("complete") << echo + lines(Values) + "> " << Values;
    QTest::newRow("prompt not yet come") << echo + lines(Values) << Values;
    // Two extra lines in front shift all positions counted from the start, so only counting from
    // the end finds the nine values.
    QTest::newRow("text before the echo")
        << "noise\r\nmore\r\n" + echo + lines(Values) + "> " << Values;
}

void TestBoardInfo::rowsAreCountedFromTheEnd()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, rows);
    SimBoard &board = m_w->board();
    // Keeps the simulated board from answering, so the reply sent below is the only one.
    board.setSilent(true);

    m_w->click("ReadInfoButton");
    QVERIFY(board.waitForReceived(Query));
    board.send(reply);
    QVERIFY(waitForParse());

    QCOMPARE(valueColumn(), rows);
    QCOMPARE(m_w->window().session().state.filename, rows.at(4));
}

void TestBoardInfo::parseEmptiesTheConsoleAndStopsItsTimer()
{
    auto *console = m_w->ctl<TextArea>("TextArea1");
    console->setPlainText("RUN\n> ");
    // With no answer at all the parse still has to run, leaving nine empty values and an empty
    // file name.
    m_w->board().setSilent(true);

    m_w->click("ReadInfoButton");
    QVERIFY(waitForParse());
    QCOMPARE(console->toPlainText(), QString());
    QCOMPARE(valueColumn(), QStringList(9, QString()));
    QCOMPARE(m_w->window().session().state.filename, QString());
    QTest::qWait(250); // single-shot and stopped: no second parse
    QVERIFY(!m_w->timer("Timer3")->isActive());
}

void TestBoardInfo::aStretchedTimerWaitsItsWholePeriod()
{
    SimUtility sim(m_w->board());
    QTimer *t3 = m_w->timer("Timer3");
    t3->setInterval(3000); // as the DuinoMite slowdown leaves it
    QElapsedTimer clock;
    clock.start();
    m_w->click("ReadInfoButton");
    // The default wait of 2000 ms would end before the 3000 ms timer does. The check below allows
    // 100 ms for an early timer.
    QVERIFY(waitForParse(6000));
    QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(t3->interval(), 3000);
    QCOMPARE(valueColumn(), sim.info());
}

void TestBoardInfo::clockLine_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // Day comes first and nothing is padded: 1 March 2013, 09:05:07 becomes 1-3-2013 and 9:5:7.
    QTest::newRow("no leading zeros") << QDateTime(QDate(2013, 3, 1), QTime(9, 5, 7)) << "1-3-2013"
                                      << "9:5:7";
}

void TestBoardInfo::clockLine()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, date);
    QFETCH(QString, time);
    SimUtility sim(m_w->board());
    m_w->platform().clock = now;

    m_w->click("TimeDateButton1");
    const QByteArray line = ("date$ = \"" + date + "\" : time$ = \"" + time + "\"\r").toLatin1();
    QVERIFY(m_w->board().waitForReceived(line));
    QCOMPARE(m_w->board().received(), line);
    QVERIFY(m_w->board().waitFor([&] { return !sim.clockTime().isEmpty(); }));
    QCOMPARE(sim.clockDate(), date);
    QCOMPARE(sim.clockTime(), time);
    // Setting the clock must not start the information parse, which would empty the console.
    QVERIFY(!m_w->timer("Timer3")->isActive());
}

void TestBoardInfo::clockLineLeavesTheReceiveBuffer()
{
    SimUtility sim(m_w->board());
    m_w->receiveBuffer()->setText("earlier\n");
    m_w->click("TimeDateButton1");
    // The prompt ends the board's reply, so the buffer is complete once it arrives.
    QVERIFY(m_w->board().waitFor([&] { return m_w->receiveBuffer()->text().endsWith("> "); }));
    const QString text = m_w->receiveBuffer()->text();
    QVERIFY2(text.startsWith("earlier\ndate$ = \"7-3-2026\" : time$ = \"9:5:3\"\n"),
             qPrintable(text));
}

KELDRA_TEST_MAIN(TestBoardInfo)
#include "tst_boardinfo.moc"
