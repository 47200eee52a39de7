#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The values of the transfer state `xstate` and the bytes of checksum XMODEM, shared by the
// transfer engine, the upload and the download.
namespace TransferState
{
enum : int {
    xidle = 0,
    xsendstart = 1,
    xsendwaitnak = 2,
    xsendblock = 3,
    xsendwaitack = 4,
    xsendwaiteot = 5,
    xsenddone = 7,
    xlistdrive = 10,
    xlistfiles = 11,
    xlistcapture = 12,
    xlistdone = 13,
    xrecvdrive = 20,
    xrecvstart = 21,
    xrecvnak = 22,
    xrecvblocks = 23,
    xrecvsave = 24,
    xrecvdone = 25,
};
} // namespace TransferState

namespace Xmodem
{
constexpr unsigned char SOH = 1;
constexpr unsigned char EOT = 4;
constexpr unsigned char ACK = 6;
constexpr unsigned char NAK = 21;
// SOH, block number, its complement, 128 data bytes, checksum.
constexpr int DataSize = 128;
constexpr int BlockSize = DataSize + 4;
constexpr int ChecksumIndex = BlockSize - 1;
} // namespace Xmodem

// What one step of a transfer's protocol gives back to the program around it.
struct TransferOutput {
    QByteArray send; // for the board, in order
    // For the status area, each to be ended with a carriage return; a line that ends in one
    // already is followed by an empty line.
    QStringList lines;
    int progress = -1; // a new value for the progress bar, -1 for none
    // The board's answer to `send` starts afresh: the receive buffer is emptied after it.
    bool clearReceived = false;
};

// How long a transfer waits, counted in ticks of Timer5, so that a DuinoMite's longer period
// stretches them as it does every other answer time. The figures are for the 50 ms period.
namespace TransferTicks
{
// A block that stops short is refused only after this long without a further byte; the
// starting NAK waits as long at most for the board's echo of the command to end, and stray
// bytes refused after another refusal, with no good block between, wait as long for a quiet
// line before their NAK.
constexpr int BlockPause = 20; // 1 s
// A receiver that has heard nothing for this long asks again with a NAK, before the first
// block as after it: its last answer, or the starting NAK, may have been lost, and a sender may
// wait a minute before it sends again.
constexpr int AskAgain = 60; // 3 s
// A transfer that has not moved on for this long ends: mid-transfer, and before it has
// started. Bytes that do not move it on (stray bytes, refused blocks, echoes) do not count.
constexpr int Silence = 200;  // 10 s
constexpr int NoStart = 1200; // 60 s

// How long `ticks` ticks of `periodMs` are, for a status line: "10 s", "0.6 s".
inline QString duration(int ticks, int periodMs)
{
    return QString::number(double(ticks) * periodMs / 1000.0, 'g', 4) + QStringLiteral(" s");
}
} // namespace TransferTicks
