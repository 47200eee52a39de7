#include "ui/TextArea.h"

#include <QKeyEvent>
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
    shown->replace(end, end, text);
    refreshFrom(changed);
}

QString TextArea::toPlainText()
{
    QString text;
    if (source() == &m_own) {
        // Without the display's own breaks, as the text was given.
        text = m_own.text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    } else {
        text = PaneView::toPlainText();
    }
    return text.replace(QChar::Nbsp, QLatin1Char(' '));
}

void TextArea::keyPressEvent(QKeyEvent *event)
{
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
