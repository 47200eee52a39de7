#pragma once

#include <QString>

// Board command lines as the features type them into the board's console: the text and exactly
// one terminator, with nothing else written between them. A CR or LF that a field's text brought
// into the line is left out.
namespace BoardLine
{
enum class End { CarriageReturn, LineFeed };

// The text with its terminator, as it goes to the board.
QString line(const QString &text, End end = End::CarriageReturn);

// The text of a one-line field without the CR and LF that a paste can put into it: either one
// would end the board line early and run the rest as a line of its own.
QString singleLine(const QString &text);
} // namespace BoardLine
