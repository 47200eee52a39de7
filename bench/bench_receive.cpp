// How fast received bytes go through the receive routes, with the console and the traffic
// window on screen, what they cost in memory, and what the link costs at the speed of a real
// line.
//
//   bench_receive [--sizes MB,MB,...] [--repeat N] [--line-seconds S] [--memory-mb MB]
//                 [--history-mb MB] [--history-seconds S] [--route console|utility]
//                 [--only PART] [--no-xvfb]
//
// A child process plays the board: it writes to the master side of a pseudo-terminal whose
// slave side the program has opened as its serial port, so the program's figures are its own.
// Times are CPU time of this process (CLOCK_PROCESS_CPUTIME_ID), which other work on the
// machine disturbs far less than the time on the clock; the wall time is shown beside them.
//
// The whole run is made on the offscreen platform and then once more on a real X server, an
// Xvfb that the benchmark starts itself (when Xvfb is installed and --no-xvfb is not given);
// there the X server's own CPU time is shown beside the program's at the line rate.
//
// 1. Floods: 1 MB and 8 MB of board output (text lines ending in CR LF), as fast as the
//    pseudo-terminal takes them, through each route: the console ("MMBasic" page), the
//    transfer engine at rest ("Utility"), and the capture ("Direct I/O"), until the receive
//    buffer holds every byte and every widget shows it; the fastest of N runs (3) counts.
//    Figures: at least 1 MB per CPU second per route, and 8 MB in no more than 9 times the CPU
//    time of 1 MB. Then 8 MB without a line feed on the console route: at most 1.7 CPU s.
// 2. Button latency during an 8 MB console flood, until every widget has caught up: every
//    100 ms a press of "Stop" or of a tab is posted as mouse events; the latency runs from the
//    moment the press was due to the moment its handler ran. Figure: at most 100 ms.
// 3. The line rate: 11,520 bytes/s (115200 baud) for 10 s, in chunks every 50 ms, with the
//    console shown. Figures: at most 1.5 % of one core, at most 3 % with the traffic window
//    shown too. Shown once more for a quiet line.
// 4. Memory, each in a fresh process: the growth of the resident set for 32 MB received with
//    the console and the traffic window shown, on the console and on the utility route
//    (figure: at most 3 bytes per received byte), and for 8 MB that wait while a board page
//    shows, written in pieces of 64 and of 576 bytes (figure: at most 1.1 bytes per byte).
// 5. Start-up, each in a fresh process: to the first paint of the main window, against a bare
//    window of the same size, 15 runs of each taking turns. Figure: the median from the
//    child's exec at most 1.9 times a bare window's on X (2.7 offscreen, where a bare window
//    costs almost nothing after its application object). The fastest from the parent's fork
//    is shown beside, not counted.
// 6. History, one session per route (console, utility): the line rate with the traffic window
//    hidden and shown (the lowest of two runs of 5 s each) and a quiet line (10 s, two ticks
//    of the banner watch), fresh and then after 160 MB received; then 30 s of quiet with a
//    click on a tab every 100 ms and a 5 ms timer for the longest stall. Figures: after 160 MB
//    the line rate at most 1.2 times what it cost fresh (or at most 0.3 % of a core more, 15 ms
//    of CPU in a 5 s run, which is how far two runs of the same session move apart at these
//    figures), a quiet line at most 0.2 % of a core
//    (or, where a fresh one already costs more, at most 1.2 times that), every click and the
//    longest stall within 50 ms.
//
// Exits with 1 when a figure is missed.

#include "support/FakePlatform.h"

#include "app/App.h"
#include "app/Window1.h"
#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "link/TextPane.h"
#include "ui/TabPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

constexpr double MB = 1024.0 * 1024.0;
constexpr int LineRate = 11520; // bytes per second at 115200 baud, 10 bits a byte
constexpr int ChunkMs = 50;
// Start-up from the exec to the first paint, the main window's median over a bare window's.
constexpr double StartupBoundX = 1.9;
constexpr double StartupBoundOffscreen = 2.7;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double rusageSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The resident set of this process.
double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// CPU seconds of another process (the X server), -1 when it cannot be read.
double processCpuSeconds(qint64 pid)
{
    if (pid <= 0)
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 15)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

