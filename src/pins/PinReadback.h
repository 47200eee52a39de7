#pragma once

#include "pins/PinRow.h"

#include <QObject>

class QTimer;
class Window1;

// `Timer4_Action`: when the readback timer fires, shows the answer that `iobutton` names (a pin
// row, the firmware jumper, or the SPI applet's byte) from what the receive buffer then holds,
// and ends the wait.
class PinReadback : public QObject
{
    Q_OBJECT
  public:
    // `iobutton` values other than a pin number.
    static constexpr int FirmwareJumper = 0;
    static constexpr int SpiByte = 50;

    explicit PinReadback(Window1 &window);

    void Timer4_Action();

  private:
    void showPin(int pin, const QString &answer);

    Window1 &m_window;
    std::vector<PinRow> m_rows;
    QTimer *m_timer4;
};
