#pragma once

#include "utility/BoardAnswer.h"

#include <QByteArray>
#include <QString>

struct TransferOutput;
enum class TransferState;
struct WindowState;

// The upload's side of checksum XMODEM, without a widget or a timer: it takes the bytes the
// board answers with and the ticks of Timer5, and gives back the blocks and the lines for the
// status area. The counters are the window's own (`xblocknum`, `xblocks`, `filegutsindex`,
// `fileguts`).
//
// A block's answer is judged at the tick that would send the next block, on everything the
// board sent since the block went out: carriage returns do not count, and a board that echoes
// what it is sent gives the block back first, perhaps from somewhere inside it. Only an answer
// that stands alone counts; an ACK among bytes that are no answer, or beside a NAK, is in doubt,
// and the block goes again (a receiver keeps a repeated block once). The upload is over only
// when the board has acknowledged its EOT.
class XmodemSender
{
  public:
    enum class Result { Waiting, Failed, Finished };
    // What the board's bytes since the last block say about it.
    enum class Answer { None, Ack, Nak, Unclear };

    // EOTs sent before the upload gives up on the board's acknowledgement.
    static constexpr int EotSends = 10;

    // `xstate` is the state of the transfer, which the core reads and asks to move on
    // through TransferOutput::next.
    XmodemSender(WindowState &state, const TransferState &xstate);

    // The upload command, `command` as written, has gone out: wait for the board's NAK.
    void start(const QByteArray &command = QByteArray());
    // The current block, which goes out now; its answer is awaited.
    QByteArray nextBlock();
    // A byte the board sent while the upload waits for it.
    Result take(unsigned char byte, TransferOutput &out);
    // A tick of Timer5 while the upload waits for the board; it judges the answer to the last
    // block and sends the next one, the same one again, or EOT. `periodMs` only says how long a
    // wait was. While the program does not listen (another page shows), no tick counts.
    Result tick(TransferOutput &out, int periodMs, bool listening = true);

    // The 132 bytes of block `number` (counted from 1) with its data from `fileguts` at `index`.
    QByteArray block(int number, int index) const;
    // The answer that `received` gives to `sent`, which the board may have echoed first.
    static Answer judge(const QByteArray &sent, const QByteArray &received);
    // Ticks of `periodMs` without the board's acknowledgement before EOT goes again.
    static int eotPause(int periodMs);

  private:
    // What the board sent after the echo, if any, of `sent`; empty while the echo still comes.
    static QByteArray afterEcho(const QByteArray &sent, const QByteArray &received);
    Answer answer() const;
    // Anything but the echo came since the block or EOT went out.
    bool heardSinceSent() const;
    Result judgeBlock(TransferOutput &out);
    Result waitForEotAnswer(TransferOutput &out, int periodMs);
    void sendNext(TransferOutput &out, const QByteArray &bytes);
    void sendEot(TransferOutput &out);
    void answered();
    Result fail(TransferOutput &out, const QString &why);

    WindowState &m_s;
    const TransferState &m_state;
    BoardAnswer m_text;  // what the board sent since the command, its echo left out
    QByteArray m_sent;   // the command (as echoed), the block or the EOT last sent
    QByteArray m_answer; // every byte since the block or EOT went out, as it came
    bool m_answerCut = false;
    int m_echoed = 0;   // bytes of the command's echo that came back in order so far
    int m_arrived = 0;  // bytes since the previous tick, echoes of the command left out
    int m_silent = 0;   // ticks in a row without a byte
    int m_idle = 0;     // ticks since the board last answered (or the command went out)
    int m_eotSends = 0; // EOTs sent so far
    int m_eotWait = 0;  // ticks since the last EOT
    Answer m_eotAnswer = Answer::None;
};
