#include "link/BoardLine.h"

QString BoardLine::line(const QString &text, End end)
{
    const QChar terminator = end == End::LineFeed ? QLatin1Char('\n') : QLatin1Char('\r');
    // A line break inside would end the line early and run the rest as a line of its own.
    return singleLine(text) + terminator;
}

QString BoardLine::singleLine(const QString &text)
{
    QString line = text;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return line;
}
