#pragma once

#include <QString>

// The board's answer to a command line of the file listing or to a transfer's drive command, as
// the ticks of `Timer5` see it arrive. A fixed number of ticks would cut a long answer, or give
// a slow board's answer to whatever comes next; so the answer is over at the first tick that
// finds the board's prompt at its end, or finds that nothing came since the tick before. A
// board that has not begun to answer, or has ended a line and not begun the next (a drive that
// takes its time to refuse), gets a number of ticks before it counts as silent.
class BoardAnswer
{
  public:
    // Ticks a board may take to begin its answer, or its next line.
    static constexpr int SilentTicks = 20;

    // A command has just been written: its answer starts now.
    void begin();
    // One byte of the answer, as the utility route received it.
    void take(unsigned char byte);
    // Called once per tick; true when the answer has ended.
    bool endsAtTick();
    // The board's error line in the answer so far, as shown; "" when it refused nothing.
    QString errorLine() const;

  private:
    // The line being received, since the last line break.
    QString m_line;
    // m_line has lost its start: a line that long is neither a prompt nor an error.
    bool m_lineCut = false;
    bool m_lineBreakSeen = false;
    QString m_error;
    qint64 m_size = 0;
    qint64 m_sizeAtTick = 0;
    int m_quietTicks = 0;
};
