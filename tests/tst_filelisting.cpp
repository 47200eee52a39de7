#include "support/SimBoard.h"
#include "support/TestShard.h"
#include "support/UtilityFixture.h"

#include "link/DebugWindow.h"
#include "link/TextPane.h"
#include "utility/BoardAnswer.h"
#include "utility/TransferEngine.h"
#include "utility/TransferProtocol.h"

#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// The drive choice and the file listing of the "Utility" tab, against the simulated board.
class TestFileListing : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void listsTheChosenDrive_data();
    void listsTheChosenDrive();
    void listingCommandWaitsTwoTicks();
    void longListingIsCapturedWhole();
    void silentBoardEndsTheListing();
    void refusedDriveEndsTheListing_data();
    void refusedDriveEndsTheListing();
    void fileNamedErrorIsListed();
    void textAfterTheCaptureReachesOnlyTheBuffer();
    void anyKeyContinuesAPagedListing();
    void anyKeyBeforeTheListingCommandEndsIt_data();
    void anyKeyBeforeTheListingCommandEndsIt();
    void clearDuringACaptureStartsTheText();
    void failedPortCutsTheListing();
    void driveChoiceSendsNothing();

  private:
    bool waitForRest(int timeoutMs = 10000);
    // The board prints its listing no faster than a 115200-baud line carries it.
    void paceListingAtLineSpeed();

    std::unique_ptr<UtilityFixture> m_f;
};

// Qt Test calls this before each test and each data row, so files, delays and silence set by one
// do not reach the next. The sizes reappear in the expected listings: 12 and 3 bytes on A:, 300 on
// B:.
void TestFileListing::init()
{
    m_f = std::make_unique<UtilityFixture>();
    SimUtility &sim = m_f->sim();
    sim.putFile("A:", "ONE.BAS", QByteArray(12, 'x'));
    sim.putFile("A:", "TWO.TXT", "abc");
    sim.putFile("B:", "SD.DAT", QByteArray(300, '\0'));
}

void TestFileListing::cleanup()
{
    m_f.reset();
}

bool TestFileListing::waitForRest(int timeoutMs)
{
    return m_f->board().waitFor(
        [this] {
            return m_f->xstate() == TransferState::xlistdone &&
                   !m_f->w().timer("Timer5")->isActive();
        },
        timeoutMs);
}

void TestFileListing::paceListingAtLineSpeed()
{
    SimBoard &board = m_f->board();
    SimUtility &sim = m_f->sim();
    board.addCommand("FILES", [&board, &sim](const QString &) {
        // The handler sends its own "> " at the end of the paced text, so the board's prompt has
        // to be held back; otherwise it could arrive ahead of the listing.
        board.holdPrompt();
        // Read when the command runs, so the drive chosen just before it is the one listed. The
        // shared pointer keeps the unsent rest alive after the handler has returned.
        auto left = std::make_shared<QByteArray>(sim.listing(sim.drive()).join("\r\n").toLatin1() +
                                                 "\r\n> ");
        // Goes with the board; 115 bytes every 10 ms are 11,520 bytes a second.
        auto *line = new QTimer(&board);
        // The default coarse timer may drift by about 5 percent, too loose for a 10 ms step that
        // stands for a line speed.
        line->setTimerType(Qt::PreciseTimer);
        QObject::connect(line, &QTimer::timeout, line, [&board, left, line] {
            board.send(left->left(115));
            left->remove(0, 115);
            if (left->isEmpty())
                line->deleteLater();
        });
        line->start(10);
        // Nothing to return here: the reply goes out from the timer, piece by piece.
        return QStringList();
    });
}

void TestFileListing::listsTheChosenDrive_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("replyDelayMs");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("listing");
    const QString listingA = "ONE.BAS         12\nTWO.TXT         3\n2 files\n";
    QTest::newRow("A:") << "SelA" << 0 << QByteArray("drive \"a:\"\r") << listingA;
    QTest::newRow("B:") << "SelB" << 0 << QByteArray("drive \"b:\"\r")
                        << "SD.DAT          300\n1 files\n";
    // A late answer to the drive command must not open the listing, and a listing must not be
    // closed before it has begun.
    QTest::newRow("A:, answers 120 ms late")
        << "SelA" << 120 << QByteArray("drive \"a:\"\r") << listingA;
    QTest::newRow("A:, answers 300 ms late")
        << "SelA" << 300 << QByteArray("drive \"a:\"\r") << listingA;
}

