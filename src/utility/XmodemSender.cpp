#include "utility/XmodemSender.h"

#include "link/WindowState.h"
#include "utility/TransferProtocol.h"

using namespace TransferState;

XmodemSender::XmodemSender(WindowState &state) : m_s(state) {}

void XmodemSender::start()
{
    m_s.xblocknum = 1;
    m_s.filegutsindex = 0;
    m_s.xstate = xsendwaitnak;
    m_text.clear();
    m_arrived = 0;
    m_silent = 0;
}

QByteArray XmodemSender::block(int number, int index) const
{
    const auto &guts = m_s.fileguts;
    QByteArray out(Xmodem::BlockSize, '\0');
    out[0] = char(Xmodem::SOH);
    out[1] = char(number & 255);
    out[2] = char((255 - number) & 255);
    unsigned sum = Xmodem::SOH + (number & 255) + ((255 - number) & 255);
    for (int i = 0; i < Xmodem::DataSize; ++i) {
        const int at = index + i;
        const unsigned char byte = at >= 0 && at < int(guts.size()) ? guts[size_t(at)] : 0;
        out[3 + i] = char(byte);
        sum += byte;
    }
    out[Xmodem::ChecksumIndex] = char(sum & 255);
    return out;
}

QByteArray XmodemSender::nextBlock()
{
    // The board's answer to this block starts afresh, as the receive buffer does.
    m_text.clear();
    m_s.xstate = xsendwaitack;
    return block(m_s.xblocknum, m_s.filegutsindex);
}

QByteArray XmodemSender::finish(TransferOutput &out)
{
    out.lines << QStringLiteral("Transfer finished. \r");
    m_s.xstate = xsenddone;
    return QByteArray(1, char(Xmodem::EOT));
}

XmodemSender::Result XmodemSender::take(unsigned char byte, TransferOutput &out)
{
    ++m_arrived;
    m_text.append(byte);
    if (m_s.xstate != xsendwaitnak && m_s.xstate != xsendwaitack)
        return Result::Waiting; // decided already; the next block or EOT is on its way
    const int n = m_s.xblocknum;
    const int m = m_s.xblocks;
    const QString of = QStringLiteral(" of ") + QString::number(m);
    if (m_s.xstate == xsendwaitnak) {
        if (m_text.last() == Xmodem::NAK) {
            out.lines << QStringLiteral("Connected");
            m_s.xstate = xsendblock;
        } else if (m_text.lastLineIsOnly('C')) {
            // A receiver that wants CRC blocks would refuse every block this program sends.
            return fail(out, QStringLiteral("the board asks for the CRC form of XMODEM, which "
                                            "this program does not speak"));
        }
        return Result::Waiting;
    }
    switch (m_text.last()) {
    case Xmodem::ACK:
        out.lines << QStringLiteral("Block ") + QString::number(n) + of;
        out.progress = m > 0 ? int(double(n * 100) / m) : 0;
        m_s.xblocknum += 1;
        m_s.filegutsindex += Xmodem::DataSize;
        m_s.xstate = m_s.xblocks < m_s.xblocknum ? xsendeot : xsendblock;
        break;
    case Xmodem::NAK:
        // Sent again at the next tick, as often as the board asks.
        out.lines << QStringLiteral("Block failed ") + QString::number(n) + of;
        m_s.xstate = xsendblock;
        break;
    default:
        break;
    }
    return Result::Waiting;
}

XmodemSender::Result XmodemSender::tick(TransferOutput &out, int periodMs, bool listening)
{
    const bool quiet = m_arrived == 0 && listening;
    m_arrived = 0;
    m_silent = quiet ? m_silent + 1 : 0;
    if (quiet) {
        // Read once the line has paused, so the line is whole.
        const QString error = m_text.errorLine();
        if (!error.isEmpty())
            return fail(out, error);
    }
    // Before its first block a receiver may still be getting ready; once blocks flow, a live
    // receiver asks again by itself long before this.
    const bool started = m_s.xstate != xsendwaitnak;
    const int limit = started ? TransferTicks::Silence : TransferTicks::NoStart;
    if (m_silent >= limit)
        return fail(out, QStringLiteral("nothing received for ") +
                             TransferTicks::duration(m_silent, periodMs));
    return Result::Waiting;
}

XmodemSender::Result XmodemSender::fail(TransferOutput &out, const QString &why)
{
    out.lines << QStringLiteral("Stopped: ") + why;
    m_s.xstate = xsenddone;
    return Result::Failed;
}
