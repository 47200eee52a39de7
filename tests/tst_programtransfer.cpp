/*
 * Plays a user of the window's Load, Save, Run, Stop and New buttons against a simulated board,
 * and compares the bytes the board received, the program it holds, the notices on show and the
 * files written. Each row gets a fresh window and temporary folder. The file dialogs take their
 * answers from lists on the fake platform, so a test queues the answers before it presses the
 * button. A load sends "auto", then the lines on the ticks of Timer1, then a break. A save sends
 * "list", looks at the receive buffer on the ticks of Timer2 until the prompt has come, then asks
 * for a file. Some tests stop the timer and call the tick themselves, where the exact moment
 * matters.
 */
#include "support/LinkProbe.h"
#include "support/SimReplug.h"
#include "support/TestShard.h"
#include "support/TestWindow.h"

#include "link/BoardReply.h"
#include "link/Console.h"
#include "link/PastePacer.h"
#include "link/ProgramTransfer.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/TabPanel.h"
#include "ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

using LinkProbe::type;
using LinkProbe::typeText;

// Byte 3, which Stop sends and which a load sends right behind its last line. Many tests therefore
// wait for it as the sign that a load has sent everything.
const QByteArray Break(1, '\x03');
// Seventeen blanks, as long as "PRESS ANY KEY ..." (5 + 1 + 3 + 1 + 3 + 1 + 3). In cleaning() they
// stand right behind an answered page prompt, and only prompt and blanks together count as
// something to cut.
const QString Erase(17, QLatin1Char(' '));

// Lets stray bytes arrive, so that "nothing more came" means something.
void settle(int ms = 150)
{
    // qWait() runs the event loop, so timers go on ticking and bytes go on arriving meanwhile. A
    // plain sleep would hold up the very traffic that the next check is to rule out.
    QTest::qWait(ms);
}

// Caps the size of files this process may write, so that a save fails half-way.
class FileSizeLimit
{
  public:
    // The limit holds for the whole process and for whatever file it writes, so the object should
    // live just as long as the one write that is to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a dead process
        // Read before anything is changed: the destructor puts back exactly these values.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard one stays as it was, so an ordinary user's
        // process may raise the soft limit again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

  private:
    rlimit m_old{};
};

} // namespace

// Qt Test pairs each slot with the _data() slot of the same name and runs it once for each row,
// with init() before and cleanup() after. No row therefore sees the window, the board or the files
// of another, and a new test may change any of them without putting it back.
class TestProgramTransfer : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void loadSendsOneLinePerTick_data();
    void loadSendsOneLinePerTick();
    void loadedProgramReachesTheBoard();
    void loadCancelledSendsNothing();
    void unreadableFileSendsNothing_data();
    void unreadableFileSendsNothing();
    void secondLoadWhileLoadingDoesNothing();
    void stopAndNewEndARunningLoad_data();
    void stopAndNewEndARunningLoad();
    void saveAndRunDuringALoadSendNothing_data();
    void saveAndRunDuringALoadSendNothing();
    void buttonsDuringASaveSendNothing_data();
    void buttonsDuringASaveSendNothing();
    void loadEndsWhenTheBoardRefusesAuto_data();
    void loadEndsWhenTheBoardRefusesAuto();
    void firstLineWaitsForTheAnswerToAuto_data();
    void firstLineWaitsForTheAnswerToAuto();
    void programFileWithKeysOrLongLinesSendsNothing_data();
    void programFileWithKeysOrLongLinesSendsNothing();
    void loadIntoABusyBoard_data();
    void loadIntoABusyBoard();
    void loadEndsWhenTheLineGoes_data();
    void loadEndsWhenTheLineGoes();
    void linesLikeTheBoardsAnswersAreEntered_data();
    void linesLikeTheBoardsAnswersAreEntered();
    void stopWhileAutoIsAwaitedLeavesNoLineEntry_data();
    void stopWhileAutoIsAwaitedLeavesNoLineEntry();
    void consoleKeysDuringALoadOrSaveAreRefused_data();
    void consoleKeysDuringALoadOrSaveAreRefused();
    void pasteStillTypingEndsWhenALoadBegins();

    void buttonCommands_data();
    void buttonCommands();

    void saveWritesTheCleanedListing_data();
    void saveWritesTheCleanedListing();
    void pagedListingIsSavedWhole();
    void slowListingIsWaitedFor_data();
    void slowListingIsWaitedFor();
    void incompleteListingWritesNothing_data();
    void incompleteListingWritesNothing();
    void boardGoneDuringSaveSaysSo();
    void saveDuringABurstSavesTheListing_data();
    void saveDuringABurstSavesTheListing();
    void promptBeforeTheEchoIsNotTheListingsEnd();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();
    void saveProposesTheBoardsBaseName_data();
    void saveProposesTheBoardsBaseName();
    void cleaning_data();
    void cleaning();

  private:
    // Looked up at each call instead of being kept, because the window is a new one for each row.
    // init() has checked that it is found, so the tests use the result without a test for null.
    ProgramTransfer *transfer() { return m_w->window().findChild<ProgramTransfer *>(); }
    // The reference belongs to the window of the current row and must not be kept beyond
    // cleanup().
    SimBoard &board() { return m_w->board(); }
    QString writeFile(const QString &name, const QByteArray &bytes);
    static QByteArray readFile(const QString &path);
    // Waits for the notice of that name to show and closes it; false when none showed.
    bool takeNotice(const char *name, int timeoutMs = 2000);
    bool noNoticeShows();
    // Presses Save and waits until the save dialog was asked for or a notice shows.
    void save(int timeoutMs = 3000);
    // The text of the visible notice of that name, "" when none shows.
    QString noticeText(const char *name);
    // A file of 40 program lines, its lines given back.
    QString fortyLines(QList<QByteArray> &lines);

    std::unique_ptr<TestWindow> m_w;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Builds what the tests take for granted: an empty folder, a window with its board, a board that
// prompts for line numbers after "auto", and the first tab page in front. A check that fails here
// keeps the row's test from running. Tests that need another board behaviour or page change it
// after this.
void TestProgramTransfer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_w = std::make_unique<TestWindow>();
    // Its line entry answers "auto" as a board's does, so the load goes at its pace.
    board().setAutoPrompts(true);
    QVERIFY(transfer());
    // Tests that say nothing about the page rely on this one. A paged listing gets its key presses
    // here, while on page 2 it stops at its first page prompt, as incompleteListingWritesNothing()
    // shows.
    QCOMPARE(m_w->window().tabPanel()->currentIndex(), 0);
}

// The window goes before the folder, so the program is no longer there when QTemporaryDir deletes
// the files it was working with.
void TestProgramTransfer::cleanup()
{
    m_w.reset();
    m_dir.reset();
}

// Writes the bytes exactly as given. The file is not opened in text mode, so CR, NUL and bytes
// above 127 reach the disk unchanged, which the rows on line ends and on key codes depend on. The
// file is closed on return, before the program is handed the path.
QString TestProgramTransfer::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // QVERIFY() returns without a value and so cannot be used in a method that returns one. A
    // fixture that cannot be written ends the whole run instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// Gives the same empty result for a file that is missing as for one that is empty. Tests that need
// to know that no file was made ask QFile::exists() as well.
QByteArray TestProgramTransfer::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks for the box anew at each check, because it may be created in the middle of the wait. Read
// the text of a notice before calling this: the box is closed here and deletes itself, so a
// pointer to it is no longer good afterwards.
bool TestProgramTransfer::takeNotice(const char *name, int timeoutMs)
{
    QMessageBox *box = nullptr;
    board().waitFor(
        [&] {
            box = m_w->window().findChild<QMessageBox *>(QLatin1String(name));
            return box && box->isVisible();
        },
        timeoutMs);
    if (!box)
        return false;
    box->close();
    QTest::qWait(1); // lets the closed box delete itself
    return true;
}

// Counts every message box under the window, whatever its name and whether visible or not. A box
// that a test expected must first go through takeNotice(), or this still finds it.
bool TestProgramTransfer::noNoticeShows()
{
    return m_w->window().findChildren<QMessageBox *>().isEmpty();
}

// Does not wait. Callers poll it in both directions: until it is no longer empty for a notice that
// must come, and until it is empty for one that must go away.
QString TestProgramTransfer::noticeText(const char *name)
{
    const auto *box = m_w->window().findChild<QMessageBox *>(QLatin1String(name));
    return box && box->isVisible() ? box->text() : QString();
}

QString TestProgramTransfer::fortyLines(QList<QByteArray> &lines)
{
    lines.clear();
    for (int i = 1; i <= 40; ++i)
        lines << "print \"line " + QByteArray::number(i) + '"';
    return writeFile(QStringLiteral("forty.bas"), lines.join('\n') + '\n');
}

// Returns nothing about how it ended. A wait that runs out shows in the caller's own checks of the
// requests, the notices or the file.
void TestProgramTransfer::save(int timeoutMs)
{
    // The requests add up over a test, so the count before the press is what tells a new request
    // from an earlier one.
    const int asked = m_w->platform().saveRequests.size();
    m_w->click(QStringLiteral("SaveButton"));
    // Done once the dialog was asked for and Timer2 has finished, or a notice shows.
    board().waitFor(
        [&] {
            // A stopped timer alone would not tell how the save ended, and a request alone would
            // not tell that the tick is over. Both together mean that the file has been dealt with
            // and the results may be read.
            return !m_w->timer(QStringLiteral("Timer2"))->isActive() &&
                   (m_w->platform().saveRequests.size() > asked ||
                    !m_w->window().findChildren<QMessageBox *>().isEmpty());
        },
        timeoutMs);
}

