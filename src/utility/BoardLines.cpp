#include "utility/BoardLines.h"

#include "link/BoardReply.h"

namespace
{
// Far more than an error line and a prompt; what came before is no longer of interest.
constexpr int Kept = 512;
} // namespace

void BoardLines::clear()
{
    m_text.clear();
    m_headCut = false;
    m_mixed = false;
    m_run = 0;
}

void BoardLines::append(unsigned char byte)
{
    if (byte == '\r')
        return;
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

void BoardLines::append(const unsigned char *bytes, int count)
{
    for (int i = 0; i < count; ++i)
        append(bytes[i]);
}

QString BoardLines::errorLine() const
{
    qsizetype from = 0;
    if (m_headCut) {
        // What is left of a line cut at its start could read like the start of one.
        from = m_text.indexOf('\n');
        if (from < 0)
            return QString();
        ++from;
    }
    return BoardReply::errorLine(QString::fromLatin1(m_text.mid(from)));
}
