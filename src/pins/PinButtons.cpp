#include "pins/PinButtons.h"

#include "app/NameResolver.h"
#include "app/Window1.h"
#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "pins/PinRow.h"
#include "ui/ShapeWidget.h"

#include <QPushButton>
#include <QTimer>

namespace
{

const QString High = QStringLiteral("HIGH");
const QString Low = QStringLiteral("LOW");

unsigned captionColour(const QPushButton *button)
{
    return button->palette().color(QPalette::ButtonText).rgb() & 0xFFFFFF;
}

void setCaptionColour(QPushButton *button, unsigned rgb)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor::fromRgb(rgb));
    button->setPalette(palette);
}

} // namespace

PinButtons::PinButtons(Window1 &window) : QObject(&window), m_window(window)
{
    NameResolver names(window, QStringLiteral("PinButtons"));
    m_rows = PinRow::all(names);
    m_led = names.control<QPushButton>(QStringLiteral("BevelButton0"));
    auto *jumper = names.control<QPushButton>(QStringLiteral("BevelButton0x"));
    m_timer4 = names.timer(QStringLiteral("Timer4"));
    for (int pin = PinTable::FirstPin; pin <= PinTable::LastPin; ++pin) {
        if (QPushButton *button = m_rows[pin].button())
            connect(button, &QPushButton::clicked, this, [this, pin] { BevelButton_Action(pin); });
    }
    connect(m_led, &QPushButton::clicked, this, &PinButtons::BevelButton0_Action);
    connect(jumper, &QPushButton::clicked, this, &PinButtons::BevelButton0x_Action);
}

void PinButtons::send(const QString &command)
{
    m_window.serial()->write(command);
    m_window.serial()->write(QStringLiteral("\r"));
}

void PinButtons::awaitAnswer(int iobutton)
{
    m_window.state.iobutton = iobutton;
    // start() without a period: a period the DuinoMite slowdown stretched must stay stretched.
    m_timer4->start();
}

void PinButtons::BevelButton_Action(int pin)
{
    const PinRow &row = m_rows[pin];
    row.setIndicator(PinRow::White);
    // Before the write, so the buffer holds only this command's echo and answer.
    m_window.receiveBuffer()->clear();

    const PinTable::Function *function = row.function();
    const PinTable::ButtonRole role = function ? function->button : PinTable::ButtonRole::None;
    if (role == PinTable::ButtonRole::Read) {
        send(QStringLiteral("PRINT PIN(%1)").arg(pin));
    } else if (role == PinTable::ButtonRole::Drive) {
        // The field is the only record of the level last driven.
        if (row.value() != High) {
            send(QStringLiteral("PIN(%1) = 1").arg(pin));
            row.setIndicator(PinRow::Red);
            row.setValue(High);
        } else {
            send(QStringLiteral("PIN(%1) = 0").arg(pin));
            row.setIndicator(PinRow::Black);
            row.setValue(Low);
        }
    }
    // Also when nothing was sent: the readback then leaves the row as it is.
    awaitAnswer(pin);
}

void PinButtons::BevelButton0_Action()
{
    m_window.receiveBuffer()->clear();
    // The caption colour is the only record of the LED's state; the board is never asked.
    if (captionColour(m_led) == LedNextHigh) {
        send(QStringLiteral("PIN(0) = 1"));
        setCaptionColour(m_led, LedNextLow);
    } else {
        send(QStringLiteral("PIN(0) = 0"));
        setCaptionColour(m_led, LedNextHigh);
    }
}

void PinButtons::BevelButton0x_Action()
{
    m_rows[0].setIndicator(PinRow::White);
    m_window.receiveBuffer()->clear();
    send(QStringLiteral("PRINT PIN(0)"));
    awaitAnswer(0);
}