void TestFileListing::listsTheChosenDrive()
{
    QFETCH(QString, radio);
    QFETCH(int, replyDelayMs);
    QFETCH(QByteArray, command);
    QFETCH(QString, listing);
    m_f->w().click(radio);
    m_f->board().setReplyDelay(replyDelayMs);

    m_f->w().click("DirButton");
    QCOMPARE(m_f->status(), "\r\r" + QString::fromLatin1(command));
    QVERIFY(waitForRest());

    QCOMPARE(m_f->board().received(), command + "files \r");
    // The board's lines end with CR LF; the CRs reach neither the status area nor the buffer,
    // and the echo of the drive command came before the capture.
    QCOMPARE(m_f->status(), "\r\r" + QString::fromLatin1(command) + "files\n" + listing + "> ");
    const QString buffer = m_f->w().receiveBuffer()->text();
    QVERIFY(!buffer.contains('\r'));
    QVERIFY(buffer.endsWith("files \n" + listing + "> "));
    const QString hex = m_f->w()->session().trafficWindow()->hexBuffer()->text();
    QVERIFY(hex.startsWith("64 72 69 76 65 20 22 "));
    QCOMPARE(hex.count(' '), buffer.size());
    QVERIFY(!(" " + hex).contains(" D "));
}

void TestFileListing::listingCommandWaitsTwoTicks()
{
    SimBoard &board = m_f->board();
    QElapsedTimer clock;
    // Stays -1 if the files command is not run, which then fails the lower bound below.
    qint64 listingAt = -1;
    connect(&board, &SimBoard::lineRun, this, [&](const QString &line) {
        if (line.startsWith("files"))
            listingAt = clock.elapsed();
    });
    clock.start();
    m_f->w().click("DirButton");
    QVERIFY(waitForRest());
    const qint64 restAt = clock.elapsed();
    // Lower bounds only, so a slow machine cannot fail the test. What must not happen is a listing
    // command or an end that comes too early.
    QVERIFY2(listingAt >= 95, qPrintable(QString::number(listingAt)));
    QVERIFY2(restAt >= 145, qPrintable(QString::number(restAt)));
}

void TestFileListing::longListingIsCapturedWhole()
{
    SimUtility &sim = m_f->sim();
    for (int i = 0; i < 300; ++i)
        sim.putFile("A:", QString("F%1.BAS").arg(i, 3, 10, QChar('0')), QByteArray(i, 'x'));
    const QString listing = sim.listing("A:").join('\n') + '\n';
    QVERIFY(listing.size() > 5000);
    paceListingAtLineSpeed();

    m_f->w().click("DirButton");
    QVERIFY(waitForRest());
    QCOMPARE(m_f->status(), "\r\rdrive \"a:\"\rfiles\n" + listing + "> ");
}

void TestFileListing::silentBoardEndsTheListing()
{
    m_f->board().setSilent(true);
    m_f->w().click("DirButton");
    QVERIFY(waitForRest());
    QCOMPARE(m_f->board().received(), QByteArray("drive \"a:\"\rfiles \r"));
    // With no echo, the status holds just what the window wrote itself. The files command was
    // sent, as the line above shows, but leaves no trace here.
    QCOMPARE(m_f->status(), QString("\r\rdrive \"a:\"\r"));
}

void TestFileListing::refusedDriveEndsTheListing_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("delayMs");
    const int plain = int(SimBoard::ErrorForm::Plain);
    const int terminal = int(SimBoard::ErrorForm::Terminal);
    QTest::newRow("plain") << plain << 0;
    QTest::newRow("as a real console prints it") << terminal << 0;
    // The echo comes at once; the board looks for the card before it answers.
    QTest::newRow("plain, 300 ms after the echo") << plain << 300;
    QTest::newRow("as a real console prints it, 300 ms after the echo") << terminal << 300;
}

// A board without a card refuses drive B:; a listing then would show A:'s files as B:'s.
void TestFileListing::refusedDriveEndsTheListing()
{
    QFETCH(int, form);
    QFETCH(int, delayMs);
    m_f->board().refuse("drive \"b:\"", "Unknown command", SimBoard::ErrorForm(form), delayMs);
    m_f->w().click("SelB");
    m_f->w().click("DirButton");
    QVERIFY(waitForRest());
    QCOMPARE(m_f->status(), QString("\r\rdrive \"b:\"\rError: Unknown command\r"));
    QTest::qWait(200); // a listing command would come now
    QCOMPARE(m_f->board().received(), QByteArray("drive \"b:\"\r"));
    QCOMPARE(m_f->board().commands(), QStringList{"drive \"b:\""});
    QVERIFY(!m_f->w().timer("Timer5")->isActive());

    // The next listing, of a drive the board takes, runs as ever.
    m_f->w().click("SelA");
    m_f->w().click("DirButton");
    QVERIFY(waitForRest());
    QVERIFY2(m_f->status().endsWith("drive \"a:\"\rfiles\nONE.BAS         12\nTWO.TXT         "
                                    "3\n2 files\n> "),
             qPrintable(m_f->status()));
}

// "Error" in a file's name is no refusal: the listing is shown whole.
void TestFileListing::fileNamedErrorIsListed()
{
    SimUtility &sim = m_f->sim();
    sim.putFile("A:", "ERROR.BAS", "1");
    m_f->w().click("DirButton");
    QVERIFY(waitForRest());
    const QString listing = sim.listing("A:").join('\n') + '\n';
    QVERIFY(listing.contains("ERROR.BAS"));
    QCOMPARE(m_f->status(), "\r\rdrive \"a:\"\rfiles\n" + listing + "> ");
    QCOMPARE(m_f->board().received(), QByteArray("drive \"a:\"\rfiles \r"));
}

