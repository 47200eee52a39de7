/*
 * Picks single values out of the board's reply by field position, once the prompt is cut off.
 */
#include "pins/PinAnswer.h"

#include "link/AnswerText.h"

QString PinAnswer::trimmed(const QString &buffer)
{
    return AnswerText::withoutPrompt(buffer);
}

QString PinAnswer::pinValue(const QString &trimmed)
{
    return AnswerText::field(trimmed, 2);
}

QString PinAnswer::spiValue(const QString &trimmed)
{
    return AnswerText::field(trimmed, 3);
}

bool PinAnswer::isHigh(const QString &value)
{
    // Any other number, such as 2, is not high.
    return AnswerText::basicVal(value) == 1.0;
}
