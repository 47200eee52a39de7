/*
 * Passes a mouse press on to QLabel only when no handler takes it, whichever the button.
 */
#include "ui/LinkLabel.h"

#include <QMouseEvent>

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_mouseDown && m_mouseDown(p.x(), p.y())) {
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}
