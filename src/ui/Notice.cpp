/*
 * Opens warning boxes without waiting for an answer; the object name show() sets is what
 * withdraw() later finds them by.
 */
#include "ui/Notice.h"

#include <QMessageBox>

void Notice::show(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
    box->setObjectName(QLatin1String(name));
    // No pointer is kept, so closing the box must also free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void Notice::withdraw(QWidget *parent, const char *name)
{
    const QList<QMessageBox *> boxes =
        parent->findChildren<QMessageBox *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    for (QMessageBox *box : boxes)
        box->close();
}
