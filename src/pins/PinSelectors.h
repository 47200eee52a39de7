#pragma once

#include "pins/PinRow.h"

#include <QObject>

class Session;

// The forty pin-function selectors: choosing an item gives the pin its function on the board
// with one SETPIN line and resets the row, whose old reading no longer means anything.
class PinSelectors : public QObject
{
    Q_OBJECT
  public:
    // Binds the selectors, which are already filled and set, so nothing is sent here.
    explicit PinSelectors(Session &session);

    // The change handler of `ComboBox1` to `ComboBox40`.
    void ComboBox_Change(int pin);

  private:
    Session &m_session;
    std::vector<PinRow> m_rows;
};
