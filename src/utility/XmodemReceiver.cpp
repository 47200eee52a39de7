#include "utility/XmodemReceiver.h"

#include "link/WindowState.h"
#include "utility/TransferProtocol.h"

#include <algorithm>

using State = TransferState;

XmodemReceiver::XmodemReceiver(WindowState &state, const TransferState &xstate)
    : m_s(state), m_state(xstate)
{
}

void XmodemReceiver::start()
{
    m_s.xblocknum = 1;
    m_s.filegutsindex = 0;
    m_s.rxblockindex = 0;
    std::fill(m_s.rxblock.begin(), m_s.rxblock.begin() + Xmodem::BlockSize, 0);
    m_text.begin();
    m_arrived = 0;
    m_silent = 0;
    m_stalled = 0;
    m_idle = 0;
    m_accepted = 0;
    m_startWait = 0;
    m_refusals = 0;
    m_heldOver = 0;
    m_discarding = false;
    m_blockOwed = false;
    m_refusedBlock = false;
}

XmodemReceiver::Result XmodemReceiver::askToStart(TransferOutput &out)
{
    const bool quiet = m_arrived == 0;
    m_arrived = 0;
    const bool lineEnded = m_text.last() == '\n';
    const QString error = m_text.errorLine();
    if (!error.isEmpty() && (quiet || lineEnded))
        return fail(out, error);
    // A NAK that arrives while the board still prints its echo can be lost, and the echo
    // could then be taken for the start of a block.
    if (!lineEnded && ++m_startWait < TransferTicks::BlockPause)
        return Result::Waiting;
    out.send += char(Xmodem::NAK);
    out.next = State::xrecvblocks;
    return Result::Waiting;
}

void XmodemReceiver::take(unsigned char byte)
{
    if (m_state != State::xrecvblocks) {
        // The echo of the command, or the board's refusal of it.
        ++m_arrived;
        m_text.take(byte);
        return;
    }
    // Where a block would begin, an ACK or a NAK is this program's own answer coming back from
    // a board that echoes what it is sent (one at its prompt): a sender sends neither. Taken
    // for the sender's bytes, each would draw another NAK, and its echo another.
    if (m_s.rxblockindex == 0 && (byte == Xmodem::ACK || byte == Xmodem::NAK))
        return;
    ++m_arrived;
    if (m_discarding)
        return;
    // A block out of step or a message from the board can run past the block's room; what has
    // no room is dropped.
    if (m_s.rxblockindex < 0 || m_s.rxblockindex >= int(m_s.rxblock.size()))
        return;
    m_s.rxblock[size_t(m_s.rxblockindex)] = byte;
    m_s.rxblockindex += 1;
}

XmodemReceiver::Result XmodemReceiver::tick(TransferOutput &out, int periodMs, bool listening)
{
    const bool quiet = m_arrived == 0 && listening;
    m_arrived = 0;
    m_silent = quiet ? m_silent + 1 : 0;
    m_idle = listening ? m_idle + 1 : 0;
    // Counted from the last step forward, not from the last byte: stray bytes and refused
    // blocks, however many, do not keep a transfer open that goes nowhere.
    const int limit = m_accepted > 0 ? TransferTicks::Silence : TransferTicks::NoStart;
    if (m_idle >= limit) {
        const QString what = m_silent >= m_idle ? QStringLiteral("nothing received for ")
                                                : QStringLiteral("no valid block for ");
        return fail(out, what + TransferTicks::duration(m_idle, periodMs));
    }

    if (m_discarding) {
        // What is left of a refused block, or of the stray bytes, has ended; only now can a NAK
        // not cross it.
        if (m_silent < refusalPause())
            return Result::Waiting;
        m_discarding = false;
        ++m_refusals;
        nak(out);
        return Result::Waiting;
    }

    const int stored = std::min(m_s.rxblockindex, int(m_s.rxblock.size()));
    if (stored <= 0) {
        if (!quiet)
            return Result::Waiting;
        const QString error = m_text.errorLine();
        if (!error.isEmpty())
            return fail(out, error);
        if (m_silent % TransferTicks::AskAgain == 0) {
            // The answer may have been lost, or the starting NAK, and the sender then waits for
            // one, perhaps a minute.
            out.lines << QStringLiteral("Nothing received for %1: NAK sent again")
                             .arg(TransferTicks::duration(m_silent, periodMs));
            nak(out);
        }
        return Result::Waiting;
    }

    switch (m_s.rxblock[0]) {
    case Xmodem::SOH:
        if (stored >= Xmodem::BlockSize)
            return checkBlock(out, quiet);
        // Half a block is never checked while it is still arriving: that would answer the
        // sender in the middle of its block.
        if (!quiet) {
            m_stalled = 0;
            return Result::Waiting;
        }
        if (++m_stalled < TransferTicks::BlockPause)
            return Result::Waiting;
        out.lines << QStringLiteral("Block incomplete: %1 of %2 bytes")
                         .arg(stored)
                         .arg(Xmodem::BlockSize);
        // The part that came may be all of a block the sender will send again; a lone SOH is
        // more likely a garbled EOT.
        refuse(out, stored > 1);
        return Result::Waiting;
    case Xmodem::EOT:
        if (stored > 1 || m_blockOwed)
            break;
        // Alone for a whole tick: the rest of a block would have followed it.
        if (!quiet)
            return Result::Waiting;
        out.send += char(Xmodem::ACK);
        out.next = State::xrecvsave;
        return Result::Finished;
    default:
        break;
    }

    // Not a block: the board's own text, or what is left of a block that was refused.
    if (!quiet)
        return Result::Waiting;
    // File data, in the rest of a refused block or in a block with a garbled SOH, may hold a
    // line that reads like the board's; what the board prints between blocks is short.
    if (!m_blockOwed && stored < Xmodem::BlockSize) {
        m_text.take(m_s.rxblock.data(), stored);
        const QString error = m_text.errorLine();
        if (!error.isEmpty())
            return fail(out, error);
    }
    out.lines << QStringLiteral("Not a block: %1 bytes").arg(stored);
    refuse(out, false);
    return Result::Waiting;
}

