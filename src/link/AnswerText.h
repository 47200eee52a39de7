#pragma once

#include <QString>

// How the features read the board's answers out of the receive buffer: one place, so every
// parser agrees on the edge cases. The readers take their fields from the buffer as a terminal
// shows it (BoardReply::shown), which for a board that sends no terminal sequences or controls
// is the buffer itself.
namespace AnswerText
{
// Field k (from 1) of the text divided at line feeds; "" when there is no such field.
QString field(const QString &text, int k);
// The number of fields: one more than the line feeds.
int fieldCount(const QString &text);
// The text without its last three characters (the final line break and the prompt); "" when
// it is shorter.
QString withoutPrompt(const QString &text);
// The numeric value of a text as BASIC's VAL reads it: leading blanks, a sign, digits, a
// fraction and an exponent, up to the first other character ("1abc" is 1, "abc" is 0).
double basicVal(const QString &text);
// mid() that never reads a negative count as "the rest".
QString mid(const QString &text, int position, int count);
} // namespace AnswerText
