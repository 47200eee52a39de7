#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QPushButton;
class QTimer;
class NameResolver;
class Session;

// The "Blink LED" and "Scroll LEDs" groups: one pin driven high and low by `Timer7`, and two
// direct-mode lines that the board runs by itself to light ten pins in turn.
class LedApplets : public QObject
{
    Q_OBJECT
  public:
    explicit LedApplets(Session &session);

    void BlinkButton12_Action();
    void Timer7_Action();
    void BlinkButton111_Action();
    void BlinkButton13_Action();

  private:
    // Everything the applet uses is found first, and a miss stops the program.
    LedApplets(Session &session, NameResolver &&names);

    Session &m_session;
    QComboBox *m_pin;
    QPushButton *m_blink;
    QTimer *m_timer;
    // The pin text the last word about left-out characters was about.
    QString m_toldPin;
};
