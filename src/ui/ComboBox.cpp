#include "ui/ComboBox.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace
{
// One completer stands in for every box while its edit field is handed over: it is only there
// to be seen, and is taken off again at once. A completer of its own per box costs a model and
// its hookup each, for nothing.
QCompleter *standInCompleter()
{
    static QPointer<QCompleter> completer;
    if (!completer)
        completer = new QCompleter(QCoreApplication::instance());
    return completer;
}
} // namespace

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
    edit->setCompleter(standInCompleter());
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
