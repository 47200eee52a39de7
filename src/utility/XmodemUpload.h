#pragma once

#include "utility/XmodemSender.h"

#include <QObject>

class TransferEngine;
class Session;

// Copies a computer file to the board's drive: reads it whole into `fileguts`, then sends it
// as checksum XMODEM blocks, one per tick of `Timer5`, each answered by the board with ACK or
// NAK through the utility route.
class XmodemUpload : public QObject
{
    Q_OBJECT
  public:
    XmodemUpload(Session &session, TransferEngine &engine);

    void LoadButtonA_Action();

    // Ticks of `Timer5`.
    void sendStart(); // xsendstart
    void sendBlock(); // xsendblock
    void wait();      // xsendwaitnak, xsendwaitack, xsendwaiteot
    // A byte of the utility route in xsendwaitnak or xsendwaitack.
    void takeByte(unsigned char byte);
    // The line went away, or was closed, while the upload ran.
    void lineLost(const QString &why);

  private:
    void stop();

    Session &m_session;
    TransferEngine &m_engine;
    XmodemSender m_sender;
};
