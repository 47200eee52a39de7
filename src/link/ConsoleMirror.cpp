#include "link/ConsoleMirror.h"

#include "link/UpdatePacer.h"
#include "ui/DisplayLines.h"
#include "ui/TextArea.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <utility>

namespace
{
constexpr unsigned char BEL = 7;
constexpr unsigned char BS = 8;
constexpr unsigned char TAB = 9;
constexpr unsigned char LF = 10;
constexpr unsigned char VT = 11;
constexpr unsigned char FF = 12;
constexpr unsigned char CR = 13;
constexpr unsigned char CAN = 24;
constexpr unsigned char SUB = 26;
constexpr unsigned char ESC = 27;
constexpr unsigned char DEL = 127;
constexpr int TabStop = 8;
// A terminal stops a move at its right margin; the console's lines have none, so a count
// stops here, and what one sequence costs stays bounded.
constexpr int MaxCount = 9999;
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
    m_text = m_view->toPlainText().toLatin1();
    m_shown = m_text.size();
    findLineStart();
    m_column = lineSize();
    m_view->setSource(this);
}

void ConsoleMirror::show(unsigned char byte)
{
    if (m_escape != Escape::None && continueEscape(byte))
        return;
    if (byte < ' ')
        control(byte);
    else if (byte != DEL)
        put(byte);
}

void ConsoleMirror::control(unsigned char byte)
{
    switch (byte) {
    case ESC:
        m_escape = Escape::Started;
        return;
    case BS:
        moveLeft(1);
        return;
    case TAB:
        moveRight(TabStop - m_column % TabStop);
        return;
    case CR:
        moveLeft(m_column);
        return;
    case LF:
    case VT:
    case FF:
        lineFeed();
        return;
    default: // BEL and the rest show nothing
        return;
    }
}

bool ConsoleMirror::continueEscape(unsigned char byte)
{
    if (m_escape == Escape::String || m_escape == Escape::StringEscape)
        return continueString(byte);
    if (byte >= 0x80) {
        // No byte of a sequence: the sequence ends, left out, and the byte shows.
        m_escape = Escape::None;
        return false;
    }
    if (byte < ' ') {
        if (byte == CAN || byte == SUB)
            m_escape = Escape::None;
        else
            control(byte);
        return true;
    }
    if (byte == DEL)
        return true;
    switch (m_escape) {
    case Escape::Started:
        if (byte == '[') {
            m_escape = Escape::Csi;
            m_plain = true;
            m_parameter = 0;
            return true;
        }
        if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
            m_escape = Escape::String;
            return true;
        }
        [[fallthrough]];
    case Escape::Intermediate:
        // Intermediate bytes, then the final one.
        m_escape = byte < '0' ? Escape::Intermediate : Escape::None;
        return true;
    default:
        break;
    }
    if (byte >= '@') {
        m_escape = Escape::None;
        if (m_plain)
            applySequence(byte);
        return true;
    }
    if (byte < '0') {
        m_escape = Escape::CsiIntermediate;
        m_plain = false;
    } else if (m_escape == Escape::CsiIntermediate || byte > '9') {
        // A parameter after an intermediate, a second parameter or a private one: left out
        // up to its final byte.
        m_plain = false;
    } else {
        m_parameter = std::min(MaxCount, m_parameter * 10 + (byte - '0'));
    }
    return true;
}

bool ConsoleMirror::continueString(unsigned char byte)
{
    if (m_escape == Escape::StringEscape) {
        if (byte == '\\') {
            m_escape = Escape::None;
            return true;
        }
        // The string ends, and the ESC begins a sequence of its own.
        m_escape = Escape::Started;
        return continueEscape(byte);
    }
    switch (byte) {
    case BEL:
    case CAN:
    case SUB:
        m_escape = Escape::None;
        return true;
    case ESC:
        m_escape = Escape::StringEscape;
        return true;
    case CR:
    case LF:
        m_escape = Escape::None;
        return false;
    default:
        return true;
    }
}

void ConsoleMirror::applySequence(unsigned char final)
{
    switch (final) {
    case 'C':
        moveRight(std::max(1, m_parameter));
        return;
    case 'D':
        moveLeft(std::max(1, m_parameter));
        return;
    case 'K':
        erase(m_parameter);
        return;
    default: // left out
        return;
    }
}

