#pragma once

#include "applets/LineSequencer.h"

#include <QObject>

class NameResolver;
class Session;

// The "Ode to Joy" group: types a program that plays 65 notes from DATA lines on the board's
// audio output, then runs it. `Timer11` ticks from start-up and does nothing until "Play" sets
// `appOde2Joystate` to the first line.
class TuneApplet : public QObject
{
    Q_OBJECT
  public:
    explicit TuneApplet(Session &session);

    void BevelButton0x1111_Action();
    void Timer11_Action();

    // The state of the last step, which sends "RUN".
    static constexpr int RunStep = 900;

  private:
    // Everything the applet uses is found first, and a miss stops the program.
    TuneApplet(Session &session, NameResolver &&names);

    LineSequencer m_sequencer;
};
