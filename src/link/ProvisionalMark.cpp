#include "link/ProvisionalMark.h"

#include "link/ConsoleMirror.h"
#include "ui/TextArea.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

ProvisionalMark::ProvisionalMark(TextArea *area, ConsoleMirror *mirror)
    : QWidget(area->viewport()), m_area(area), m_mirror(mirror)
{
    setObjectName(QStringLiteral("ProvisionalMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // The text under it moves with the view.
    area->viewport()->installEventFilter(this);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
}

void ProvisionalMark::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ProvisionalMark::place()
{
    if (m_text.isEmpty()) {
        hide();
        return;
    }
    m_mirror->flush();
    const QRect cursor = m_area->cursorRect(m_mirror->cursorPosition());
    if (!cursor.isValid()) {
        hide(); // the cursor's line is scrolled out of view
        return;
    }
    setFont(m_area->font());
    const int width = fontMetrics().horizontalAdvance(m_text) + 2;
    setGeometry(cursor.left(), cursor.top(), width, cursor.height());
    show();
    raise();
}

void ProvisionalMark::paintEvent(QPaintEvent *)
{
    // Over whatever the cursor stands on, in a shade that tells it apart from the board's text.
    QPainter painter(this);
    const QPalette &palette = m_area->palette();
    painter.fillRect(rect(), palette.color(QPalette::Base));
    painter.setPen(palette.color(QPalette::PlaceholderText));
    painter.setFont(font());
    painter.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter.drawLine(1, height() - 1, width() - 1, height() - 1);
}

bool ProvisionalMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Resize && !m_text.isEmpty())
        place();
    return QWidget::eventFilter(watched, event);
}
