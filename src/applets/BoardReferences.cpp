#include "applets/BoardReferences.h"

#include "app/Window1.h"
#include "applets/BoardPictures.h"
#include "ui/Canvas.h"

#include <QCursor>
#include <QPixmap>
#include <QTableWidget>

BoardReferences::BoardReferences(Window1 &window) : QObject(&window), m_window(window)
{
    // The window is not open yet, so each picture is looked up once, here.
    if (auto *canvas = m_window.ctl<Canvas>(QStringLiteral("Canvas1")))
        canvas->setBackdrop(QPixmap::fromImage(BoardPictures::velmora1e2()));
    if (auto *canvas = m_window.ctl<Canvas>(QStringLiteral("Canvas2")))
        canvas->setBackdrop(QPixmap::fromImage(BoardPictures::J9pinoutx()));

    for (int n = 1; n <= MarkerCount; ++n)
        m_markers.append(m_window.ctl<QWidget>(QStringLiteral("Oval%1").arg(n)));

    auto *table = m_window.ctl<QTableWidget>(QStringLiteral("Listbox2"));
    connect(table, &QTableWidget::cellClicked, this, [this, table](int row, int column) {
        // Qt's click carries no position; take the pointer's place within the cell.
        const QPoint inView = table->viewport()->mapFromGlobal(QCursor::pos());
        const QPoint inCell =
            inView - table->visualRect(table->model()->index(row, column)).topLeft();
        Listbox2_CellClick(row, column, inCell.x(), inCell.y());
    });
}

bool BoardReferences::Listbox2_CellClick(int row, int, int, int)
{
    for (QWidget *marker : qAsConst(m_markers))
        marker->setVisible(false);
    if (row >= 0 && row < m_markers.size())
        m_markers.at(row)->setVisible(true);
    return false;
}
