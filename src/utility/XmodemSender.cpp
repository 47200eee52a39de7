#include "utility/XmodemSender.h"

#include "link/WindowState.h"
#include "utility/TransferProtocol.h"

#include <algorithm>

using State = TransferState;

namespace
{
// An echo that starts inside a block is told from line noise by a run of this many bytes.
constexpr int EchoRun = 3;
// Far more than a block's echo and its answer: what comes beyond is no answer of a receiver.
constexpr int AnswerKept = 2048;
} // namespace

XmodemSender::XmodemSender(WindowState &state, const TransferState &xstate)
    : m_s(state), m_state(xstate)
{
}

void XmodemSender::start(const QByteArray &command)
{
    m_s.xblocknum = 1;
    m_s.filegutsindex = 0;
    m_text.begin();
    // A console echoes the line's carriage return as a line break.
    m_sent = command.endsWith('\r') ? command + '\n' : command;
    m_answer.clear();
    m_answerCut = false;
    m_echoed = 0;
    m_arrived = 0;
    m_silent = 0;
    m_idle = 0;
    m_eotSends = 0;
    m_eotWait = 0;
    m_eotAnswer = Answer::None;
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
    QByteArray bytes = block(m_s.xblocknum, m_s.filegutsindex);
    m_sent = bytes;
    m_answer.clear();
    m_answerCut = false;
    return bytes;
}

QByteArray XmodemSender::afterEcho(const QByteArray &sent, const QByteArray &received)
{
    // The echo, if there is one, comes first and runs to the end of what was sent; it may have
    // lost its start on the way. A run too short to tell from noise is taken as no echo.
    for (qsizetype from = 0; from < sent.size(); ++from) {
        const qsizetype run = sent.size() - from;
        if (from > 0 && qMin(run, received.size()) < EchoRun)
            break;
        const QByteArrayView tail = QByteArrayView(sent).sliced(from);
        if (received.size() < run && tail.startsWith(received))
            return QByteArray(); // the echo is still coming
        if (received.startsWith(tail))
            return received.mid(run);
    }
    return received;
}

XmodemSender::Answer XmodemSender::judge(const QByteArray &sent, const QByteArray &received)
{
    QByteArray rest = afterEcho(sent, received);
    rest.replace('\r', QByteArray());
    const qsizetype acks = rest.count(char(Xmodem::ACK));
    const qsizetype naks = rest.count(char(Xmodem::NAK));
    if (acks > 0 && acks == rest.size())
        return Answer::Ack;
    if (naks > 0 && naks == rest.size())
        return Answer::Nak;
    return acks + naks > 0 ? Answer::Unclear : Answer::None;
}

XmodemSender::Answer XmodemSender::answer() const
{
    const Answer a = judge(m_sent, m_answer);
    // What is left of a flood has lost its start: an answer in it stands among other bytes.
    return m_answerCut && a != Answer::None ? Answer::Unclear : a;
}

bool XmodemSender::heardSinceSent() const
{
    return m_answerCut || !afterEcho(m_sent, m_answer).isEmpty();
}

XmodemSender::Result XmodemSender::take(unsigned char byte, TransferOutput &out)
{
    const TransferState x = m_state;
    if (x == State::xsendwaitack || x == State::xsendwaiteot) {
        if (m_answer.size() >= AnswerKept) {
            m_answer.remove(0, m_answer.size() - AnswerKept / 2);
            m_answerCut = true;
        }
        m_answer.append(char(byte));
        ++m_arrived;
        if (x == State::xsendwaiteot && m_eotAnswer == Answer::None && byte == Xmodem::ACK) {
            // Whatever follows the ACK of EOT is the board back at its prompt.
            m_eotAnswer = answer();
            if (m_eotAnswer == Answer::Ack) {
                out.lines << QStringLiteral("Transfer finished. \r");
                out.next = State::xsenddone;
                return Result::Finished;
            }
        } else if (x == State::xsendwaiteot && m_eotAnswer == Answer::None && byte == Xmodem::NAK) {
            m_eotAnswer = answer();
        }
        return Result::Waiting;
    }
    if (x != State::xsendwaitnak)
        return Result::Waiting; // decided already; the first block is on its way
    // The board's echo of the command is no answer, nor a sign that the board has one.
    if (m_echoed < m_sent.size() && char(byte) == m_sent.at(m_echoed)) {
        ++m_echoed;
        return Result::Waiting;
    }
    m_echoed = int(m_sent.size());
    ++m_arrived;
    m_text.take(byte);
    if (m_text.last() == Xmodem::NAK) {
        answered();
        out.lines << QStringLiteral("Connected");
        out.next = State::xsendblock;
    } else if (m_text.lastLineIsOnly('C')) {
        // A receiver that wants CRC blocks would refuse every block this program sends.
        return fail(out, QStringLiteral("the board asks for the CRC form of XMODEM, which this "
                                        "program does not speak"));
    }
    return Result::Waiting;
}

