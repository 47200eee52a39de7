/*
 * Answers the program's requests to the computer with Qt's own services: it lists serial ports,
 * asks for file names, opens web pages and tells the time. It keeps no state, so each call looks
 * afresh.
 */
#include "app/QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QSerialPortInfo>

namespace
{
// The dialogs take a MIME type, as the board's files are offered as plain text.
QString filterFor(const QString &fileType)
{
    if (fileType == QLatin1String("text/plain"))
        return QStringLiteral("Text files (*.txt *.bas *.BAS);;All files (*)");
    return QStringLiteral("All files (*)");
}
} // namespace

// Pairs the short name, such as ttyUSB0, with the full device path, such as /dev/ttyUSB0; the
// window shows the first and opens the second.
QVector<Platform::PortInfo> QtPlatform::serialPorts()
{
    QVector<PortInfo> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append({info.portName(), info.systemLocation()});
    return ports;
}

// A cancelled dialog gives a null string, here and when saving.
QString QtPlatform::openFileName(const QString &fileType)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                        filterFor(fileType));
}

QString QtPlatform::saveFileName(const QString &fileType, const QString &proposedName)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), proposedName,
                                        filterFor(fileType));
}

void QtPlatform::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

QDateTime QtPlatform::now()
{
    return QDateTime::currentDateTime();
}
