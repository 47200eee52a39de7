/*
 * Ties the serial link, the traffic window and the user notices together for the features that
 * share them. A question to the board runs from awaitAnswer() through sendAfresh() to writeLine(),
 * and the caller's timer then times the reading of the answer. A port failure comes in from the
 * link, goes round the registered stoppers and leaves as portFailed().
 */
#include "link/Session.h"

#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "ui/Notice.h"

#include <QTimer>

Session::Session(SerialLink &serial, const ControlRegistry &controls, Platform &platform,
                 QWidget &noticeParent, QObject *parent)
    : QObject(parent), m_serial(serial), m_controls(controls), m_platform(platform),
      m_noticeParent(noticeParent)
{
    connect(&serial, &SerialLink::closedByError, this, &Session::onPortFailure);
}

Session::~Session()
{
    // The window is made without a parent, so no parent deletes it; the QPointer is null if it is
    // already gone.
    if (m_trafficWindow)
        delete m_trafficWindow.data();
}

DebugWindow *Session::trafficWindow()
{
    if (!m_trafficWindow)
        m_trafficWindow = new DebugWindow;
    return m_trafficWindow;
}

ReceivePane *Session::receiveBuffer()
{
    return trafficWindow()->buffer();
}

void Session::writeLine(const QString &text, BoardLine::End end)
{
    m_serial.write(BoardLine::line(text, end));
}

void Session::sendAfresh(const QString &text, BoardLine::End end)
{
    receiveBuffer()->clear();
    if (!text.isEmpty())
        writeLine(text, end);
}

void Session::awaitAnswer(const QString &text, QTimer *timer, BoardLine::End end)
{
    sendAfresh(text, end);
    timer->start();
}

void Session::tellUser(const char *noticeName, const QString &text)
{
    Notice::show(&m_noticeParent, noticeName, text);
}

void Session::withdrawNotice(const char *noticeName)
{
    Notice::withdraw(&m_noticeParent, noticeName);
}

void Session::stopWhenPortFails(QObject *owner, const QString &what, std::function<bool()> stop)
{
    m_stoppers.push_back({owner, what, std::move(stop)});
}

void Session::onPortFailure(QSerialPort::SerialPortError error, const QString &reason)
{
    QStringList stopped;
    // The owner is tested first, since `stop` may use an owner that no longer exists.
    for (const Stopper &s : m_stoppers)
        if (s.owner && s.stop())
            stopped.append(s.what);
    emit portFailed(error, reason, stopped);
}