qint64 xServerPid()
{
    return qEnvironmentVariableIntValue("KELDRA_BENCH_XSERVER_PID");
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Board output as a listing looks: numbered lines of varying length, each ended by CR LF.
QByteArray boardText(qint64 size)
{
    QByteArray text;
    text.reserve(size + 100);
    unsigned seed = 12345;
    for (int line = 10; text.size() < size; line += 10) {
        seed = seed * 1103515245u + 12345u;
        const int length = 10 + int((seed >> 16) % 60);
        QByteArray row = QByteArray::number(line) + " PRINT \"";
        for (int i = 0; i < length; ++i)
            row += char('A' + (seed >> (i % 16)) % 26);
        text += row + "\"\r\n";
    }
    text.truncate(size);
    return text;
}

QString stored(const QByteArray &bytes)
{
    QByteArray kept = bytes;
    kept.replace('\r', QByteArray());
    return QString::fromLatin1(kept);
}

// The board's end of a pseudo-terminal.
class Line
{
  public:
    Line()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        char name[128];
        if (::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_path = QString::fromLocal8Bit(name);
        m_slave = ::open(name, O_RDWR | O_NOCTTY); // keeps the line up between opens
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ~Line()
    {
        ::close(m_slave);
        ::close(m_master);
    }
    bool ok() const { return m_slave >= 0; }
    QString path() const { return m_path; }

    // A child that writes `bytes` once go() is called: all at once, or in chunks of `chunk`
    // bytes every `everyUs`. Forked beforehand, since a fork copies this process's page tables,
    // which takes longer the more the program holds.
    struct Writer {
        pid_t pid = -1;
        int gate = -1;
        void go()
        {
            const char start = 1;
            if (::write(gate, &start, 1) != 1)
                std::perror("writer gate");
            ::close(gate);
        }
    };
    Writer prepare(const QByteArray &bytes, int chunk = 0, int everyUs = 0)
    {
        int gate[2];
        if (::pipe(gate) != 0)
            return {};
        const pid_t pid = ::fork();
        if (pid != 0) {
            ::close(gate[0]);
            return {pid, gate[1]};
        }
        ::close(gate[1]);
        char start;
        if (::read(gate[0], &start, 1) != 1)
            ::_exit(1);
        const char *data = bytes.constData();
        const qint64 size = bytes.size();
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        for (qint64 done = 0; done < size;) {
            const qint64 piece = chunk > 0 ? std::min<qint64>(chunk, size - done) : size - done;
            for (qint64 sent = 0; sent < piece;) {
                const ssize_t n = ::write(m_master, data + done + sent, size_t(piece - sent));
                if (n > 0)
                    sent += n;
                else if (errno != EINTR && errno != EAGAIN)
                    ::_exit(1);
            }
            done += piece;
            if (everyUs > 0) {
                next.tv_nsec += long(everyUs) * 1000L;
                while (next.tv_nsec >= 1000000000L) {
                    next.tv_nsec -= 1000000000L;
                    ++next.tv_sec;
                }
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
            }
        }
        ::_exit(0);
    }
    pid_t write(const QByteArray &bytes, int chunk = 0, int everyUs = 0)
    {
        Writer writer = prepare(bytes, chunk, everyUs);
        writer.go();
        return writer.pid;
    }

  private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// A fresh main window on the line, shown, its port open, on one page.
struct Session {
    FakePlatform platform;
    std::unique_ptr<Window1> window;

    Session(const Line &line, int page, bool trafficShown)
    {
        platform.ports = {{QStringLiteral("bench"), line.path()}};
        window = std::make_unique<Window1>(platform);
        window->show();
        window->OpenSerial_Action();
        window->tabPanel()->setCurrentIndex(page);
        if (trafficShown)
            window->ctl<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(true);
        QEventLoop().processEvents();
    }
    // Whether every widget shows everything received.
    bool caughtUp() const
    {
        DebugWindow *traffic = window->session().trafficWindow();
        return !window->findChild<Console *>()->mirror()->isPending() &&
               !traffic->buffer()->isPending() && !traffic->hexBuffer()->isPending() &&
               !traffic->bufferOut()->isPending();
    }
    // Everything the widgets have not shown yet, shown now.
    void flushAll()
    {
        window->findChild<Console *>()->mirror()->flush();
        DebugWindow *traffic = window->session().trafficWindow();
        traffic->buffer()->flush();
        traffic->hexBuffer()->flush();
        traffic->bufferOut()->flush();
    }
};

// Runs the event loop until `done` holds or `timeoutMs` passes, looking every `pollMs`.
bool runUntil(const std::function<bool()> &done, int timeoutMs, int pollMs = 2)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(pollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

void settle(int ms)
{
    runUntil([] { return false; }, ms, ms);
}

struct Flood {
    bool intact = false;
    double seconds = 0;
    double cpu = 0;
    double residentGrowth = 0;
};

Flood flood(Line &line, int page, const QByteArray &data)
{
    Session s(line, page, true);
    const QString expected = stored(data);
    ReceivePane *buffer = s.window->session().receiveBuffer();
    settle(200); // the window's first paint and layout are not the flood's cost
    const double resident0 = residentBytes();
    const double cpu0 = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    const pid_t writer = line.write(data);
    const bool all =
        runUntil([&] { return buffer->size() >= expected.size() && s.caughtUp(); }, 300000);
    s.flushAll();
    QCoreApplication::processEvents(); // and painted
    Flood result;
    result.seconds = double(clock.nsecsElapsed()) * 1e-9;
    result.cpu = processCpuSeconds() - cpu0;
    result.residentGrowth = residentBytes() - resident0;
    result.intact = all && buffer->text() == expected;
    ::waitpid(writer, nullptr, 0);
    return result;
}

// Posts a press and release of the left button at the centre of `rect` of `target`.
void postClick(QWidget *target, const QRect &rect)
{
    const QPointF at = rect.center();
    const QPointF global = target->mapToGlobal(at);
    QCoreApplication::postEvent(target,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The longest time the event loop let a 5 ms timer wait, on `clock`.
struct StallWatch {
    explicit StallWatch(const QElapsedTimer &clock)
    {
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [this, &clock] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
    }
    QTimer ticks;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
};

struct Latency {
    double seconds = 0;
    int probes = 0;
    int presses = 0;
    double worstMs = 0;
    double medianMs = 0;
    double longestStallMs = 0;
    bool intact = false;
};

// With `tabsToo` false only "Stop" is pressed, so that every byte goes to the console.
Latency pressesDuringFlood(Line &line, const QByteArray &data, int periodMs = 100,
                           bool tabsToo = true)
{
    Session s(line, 0, true);
    auto *stop = s.window->ctl<QPushButton>(QStringLiteral("StopButton"));
    QTabBar *tabs = s.window->tabPanel()->tabBar();
    QElapsedTimer clock;
    QVector<double> latencies;
    qint64 dueNs = -1;
    const auto handled = [&] {
        if (dueNs >= 0)
            latencies << double(clock.nsecsElapsed() - dueNs) * 1e-6;
        dueNs = -1;
    };
    QObject::connect(stop, &QPushButton::clicked, handled);
    QObject::connect(tabs, &QTabBar::currentChanged, handled);

    int probe = 0;
    QTimer probes;
    probes.setTimerType(Qt::PreciseTimer);
    probes.setInterval(periodMs);
    QObject::connect(&probes, &QTimer::timeout, [&] {
        // Due when the period ended, however late the timer itself comes.
        dueNs = qint64(++probe) * periodMs * 1000000;
        switch (tabsToo ? probe % 3 : 0) {
        case 0:
            postClick(stop, stop->rect());
            break;
        case 1:
            postClick(tabs, tabs->tabRect(1)); // "Utility"
            break;
        default:
            postClick(tabs, tabs->tabRect(0)); // back to "MMBasic"
            break;
        }
    });

    StallWatch stalls(clock);

    const QString expected = stored(data);
    ReceivePane *buffer = s.window->session().receiveBuffer();
    clock.start();
    probes.start();
    stalls.ticks.start();
    const pid_t writer = line.write(data);
    // Until the widgets have caught up: they show a flood in slices after it has been read.
    const bool all =
        runUntil([&] { return buffer->size() >= expected.size() && s.caughtUp(); }, 120000);
    // A burst taken sooner than a press is due, or a press still on its way: the presses go on
    // until one has come after the last, so that every run times at least one.
    runUntil([&] { return probe >= 1 && dueNs < 0; }, 5000);
    probes.stop();
    stalls.ticks.stop();
    ::waitpid(writer, nullptr, 0);

    Latency result;
    result.longestStallMs = double(stalls.longestGap) * 1e-6;
    result.seconds = double(clock.nsecsElapsed()) * 1e-9;
    result.intact = all && buffer->text() == expected;
    result.probes = probe;
    result.presses = int(latencies.size());
    if (!latencies.isEmpty()) {
        std::sort(latencies.begin(), latencies.end());
        result.worstMs = latencies.last();
        result.medianMs = latencies.at(latencies.size() / 2);
    }
    return result;
}

struct Cpu {
    double percent = 0;
    double rusagePercent = 0;
    double xServerPercent = -1;
    bool intact = false;
};

// With `send` false the line stays quiet: what the shown window costs by itself.
Cpu atLineRate(Line &line, int seconds, bool trafficShown, bool send = true)
{
    Session s(line, 0, trafficShown);
    const QByteArray data = boardText(qint64(LineRate) * seconds);
    const QString expected = stored(data);
    ReceivePane *buffer = s.window->session().receiveBuffer();
    settle(500); // the window's first paint and layout are not the line's cost

    const double cpu0 = processCpuSeconds();
    const double ru0 = rusageSeconds();
    const double x0 = processCpuSeconds(xServerPid());
    QElapsedTimer clock;
    clock.start();
    const pid_t writer = send ? line.write(data, LineRate * ChunkMs / 1000, ChunkMs * 1000) : -1;
    // Looking seldom, so that the looking costs nothing worth measuring.
    const bool all = send ? runUntil([&] { return buffer->size() >= expected.size(); },
                                     seconds * 1000 + 5000, 250)
                          : (settle(seconds * 1000), true);
    settle(300); // the last paced update
    const double wall = double(clock.nsecsElapsed()) * 1e-9;
    Cpu result;
    result.percent = 100.0 * (processCpuSeconds() - cpu0) / wall;
    result.rusagePercent = 100.0 * (rusageSeconds() - ru0) / wall;
    if (x0 >= 0)
        result.xServerPercent = 100.0 * (processCpuSeconds(xServerPid()) - x0) / wall;
    result.intact = all && (!send || buffer->text() == expected);
    if (send)
        ::waitpid(writer, nullptr, 0);
    return result;
}

const char *verdict(bool ok)
{
    return ok ? "ok" : "MISSED";
}

// ---- What a long session costs: the same session fresh and after a long history.

// The CPU share of this process while `wait` runs.
struct Share {
    double percent = 0;
    double xServerPercent = -1;
};

Share shareWhile(const std::function<bool()> &wait)
{
    const double cpu0 = processCpuSeconds();
    const double x0 = processCpuSeconds(xServerPid());
    QElapsedTimer clock;
    clock.start();
    wait();
    const double wall = double(clock.nsecsElapsed()) * 1e-9;
    Share result;
    result.percent = 100.0 * (processCpuSeconds() - cpu0) / wall;
    if (x0 >= 0)
        result.xServerPercent = 100.0 * (processCpuSeconds(xServerPid()) - x0) / wall;
    return result;
}

// The line rate for `seconds` into an open session; false when not every byte arrived.
bool lineRateInto(Session &s, Line &line, int seconds, Share *share)
{
    ReceivePane *buffer = s.window->session().receiveBuffer();
    const QByteArray data = boardText(qint64(LineRate) * seconds);
    const qint64 expected = buffer->size() + data.size() - data.count('\r');
    const QByteArray tail = stored(data.right(200)).toLatin1();
    Line::Writer writer = line.prepare(data, LineRate * ChunkMs / 1000, ChunkMs * 1000);
    bool all = false;
    *share = shareWhile([&] {
        writer.go();
        all = runUntil([&] { return buffer->size() >= expected; }, seconds * 1000 + 5000, 250);
        settle(300); // the last paced update
        return all;
    });
    ::waitpid(writer.pid, nullptr, 0);
    return all && buffer->size() == expected && buffer->endsWith(QLatin1String(tail));
}

struct Spell {
    int clicks = 0;
    int handled = 0;
    double worstMs = 0;
    double longestStallMs = 0;
};

// A quiet spell of `seconds` with a click on a tab every 100 ms, the tabs taking turns so that
// each click changes the page and the spell ends on `page`; a 5 ms timer shows the longest
// stall of the event loop, which bounds a click at any moment, not only at the clicks' times.
Spell clickSpell(Session &s, int page, int seconds)
{
    QTabBar *tabs = s.window->tabPanel()->tabBar();
    const int other = page == 0 ? 1 : 0;
    QElapsedTimer clock;
    QVector<double> latencies;
    qint64 dueNs = -1;
    const auto handled = QObject::connect(tabs, &QTabBar::currentChanged, [&] {
        if (dueNs >= 0)
            latencies << double(clock.nsecsElapsed() - dueNs) * 1e-6;
        dueNs = -1;
    });
    constexpr int PeriodMs = 100;
    int click = 0;
    QTimer clicks;
    clicks.setTimerType(Qt::PreciseTimer);
    clicks.setInterval(PeriodMs);
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        // Timed from its posting: a stall that holds the timer back shows in the longest stall.
        dueNs = clock.nsecsElapsed();
        postClick(tabs, tabs->tabRect(++click % 2 ? other : page));
    });
    StallWatch stalls(clock);
    clock.start();
    clicks.start();
    stalls.ticks.start();
    settle(seconds * 1000);
    // The last click back to the page.
    runUntil([&] { return click % 2 == 0 && dueNs < 0; }, 5000);
    clicks.stop();
    stalls.ticks.stop();
    QObject::disconnect(handled);
    Spell result;
    result.clicks = click;
    result.handled = int(latencies.size());
    result.longestStallMs = std::max(0.0, double(stalls.longestGap) * 1e-6 - 5.0);
    if (!latencies.isEmpty())
        result.worstMs = *std::max_element(latencies.cbegin(), latencies.cend());
    return result;
}

// ---- Runs in a fresh process, so that what earlier runs left in the heap does not count.

int childMemory(Line &line, int page, int mb)
{
    const QByteArray data = boardText(qint64(mb * MB));
    const Flood f = flood(line, page, data);
    std::printf("%.3f %d\n", f.residentGrowth / double(data.size()), f.intact ? 1 : 0);
    return 0;
}

int childWaiting(Line &line, int piece, int mb)
{
    Session s(line, 4, false); // a board page: nothing is read
    const QByteArray data = boardText(qint64(mb * MB));
    settle(200);
    const double resident0 = residentBytes();
    // Pieces far enough apart that the program takes each one on its own, as from a board
    // that writes its lines one by one.
    const pid_t writer = line.write(data, piece, 40);
    SerialLink *serial = s.window->serial();
    const bool all = runUntil([&] { return serial->bytesAvailable() >= data.size(); }, 600000, 20);
    ::waitpid(writer, nullptr, 0);
    const double growth = residentBytes() - resident0;
    // Another page and one more byte: every waiting byte is read first, in order.
    s.window->tabPanel()->setCurrentIndex(2);
    const pid_t last = line.write("!");
    const QString expected = stored(data + "!");
    ReceivePane *buffer = s.window->session().receiveBuffer();
    const bool read = runUntil([&] { return buffer->size() >= expected.size(); }, 60000);
    ::waitpid(last, nullptr, 0);
    std::printf("%.3f %d\n", growth / double(data.size()),
                all && read && buffer->text() == expected ? 1 : 0);
    return 0;
}

qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Prints the seconds from the moment the parent started this process to the first paint of
// `window`, once that paint is done.
class FirstPaint : public QObject
{
  public:
    explicit FirstPaint(QWidget *window) : m_window(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched == m_window) {
            m_seen = true;
            // The children are painted in the same pass; the frame is done when it returns.
            QTimer::singleShot(0, [] {
                const qint64 now = monotonicNs();
                const qint64 spawned = qEnvironmentVariable("KELDRA_BENCH_SPAWNED_NS").toLongLong();
                const qint64 exec = qEnvironmentVariable("KELDRA_BENCH_EXEC_NS").toLongLong();
                std::printf("%.4f %.4f\n", double(now - spawned) * 1e-9, double(now - exec) * 1e-9);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

  private:
    QWidget *m_window;
    bool m_seen = false;
};

int childStartup(int argc, char **argv, bool bare)
{
    if (bare) {
        QApplication app(argc, argv);
        QWidget window;
        window.resize(Window1::DesignWidth, Window1::DesignHeight);
        FirstPaint probe(&window);
        window.installEventFilter(&probe);
        window.show();
        return app.exec();
    }
    FakePlatform platform;
    App app(argc, argv, platform);
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        window = qobject_cast<Window1 *>(w) ? w : window;
    FirstPaint probe(window);
    window->installEventFilter(&probe);
    return app.run();
}

// One session of the history part, in a process of its own: it receives `mb` first (none for
// the fresh one), then measures what its parent asks for on its standard input, a line each,
// and answers with a line: "hidden" and "shown" the line rate with the traffic window so,
// "idle" a quiet line, "spell" the quiet spell with its clicks.
int childHistory(Line &line, int page, int mb, int seconds)
{
    constexpr int IdleSeconds = 10; // two ticks of the banner watch
    constexpr int SpellSeconds = 30;
    Session s(line, page, false);
    settle(500);
    if (mb > 0) {
        ReceivePane *buffer = s.window->session().receiveBuffer();
        Console *console = s.window->findChild<Console *>();
        const QByteArray data = boardText(qint64(mb * MB));
        const qint64 expected = buffer->size() + data.size() - data.count('\r');
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = processCpuSeconds();
        const pid_t writer = line.write(data);
        const bool all =
            runUntil([&] { return buffer->size() >= expected && !console->mirror()->isPending(); },
                     900000, 20);
        const double cpu = processCpuSeconds() - cpu0;
        const double wall = double(clock.nsecsElapsed()) * 1e-9;
        ::waitpid(writer, nullptr, 0);
        const bool intact = all && buffer->size() == expected &&
                            buffer->endsWith(QLatin1String(stored(data.right(200)).toLatin1()));
        std::printf("%.2f %.2f %d\n", wall, cpu, intact ? 1 : 0);
    } else {
        std::printf("0 0 1\n");
    }
    std::fflush(stdout);
    settle(1000);

    QCheckBox *traffic = s.window->ctl<QCheckBox>(QStringLiteral("CheckBox1"));
    QByteArray pending;
    QSocketNotifier commands(0, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        commands.setEnabled(false);
        char chunk[256];
        const ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n <= 0)
            QCoreApplication::exit(0);
        pending.append(chunk, std::max<ssize_t>(n, 0));
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray command = pending.left(end);
            pending.remove(0, end + 1);
            if (command == "hidden" || command == "shown") {
                const bool shown = command == "shown";
                if (traffic->isChecked() != shown) {
                    traffic->setChecked(shown);
                    // A pane shown again catches up with what arrived while it was hidden.
                    runUntil([&] { return !shown || s.caughtUp(); }, 120000, 20);
                    settle(500);
                }
                Share share;
                const bool intact = lineRateInto(s, line, seconds, &share);
                std::printf("%.4f %.4f %d\n", share.percent, share.xServerPercent, intact ? 1 : 0);
            } else if (command == "idle") {
                const Share share = shareWhile([] {
                    settle(IdleSeconds * 1000);
                    return true;
                });
                std::printf("%.4f\n", share.percent);
            } else if (command == "spell") {
                const Spell spell = clickSpell(s, page, SpellSeconds);
                std::printf("%d %d %.2f %.2f\n", spell.clicks, spell.handled, spell.worstMs,
                            spell.longestStallMs);
            } else {
                QCoreApplication::exit(0);
                return;
            }
            std::fflush(stdout);
        }
        commands.setEnabled(true);
    });
    return QCoreApplication::exec();
}

// The history of one route: a fresh session and one that has received `mb`, each in a process
// of its own, measured in turns, so that the machine's load, which moves over minutes, weighs
// on both alike.
bool historyOf(const char *name, int page, int mb, int seconds, int repeats)
{
    struct Child {
        QProcess process;
        QStringList ask(const QByteArray &command)
        {
            process.write(command + '\n');
            return answer();
        }
        QStringList answer()
        {
            while (!process.canReadLine())
                if (!process.waitForReadyRead(300000))
                    return {};
            return QString::fromLocal8Bit(process.readLine()).trimmed().split(QLatin1Char(' '));
        }
    };
    Child fresh;
    Child long_;
    for (auto [child, size] : {std::pair{&fresh, 0}, std::pair{&long_, mb}}) {
        child->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->process.start(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--child-history"), QString::number(page),
                              QString::number(size), QString::number(seconds)});
    }
    const QStringList freshReady = fresh.answer();
    const QStringList flood = long_.answer();
    bool allOk = freshReady.size() == 3 && flood.size() == 3;
    const bool floodIntact = flood.value(2) == QLatin1String("1");
    std::printf("%-8s %d MB received in %s s (%s CPU s), traffic window hidden, intact %s\n", name,
                mb, qPrintable(flood.value(0)), qPrintable(flood.value(1)),
                floodIntact ? "yes" : "NO");
    std::fflush(stdout);
    allOk = allOk && floodIntact;

    // The lowest of the runs of each, the two taking turns.
    bool intact = true;
    const auto lowest = [&](const QByteArray &command, double *freshX = nullptr,
                            double *longX = nullptr) {
        std::pair<double, double> best{-1, -1};
        for (int run = 0; run < repeats; ++run) {
            for (const bool isFresh : {true, false}) {
                const QStringList got = (isFresh ? fresh : long_).ask(command);
                const double percent = got.value(0, QStringLiteral("-1")).toDouble();
                if (command != "idle")
                    intact = intact && got.value(2) == QLatin1String("1");
                double &b = isFresh ? best.first : best.second;
                if (b < 0 || percent < b) {
                    b = percent;
                    if (double *x = isFresh ? freshX : longX)
                        *x = got.value(1).toDouble();
                }
            }
        }
        return best;
    };
    const auto ratioRow = [&](const char *label, std::pair<double, double> f) {
        const double ratio = f.first > 0 ? f.second / f.first : 0;
        // A figure of about one percent moves by a quarter between two runs of the same
        // session, so a small absolute difference is within the measurement's spread; what
        // grew with the history before cost ten times as much.
        const bool ok = f.first > 0 && (ratio <= 1.2 || f.second - f.first <= 0.3);
        allOk = allOk && ok;
        std::printf("%-8s %-32s fresh %.2f %%, after %d MB %.2f %%: %.2f times (bound 1.2, or "
                    "+0.3 %%)  %s\n",
                    name, label, f.first, mb, f.second, ratio, verdict(ok));
        std::fflush(stdout);
    };
    ratioRow("line rate, traffic window hidden:", lowest("hidden"));
    double freshX = -1, longX = -1;
    ratioRow("line rate, traffic window shown:", lowest("shown", &freshX, &longX));
    if (freshX >= 0)
        std::printf("%-8s %-32s X server fresh %.2f %%, after %.2f %%\n", name, "", freshX, longX);
    // On a nearly idle machine each wake-up costs more, and a fresh quiet line alone comes to
    // more than 0.2 %: there what counts is that the history adds nothing to it.
    const std::pair<double, double> idle = lowest("idle");
    const bool idleOk = idle.second >= 0 && (idle.second <= 0.2 || idle.second <= 1.2 * idle.first);
    allOk = allOk && idleOk;
    std::printf("%-8s %-32s fresh %.2f %%, after %d MB %.2f %% of a core (bound 0.2 %%, or 1.2 "
                "times fresh)  %s\n",
                name, "quiet line, traffic window shown:", idle.first, mb, idle.second,
                verdict(idleOk));
    const QStringList spell = long_.ask("spell");
    const int clicks = spell.value(0).toInt();
    const int handled = spell.value(1).toInt();
    const double worst = spell.value(2).toDouble();
    const double stall = spell.value(3).toDouble();
    const bool spellOk = spell.size() == 4 && handled >= clicks - 1 && worst <= 50 && stall <= 50;
    allOk = allOk && spellOk;
    std::printf("%-8s 30 s quiet after %d MB: %d clicks of %d handled, worst %.1f ms, longest "
                "stall %.1f ms (bound 50 ms)  %s\n",
                name, mb, handled, clicks, worst, stall, verdict(spellOk));
    if (!intact)
        std::printf("%-8s the line rate's bytes did not all arrive intact  MISSED\n", name);
    allOk = allOk && intact;
    std::fflush(stdout);
    for (Child *child : {&fresh, &long_}) {
        child->process.write("quit\n");
        child->process.closeWriteChannel();
        if (!child->process.waitForFinished(30000))
            child->process.kill();
    }
    return allOk;
}

// Runs this program again with `args`; gives back what it printed, "" when it failed.
QString runChild(const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess child;
    QProcessEnvironment e = env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env;
    e.insert(QStringLiteral("KELDRA_BENCH_SPAWNED_NS"), QString::number(monotonicNs()));
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(900000) || child.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
}

// Runs this program again with `args` in a process of its own, which learns the moment its
// parent forked it and the moment just before its exec; gives back what it printed, "" when it
// failed. Forked by hand, so that the child does nothing but note the time before its exec.
QString runTimedChild(const QStringList &args)
{
    const QByteArray path = QFile::encodeName(QCoreApplication::applicationFilePath());
    QList<QByteArray> argBytes{path};
    for (const QString &a : args)
        argBytes << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment, with the two moments' entries; the child fills in the second itself.
    QList<QByteArray> envBytes;
    for (char **e = environ; *e; ++e) {
        if (qstrncmp(*e, "KELDRA_BENCH_", 13) == 0 && qstrncmp(*e, "KELDRA_BENCH_XSERVER", 20) != 0)
            continue;
        envBytes << QByteArray(*e);
    }
    envBytes << "KELDRA_BENCH_SPAWNED_NS=" + QByteArray::number(monotonicNs());
    constexpr int Digits = 19;
    envBytes << "KELDRA_BENCH_EXEC_NS=" + QByteArray(Digits, '0');
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char *execDigits = envp[envp.size() - 2] + qstrlen("KELDRA_BENCH_EXEC_NS=");

    int out[2];
    if (::pipe(out) != 0)
        return QString();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only what is safe between fork and exec.
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        unsigned long long ns = (unsigned long long)t.tv_sec * 1000000000ull + t.tv_nsec;
        for (int i = Digits - 1; i >= 0; --i, ns /= 10)
            execDigits[i] = char('0' + ns % 10);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    QByteArray printed;
    char chunk[256];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) != 0;) {
        if (n > 0)
            printed.append(chunk, n);
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return QString();
    return QString::fromLocal8Bit(printed).trimmed();
}

// An Xvfb of our own on a free display, gone with this object.
class VirtualX
{
  public:
    bool start()
    {
        for (int display = 91; display < 120 && m_pid <= 0; ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            m_display = QStringLiteral(":%1").arg(display);
            m_process.start(QStringLiteral("Xvfb"),
                            {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
            if (!m_process.waitForStarted(5000))
                return false;
            // Up once its socket is there.
            for (int i = 0; i < 100; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))) {
                    m_pid = m_process.processId();
                    break;
                }
                if (m_process.waitForFinished(50))
                    break;
            }
            if (m_pid <= 0)
                m_process.kill();
        }
        return m_pid > 0;
    }
    ~VirtualX()
    {
        if (m_pid > 0) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    QString display() const { return m_display; }
    qint64 pid() const { return m_pid; }

  private:
    QProcess m_process;
    QString m_display;
    qint64 m_pid = 0;
};

struct Options {
    QList<int> sizes = {1, 8};
    int lineSeconds = 10;
    int repeats = 3;
    int memoryMb = 32;
    int waitingMb = 8;
    int historyMb = 160;
    int historySeconds = 5;
    QString route; // the history of one route alone: console or utility
    bool xvfb = true;
    // One part alone: floods, unbroken, presses, bursts, line, history, memory, startup.
    QString only;
    bool runs(const char *part) const { return only.isEmpty() || only == QLatin1String(part); }
};

bool runAll(Line &line, const Options &o)
{
    bool allOk = true;
    std::printf("platform %s, load average %.1f on %ld processors\n\n",
                qPrintable(QGuiApplication::platformName()), loadAverage(),
                sysconf(_SC_NPROCESSORS_ONLN));

    const struct {
        const char *name;
        int page;
    } routes[] = {{"console", 0}, {"utility", 1}, {"capture", 2}};
    if (o.runs("floods")) {
        std::printf("Floods, console and traffic window shown (load %.1f)\n", loadAverage());
        std::printf("%-10s %6s %9s %9s %10s %8s   (fastest of %d runs)\n", "route", "MB", "CPU s",
                    "wall s", "MB/CPU s", "intact", o.repeats);
        for (const auto &route : routes) {
            QVector<double> times;
            for (int mb : o.sizes) {
                // The fastest of a few runs: a run of a fraction of a second is easily disturbed.
                const QByteArray data = boardText(qint64(mb * MB));
                Flood best;
                bool intact = true;
                for (int run = 0; run < o.repeats; ++run) {
                    const Flood f = flood(line, route.page, data);
                    intact = intact && f.intact;
                    if (run == 0 || f.cpu < best.cpu)
                        best = f;
                }
                times << best.cpu;
                const double rate = mb / best.cpu;
                const bool ok = intact && rate >= 1.0;
                allOk = allOk && ok;
                std::printf("%-10s %6d %9.3f %9.3f %10.2f %8s  %s\n", route.name, mb, best.cpu,
                            best.seconds, rate, intact ? "yes" : "NO", verdict(ok));
            }
            if (times.size() >= 2 && o.sizes.first() > 0) {
                const double ratio = times.last() / times.first();
                const double bound = 9.0 * o.sizes.last() / 8.0 / o.sizes.first();
                const bool ok = ratio <= bound;
                allOk = allOk && ok;
                std::printf("%-10s %d MB takes %.2f times the CPU time of %d MB (bound %.2f)  %s\n",
                            route.name, o.sizes.last(), ratio, o.sizes.first(), bound, verdict(ok));
            }
        }
    }
    if (o.runs("unbroken")) {
        // A loop printing without line feeds, or binary data: one endless line.
        const int unbrokenMb = o.sizes.last();
        std::printf("\nOne line without line feeds, %d MB (load %.1f)\n", unbrokenMb,
                    loadAverage());
        const QByteArray unbroken = QByteArray("PRINT \"x\"; ").repeated(unbrokenMb * MB / 11);
        for (const auto &route : {routes[0], routes[2]}) {
            Flood best;
            for (int run = 0; run < o.repeats; ++run) {
                const Flood f = flood(line, route.page, unbroken);
                if (run == 0 || f.cpu < best.cpu || !f.intact)
                    best = f;
            }
            // The console's bound is the goal for 8 MB, scaled to the size run.
            const double bound = 1.7 * unbrokenMb / 8.0;
            const bool ok = best.intact && (route.page != 0 || best.cpu <= bound);
            allOk = allOk && ok;
            std::printf("%-10s %6d %9.3f %9.3f %10.2f %8s  %s", route.name, unbrokenMb, best.cpu,
                        best.seconds, unbrokenMb / best.cpu, best.intact ? "yes" : "NO",
                        verdict(ok));
            if (route.page == 0)
                std::printf(" (bound %.2f CPU s)", bound);
            std::printf("\n");
        }
    }
    if (o.runs("presses")) {
        std::printf("\nPresses during a %d MB console flood (load %.1f)\n", o.sizes.last(),
                    loadAverage());
        const Latency l = pressesDuringFlood(line, boardText(qint64(o.sizes.last() * MB)));
        // The last press may still be on its way when the flood has been taken.
        const bool latencyOk =
            l.presses > 0 && l.presses >= l.probes - 1 && l.worstMs <= 100 && l.intact;
        allOk = allOk && latencyOk;
        std::printf(
            "%.2f s until every widget showed it all; %d presses of %d handled, median %.1f "
            "ms, worst %.1f ms (bound 100 ms), intact %s  %s\n",
            l.seconds, l.presses, l.probes, l.medianMs, l.worstMs, l.intact ? "yes" : "NO",
            verdict(latencyOk));
    }
    if (o.runs("bursts")) {
        std::printf("\nBursts on the console route, \"Stop\" pressed every 20 ms (load %.1f)\n",
                    loadAverage());
        QByteArray everyValue;
        for (int i = 0; i < 1024 * 1024; ++i)
            everyValue += char(i & 255);
        QByteArray random(1024 * 1024, '\0');
        unsigned seed = 99;
        for (char &c : random) {
            seed = seed * 1103515245u + 12345u;
            c = char(seed >> 16);
        }
        QByteArray erased = QByteArray(32 * 1024, 'x') + QByteArray(32 * 1024, '\b');
        QByteArray edited;
        for (const QByteArray &row : boardText(1024 * 1024).split('\n'))
            edited += row.left(20) + "\b \b\x1b[K" + row.mid(20) + "\b\b\x1b[C\n";
        const struct {
            const char *name;
            QByteArray bytes;
        } bursts[] = {{"1 MB of every byte value", everyValue},
                      {"1 MB of random bytes", random},
                      {"32 KB of text, 32 KB of BS", erased},
                      {"1 MB of lines edited with BS, ESC [K, ESC [C", edited}};
        for (const auto &burst : bursts) {
            const Latency b = pressesDuringFlood(line, burst.bytes, 20, false);
            const bool ok =
                b.presses > 0 && b.presses >= b.probes - 1 && b.worstMs <= 200 && b.intact;
            allOk = allOk && ok;
            std::printf("%-46s %.2f s; %d presses of %d handled, worst %.1f ms (bound 200 ms), "
                        "longest stall %.1f ms, intact %s  %s\n",
                        burst.name, b.seconds, b.presses, b.probes, b.worstMs, b.longestStallMs,
                        b.intact ? "yes" : "NO", verdict(ok));
        }
    }
    if (o.runs("line")) {
        std::printf("\nLine rate, %d bytes/s in chunks every %d ms for %d s, lowest of %d runs "
                    "(load %.1f)\n",
                    LineRate, ChunkMs, o.lineSeconds, o.repeats, loadAverage());
        const auto xServer = [](const Cpu &c) {
            return c.xServerPercent >= 0
                       ? QStringLiteral(", X server %1 %").arg(c.xServerPercent, 0, 'f', 2)
                       : QString();
        };
        // The lowest of a few runs: other work on the machine only ever adds to a figure.
        const auto lowest = [&](bool trafficShown, bool send) {
            Cpu best;
            bool intact = true;
            for (int run = 0; run < o.repeats; ++run) {
                const Cpu c = atLineRate(line, o.lineSeconds, trafficShown, send);
                intact = intact && c.intact;
                if (run == 0 || c.percent < best.percent)
                    best = c;
            }
            best.intact = intact;
            return best;
        };
        const auto report = [&](const char *label, const Cpu &c, double bound) {
            const bool ok = bound <= 0 || (c.percent <= bound && c.intact);
            allOk = allOk && ok;
            std::printf("%-30s %.2f %% of a core (getrusage %.2f %%%s)", label, c.percent,
                        c.rusagePercent, qPrintable(xServer(c)));
            if (bound > 0)
                std::printf(", intact %s  %s (bound %.1f %%)", c.intact ? "yes" : "NO", verdict(ok),
                            bound);
            std::printf("\n");
        };
        report("console shown:", lowest(false, true), 1.5);
        report("console and traffic window:", lowest(true, true), 3.0);
        report("quiet line, console shown:", lowest(false, false), 0);
    }
    if (o.runs("history")) {
        std::printf("\nHistory: the line rate (lowest of %d runs of %d s) and a quiet line (10 s) "
                    "fresh and after %d MB, two sessions in processes of their own taking turns "
                    "(load %.1f)\n",
                    o.repeats > 2 ? 2 : o.repeats, o.historySeconds, o.historyMb, loadAverage());
        for (const auto &route : {routes[0], routes[1]}) {
            if (!o.route.isEmpty() && o.route != QLatin1String(route.name))
                continue;
            const bool ok = historyOf(route.name, route.page, o.historyMb, o.historySeconds,
                                      std::min(o.repeats, 2));
            allOk = allOk && ok;
        }
        std::printf("(load %.1f)\n", loadAverage());
    }
    if (o.runs("memory")) {
        std::printf("\nMemory, each in a fresh process (load %.1f)\n", loadAverage());
        for (const auto &route : {routes[0], routes[1]}) {
            const QStringList got =
                runChild({QStringLiteral("--child-memory"), QString::number(route.page),
                          QString::number(o.memoryMb)})
                    .split(QLatin1Char(' '));
            const double perByte = got.value(0).toDouble();
            const bool ok = got.size() == 2 && got.at(1) == QLatin1String("1") && perByte <= 3.0;
            allOk = allOk && ok;
            std::printf(
                "%-10s %d MB received, traffic window shown: %.2f bytes per byte (bound 3), "
                "intact %s  %s\n",
                route.name, o.memoryMb, perByte, got.value(1) == QLatin1String("1") ? "yes" : "NO",
                verdict(ok));
        }
        for (int piece : {64, 576}) {
            const QStringList got = runChild({QStringLiteral("--child-waiting"),
                                              QString::number(piece), QString::number(o.waitingMb)})
                                        .split(QLatin1Char(' '));
            const double perByte = got.value(0).toDouble();
            const bool ok = got.size() == 2 && got.at(1) == QLatin1String("1") && perByte <= 1.1;
            allOk = allOk && ok;
            std::printf("waiting    %d MB in %d-byte pieces on a board page: %.2f bytes per byte "
                        "(bound 1.1), read in order afterwards %s  %s\n",
                        o.waitingMb, piece, perByte,
                        got.value(1) == QLatin1String("1") ? "yes" : "NO", verdict(ok));
        }
    }
    if (o.runs("startup")) {
        // A start-up lasts a few tens of milliseconds, so a busy machine moves single runs by
        // as much; the two take turns. Two measures of each run: from the moment the parent
        // forked it, the fastest of the runs (this part's first figure, kept to compare with
        // earlier runs), and from the child's exec, the medians, which count.
        constexpr int Runs = 15;
        std::printf("\nStart-up to the first paint, %d fresh processes each, taking turns (load "
                    "%.1f)\n",
                    Runs, loadAverage());
        QList<double> bare, keldra, bareExec, keldraExec;
        for (int run = 0; run < Runs; ++run) {
            for (const bool isBare : {true, false}) {
                const QStringList got =
                    runTimedChild({QStringLiteral("--child-startup"),
                                   isBare ? QStringLiteral("bare") : QStringLiteral("keldra")})
                        .split(QLatin1Char(' '));
                (isBare ? bare : keldra) << got.value(0).toDouble();
                (isBare ? bareExec : keldraExec) << got.value(1).toDouble();
            }
        }
        for (QList<double> *times : {&bare, &keldra, &bareExec, &keldraExec})
            std::sort(times->begin(), times->end());
        std::printf("from the fork, fastest: bare window %.3f s, main window %.3f s: %.2f times "
                    "(medians %.3f s and %.3f s; not counted)\n",
                    bare.first(), keldra.first(),
                    bare.first() > 0 ? keldra.first() / bare.first() : 0.0, bare.at(Runs / 2),
                    keldra.at(Runs / 2));
        // Where the program stands, with a margin: a bare window costs almost nothing after
        // its application object offscreen, so there the ratio is larger.
        const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
        const double bound = offscreen ? StartupBoundOffscreen : StartupBoundX;
        const double bareMedian = bareExec.at(Runs / 2);
        const double keldraMedian = keldraExec.at(Runs / 2);
        const bool startOk =
            bareExec.first() > 0 && keldraExec.first() > 0 && keldraMedian <= bound * bareMedian;
        allOk = allOk && startOk;
        std::printf("from the exec, medians: bare window %.3f s, main window %.3f s: %.2f times "
                    "(bound %.2f; fastest %.3f s and %.3f s)  %s\n",
                    bareMedian, keldraMedian, bareMedian > 0 ? keldraMedian / bareMedian : 0.0,
                    bound, bareExec.first(), keldraExec.first(), verdict(startOk));
    }
    return allOk;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App::prepareEnvironment();
    if (argc == 3 && qstrcmp(argv[1], "--child-startup") == 0)
        return childStartup(argc, argv, qstrcmp(argv[2], "bare") == 0);

    QApplication app(argc, argv);
    App::applyLook(app);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString next = args.value(i + 1);
        if (args.at(i) == QLatin1String("--sizes")) {
            o.sizes.clear();
            for (const QString &mb : next.split(QLatin1Char(',')))
                o.sizes << mb.toInt();
        } else if (args.at(i) == QLatin1String("--line-seconds")) {
            o.lineSeconds = next.toInt();
        } else if (args.at(i) == QLatin1String("--repeat")) {
            o.repeats = qMax(1, next.toInt());
        } else if (args.at(i) == QLatin1String("--memory-mb")) {
            o.memoryMb = qMax(1, next.toInt());
        } else if (args.at(i) == QLatin1String("--history-mb")) {
            o.historyMb = qMax(1, next.toInt());
        } else if (args.at(i) == QLatin1String("--history-seconds")) {
            o.historySeconds = qMax(1, next.toInt());
        } else if (args.at(i) == QLatin1String("--route")) {
            o.route = next;
        } else if (args.at(i) == QLatin1String("--only")) {
            o.only = next;
        } else if (args.at(i) == QLatin1String("--no-xvfb")) {
            o.xvfb = false;
        }
    }

    Line line;
    if (!line.ok()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 2;
    }
    if (args.size() == 5 && args.at(1) == QLatin1String("--child-history"))
        return childHistory(line, args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt());
    if (args.size() == 4 && args.at(1) == QLatin1String("--child-memory"))
        return childMemory(line, args.at(2).toInt(), args.at(3).toInt());
    if (args.size() == 4 && args.at(1) == QLatin1String("--child-waiting"))
        return childWaiting(line, args.at(2).toInt(), args.at(3).toInt());

    bool allOk = runAll(line, o);
    std::fflush(stdout);

    // The same once more on a real X server.
    if (o.xvfb && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        VirtualX x;
        std::printf("\n----\n\n");
        std::fflush(stdout);
        if (!x.start()) {
            std::printf("no Xvfb could be started: the run on a real X server is left out\n");
        } else {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), x.display());
            env.insert(QStringLiteral("KELDRA_BENCH_XSERVER_PID"), QString::number(x.pid()));
            QProcess run;
            run.setProcessEnvironment(env);
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            QStringList again = args.mid(1);
            again << QStringLiteral("--no-xvfb");
            run.start(QCoreApplication::applicationFilePath(), again);
            run.waitForFinished(-1);
            allOk = allOk && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
        }
    }

    std::printf("\n%s\n", allOk ? "all figures met" : "a figure was missed");
    return allOk ? 0 : 1;
}
