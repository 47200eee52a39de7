#include "link/TextPane.h"

#include "link/DisplayLines.h"
#include "link/UpdatePacer.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <climits>

TextPane::TextPane(QPlainTextEdit *view, QObject *parent)
    : QObject(parent), m_view(view), m_pacer(new UpdatePacer([this] { pacedFlush(); }, this))
{
    // The program's appends are not the user's edits; undoing them would drop received text.
    m_view->document()->setUndoRedoEnabled(false);
    m_view->installEventFilter(this);
    connect(m_view, &QPlainTextEdit::textChanged, this, &TextPane::takeUserEdit);
}

void TextPane::append(const QString &text)
{
    m_model.append(text);
    changed();
}

void TextPane::append(QLatin1String text)
{
    m_model.append(text);
    changed();
}

void TextPane::setText(const QString &text)
{
    m_model = text;
    m_shown = 0;
    m_replace = true;
    changed();
}

void TextPane::changed()
{
    // A hidden pane is caught up when it is shown.
    if (!m_idleWhileHidden || m_view->isVisible())
        m_pacer->request();
}

void TextPane::flush()
{
    catchUp(INT_MAX);
}

void TextPane::pacedFlush()
{
    if (m_idleWhileHidden && !m_view->isVisible())
        return;
    // A flood shows in slices, so that the buttons still answer while the widget catches up.
    if (!catchUp(UpdatePacer::SliceChars))
        m_pacer->continueSoon();
}

bool TextPane::catchUp(int budget)
{
    if (!m_replace && m_shown == m_model.size())
        return true;
    m_updating = true;
    QScrollBar *bar = m_view->verticalScrollBar();
    const bool atEnd = m_replace || bar->value() == bar->maximum();
    const int count = int(qMin<qsizetype>(budget, m_model.size() - m_shown));
    DisplayLines::Tail tail;
    if (!m_replace)
        tail = DisplayLines::tailOf(m_view->document());
    const QString text = DisplayLines::shown(QStringView(m_model).mid(m_shown, count), tail);
    if (m_replace) {
        m_view->setPlainText(text);
    } else {
        QTextCursor cursor(m_view->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    if (atEnd)
        bar->setValue(bar->maximum());
    m_updating = false;
    m_shown += count;
    m_replace = false;
    m_pacer->served();
    return m_shown == m_model.size();
}

bool TextPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show && m_idleWhileHidden)
        m_pacer->request();
    return QObject::eventFilter(watched, event);
}

void TextPane::takeUserEdit()
{
    if (m_updating)
        return;
    // The user typed into or cut from the pane: what they see becomes the text, with whatever
    // had not been shown yet added at its end first.
    flush();
    m_model = DisplayLines::textOf(m_view->document());
    m_shown = int(m_model.size());
}