// Each tick is driven by hand, so the test sees which bytes go out on which tick.
void TestProgramTransfer::loadSendsOneLinePerTick_data()
{
    // Besides the file, each row lists what must go out on each tick. The break is part of the
    // last entry, so it has to leave together with the last line and not on a tick of its own.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("ticks");

    QTest::newRow("LF") << QByteArray("10 PRINT 1\n20 END\n")
                        << QList<QByteArray>{"10 PRINT 1\r", "20 END\r\x03"};
    QTest::newRow("CR LF") << QByteArray("10 PRINT 1\r\n20 END\r\n")
                           << QList<QByteArray>{"10 PRINT 1\r", "20 END\r\x03"};
    QTest::newRow("CR alone") << QByteArray("10 PRINT 1\r20 END\r")
                              << QList<QByteArray>{"10 PRINT 1\r", "20 END\r\x03"};
    // CR LF, CR alone and LF each count as one line end, even within one file, and the last line
    // needs none: four lines, so four ticks.
    QTest::newRow("mixed ends") << QByteArray("A\r\nB\rC\nD")
                                << QList<QByteArray>{"A\r", "B\r", "C\r", "D\r\x03"};
    QTest::newRow("no end after the last line")
        << QByteArray("10 A\n20 B") << QList<QByteArray>{"10 A\r", "20 B\r\x03"};
    // The line end after "20 B" closes that line, and the second one closes an empty line, which
    // is sent as a lone CR. A single line end at the end of the file adds no line, as the rows
    // above show.
    QTest::newRow("ends in an empty line")
        << QByteArray("10 A\n20 B\n\n") << QList<QByteArray>{"10 A\r", "20 B\r", "\r\x03"};
    // The first CR ends "A". The CR LF behind it is one line end and closes an empty line. Taking
    // both CRs as one end would lose that line.
    QTest::newRow("CR before CR LF is an empty line")
        << QByteArray("A\r\r\nB") << QList<QByteArray>{"A\r", "\r", "B\r\x03"};
    // A file without a byte still gives one empty line, so the load runs its usual course and ends
    // with the break. The board would otherwise be left in line entry.
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{"\r\x03"};
    QTest::newRow("one line end only") << QByteArray("\n") << QList<QByteArray>{"\r\x03"};
    QTest::newRow("blanks and tabs kept") << QByteArray("  10 A = 1  \n\t20 B\n")
                                          << QList<QByteArray>{"  10 A = 1  \r", "\t20 B\r\x03"};
    QTest::newRow("bytes above 127 unchanged")
        << QByteArray("10 PRINT \"\xE9\xB0\xFF\"\n")
        << QList<QByteArray>{"10 PRINT \"\xE9\xB0\xFF\"\r\x03"};
    // The file is passed on byte by byte, with no decoding and with the mark kept. The literals
    // are split because C++ would take the digits of "10" as part of the hex escape before them.
    QTest::newRow("UTF-8 byte order mark and letters")
        << QByteArray("\xEF\xBB\xBF"
                      "10 PRINT \"\xC3\xA9t\xC3\xA9\"\n20 END\n")
        << QList<QByteArray>{"\xEF\xBB\xBF"
                             "10 PRINT \"\xC3\xA9t\xC3\xA9\"\r",
                             "20 END\r\x03"};
    // "10 REM " has 7 characters, and 248 more make 255, the longest line that is taken. The row
    // with 256 characters in programFileWithKeysOrLongLinesSendsNothing_data() is the other side
    // of this limit.
    const QByteArray longest = "10 REM " + QByteArray(248, 'x');
    QTest::newRow("a line of 255 characters") << longest + "\n"
                                              << QList<QByteArray>{longest + "\r\x03"};
}

void TestProgramTransfer::loadSendsOneLinePerTick()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, ticks);

    m_w->platform().openAnswers << writeFile(QStringLiteral("prog.bas"), file);
    m_w->click(QStringLiteral("LoadButton"));
    QTimer *timer1 = m_w->timer(QStringLiteral("Timer1"));
    QVERIFY(timer1->isActive());
    QCOMPARE(timer1->interval(), 50);
    // From here on a tick happens only where the test calls Timer1_Action(), so the bytes of one
    // tick cannot mix with those of the next.
    timer1->stop();
    QCOMPARE(m_w->platform().openRequests, QStringList{QStringLiteral("text/plain")});

    QByteArray wire = "auto\r";
    QVERIFY(board().waitForBytes(wire.size()));
    // Gives the board's answer to "auto" time to come back. The load holds its first line until it
    // has that answer, so a tick called too early would not send what the row expects. It also
    // shows that nothing goes out without a tick.
    settle(60);
    QCOMPARE(board().received(), wire);

    for (int i = 0; i < ticks.size(); ++i) {
        // Checked before each tick, and found false after the last one: the load must still be
        // running while lines are left and must end in the same tick that sends the last of them.
        QVERIFY(transfer()->isLoading());
        transfer()->Timer1_Action();
        wire += ticks.at(i);
        QVERIFY2(board().waitForBytes(wire.size()), qPrintable(QString::number(i)));
        QCOMPARE(board().received(), wire);
    }
    QVERIFY(!transfer()->isLoading());
    QVERIFY(!timer1->isActive());
    settle();
    QCOMPARE(board().received(), wire);
}

// Runs a load on its own timer from the press to the break, and looks at both ends: the bytes on
// the wire and the program that the board made of them.
void TestProgramTransfer::loadedProgramReachesTheBoard()
{
    m_w->platform().openAnswers << writeFile(QStringLiteral("prog.bas"),
                                             "10 FOR I = 1 TO 3\r\n20 PRINT I\r\n30 NEXT I\r\n");
    // Started before the press. Three lines need three ticks of 50 ms, 150 ms in all, and the
    // bound of 130 ms leaves 20 ms for a timer that fires a little early.
    QElapsedTimer clock;
    clock.start();
    m_w->click(QStringLiteral("LoadButton"));
    QVERIFY(board().waitForReceived(Break, 3000));
    // One line per 50 ms tick, the first one tick after the press.
    QVERIFY2(clock.elapsed() >= 130, qPrintable(QString::number(clock.elapsed())));
    settle();
    QCOMPARE(board().received(),
             QByteArray("auto\r10 FOR I = 1 TO 3\r20 PRINT I\r30 NEXT I\r\x03"));
    QCOMPARE(board().program(), (QStringList{"10 FOR I = 1 TO 3", "20 PRINT I", "30 NEXT I"}));
    QCOMPARE(board().mode(), SimBoard::Mode::Command);
    QCOMPARE(m_w->window().session().state.f, m_dir->filePath(QStringLiteral("prog.bas")));
}

void TestProgramTransfer::loadCancelledSendsNothing()
{
    // A value from an earlier choice, to show that cancelling clears it. Left in place, it could
    // pass for the file chosen this time.
    m_w->window().session().state.f = QStringLiteral("/earlier/choice.bas");
    // No answer was queued, so the dialog comes back as cancelled.
    m_w->click(QStringLiteral("LoadButton"));
    QCOMPARE(m_w->platform().openRequests.size(), 1);
    QVERIFY(m_w->window().session().state.f.isEmpty());
    QVERIFY(!transfer()->isLoading());
    QVERIFY(!m_w->timer(QStringLiteral("Timer1"))->isActive());
    settle();
    QCOMPARE(board().received(), QByteArray());
}

void TestProgramTransfer::unreadableFileSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing file") << QStringLiteral("nothing-here.bas") << "could not be read";
    QTest::newRow("a folder") << QStringLiteral("folder.bas") << "is not a regular file";
    // Opening one would wait until something writes to it.
    QTest::newRow("a FIFO") << QStringLiteral("fifo.bas") << "is not a regular file";
    // An absolute path, which QDir::filePath() hands back unchanged instead of placing it in the
    // folder. Reading this device would find no end, so the kind of file has to be checked before
    // its content is read.
    QTest::newRow("a device") << QStringLiteral("/dev/zero") << "is not a regular file";
}

// Each row makes both the folder and the FIFO and then loads just one name, which keeps the rows
// down to a name and the expected words.
void TestProgramTransfer::unreadableFileSendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, says);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.bas")));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("fifo.bas"))), 0600), 0);

    m_w->platform().openAnswers << QDir(m_dir->path()).filePath(name);
    m_w->click(QStringLiteral("LoadButton"));
    // There is no wait before this: the refusal must have been shown by the time click() returns.
    // The text is checked before takeNotice() closes the box.
    auto *box = m_w->window().findChild<QMessageBox *>(ProgramTransfer::LoadFailedNotice);
    QVERIFY(box);
    QVERIFY2(box->text().contains(says) && box->text().contains("Nothing was sent"),
             qPrintable(box->text()));
    QVERIFY(takeNotice(ProgramTransfer::LoadFailedNotice));
    QVERIFY(!transfer()->isLoading());
    QVERIFY(!m_w->timer(QStringLiteral("Timer1"))->isActive());
    settle();
    QCOMPARE(board().received(), QByteArray());
}

