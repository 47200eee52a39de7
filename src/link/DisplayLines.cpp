#include "link/DisplayLines.h"

#include <QTextBlock>
#include <QTextDocument>

DisplayLines::Tail DisplayLines::tailOf(const QTextDocument *document)
{
    const QString last = document->lastBlock().text();
    Tail tail;
    tail.lines = int(last.count(QChar::LineSeparator));
    const int lineStart = int(last.lastIndexOf(QChar::LineSeparator)) + 1;
    tail.blanks = int(QStringView(last).mid(lineStart).count(QLatin1Char(' ')));
    return tail;
}

QString DisplayLines::shown(QStringView text, Tail &tail, int breakEvery)
{
    QString result = text.toString();
    for (QChar &c : result) {
        // A CR and an LF are a line break each, also when they come as a pair.
        bool lineEnd = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (!lineEnd && breakEvery > 0 && c == QLatin1Char(' '))
            lineEnd = ++tail.blanks == breakEvery;
        if (!lineEnd)
            continue;
        tail.blanks = 0;
        if (++tail.lines == LinesPerParagraph) {
            tail.lines = 0;
            c = QLatin1Char('\n');
        } else {
            c = QChar::LineSeparator;
        }
    }
    return result;
}
