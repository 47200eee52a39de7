#include "link/TextPane.h"

#include "link/UpdatePacer.h"
#include "ui/TextArea.h"

#include <QEvent>
#include <QScrollBar>

#include <climits>

TextPane::TextPane(TextArea *view, QObject *parent)
    : QObject(parent), m_view(view), m_pacer(new UpdatePacer([this] { pacedFlush(); }, this))
{
    m_view->installEventFilter(this);
    connect(m_view, &PaneView::edited, this, &TextPane::takeUserEdit);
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

void TextPane::chop(qsizetype count)
{
    m_model.chop(count);
    // The widget shows no less than it did: it is drawn afresh.
    if (m_shown > m_model.size()) {
        m_shown = 0;
        m_replace = true;
    }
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
    QScrollBar *bar = m_view->verticalScrollBar();
    const bool atEnd = m_replace || bar->value() == bar->maximum();
    const int count = int(qMin<qsizetype>(budget, m_model.size() - m_shown));
    // A CR and an LF are a line break each, also when they come as a pair.
    QString text = m_model.mid(m_shown, count);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (m_replace)
        m_view->setPlainText(text);
    else
        m_view->appendRaw(text);
    if (atEnd)
        bar->setValue(bar->maximum());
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
    // The user typed into or cut from the pane: what they see becomes the text, with whatever
    // had not been shown yet added at its end first.
    flush();
    m_model = m_view->toPlainText();
    m_shown = int(m_model.size());
}