void TestProgramTransfer::secondLoadWhileLoadingDoesNothing()
{
    const QString first = writeFile(QStringLiteral("first.bas"), "10 A\n20 B\n30 C\n40 D\n");
    const QString second = writeFile(QStringLiteral("second.bas"), "10 X\n");
    // The second answer stays in the queue if the press during the load asks for nothing. The
    // press after the load then picks it up, which is why "10 X" must appear there and not
    // earlier.
    m_w->platform().openAnswers << first << second;

    m_w->click(QStringLiteral("LoadButton"));
    QVERIFY(board().waitForReceived("10 A\r"));
    m_w->click(QStringLiteral("LoadButton"));
    QCOMPARE(m_w->platform().openRequests.size(), 1); // not even asked
    QVERIFY(board().waitForReceived(Break));
    settle();
    QCOMPARE(board().received(), QByteArray("auto\r10 A\r20 B\r30 C\r40 D\r\x03"));
    QCOMPARE(board().program(), (QStringList{"10 A", "20 B", "30 C", "40 D"}));

    // Once the first load has ended, Load works again.
    board().clearReceived();
    m_w->click(QStringLiteral("LoadButton"));
    QVERIFY(board().waitForReceived(Break));
    settle();
    QCOMPARE(board().received(), QByteArray("auto\r10 X\r\x03"));
}

void TestProgramTransfer::stopAndNewEndARunningLoad_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Stop") << QStringLiteral("StopButton") << Break;
    // New begins with a break as well. Without it the board would still be in line entry and would
    // take the word "New" for a program line.
    QTest::newRow("New") << QStringLiteral("NewButton") << QByteArray("\x03New\r");
    // As on any terminal: the board leaves its line entry, so the rest would run as commands.
    QTest::newRow("Ctrl+C in the console") << QStringLiteral("TextArea1") << Break;
}

// Checks that the load stops with the button's own bytes as the last thing on the wire, after
// whole lines, and that the board is back in command mode, where any further line would be carried
// out.
void TestProgramTransfer::stopAndNewEndARunningLoad()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);

    const QList<QByteArray> lines = {"10 A", "20 B", "30 C", "40 D", "50 E", "60 F"};
    m_w->platform().openAnswers << writeFile(QStringLiteral("prog.bas"), lines.join('\n') + '\n');
    m_w->click(QStringLiteral("LoadButton"));
    // At least two lines are out by now and the others are still to come, so the button falls in
    // the middle of the load.
    QVERIFY(board().waitForReceived("20 B\r"));
    if (button == QLatin1String("TextArea1"))
        QTest::keyClick(m_w->window().ctl<TextArea>(button), Qt::Key_C, Qt::ControlModifier);
    else
        m_w->click(button);
    QVERIFY(!transfer()->isLoading());
    QVERIFY(!m_w->timer(QStringLiteral("Timer1"))->isActive());
    settle(300); // six ticks' worth: a load still going would have sent more

    const QByteArray wire = board().received();
    QVERIFY2(wire.endsWith(bytes), wire.constData());
    // How many lines went out before the press depends on timing, so the expected bytes are built
    // from the length received. Say the wire is "auto", two lines and Stop's break: 5 + 5 + 5 + 1
    // = 16 bytes. The loop then adds lines until it has 15, which gives sent = 2, and the
    // comparison shows that no line was cut in half.
    QByteArray expected = "auto\r";
    int sent = 0;
    while (expected.size() < wire.size() - bytes.size() && sent < lines.size())
        expected += lines.at(sent++) + '\r';
    QCOMPARE(wire, expected + bytes);
    // The lower bound confirms that the load had begun, and the upper one that the button cut it
    // short. With all six lines sent the row would prove nothing.
    QVERIFY(sent >= 2 && sent < lines.size());
    QCOMPARE(board().mode(), SimBoard::Mode::Command);
}

void TestProgramTransfer::saveAndRunDuringALoadSendNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Save") << QStringLiteral("SaveButton");
    QTest::newRow("Run") << QStringLiteral("RunButton");
}

void TestProgramTransfer::saveAndRunDuringALoadSendNothing()
{
    QFETCH(QString, button);
    const QList<QByteArray> lines = {"10 A", "20 B", "30 C", "40 D", "50 E"};
    m_w->platform().openAnswers << writeFile(QStringLiteral("prog.bas"), lines.join('\n') + '\n');
    // Queued so that a save which wrongly went ahead would really write this file, and the checks
    // below would notice it.
    m_w->platform().saveAnswers << m_dir->filePath(QStringLiteral("cut.bas"));
    m_w->click(QStringLiteral("LoadButton"));
    QVERIFY(board().waitForReceived("20 B\r"));
    m_w->click(button);
    QVERIFY(takeNotice(ProgramTransfer::LoadRunningNotice));
    QVERIFY(board().waitForReceived(Break, 3000));
    // Watches for bytes that might follow the break, such as a "run" or "list" held back until the
    // load was over.
    settle(300);
    // The load went on untouched; nothing became a program line or was saved.
    QCOMPARE(board().received(), "auto\r" + lines.join('\r') + "\r" + Break);
    QCOMPARE(board().program(), (QStringList{"10 A", "20 B", "30 C", "40 D", "50 E"}));
    QVERIFY(m_w->platform().saveRequests.isEmpty());
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("cut.bas"))));
    QCOMPARE(m_w->window().session().state.savemode, 0);
}

void TestProgramTransfer::buttonsDuringASaveSendNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Load") << QStringLiteral("LoadButton");
    QTest::newRow("Run") << QStringLiteral("RunButton");
    QTest::newRow("Save") << QStringLiteral("SaveButton");
}

// Whatever the board is sent while its listing comes is part of what is saved: "auto" and the
// program lines, a "run", a second "list".
void TestProgramTransfer::buttonsDuringASaveSendNothing()
{
    // Presses one of the three buttons while the listing is still on its way. The save must finish
    // with the whole program, and the board must have received nothing but the first "list".
    QFETCH(QString, button);
    QStringList program;
    for (int i = 1; i <= 60; ++i)
        program << QString("%1 PRINT %2").arg(i * 10).arg(i);
    board().setProgram(program);
    // With 0 the board makes no page breaks, so the console has no page prompt to answer. That is
    // what lets the check below ask for exactly "list" and not one byte more.
    board().setPageLines(0);
    // The late reply keeps the save open long enough for the second button to be pressed during
    // it.
    board().setReplyDelay(150);
    const QString saved = m_dir->filePath(QStringLiteral("saved.bas"));
    m_w->platform().saveAnswers << saved;
    QList<QByteArray> lines;
    // A program ready for the Load row. If the press got through, its "auto" and its lines would
    // show up among the received bytes.
    m_w->platform().openAnswers << fortyLines(lines);

    m_w->click(QStringLiteral("SaveButton"));
    QVERIFY(board().waitForReceived("list\r"));
    m_w->click(button);
    QVERIFY(takeNotice(ProgramTransfer::SaveRunningNotice));
    QVERIFY(board().waitFor([&] { return !m_w->platform().saveRequests.isEmpty(); }, 5000));
    QCOMPARE(readFile(saved), (program.join('\n') + "\n\n").toLatin1());
    settle(200);
    QCOMPARE(board().received(), QByteArray("list\r"));
    QVERIFY(!transfer()->isLoading());
}

void TestProgramTransfer::loadEndsWhenTheBoardRefusesAuto_data()
{
    QTest::addColumn<bool>("refused");
    // The page matters because the answer to "auto" has to be recognised whichever tab is in
    // front.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("form"); // -1: the board's plain refusal at once
    QTest::addColumn<int>("delayMs");
    const int plain = int(SimBoard::ErrorForm::Plain);
    const int terminal = int(SimBoard::ErrorForm::Terminal);
    QTest::newRow("refused, on the MMBasic page") << true << 0 << -1 << 0;
    QTest::newRow("refused, on the Applets page") << true << 3 << -1 << 0;
    // As MMBasic's console prints it, behind terminal sequences.
    QTest::newRow("refused as a real console does") << true << 0 << terminal << 0;
    QTest::newRow("refused as a real console does, Utility page") << true << 1 << terminal << 0;
    // Later than the first tick: the first line must still not go.
    QTest::newRow("refused 150 ms late") << true << 0 << plain << 150;
    QTest::newRow("refused 250 ms late, as a real console does") << true << 0 << terminal << 250;
    // An error the board printed before the load is not its answer to "auto".
    QTest::newRow("taken after an earlier error") << false << 0 << -1 << 0;
}

// The one row in which "auto" is taken ends early with the program on the board. The others must
// show the board's own words in the notice and leave the rest of the file unsent.
void TestProgramTransfer::loadEndsWhenTheBoardRefusesAuto()
{
    QFETCH(bool, refused);
    QFETCH(int, page);
    QFETCH(int, form);
    QFETCH(int, delayMs);
    m_w->showPage(page);
    // The plain rows use the board's built-in refusal. The others script one, which allows the
    // terminal form and a delay that outlasts several ticks.
    if (form < 0)
        board().setAutoRefused(refused);
    else
        board().refuse("auto", "Unknown command", SimBoard::ErrorForm(form), delayMs);
    // Puts an error and a prompt into the receive buffer ahead of the load. The wait that follows
    // makes sure they are there before the press, so a load that read the buffer from its start
    // would take them for the answer to "auto".
    board().send("Error: earlier\r\n> ");
    QVERIFY(board().waitFor([&] { return m_w->receiveBuffer()->text().endsWith("> "); }));
    m_w->platform().openAnswers << writeFile(QStringLiteral("prog.bas"), "10 NEW\n20 A\n");
    m_w->click(QStringLiteral("LoadButton"));
    if (!refused) {
        QVERIFY(board().waitForReceived(Break, 3000));
        QCOMPARE(board().program(), (QStringList{"10 NEW", "20 A"}));
        QVERIFY(noNoticeShows());
        return;
    }
    QVERIFY(board().waitFor([&] { return !transfer()->isLoading(); }, 3000));
    auto *box = m_w->window().findChild<QMessageBox *>(ProgramTransfer::LoadEndedNotice);
    QVERIFY(box);
    QVERIFY2(box->text().contains("\"auto\"") && box->text().contains("Error: Unknown command"),
             qPrintable(box->text()));
    // ESC and BEL belong to the sequences around a real console's error line. The words have to be
    // lifted out of them before they are shown.
    QVERIFY2(!box->text().contains(QChar(0x1b)) && !box->text().contains(QChar(7)),
             qPrintable(box->text()));
    // Six ticks' worth of time, in which a load that still went on would send its lines to a board
    // that runs them as commands.
    settle(300);
    // Nothing more was typed: no program line ran as a command.
    QCOMPARE(board().received(), QByteArray("auto\r"));
    QCOMPARE(board().commands(), QStringList{"auto"});
    QVERIFY(!m_w->timer(QStringLiteral("Timer1"))->isActive());
}

