#include "link/ConsoleMirror.h"

#include "link/DisplayLines.h"
#include "link/UpdatePacer.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <climits>
#include <utility>

namespace
{
constexpr unsigned char BS = 8;
constexpr unsigned char LF = 10;
constexpr unsigned char CR = 13;
constexpr unsigned char ESC = 27;
// ESC "[" and a count of up to three digits; a longer count is no sequence the console follows.
constexpr int MaxSequence = 5;
} // namespace

ConsoleMirror::ConsoleMirror(QPlainTextEdit *view, QObject *parent)
    : QObject(parent), m_view(view), m_pacer(new UpdatePacer([this] { pacedFlush(); }, this))
{
    connect(m_view, &QPlainTextEdit::textChanged, this, &ConsoleMirror::onTextChanged);
}

void ConsoleMirror::show(unsigned char byte)
{
    if (!m_escape.isEmpty() && continueEscape(byte))
        return;
    switch (byte) {
    case ESC:
        m_escape = QChar(ESC);
        return;
    case BS:
        moveLeft(1);
        return;
    case CR:
        moveLeft(m_column);
        return;
    case LF:
        lineFeed();
        return;
    default:
        write(QChar(byte));
    }
}

bool ConsoleMirror::continueEscape(unsigned char byte)
{
    if (m_escape.size() == 1) {
        if (byte == '[') {
            m_escape += QLatin1Char('[');
            return true;
        }
    } else if (byte >= '0' && byte <= '9') {
        if (m_escape.size() < MaxSequence) {
            m_escape += QChar(byte);
            return true;
        }
    } else if (applySequence(byte)) {
        m_escape.clear();
        return true;
    }
    // Not one the console follows: what was held shows as text, and the byte goes on as usual.
    const QString held = std::exchange(m_escape, QString());
    for (const QChar c : held)
        write(c);
    return false;
}

bool ConsoleMirror::applySequence(unsigned char final)
{
    const QStringView digits = QStringView(m_escape).mid(2);
    const int count = digits.isEmpty() ? 0 : digits.toInt();
    switch (final) {
    case 'C':
        moveRight(qMax(1, count));
        return true;
    case 'D':
        moveLeft(qMax(1, count));
        return true;
    case 'K':
        if (count != 0) // erasing before the cursor or the whole line is not followed
            return false;
        eraseToEnd();
        return true;
    default:
        return false;
    }
}

void ConsoleMirror::write(QChar c)
{
    if (m_column < m_line.size()) {
        m_line[m_column] = c;
        const int start = pendingLineColumn();
        if (m_column >= start) {
            m_pending[m_pendingLineStart + m_column - start] = c;
        } else {
            // Shown already: it is taken away and shown again with what follows it. Only a
            // last line that is shown in part has a start above 0, so nothing precedes it in
            // m_pending.
            m_pending.prepend(QStringView(m_line).mid(m_column, start - m_column));
            m_cut += start - m_column;
        }
    } else {
        m_line += c;
        m_pending += c;
    }
    ++m_column;
    changed();
}

void ConsoleMirror::moveLeft(int count)
{
    m_column = qMax(0, m_column - count);
    while (m_column < m_line.size() && m_line.endsWith(QLatin1Char(' ')))
        chopLine();
    m_caretMoved = true;
    changed();
}

void ConsoleMirror::moveRight(int count)
{
    // Beyond the end the cursor stands on empty cells, which a later character leaves blank.
    const int column = m_column + count;
    if (column > m_line.size()) {
        const QString blanks(column - m_line.size(), QLatin1Char(' '));
        m_line += blanks;
        m_pending += blanks;
    }
    m_column = column;
    m_caretMoved = true;
    changed();
}

void ConsoleMirror::eraseToEnd()
{
    while (m_line.size() > m_column)
        chopLine();
    changed();
}

void ConsoleMirror::lineFeed()
{
    m_pending += QLatin1Char('\n');
    m_pendingLineStart = int(m_pending.size());
    m_line.clear();
    m_column = 0;
    changed();
}

void ConsoleMirror::chopLine()
{
    if (m_pending.size() > m_pendingLineStart)
        m_pending.chop(1);
    else
        ++m_cut;
    m_line.chop(1);
}

