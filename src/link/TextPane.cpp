#include "link/TextPane.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {
// Close to the screen's pace: fast enough to look live, slow enough to batch a flood.
constexpr int FlushIntervalMs = 30;
} // namespace

TextPane::TextPane(QPlainTextEdit *view, QObject *parent) : QObject(parent), m_view(view)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(FlushIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &TextPane::flush);
    connect(m_view, &QPlainTextEdit::textChanged, this, &TextPane::takeUserEdit);
}

void TextPane::append(const QString &text)
{
    m_model.append(text);
    m_pending.append(text);
    schedule();
}

void TextPane::append(QChar c)
{
    m_model.append(c);
    m_pending.append(c);
    schedule();
}

void TextPane::setText(const QString &text)
{
    m_model = text;
    m_pending = text;
    m_replace = true;
    schedule();
}

void TextPane::schedule()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void TextPane::flush()
{
    m_flushTimer.stop();
    if (!m_replace && m_pending.isEmpty())
        return;
    m_updating = true;
    if (m_replace) {
        m_view->setPlainText(m_pending);
    } else {
        QScrollBar *bar = m_view->verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum();
        QTextCursor cursor(m_view->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(m_pending);
        if (atEnd)
            bar->setValue(bar->maximum());
    }
    m_updating = false;
    m_pending.clear();
    m_replace = false;
}

void TextPane::takeUserEdit()
{
    if (m_updating)
        return;
    // The user typed into or cut from the pane: what they see becomes the text.
    flush();
    m_model = m_view->toPlainText();
}
