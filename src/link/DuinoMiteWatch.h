#pragma once

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVector>

class QTimer;
class ReceivePane;
class Session;

// Every 5 seconds until it has happened, looks for a DuinoMite's banner in the receive buffer;
// a DuinoMite answers more slowly, so once one is seen the answer and pacing timers get longer
// periods for the rest of the run, and the watch stops. Each look reads only what came since
// the last one, and the end of that, so that a banner split between two looks is found and a
// long session costs a tick no more than a fresh one.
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
    QPointer<ReceivePane> m_received;
    // The receive buffer's characters looked at so far and unchanged since: none of them holds
    // a whole banner.
    qint64 m_looked = 0;
};
