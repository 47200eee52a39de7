/*
 * Draws a line by covering its bounding box with a widget and keeping both ends relative to that
 * box, whose corner is the painter's origin.
 */
#include "ui/LineWidget.h"

#include <QPainter>

LineWidget::LineWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::setEnds(QPoint a, QPoint b)
{
    const QRect box = QRect(a, b).normalized().adjusted(0, 0, 1, 1);
    m_a = a - box.topLeft();
    m_b = b - box.topLeft();
    setGeometry(box);
    update();
}

void LineWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(m_a, m_b);
}
