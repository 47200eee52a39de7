#include "applets/BoardPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>

namespace
{
// Images rather than pixmaps: they need no window system, so they can outlive the application
// object at exit.
QImage velmoraPicture;
QImage briskalPicture;
QString folderOverride;

void ignoreMessage(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

QImage BoardPictures::velmora1e2()
{
    return load(velmoraPicture, QStringLiteral("velmora1e2.jpg"));
}

QImage BoardPictures::J9pinoutx()
{
    return load(briskalPicture, QStringLiteral("J9pinoutx.jpg"));
}

QString BoardPictures::resourceFolder()
{
    if (!folderOverride.isEmpty())
        return folderOverride;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../Resources"));
}

void BoardPictures::setResourceFolder(const QString &folder)
{
    folderOverride = folder;
    velmoraPicture = QImage();
    briskalPicture = QImage();
}

QImage BoardPictures::load(QImage &cache, const QString &fileName)
{
    if (!cache.isNull())
        return cache;
    const QDir folder(resourceFolder());
    if (!folder.exists())
        return cache;
    // A missing or broken picture passes without a word; the JPEG decoder would otherwise
    // complain about a damaged file on the console.
    const QtMessageHandler previous = qInstallMessageHandler(ignoreMessage);
    QImageReader reader(folder.filePath(fileName));
    cache = reader.read();
    qInstallMessageHandler(previous);
    return cache;
}
