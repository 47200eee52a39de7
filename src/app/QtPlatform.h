#pragma once

#include "link/Platform.h"

class QWidget;

// The real computer: QSerialPortInfo, QFileDialog, QDesktopServices and the system clock.
class QtPlatform : public Platform
{
  public:
    QVector<PortInfo> serialPorts() override;
    QString openFileName(const QString &fileType) override;
    QString saveFileName(const QString &fileType, const QString &proposedName) override;
    void openUrl(const QUrl &url) override;
    QDateTime now() override;
};
