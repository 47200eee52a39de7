#include "pins/PinReadback.h"

#include "link/AnswerText.h"
#include "link/ReceivePane.h"
#include "link/Session.h"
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
    // The final line break and the prompt go, whatever has arrived by now: an answer still on
    // its way is cut short rather than waited for.
    ReceivePane *buffer = m_session.receiveBuffer();
    const QString text = AnswerText::withoutPrompt(buffer->text());
    buffer->setText(text);

    // Field 1 is the echo of the command; the answer line follows it.
    const int awaited = m_session.state.iobutton;
    if (awaited == FirmwareJumper) {
        const bool high = AnswerText::basicVal(AnswerText::field(text, 2)) == 1.0;
        m_rows[0].setIndicator(high ? PinRow::Red : PinRow::Black);
    } else if (awaited >= PinTable::FirstPin && awaited <= PinTable::LastPin) {
        showPin(awaited, AnswerText::field(text, 2));
    } else if (awaited == WindowState::SpiByte) {
        // The SPI line ends with a lone line feed, and its byte stands one field further
        // down than a pin's answer.
        emit spiAnswered(AnswerText::field(text, 3));
    }

    m_session.state.iobutton = 0;
    m_timer4->stop();
}

void PinReadback::showPin(int pin, const QString &answer)
{
    const PinRow &row = m_rows[pin];
    // By the function the selector shows now, which may differ from the one at the press.
    const PinTable::Function *function = row.function();
    if (!function)
        return;
    switch (function->readback) {
    case PinTable::Readback::Number:
        row.setValue(answer);
        row.setIndicator(PinRow::Yellow);
        break;
    case PinTable::Readback::Level:
        row.setValue(answer);
        row.setIndicator(AnswerText::basicVal(row.value()) == 1.0 ? PinRow::Red : PinRow::Black);
        break;
    case PinTable::Readback::Nothing:
        break; // an output keeps the level its button showed
    }
}
