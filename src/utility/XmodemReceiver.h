#pragma once

#include "utility/BoardAnswer.h"

#include <QString>

struct TransferOutput;
enum class TransferState;
struct WindowState;

// The download's side of checksum XMODEM, without a widget or a timer: it takes the bytes the
// board sends and the ticks of Timer5, and gives back the answers for the board and the lines
// for the status area. The block being received and the counters are the window's own
// (`rxblock`, `rxblockindex`, `xblocknum`, `filegutsindex`, `fileguts`).
//
// Only a line that has been quiet for a whole tick is answered with a NAK, so the answer can
// never meet the rest of a block still on its way, and whatever follows it is the sender's
// answer; stray bytes refused after another refusal wait for a longer quiet spell, so they
// draw one NAK per spell and not one each. EOT is taken only alone, at a block boundary, with
// no refused block still owed. What comes behind a block that is taken (the next block, sent
// before its answer was due) stays for the next tick.
class XmodemReceiver
{
  public:
    enum class Result {
        Waiting,
        Accepted, // a new block was kept and acknowledged
        Finished, // the board's EOT was acknowledged: the file is complete
        Failed,   // the download cannot go on; the lines say why
    };

    // `xstate` is the state of the transfer, which the core reads and asks to move on
    // through TransferOutput::next.
    XmodemReceiver(WindowState &state, const TransferState &xstate);

    // A new download, as its xmodem send command goes out.
    void start();
    // The tick that asks the board to begin with the download's starting NAK, given once the
    // board's echo of the command has ended (or after a while without it); it moves the
    // download on to its blocks.
    Result askToStart(TransferOutput &out);
    // A byte the board sent, while the download waits for its first block or receives blocks.
    void take(unsigned char byte);
    // A tick of Timer5 while blocks are received; `periodMs` only says how long a wait was.
    // While the program does not listen (another page shows), no tick is quiet: the bytes
    // that come meanwhile do not reach the download, so nothing is refused or given up.
    Result tick(TransferOutput &out, int periodMs, bool listening = true);

  private:
    Result checkBlock(TransferOutput &out, bool quiet);
    // Refuses what has been stored: answered with a NAK once the line is quiet.
    void refuse(TransferOutput &out, bool blockOwed);
    // The quiet ticks a refusal waits for before its NAK.
    int refusalPause() const;
    void nak(TransferOutput &out);
    Result fail(TransferOutput &out, const QString &why);
    void restartBlock();
    // Takes the checked block off the front of `rxblock`; what came behind it moves up.
    // Returns how many bytes that is.
    int dropBlock();
    // The sender has moved the transfer on: a block kept, or one it sent again in step.
    void inStep();

    WindowState &m_s;
    const TransferState &m_state;
    BoardAnswer m_text;
    int m_arrived = 0;   // bytes since the previous tick, this program's echoed answers left out
    int m_silent = 0;    // ticks in a row without a byte
    int m_idle = 0;      // ticks since the sender last moved the transfer on
    int m_stalled = 0;   // ticks in a row that a short block has not grown
    int m_accepted = 0;  // blocks kept
    int m_startWait = 0; // ticks the starting NAK has waited for the echo
    int m_refusals = 0;  // NAKs for refusals since the sender last moved the transfer on
    int m_heldOver = 0;  // bytes at the front of `rxblock` that came before the last answer
    bool m_discarding = false;
    bool m_blockOwed = false;    // a refused block has not been received since
    bool m_refusedBlock = false; // the last refusal was of a block, not of stray bytes
};
