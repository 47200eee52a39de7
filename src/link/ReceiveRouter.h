#pragma once

#include <QObject>
#include <functional>

class Window1;

// `Serial1_DataAvailable`: reads what the board sent and hands it on byte by byte, in arrival
// order, by the page that shows: the console, the transfer engine, or only the receive buffer.
// On the two board pages nothing is read; the bytes wait in the port for an event that finds
// another page.
class ReceiveRouter : public QObject
{
    Q_OBJECT
  public:
    using ByteStep = std::function<void(unsigned char byte)>;

    explicit ReceiveRouter(Window1 &window);

    // The console's own handling of one byte (echo, backspace, page prompt, clear screen).
    void setConsoleStep(ByteStep step) { m_consoleStep = std::move(step); }
    // The transfer engine's reaction to one byte, run after the byte has been stored.
    void setUtilityReaction(ByteStep reaction) { m_utilityReaction = std::move(reaction); }

    void Serial1_DataAvailable();

    // Stores a received byte in the receive buffer and its hexadecimal entry in the hex pane.
    void store(unsigned char byte);

    // How many bytes one drain takes before it lets other events in (a button press while the
    // board floods the line); the rest is read by a drain queued behind those events.
    static constexpr int MaxBytesPerDrain = 4096;

  private:
    void scheduleDrain();

    Window1 &m_window;
    ByteStep m_consoleStep;
    ByteStep m_utilityReaction;
    bool m_drainScheduled = false;
    bool m_stored = false;
};