void ConsoleMirror::erase(int part)
{
    const qint64 cursor = m_lineStart + m_column;
    switch (part) {
    case 0:
        truncate(cursor);
        return;
    case 1:
        // The cell under the cursor too.
        blank(m_lineStart, std::min<qint64>(cursor + 1, m_text.size()));
        dropBlanksAfterCursor();
        return;
    case 2:
        truncate(cursor);
        blank(m_lineStart, cursor);
        return;
    default:
        return;
    }
}

void ConsoleMirror::blank(qint64 from, qint64 to)
{
    from = std::max(from, m_blankTo);
    qint64 first = -1;
    bool lines = false;
    for (qint64 i = from; i < to; ++i) {
        char &c = m_text[i];
        if (c == ' ')
            continue;
        lines = lines || isLineEnd(c);
        c = ' ';
        if (first < 0)
            first = i;
    }
    m_blankTo = std::max(m_blankTo, to);
    if (first >= 0)
        changedFrom(first, lines);
}

void ConsoleMirror::dropBlanksAfterCursor()
{
    qint64 end = m_text.size();
    while (end > m_lineStart + m_column && m_text.at(end - 1) == ' ')
        --end;
    truncate(end);
}

void ConsoleMirror::put(unsigned char c)
{
    const char byte = char(c);
    const qint64 at = m_lineStart + m_column;
    if (at < m_blankTo && byte != ' ')
        m_blankTo = at;
    if (at < m_text.size()) {
        const char old = std::exchange(m_text[at], byte);
        changedFrom(at, isLineEnd(old) || isLineEnd(byte));
    } else {
        m_text.append(byte);
        m_pacer->request();
    }
    ++m_column;
}

void ConsoleMirror::moveLeft(qint64 count)
{
    m_column = std::max<qint64>(0, m_column - count);
    dropBlanksAfterCursor();
    m_caretMoved = true;
    m_pacer->request();
}

void ConsoleMirror::moveRight(qint64 count)
{
    // Beyond the end the cursor stands on empty cells, which a later character leaves blank.
    m_column += count;
    if (m_column > lineSize())
        m_text.append(QByteArray(m_column - lineSize(), ' '));
    m_caretMoved = true;
    m_pacer->request();
}

void ConsoleMirror::lineFeed()
{
    m_text.append('\n');
    m_lineStart = m_blankTo = m_text.size();
    m_column = 0;
    m_pacer->request();
}

void ConsoleMirror::truncate(qint64 size)
{
    if (size >= m_text.size())
        return;
    m_text.truncate(size);
    m_blankTo = std::min(m_blankTo, size);
    if (size < m_shown) {
        m_changedFrom = m_changedFrom < 0 ? size : std::min(m_changedFrom, size);
        m_shown = size;
    }
    changedFrom(size, true);
}

void ConsoleMirror::changedFrom(qint64 position, bool lines)
{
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

void ConsoleMirror::findLineStart()
{
    m_lineStart = m_blankTo = m_text.lastIndexOf('\n') + 1;
}

void ConsoleMirror::setText(const QString &text)
{
    m_text = text.toLatin1();
    m_marks = {0};
    m_indexed = 0;
    m_lines = 0;
    m_block = -1;
    // Shown from its start, as any text that is not shown yet.
    m_shown = 0;
    m_changedFrom = 0;
    findLineStart();
    m_column = lineSize();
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
        m_column = 0;
        return;
    }
    // The board's cursor as far from the line's end as before.
    const qint64 tail = lineSize() - m_column;
    const QByteArray bytes = text.toLatin1();
    m_text.replace(from, to - from, bytes);
    m_shown += bytes.size() - (to - from);
    changedFrom(from, true);
    findLineStart();
    m_column = std::max<qint64>(0, lineSize() - tail);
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
    m_shown = m_text.size() - m_shown > budget ? m_shown + budget : m_text.size();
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
    m_view->setCaretPosition(m_lineStart + m_column);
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
    QString text = QString::fromLatin1(m_text);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

bool ConsoleMirror::lineEnd(qint64 start, qint64 *end, qint64 *next) const
{
    const char *text = m_text.constData();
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
    result.text = QString::fromLatin1(m_text.constData() + result.start, end - result.start);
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
