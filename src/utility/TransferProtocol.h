#pragma once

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
    xsendeot = 6,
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
