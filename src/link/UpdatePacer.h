#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Brings a text widget up to date at a bounded pace. A text widget repaints its whole view for
// any insertion of several lines, a few milliseconds each time however little was added, so a
// board printing without pause must not cost a repaint per read. After a quiet spell the first
// change is shown almost at once (a short gather catches the rest of an answer that arrives in
// pieces); while changes keep coming they are shown at most once per steady interval.
class UpdatePacer : public QObject
{
    Q_OBJECT
  public:
    static constexpr int GatherMs = 15;
    static constexpr int SteadyMs = 400;
    // How much text one update inserts at most (some milliseconds of work); a widget that is
    // further behind catches up over several passes of the event loop.
    static constexpr int SliceChars = 128 * 1024;

    explicit UpdatePacer(std::function<void()> update, QObject *parent = nullptr);

    void request()
    {
        if (!m_timer.isActive())
            arm();
    }
    // The owner brought its widget up to date (paced or not): the interval counts from now.
    void served();
    // The owner is still catching up: the next update comes on the next pass.
    void continueSoon() { m_timer.start(0); }

  private:
    void arm();

    std::function<void()> m_update;
    QTimer m_timer;
    QElapsedTimer m_sinceUpdate;
};