void TestFileListing::textAfterTheCaptureReachesOnlyTheBuffer()
{
    m_f->w().click("DirButton");
    QVERIFY(waitForRest());
    const QString status = m_f->status();
    m_f->board().send("late\r\n");
    QVERIFY(m_f->board().waitFor(
        [this] { return m_f->w().receiveBuffer()->text().endsWith("late\n"); }));
    QCOMPARE(m_f->status(), status);
}

void TestFileListing::anyKeyContinuesAPagedListing()
{
    SimUtility &sim = m_f->sim();
    sim.putFile("A:", "THREE.BAS", "1");
    sim.setFilesPageLines(2);

    m_f->w().click("DirButton");
    QVERIFY(waitForRest());
    const QString firstPage =
        "\r\rdrive \"a:\"\rfiles\nONE.BAS         12\nTHREE.BAS       1\nPRESS ANY KEY ...";
    QCOMPARE(m_f->status(), firstPage);

    m_f->board().clearReceived();
    m_f->w().click("anykey");
    QCOMPARE(m_f->xstate(), TransferState::xlistcapture);
    QVERIFY(waitForRest());
    QCOMPARE(m_f->board().received(), QByteArray("\r"));
    // The board blanks its page prompt out with CR, blanks, CR and writes the next line over
    // the blanks, as a terminal shows it.
    QCOMPARE(m_f->status(), firstPage + "\rTWO.TXT         3\n3 files\n> ");
}

void TestFileListing::anyKeyBeforeTheListingCommandEndsIt_data()
{
    QTest::addColumn<TransferState>("state");
    QTest::newRow("drive step") << TransferState::xlistdrive;
    QTest::newRow("listing step") << TransferState::xlistfiles;
}

void TestFileListing::anyKeyBeforeTheListingCommandEndsIt()
{
    QFETCH(TransferState, state);
    // A long period, kept by the listing's start, so that the press surely finds the state.
    m_f->w().timer("Timer5")->setInterval(500);
    m_f->w().click("DirButton");
    QVERIFY(m_f->board().waitFor([&] { return m_f->xstate() == state; }, 5000));
    m_f->w().click("anykey");
    QVERIFY(waitForRest());
    QCOMPARE(m_f->board().received(), QByteArray("drive \"a:\"\r\r"));
}

void TestFileListing::clearDuringACaptureStartsTheText()
{
    // The board's whole answer comes after the clear, in one piece.
    m_f->board().setSilent(true);
    m_f->engine()->status()->setText("old lines\r");
    m_f->w().click("anykey");
    QCOMPARE(m_f->status(), QString("old lines\r\r"));
    m_f->w().click("ClearScrollbackButton12");
    QCOMPARE(m_f->status(), QString());
    QCOMPARE(m_f->xstate(), TransferState::xlistcapture);
    QVERIFY(m_f->w().timer("Timer5")->isActive());
    m_f->board().send("xy\r\n> ");
    QVERIFY(waitForRest());
    QCOMPARE(m_f->status(), QString("xy\n> "));
}

void TestFileListing::driveChoiceSendsNothing()
{
    auto *a = m_f->w().ctl<QRadioButton>("SelA");
    auto *b = m_f->w().ctl<QRadioButton>("SelB");
    QVERIFY(a->isChecked());
    m_f->w().click("SelB");
    QVERIFY(b->isChecked() && !a->isChecked());
    m_f->w().click("SelA");
    QVERIFY(a->isChecked() && !b->isChecked());
    QTest::qWait(100);
    QCOMPARE(m_f->board().received(), QByteArray());
    QCOMPARE(m_f->xstate(), TransferState::xidle);
    QCOMPARE(m_f->status(), QString());
}

void TestFileListing::failedPortCutsTheListing()
{
    // The board prints one line of its listing, and then the line fails under it.
    SimBoard &board = m_f->board();
    board.addCommand("FILES", [&board](const QString &) {
        board.holdPrompt();
        board.queueLine("ONE.BAS");
        return QStringList();
    });
    m_f->w().click("DirButton");
    QVERIFY(m_f->board().waitFor([this] { return m_f->status().endsWith("ONE.BAS\n"); }, 5000));

    QElapsedTimer clock;
    clock.start();
    board.closeLine();

    // At once, not after the board's answer time: the status says so, and nothing waits.
    QVERIFY(waitForRest(2000));
    QVERIFY2(clock.elapsed() < BoardAnswer::SilentTicks * 50,
             qPrintable(QString::number(clock.elapsed())));
    QCoreApplication::sendPostedEvents(); // the port's close has nothing more to say
    QVERIFY2(m_f->status().endsWith("ONE.BAS\nListing cut: the board went away\r"),
             qPrintable(m_f->status()));
}

KELDRA_TEST_MAIN(TestFileListing)
#include "tst_filelisting.moc"
