/*
 * Paints a rectangle or ellipse that fills the widget, from a colour and border whose setters
 * schedule the repaint.
 */
#include "ui/ShapeWidget.h"

#include <QPainter>

ShapeWidget::ShapeWidget(Shape shape, QWidget *parent) : QWidget(parent), m_shape(shape)
{
    // An oval lets mouse events through to what lies beneath it; a rectangle receives them itself.
    setAttribute(Qt::WA_TransparentForMouseEvents, shape == Shape::Oval);
    if (shape == Shape::Oval) {
        m_fill = 0xFF0000;
        m_borderWidth = 0;
    }
}

void ShapeWidget::setFillColor(unsigned rgb)
{
    if (m_fill == rgb)
        return;
    m_fill = rgb;
    update();
}

void ShapeWidget::setBorder(unsigned rgb, int width)
{
    m_border = rgb;
    m_borderWidth = width;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_shape == Shape::Oval);
    p.setBrush(QColor::fromRgb(m_fill));
    if (m_borderWidth > 0)
        p.setPen(QPen(QColor::fromRgb(m_border), m_borderWidth));
    else
        p.setPen(Qt::NoPen);
    // A pen is centred on the outline, so moving in by half its width keeps the border inside the
    // widget: width 3 gives 1.5.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_shape == Shape::Oval)
        p.drawEllipse(r);
    else
        p.drawRect(r);
}