void TestProgramTransfer::firstLineWaitsForTheAnswerToAuto_data()
{
    QTest::addColumn<bool>("prompts");
    QTest::addColumn<int>("replyDelayMs");
    QTest::addColumn<int>("notBeforeMs");
    // The reply is 300 ms late, and 280 leaves 20 ms for the inexactness of timers. A line that
    // went out on the first tick would be there after about 50 ms.
    QTest::newRow("line-number prompt 300 ms late") << true << 300 << 280;
    // A line entry without a prompt only echoes "auto": the lines go once the board has had
    // its time to refuse it.
    QTest::newRow("only the echo") << false << 0 << ProgramTransfer::AutoAnswerMs - 30;
}

void TestProgramTransfer::firstLineWaitsForTheAnswerToAuto()
{
    QFETCH(bool, prompts);
    QFETCH(int, replyDelayMs);
    QFETCH(int, notBeforeMs);
    board().setAutoPrompts(prompts);
    board().setReplyDelay(replyDelayMs);
    QElapsedTimer clock;
    // Here -1 means not seen yet. The handler sets each time just once, as the bytes come in, so
    // the delay is measured at the board's end and leaves out how often the test itself gets to
    // look.
    qint64 autoAt = -1;
    qint64 firstLineAt = -1;
    connect(&board(), &SimBoard::bytesReceived, this, [&] {
        if (autoAt < 0 && board().received().startsWith("auto\r"))
            autoAt = clock.elapsed();
        if (firstLineAt < 0 && board().received().startsWith("auto\r10 A\r"))
            firstLineAt = clock.elapsed();
    });
    clock.start();
    m_w->platform().openAnswers << writeFile(QStringLiteral("prog.bas"), "10 A\n20 B\n");
    m_w->click(QStringLiteral("LoadButton"));
    QVERIFY(board().waitForReceived(Break, 5000));
    QVERIFY(autoAt >= 0 && firstLineAt >= 0);
    // Counted from the arrival of "auto" and not from the press, so the time that the window needs
    // to read the file does not help the check to pass.
    QVERIFY2(firstLineAt - autoAt >= notBeforeMs,
             qPrintable(QString::number(firstLineAt - autoAt)));
    QVERIFY(board().waitFor([&] { return board().mode() == SimBoard::Mode::Command; }));
    QCOMPARE(board().received(), QByteArray("auto\r10 A\r20 B\r\x03"));
    QCOMPARE(board().program(), (QStringList{"10 A", "20 B"}));
    QVERIFY(noNoticeShows());
}

void TestProgramTransfer::programFileWithKeysOrLongLinesSendsNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    // The words looked for in the notice: the line, counted from 1, and the byte or the length
    // that kept the file from being sent.
    QTest::addColumn<QStringList>("says");
    // The break inside a string would end line entry; the rest would run as commands.
    QTest::newRow("Ctrl+C in a line") << QByteArray("10 PRINT 1\n20 PRINT \"\x03\"\n30 END\n")
                                      << QStringList{"Line 2 ", "byte 3 (hex 03, Ctrl+C)"};
    QTest::newRow("ESC") << QByteArray("10 A\r\n20 B\r\n30 \x1b[A\r\n")
                         << QStringList{"Line 3 ", "byte 27 (hex 1B, ESC)"};
    QTest::newRow("a key code of the board")
        << QByteArray("10 PRINT \"\x85\"\n") << QStringList{"Line 1 ", "byte 133 (hex 85)"};
    // The three bytes are one UTF-8 character. E2 would pass, but 80 behind it is refused, so the
    // notice names byte 128. The literal is split because the digit 2 would otherwise join the hex
    // escape before it.
    QTest::newRow("UTF-8 that holds a key code") << QByteArray("10 REM 1\xE2\x80\x93"
                                                               "2\n")
                                                 << QStringList{"Line 1 ", "byte 128 (hex 80)"};
    QTest::newRow("DEL") << QByteArray("10 A\x7f\n") << QStringList{"Line 1 ", "byte 127"};
    // The length of 9 is given because the literal holds NUL bytes, at the first of which a plain
    // conversion would stop. The split keeps the E of "ELF" out of the hex escape.
    QTest::newRow("a binary file") << QByteArray("\x7f"
                                                 "ELF\x02\x01\x01\0\0",
                                                 9)
                                   << QStringList{"Line 1 ", "byte 127"};
    // "20 REM " has 7 characters, and 249 more make 256, one beyond the limit. The sound lines
    // before and after it must not be sent either.
    QTest::newRow("a line of 256 characters") << "10 A\n20 REM " + QByteArray(249, 'x') + "\n30 B\n"
                                              << QStringList{"Line 2 ", "256 characters"};
    QTest::newRow("no line break in a long file")
        << QByteArray(100000, 'x') << QStringList{"Line 1 ", "100000 characters"};
}

// The whole file is examined before "auto" goes out. A fault on a later line must therefore leave
// the board without a single byte, not with half a program.
void TestProgramTransfer::programFileWithKeysOrLongLinesSendsNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, says);
    m_w->platform().openAnswers << writeFile(QStringLiteral("bad.bas"), file);
    m_w->click(QStringLiteral("LoadButton"));
    auto *box = m_w->window().findChild<QMessageBox *>(ProgramTransfer::LoadFailedNotice);
    QVERIFY(box);
    // The file's name and the word that nothing was sent are asked for in each row, on top of the
    // row's own words.
    for (const QString &words : says + QStringList{"bad.bas", "Nothing was sent"})
        QVERIFY2(box->text().contains(words), qPrintable(box->text()));
    QVERIFY(takeNotice(ProgramTransfer::LoadFailedNotice));
    QVERIFY(!transfer()->isLoading());
    QVERIFY(!m_w->timer(QStringLiteral("Timer1"))->isActive());
    settle();
    QCOMPARE(board().received(), QByteArray());
}

void TestProgramTransfer::loadEndsWhenTheLineGoes_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::newRow("unplugged and plugged in again") << true;
    QTest::newRow("another port opened") << false;
}

// Makes a window of its own, since this board has to be unplugged and a second one has to be on
// offer. Whichever board is on the line afterwards must get none of the old load.
void TestProgramTransfer::loadEndsWhenTheLineGoes()
{
    QFETCH(bool, unplugged);
    SimReplug cable;
    cable.plugIn();
    SimBoard other;
    // Declared before the window, which is handed this object, so that the window is destroyed
    // first.
    FakePlatform platform;
    platform.ports = {{"board", cable.devicePath()}, {"other", other.slavePath()}};
    QByteArray file;
    // Twenty lines take about a second at 50 ms each, so the load is still under way when the line
    // goes after the second of them.
    for (int i = 1; i <= 20; ++i)
        file += QByteArray::number(i * 10) + " PRINT " + QByteArray::number(i) + '\n';
    platform.openAnswers << writeFile(QStringLiteral("long.bas"), file);
    Window1 window(platform);
    window.show();
    window.OpenSerial_Action();
    QVERIFY(window.serial()->isOpen());
    auto *transfer = window.findChild<ProgramTransfer *>();

    window.ctl<QPushButton>(QStringLiteral("LoadButton"))->click();
    QVERIFY(cable.board()->waitForReceived("20 PRINT 2\r"));
    SimBoard *next = &other;
    if (unplugged) {
        cable.pull();
        // The program has to notice the loss by itself. If the port were still counted as open,
        // the next OpenSerial_Action() would start from another state than the one meant here.
        QVERIFY(other.waitFor([&] { return !window.serial()->isOpen(); }));
        next = &cable.plugIn();
    } else {
        // Index 1 is "other", the second entry of the platform's port list.
        window.ctl<QComboBox>(QStringLiteral("SelectSerial"))->setCurrentIndex(1);
    }
    window.OpenSerial_Action();
    QVERIFY(window.serial()->isOpen());
    QVERIFY(!transfer->isLoading());
    QVERIFY(!window.timer(QStringLiteral("Timer1"))->isActive());
    auto *box = window.findChild<QMessageBox *>(ProgramTransfer::LoadEndedNotice);
    QVERIFY(box);
    QVERIFY2(box->text().contains("long.bas"), qPrintable(box->text()));
    settle(300);
    // The board on the line now is not in line entry: it gets none of the rest.
    QCOMPARE(next->received(), QByteArray());
}

namespace
{
// How the board takes "auto".
enum class LineEntry {
    Prompts,    // its line entry asks for each line with a line number
    EchoOnly,   // its line entry only echoes each line
    Refused,    // no AUTO: the echo, "Error: Unknown command" and the prompt
    PromptOnly, // no AUTO: the echo and the prompt
};
} // namespace

