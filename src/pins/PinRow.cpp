#include "pins/PinRow.h"

#include "app/Window1.h"
#include "ui/ShapeWidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

PinRow::PinRow(const Window1 &window, int pin)
    : m_pin(pin), m_selector(window.ctl<QComboBox>(QStringLiteral("ComboBox%1").arg(pin))),
      m_button(window.ctl<QPushButton>(QStringLiteral("BevelButton%1").arg(pin))),
      m_indicator(window.ctl<ShapeWidget>(QStringLiteral("Rectangle%1").arg(pin))),
      m_field(window.ctl<QLineEdit>(QStringLiteral("TextField%1").arg(pin)))
{
}

int PinRow::listIndex() const
{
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
