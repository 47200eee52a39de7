#pragma once

#include "utility/XmodemReceiver.h"

#include <QObject>
#include <QString>

class TransferEngine;
class QLineEdit;
class Session;

// Copies a file from the board's drive to the computer: asks the board to send it by checksum
// XMODEM, collects each block byte by byte from the utility route in `rxblock`, checks and
// answers it at a tick of `Timer5`, gathers the data in `fileguts` and saves it after the
// board's EOT.
class XmodemDownload : public QObject
{
    Q_OBJECT
  public:
    XmodemDownload(Session &session, TransferEngine &engine);

    void SaveFromMMButton_Action();

    // Ticks of `Timer5`.
    void sendStart();   // xrecvstart
    void sendNak();     // xrecvnak
    void checkBlocks(); // xrecvblocks
    void save();        // xrecvsave
    // A byte of the utility route in xrecvnak or xrecvblocks.
    void storeByte(unsigned char byte);
    // The line went away, or was closed, while the download ran.
    void lineLost(const QString &why);

  private:
    QString saveName() const;
    void stop();

    Session &m_session;
    TransferEngine &m_engine;
    XmodemReceiver m_receiver;
    QLineEdit *m_saveName;
};
