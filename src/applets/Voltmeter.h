#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class NameResolver;
class Session;

// The "Voltmeter" group: reads one analog pin over and over. Each tick of `Timer10` shows the
// answer to the request sent one tick earlier, as the board's text and as a bar of 33 steps per
// volt, then sends the next request.
class Voltmeter : public QObject
{
    Q_OBJECT
  public:
    explicit Voltmeter(Session &session);

    void VoltScan1_Action();
    void Timer10_Action();

    // The bar's value as the reading gives it, also above the bar's maximum or below zero; the
    // bar itself can only show the clamped value. Kept on the bar as this dynamic property too.
    int barValue() const { return m_barValue; }
    static constexpr const char *RawValueProperty = "rawValue";

  private:
    // Everything the applet uses is found first, and a miss stops the program.
    Voltmeter(Session &session, NameResolver &&names);

    Session &m_session;
    QComboBox *m_pin;
    QPushButton *m_scan;
    QLineEdit *m_text;
    QProgressBar *m_bar;
    QTimer *m_timer;
    int m_barValue = 0;
    // The pin text the last word about left-out characters was about.
    QString m_toldPin;
};
