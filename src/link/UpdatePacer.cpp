#include "link/UpdatePacer.h"

UpdatePacer::UpdatePacer(int intervalMs, std::function<void()> update, QObject *parent)
    : QObject(parent), m_intervalMs(intervalMs), m_update(std::move(update))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UpdatePacer::fire);
}

void UpdatePacer::arm()
{
    qint64 wait = 0;
    if (m_sinceUpdate.isValid())
        wait = qMax<qint64>(0, m_intervalMs - m_sinceUpdate.elapsed());
    m_timer.start(int(wait));
}

void UpdatePacer::served()
{
    m_timer.stop();
    m_sinceUpdate.start();
}

void UpdatePacer::fire()
{
    m_update();
}
