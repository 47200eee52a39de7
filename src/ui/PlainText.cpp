/*
 * Keeps a string and the ascending offsets at which its display lines start, and answers line
 * queries from those offsets. An edit changes the string first, then index() rebuilds the offsets
 * from the affected line to the end.
 */
#include "ui/PlainText.h"

#include "ui/DisplayLines.h"

#include <algorithm>

namespace
{
bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}
} // namespace

LineSource::Line PlainText::line(qint64 index)
{
    index = std::clamp<qint64>(index, 0, m_starts.size() - 1);
    Line result;
    result.start = m_starts.at(index);
    result.next = index + 1 < m_starts.size() ? m_starts.at(index + 1) : m_text.size();
    // A line's end characters are not shown; a soft break has none.
    qint64 end = result.next;
    if (end > result.start && isLineEnd(m_text.at(end - 1))) {
        --end;
        if (end > result.start && m_text.at(end) == QLatin1Char('\n') &&
            m_text.at(end - 1) == QLatin1Char('\r'))
            --end;
    }
    result.text = m_text.mid(result.start, end - result.start);
    return result;
}

qint64 PlainText::lineAt(qint64 position)
{
    const auto next = std::upper_bound(m_starts.cbegin(), m_starts.cend(), position);
    return std::max<qint64>(0, next - m_starts.cbegin() - 1);
}

void PlainText::replace(qint64 from, qint64 to, const QString &text)
{
    from = std::clamp<qint64>(from, 0, m_text.size());
    to = std::clamp<qint64>(to, from, m_text.size());
    m_text.replace(from, to - from, text);
    // A CR just before the change may now pair with an LF it brings.
    index(std::max<qint64>(0, from - 1));
}

void PlainText::index(qint64 position)
{
    // Resuming at a kept line start is what lets the run count begin at zero.
    m_starts.resize(lineAt(position) + 1);
    const qint64 size = m_text.size();
    int run = 0;
    for (qint64 i = m_starts.last(); i < size; ++i) {
        const QChar c = m_text.at(i);
        if (isLineEnd(c)) {
            if (c == QLatin1Char('\r') && i + 1 < size && m_text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // A line end that closes the text still opens an empty last line: "a\n" has starts 0
            // and 2.
            m_starts.append(i + 1);
            run = 0;
        } else if (run == DisplayLines::SoftBreakChars) {
            // The character at the break already belongs to the new line, so its run starts at 1.
            m_starts.append(i);
            run = 1;
        } else {
            ++run;
        }
    }
}