// Crosses how long the board is busy with how it takes "auto", and adds refusals in the middle of
// the program. The busy times lie on both sides of the point where the load tells the user that it
// is waiting.
void TestProgramTransfer::loadIntoABusyBoard_data()
{
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<int>("entry");
    // The line, counting from 1, that the board refuses in mid-load (0: none) and its error
    // ("": it leaves line entry with only its prompt).
    QTest::addColumn<int>("refusedLine");
    QTest::addColumn<QString>("refusal");
    // The busy program prints meanwhile, and ends in an error of its own.
    QTest::addColumn<bool>("printing");
    // The enum values travel through the table as plain ints, which Qt Test can store without the
    // type being registered. The test turns them back.
    const int prompts = int(LineEntry::Prompts);
    const int echoOnly = int(LineEntry::EchoOnly);
    const int refused = int(LineEntry::Refused);
    const QString memory = QStringLiteral("Not enough memory");
    QTest::newRow("idle, with AUTO") << 0 << prompts << 0 << QString() << false;
    QTest::newRow("idle, AUTO without a line-number prompt")
        << 0 << echoOnly << 0 << QString() << false;
    QTest::newRow("idle, without AUTO") << 0 << refused << 0 << QString() << false;
    QTest::newRow("idle, without AUTO, only its prompt")
        << 0 << int(LineEntry::PromptOnly) << 0 << QString() << false;
    // The refusal comes 1.1 s after "auto", later than a board was once given to answer.
    QTest::newRow("busy 1.1 s, with AUTO") << 1100 << prompts << 0 << QString() << false;
    QTest::newRow("busy 1.1 s, without AUTO") << 1100 << refused << 0 << QString() << false;
    QTest::newRow("busy 3 s, with AUTO") << 3000 << prompts << 0 << QString() << false;
    QTest::newRow("busy 1.5 s, AUTO without a line-number prompt")
        << 1500 << echoOnly << 0 << QString() << false;
    QTest::newRow("busy 3 s, without AUTO") << 3000 << refused << 0 << QString() << false;
    // Far longer than the other waits: the load must have no time limit of its own while the board
    // is still at work.
    QTest::newRow("busy 20 s, with AUTO") << 20000 << prompts << 0 << QString() << false;
    QTest::newRow("refused at line 13") << 0 << prompts << 13 << memory << false;
    QTest::newRow("refused at line 13, no line-number prompt")
        << 0 << echoOnly << 13 << memory << false;
    QTest::newRow("refused at line 1") << 0 << prompts << 1 << memory << false;
    QTest::newRow("leaves line entry at line 5") << 0 << prompts << 5 << QString() << false;
    // Neither its words nor its error are the board's answer to "auto".
    QTest::newRow("busy 1.5 s, printing, with AUTO") << 1500 << prompts << 0 << QString() << true;
    QTest::newRow("busy 1.5 s, printing, without AUTO")
        << 1500 << refused << 0 << QString() << true;
    // Puts both together: the wait for "auto" and, much later, a refusal that must still be
    // recognised after nineteen lines were taken.
    QTest::newRow("busy 1.5 s, then refused at line 20")
        << 1500 << prompts << 20 << memory << false;
}

// The board is set up first, then made busy, and then Load is pressed, so that "auto" lands in its
// type-ahead. After the load has ended, one of three outcomes is checked: no line entry at all,
// the whole program entered, or the program broken off at the refused line.
void TestProgramTransfer::loadIntoABusyBoard()
{
    QFETCH(int, busyMs);
    QFETCH(int, entry);
    QFETCH(int, refusedLine);
    QFETCH(QString, refusal);
    QFETCH(bool, printing);
    board().setErrorForm(SimBoard::ErrorForm::Terminal);
    board().setAutoPrompts(LineEntry(entry) == LineEntry::Prompts);
    board().setAutoRefused(LineEntry(entry) == LineEntry::Refused);
    if (LineEntry(entry) == LineEntry::PromptOnly)
        board().answer("auto", {});
    board().refuseAutoLine(refusedLine, refusal);
    QList<QByteArray> lines;
    m_w->platform().openAnswers << fortyLines(lines);
    // Each entry is a time in milliseconds and what is printed then. The word "auto" and an error
    // line are in it on purpose: a load that just searched the output for them would take the
    // program's own words for its answer.
    if (printing)
        board().runProgram({{300, "auto saved: 0\r\n"},
                            {600, "set auto\r\n"},
                            {busyMs, "\x1b[?25h\x1b[0mError in line 20: Division by zero\r\n"
                                     "\x1b]0;MMBasic - Untitled\x07"}});
    else if (busyMs > 0)
        board().runFor(busyMs);
    m_w->click(QStringLiteral("LoadButton"));
    // The waiting notice is asked for only where the board is busy for 1.5 s or more. The shorter
    // rows still check that it is gone at the end.
    if (busyMs >= 1500) {
        QVERIFY(board().waitFor(
            [&] { return !noticeText(ProgramTransfer::LoadWaitingNotice).isEmpty(); }));
        QVERIFY2(noticeText(ProgramTransfer::LoadWaitingNotice).contains("Stop"),
                 qPrintable(noticeText(ProgramTransfer::LoadWaitingNotice)));
        QVERIFY(transfer()->isLoading());
        QCOMPARE(board().received(), QByteArray("auto\r"));
    }
    // The allowance on top of the busy time covers forty ticks of 50 ms, about two seconds, with
    // plenty to spare for a slow machine.
    QVERIFY(board().waitFor([&] { return !transfer()->isLoading(); }, busyMs + 15000));
    settle(300);

    // While the board was busy it was typed nothing but "auto".
    QCOMPARE(board().typeAheadLost(), 0);
    // Five bytes are "auto" and its CR. A higher peak would mean that program lines were typed at
    // a board that was not reading yet.
    if (busyMs > 0)
        QCOMPARE(board().typeAheadPeak(), 5);
    // No word of a wait stays once the board has answered or the load has ended.
    QTRY_VERIFY(noticeText(ProgramTransfer::LoadWaitingNotice).isEmpty());
    QCOMPARE(board().mode(), SimBoard::Mode::Command);
    const QByteArray wire = board().received();
    const QString ended = noticeText(ProgramTransfer::LoadEndedNotice);

    // Without line entry the file must stay where it is: the board got "auto" alone, ran it as its
    // one command, and the notice says that no line was sent.
    if (LineEntry(entry) == LineEntry::Refused || LineEntry(entry) == LineEntry::PromptOnly) {
        QCOMPARE(wire, QByteArray("auto\r"));
        QCOMPARE(board().commands(), QStringList{"auto"});
        const QString says = LineEntry(entry) == LineEntry::Refused
                                 ? QStringLiteral("Error: Unknown command")
                                 : QStringLiteral("answered with its prompt");
        QVERIFY2(ended.contains("\"auto\"") && ended.contains(says) && ended.contains("No line of"),
                 qPrintable(ended));
        return;
    }
    if (refusedLine == 0) {
        QCOMPARE(wire, "auto\r" + lines.join('\r') + "\r\x03");
        QCOMPARE(board().program().join('\n').toLatin1(), lines.join('\n'));
        QCOMPARE(board().commands(), QStringList{"auto"});
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        return;
    }

    // Ended at once, with the break, and with the board's words; a line that went out before
    // the answer came ran as a command, and the notice counts it.
    int sent = refusedLine;
    while (sent < lines.size() && wire != "auto\r" + lines.mid(0, sent).join('\r') + "\r\x03")
        ++sent;
    QCOMPARE(wire, "auto\r" + lines.mid(0, sent).join('\r') + "\r\x03");
    const int after = sent - refusedLine;
    QVERIFY2(after <= 1, qPrintable(QString::number(after)));
    QStringList commands{"auto"};
    for (int i = refusedLine; i < sent; ++i)
        commands << QString::fromLatin1(lines.at(i));
    QCOMPARE(board().commands(), commands);
    QCOMPARE(board().program().size(), refusedLine - 1);
    const QString says =
        refusal.isEmpty() ? QStringLiteral("showed its prompt") : "Error: " + refusal;
    QVERIFY2(ended.contains(says) && ended.contains("forty.bas") &&
                 ended.contains(QString("entered %1 of").arg(refusedLine - 1)) &&
                 ended.contains(QString("%1 more").arg(after)) == (after > 0),
             qPrintable(ended));
    QVERIFY2(!ended.contains(QChar(0x1b)), qPrintable(ended));
}

void TestProgramTransfer::linesLikeTheBoardsAnswersAreEntered_data()
{
    QTest::addColumn<bool>("prompts");
    QTest::newRow("with a line-number prompt") << true;
    // Then the echo of a line alone may look like an error line or a prompt.
    QTest::newRow("without a line-number prompt") << false;
}

// During a load the program looks for errors and prompts in what comes back, and what comes back
// includes the echo of the lines just sent. These lines must not be mistaken for a refusal, and
// they must reach the board with their trailing blanks.
void TestProgramTransfer::linesLikeTheBoardsAnswersAreEntered()
{
    QFETCH(bool, prompts);
    board().setAutoPrompts(prompts);
    // A label named Error, and lines that start as the board's prompt does.
    const QStringList lines{"Error:", "PRINT \"Error: none\"", "> 1", ">  ", "GOTO Error"};
    m_w->platform().openAnswers << writeFile(QStringLiteral("prog.bas"),
                                             lines.join('\n').toLatin1() + '\n');
    m_w->click(QStringLiteral("LoadButton"));
    QVERIFY(board().waitFor([&] { return !transfer()->isLoading(); }, 5000));
    settle();
    QCOMPARE(board().program(), lines);
    QCOMPARE(board().received(), "auto\r" + lines.join('\r').toLatin1() + "\r\x03");
    QVERIFY(noNoticeShows());
}

void TestProgramTransfer::stopWhileAutoIsAwaitedLeavesNoLineEntry_data()
{
    QTest::addColumn<bool>("breakOff");
    QTest::newRow("the break ends the program") << false;
    // Then it waits behind "auto" and ends the line entry that "auto" begins.
    QTest::newRow("the program has turned the break off") << true;
}

