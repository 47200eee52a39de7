// How fast received bytes go through the receive routes, with the console and the traffic
// window on screen, and what the link costs at the speed of a real line.
//
//   bench_receive [--sizes MB,MB,...] [--repeat N] [--line-seconds S]
//
// A child process plays the board: it writes to the master side of a pseudo-terminal whose
// slave side the program has opened as its serial port, so the program's figures are its own.
//
// 1. Floods: 1 MB and 8 MB of board output (text lines ending in CR LF), as fast as the
//    pseudo-terminal takes them, through each route: the console ("MMBasic" page), the
//    transfer engine at rest ("Utility"), and the capture ("Direct I/O"). The time runs from the
//    first byte written to the moment the receive buffer holds every byte and every widget
//    shows it; the fastest of N runs (3) counts. Figures: at least 1 MB/s per route, and 8 MB
//    in no more than 9 times the time of 1 MB.
// 2. Button latency during an 8 MB console flood, until every widget has caught up: every
//    100 ms a press of "Stop" or of a tab is posted as mouse events; the latency runs from the
//    moment the press was due to the moment its handler ran. Figure: at most 100 ms.
// 3. The line rate: 11,520 bytes/s (115200 baud) for 10 s, in chunks every 50 ms, with the
//    console shown; CPU time of this process (CLOCK_PROCESS_CPUTIME_ID, cross-checked with
//    getrusage). Figure: at most 2 % of one core. Shown once more with the traffic window up,
//    and for a quiet line.
//
// Exits with 1 when a figure is missed.

#include "support/FakePlatform.h"

#include "app/App.h"
#include "app/Window1.h"
#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/TabPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{

constexpr double MB = 1024.0 * 1024.0;
constexpr int LineRate = 11520; // bytes per second at 115200 baud, 10 bits a byte
constexpr int ChunkMs = 50;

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

    // A child writes `bytes`: all at once, or in chunks of `chunk` bytes every `everyMs`.
    pid_t write(const QByteArray &bytes, int chunk = 0, int everyMs = 0)
    {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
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
            if (everyMs > 0) {
                next.tv_nsec += long(everyMs) * 1000000L;
                while (next.tv_nsec >= 1000000000L) {
                    next.tv_nsec -= 1000000000L;
                    ++next.tv_sec;
                }
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
            }
        }
        ::_exit(0);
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
        DebugWindow *traffic = window->debugWindow();
        return !window->findChild<Console *>()->mirror()->isPending() &&
               !traffic->buffer()->isPending() && !traffic->hexBuffer()->isPending() &&
               !traffic->bufferOut()->isPending();
    }
    // Everything the widgets have not shown yet, shown now.
    void flushAll()
    {
        window->findChild<Console *>()->mirror()->flush();
        DebugWindow *traffic = window->debugWindow();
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
};

