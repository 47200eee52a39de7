#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

class QTextDocument;

// How a text widget is given a text of many lines. A text document spends most of an append on
// each paragraph it adds, so the lines are joined into paragraphs of up to 64 lines by line
// separators: the widget shows the same lines, takes a flood of megabytes several times faster,
// and gives back every separator as a line feed. Positions in the widget stay those of the text
// as long as no line is longer than SoftBreakChars.
namespace DisplayLines
{
constexpr int LinesPerParagraph = 64;
// A run this long without a line end is continued on a new line, a soft break that is only the
// display's: the mark followed by a line break. Without it a text without line feeds would be
// one paragraph, laid out again whole on every append.
constexpr int SoftBreakChars = 256;
constexpr QChar SoftBreakMark(0x200B); // zero width space; the board's Latin-1 text has none

// Where the widget's text ends: the lines of its last paragraph, and the characters on its
// last line.
struct Tail {
    int lines = 0;
    int run = 0;
};
Tail tailOf(const QTextDocument *document);

// `text` as the widget is given it after `tail`, which it moves on.
QString shown(QStringView text, Tail &tail);

// The text the document shows: without its soft breaks, every line break a line feed.
QString textOf(const QTextDocument *document);
// Whether the document holds a soft break just before `position`.
bool softBreakBefore(const QTextDocument *document, int position);
} // namespace DisplayLines
