/*
 * Static text steps without state: clean the buffer, pick a numbered field, judge its level.
 */
#include "pins/PinAnswer.h"

#include "link/AnswerText.h"
#include "link/BoardReply.h"

QString PinAnswer::trimmed(const QString &buffer)
{
    return AnswerText::withoutPrompt(buffer);
}

QString PinAnswer::answer(const QString &buffer)
{
    // Rendered before the cut, so the characters dropped are ones the terminal shows.
    return AnswerText::withoutPrompt(BoardReply::shown(buffer));
}

QString PinAnswer::pinValue(const QString &answer)
{
    return AnswerText::field(answer, 2);
}

QString PinAnswer::spiValue(const QString &answer)
{
    return AnswerText::field(answer, 3);
}

bool PinAnswer::isHigh(const QString &value)
{
    return AnswerText::basicVal(value) == 1.0;
}
