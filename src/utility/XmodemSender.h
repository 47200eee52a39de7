#pragma once

#include "utility/BoardLines.h"

#include <QByteArray>
#include <QString>

struct TransferOutput;
struct WindowState;

// The upload's side of checksum XMODEM, without a widget or a timer: it takes the bytes the
// board answers with and the ticks of Timer5, and gives back the blocks and the lines for the
// status area. The counters and the transfer state are the window's own (`xblocknum`,
// `xblocks`, `filegutsindex`, `fileguts`, `xstate`).
//
// The board's answer is judged by the last character it has sent since the last block, as the
// receive buffer holds it: carriage returns do not count. A board that echoes what it is sent
// gives the block back first; that echo is no answer, since it may end in any byte.
class XmodemSender
{
  public:
    enum class Result { Waiting, Failed };

    explicit XmodemSender(WindowState &state);

    // The upload command has gone out: wait for the board's NAK.
    void start();
    // The current block, which goes out now; its answer is awaited.
    QByteArray nextBlock();
    // The end of the file, sent after the last block's ACK.
    QByteArray finish(TransferOutput &out);
    // A byte the board sent while the upload waits for it.
    Result take(unsigned char byte, TransferOutput &out);
    // A tick of Timer5 while the upload waits for the board; `periodMs` only says how long a
    // wait was. While the program does not listen (another page shows), no tick counts.
    Result tick(TransferOutput &out, int periodMs, bool listening = true);

    // The 132 bytes of block `number` (counted from 1) with its data from `fileguts` at `index`.
    QByteArray block(int number, int index) const;

  private:
    void answered();
    Result fail(TransferOutput &out, const QString &why);

    WindowState &m_s;
    BoardLines m_text; // what the board sent since the command or the last block
    QByteArray m_sent; // the block or EOT last sent, for its echo
    int m_echoed = 0;  // bytes of `m_sent` that came back in order so far
    int m_arrived = 0;
    int m_silent = 0; // ticks in a row without a byte
    int m_idle = 0;   // ticks since the board last answered (or the command went out)
};
