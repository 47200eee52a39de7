#pragma once

#include <QString>
#include <functional>
#include <vector>

class QTimer;
class Session;

// Types a short program into the board one line per tick of a repeating timer. The step to take
// next lives in a state property of the window; the start sets it to 1, and the tick that finds
// `Finished` stops the timer. Nothing waits for the board's echo or prompt.
class LineSequencer
{
  public:
    struct Step {
        int state;
        QString line;
        int next;
    };
    // Gives the line a step writes; lets a step send a text known only at that tick.
    using LineFor = std::function<QString(const Step &step)>;

    static constexpr int Finished = 999;

    LineSequencer(Session &session, QTimer *timer, int &state, std::vector<Step> steps);

    // Starts over from the first step, one full period from now; a stretched period is kept.
    void start();
    // One tick: writes the line of the current step and moves on; a state without a step does
    // nothing.
    void tick(const LineFor &lineFor = {});
    // Ends a run where it stands, as if it had finished: only start() types again. Gives whether
    // lines were still to go. A sequencer never started is left ticking idly.
    bool stop();

  private:
    Session &m_session;
    QTimer *m_timer;
    int &m_state;
    std::vector<Step> m_steps;
};
