/*
 * Cuts the prompt off first, then the echo, leaving the port's bytes.
 */
#include "applets/BoardPortAnswer.h"

#include "link/AnswerText.h"

QString BoardPortAnswer::bytes(const QString &buffer, int echoLength)
{
    const QString answer = AnswerText::withoutPrompt(buffer);
    return AnswerText::mid(answer, echoLength, int(answer.size()) - echoLength);
}
