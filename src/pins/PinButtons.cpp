/*
 * Turns button presses into board commands and leaves the answers to a timer. A pin press or the
 * jumper press records in the shared iobutton which answer is due, empties the receive buffer,
 * sends and starts Timer4; the LED press sends without a wait. The levels last driven live only in
 * the widgets: a pin's value field and the LED's caption colour.
 */
#include "pins/PinButtons.h"

#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "pins/PinReadback.h"
#include "pins/PinRow.h"
#include "ui/NameResolver.h"
#include "ui/ShapeWidget.h"

#include <QPushButton>
#include <QTimer>

namespace
{

const QString High = QStringLiteral("HIGH");
const QString Low = QStringLiteral("LOW");

unsigned captionColour(const QPushButton *button)
{
    // rgb() carries an opaque alpha in its top byte; the mask removes it so that the result can
    // equal constants such as LedNextHigh.
    return button->palette().color(QPalette::ButtonText).rgb() & 0xFFFFFF;
}

void setCaptionColour(QPushButton *button, unsigned rgb)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor::fromRgb(rgb));
    button->setPalette(palette);
}

} // namespace

PinButtons::PinButtons(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("PinButtons"));
    m_rows = PinRow::all(names);
    m_led = names.control<QPushButton>(QStringLiteral("BevelButton0"));
    auto *jumper = names.control<QPushButton>(QStringLiteral("BevelButton0x"));
    m_timer4 = names.timer(QStringLiteral("Timer4"));
    for (int pin = PinTable::FirstPin; pin <= PinTable::LastPin; ++pin) {
        // A row without a button is skipped. The pin is captured by value, as the loop variable is
        // gone when a click comes.
        if (QPushButton *button = m_rows[pin].button())
            connect(button, &QPushButton::clicked, this, [this, pin] { BevelButton_Action(pin); });
    }
    connect(m_led, &QPushButton::clicked, this, &PinButtons::BevelButton0_Action);
    connect(jumper, &QPushButton::clicked, this, &PinButtons::BevelButton0x_Action);
}

void PinButtons::awaitAnswer(int iobutton, const QString &command)
{
    // A second press during the wait replaces the first: this number is overwritten, the buffer
    // emptied and the timer restarted.
    m_session.state.iobutton = iobutton;
    m_session.awaitAnswer(command, m_timer4);
}

void PinButtons::BevelButton_Action(int pin)
{
    const PinRow &row = m_rows[pin];
    row.setIndicator(PinRow::White);

    const PinTable::Function *function = row.function();
    // No function selected counts as None, which leaves the command empty.
    const PinTable::ButtonRole role = function ? function->button : PinTable::ButtonRole::None;
    QString command;
    if (role == PinTable::ButtonRole::Read) {
        command = QStringLiteral("PRINT PIN(%1)").arg(pin);
    } else if (role == PinTable::ButtonRole::Drive) {
        // The field is the only record of the level last driven.
        if (row.value() != High) {
            // An empty field is not "HIGH" either, so the first press drives the pin high and the
            // next one low.
            command = QStringLiteral("PIN(%1) = 1").arg(pin);
            row.setIndicator(PinRow::Red);
            row.setValue(High);
        } else {
            command = QStringLiteral("PIN(%1) = 0").arg(pin);
            row.setIndicator(PinRow::Black);
            row.setValue(Low);
        }
    }
    // Also when nothing is sent: the readback then leaves the row as it is.
    awaitAnswer(pin, command);
}

void PinButtons::BevelButton0_Action()
{
    // The caption colour is the only record of the LED's state; the board is never asked.
    if (captionColour(m_led) == LedNextHigh) {
        m_session.sendAfresh(QStringLiteral("PIN(0) = 1"));
        setCaptionColour(m_led, LedNextLow);
    } else {
        // Any caption colour other than LedNextHigh ends here and drives low.
        m_session.sendAfresh(QStringLiteral("PIN(0) = 0"));
        setCaptionColour(m_led, LedNextHigh);
    }
}

void PinButtons::BevelButton0x_Action()
{
    // Row 0 displays the jumper, while iobutton gets FirmwareJumper instead of a pin number.
    m_rows[0].setIndicator(PinRow::White);
    awaitAnswer(PinReadback::FirmwareJumper, QStringLiteral("PRINT PIN(0)"));
}
