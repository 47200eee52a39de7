#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVector>

// What the program asks of the computer beyond its own windows: the serial port list, file
// dialogs, the web browser and the clock. The program hands in QtPlatform; tests hand in
// their own answers.
class Platform
{
  public:
    struct PortInfo {
        QString name;       // as the system names it, shown in the port list
        QString devicePath; // what the serial port opens
    };

    virtual ~Platform() = default;
    virtual QVector<PortInfo> serialPorts() = 0;
    // Empty result: the user cancelled.
    virtual QString openFileName(const QString &fileType) = 0;
    virtual QString saveFileName(const QString &fileType, const QString &proposedName) = 0;
    virtual void openUrl(const QUrl &url) = 0;
    virtual QDateTime now() = 0;
};
