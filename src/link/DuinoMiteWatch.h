#pragma once

#include <QObject>
#include <QPair>
#include <QVector>

class QTimer;
class Session;

// Every 5 seconds until it has happened, looks for a DuinoMite's banner in the receive buffer;
// a DuinoMite answers more slowly, so once one is seen the answer and pacing timers get longer
// periods for the rest of the run, and the watch stops.
class DuinoMiteWatch : public QObject
{
    Q_OBJECT
  public:
    explicit DuinoMiteWatch(Session &session);

    void Timer100_Action();

  private:
    Session &m_session;
    QTimer *m_watch;
    // The timers a DuinoMite's banner slows down, each with its factor.
    QVector<QPair<QTimer *, int>> m_stretches;
    bool m_stretched = false;
};
