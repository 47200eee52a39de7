#include "app/FontConfigWarmup.h"

#include <dlfcn.h>
#include <thread>

namespace
{
// Joined at exit, so the thread never outlives the program's static objects.
struct Reader {
    std::thread thread;
    ~Reader()
    {
        if (thread.joinable())
            thread.join();
    }
};

Reader &reader()
{
    static Reader r;
    return r;
}
} // namespace

void FontConfigWarmup::start()
{
    // The library Qt itself loaded, found by name rather than linked against: no dependency of
    // our own, and a Qt without it only misses the head start. Its setup is thread-safe and
    // done once, by whichever caller comes first.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init || reader().thread.joinable())
        return;
    reader().thread = std::thread(init);
}
