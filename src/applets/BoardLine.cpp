#include "applets/BoardLine.h"

#include "app/Window1.h"
#include "link/SerialLink.h"

void BoardLine::write(Window1 &window, const QString &text, End end)
{
    const QChar terminator = end == End::LineFeed ? QLatin1Char('\n') : QLatin1Char('\r');
    // A line break inside would end the line early and run the rest as a line of its own.
    window.serial()->write(singleLine(text) + terminator);
}

QString BoardLine::singleLine(const QString &text)
{
    QString line = text;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return line;
}