XmodemReceiver::Result XmodemReceiver::checkBlock(TransferOutput &out, bool quiet)
{
    const auto &block = m_s.rxblock;
    const int stored = std::min(m_s.rxblockindex, int(block.size()));
    unsigned sum = 0;
    for (int i = 0; i < Xmodem::ChecksumIndex; ++i)
        sum += block[size_t(i)];
    sum &= 255;
    if (m_s.xblocknum == 256)
        m_s.xblocknum = 0;
    const int expected = m_s.xblocknum;
    const bool numberOk = block[1] == expected;
    const bool inverseOk = block[2] == 255 - expected;
    const bool sumOk = block[Xmodem::ChecksumIndex] == sum;

    if (numberOk && inverseOk && sumOk) {
        if (m_s.filegutsindex < 0 ||
            m_s.filegutsindex + Xmodem::DataSize > int(m_s.fileguts.size())) {
            // Nothing is saved rather than a file cut short.
            out.lines << QStringLiteral("Stopped: the file is larger than %1 bytes; nothing saved")
                             .arg(Xmodem::MaxFileBytes);
            out.next = State::xrecvdone;
            return Result::Failed;
        }
        std::copy(block.begin() + 3, block.begin() + 3 + Xmodem::DataSize,
                  m_s.fileguts.begin() + m_s.filegutsindex);
        m_s.filegutsindex += Xmodem::DataSize;
        out.lines << QStringLiteral("Read: ") + QString::number(m_s.filegutsindex);
        m_s.xblocknum += 1;
        ++m_accepted;
        inStep();
        // Whatever came behind the block was sent before the sender could have this answer.
        m_heldOver = dropBlock();
        out.send += char(Xmodem::ACK);
        return Result::Accepted;
    }

    const int previous = (expected + 255) & 255;
    if (m_accepted > 0 && block[1] == previous && block[2] == 255 - previous && sumOk) {
        // The sender sent the block just kept again, not having had its ACK in time. If that
        // ACK was only late, the sender takes it for this copy and goes straight on: a copy
        // that came before the ACK went out, or with more behind it, is already answered, and
        // an ACK of its own would be taken for the next block. A copy alone on a quiet line
        // waits for an answer: the ACK was lost.
        const bool answered = m_heldOver > 0 || stored > Xmodem::BlockSize;
        if (!answered && !quiet)
            return Result::Waiting;
        inStep();
        if (answered) {
            out.lines << QStringLiteral("Block %1 again: not kept").arg(previous);
            m_heldOver = std::max(0, m_heldOver - Xmodem::BlockSize);
            m_heldOver = std::min(m_heldOver, dropBlock());
            return Result::Waiting;
        }
        out.lines << QStringLiteral("Block %1 again: acknowledged, not kept").arg(previous);
        m_heldOver = dropBlock();
        out.send += char(Xmodem::ACK);
        return Result::Waiting;
    }

    if (!numberOk)
        out.lines << QStringLiteral("Blocknum mismatch: %1 %2").arg(block[1]).arg(expected);
    if (!inverseOk)
        out.lines << QStringLiteral("Inverted blocknum mismatch: %1 %2")
                         .arg(block[2])
                         .arg(255 - expected);
    if (!sumOk)
        out.lines << QStringLiteral("Checksum mismatch: %1 %2")
                         .arg(block[Xmodem::ChecksumIndex])
                         .arg(sum);
    refuse(out, true);
    return Result::Waiting;
}

void XmodemReceiver::refuse(TransferOutput &out, bool blockOwed)
{
    m_blockOwed = m_blockOwed || blockOwed;
    m_refusedBlock = blockOwed;
    restartBlock();
    m_heldOver = 0;
    m_discarding = true;
    if (m_silent < refusalPause())
        return;
    m_discarding = false;
    ++m_refusals;
    nak(out);
}

int XmodemReceiver::refusalPause() const
{
    // A block hurt on the line has a sender that waits for the answer, and so has the first
    // refusal since the sender last moved on; bytes that are no block, after a refusal, are
    // more likely bytes that do not come from a sender.
    return m_refusals == 0 || m_refusedBlock ? 1 : TransferTicks::BlockPause;
}

void XmodemReceiver::nak(TransferOutput &out)
{
    out.send += char(Xmodem::NAK);
}

void XmodemReceiver::restartBlock()
{
    m_s.rxblockindex = 0;
    m_stalled = 0;
}

int XmodemReceiver::dropBlock()
{
    auto &block = m_s.rxblock;
    const int stored = std::min(m_s.rxblockindex, int(block.size()));
    const int behind = std::max(0, stored - Xmodem::BlockSize);
    std::copy(block.begin() + Xmodem::BlockSize, block.begin() + Xmodem::BlockSize + behind,
              block.begin());
    std::fill(block.begin() + behind, block.begin() + std::max(stored, Xmodem::BlockSize), 0);
    m_s.rxblockindex = behind;
    m_stalled = 0;
    return behind;
}

void XmodemReceiver::inStep()
{
    m_blockOwed = false;
    m_idle = 0;
    m_refusals = 0;
}

XmodemReceiver::Result XmodemReceiver::fail(TransferOutput &out, const QString &why)
{
    out.lines << QStringLiteral("Stopped: ") + why << QStringLiteral("File not saved");
    out.next = State::xrecvdone;
    return Result::Failed;
}