void ConsoleMirror::setText(const QString &text)
{
    m_replace = true;
    m_cut = 0;
    m_pending = text;
    m_pendingLineStart = int(text.lastIndexOf(QLatin1Char('\n')) + 1);
    m_line = text.mid(m_pendingLineStart);
    m_column = int(m_line.size());
    m_caretMoved = true;
    changed();
}

void ConsoleMirror::changed()
{
    m_pacer->request();
}

void ConsoleMirror::flush()
{
    catchUp(INT_MAX);
}

void ConsoleMirror::pacedFlush()
{
    // A flood shows in slices, so that the buttons still answer while the console catches up.
    if (!catchUp(UpdatePacer::SliceChars))
        m_pacer->continueSoon();
}

bool ConsoleMirror::catchUp(int budget)
{
    if (!isPending() && !m_caretMoved)
        return true;
    m_updating = true;
    QScrollBar *bar = m_view->verticalScrollBar();
    bool atEnd = bar->value() == bar->maximum();
    QTextDocument *document = m_view->document();
    const auto take = [this, budget](DisplayLines::Tail &tail) {
        const QString part = m_pending.left(budget);
        m_pending.remove(0, part.size());
        m_pendingLineStart = qMax(0, m_pendingLineStart - int(part.size()));
        return DisplayLines::shown(part, tail);
    };
    if (m_replace) {
        DisplayLines::Tail tail;
        m_view->setPlainText(take(tail));
        m_replace = false;
        atEnd = true;
    } else {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        if (m_cut > 0) {
            int from = positionBeforeEnd(m_cut);
            // A soft break is the display's, not a character of the console: one that would
            // end the text goes too, so that the next character continues the line.
            if (DisplayLines::softBreakBefore(document, from))
                from -= 2;
            cursor.setPosition(from, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            m_cut = 0;
        }
        if (!m_pending.isEmpty()) {
            DisplayLines::Tail tail = DisplayLines::tailOf(document);
            cursor.insertText(take(tail));
        }
    }
    if (!isPending() && atEnd)
        placeCaret();
    if (atEnd)
        bar->setValue(bar->maximum());
    m_updating = false;
    m_pacer->served();
    return !isPending();
}

int ConsoleMirror::positionBeforeEnd(int count) const
{
    const QTextDocument *document = m_view->document();
    int position = document->characterCount() - 1;
    for (int i = 0; i < count && position > 0; ++i) {
        if (DisplayLines::softBreakBefore(document, position))
            position -= 2;
        --position;
    }
    return qMax(0, position);
}

void ConsoleMirror::placeCaret()
{
    // A selection the user is making stays.
    QTextCursor caret = m_view->textCursor();
    if (caret.hasSelection())
        return;
    caret.setPosition(positionBeforeEnd(int(m_line.size()) - m_column));
    m_view->setTextCursor(caret);
    m_caretMoved = false;
}

void ConsoleMirror::showCursor()
{
    flush();
    QTextCursor caret = m_view->textCursor();
    caret.clearSelection();
    m_view->setTextCursor(caret);
    m_updating = true;
    placeCaret();
    m_updating = false;
}

QString ConsoleMirror::text()
{
    flush();
    return DisplayLines::textOf(m_view->document());
}

void ConsoleMirror::onTextChanged()
{
    if (m_updating)
        return;
    QTextDocument *document = m_view->document();
    if (document->isEmpty()) {
        // Emptied by someone else: what was collected came before and goes with the rest.
        m_replace = false;
        m_cut = 0;
        m_pending.clear();
        m_pendingLineStart = 0;
        m_line.clear();
        m_column = 0;
        return;
    }
    if (m_replace)
        return; // the replacement still to come overrules the change
    // Changed by someone else: the last line is what they left, and then what is still to come.
    const QString shown = DisplayLines::textOf(document);
    const QString shownLine = shown.mid(shown.lastIndexOf(QLatin1Char('\n')) + 1);
    m_cut = qMin(m_cut, int(shownLine.size()));
    if (m_pendingLineStart > 0)
        return; // the last line is still to come whole
    const int tail = int(m_line.size()) - m_column;
    m_line = shownLine.left(shownLine.size() - m_cut) + m_pending;
    m_column = qMax(0, int(m_line.size()) - tail);
}
