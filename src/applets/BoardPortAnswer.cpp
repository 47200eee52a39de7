#include "applets/BoardPortAnswer.h"

#include "link/AnswerText.h"

namespace
{
// The board's line break and prompt after the bytes it printed.
constexpr int PromptLength = 3;
} // namespace

QString BoardPortAnswer::bytes(const QString &buffer, int echoLength)
{
    return AnswerText::mid(buffer, echoLength, int(buffer.size()) - echoLength - PromptLength);
}
