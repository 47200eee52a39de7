#pragma once

#include <QHash>
#include <QString>

class SimBoard;

// The board's pins as "PRINT PIN(n)" reads them: what the pin answers depends on the function
// its last SETPIN gave it, as on a real board. An input reads its level, an analog input its
// voltage, a frequency, period or counting input its count, an output the level last driven;
// pin 0 reads the firmware jumper. A test sets the outside world and reads the commands off
// the wire; the board still echoes and prompts as usual.
class SimPins
{
  public:
    // Takes over the board's answer hook for the pin reads; every other line goes on as before.
    explicit SimPins(SimBoard &board);

    // The level a digital input sees; for pin 0 the firmware jumper.
    void setLevel(int pin, int level) { m_levels.insert(pin, level); }
    // What an analog or counting input reads, as the board prints it ("3.25", "1200").
    void setReading(int pin, const QString &number) { m_readings.insert(pin, number); }
    // An answer printed whatever the pin's function, for answers no real pin gives ("1abc").
    void setAnswer(int pin, const QString &text) { m_answers.insert(pin, text); }

    // The line the board prints for "PRINT PIN(pin)" now.
    QString answerFor(int pin) const;

  private:
    SimBoard &m_board;
    QHash<int, int> m_levels;
    QHash<int, QString> m_readings;
    QHash<int, QString> m_answers;
};
