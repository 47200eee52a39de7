#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Brings a text widget up to date at a bounded pace. The first request after a quiet spell is
// served on the next pass of the event loop, so an answer to a typed line shows at once; while
// requests keep coming, they are served at most once per interval. A widget repaint costs a few
// milliseconds whatever the amount of new text, so a steady stream costs a few repaints a second
// instead of one per read.
class UpdatePacer : public QObject
{
    Q_OBJECT
  public:
    UpdatePacer(int intervalMs, std::function<void()> update, QObject *parent = nullptr);

    void request()
    {
        if (!m_timer.isActive())
            arm();
    }
    // The owner brought its widget up to date (paced or not): the interval counts from now.
    void served();

  private:
    void arm();
    void fire();

    int m_intervalMs;
    std::function<void()> m_update;
    QTimer m_timer;
    QElapsedTimer m_sinceUpdate;
};
