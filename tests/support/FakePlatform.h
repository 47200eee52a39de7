#pragma once

#include "link/Platform.h"

#include <QList>
#include <QStringList>

// Scripted answers for what the program asks of the computer: the port list, the file
// dialogs (a queue of paths; an empty path is a cancel), the browser and the clock.
class FakePlatform : public Platform
{
  public:
    QVector<PortInfo> ports;
    QStringList openAnswers;
    QStringList saveAnswers;
    QList<QUrl> openedUrls;
    QStringList openRequests;                    // file types asked for
    QList<QPair<QString, QString>> saveRequests; // file type, proposed name
    QDateTime clock = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3));

    QVector<PortInfo> serialPorts() override { return ports; }
    QString openFileName(const QString &fileType) override
    {
        openRequests.append(fileType);
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(const QString &fileType, const QString &proposedName) override
    {
        saveRequests.append({fileType, proposedName});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    void openUrl(const QUrl &url) override { openedUrls.append(url); }
    QDateTime now() override { return clock; }
};
