/*
 * Swaps simulated boards behind one link: plugging in closes the old board, then repoints the
 * link.
 */
#include "SimReplug.h"

#include <QFile>

SimReplug::SimReplug() = default;

SimBoard &SimReplug::plugIn()
{
    pull();
    m_board = std::make_unique<SimBoard>();
    QFile::remove(devicePath());
    QFile::link(m_board->slavePath(), devicePath());
    return *m_board;
}

void SimReplug::pull()
{
    if (m_board)
        m_board->closeLine();
}
