#include "link/PastePacer.h"
#include "link/ControlBytes.h"

namespace
{
using namespace ControlBytes;

// A byte the board's line editor may take without echoing it as itself: a control key (a Tab
// it completes, a key it beeps at) or a byte from 0x7F on, which it drops.
bool mayGoUnechoed(unsigned char byte)
{
    return (byte < ' ' && byte != CR) || byte >= DEL;
}
} // namespace

PastePacer::PastePacer(Typist typist, QObject *parent) : QObject(parent), m_typist(typist)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    m_quiet.setTimerType(Qt::PreciseTimer);
    connect(&m_quiet, &QTimer::timeout, this, &PastePacer::quiet);
    // Once per drain of the port, not once per echo.
    m_refill.setSingleShot(true);
    m_refill.setInterval(0);
    connect(&m_refill, &QTimer::timeout, this, &PastePacer::typeMore);
}

void PastePacer::paste(const QByteArray &bytes)
{
    if (!isRunning()) {
        m_progress = Progress();
        m_saidWaiting = false;
    }
    m_progress.total += bytes.size();
    m_rest += bytes;
    typeMore();
}

void PastePacer::received(unsigned char byte)
{
    // The echo of the oldest byte out, or of a later one when the board took those before it
    // without an echo of their own. Anything else is the board's output.
    for (qsizetype i = 0; i < m_unechoed.size(); ++i) {
        const auto typed = static_cast<unsigned char>(m_unechoed.at(i));
        if (typed == byte) {
            m_unechoed.remove(0, i + 1);
            m_quiet.start();
            if (m_saidWaiting) {
                m_saidWaiting = false;
                emit goesOn();
            }
            if (!m_rest.isEmpty() && !m_refill.isActive())
                m_refill.start();
            return;
        }
        if (!mayGoUnechoed(typed))
            return;
    }
}

void PastePacer::typeMore()
{
    const qsizetype room = Window - m_unechoed.size();
    // Not a byte at a time: a fair share of the window, or the end of the paste.
    if (m_rest.isEmpty() || (room < Window / 4 && room < m_rest.size()))
        return;
    const QByteArray bytes = m_rest.left(room);
    m_rest.remove(0, bytes.size());
    if (m_unechoed.isEmpty())
        m_quiet.start();
    m_unechoed += bytes;
    m_progress.typed += bytes.size();
    m_typist(bytes);
}

void PastePacer::quiet()
{
    // More bytes would overflow a busy board's typed-ahead buffer: only its echo lets them go.
    if (!m_rest.isEmpty()) {
        if (!m_saidWaiting) {
            m_saidWaiting = true;
            emit waiting();
        }
        return;
    }
    // All typed: read without an echo, or waiting at a busy board. Keys typed from now on go
    // at once again.
    m_unechoed.clear();
}

PastePacer::Progress PastePacer::stop()
{
    const Progress progress = m_progress;
    m_rest.clear();
    m_unechoed.clear();
    m_quiet.stop();
    m_refill.stop();
    m_progress = Progress();
    return progress;
}
