/*
 * Reduces a console answer to the port's own bytes, taking off the prompt before the echo.
 */
#include "applets/BoardPortAnswer.h"

#include "link/AnswerText.h"
#include "link/BoardReply.h"

QString BoardPortAnswer::bytes(const QString &buffer, int echoLength)
{
    const QString answer = AnswerText::withoutPrompt(BoardReply::shown(buffer));
    return AnswerText::mid(answer, echoLength, int(answer.size()) - echoLength);
}
