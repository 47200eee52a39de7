#include "link/ReceiveRouter.h"

#include "app/Window1.h"
#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/TabPanel.h"

#include <QTimer>

namespace
{
constexpr unsigned char CR = 13;

enum Page { MMBasicPage = 0, UtilityPage = 1, DirectIoPage = 2, AppletsPage = 3 };
} // namespace

ReceiveRouter::ReceiveRouter(Window1 &window) : QObject(&window), m_window(window)
{
    connect(m_window.serial(), &SerialLink::dataAvailable, this,
            &ReceiveRouter::Serial1_DataAvailable);
}

void ReceiveRouter::store(unsigned char byte)
{
    m_window.debugWindow()->store(byte);
    m_stored = true;
}

void ReceiveRouter::Serial1_DataAvailable()
{
    m_drainScheduled = false;
    // The page cannot change while a drain runs, so it is read once for the whole drain.
    const int page = m_window.tabPanel()->currentIndex();
    if (page < MMBasicPage || page > AppletsPage) {
        // The board pages read nothing; the bytes wait for a later event, in one compact buffer.
        m_window.serial()->keepWaiting();
        return;
    }

    SerialLink *serial = m_window.serial();
    const QByteArray bytes = serial->read(MaxBytesPerDrain);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (page) {
        case MMBasicPage:
            if (m_consoleStep)
                m_consoleStep(byte);
            break;
        case UtilityPage:
            if (byte != CR)
                store(byte);
            if (m_utilityReaction)
                m_utilityReaction(byte);
            break;
        default:
            if (byte != CR)
                store(byte);
            break;
        }
    }
    // The widgets are told once per drain, not per byte.
    if (m_stored)
        m_window.debugWindow()->bytesStored();
    m_stored = false;
    if (serial->bytesAvailable() > 0)
        scheduleDrain();
}

void ReceiveRouter::scheduleDrain()
{
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QTimer::singleShot(0, this, &ReceiveRouter::Serial1_DataAvailable);
}
