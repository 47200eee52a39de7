#include "link/ReceiveRouter.h"
#include "link/ControlBytes.h"

#include "link/DebugWindow.h"
#include "link/ReceiveReactions.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "link/TextPane.h"
#include "ui/NameResolver.h"
#include "ui/TabPanel.h"

#include <QTimer>

namespace
{
using ControlBytes::CR;

enum Page { MMBasicPage = 0, UtilityPage = 1, DirectIoPage = 2, AppletsPage = 3 };
} // namespace

ReceiveRouter::ReceiveRouter(Session &session, ReceiveReactions &reactions)
    : QObject(&session), m_session(session), m_reactions(reactions),
      m_pages(NameResolver(session.controls(), QStringLiteral("ReceiveRouter"))
                  .control<TabPanel>(QStringLiteral("TabPanel1")))
{
    connect(&m_session.serial(), &SerialLink::dataAvailable, this,
            &ReceiveRouter::Serial1_DataAvailable);
}

void ReceiveRouter::store(unsigned char byte)
{
    m_session.trafficWindow()->store(byte);
    m_stored = true;
}

void ReceiveRouter::Serial1_DataAvailable()
{
    m_drainScheduled = false;
    // The page cannot change while a drain runs, so it is read once for the whole drain.
    const int page = m_pages->currentIndex();
    if (page < MMBasicPage || page > AppletsPage) {
        // The board pages read nothing; the bytes wait for a later event, in one compact buffer.
        m_session.serial().keepWaiting();
        return;
    }

    SerialLink *serial = &m_session.serial();
    const QByteArray bytes = serial->read(MaxBytesPerDrain);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (page) {
        case MMBasicPage:
            m_reactions.consoleByte(byte);
            break;
        case UtilityPage:
            if (byte != CR)
                store(byte);
            m_reactions.utilityByte(byte);
            break;
        default:
            if (byte != CR)
                store(byte);
            break;
        }
    }
    // The widgets are told once per drain, not per byte.
    if (m_stored)
        m_session.trafficWindow()->bytesStored();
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
