#include "utility/BoardAnswer.h"

#include "link/BoardReply.h"

namespace
{
// Far longer than a prompt or an error line with its terminal sequences.
constexpr int LineKept = 1024;
} // namespace

void BoardAnswer::begin()
{
    m_line.clear();
    m_lineCut = false;
    m_lineBreakSeen = false;
    m_error.clear();
    m_size = 0;
    m_sizeAtTick = 0;
    m_quietTicks = 0;
}

void BoardAnswer::take(unsigned char byte)
{
    ++m_size;
    if (byte == '\r')
        return;
    if (byte == '\n') {
        if (m_error.isEmpty() && !m_lineCut && BoardReply::isError(m_line))
            m_error = BoardReply::shown(m_line).trimmed();
        m_line.clear();
        m_lineCut = false;
        m_lineBreakSeen = true;
        return;
    }
    if (m_line.size() >= 2 * LineKept) {
        m_line.remove(0, m_line.size() - LineKept);
        m_lineCut = true;
    }
    m_line.append(QChar(byte));
}

bool BoardAnswer::endsAtTick()
{
    const bool grew = m_size != m_sizeAtTick;
    m_sizeAtTick = m_size;
    if (m_lineBreakSeen && !m_lineCut &&
        BoardReply::endsWithPrompt(QString(QLatin1Char('\n')) + m_line))
        return true;
    if (grew) {
        m_quietTicks = 0;
        return false;
    }
    ++m_quietTicks;
    const bool betweenLines = m_size == 0 || (m_lineBreakSeen && m_line.isEmpty());
    return m_quietTicks >= (betweenLines ? SilentTicks : 1);
}

QString BoardAnswer::errorLine() const
{
    if (!m_error.isEmpty())
        return m_error;
    if (!m_lineCut && BoardReply::isError(m_line))
        return BoardReply::shown(m_line).trimmed();
    return QString();
}
