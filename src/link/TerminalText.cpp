/*
 * Turns a board's byte stream into lines of text, editing only the last line. Each byte goes first
 * to an unfinished escape sequence, if there is one, and otherwise to control() or put(); a
 * finished CSI reaches applySequence(), which moves the cursor or erases. The cursor never stands
 * past the end of the text: moveRight() pads with blanks, and the trimming of blanks stops at the
 * cursor. The watcher hears of edits inside the text, not of plain appends.
 */
#include "link/TerminalText.h"
#include "link/ControlBytes.h"

#include <algorithm>
#include <utility>

namespace
{
using namespace ControlBytes;
constexpr int TabStop = 8;
// A terminal stops a move at its right margin; these lines have none, so a count stops here,
// and what one sequence costs stays bounded.
constexpr int MaxCount = 9999;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}
} // namespace

void TerminalText::take(unsigned char byte)
{
    // A false return means the sequence has just ended without using this byte, which is then
    // handled below like any other.
    if (m_escape != Escape::None && continueEscape(byte))
        return;
    if (byte < ' ')
        control(byte);
    else if (byte != Del)
        put(byte);
}

void TerminalText::feed(QByteArrayView bytes)
{
    for (const char byte : bytes)
        feed(static_cast<unsigned char>(byte));
}

