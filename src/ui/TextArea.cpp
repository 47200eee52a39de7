/*
 * Puts optional handlers in front of PaneView: key, mouse and paste input reaches the base class
 * only when the handler is unset or returns false. Text changes go to whatever source() is at that
 * moment, the area's own text or a feature's, and a refresh follows each replace to bring the view
 * in line. The terminal flag alters Tab handling and the context menu.
 */
#include "ui/TextArea.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

TextArea::TextArea(QWidget *parent) : PaneView(parent)
{
    // The selection shows only while the area has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
    // Set in the body because m_own is not yet constructed while the PaneView base is being built.
    setSource(&m_own);
}

void TextArea::setPlainText(const QString &text)
{
    LineSource *shown = source();
    shown->replace(0, shown->size(), text);
    refresh(true);
}

void TextArea::appendRaw(const QString &text)
{
    if (text.isEmpty())
        return;
    LineSource *shown = source();
    const qint64 end = shown->size();
    // The line that held the last character: a CR there pairs with an LF that comes now.
    const qint64 changed = shown->lineAt(std::max<qint64>(0, end - 1));
    // The line must be looked up before this: with "ab\r" held and "\ncd" coming, end is 3 and
    // position 2 finds the CR's line.
    shown->replace(end, end, text);
    refreshFrom(changed);
}

QString TextArea::toPlainText()
{
    QString text;
    if (source() == &m_own) {
        // Without the display's own breaks, as the text was given.
        text = m_own.text();
        // Pairs go first; the other order would turn "a\r\nb" into "a\n\nb".
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    } else {
        text = PaneView::toPlainText();
    }
    return text.replace(QChar::Nbsp, QLatin1Char(' '));
}

void TextArea::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Tested ahead of m_keyDown, so a handler cannot claim the keys that leave a terminal.
    if (m_terminal && (key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // Calls the base version, as the override refuses to move the focus in a terminal.
        PaneView::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    if (m_keyDown && m_keyDown(event)) {
        event->accept();
        return;
    }
    PaneView::keyPressEvent(event);
}

void TextArea::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_mouseDown && m_mouseDown(p.x(), p.y())) {
        event->accept();
        return;
    }
    PaneView::mousePressEvent(event);
}

void TextArea::insertFromMimeData(const QMimeData *source)
{
    if (m_paste && m_paste(source))
        return;
    PaneView::insertFromMimeData(source);
}

// False makes QWidget pass the Tab on to keyPressEvent.
bool TextArea::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab are keys to type, not a move of the focus.
    if (m_terminal)
        return false;
    return PaneView::focusNextPrevChild(next);
}

void TextArea::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_terminal) {
        PaneView::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(tr("&Copy"), this, &PaneView::copy)->setEnabled(hasSelection());
    menu.addAction(tr("&Paste"), this, &PaneView::paste)->setEnabled(!isReadOnly());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &PaneView::selectAll);
    menu.exec(event->globalPos());
}
