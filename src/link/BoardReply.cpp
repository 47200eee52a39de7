#include "link/BoardReply.h"

#include <QList>

namespace
{
constexpr char16_t ESC = 0x1B;
constexpr char16_t BEL = 0x07;

bool isFinalByte(char16_t c)
{
    return c >= 0x40 && c <= 0x7E;
}

// Past the sequence that starts at `at` (an ESC), or the line's end.
qsizetype skipEscape(QStringView line, qsizetype at)
{
    const qsizetype n = line.size();
    qsizetype i = at + 1;
    if (i >= n)
        return n;
    const char16_t kind = line.at(i).unicode();
    ++i;
    if (kind == '[') {
        while (i < n && !isFinalByte(line.at(i).unicode()))
            ++i;
        return i < n ? i + 1 : n;
    }
    if (kind == ']') {
        while (i < n) {
            const char16_t c = line.at(i).unicode();
            if (c == BEL)
                return i + 1;
            if (c == ESC && i + 1 < n && line.at(i + 1) == QLatin1Char('\\'))
                return i + 2;
            ++i;
        }
        return n;
    }
    // ESC and one more byte (ESC "7", ESC "c", ...).
    return i;
}

bool onlyBlanks(QStringView text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}
} // namespace

QString BoardReply::shown(QStringView line)
{
    QString text;
    text.reserve(line.size());
    for (qsizetype i = 0; i < line.size();) {
        const char16_t c = line.at(i).unicode();
        if (c == ESC) {
            i = skipEscape(line, i);
            continue;
        }
        if (c >= 0x20 || c == '\t')
            text += QChar(c);
        ++i;
    }
    return text;
}

bool BoardReply::isError(QStringView line)
{
    const QString text = shown(line).trimmed();
    static const QLatin1String word("Error");
    if (!text.startsWith(word))
        return false;
    QStringView rest = QStringView(text).mid(word.size());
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

QString BoardReply::errorLine(QStringView text)
{
    for (const QStringView line : text.split(QLatin1Char('\n'))) {
        if (isError(line))
            return shown(line).trimmed();
    }
    return QString();
}

bool BoardReply::endsWithPrompt(QStringView text)
{
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak < 0)
        return false;
    const QString last = shown(text.mid(lastBreak + 1));
    return last.size() >= 2 && last.at(0) == QLatin1Char('>') &&
           onlyBlanks(QStringView(last).mid(1));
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
    if (i == digitsFrom || i == text.size())
        return false;
    return onlyBlanks(QStringView(text).mid(i));
}
