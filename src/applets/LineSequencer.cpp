/*
 * Walks a table of steps by a state held by reference outside the object, writing at most one line
 * per tick until the state reads `Finished`.
 */
#include "applets/LineSequencer.h"

#include "link/Session.h"

#include <QTimer>

LineSequencer::LineSequencer(Session &session, QTimer *timer, int &state, std::vector<Step> steps)
    : m_session(session), m_timer(timer), m_state(state), m_steps(std::move(steps))
{
}

void LineSequencer::start()
{
    m_timer->start();
    m_state = 1;
}

void LineSequencer::tick(const LineFor &lineFor)
{
    if (m_state == Finished) {
        m_timer->stop();
        return;
    }
    for (const Step &step : m_steps) {
        if (step.state != m_state)
            continue;
        m_session.writeLine(lineFor ? lineFor(step) : step.line);
        m_state = step.next;
        return;
    }
}

bool LineSequencer::stop()
{
    if (m_state == 0)
        return false;
    // Read before the lines below stop the timer and overwrite the state, since both decide the
    // answer.
    const bool running = m_timer->isActive() && m_state != Finished;
    m_timer->stop();
    m_state = Finished;
    return running;
}
