#include "ui/ComboBox.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>

void ComboBox::setFirstFont(const QFont &font)
{
    m_firstFont = true;
    setFont(font);
    m_firstFont = false;
}

void ComboBox::makeEditableWithoutCompleter()
{
    auto *edit = new QLineEdit(this);
    edit->setPalette(palette());
    // An edit field that has a completer keeps setLineEdit() from making its default one.
    edit->setCompleter(new QCompleter(edit));
    setLineEdit(edit);
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    setCompleter(nullptr);
}

void ComboBox::changeEvent(QEvent *event)
{
    // A box just made has no size hint to forget and no edit field to place yet.
    if (m_firstFont && event->type() == QEvent::FontChange) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}
