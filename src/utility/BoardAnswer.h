#pragma once

#include <QString>

// The board's answer to a command line of the file listing, as the ticks of `Timer5` see it
// arrive. A fixed number of ticks would cut a long answer, or give a slow board's answer to
// whatever comes next; so the answer is over at the first tick that finds the board's prompt
// at its end, or finds that nothing came since the tick before. A board that has not begun to
// answer gets a number of ticks before it counts as silent.
class BoardAnswer
{
  public:
    // Ticks a board may take to begin its answer.
    static constexpr int SilentTicks = 20;

    // A command has just been written: its answer starts now.
    void begin();
    // One byte of the answer, as the utility route received it.
    void take(unsigned char byte);
    // Called once per tick; true when the answer has ended.
    bool endsAtTick();

  private:
    // Enough of the answer's end to see the prompt.
    QString m_tail;
    qint64 m_size = 0;
    qint64 m_sizeAtTick = 0;
    int m_silentTicks = 0;
};
