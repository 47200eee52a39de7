/*
 * Painting and outside callers both get the picture through backdrop(), which runs the source and
 * keeps its result until a new source is set.
 */
#include "ui/Canvas.h"

#include <QPainter>

void Canvas::setBackdropSource(std::function<QPixmap()> source)
{
    m_source = std::move(source);
    m_backdrop = QPixmap();
    update();
}

const QPixmap &Canvas::backdrop() const
{
    if (m_source) {
        m_backdrop = m_source();
        // A null picture counts as a result too: the source is not run again.
        m_source = nullptr;
    }
    return m_backdrop;
}

void Canvas::paintEvent(QPaintEvent *)
{
    const QPixmap &picture = backdrop();
    if (picture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, picture);
}
