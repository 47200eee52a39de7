#pragma once

#include "SimBoard.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A board on a cable that can be pulled and plugged in again: the program opens one stable
// device path (a link to the pseudo-terminal of the board plugged in now), and every plug-in
// is a fresh simulated board behind the same path, as a USB adapter that comes back.
class SimReplug
{
  public:
    SimReplug();

    QString devicePath() const { return m_dir.filePath(QStringLiteral("ttyBoard")); }
    // A new board behind the path; the old one, if any, is gone.
    SimBoard &plugIn();
    // The board goes away: its end of the line closes.
    void pull();
    SimBoard *board() const { return m_board.get(); }

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<SimBoard> m_board;
};
