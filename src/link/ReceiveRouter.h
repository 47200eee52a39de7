#pragma once

#include <QObject>

class ReceiveReactions;
class Session;
class TabPanel;

// `Serial1_DataAvailable`: reads what the board sent and hands it on byte by byte, in arrival
// order, by the page that shows: the console, the transfer engine, or only the receive buffer.
// On the two board pages nothing is read; the bytes wait in the port for an event that finds
// another page.
class ReceiveRouter : public QObject
{
    Q_OBJECT
  public:
    ReceiveRouter(Session &session, ReceiveReactions &reactions);

    void Serial1_DataAvailable();

    // Stores a received byte in the receive buffer and its hexadecimal entry in the hex pane.
    void store(unsigned char byte);

    // How many bytes one drain takes before it lets other events in (a button press while the
    // board floods the line); the rest is read by a drain queued behind those events.
    static constexpr int MaxBytesPerDrain = 4096;

  private:
    void scheduleDrain();

    Session &m_session;
    ReceiveReactions &m_reactions;
    TabPanel *m_pages;
    bool m_drainScheduled = false;
    bool m_stored = false;
};