void TerminalText::control(unsigned char byte)
{
    switch (byte) {
    case ESC:
        m_escape = Escape::Started;
        return;
    case BS:
        moveLeft(1);
        return;
    case TAB:
        // From column 10 this moves 8 - 2 = 6 to column 16; from column 16 it moves a full 8.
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

bool TerminalText::continueEscape(unsigned char byte)
{
    if (m_escape == Escape::String || m_escape == Escape::StringEscape)
        return continueString(byte);
    if (byte >= 0x80) {
        // No byte of a sequence: the sequence ends, left out, and the byte shows.
        m_escape = Escape::None;
        return false;
    }
    // ESC goes through control() too, which sets Started again and so begins a new sequence.
    if (byte < ' ') {
        if (byte == CAN || byte == SUB)
            m_escape = Escape::None;
        else
            control(byte);
        return true;
    }
    if (byte == Del)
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
        // In ESC "(" "B" the "(" is below '0' and keeps the sequence open, and the "B" ends it.
        [[fallthrough]];
    case Escape::Intermediate:
        // Intermediate bytes, then the final one.
        m_escape = byte < '0' ? Escape::Intermediate : Escape::None;
        return true;
    default:
        break;
    }
    // Only the two CSI states get this far.
    if (byte >= '@') {
        m_escape = Escape::None;
        if (m_plain)
            applySequence(byte);
        return true;
    }
    if (byte < '0') {
        // m_plain stays false until the next CSI begins, so ESC "[" "1" ";" "5" "C" moves nothing.
        m_escape = Escape::CsiIntermediate;
        m_plain = false;
    } else if (m_escape == Escape::CsiIntermediate || byte > '9') {
        // A parameter after an intermediate, a second parameter or a private one: left out
        // up to its final byte.
        m_plain = false;
    } else {
        // "1" then "2" gives 12. Capping at every digit also keeps the product far from overflow.
        m_parameter = std::min(MaxCount, m_parameter * 10 + (byte - '0'));
    }
    return true;
}

bool TerminalText::continueString(unsigned char byte)
{
    if (m_escape == Escape::StringEscape) {
        if (byte == '\\') {
            m_escape = Escape::None;
            return true;
        }
        // The string ends, and the ESC begins a sequence of its own.
        m_escape = Escape::Started;
        // The state is Started by now, so this call cannot come back into the string branch.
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
        // The byte is handed back so that take() still carries out the line end.
        return false;
    default:
        return true;
    }
}

void TerminalText::applySequence(unsigned char final)
{
    switch (final) {
    case 'C':
        // A missing or zero count moves by one; for "K" below, zero is a choice of its own.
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

void TerminalText::erase(int part)
{
    const qint64 cursor = m_lineStart + m_column;
    switch (part) {
    case 0:
        // Cells before the cursor are kept, blanks included, so the cursor still stands at the end
        // of the text.
        truncate(cursor);
        return;
    case 1:
        // The cell under the cursor too.
        blank(m_lineStart, std::min<qint64>(cursor + 1, m_text.size()));
        dropBlanksAfterCursor();
        return;
    case 2:
        // The cursor keeps its column, so the cells to its left turn into blanks instead of being
        // removed.
        truncate(cursor);
        blank(m_lineStart, cursor);
        return;
    default:
        return;
    }
}

void TerminalText::blank(qint64 from, qint64 to)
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
    // Holds only because callers pass the line's start as `from`: everything before m_blankTo must
    // be blank, or a later erase would skip characters.
    m_blankTo = std::max(m_blankTo, to);
    if (first >= 0)
        changedFrom(first, lines);
}

void TerminalText::dropBlanksAfterCursor()
{
    qint64 end = m_text.size();
    // After "abc", a BS puts the cursor on the "c", a blank overwrites it, and the second BS
    // leaves that blank after the cursor, where it is dropped: "ab".
    while (end > m_lineStart + m_column && m_text.at(end - 1) == ' ')
        --end;
    truncate(end);
}

void TerminalText::put(unsigned char c)
{
    const char byte = char(c);
    const qint64 at = m_lineStart + m_column;
    // A visible character inside the blank stretch ends it there, so that the next erase looks at
    // this cell again.
    if (at < m_blankTo && byte != ' ')
        m_blankTo = at;
    if (at < m_text.size()) {
        const char old = std::exchange(m_text[at], byte);
        changedFrom(at, isLineEnd(old) || isLineEnd(byte));
    } else {
        m_text.append(byte);
    }
    ++m_column;
}

void TerminalText::moveLeft(qint64 count)
{
    // Stops at column 0: a BS never reaches back into the line before.
    m_column = std::max<qint64>(0, m_column - count);
    dropBlanksAfterCursor();
    cursorMoved();
}

void TerminalText::moveRight(qint64 count)
{
    // Beyond the end the cursor stands on empty cells, which a later character leaves blank.
    m_column += count;
    if (m_column > lineSize())
        m_text.append(QByteArray(m_column - lineSize(), ' '));
    cursorMoved();
}

void TerminalText::lineFeed()
{
    // Goes at the end of the text wherever the cursor is, so characters to its right stay on the
    // old line. The new line starts at column 0 even without a CR, and CR LF gives a single break.
    m_text.append('\n');
    m_lineStart = m_blankTo = m_text.size();
    m_column = 0;
}

void TerminalText::truncate(qint64 size)
{
    if (size >= m_text.size())
        return;
    m_text.truncate(size);
    m_blankTo = std::min(m_blankTo, size);
    // The removed part is not searched for line ends, so one is reported as possible.
    changedFrom(size, true);
}

void TerminalText::changedFrom(qint64 position, bool lines)
{
    if (m_watcher)
        m_watcher->changedFrom(position, lines);
}

void TerminalText::cursorMoved()
{
    if (m_watcher)
        m_watcher->cursorMoved();
}

void TerminalText::findLineStart()
{
    // Without any LF lastIndexOf() gives -1, and the line starts at 0. Setting m_blankTo to the
    // line's start claims no blanks, which is right for any text.
    m_lineStart = m_blankTo = m_text.lastIndexOf('\n') + 1;
}

void TerminalText::setText(const QByteArray &text)
{
    // Neither this nor replaceStart() tells the watcher, so a view has to learn of the new text
    // from whoever calls them.
    m_text = text;
    findLineStart();
    m_column = lineSize();
}

void TerminalText::replaceStart(qint64 count, const QByteArray &text)
{
    // With 10 characters in the line and the cursor at column 7 the tail is 3; if the line is 8
    // long afterwards, the cursor goes to column 5. A line shorter than the tail puts it at 0.
    const qint64 tail = lineSize() - m_column;
    m_text.replace(0, count, text);
    findLineStart();
    m_column = std::max<qint64>(0, lineSize() - tail);
}
