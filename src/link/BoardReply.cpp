/*
 * Turns the board's output into what a terminal would display, then looks for errors and prompts
 * in that result. Each call of `shown` feeds a fresh `TerminalText`, so nothing carries over from
 * one text to the next. `errorLine` converts the whole text once and splits it afterwards, so its
 * lines go to the helper that expects shown text.
 */
#include "link/BoardReply.h"

#include "link/TerminalText.h"

#include <QList>

namespace
{
// True for an empty view as well, so a caller that needs at least one blank must check the size
// itself.
bool onlyBlanks(QStringView text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// An error line among lines that are shown already.
bool isShownError(QStringView line)
{
    const QStringView text = line.trimmed();
    static const QLatin1String word("Error");
    if (!text.startsWith(word))
        return false;
    QStringView rest = text.mid(word.size());
    static const QLatin1String inLine(" in line ");
    if (rest.startsWith(inLine)) {
        rest = rest.mid(inLine.size());
        qsizetype digits = 0;
        while (digits < rest.size() && rest.at(digits).isDigit())
            ++digits;
        if (digits == 0)
            return false;
        rest = rest.mid(digits);
    }
    return rest.trimmed().startsWith(QLatin1Char(':'));
}
} // namespace

QString BoardReply::shown(QStringView text)
{
    // The text holds a byte a character; anything else cannot have come from the board.
    TerminalText terminal;
    terminal.feed(text.toLatin1());
    return QString::fromLatin1(terminal.bytes());
}

bool BoardReply::isError(QStringView line)
{
    return isShownError(shown(line));
}

QString BoardReply::errorLine(QStringView text)
{
    const QString lines = shown(text);
    for (const QStringView line : QStringView(lines).split(QLatin1Char('\n'))) {
        if (isShownError(line))
            return line.trimmed().toString();
    }
    return QString();
}

bool BoardReply::endsWithPrompt(QStringView text)
{
    const QString lines = shown(text);
    const qsizetype lastBreak = lines.lastIndexOf(QLatin1Char('\n'));
    // A prompt counts only after a line break, so "> " alone gives false.
    if (lastBreak < 0)
        return false;
    const QStringView last = QStringView(lines).mid(lastBreak + 1);
    return last.size() >= 2 && last.at(0) == QLatin1Char('>') && onlyBlanks(last.mid(1));
}

bool BoardReply::isLineNumberPrompt(QStringView line)
{
    const QString text = shown(line);
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype digitsFrom = i;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
        ++i;
    // "120 " goes on to the blank check; "120" with nothing after it, or a line that starts with
    // no digit, does not.
    if (i == digitsFrom || i == text.size())
        return false;
    return onlyBlanks(QStringView(text).mid(i));
}
