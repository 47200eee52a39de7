/*
 * Turns bursts of requests into single timer shots, spaced from the last update served.
 */
#include "link/UpdatePacer.h"

UpdatePacer::UpdatePacer(std::function<void()> update, QObject *parent)
    : QObject(parent), m_update(std::move(update))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_update(); });
}

void UpdatePacer::arm()
{
    qint64 wait = GatherMs;
    // 100 ms after an update the wait is 300 ms; from 385 ms on it is the 15 ms gather.
    if (m_sinceUpdate.isValid())
        wait = qMax<qint64>(wait, SteadyMs - m_sinceUpdate.elapsed());
    m_timer.start(int(wait));
}

void UpdatePacer::served()
{
    m_timer.stop();
    m_sinceUpdate.start();
}
