/*
 * Turns a timer timeout into a displayed answer. The handler copies the receive buffer, trims it,
 * then routes the answer by the session's `iobutton`: to row 0's indicator, to a pin's row by its
 * selected function, or out as a signal. A number outside these cases shows nothing, yet the wait
 * still ends.
 */
#include "pins/PinReadback.h"

#include "link/ReceivePane.h"
#include "link/Session.h"
#include "pins/PinAnswer.h"
#include "pins/PinRow.h"
#include "ui/NameResolver.h"

#include <QTimer>

PinReadback::PinReadback(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("PinReadback"));
    m_rows = PinRow::all(names);
    m_timer4 = names.timer(QStringLiteral("Timer4"));
    connect(m_timer4, &QTimer::timeout, this, &PinReadback::Timer4_Action);
}

void PinReadback::Timer4_Action()
{
    ReceivePane *buffer = m_session.receiveBuffer();
    // Both results come from this one copy; rereading the trimmed buffer would cost the answer
    // three more characters.
    const QString received = buffer->text();
    buffer->setText(PinAnswer::trimmed(received));
    const QString text = PinAnswer::answer(received);

    const int awaited = m_session.state.iobutton;
    if (awaited == FirmwareJumper) {
        const bool high = PinAnswer::isHigh(PinAnswer::pinValue(text));
        m_rows[0].setIndicator(high ? PinRow::Red : PinRow::Black);
    } else if (awaited >= PinTable::FirstPin && awaited <= PinTable::LastPin) {
        showPin(awaited, PinAnswer::pinValue(text));
    } else if (awaited == WindowState::SpiByte) {
        emit spiAnswered(PinAnswer::spiValue(text));
    }

    m_session.state.iobutton = 0;
    m_timer4->stop();
}

void PinReadback::showPin(int pin, const QString &answer)
{
    const PinRow &row = m_rows[pin];
    // By the function the selector shows now, which may differ from the one at the press.
    const PinTable::Function *function = row.function();
    // Without a selected function the answer is dropped and the row stays as it was.
    if (!function)
        return;
    switch (function->readback) {
    case PinTable::Readback::Number:
        row.setValue(answer);
        row.setIndicator(PinRow::Yellow);
        break;
    case PinTable::Readback::Level:
        row.setValue(answer);
        // Judged from the field just written: "1.0" gives red, "0" black.
        row.setIndicator(PinAnswer::isHigh(row.value()) ? PinRow::Red : PinRow::Black);
        break;
    case PinTable::Readback::Nothing:
        break; // an output keeps the level its button showed
    }
}
