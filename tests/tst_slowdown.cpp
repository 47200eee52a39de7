/*
 * Checks that a banner in the receive buffer stretches the timer periods listed in one table. Test
 * bytes go out through the fake board and arrive in the receive buffer over the real serial path;
 * a tick of Timer100, the watch, then makes the program look at that buffer. Each test compares
 * the timers' intervals with the table before or after such a look. The order of arrival,
 * clearing, editing and ticking is what most cases vary, so receive() waits for its bytes to be
 * stored before the next step runs.
 */
#include "support/LinkProbe.h"
#include "support/TestWindow.h"

#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "link/TextPane.h"

#include <QTimer>
#include <QtTest>

#include <memory>

using namespace LinkProbe;

namespace
{
// The interval in milliseconds that one timer must have before and after the banner is found. Both
// are written out because no common factor links them: Timer3 goes from 200 to 3000, fifteenfold,
// but Timer8 from 50 to 200, fourfold.
struct Period {
    const char *timer;
    int before;
    int after;
};
// Timer1, Timer2, Timer6 and Timer11 keep their periods.
const Period Periods[] = {{"Timer1", 50, 50},     {"Timer2", 200, 200}, {"Timer3", 200, 3000},
                          {"Timer4", 200, 3000},  {"Timer5", 50, 250},  {"Timer6", 75, 75},
                          {"Timer7", 200, 1800},  {"Timer8", 50, 200},  {"Timer9", 75, 300},
                          {"Timer10", 100, 1000}, {"Timer11", 50, 50}};
} // namespace

// A DuinoMite is recognised by its banner in the receive buffer and answers more slowly, so
// seven answer and pacing timers are stretched, once.
class TestSlowdown : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void bannerStretchesTheTimersOnce_data();
    void bannerStretchesTheTimersOnce();
    void runningTimersRunOnAndStoppedOnesStayStopped();
    void watchGoesOnWhileNoBannerIsThereAtATick();
    void bannerHeldBackOnABoardPageIsFoundLater();
    void eachLookReadsWhatCameSinceTheLast_data();
    void eachLookReadsWhatCameSinceTheLast();

  private:
    QTimer *timer(const char *name) { return m_t->timer(QLatin1String(name)); }
    void receive(const QByteArray &bytes);
    bool periodsAre(bool stretched);

    std::unique_ptr<TestWindow> m_t;
};

// Qt Test runs this before each test function and each data row. A window stretches its timers
// only once, so every case needs a new one that starts with the short periods.
void TestSlowdown::init()
{
    m_t = std::make_unique<TestWindow>();
    m_t->showPage(2);
}

void TestSlowdown::cleanup()
{
    m_t.reset();
}

// Sends bytes from the board and waits until the receive buffer has grown by what is kept of them.
// A QVERIFY that fails here leaves only this helper; the calling test records the failure but runs
// on.
void TestSlowdown::receive(const QByteArray &bytes)
{
    // Taken before sending, or bytes already arrived would be counted twice. A CR is not kept, so
    // "MMBasic\r\n" adds 8 characters, not 9.
    const int expected = int(m_t->receiveBuffer()->text().size() + stored(bytes).size());
    m_t->board().send(bytes);
    QVERIFY(m_t->board().waitFor([&] { return m_t->receiveBuffer()->text().size() >= expected; }));
}

// Goes through the whole table even after a mismatch, so that one run warns of every timer that is
// off.
bool TestSlowdown::periodsAre(bool stretched)
{
    bool all = true;
    for (const Period &p : Periods) {
        const int expected = stretched ? p.after : p.before;
        if (timer(p.timer)->interval() != expected) {
            qWarning("%s: %d ms, expected %d", p.timer, timer(p.timer)->interval(), expected);
            all = false;
        }
    }
    return all;
}

