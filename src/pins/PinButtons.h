#pragma once

#include "pins/PinRow.h"

#include <QObject>

class QPushButton;
class QTimer;
class Session;

// The buttons of the "Direct I/O" page: each pin's button reads or drives the pin by the
// function its selector shows, the LED button switches the board's LED blind, and the
// firmware-jumper button reads pin 0. The readback collects the answers one Timer4 period later.
class PinButtons : public QObject
{
    Q_OBJECT
  public:
    static constexpr unsigned LedNextHigh = 0x00AF00; // LED caption: the next press drives high
    static constexpr unsigned LedNextLow = 0x000000;

    explicit PinButtons(Session &session);

    // The action handler of `BevelButton1` to `BevelButton40`.
    void BevelButton_Action(int pin);
    void BevelButton0_Action();
    void BevelButton0x_Action();

  private:
    // Names the answer the readback is to show, sends the command (none when empty) and starts
    // the wait over.
    void awaitAnswer(int iobutton, const QString &command);

    Session &m_session;
    std::vector<PinRow> m_rows;
    QPushButton *m_led;
    QTimer *m_timer4;
};
