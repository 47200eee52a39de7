#pragma once

#include <QObject>
#include <QString>

class TransferEngine;
class Window1;

// Copies a file from the board's drive to the computer: asks the board to send it by checksum
// XMODEM, collects each block byte by byte from the utility route in `rxblock`, checks and
// answers it at a tick of `Timer5`, gathers the data in `fileguts` and saves it after the
// board's EOT.
class XmodemDownload : public QObject
{
    Q_OBJECT
  public:
    XmodemDownload(Window1 &window, TransferEngine &engine);

    void SaveFromMMButton_Action();

    // Ticks of `Timer5`.
    void sendStart();   // xrecvstart
    void sendNak();     // xrecvnak
    void checkBlocks(); // xrecvblocks
    void save();        // xrecvsave
    // A byte of the utility route in xrecvblocks.
    void storeByte(unsigned char byte);

  private:
    QString saveName() const;
    void checkBlock();
    void answer(unsigned char byte);
    void stop();

    Window1 &m_window;
    TransferEngine &m_engine;
    // `rxblockindex` at the previous tick: a block that has not grown since then has stopped
    // arriving and is answered as it stands.
    int m_seenIndex = 0;
    bool m_resyncing = false;
};