// Stop comes while "auto" still waits in the board's type-ahead. Whether the break ends the busy
// program or has to queue, the bytes are the same and the board must end in command mode with no
// program line.
void TestProgramTransfer::stopWhileAutoIsAwaitedLeavesNoLineEntry()
{
    QFETCH(bool, breakOff);
    board().setBreakOff(breakOff);
    QList<QByteArray> lines;
    m_w->platform().openAnswers << fortyLines(lines);
    board().runFor(2000);
    m_w->click(QStringLiteral("LoadButton"));
    // Waiting for this notice makes sure that the load is really held up by the busy board. It
    // also closes the box, so the last check can ask for no notices at all.
    QVERIFY(takeNotice(ProgramTransfer::LoadWaitingNotice));
    m_w->click(QStringLiteral("StopButton"));
    QVERIFY(!transfer()->isLoading());
    // Where the break is turned off, the program runs to its end first, and only then are "auto"
    // and the break read. Checking the mode earlier would say nothing about them.
    QVERIFY(board().waitFor([&] { return !board().isRunning(); }, 3000));
    settle(300);
    QCOMPARE(board().received(), QByteArray("auto\r\x03"));
    QCOMPARE(board().mode(), SimBoard::Mode::Command);
    QVERIFY(board().program().isEmpty());
    QVERIFY(noNoticeShows());
}

void TestProgramTransfer::consoleKeysDuringALoadOrSaveAreRefused_data()
{
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<bool>("saving");
    QTest::newRow("while the board is busy and \"auto\" awaits its answer") << 1500 << false;
    QTest::newRow("while the lines are being entered") << 0 << false;
    QTest::newRow("while the board lists its program for a save") << 0 << true;
}

// Types at the console in the middle of a load or a save. The keys must neither reach the board
// nor wait somewhere to be sent later, and the transfer must end as if nobody had typed.
void TestProgramTransfer::consoleKeysDuringALoadOrSaveAreRefused()
{
    QFETCH(int, busyMs);
    QFETCH(bool, saving);
    QList<QByteArray> lines;
    m_w->platform().openAnswers << fortyLines(lines);
    const QString saved = m_dir->filePath(QStringLiteral("saved.bas"));
    m_w->platform().saveAnswers << saved;
    QStringList program;
    for (int i = 1; i <= 60; ++i)
        program << QString("%1 PRINT %2").arg(i * 10).arg(i);
    // No page breaks, so the save has no key to send for the user and "list" remains the whole of
    // what the board may receive.
    board().setPageLines(0);

    QByteArray expected;
    if (saving) {
        board().setProgram(program);
        // The listing comes slowly enough for the keys to come in the middle of it.
        board().setReplyDelay(150);
        m_w->click(QStringLiteral("SaveButton"));
        expected = "list\r";
        QVERIFY(m_w->timer(QStringLiteral("Timer2"))->isActive());
    } else {
        if (busyMs > 0)
            board().runFor(busyMs);
        m_w->click(QStringLiteral("LoadButton"));
        expected = "auto\r" + lines.join('\r') + "\r\x03";
        // When the board is idle, the keys wait until the fifth line is out, so they fall between
        // program lines. When it is busy they come straight after "auto".
        if (busyMs == 0)
            QVERIFY(board().waitForReceived(lines.at(4) + '\r'));
    }
    // Both "auto" and "list" with their CR are five bytes long, so one check serves the two cases.
    QVERIFY(board().waitForReceived(expected.left(5)));

    // Text, Return, an arrow, Tab, a Ctrl+letter and a paste.
    typeText(m_w->window(), "xyz");
    type(m_w->window(), Qt::Key_Return, Qt::NoModifier, "\r");
    type(m_w->window(), Qt::Key_Up, Qt::NoModifier, "");
    type(m_w->window(), Qt::Key_Tab, Qt::NoModifier, "\t");
    type(m_w->window(), Qt::Key_L, Qt::ControlModifier, "\x0c");
    QApplication::clipboard()->setText(QStringLiteral("print \"pasted\"\n"));
    type(m_w->window(), Qt::Key_V, Qt::ControlModifier, "\x16");
    const QString refused = noticeText(Console::KeysRefusedNotice);
    QVERIFY2(refused.contains(saving ? "for a save" : "being loaded"), qPrintable(refused));
    // Said once, not once a key.
    QCOMPARE(m_w->window().findChildren<QMessageBox *>(Console::KeysRefusedNotice).size(), 1);

    if (saving) {
        QVERIFY(board().waitFor([&] { return !m_w->platform().saveRequests.isEmpty(); }, 5000));
        QCOMPARE(readFile(saved), (program.join('\n') + "\n\n").toLatin1());
    } else {
        QVERIFY(board().waitFor([&] { return !transfer()->isLoading(); }, busyMs + 10000));
        QCOMPARE(board().program().join('\n').toLatin1(), lines.join('\n'));
    }
    settle(200);
    // Compares the complete traffic. A single key that got through, early or late, would make it
    // differ.
    QCOMPARE(board().received(), expected);
    QCOMPARE(board().typeAheadLost(), 0);

    // Once it has ended, keys go again.
    board().setReplyDelay(0);
    typeText(m_w->window(), "q");
    QVERIFY(board().waitForReceived(expected + "q"));
}

// The load takes the line over from a paste that is not finished. What was already sent stays sent
// and is counted in the notice, and the rest is dropped so that it cannot be mixed into the
// program.
void TestProgramTransfer::pasteStillTypingEndsWhenALoadBegins()
{
    // Eight lines of eight bytes fill the paste's window; the ninth waits for their echo.
    QByteArray pasted;
    // Each line is "print ", a digit and the line end: 8 bytes, 72 for all nine. The first 64 go
    // out at once, so the notice has to speak of 64 of its 72.
    for (int i = 1; i <= 9; ++i)
        pasted += "print " + QByteArray::number(i) + '\n';
    const QByteArray window = pasted.left(PastePacer::Window).replace('\n', '\r');
    // Guards the sums of this test: if the size of the pacer's window changes, this fails first
    // and points to the cause.
    QCOMPARE(window.count('\r'), 8);
    m_w->platform().openAnswers << writeFile(QStringLiteral("prog.bas"), "10 A\n20 B\n");
    // A busy board echoes nothing, so the paste cannot move on to its ninth line before Load is
    // pressed.
    board().runFor(1500);
    QApplication::clipboard()->setText(QString::fromLatin1(pasted));
    type(m_w->window(), Qt::Key_V, Qt::ControlModifier, "\x16");
    QVERIFY(board().waitForBytes(int(window.size())));
    m_w->click(QStringLiteral("LoadButton"));
    const QString ended = noticeText(Console::PasteEndedNotice);
    QVERIFY2(ended.contains("being loaded") &&
                 ended.contains(QString("%1 of its %2").arg(window.size()).arg(pasted.size())),
             qPrintable(ended));
    // The lines typed ahead run first, then "auto" takes the program.
    QVERIFY(board().waitFor([&] { return !transfer()->isLoading(); }, 10000));
    settle();
    QCOMPARE(board().received(), window + "auto\r10 A\r20 B\r\x03");
    // Eight pasted lines and "auto". The ninth line was dropped when the load began.
    QCOMPARE(board().commands().size(), 9);
    QCOMPARE(board().program(), (QStringList{"10 A", "20 B"}));
    QCOMPARE(board().typeAheadLost(), 0);
}

void TestProgramTransfer::buttonCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("consoleEmptied");
    QTest::newRow("Run") << QStringLiteral("RunButton") << QByteArray("run\r") << false;
    QTest::newRow("Stop") << QStringLiteral("StopButton") << Break << false;
    QTest::newRow("New") << QStringLiteral("NewButton") << QByteArray("\x03New\r") << true;
}

// Checks the buttons while no transfer runs. New alone empties the console, and none of the three
// touches the receive buffer, which other parts of the program may be reading.
void TestProgramTransfer::buttonCommands()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, consoleEmptied);

    board().setEcho(false);
    board().setSilent(true); // keeps the console and the receive buffer as the test set them
    auto *console = m_w->ctl<TextArea>(QStringLiteral("TextArea1"));
    console->setPlainText(QStringLiteral("> old output"));
    m_w->receiveBuffer()->setText(QStringLiteral("kept"));

    m_w->click(button);
    QVERIFY(board().waitForBytes(bytes.size()));
    settle();
    QCOMPARE(board().received(), bytes);
    QCOMPARE(console->toPlainText().isEmpty(), consoleEmptied);
    QCOMPARE(m_w->receiveBuffer()->text(), QStringLiteral("kept"));
}

// The file column gives the exact bytes. A saved listing ends in two line ends, even when no
// program line stands before them.
void TestProgramTransfer::saveWritesTheCleanedListing_data()
{
    QTest::addColumn<QStringList>("program");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("short program")
        << QStringList{"10 PRINT 1", "20 END"} << QByteArray("10 PRINT 1\n20 END\n\n");
    QTest::newRow("no program") << QStringList{} << QByteArray("\n\n");
    // At the end of the listing, blanks and ">" of the last line look just like the prompt behind
    // them, so they are cut as well. This holds for the end alone: inside the program they stay.
    QTest::newRow("last line ends in blanks and >")
        << QStringList{"10 A = 1", "20 PRINT A >  > "} << QByteArray("10 A = 1\n20 PRINT A\n\n");
    // The words are the board's page prompt, but they stand in the middle of a line. Cutting them
    // there would change the user's program.
    QTest::newRow("page prompt inside a program line")
        << QStringList{"10 PRINT \"PRESS ANY KEY ...                  \";", "20 END"}
        << QByteArray("10 PRINT \"PRESS ANY KEY ...                  \";\n20 END\n\n");
    QTest::newRow("empty and blank lines inside")
        << QStringList{"10 A", "", "   ", "20 B"} << QByteArray("10 A\n\n   \n20 B\n\n");
    // Each character goes out as one Latin-1 byte, so the file holds E9 and FF and not their
    // longer UTF-8 forms.
    QTest::newRow("bytes above 127") << QStringList{QString::fromLatin1("10 PRINT \"\xE9\xFF\"")}
                                     << QByteArray("10 PRINT \"\xE9\xFF\"\n\n");
}

