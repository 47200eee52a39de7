#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The transfer state `xstate`: where the drive listing or an XMODEM transfer stands. Only
// TransferMachine moves it, along the steps its table allows.
enum class TransferState {
    xidle, // a new window, before the first operation
    // The upload.
    xsendstart,   // the tick sends the upload command, once the drive command is taken
    xsendwaitnak, // the board's NAK starts the upload
    xsendblock,   // the tick sends the current block
    xsendwaitack, // the tick judges the board's answer and sends what it asks for
    xsendwaiteot, // the board's ACK of EOT ends the upload
    xsenddone,
    // The file listing.
    xlistdrive,   // the board answers the drive command
    xlistfiles,   // the tick sends the listing command
    xlistcapture, // the board's bytes go to the status area until its answer ends
    xlistdone,
    // The download.
    xrecvdrive,  // the board answers the drive command
    xrecvstart,  // the tick sends the xmodem send command
    xrecvnak,    // the tick sends the starting NAK once the echo has ended
    xrecvblocks, // the bytes are collected and each block checked at a tick
    xrecvsave,   // the tick hands the file to be saved
    xrecvdone,
};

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
// The largest file either transfer can hold in `fileguts`.
constexpr int MaxFileBytes = 10000000;
} // namespace Xmodem

// What one step of the transfer gives back to the program around it, to be carried out in
// this order.
struct TransferOutput {
    // Characters at the end of the status area that the board has written over since (a line of
    // the listing it redraws): taken back before `shown`.
    int unshow = 0;
    QString shown;   // for the status area as it is, ahead of the lines
    QByteArray send; // for the board, in order
    // For the status area, each to be ended with a carriage return; a line that ends in one
    // already is followed by an empty line.
    QStringList lines;
    int progress = -1; // a new value for the progress bar, -1 for none
    // The board's answer to `send` starts afresh: the receive buffer is emptied after it.
    bool clearReceived = false;
    // A block was taken, or the download asked to begin: the traffic window's sent and hex
    // panes are emptied after `send`.
    bool clearTraffic = false;
    // An operation starts: Timer5 is started, its period afresh. (It stops at every rest.)
    bool restartTimer = false;
    // The download is complete: its data is to be saved.
    bool save = false;
    // The state the step moves to.
    std::optional<TransferState> next;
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
