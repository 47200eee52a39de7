#include "link/DisplayLines.h"

#include <QTextBlock>
#include <QTextDocument>

namespace
{
bool isBreak(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QLatin1Char('\n');
}
} // namespace

DisplayLines::Tail DisplayLines::tailOf(const QTextDocument *document)
{
    const QString last = document->lastBlock().text();
    Tail tail;
    tail.lines = int(last.count(QChar::LineSeparator));
    const int lineStart = int(last.lastIndexOf(QChar::LineSeparator)) + 1;
    tail.run = int(last.size()) - lineStart;
    return tail;
}

QString DisplayLines::shown(QStringView text, Tail &tail)
{
    QString result;
    result.reserve(text.size() + 2 * (text.size() / SoftBreakChars + 1));
    const auto lineBreak = [&tail] {
        tail.run = 0;
        if (++tail.lines == LinesPerParagraph) {
            tail.lines = 0;
            return QChar(QLatin1Char('\n'));
        }
        return QChar(QChar::LineSeparator);
    };
    for (const QChar c : text) {
        // A CR and an LF are a line break each, also when they come as a pair.
        const bool lineEnd = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (!lineEnd && tail.run >= SoftBreakChars) {
            result += SoftBreakMark;
            result += lineBreak();
        }
        if (lineEnd) {
            result += lineBreak();
        } else {
            result += c;
            ++tail.run;
        }
    }
    return result;
}

QString DisplayLines::textOf(const QTextDocument *document)
{
    // The raw text keeps line and paragraph separators apart from line feeds, so that a soft
    // break is found by its mark and the break right after it.
    const QString raw = document->toRawText();
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == SoftBreakMark) {
            if (i + 1 < raw.size() && isBreak(raw.at(i + 1)))
                ++i;
        } else if (isBreak(c)) {
            text += QLatin1Char('\n');
        } else if (c == QChar::Nbsp) {
            text += QLatin1Char(' ');
        } else {
            text += c;
        }
    }
    return text;
}

bool DisplayLines::softBreakBefore(const QTextDocument *document, int position)
{
    return position >= 2 && document->characterAt(position - 2) == SoftBreakMark &&
           isBreak(document->characterAt(position - 1));
}