void TestSlowdown::bannerStretchesTheTimersOnce_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("Duinomite BASIC") << QByteArray("Duinomite BASIC Version 3.2\r\n> ");
    QTest::newRow("Olimex port") << QByteArray("MMBasic\r\nOlimex Port By Dovic\r\n");
    QTest::newRow("USB console") << QByteArray("DM-BASIC USB CONSOLE\r\n");
    QTest::newRow("capital M") << QByteArray("DuinoMite BASIC Version 4.0");
    QTest::newRow("capitals") << QByteArray("DUINOMITE BASIC VERSION");
    // Three banners in one look must still stretch the periods a single time.
    QTest::newRow("all three") << QByteArray("Duinomite BASIC Version\nOlimex Port By Dovic\n"
                                             "DM-BASIC USB CONSOLE\n");
}

void TestSlowdown::bannerStretchesTheTimersOnce()
{
    QFETCH(QByteArray, received);
    QVERIFY(periodsAre(false));
    receive(received);
    QTimer *watch = timer("Timer100");
    tick(watch);
    QVERIFY(periodsAre(true));
    QVERIFY(!watch->isActive()); // no second tick, no second stretch
    tick(watch);                 // a tick that came all the same stretches nothing again
    QVERIFY(periodsAre(true));
}

void TestSlowdown::runningTimersRunOnAndStoppedOnesStayStopped()
{
    timer("Timer7")->start();
    timer("Timer10")->start();
    receive("Duinomite BASIC Version");
    tick(timer("Timer100"));

    QVERIFY(timer("Timer7")->isActive());
    QVERIFY(timer("Timer10")->isActive());
    // These were never started. Stretching may change their interval but must not start them, or
    // an answer timer would fire with nothing to wait for.
    for (const char *name : {"Timer3", "Timer4", "Timer5", "Timer8", "Timer9"})
        QVERIFY2(!timer(name)->isActive(), name);
    // A later start keeps the stretched period.
    timer("Timer4")->start();
    QCOMPARE(timer("Timer4")->interval(), 3000);
    // With the old period at most 200 ms could remain, and a stopped timer reports -1. The gap
    // below 3000 leaves room for a slow machine.
    QVERIFY(timer("Timer4")->remainingTime() > 2000);
}

void TestSlowdown::watchGoesOnWhileNoBannerIsThereAtATick()
{
    receive("MMBasic Version 4.5\r\nDuinomite BASIC Vers");
    tick(timer("Timer100"));
    QVERIFY(periodsAre(false));
    QVERIFY(timer("Timer100")->isActive());

    // A banner that a feature emptied away before the tick is not seen either.
    receive("ion\r\n");
    // Without this the buffer would hold the whole banner, since "ion" completes the "Vers"
    // received earlier.
    m_t->receiveBuffer()->clear();
    tick(timer("Timer100"));
    QVERIFY(periodsAre(false));

    receive("Duinomite BASIC Version");
    tick(timer("Timer100"));
    QVERIFY(periodsAre(true));
}

void TestSlowdown::bannerHeldBackOnABoardPageIsFoundLater()
{
    m_t->showPage(4);
    m_t->board().send("Duinomite BASIC Version");
    // The helper receive() would time out here, as these bytes stay unread in the serial port and
    // do not reach the receive buffer. 23 is the length of the banner.
    QVERIFY(
        m_t->board().waitFor([this] { return m_t->window().serial()->bytesAvailable() == 23; }));
    tick(timer("Timer100"));
    QVERIFY(periodsAre(false));

    m_t->showPage(2);
    // The buffer is still empty, so receive() waits for one character at least; the held-back
    // banner arriving ahead of the line feed also satisfies it.
    receive("\n"); // the next event reads the banner, oldest first
    tick(timer("Timer100"));
    QVERIFY(periodsAre(true));
}

