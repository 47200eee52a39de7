/*
 * Ties a pin number to its widgets by building their names from it, so pin 7 gets `ComboBox7`,
 * `BevelButton7` and so on. The row keeps plain pointers and owns nothing; the methods that read
 * or set a widget test its pointer first, which lets row 0 take the same calls as the others.
 */
#include "pins/PinRow.h"

#include "ui/NameResolver.h"
#include "ui/ShapeWidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

PinRow::PinRow(NameResolver &names, int pin)
    : m_pin(pin), m_indicator(names.control<ShapeWidget>(QStringLiteral("Rectangle%1").arg(pin)))
{
    // Row 0 has the jumper's indicator only; `BevelButton0` is the LED's, not the row's.
    if (pin < PinTable::FirstPin)
        return;
    m_selector = names.control<QComboBox>(QStringLiteral("ComboBox%1").arg(pin));
    m_button = names.control<QPushButton>(QStringLiteral("BevelButton%1").arg(pin));
    m_field = names.control<QLineEdit>(QStringLiteral("TextField%1").arg(pin));
}

std::vector<PinRow> PinRow::all(NameResolver &names)
{
    std::vector<PinRow> rows;
    // One more than the last pin, since row 0 is stored too.
    rows.reserve(PinTable::LastPin + 1);
    for (int pin = 0; pin <= PinTable::LastPin; ++pin)
        rows.emplace_back(names, pin);
    return rows;
}

int PinRow::listIndex() const
{
    // Row 0 has no selector and reports -1, the same as a box with nothing chosen.
    return m_selector ? m_selector->currentIndex() : -1;
}

const PinTable::Function *PinRow::function() const
{
    return PinTable::function(m_pin, listIndex());
}

void PinRow::setIndicator(unsigned rgb) const
{
    if (m_indicator)
        m_indicator->setFillColor(rgb);
}

QString PinRow::value() const
{
    return m_field ? m_field->text() : QString();
}

void PinRow::setValue(const QString &text) const
{
    if (m_field)
        m_field->setText(text);
}