XmodemSender::Result XmodemSender::tick(TransferOutput &out, int periodMs, bool listening)
{
    const bool quiet = m_arrived == 0 && listening;
    m_arrived = 0;
    m_silent = quiet ? m_silent + 1 : 0;
    if (m_state == State::xsendwaiteot)
        return listening ? waitForEotAnswer(out, periodMs) : Result::Waiting;
    if (m_state == State::xsendwaitack && listening) {
        const Result judged = judgeBlock(out);
        if (judged != Result::Waiting || !out.send.isEmpty())
            return judged;
    }
    if (quiet) {
        // Read once the line has paused, so the line is whole.
        BoardAnswer text = m_text;
        if (m_state == State::xsendwaitack) {
            const QByteArray rest = afterEcho(m_sent, m_answer);
            text.begin();
            text.take(reinterpret_cast<const unsigned char *>(rest.constData()), int(rest.size()));
        }
        const QString error = text.errorLine();
        if (!error.isEmpty())
            return fail(out, error);
    }
    // Before its first block a receiver may still be getting ready; once blocks flow, a live
    // receiver asks again by itself long before this. Counted from the board's last answer,
    // so that bytes which are none (stray bytes, the board's own text) do not keep it open.
    m_idle = listening ? m_idle + 1 : 0;
    const bool started = m_state != State::xsendwaitnak;
    const int limit = started ? TransferTicks::Silence : TransferTicks::NoStart;
    if (m_idle >= limit) {
        const bool heard = started ? heardSinceSent() : m_silent < m_idle;
        const QString what =
            heard ? QStringLiteral("no answer for ") : QStringLiteral("nothing received for ");
        return fail(out, what + TransferTicks::duration(m_idle, periodMs));
    }
    return Result::Waiting;
}

XmodemSender::Result XmodemSender::judgeBlock(TransferOutput &out)
{
    const int n = m_s.xblocknum;
    const QString of = QStringLiteral(" of ") + QString::number(m_s.xblocks);
    switch (answer()) {
    case Answer::None:
        return Result::Waiting;
    case Answer::Ack: {
        answered();
        const int m = m_s.xblocks;
        out.lines << QStringLiteral("Block ") + QString::number(n) + of;
        out.progress = m > 0 ? int(double(n * 100) / m) : 0;
        m_s.xblocknum += 1;
        m_s.filegutsindex += Xmodem::DataSize;
        if (m_s.xblocks < m_s.xblocknum)
            sendEot(out);
        else
            sendNext(out, nextBlock());
        return Result::Waiting;
    }
    case Answer::Nak:
        answered();
        // Sent again at once, as often as the board asks.
        out.lines << QStringLiteral("Block failed ") + QString::number(n) + of;
        sendNext(out, nextBlock());
        return Result::Waiting;
    case Answer::Unclear:
        answered();
        out.lines << QStringLiteral("Block failed ") + QString::number(n) + of +
                         QStringLiteral(": the answer was unclear");
        sendNext(out, nextBlock());
        return Result::Waiting;
    }
    return Result::Waiting;
}

XmodemSender::Result XmodemSender::waitForEotAnswer(TransferOutput &out, int periodMs)
{
    ++m_eotWait;
    QString again;
    if (m_eotAnswer == Answer::Nak)
        again = QStringLiteral("EOT refused: sent again");
    else if (m_eotAnswer == Answer::Unclear)
        again = QStringLiteral("EOT answer unclear: sent again");
    else if (m_eotWait >= eotPause(periodMs))
        again = (!heardSinceSent() ? QStringLiteral("Nothing received for %1: EOT sent again")
                                   : QStringLiteral("No answer to EOT for %1: sent again"))
                    .arg(TransferTicks::duration(m_eotWait, periodMs));
    if (again.isEmpty())
        return Result::Waiting;
    if (m_eotSends >= EotSends)
        return fail(out, QStringLiteral("the board did not acknowledge the end of the file; "
                                        "it may not have the whole file"));
    out.lines << again;
    sendEot(out);
    return Result::Waiting;
}

int XmodemSender::eotPause(int periodMs)
{
    // A receiver may wait a second after EOT, to be sure that nothing follows it, before it
    // answers; an EOT sent again in that second would start its wait over.
    constexpr int AtLeastMs = 3000;
    return std::max(TransferTicks::AskAgain, (AtLeastMs + periodMs - 1) / std::max(1, periodMs));
}

void XmodemSender::sendNext(TransferOutput &out, const QByteArray &bytes)
{
    out.send += bytes;
    // The board's answer to these bytes starts afresh, as the receive buffer does.
    out.clearReceived = true;
}

void XmodemSender::sendEot(TransferOutput &out)
{
    out.next = State::xsendwaiteot;
    m_sent = QByteArray(1, char(Xmodem::EOT));
    m_answer.clear();
    m_answerCut = false;
    m_eotAnswer = Answer::None;
    m_eotWait = 0;
    m_silent = 0;
    ++m_eotSends;
    sendNext(out, m_sent);
}

void XmodemSender::answered()
{
    // The waits count afresh from the answer.
    m_arrived = 0;
    m_silent = 0;
    m_idle = 0;
}

XmodemSender::Result XmodemSender::fail(TransferOutput &out, const QString &why)
{
    out.lines << QStringLiteral("Stopped: ") + why;
    out.next = State::xsenddone;
    return Result::Failed;
}