void TestSlowdown::eachLookReadsWhatCameSinceTheLast_data()
{
    // Steps: "r" and bytes received, "t" a tick of the watch, "c" a feature empties the receive
    // buffer, "s" and a text it sets it to, "e" and from,to,text a user edit.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("stretched");
    QTest::newRow("split between two looks")
        << QStringList{"rMMBasic\r\nDuinomite BAS", "t", "rIC Version 3.2", "t"} << true;
    QTest::newRow("split, other letter case")
        << QStringList{"rDUINOMITE BASIC VER", "t", "rSION", "t"} << true;
    QTest::newRow("one character left for the next look")
        << QStringList{"rDM-BASIC USB CONSOL", "t", "rE", "t"} << true;
    // This banner has 23 characters, 22 of them in the first look. The second look must therefore
    // reach back 22 characters before the new one.
    QTest::newRow("the longest, its last character in the second look")
        << QStringList{"r" + QString(100, 'x') + "Duinomite BASIC Versio", "t", "rn", "t"} << true;
    QStringList everyCharacter{"r" + QString(100, 'x'), "t"};
    // Each look finds one new character, so the 20 characters of this banner have to be pieced
    // together across 20 looks.
    for (const char c : QByteArray("Olimex Port By Dovic"))
        everyCharacter << QStringLiteral("r") + QLatin1Char(c) << QStringLiteral("t");
    QTest::newRow("a look after every character") << everyCharacter << true;
    QTest::newRow("split between two looks after a clear")
        << QStringList{"rno banner here", "t", "c", "rOlimex Po", "t", "rrt By Dovic", "t"} << true;
    // A look that resumed at the old position, 200, would start beyond the end of the new
    // 23-character text and miss the banner.
    QTest::newRow("after a clear, a shorter text than was looked at")
        << QStringList{"r" + QString(200, 'x'), "t", "c", "rDuinomite BASIC Version", "t"} << true;
    QTest::newRow("set by a feature to a text that holds one")
        << QStringList{"r" + QString(200, 'x'), "t", "sDuinomite BASIC Version", "t"} << true;
    QTest::newRow("a feature's text completed by the board")
        << QStringList{"t", "sDM-BASIC", "t", "r USB CONSOLE", "t"} << true;
    QTest::newRow("completed by a user edit at its end")
        << QStringList{"rDuinomite BASIC Versio", "t", "e22,22,n", "t"} << true;
    // The asterisk is character 17, counted from 0, and replacing 17 to 18 with nothing joins the
    // banner. The change lies over 100 characters before the end, so looking only at the newest
    // text would miss it.
    QTest::newRow("completed by a user edit within what was looked at")
        << QStringList{"rxDuinomite BASIC *Version" + QString(100, 'y'), "t", "e17,18,", "t"}
        << true;
    // The two halves would make a banner together, but were never in the buffer at the same time.
    QTest::newRow("its first half emptied away before the second came")
        << QStringList{"rDuinomite BA", "t", "c", "rSIC Version", "t"} << false;
    QTest::newRow("emptied away before its look")
        << QStringList{"rDuinomite BASIC Version", "c", "t", "rxyz", "t"} << false;
    // Character 9 is the blank after "Duinomite"; with a hyphen in its place the text no longer
    // matches.
    QTest::newRow("broken by a user edit before its look")
        << QStringList{"rDuinomite BASIC Version", "e9,10,-", "t"} << false;
}

// Plays the steps in order on one window and checks the periods only at the end. The first letter
// of a step picks the action and the rest is its argument.
void TestSlowdown::eachLookReadsWhatCameSinceTheLast()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, stretched);
    ReceivePane *buffer = m_t->receiveBuffer();
    for (const QString &step : steps) {
        const QString arg = step.mid(1);
        switch (step.at(0).unicode()) {
        case 'r':
            receive(arg.toLatin1());
            break;
        case 't':
            tick(timer("Timer100"));
            break;
        case 'c':
            // Empties the buffer through the session, the way a feature does, instead of calling
            // clear() on the pane.
            m_t->window().session().sendAfresh(QString());
            break;
        case 's':
            buffer->setText(arg);
            break;
        // Every other letter is taken as an edit, so a new kind of step needs its own case above.
        default: {
            // A trailing comma leaves an empty third part, which makes the edit a deletion:
            // "17,18," removes one character. The inserted text cannot itself hold a comma.
            const QStringList edit = arg.split(QLatin1Char(','));
            buffer->replace(edit.at(0).toInt(), edit.at(1).toInt(), edit.at(2));
            break;
        }
        }
    }
    QVERIFY(periodsAre(stretched));
    // The watch stops once it has found a banner and otherwise must still be running.
    QCOMPARE(timer("Timer100")->isActive(), !stretched);
}

QTEST_MAIN(TestSlowdown)
#include "tst_slowdown.moc"
