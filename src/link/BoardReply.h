#pragma once

#include <QString>
#include <QStringView>

// What the board printed, read as a terminal shows it. A board's MMBasic puts terminal
// sequences in front of its error lines and prompts (ESC "[?25h", ESC "[0m", a window title in
// ESC "]0;...BEL"), so every reader of a board's answer goes through here rather than looking
// at the raw bytes, and reads what the console shows for the same bytes (TerminalText).
namespace BoardReply
{
// The text as a terminal shows it, lines ended by LF: without its terminal sequences, BEL and
// the other controls, with what BS, CR, TAB and the line erases did to it. A sequence cut off
// by the text's end is left out as far as it goes. Text made only of printable characters and
// LF is given back as it is.
QString shown(QStringView text);
// The board refuses a command or stops a program with "Error: ..." or "Error in line N: ..."
// at the start of a line. A line that only holds the word elsewhere ("ERROR.BAS" in a listing,
// "Error" inside printed text) is not one.
bool isError(QStringView line);
// The first line of `text` (lines end at LF) that is an error, as shown and trimmed; "" when
// there is none.
QString errorLine(QStringView text);
// The board is ready for the next command: the last line of `text` shows its prompt, ">" and
// one or more blanks, after a line break (blanks the console sent at a page prompt may come
// back after it as echoes).
bool endsWithPrompt(QStringView text);
// The board's automatic line entry asks for a program line: the line shows a line number and
// a blank, and nothing more yet.
bool isLineNumberPrompt(QStringView line);
} // namespace BoardReply
