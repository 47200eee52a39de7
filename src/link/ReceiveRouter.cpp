#include "link/ReceiveRouter.h"

#include "app/Window1.h"
#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/TabPanel.h"
#include "ui/TextArea.h"

#include <QTimer>

namespace {
constexpr unsigned char CR = 13;
const char HexDigits[] = "0123456789ABCDEF";
} // namespace

ReceiveRouter::ReceiveRouter(Window1 &window) : QObject(&window), m_window(window)
{
    connect(m_window.serial(), &SerialLink::dataAvailable, this,
            &ReceiveRouter::Serial1_DataAvailable);
}

void ReceiveRouter::store(unsigned char byte)
{
    DebugWindow *traffic = m_window.debugWindow();
    traffic->buffer()->append(QChar(byte));
    QString entry;
    if (byte >= 16)
        entry += QLatin1Char(HexDigits[byte >> 4]);
    entry += QLatin1Char(HexDigits[byte & 15]);
    entry += QLatin1Char(' ');
    traffic->hexBuffer()->append(entry);
}

void ReceiveRouter::consoleStep(unsigned char byte)
{
    if (m_consoleStep) {
        m_consoleStep(byte);
        return;
    }
    if (byte == CR)
        return;
    m_window.ctl<TextArea>(QStringLiteral("TextArea1"))->appendRaw(QString(QChar(byte)));
    store(byte);
}

void ReceiveRouter::Serial1_DataAvailable()
{
    m_drainScheduled = false;
    const int page = m_window.tabPanel()->currentIndex();
    if (page < 0 || page > 3)
        return; // the board pages read nothing; the bytes wait in the port

    const QByteArray bytes = m_window.serial()->read(MaxBytesPerDrain);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (page) {
        case 0:
            consoleStep(byte);
            break;
        case 1:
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
    if (m_window.serial()->bytesAvailable() > 0)
        scheduleDrain();
}

void ReceiveRouter::scheduleDrain()
{
    // A flooding board must not starve the buttons: the rest is read in a later event.
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QTimer::singleShot(0, this, &ReceiveRouter::Serial1_DataAvailable);
}
