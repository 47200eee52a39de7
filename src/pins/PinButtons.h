#pragma once

#include "pins/PinRow.h"

#include <QObject>

class QPushButton;
class QTimer;
class Window1;

// The buttons of the "Direct I/O" page: each pin's button reads or drives the pin by the
// function its selector shows, the LED button switches the board's LED blind, and the
// firmware-jumper button reads pin 0. The readback collects the answers one Timer4 period later.
class PinButtons : public QObject
{
    Q_OBJECT
  public:
    static constexpr unsigned LedNextHigh = 0x00AF00; // LED caption: the next press drives high
    static constexpr unsigned LedNextLow = 0x000000;

    explicit PinButtons(Window1 &window);

    // The action handler of `BevelButton1` to `BevelButton40`.
    void BevelButton_Action(int pin);
    void BevelButton0_Action();
    void BevelButton0x_Action();

  private:
    void send(const QString &command);
    // Names the answer the readback is to show and starts its wait over.
    void awaitAnswer(int iobutton);

    Window1 &m_window;
    std::vector<PinRow> m_rows;
    QPushButton *m_led;
    QTimer *m_timer4;
};
