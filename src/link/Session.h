#pragma once

#include "link/BoardLine.h"
#include "link/WindowState.h"

#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QStringList>

#include <functional>
#include <vector>

class ControlRegistry;
class DebugWindow;
class Platform;
class QTimer;
class QWidget;
class ReceivePane;
class SerialLink;

// What the features of the main window share, and all they get of it: the serial link, the
// receive buffer (the traffic window's `Buffer` pane), the window's state, the controls and
// timers by name, the computer, and the one way to ask the board something and wait for its
// answer. The features are its children.
class Session : public QObject
{
    Q_OBJECT
  public:
    Session(SerialLink &serial, const ControlRegistry &controls, Platform &platform,
            QWidget &noticeParent, QObject *parent = nullptr);
    ~Session() override;

    WindowState state;

    SerialLink &serial() const { return m_serial; }
    const ControlRegistry &controls() const { return m_controls; }
    Platform &platform() const { return m_platform; }

    // The traffic window, made hidden on first use.
    DebugWindow *trafficWindow();
    bool hasTrafficWindow() const { return !m_trafficWindow.isNull(); }
    ReceivePane *receiveBuffer();

    // Writes one board command line: the text and its terminator.
    void writeLine(const QString &text, BoardLine::End end = BoardLine::End::CarriageReturn);
    // A line whose answer is read from the receive buffer: the buffer is emptied, then the
    // line is written, so the buffer holds nothing from before it. Nothing is read from the
    // port before the handler that calls this returns, so the echo and the answer all land in
    // the emptied buffer. An empty text writes nothing and only empties the buffer.
    void sendAfresh(const QString &text, BoardLine::End end = BoardLine::End::CarriageReturn);
    // The answer wait: sendAfresh(), then the timer that reads the answer is started; start()
    // without a period, so a period the DuinoMite slowdown stretched stays stretched.
    void awaitAnswer(const QString &text, QTimer *timer,
                     BoardLine::End end = BoardLine::End::CarriageReturn);

    // A word to the user in a box of its own over the main window (Notice).
    void tellUser(const char *noticeName, const QString &text);
    // Takes back a word that no longer holds.
    void withdrawNotice(const char *noticeName);

    // Something whose ticks write to the board, stopped when the port fails, so that it does not
    // go on by itself with whatever board is opened next: `stop` stops it and gives whether it
    // was running; `what` names it for the user. It lives as long as `owner`.
    void stopWhenPortFails(QObject *owner, const QString &what, std::function<bool()> stop);

  signals:
    // The port failed and closed (SerialLink::closedByError); what ticked against the board
    // has been stopped, and `stopped` names what was running.
    void portFailed(QSerialPort::SerialPortError error, const QString &reason,
                    const QStringList &stopped);

  private:
    struct Stopper {
        QPointer<QObject> owner;
        QString what;
        std::function<bool()> stop;
    };
    void onPortFailure(QSerialPort::SerialPortError error, const QString &reason);

    SerialLink &m_serial;
    const ControlRegistry &m_controls;
    Platform &m_platform;
    QWidget &m_noticeParent;
    QPointer<DebugWindow> m_trafficWindow;
    std::vector<Stopper> m_stoppers;
};
