#pragma once

#include <QObject>
#include <QString>

class LineFields;
class QCheckBox;
class QComboBox;
class QLineEdit;
class NameResolver;
class QTimer;
class Session;

// The SPI group: one direct-mode line sets up the three pins, exchanges one byte and prints the
// byte received in hexadecimal. The answer is awaited by the pin readback's `Timer4`, which
// hands it back through `showAnswer`.
class SpiApplet : public QObject
{
    Q_OBJECT
  public:
    explicit SpiApplet(Session &session);

    void SPIme1_Action();
    // The pin readback's answer for the awaited SPI byte, shown as the board printed it.
    void showAnswer(const QString &field);

  private:
    // Everything the applet uses is found first, and a miss stops the program.
    SpiApplet(Session &session, NameResolver &&names);
    // The line "Send" writes, without its line feed: each field's text as it may go into a
    // board line, with what had to be left out of it kept in `fields`.
    QString exchangeLine(LineFields &fields) const;

    Session &m_session;
    QComboBox *m_rx;
    QComboBox *m_tx;
    QComboBox *m_clk;
    QComboBox *m_rate;
    QComboBox *m_mode;
    QCheckBox *m_openCollector;
    QLineEdit *m_byte;
    QLineEdit *m_answer;
    QTimer *m_timer4 = nullptr;
};
