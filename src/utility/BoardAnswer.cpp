/*
 * Collects a board's answer byte by byte and judges, tick by tick, whether it has ended. begin()
 * clears the state for a new answer, take() feeds it, and endsAtTick() compares the byte count
 * with the previous tick's. Memory stays bounded because old text is dropped from the front.
 */
#include "utility/BoardAnswer.h"

#include "link/BoardReply.h"

namespace
{
// Far longer than a prompt or an error line with its terminal sequences.
constexpr int Kept = 1024;
} // namespace

void BoardAnswer::begin()
{
    m_text.clear();
    m_headCut = false;
    m_mixed = false;
    m_run = 0;
    m_size = 0;
    m_sizeAtTick = 0;
    m_quietTicks = 0;
}

void BoardAnswer::take(unsigned char byte)
{
    // Counted before a CR is dropped, so even a lone CR counts as growth.
    ++m_size;
    if (byte == '\r')
        return;
    // At 2048 bytes the newest 1024 stay, so the shift happens once per 1024 bytes.
    if (m_text.size() >= 2 * Kept) {
        m_text.remove(0, m_text.size() - Kept);
        m_headCut = true;
    }
    m_text.append(char(byte));
    if (byte == '\n') {
        m_mixed = false;
        m_run = 0;
    } else if (m_mixed) {
        // Stays mixed until the next line.
    } else if (m_run == 0) {
        m_runOf = char(byte);
        m_run = 1;
    } else if (m_runOf == char(byte)) {
        ++m_run;
    } else {
        m_mixed = true;
        m_run = 0;
    }
}

void BoardAnswer::take(const unsigned char *bytes, int count)
{
    for (int i = 0; i < count; ++i)
        take(bytes[i]);
}

// After a cut, text starts at the first line feed, or is empty without one.
QByteArray BoardAnswer::whole() const
{
    if (!m_headCut)
        return m_text;
    const qsizetype from = m_text.indexOf('\n');
    return from < 0 ? QByteArray() : m_text.mid(from);
}

bool BoardAnswer::endsAtTick()
{
    const bool grew = m_size != m_sizeAtTick;
    m_sizeAtTick = m_size;
    const QByteArray text = whole();
    if (BoardReply::endsWithPrompt(QString::fromLatin1(text)))
        return true;
    if (grew) {
        m_quietTicks = 0;
        return false;
    }
    ++m_quietTicks;
    const bool betweenLines = m_size == 0 || (!text.isEmpty() && text.back() == '\n');
    // A partial line ends the answer at the first quiet tick; silence or a finished line needs
    // SilentTicks.
    return m_quietTicks >= (betweenLines ? SilentTicks : 1);
}

QString BoardAnswer::errorLine() const
{
    QByteArray text = whole();
    if (m_headCut && !text.isEmpty())
        text.remove(0, 1); // the line break that ended the cut line
    return BoardReply::errorLine(QString::fromLatin1(text));
}
