#pragma once

#include <QString>
#include <QStringView>

// A line the board printed, read as a terminal shows it. A board's MMBasic puts terminal
// sequences in front of its error lines and prompts (ESC "[?25h", ESC "[0m", a window title in
// ESC "]0;...BEL"), so every reader of a board's answer line goes through here rather than
// looking at the raw bytes.
namespace BoardReply
{
// The line without its CSI sequences (ESC "[" parameters, intermediates, one final byte), OSC
// strings (ESC "]" up to BEL or ESC "\"), other two-byte escapes and C0 controls. A sequence
// cut off by the line's end is left out as far as it goes.
QString shown(QStringView line);
// The board refuses a command or stops a program with "Error: ..." or "Error in line N: ..."
// at the start of a line. A line that only holds the word elsewhere ("ERROR.BAS" in a listing,
// "Error" inside printed text) is not one.
bool isError(QStringView line);
// The first line of `text` (lines end at LF; a CR is dropped) that is an error, as shown and
// trimmed; "" when there is none.
QString errorLine(QStringView text);
// The board is ready for the next command: the last line of `text` shows its prompt, ">" and
// one or more blanks, after a line break (blanks the console sent at a page prompt may come
// back after it as echoes).
bool endsWithPrompt(QStringView text);
// The board's automatic line entry asks for a program line: the line shows a line number and
// a blank, and nothing more yet.
bool isLineNumberPrompt(QStringView line);
} // namespace BoardReply
