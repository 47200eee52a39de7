#include "support/TestWindow.h"

#include "link/Session.h"

#include <QTimer>
#include <QtTest>

// The one answer wait every feature uses: what was in the receive buffer before is gone, the
// line reaches the board with exactly its one terminator, and the board's echo and answer all
// land in the emptied buffer for the timer to read.
class TestSession : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { TestWindow::prepareApplication(); }

    void answerWaitEmptiesWritesAndStartsTheTimer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lineFeed");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("answer");
        QTest::newRow("carriage return")
            << "PRINT PIN(7)" << false << QByteArray("PRINT PIN(7)\r") << "PRINT PIN(7)\n1\n> ";
        QTest::newRow("line feed, breaks inside left out")
            << "PRINT\r PIN(7)\n"
            << true << QByteArray("PRINT PIN(7)\n") << "PRINT PIN(7)\n1\n> ";
        // Only the line written after it reaches the board.
        QTest::newRow("nothing to send")
            << "" << false << QByteArray("PRINT PIN(7)\r") << "PRINT PIN(7)\n1\n> ";
    }

    void answerWaitEmptiesWritesAndStartsTheTimer()
    {
        QFETCH(QString, text);
        QFETCH(bool, lineFeed);
        QFETCH(QByteArray, wire);
        QFETCH(QString, answer);

        TestWindow t;
        t.showPage(2); // "Direct I/O": received bytes are only stored
        t.board().setLfEndsLine(true);
        t.board().setPin(7, QStringLiteral("1"));
        Session &session = t.session();
        session.receiveBuffer()->setText(QStringLiteral("left from before\n> "));
        // A period the DuinoMite slowdown stretched.
        QTimer timer;
        timer.setSingleShot(true);
        timer.setInterval(3000);

        session.awaitAnswer(text, &timer,
                            lineFeed ? BoardLine::End::LineFeed : BoardLine::End::CarriageReturn);
        QVERIFY(session.receiveBuffer()->isEmpty());
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 3000);

        if (text.isEmpty())
            session.writeLine(QStringLiteral("PRINT PIN(7)"));
        QVERIFY(t.board().waitForReceived(wire, 5000));
        QCOMPARE(t.board().received(), wire);
        QTRY_COMPARE_WITH_TIMEOUT(session.receiveBuffer()->text(), answer, 5000);
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
