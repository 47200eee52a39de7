#include "app/ImageReaderWarmup.h"

#include <QBuffer>
#include <QImageReader>

#include <thread>

namespace
{
std::thread &loader()
{
    static std::thread thread;
    return thread;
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

void ImageReaderWarmup::start()
{
    if (!loader().joinable())
        loader() = std::thread(askThePlugins);
}

void ImageReaderWarmup::finish()
{
    if (loader().joinable())
        loader().join();
}
