#pragma once

#include <QObject>
#include <QString>

class LineFields;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class TextArea;
class NameResolver;
class Session;

// The "Serial 1 Applet" and "Serial 2 Applet" groups: terminals on the board's own ports COM1:
// and COM2:, reached only through lines typed into the board's console. A read empties the
// receive buffer, asks the board to print what its port holds, and the port's copy timer
// (`Timer6`, `Timer9`) cuts the echo and prompt off the answer into the terminal pane.
class BoardTerminals : public QObject
{
    Q_OBJECT
  public:
    explicit BoardTerminals(Session &session);

    void OpenSerial1_Action() { OpenSerial_Action(m_com1); }
    void Send1_Action() { Send_Action(m_com1); }
    void Ser1Get1_Action() { SerGet_Action(m_com1); }
    bool Serial1Term_MouseDown(int x, int y) { return SerialTerm_MouseDown(m_com1, x, y); }
    void ClearScrollbackButton112_Action() { ClearScrollback_Action(m_com1); }
    void Timer6_Action() { CopyTimer_Action(m_com1); }

    void OpenSerial2_Action() { OpenSerial_Action(m_com2); }
    void Send2_Action() { Send_Action(m_com2); }
    void Ser2Get1_Action() { SerGet_Action(m_com2); }
    bool Serial2Term_MouseDown(int x, int y) { return SerialTerm_MouseDown(m_com2, x, y); }
    void ClearScrollbackButton111_Action() { ClearScrollback_Action(m_com2); }
    void Timer9_Action() { CopyTimer_Action(m_com2); }

    // The board lines of port 1 or 2, without their line feed, each field's text as it may go
    // into a board line: the baud rate and buffer size by their digits only.
    QString openLine(int port) const;
    QString sendLine(int port) const;
    static QString closeLine(int port);
    static QString getLine(int port);
    static QString clickLine(int port);

    // A text as the body of a BASIC string literal that prints exactly that text: each double
    // quote is closed off and joined back in as CHR$(34), and CR and LF are left out.
    static QString quoted(const QString &text);

  private:
    struct Port {
        int number = 0;
        QPushButton *open = nullptr;
        QComboBox *baud = nullptr;
        QLineEdit *bufferSize = nullptr;
        QPushButton *flowControl = nullptr;   // COM1: only
        QPushButton *openCollector = nullptr; // COM1: only
        QLineEdit *send = nullptr;
        TextArea *term = nullptr;
        QTimer *timer = nullptr;
        // The echo, line break included, in front of the answer the copy timer waits for.
        int echoLength = 0;
    };

    static Port makePort(NameResolver &names, int number, const QString &timerName);
    const Port &port(int number) const { return number == 1 ? m_com1 : m_com2; }
    // The same lines, with what had to be left out of the fields kept in `fields`.
    QString openLine(int number, LineFields &fields) const;
    QString sendLine(int number, LineFields &fields) const;

    void OpenSerial_Action(Port &port);
    void Send_Action(Port &port);
    void SerGet_Action(Port &port);
    bool SerialTerm_MouseDown(Port &port, int x, int y);
    void ClearScrollback_Action(Port &port);
    void CopyTimer_Action(Port &port);

    Session &m_session;
    Port m_com1;
    Port m_com2;
};
