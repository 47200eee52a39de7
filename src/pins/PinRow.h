#pragma once

#include "ui/PinTable.h"

#include <QString>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class ShapeWidget;
class NameResolver;

// The controls of one pin row of the "Direct I/O" page, found once by the pin's number: its
// function selector, its button, its indicator and its value field. Row 0 is the LED row,
// which has only the jumper's indicator.
class PinRow
{
  public:
    // The indicator colours.
    static constexpr unsigned White = 0xFFFFFF;  // nothing shown since the last reset or press
    static constexpr unsigned Red = 0xFF0000;    // driven high, or a level reading of exactly 1
    static constexpr unsigned Black = 0x000000;  // driven low, or any other level reading
    static constexpr unsigned Yellow = 0xFFFF00; // a numeric reading

    PinRow(NameResolver &names, int pin);
    // Rows 0 to the last pin, each at its pin's index.
    static std::vector<PinRow> all(NameResolver &names);

    int pin() const { return m_pin; }
    QComboBox *selector() const { return m_selector; }
    QPushButton *button() const { return m_button; }
    ShapeWidget *indicator() const { return m_indicator; }
    QLineEdit *field() const { return m_field; }

    // The selector's index now; -1 when nothing is chosen.
    int listIndex() const;
    // What that index means for this pin; nullptr when it names no item.
    const PinTable::Function *function() const;

    void setIndicator(unsigned rgb) const;
    QString value() const;
    void setValue(const QString &text) const;

  private:
    int m_pin;
    QComboBox *m_selector = nullptr;
    QPushButton *m_button = nullptr;
    ShapeWidget *m_indicator;
    QLineEdit *m_field = nullptr;
};
