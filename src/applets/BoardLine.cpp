#include "applets/BoardLine.h"

#include "app/Window1.h"
#include "link/SerialLink.h"

void BoardLine::write(Window1 &window, const QString &text, End end)
{
    const QChar terminator = end == End::LineFeed ? QLatin1Char('\n') : QLatin1Char('\r');
    window.serial()->write(text + terminator);
}

QString BoardLine::singleLine(const QString &text)
{
    QString line = text;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return line;
}
