#pragma once

#include "pins/PinRow.h"

#include <QObject>

class Window1;

// The forty pin-function selectors: choosing an item gives the pin its function on the board
// with one SETPIN line and resets the row, whose old reading no longer means anything.
class PinSelectors : public QObject
{
    Q_OBJECT
  public:
    // Binds the selectors, which are already filled and set, so nothing is sent here.
    explicit PinSelectors(Window1 &window);

    // The change handler of `ComboBox1` to `ComboBox40`.
    void ComboBox_Change(int pin);

  private:
    Window1 &m_window;
    std::vector<PinRow> m_rows;
};