// Follows one save from the press to the disk: the command, the one question to the dialog with
// its type and proposed name, the bytes of the file, and the cleaned text in the receive buffer.
void TestProgramTransfer::saveWritesTheCleanedListing()
{
    QFETCH(QStringList, program);
    QFETCH(QByteArray, file);

    board().setProgram(program);
    // An existing file of that name is replaced.
    const QString path = writeFile(QStringLiteral("saved.bas"), "old content that is longer\n");
    m_w->platform().saveAnswers << path;
    save();

    QVERIFY(noNoticeShows());
    // Not an exact comparison, since the console may add key presses of its own to answer page
    // prompts.
    QVERIFY(board().received().startsWith("list\r"));
    QCOMPARE(m_w->window().session().state.savemode, 1);
    QCOMPARE(m_w->platform().saveRequests.size(), 1);
    QCOMPARE(m_w->platform().saveRequests.first().first, QStringLiteral("text/plain"));
    QCOMPARE(m_w->platform().saveRequests.first().second, QStringLiteral("Filename.bas"));
    QCOMPARE(m_w->window().session().state.f, path);
    QCOMPARE(readFile(path), file);
    QCOMPARE(m_w->receiveBuffer()->text(), QString::fromLatin1(file));
    // The old file must be replaced without leaving a helper file next to it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"saved.bas"});
}

void TestProgramTransfer::pagedListingIsSavedWhole()
{
    // Three pages: the console answers both page prompts while a save runs.
    QStringList program;
    for (int i = 1; i <= 8; ++i)
        program << QStringLiteral("%1 PRINT %2").arg(i * 10).arg(i);
    board().setProgram(program);
    board().setPageLines(3);
    const QString path = m_dir->filePath(QStringLiteral("paged.bas"));
    m_w->platform().saveAnswers << path;
    save();

    QVERIFY(noNoticeShows());
    QVERIFY(board().received().startsWith("list\r"));
    QCOMPARE(readFile(path), (program.join('\n') + "\n\n").toLatin1());
}

void TestProgramTransfer::slowListingIsWaitedFor_data()
{
    QTest::addColumn<bool>("promptComes");
    QTest::newRow("ends with the prompt") << true;
    QTest::newRow("stops without the prompt") << false;
}

// The listing trickles in over several capture periods, as a long program does.
void TestProgramTransfer::slowListingIsWaitedFor()
{
    QFETCH(bool, promptComes);

    QList<QByteArray> chunks = {"list\r\n"};
    for (int i = 1; i <= 8; ++i)
        chunks << QStringLiteral("%1 PRINT %2\r\n").arg(i * 10).arg(i).toLatin1();
    if (promptComes)
        chunks << SimBoard::prompt();
    QTimer trickle;
    trickle.setInterval(90);
    connect(&trickle, &QTimer::timeout, this, [&] {
        if (chunks.isEmpty())
            trickle.stop();
        else
            board().send(chunks.takeFirst());
    });
    // The first byte of the command starts the listing. Later bytes change nothing, since the
    // timer is then running or the pieces are used up.
    board().setByteHook([&](char) {
        if (!trickle.isActive() && !chunks.isEmpty())
            trickle.start();
        return true; // the test plays the board
    });
    // The hook refers to the timer and the list of this method. The guard is declared after them
    // and so runs before they are destroyed, whichever way the method is left.
    const auto unhook = qScopeGuard([&] { board().setByteHook({}); });

    const QString path = m_dir->filePath(QStringLiteral("slow.bas"));
    m_w->platform().saveAnswers << path;
    save(5000);

    QVERIFY(chunks.isEmpty()); // the whole listing had come before the save ended
    if (promptComes) {
        QVERIFY(noNoticeShows());
        QByteArray expected;
        for (int i = 1; i <= 8; ++i)
            expected += QStringLiteral("%1 PRINT %2\n").arg(i * 10).arg(i).toLatin1();
        QCOMPARE(readFile(path), expected + '\n');
    } else {
        // A listing that stops without a prompt may lack its end, so the user is told and not even
        // asked for a file name.
        QVERIFY(takeNotice(ProgramTransfer::ListingIncompleteNotice));
        QVERIFY(m_w->platform().saveRequests.isEmpty());
        QVERIFY(!QFile::exists(path));
    }
}

void TestProgramTransfer::incompleteListingWritesNothing_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("page");
    QTest::newRow("board silent") << true << 0;
    // Only the console answers the page prompt: the board stays at its first one.
    QTest::newRow("long listing on the Direct I/O page") << false << 2;
}

// A save that does not get the whole listing must end with a notice before the file dialog, and an
// older file of the chosen name must keep its content.
void TestProgramTransfer::incompleteListingWritesNothing()
{
    QFETCH(bool, silent);
    QFETCH(int, page);

    board().setSilent(silent);
    // With three program lines, two a page force one page prompt. On page 2 no one answers it, and
    // the listing stays without its end.
    board().setPageLines(2);
    board().setProgram({"10 A", "20 B", "30 C"});
    m_w->showPage(page);
    const QString path = writeFile(QStringLiteral("kept.bas"), "10 OLD\n\n");
    m_w->platform().saveAnswers << path;
    save();

    QVERIFY(takeNotice(ProgramTransfer::ListingIncompleteNotice));
    QVERIFY(m_w->platform().saveRequests.isEmpty());
    QCOMPARE(readFile(path), QByteArray("10 OLD\n\n"));
    QCOMPARE(m_w->window().session().state.savemode, 1);
}

// The board goes away in the middle of its listing: the word says so, not what to do about a
// page or a prompt.
void TestProgramTransfer::boardGoneDuringSaveSaysSo()
{
    SimReplug cable;
    cable.plugIn();
    FakePlatform platform;
    platform.ports = {{"board", cable.devicePath()}};
    platform.saveAnswers << m_dir->filePath(QStringLiteral("cut.bas"));
    Window1 window(platform);
    window.show();
    window.OpenSerial_Action();
    QVERIFY(window.serial()->isOpen());
    SimBoard *board = cable.board();
    // A long listing, still coming when the board goes.
    QTimer listing;
    // With the board as context object, Qt drops the connection when the board is destroyed, so a
    // late tick cannot call into it.
    connect(&listing, &QTimer::timeout, board, [board] { board->send("10 PRINT 1\r\n"); });
    // Plays the board: the CR that ends the command brings the echo and starts an endless run of
    // lines. No prompt ever comes, so the save cannot finish before the cable is pulled.
    board->setByteHook([&](char byte) {
        if (byte == '\r') {
            board->send("list\r\n");
            listing.start(20);
        }
        return true;
    });

    window.ctl<QPushButton>(QStringLiteral("SaveButton"))->click();
    // Twenty lines in the receive buffer show that the save is well into the listing, so the pull
    // cuts off something that had really begun.
    QVERIFY(board->waitFor(
        [&] { return window.session().receiveBuffer()->text().count("10 PRINT 1") >= 20; }));
    cable.pull();
    QMessageBox *box = nullptr;
    QVERIFY(board->waitFor(
        [&] {
            box = window.findChild<QMessageBox *>(ProgramTransfer::ListingIncompleteNotice);
            return box != nullptr;
        },
        5000));
    QVERIFY2(box->text().contains("The board went away during the save") &&
                 box->text().contains("nothing was saved") && !box->text().contains("tab"),
             qPrintable(box->text()));
    QVERIFY(platform.saveRequests.isEmpty());
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("cut.bas"))));
}

void TestProgramTransfer::saveDuringABurstSavesTheListing_data()
{
    QTest::addColumn<QByteArray>("burst");

    QByteArray everyValue;
    // i & 255 counts from 0 to 255 over and over, 1024 times in all, so control characters turn up
    // in every position relative to their neighbours' values.
    for (int i = 0; i < 256 * 1024; ++i)
        everyValue += char(i & 255);
    QByteArray edited;
    for (int i = 0; i < 4000; ++i)
        edited += QByteArray::number(i) + " some text\b \b\x1b[K on a line\b\b\x1b[C\r\n";

    // Each ends as a board does when it goes back to its prompt and reads the next command.
    const QByteArray end = "\r\n> ";
    QTest::newRow("every byte value") << everyValue + end;
    // As many backspaces as characters, so the long line is walked back to its start. This is much
    // work for whatever applies the editing to the text.
    QTest::newRow("text then backspaces")
        << QByteArray(32 * 1024, 'x') + QByteArray(32 * 1024, '\b') + end;
    QTest::newRow("lines edited with BS and ESC") << edited + end;
}

// Save is pressed while the board's earlier output is still on its way: the listing follows it.
void TestProgramTransfer::saveDuringABurstSavesTheListing()
{
    QFETCH(QByteArray, burst);

    const QStringList program = {"10 PRINT \"A\"", "20 GOTO 10"};
    board().setProgram(program);
    const QString path = m_dir->filePath(QStringLiteral("burst.bas"));
    m_w->platform().saveAnswers << path;
    // Sent without waiting for it to arrive: the press must find the window still busy with this
    // output. The listing comes after it, and nothing of it may get into the file.
    board().send(burst);
    save(20000);

    QVERIFY(noNoticeShows());
    QCOMPARE(m_w->platform().saveRequests.size(), 1);
    QCOMPARE(readFile(path), (program.join('\n') + "\n\n").toLatin1());
    QVERIFY(board().transmitted().endsWith(SimBoard::prompt()));
}

