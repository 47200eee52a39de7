/*
 * Feeds two canvases their pictures through callbacks and turns a click in the pin table into one
 * visible marker. The constructor looks the controls up once and connects them. After that a click
 * runs through the lambda into the handler, which works on the stored marker list alone.
 */
#include "applets/BoardReferences.h"

#include "applets/BoardPictures.h"
#include "link/Session.h"
#include "ui/Canvas.h"
#include "ui/NameResolver.h"

#include <QCursor>
#include <QPixmap>
#include <QTableWidget>

BoardReferences::BoardReferences(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("BoardReferences"));
    auto *velmora = names.control<Canvas>(QStringLiteral("Canvas1"));
    auto *pinout = names.control<Canvas>(QStringLiteral("Canvas2"));
    // Appended in number order, so index r holds Oval<r + 1>: row 0 finds Oval1, row 29 finds
    // Oval30.
    for (int n = 1; n <= MarkerCount; ++n)
        m_markers.append(names.control<QWidget>(QStringLiteral("Oval%1").arg(n)));
    auto *table = names.control<QTableWidget>(QStringLiteral("Listbox2"));
    names.finish();

    // Each picture is read when its page first needs it, and kept.
    velmora->setBackdropSource([] { return QPixmap::fromImage(BoardPictures::velmora1e2()); });
    pinout->setBackdropSource([] { return QPixmap::fromImage(BoardPictures::J9pinoutx()); });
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
    // Hiding them all first leaves at most one marker showing, and none when the row has no
    // marker.
    for (QWidget *marker : qAsConst(m_markers))
        marker->setVisible(false);
    if (row >= 0 && row < m_markers.size())
        m_markers.at(row)->setVisible(true);
    return false;
}
