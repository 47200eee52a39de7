#include "link/ConsoleMirror.h"

#include "link/DisplayLines.h"
#include "link/UpdatePacer.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <climits>

namespace
{
// Removes a soft break at the end, where `cursor` is.
void dropSoftBreak(QTextCursor &cursor)
{
    if (!DisplayLines::softBreakBefore(cursor.document(), cursor.position()))
        return;
    cursor.setPosition(cursor.position() - 2, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
} // namespace

ConsoleMirror::ConsoleMirror(QPlainTextEdit *view, QObject *parent)
    : QObject(parent), m_view(view), m_pacer(new UpdatePacer([this] { pacedFlush(); }, this))
{
    connect(m_view, &QPlainTextEdit::textChanged, this, &ConsoleMirror::onTextChanged);
}

void ConsoleMirror::append(QChar c)
{
    if (m_edits.isEmpty() || m_edits.last().kind != Edit::Append)
        m_edits.append({Edit::Append, QString(), 0});
    m_edits.last().text.append(c);
    m_pacer->request();
}

void ConsoleMirror::backspace(int caret)
{
    // The caret set by an earlier backspace is overruled by this one.
    if (!m_edits.isEmpty() && m_edits.last().kind == Edit::Caret)
        m_edits.removeLast();
    Edit *last = m_edits.isEmpty() ? nullptr : &m_edits.last();
    if (last && (last->kind == Edit::Append || last->kind == Edit::Replace) &&
        !last->text.isEmpty())
        last->text.chop(1);
    else if (last && last->kind == Edit::Chop)
        ++last->count;
    else if (!last || last->kind != Edit::Replace) // an emptied text stays empty
        m_edits.append({Edit::Chop, QString(), 1});
    m_edits.append({Edit::Caret, QString(), caret});
    m_pacer->request();
}

void ConsoleMirror::setText(const QString &text)
{
    m_edits.clear();
    m_edits.append({Edit::Replace, text, 0});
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
    if (m_edits.isEmpty())
        return true;
    m_updating = true;
    QScrollBar *bar = m_view->verticalScrollBar();
    bool atEnd = bar->value() == bar->maximum();
    QTextDocument *document = m_view->document();
    int done = 0;
    for (; done < m_edits.size() && budget > 0; ++done) {
        Edit &edit = m_edits[done];
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        switch (edit.kind) {
        case Edit::Append:
        case Edit::Replace: {
            const QString part = edit.text.left(budget);
            DisplayLines::Tail tail;
            if (edit.kind == Edit::Replace) {
                m_view->setPlainText(DisplayLines::shown(part, tail));
                atEnd = true;
            } else {
                tail = DisplayLines::tailOf(document);
                cursor.insertText(DisplayLines::shown(part, tail));
            }
            budget -= int(part.size());
            if (part.size() < edit.text.size()) {
                // The rest of the text follows in the next slice.
                edit.kind = Edit::Append;
                edit.text.remove(0, part.size());
                budget = 0;
                --done;
            }
            break;
        }
        case Edit::Chop:
            // A soft break is the display's, not a character of the console: the one before
            // a removed character goes with it, so that the next one continues the line.
            for (int i = 0; i < edit.count && cursor.position() > 0; ++i) {
                dropSoftBreak(cursor);
                cursor.setPosition(cursor.position() - 1, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                dropSoftBreak(cursor);
            }
            break;
        case Edit::Caret: {
            QTextCursor caret = m_view->textCursor();
            caret.setPosition(qBound(0, edit.count, cursor.position()));
            m_view->setTextCursor(caret);
            break;
        }
        }
    }
    m_edits.remove(0, done);
    if (atEnd)
        bar->setValue(bar->maximum());
    m_updating = false;
    m_pacer->served();
    return m_edits.isEmpty();
}

QString ConsoleMirror::text()
{
    flush();
    return DisplayLines::textOf(m_view->document());
}

void ConsoleMirror::onTextChanged()
{
    if (m_updating || m_edits.isEmpty())
        return;
    // Emptied by someone else: what was collected came before and goes with the rest.
    if (m_view->document()->isEmpty())
        m_edits.clear();
}
