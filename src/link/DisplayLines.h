#pragma once

#include <QString>
#include <QStringView>

class QTextDocument;

// How a text widget is given a text of many lines. A text document spends most of an append on
// each paragraph it adds, so the lines are joined into paragraphs of up to 64 lines by line
// separators: the widget shows the same lines, takes a flood of megabytes several times faster,
// and gives back every separator as a line feed. Positions in the widget stay those of the text.
namespace DisplayLines
{
constexpr int LinesPerParagraph = 64;

// Where the widget's text ends: the lines of its last paragraph, and the blanks on its last
// line.
struct Tail {
    int lines = 0;
    int blanks = 0;
};
Tail tailOf(const QTextDocument *document);

// `text` as the widget is given it after `tail`, which it moves on. With `breakEvery` above 0,
// every n-th blank of a line is shown as a line break too (a text without line feeds would
// otherwise be one paragraph, laid out again whole on every append).
QString shown(QStringView text, Tail &tail, int breakEvery = 0);
} // namespace DisplayLines
