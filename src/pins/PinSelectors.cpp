#include "pins/PinSelectors.h"

#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "pins/PinRow.h"
#include "ui/NameResolver.h"

#include <QComboBox>

PinSelectors::PinSelectors(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("PinSelectors"));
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
    // reset and the buffer emptied all the same. The board's reply stays in the buffer for
    // whoever looks next.
    const PinTable::Function *function = row.function();
    m_session.sendAfresh(function ? QStringLiteral("SETPIN %1, %2").arg(pin).arg(function->code)
                                  : QString());
    row.setIndicator(PinRow::White);
    row.setValue(QString());
}
