#pragma once

#include <QByteArray>
#include <QString>

// What the board prints in answer to a command of the "Utility" tab's file side, as a terminal
// shows it (read through BoardReply): the answer to the drive command, to the listing command
// or its key, and whatever the board prints outside the XMODEM blocks of a transfer (the echo of
// the command, an error line, a receiver's start requests). Carriage returns are left out, and
// only the tail is kept, so that a board that floods the line costs nothing more.
//
// The ticks of Timer5 see an answer arrive. A fixed number of ticks would cut a long answer, or
// give a slow board's answer to whatever comes next; so the answer is over at the first tick
// that finds the board's prompt at its end, or finds that nothing came since the tick before. A
// board that has not begun to answer, or has ended a line and not begun the next (a drive that
// takes its time to refuse), gets a number of ticks before it counts as silent.
class BoardAnswer
{
  public:
    // Ticks a board may take to begin its answer, or its next line.
    static constexpr int SilentTicks = 20;

    // A command has just been written: its answer starts now.
    void begin();
    // Bytes of the answer, as the utility route received them.
    void take(unsigned char byte);
    void take(const unsigned char *bytes, int count);
    // Called once per tick; true when the answer has ended.
    bool endsAtTick();

    // The first line the board prints when it refuses a command or stops ("Error: Cannot find
    // file"), as a terminal shows it and trimmed; "" when there is none.
    QString errorLine() const;
    // The last byte taken, -1 when there is none.
    int last() const { return m_text.isEmpty() ? -1 : static_cast<unsigned char>(m_text.back()); }
    // The bytes since the last line break are one or more `c` and nothing else.
    bool lastLineIsOnly(char c) const { return !m_mixed && m_run > 0 && m_runOf == c; }

  private:
    // The text kept lies after the start of the answer: its first line may have lost its
    // start, and what is left of a line could read like the start of one.
    QByteArray whole() const;

    QByteArray m_text;
    bool m_headCut = false;
    char m_runOf = 0;
    int m_run = 0;
    bool m_mixed = false;
    qint64 m_size = 0; // bytes taken, carriage returns too
    qint64 m_sizeAtTick = 0;
    int m_quietTicks = 0;
};
