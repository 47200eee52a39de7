#include "ui/QuietScrollBar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

bool QuietScrollBar::event(QEvent *event)
{
    const bool handled = QScrollBar::event(event);
    // The style fills every pixel of the bar, so a change of its handle need not repaint the
    // frame, the page and the window beneath it first. Set once the style has polished it,
    // which clears it.
    if (event->type() == QEvent::Polish)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

QuietScrollBar::Look QuietScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    look.handle =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.atMinimum = value() == minimum();
    look.atMaximum = value() == maximum();
    return look;
}

void QuietScrollBar::sliderChange(SliderChange change)
{
    if (change == SliderOrientationChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    // Looked at once the owner is done: a range that grows and a value that follows it to the
    // end pass through a state that looks different and is never shown.
    if (m_checkDue)
        return;
    m_checkDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkDue = false;
            const Look now = look();
            if (!(now == m_shown)) {
                m_shown = now;
                update();
            }
        },
        Qt::QueuedConnection);
}
