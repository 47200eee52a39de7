// How fast the XMODEM transfers run through a pseudo-terminal, measured against the bound the
// engine sets itself: one block of 128 bytes per tick of Timer5.
//
//   bench_xmodem [--lrzsz] [--traffic] [--kib N]
//
// Uploads and downloads N KiB (64 by default) to and from the simulated board, whose own XMODEM
// peer answers at once; with --lrzsz, rx and sx of lrzsz answer instead. --traffic shows the
// traffic window, which then mirrors every received byte. Prints the time of
// each direction, from the button press to the end, beside blocks x period, and fails when a
// direction takes more than 1.1 times that.

#include "support/UtilityFixture.h"

#include "link/DebugWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace
{

constexpr double Tolerance = 1.1;

struct Result {
    const char *direction;
    bool finished;
    bool intact;
    qint64 ms;
};

Result runUpload(UtilityFixture &f, const QByteArray &content, int blocks)
{
    const QString path = f.writeFile("bench.bin", content);
    QElapsedTimer clock;
    clock.start();
    const bool finished = f.upload(path, blocks);
    const qint64 ms = clock.elapsed();
    const bool intact = f.sim().file("A:", "bench.bin") == content;
    return {"upload", finished, intact, ms};
}

Result runDownload(UtilityFixture &f, const QByteArray &content, int blocks)
{
    f.sim().putFile("A:", "board.bin", content);
    const QString target = f.path("saved.bin");
    QElapsedTimer clock;
    clock.start();
    const bool finished = f.download("board.bin", target, blocks);
    const qint64 ms = clock.elapsed();
    f.sim().waitForTransferEnd(5000);
    const bool intact = UtilityFixture::readFile(target) == content;
    return {"download", finished, intact, ms};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
    QApplication app(argc, argv);

    bool lrzsz = false;
    bool traffic = false;
    int kib = 64;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lrzsz"))
            lrzsz = true;
        else if (args[i] == QLatin1String("--traffic"))
            traffic = true;
        else if (args[i] == QLatin1String("--kib") && i + 1 < args.size())
            kib = qMax(1, args[++i].toInt());
    }

    // Whole blocks, so that both directions carry exactly the file and no fill.
    const QByteArray content = UtilityFixture::pattern(kib * 1024);
    const int blocks = int(content.size() / 128);

    UtilityFixture f;
    if (lrzsz)
        f.sim().setPeer(SimUtility::Peer::Lrzsz);
    if (traffic)
        f.w()->session().trafficWindow()->show();
    const int period = f.w().timer(QStringLiteral("Timer5"))->interval();
    const qint64 bound = qint64(blocks) * period;

    std::printf("XMODEM through a pty, %d KiB = %d blocks, peer: %s, traffic window %s, "
                "Timer5 period %d ms\n",
                kib, blocks, lrzsz ? "lrzsz rx/sx" : "simulated board",
                traffic ? "shown" : "hidden", period);
    std::printf("bound = blocks x period = %lld ms; allowed: %.1f x bound\n\n",
                static_cast<long long>(bound), Tolerance);
    std::printf("%-9s %10s %10s %7s %7s\n", "direction", "time ms", "bound ms", "ratio", "bytes");

    bool ok = true;
    for (const Result &r : {runUpload(f, content, blocks), runDownload(f, content, blocks)}) {
        const double ratio = double(r.ms) / double(bound);
        const bool within = r.finished && r.intact && ratio <= Tolerance;
        ok = ok && within;
        std::printf("%-9s %10lld %10lld %7.3f %7s%s\n", r.direction, static_cast<long long>(r.ms),
                    static_cast<long long>(bound), ratio, r.intact ? "intact" : "WRONG",
                    r.finished ? "" : "  (did not finish)");
    }
    std::printf("\n%s\n", ok ? "within the bound" : "NOT within the bound");
    return ok ? 0 : 1;
}