// At the save's first look the buffer holds only the end of an earlier answer, prompt and
// all; the board's listing comes after that look.
void TestProgramTransfer::promptBeforeTheEchoIsNotTheListingsEnd()
{
    board().setByteHook([](char) { return true; }); // the test plays the board
    const auto unhook = qScopeGuard([&] { board().setByteHook({}); });
    const QString path = m_dir->filePath(QStringLiteral("late.bas"));
    m_w->platform().saveAnswers << path;
    QTimer *timer2 = m_w->timer(QStringLiteral("Timer2"));
    // Counts the ticks of Timer2, so the test knows when the first look is over. Sending the
    // listing before that would test the ordinary case.
    QSignalSpy looked(timer2, &QTimer::timeout);

    board().send(" 1\r\n> ");
    m_w->click(QStringLiteral("SaveButton"));
    QTRY_VERIFY_WITH_TIMEOUT(looked.size() >= 1, 5000);
    board().send("list\r\n10 PRINT 1\r\n> ");
    QTRY_VERIFY_WITH_TIMEOUT(
        !timer2->isActive() && (!m_w->platform().saveRequests.isEmpty() || !noNoticeShows()), 5000);

    QVERIFY(noNoticeShows());
    QCOMPARE(readFile(path), QByteArray("10 PRINT 1\n\n"));
}

void TestProgramTransfer::failedSaveLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sizeLimit"); // -1: none
    QTest::newRow("folder missing") << QStringLiteral("no-such-folder/prog.bas") << -1;
    QTest::newRow("a folder of that name") << QStringLiteral("folder.bas") << -1;
    // Six bytes are fewer than the first program line has, so the write breaks off with part of
    // the data on disk. This is the case in which writing straight into the old file would destroy
    // it.
    QTest::newRow("disk full half-way") << QStringLiteral("prog.bas") << 6;
}

// Whatever makes the save fail, the user gets a notice, the old program file keeps its bytes, and
// no partly written or temporary file stays in the folder.
void TestProgramTransfer::failedSaveLeavesTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(int, sizeLimit);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.bas")));
    const QByteArray old = "10 OLD\n\n";
    writeFile(QStringLiteral("prog.bas"), old);
    board().setProgram({"10 PRINT 1", "20 PRINT 2", "30 END"});
    const QString path = m_dir->filePath(name);
    m_w->platform().saveAnswers << path;
    if (sizeLimit < 0) {
        save();
    } else {
        // The capture tick by hand, so that the limit holds only while the file is written.
        m_w->click(QStringLiteral("SaveButton"));
        // Stopped right after the press, so that no tick of its own saves the file before the size
        // limit is in force.
        m_w->timer(QStringLiteral("Timer2"))->stop();
        // The tick called below must find a complete listing. Otherwise it would go on waiting and
        // not write at all.
        QVERIFY(board().waitFor(
            [&] { return BoardReply::endsWithPrompt(m_w->receiveBuffer()->text()); }));
        // Takes effect here and ends with this block, so the fixtures above are written without it
        // and the checks below run without it.
        const FileSizeLimit limit{rlim_t(sizeLimit)};
        transfer()->Timer2_Action();
    }
    QVERIFY(takeNotice(ProgramTransfer::SaveFailedNotice));
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("prog.bas"))), old);
    // The exact list also shows that the missing folder of the first row was not created on the
    // way.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"folder.bas", "prog.bas"}));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("folder.bas"))).isEmpty());
}

void TestProgramTransfer::saveProposesTheBoardsBaseName_data()
{
    // The name comes from the board and is not under the user's control, so a proposal made from
    // it must be a plain file name, free of folders and control characters.
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("none") << QString() << QStringLiteral("Filename.bas");
    QTest::newRow("plain") << QStringLiteral("PROG.BAS") << QStringLiteral("PROG.BAS");
    QTest::newRow("inner blanks kept")
        << QStringLiteral("MY PROG.BAS") << QStringLiteral("MY PROG.BAS");
    QTest::newRow("drive") << QStringLiteral("B:PROG.BAS") << QStringLiteral("PROG.BAS");
    QTest::newRow("drive and folders")
        << QStringLiteral("A:\\GAMES\\TREK.BAS") << QStringLiteral("TREK.BAS");
    QTest::newRow("climbs out") << QStringLiteral("../../etc/passwd") << QStringLiteral("passwd");
    QTest::newRow("absolute") << QStringLiteral("/tmp/x.bas") << QStringLiteral("x.bas");
    // The bytes 01, 1B, 7F and 85 are dropped and the rest stays. Of the sequence ESC [2J only the
    // ESC goes, since "[2J" is ordinary text once it stands alone.
    QTest::newRow("control characters")
        << QString::fromLatin1("PR\x01OG\x1B[2J.BAS\x7F\x85") << QStringLiteral("PROG[2J.BAS");
    // After the last separator nothing is left, so the standard name takes its place, as it does
    // for "..", for blanks and for a name made of control characters.
    QTest::newRow("folder only") << QStringLiteral("B:\\GAMES\\") << QStringLiteral("Filename.bas");
    QTest::newRow("parent") << QStringLiteral("..") << QStringLiteral("Filename.bas");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Filename.bas");
    QTest::newRow("controls only") << QStringLiteral("\t\n") << QStringLiteral("Filename.bas");
}

void TestProgramTransfer::saveProposesTheBoardsBaseName()
{
    QFETCH(QString, filename);
    QFETCH(QString, proposed);

    m_w->window().session().state.filename = filename;
    // Since no answer was queued, this also covers the cancelled save: no path is kept and no file
    // is made, although the listing was already fetched and cleaned.
    save(); // the dialog is cancelled
    QCOMPARE(m_w->platform().saveRequests.size(), 1);
    QCOMPARE(m_w->platform().saveRequests.first().second, proposed);
    QCOMPARE(m_w->window().session().state.filename, filename);
    QVERIFY(m_w->window().session().state.f.isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(m_w->receiveBuffer()->text(), QStringLiteral("\n\n")); // cleaned all the same
}

void TestProgramTransfer::cleaning_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("file");

    const QString prompt = QStringLiteral("PRESS ANY KEY ...");
    QTest::newRow("nothing listed") << QStringLiteral("list\n> ") << QStringLiteral("\n\n");
    QTest::newRow("empty") << QString() << QStringLiteral("\n\n");
    QTest::newRow("lines") << QStringLiteral("list\n10 A\n20 B\n> ")
                           << QStringLiteral("10 A\n20 B\n\n");
    // The prompt and its 17 blanks are cut where they start a line, which leaves "20 B" and "30 C"
    // as whole lines of their own.
    QTest::newRow("answered page prompts")
        << "list\n10 A\n" + prompt + Erase + "20 B\n" + prompt + Erase + "30 C\n> "
        << QStringLiteral("10 A\n20 B\n30 C\n\n");
    QTest::newRow("page prompt in another case")
        << "list\n10 A\npress Any key ..." + Erase + "20 B\n> " << QStringLiteral("10 A\n20 B\n\n");
    QTest::newRow("page prompt first")
        << "list\n" + prompt + Erase + "10 A\n> " << QStringLiteral("10 A\n\n");
    QTest::newRow("page prompt inside a line")
        << "list\n10 PRINT \"" + prompt + Erase + "\"\n20 ? \"" + prompt + "\"\n> "
        << "10 PRINT \"" + prompt + Erase + "\"\n20 ? \"" + prompt + "\"\n\n";
    // Here "NOW" follows in place of the blanks, so this is a line that the program printed or
    // holds, and it is kept.
    QTest::newRow("page prompt without its erase")
        << "list\n" + prompt + " NOW\n20 B\n> " << prompt + " NOW\n20 B\n\n";
    // The end is cut back over blanks, line ends and ">" in any mixture, down to the "A". Then the
    // two line ends of a saved listing are added.
    QTest::newRow("prompt remains at the end")
        << QStringLiteral("list\n10 A >  >\n\n> \n> ") << QStringLiteral("10 A\n\n");
    QTest::newRow("window title before the prompt")
        << QStringLiteral("list\n10 A\n\x1b]0;MMBasic - Untitled\x07> ")
        << QStringLiteral("10 A\n\n");
    // The sequences and the line break between them belong to the prompt. Left in, they would end
    // up in the file as an extra line of control characters.
    QTest::newRow("sequences on lines of their own before the prompt")
        << QStringLiteral("list\n10 A\n\x1b[?25h\x1b[0m\n\x1b]0;MMBasic - Untitled\x07> ")
        << QStringLiteral("10 A\n\n");
    // Just the prompt's own character is cut at the end. A similar one such as "<", or the quote
    // behind it, stops the cutting.
    QTest::newRow("other trailing characters stay")
        << QStringLiteral("list\n10 A$ = \"<\"\n> ") << QStringLiteral("10 A$ = \"<\"\n\n");
}

// cleanListing() is a static function from text to text, so these rows need no traffic with the
// board. Odd endings that are hard to bring about over a port are best added here.
void TestProgramTransfer::cleaning()
{
    QFETCH(QString, listing);
    QFETCH(QString, file);
    QCOMPARE(ProgramTransfer::cleanListing(listing), file);
}

KELDRA_TEST_MAIN(TestProgramTransfer)
#include "tst_programtransfer.moc"
