/*
 * Judges at each tick whether an answer has ended, from a running byte count and the last 32
 * characters.
 */
#include "utility/BoardAnswer.h"

#include "link/ProgramTransfer.h"

namespace
{
constexpr int TailLength = 32;
} // namespace

void BoardAnswer::begin()
{
    m_tail.clear();
    m_size = 0;
    m_sizeAtTick = 0;
    m_silentTicks = 0;
}

void BoardAnswer::take(unsigned char byte)
{
    // Counted before the CR is dropped, so a lone CR still shows as growth at the next tick.
    ++m_size;
    if (byte == '\r')
        return;
    m_tail.append(QChar(byte));
    if (m_tail.size() > TailLength)
        m_tail.remove(0, m_tail.size() - TailLength);
}

bool BoardAnswer::endsAtTick()
{
    const bool grew = m_size != m_sizeAtTick;
    m_sizeAtTick = m_size;
    if (ProgramTransfer::listingComplete(m_tail))
        return true;
    if (m_size == 0)
        return ++m_silentTicks >= SilentTicks;
    return !grew;
}