Flood flood(Line &line, int page, const QByteArray &data)
{
    Session s(line, page, true);
    const QString expected = stored(data);
    ReceivePane *buffer = s.window->receiveBuffer();
    QElapsedTimer clock;
    clock.start();
    const pid_t writer = line.write(data);
    const bool all = runUntil([&] { return buffer->size() >= expected.size(); }, 120000);
    s.flushAll();
    QCoreApplication::processEvents(); // and painted
    Flood result;
    result.seconds = double(clock.nsecsElapsed()) * 1e-9;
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

struct Latency {
    double seconds = 0;
    int probes = 0;
    int presses = 0;
    double worstMs = 0;
    double medianMs = 0;
    bool intact = false;
};

Latency pressesDuringFlood(Line &line, const QByteArray &data)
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
    probes.setInterval(100);
    QObject::connect(&probes, &QTimer::timeout, [&] {
        // Due when the period ended, however late the timer itself comes.
        dueNs = qint64(++probe) * 100 * 1000000;
        switch (probe % 3) {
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

    const QString expected = stored(data);
    ReceivePane *buffer = s.window->receiveBuffer();
    clock.start();
    probes.start();
    const pid_t writer = line.write(data);
    // Until the widgets have caught up: they show a flood in slices after it has been read.
    const bool all =
        runUntil([&] { return buffer->size() >= expected.size() && s.caughtUp(); }, 120000);
    probes.stop();
    ::waitpid(writer, nullptr, 0);

    Latency result;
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
    bool intact = false;
};

// With `send` false the line stays quiet: what the shown window costs by itself.
Cpu atLineRate(Line &line, int seconds, bool trafficShown, bool send = true)
{
    Session s(line, 0, trafficShown);
    const QByteArray data = boardText(qint64(LineRate) * seconds);
    const QString expected = stored(data);
    ReceivePane *buffer = s.window->receiveBuffer();
    settle(500); // the window's first paint and layout are not the line's cost

    const double cpu0 = processCpuSeconds();
    const double ru0 = rusageSeconds();
    QElapsedTimer clock;
    clock.start();
    const pid_t writer = send ? line.write(data, LineRate * ChunkMs / 1000, ChunkMs) : -1;
    // Looking seldom, so that the looking costs nothing worth measuring.
    const bool all = send ? runUntil([&] { return buffer->size() >= expected.size(); },
                                     seconds * 1000 + 5000, 250)
                          : (settle(seconds * 1000), true);
    settle(300); // the last paced update
    const double wall = double(clock.nsecsElapsed()) * 1e-9;
    Cpu result;
    result.percent = 100.0 * (processCpuSeconds() - cpu0) / wall;
    result.rusagePercent = 100.0 * (rusageSeconds() - ru0) / wall;
    result.intact = all && (!send || buffer->text() == expected);
    if (send)
        ::waitpid(writer, nullptr, 0);
    return result;
}

const char *verdict(bool ok)
{
    return ok ? "ok" : "MISSED";
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App::prepareEnvironment();
    QApplication app(argc, argv);
    App::applyLook(app);

    QList<int> sizes = {1, 8};
    int lineSeconds = 10;
    int repeats = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &mb : args.at(i + 1).split(QLatin1Char(',')))
                sizes << mb.toInt();
        } else if (args.at(i) == QLatin1String("--line-seconds")) {
            lineSeconds = args.at(i + 1).toInt();
        } else if (args.at(i) == QLatin1String("--repeat")) {
            repeats = qMax(1, args.at(i + 1).toInt());
        }
    }

    Line line;
    if (!line.ok()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 2;
    }
    bool allOk = true;
    std::printf("platform %s\n\n", qPrintable(QGuiApplication::platformName()));

    std::printf("Floods, console and traffic window shown\n");
    std::printf("%-10s %6s %10s %10s %8s   (fastest of %d runs)\n", "route", "MB", "seconds",
                "MB/s", "intact", repeats);
    const struct {
        const char *name;
        int page;
    } routes[] = {{"console", 0}, {"utility", 1}, {"capture", 2}};
    for (const auto &route : routes) {
        QVector<double> times;
        for (int mb : sizes) {
            // The fastest of a few runs: a run of a fraction of a second is easily disturbed.
            const QByteArray data = boardText(qint64(mb * MB));
            double best = 0;
            bool intact = true;
            for (int run = 0; run < repeats; ++run) {
                const Flood f = flood(line, route.page, data);
                intact = intact && f.intact;
                best = run == 0 ? f.seconds : std::min(best, f.seconds);
            }
            times << best;
            const double rate = mb / best;
            const bool ok = intact && rate >= 1.0;
            allOk = allOk && ok;
            std::printf("%-10s %6d %10.3f %10.2f %8s  %s\n", route.name, mb, best, rate,
                        intact ? "yes" : "NO", verdict(ok));
        }
        if (times.size() >= 2 && sizes.first() > 0) {
            const double ratio = times.last() / times.first();
            const double bound = 9.0 * sizes.last() / 8.0 / sizes.first();
            const bool ok = ratio <= bound;
            allOk = allOk && ok;
            std::printf("%-10s %d MB takes %.2f times %d MB (bound %.2f)  %s\n", route.name,
                        sizes.last(), ratio, sizes.first(), bound, verdict(ok));
        }
    }

    // A loop printing without line feeds, or binary data: one endless line.
    std::printf("\nOne line without line feeds, %d MB\n", sizes.first());
    const QByteArray unbroken = QByteArray("PRINT \"x\"; ").repeated(sizes.first() * MB / 11);
    for (const auto &route : {routes[0], routes[2]}) {
        const Flood f = flood(line, route.page, unbroken);
        const bool ok = f.intact && sizes.first() / f.seconds >= 1.0;
        allOk = allOk && ok;
        std::printf("%-10s %6d %10.3f %10.2f %8s  %s\n", route.name, sizes.first(), f.seconds,
                    sizes.first() / f.seconds, f.intact ? "yes" : "NO", verdict(ok));
    }

    std::printf("\nPresses during a %d MB console flood\n", sizes.last());
    const Latency l = pressesDuringFlood(line, boardText(qint64(sizes.last() * MB)));
    // The last press may still be on its way when the flood has been taken.
    const bool latencyOk =
        l.presses > 0 && l.presses >= l.probes - 1 && l.worstMs <= 100 && l.intact;
    allOk = allOk && latencyOk;
    std::printf("%.2f s until every widget showed it all; %d presses of %d handled, median %.1f "
                "ms, worst %.1f ms (bound 100 ms), intact %s  %s\n",
                l.seconds, l.presses, l.probes, l.medianMs, l.worstMs, l.intact ? "yes" : "NO",
                verdict(latencyOk));

    std::printf("\nLine rate, %d bytes/s in chunks every %d ms for %d s\n", LineRate, ChunkMs,
                lineSeconds);
    const Cpu console = atLineRate(line, lineSeconds, false);
    const bool cpuOk = console.percent <= 2.0 && console.intact;
    allOk = allOk && cpuOk;
    std::printf("console shown:                 %.2f %% of a core (getrusage %.2f %%), intact "
                "%s  %s (bound 2 %%)\n",
                console.percent, console.rusagePercent, console.intact ? "yes" : "NO",
                verdict(cpuOk));
    const Cpu both = atLineRate(line, lineSeconds, true);
    std::printf("console and traffic window:    %.2f %% of a core (getrusage %.2f %%), intact "
                "%s\n",
                both.percent, both.rusagePercent, both.intact ? "yes" : "NO");
    const Cpu idle = atLineRate(line, lineSeconds, false, false);
    std::printf("quiet line, console shown:     %.2f %% of a core (getrusage %.2f %%)\n",
                idle.percent, idle.rusagePercent);

    std::printf("\n%s\n", allOk ? "all figures met" : "a figure was missed");
    return allOk ? 0 : 1;
}
