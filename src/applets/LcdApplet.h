#pragma once

#include "applets/LineSequencer.h"

#include <QObject>

class QLineEdit;
class NameResolver;
class Session;

// The "LCD Applet" group: types a program that drives a character LCD on pins 1 to 10 over an
// 8-bit bus, runs it, and answers its LINE INPUT with the text of `LCDLine`. `Timer8` paces the
// lines; `AppLCDstate` says which one comes next.
class LcdApplet : public QObject
{
    Q_OBJECT
  public:
    explicit LcdApplet(Session &session);

    void BevelButton0x112_Action();
    void Timer8_Action();

    // The step that sends the user's text in answer to the program's input request.
    static constexpr int TextStep = 37;

  private:
    // Everything the applet uses is found first, and a miss stops the program.
    LcdApplet(Session &session, NameResolver &&names);

    Session &m_session;
    QLineEdit *m_line;
    LineSequencer m_sequencer;
};
