#include "link/ReceivedBytes.h"

#include <algorithm>

void ReceivedBytes::release()
{
    qint64 oldest = end();
    for (const qint64 *start : m_readers)
        oldest = std::min(oldest, *start);
    const qint64 unread = oldest - m_base;
    if (unread <= 0)
        return;
    if (unread == m_bytes.size()) {
        m_bytes = QByteArray(); // gives the memory back
    } else if (unread < m_bytes.size() - unread) {
        return; // moving the rest would cost more than the bytes are worth
    } else {
        m_bytes = m_bytes.sliced(unread); // a compact copy
    }
    m_base = oldest;
}
