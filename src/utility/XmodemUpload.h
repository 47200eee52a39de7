#pragma once

#include <QByteArray>
#include <QObject>

class TransferEngine;
class Window1;

// Copies a computer file to the board's drive: reads it whole into `fileguts`, then sends it
// as checksum XMODEM blocks, one per tick of `Timer5`, each answered by the board with ACK or
// NAK through the utility route.
class XmodemUpload : public QObject
{
    Q_OBJECT
  public:
    XmodemUpload(Window1 &window, TransferEngine &engine);

    void LoadButtonA_Action();

    // Ticks of `Timer5`.
    void sendStart(); // xsendstart
    void sendBlock(); // xsendblock
    void sendEot();   // xsendeot
    // Bytes of the utility route; both look at the last character of the receive buffer.
    void awaitStart();  // xsendwaitnak
    void awaitAnswer(); // xsendwaitack

  private:
    // The 132 bytes of block `number` (counted from 1) with its data from `fileguts` at `index`.
    QByteArray block(int number, int index) const;
    int lastReceived() const;

    Window1 &m_window;
    TransferEngine &m_engine;
};
