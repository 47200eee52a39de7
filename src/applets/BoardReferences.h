#pragma once

#include <QObject>
#include <QVector>

class Session;
class QWidget;

// The two board reference pages: gives their canvases the board pictures and runs the pin
// locator of the VELMORA1 page, which marks on the picture the J1 pin of the clicked table row.
// Nothing here talks to the board.
class BoardReferences : public QObject
{
    Q_OBJECT
  public:
    static constexpr int MarkerCount = 30;

    explicit BoardReferences(Session &session);

    // Row r (from 0) of `Listbox2` is J1 pin r + 1, marked by `Oval<r + 1>`; only the row
    // matters. Returns false so the list box still selects the row.
    bool Listbox2_CellClick(int row, int column, int x, int y);

  private:
    Session &m_session;
    QVector<QWidget *> m_markers; // Oval1 to Oval30
};
