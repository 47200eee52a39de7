#include "app/HeadStart.h"

#include <QBuffer>
#include <QImageReader>

#include <dlfcn.h>
#include <thread>
#include <vector>

namespace
{
// Joined by finish() at the latest when the program's static objects go, so no thread outlives
// what it uses.
struct Threads {
    std::vector<std::thread> running;
    void join()
    {
        for (std::thread &thread : running)
            if (thread.joinable())
                thread.join();
        running.clear();
    }
    ~Threads() { join(); }
};

Threads &threads()
{
    static Threads t;
    return t;
}

void askThePlugins()
{
    // Asking whether a few bytes can be read asks every plugin, which loads it; image readers
    // may be used on any thread.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader(&buffer, "png").canRead();
}
} // namespace

void HeadStart::fontConfig()
{
    // The library Qt itself loaded, found by name rather than linked against: no dependency of
    // our own, and a Qt without it only misses the head start. Its setup is thread-safe and
    // done once, by whichever caller comes first.
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        threads().running.emplace_back(init);
}

void HeadStart::imagePlugins()
{
    threads().running.emplace_back(askThePlugins);
}

void HeadStart::finish()
{
    threads().join();
}
