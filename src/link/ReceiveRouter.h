#pragma once

#include <QObject>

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
    explicit ReceiveRouter(Session &session);

    void Serial1_DataAvailable();

    // Stores a received byte in the receive buffer and its hexadecimal entry in the hex pane.
    void store(unsigned char byte);

    // How many bytes one drain takes before it lets other events in (a button press while the
    // board floods the line); the rest is read by a drain queued behind those events.
    static constexpr int MaxBytesPerDrain = 4096;

  signals:
    // A byte for the console's own handling (echo, backspace, page prompt, clear screen).
    void consoleByte(unsigned char byte);
    // A byte for the transfer engine's reaction, given after the byte has been stored.
    void utilityByte(unsigned char byte);

  private:
    void scheduleDrain();

    Session &m_session;
    TabPanel *m_pages;
    bool m_drainScheduled = false;
    bool m_stored = false;
};
