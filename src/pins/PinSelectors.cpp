#include "pins/PinSelectors.h"

#include "app/NameResolver.h"
#include "app/Window1.h"
#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "pins/PinRow.h"

#include <QComboBox>

PinSelectors::PinSelectors(Window1 &window) : QObject(&window), m_window(window)
{
    NameResolver names(window, QStringLiteral("PinSelectors"));
    m_rows = PinRow::all(names);
    for (int pin = PinTable::FirstPin; pin <= PinTable::LastPin; ++pin) {
        if (QComboBox *selector = m_rows[pin].selector()) {
            connect(selector, &QComboBox::currentIndexChanged, this,
                    [this, pin] { ComboBox_Change(pin); });
        }
    }
}

void PinSelectors::ComboBox_Change(int pin)
{
    const PinRow &row = m_rows[pin];
    // An index that names no item (nothing chosen) gives the board nothing, but the row is
    // reset all the same.
    if (const PinTable::Function *function = row.function()) {
        m_window.serial()->write(QStringLiteral("SETPIN %1, %2").arg(pin).arg(function->code));
        m_window.serial()->write(QStringLiteral("\r"));
    }
    row.setIndicator(PinRow::White);
    row.setValue(QString());
    // Emptied after the write: the board's reply cannot have arrived yet, and it stays in the
    // buffer for whoever looks next.
    m_window.receiveBuffer()->clear();
}
