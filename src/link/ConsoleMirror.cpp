#include "link/ConsoleMirror.h"

#include "ui/DisplayLines.h"
#include "ui/TextArea.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace
{
// Display lines between two marks: finding a line walks at most this many from a mark.
constexpr int MarkLines = 64;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}
} // namespace

ConsoleMirror::ConsoleMirror(TextArea *view, QObject *parent)
    : QObject(parent), m_view(view), m_pacer(new UpdatePacer([this] { pacedFlush(); }, this))
{
    m_screen.setText(m_view->toPlainText().toLatin1());
    m_shown = m_screen.size();
    m_view->setSource(this);
}

void ConsoleMirror::changedFrom(qint64 position, bool lines)
{
    const qint64 size = m_screen.size();
    if (size < m_shown) {
        m_changedFrom = m_changedFrom < 0 ? size : std::min(m_changedFrom, size);
        m_shown = size;
    }
    if (lines && m_indexed >= position) {
        // The display lines from the first mark at or after the change on are counted again.
        while (m_marks.size() > 1 && m_marks.last() >= position)
            m_marks.removeLast();
        m_indexed = m_marks.last();
        m_lines = qint64(m_marks.size() - 1) * MarkLines;
        m_block = -1;
    }
    if (position < m_shown)
        m_changedFrom = m_changedFrom < 0 ? position : std::min(m_changedFrom, position);
    m_pacer->request();
}

void ConsoleMirror::setText(const QString &text)
{
    m_screen.setText(text.toLatin1());
    m_marks = {0};
    m_indexed = 0;
    m_lines = 0;
    m_block = -1;
    // Shown from its start, as any text that is not shown yet.
    m_shown = 0;
    m_changedFrom = 0;
    m_caretMoved = true;
    m_replaced = true;
    m_pacer->request();
}

void ConsoleMirror::replace(qint64 from, qint64 to, const QString &text)
{
    from = std::clamp<qint64>(from, 0, m_shown);
    to = std::clamp<qint64>(to, from, m_shown);
    // Only the text as a whole is replaced: a cut or a deletion would show a line the board
    // does not hold.
    if (from != 0 || to != m_shown)
        return;
    if (text.isEmpty()) {
        // Emptied: what was not shown yet came before and goes with the rest.
        setText(QString());
        m_shown = 0;
        m_changedFrom = -1;
        m_caretMoved = false;
        m_replaced = false;
        return;
    }
    // The board's cursor as far from the line's end as before.
    const QByteArray bytes = text.toLatin1();
    m_screen.replaceStart(m_shown, bytes);
    m_shown = bytes.size();
    changedFrom(0, true);
}

void ConsoleMirror::flush()
{
    catchUp(LLONG_MAX);
}

void ConsoleMirror::pacedFlush()
{
    // A flood shows in slices, so that the buttons still answer while the console catches up.
    if (!catchUp(UpdatePacer::SliceChars))
        m_pacer->continueSoon();
}

bool ConsoleMirror::catchUp(qint64 budget)
{
    if (!isPending() && !m_caretMoved)
        return true;
    QScrollBar *bar = m_view->verticalScrollBar();
    const bool atEnd = m_replaced || bar->value() == bar->maximum();
    const qint64 from = m_changedFrom >= 0 ? std::min(m_changedFrom, m_shown) : m_shown;
    m_shown = m_screen.size() - m_shown > budget ? m_shown + budget : m_screen.size();
    m_changedFrom = -1;
    m_view->refreshFrom(lineAt(from));
    if (atEnd)
        bar->setValue(bar->maximum());
    if (!isPending() && atEnd)
        placeCaret();
    m_replaced = false;
    m_pacer->served();
    return !isPending();
}

void ConsoleMirror::placeCaret()
{
    // A selection the user is making stays.
    if (m_view->hasSelection())
        return;
    m_view->setCaretPosition(m_screen.cursorPosition());
    m_caretMoved = false;
}

void ConsoleMirror::showCursor()
{
    flush();
    m_view->setCaretPosition(m_view->caretPosition());
    placeCaret();
}

QString ConsoleMirror::text()
{
    flush();
    QString text = QString::fromLatin1(m_screen.bytes());
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

bool ConsoleMirror::lineEnd(qint64 start, qint64 *end, qint64 *next) const
{
    const char *text = m_screen.bytes().constData();
    const qint64 stop = std::min(m_shown, start + DisplayLines::SoftBreakChars);
    for (qint64 i = start; i < stop; ++i) {
        if (isLineEnd(text[i])) {
            *end = i;
            *next = i + 1;
            return true;
        }
    }
    if (stop == start + DisplayLines::SoftBreakChars && stop < m_shown) {
        // A full run goes on on the next line, unless a line end follows it.
        *end = stop;
        *next = isLineEnd(text[stop]) ? stop + 1 : stop;
        return true;
    }
    *end = *next = m_shown;
    return false;
}

void ConsoleMirror::index()
{
    qint64 end;
    qint64 next;
    while (lineEnd(m_indexed, &end, &next)) {
        m_indexed = next;
        if (++m_lines % MarkLines == 0)
            m_marks.append(m_indexed);
    }
}

qint64 ConsoleMirror::lineCount()
{
    index();
    return m_lines + 1;
}

qint64 ConsoleMirror::lineStart(qint64 index)
{
    // The widget reads the lines on screen one after another, from the last one up too: the
    // starts of the lines from the mark before them on are kept.
    const qint64 block = index / MarkLines;
    if (m_block != block) {
        m_block = block;
        m_blockStarts = {m_marks.at(block)};
    }
    qint64 end;
    qint64 next;
    while (m_blockStarts.size() <= index % MarkLines) {
        lineEnd(m_blockStarts.last(), &end, &next);
        m_blockStarts.append(next);
    }
    return m_blockStarts.at(index % MarkLines);
}

LineSource::Line ConsoleMirror::line(qint64 index)
{
    this->index();
    Line result;
    result.start = lineStart(std::clamp<qint64>(index, 0, m_lines));
    qint64 end;
    lineEnd(result.start, &end, &result.next);
    result.text =
        QString::fromLatin1(m_screen.bytes().constData() + result.start, end - result.start);
    return result;
}

qint64 ConsoleMirror::lineAt(qint64 position)
{
    index();
    const auto mark = std::upper_bound(m_marks.cbegin(), m_marks.cend(), position);
    qint64 line = qint64(mark - m_marks.cbegin() - 1) * MarkLines;
    while (line < m_lines && lineStart(line + 1) <= position)
        ++line;
    return line;
}
