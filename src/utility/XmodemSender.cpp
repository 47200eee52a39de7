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
    m_sent.clear();
    m_echoed = 0;
    m_arrived = 0;
    m_silent = 0;
    m_idle = 0;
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
    m_sent = block(m_s.xblocknum, m_s.filegutsindex);
    m_echoed = 0;
    return m_sent;
}

QByteArray XmodemSender::finish(TransferOutput &out)
{
    out.lines << QStringLiteral("Transfer finished. \r");
    m_s.xstate = xsenddone;
    m_sent = QByteArray(1, char(Xmodem::EOT));
    m_echoed = 0;
    return m_sent;
}

XmodemSender::Result XmodemSender::take(unsigned char byte, TransferOutput &out)
{
    // A receiver answers only once the whole block is in, so its answer follows the echo; the
    // first byte that differs ends the echo. No answer is an SOH, the first byte of a block.
    if (m_echoed < m_sent.size() && char(byte) == m_sent.at(m_echoed)) {
        ++m_echoed;
        return Result::Waiting;
    }
    m_echoed = int(m_sent.size());
    ++m_arrived;
    m_text.append(byte);
    if (m_s.xstate != xsendwaitnak && m_s.xstate != xsendwaitack)
        return Result::Waiting; // decided already; the next block or EOT is on its way
    const int n = m_s.xblocknum;
    const int m = m_s.xblocks;
    const QString of = QStringLiteral(" of ") + QString::number(m);
    if (m_s.xstate == xsendwaitnak) {
        if (m_text.last() == Xmodem::NAK) {
            answered();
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
        answered();
        out.lines << QStringLiteral("Block ") + QString::number(n) + of;
        out.progress = m > 0 ? int(double(n * 100) / m) : 0;
        m_s.xblocknum += 1;
        m_s.filegutsindex += Xmodem::DataSize;
        m_s.xstate = m_s.xblocks < m_s.xblocknum ? xsendeot : xsendblock;
        break;
    case Xmodem::NAK:
        answered();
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
    // receiver asks again by itself long before this. Counted from the board's last answer,
    // so that bytes which are none (stray bytes, the board's own text) do not keep it open.
    m_idle = listening ? m_idle + 1 : 0;
    const bool started = m_s.xstate != xsendwaitnak;
    const int limit = started ? TransferTicks::Silence : TransferTicks::NoStart;
    if (m_idle >= limit) {
        const QString what = m_silent >= m_idle ? QStringLiteral("nothing received for ")
                                                : QStringLiteral("no answer for ");
        return fail(out, what + TransferTicks::duration(m_idle, periodMs));
    }
    return Result::Waiting;
}

void XmodemSender::answered()
{
    // The waits count afresh from the answer, which is the last byte that came.
    m_arrived = 0;
    m_silent = 0;
    m_idle = 0;
}

XmodemSender::Result XmodemSender::fail(TransferOutput &out, const QString &why)
{
    out.lines << QStringLiteral("Stopped: ") + why;
    m_s.xstate = xsenddone;
    return Result::Failed;
}
