#pragma once

#include "pins/PinRow.h"

#include <QObject>

class QTimer;
class Session;

// `Timer4_Action`: when the readback timer fires, shows the answer that `iobutton` names (a pin
// row, the firmware jumper, or the SPI applet's byte) from what the receive buffer then holds,
// and ends the wait.
class PinReadback : public QObject
{
    Q_OBJECT
  public:
    // `iobutton` for the firmware jumper, and when nothing is awaited.
    static constexpr int FirmwareJumper = 0;

    explicit PinReadback(Session &session);

    void Timer4_Action();

  signals:
    // The SPI applet's answer field, when the SPI byte was awaited.
    void spiAnswered(const QString &field);

  private:
    void showPin(int pin, const QString &answer);

    Session &m_session;
    std::vector<PinRow> m_rows;
    QTimer *m_timer4;
};
