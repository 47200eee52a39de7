#pragma once

#include "link/Platform.h"
#include "ui/ControlDesign.h"
#include "ui/ControlRegistry.h"
#include "ui/CreationEntry.h"

#include <QHash>
#include <QMainWindow>
#include <QSerialPort>
#include <QVector>

#include <memory>

class Backdrops;
class QComboBox;
class QMenuBar;
class QTimer;
class SerialLink;
class Session;
class TabPanel;

// The main window: its 423 controls in their creation order, the shell's own handlers, and the
// session that the features share (its state, the serial link, the receive buffer). The features
// live in their own classes, get the session and find the controls they use by name, once, when
// they are made (NameResolver).
class Window1 : public QMainWindow, public ControlRegistry
{
    Q_OBJECT
  public:
    static constexpr int DesignWidth = 853;
    static constexpr int DesignHeight = 733;

    // How the window is made: all at once, or the window with the page shown first made and
    // shown before the rest, which follows right after the first paint (or before the first
    // press or key, should one come sooner), so that the window shows in about half the time.
    enum class Making { AtOnce, ShownPageFirst };

    explicit Window1(Platform &platform, Making making = Making::AtOnce, QWidget *parent = nullptr);
    ~Window1() override;

    // Whether every control, the session and the features are there.
    bool isComplete() const { return m_session != nullptr; }
    // Makes what is still to be made; nothing once the window is complete.
    void complete();

    Session &session() const { return *m_session; }
    Platform &platform() const { return m_platform; }
    QWidget *content() const { return m_content; }

    QObject *control(const QString &name) const override { return m_controls.value(name); }
    template <class T> T *ctl(const QString &name) const
    {
        return qobject_cast<T *>(control(name));
    }
    QTimer *timer(const QString &name) const;
    SerialLink *serial() const { return m_serial; }
    TabPanel *tabPanel() const { return m_tabPanel; }
    // Controls in creation order.
    const QVector<QObject *> &controlsInOrder() const { return m_order; }
    const ControlDesign *designOf(const QString &name) const;

    // The ports listed when the window opened; row i of the port list is entry i.
    const QVector<Platform::PortInfo> &portList() const { return m_ports; }

    // Shows the application's menu bar above the content, which keeps its design size.
    void attachMenuBar(QMenuBar *bar);

    void Event_Open();
    void Event_Close();
    void ExitButton_Action();
    bool Label1_MouseDown(int x, int y);
    bool Label2_MouseDown(int x, int y);
    bool Label23_MouseDown(int x, int y);
    void OpenSerial_Action();

    // The object name of the box that says a port could not be opened, so it can be found.
    static constexpr const char *OpenFailedNotice = "OpenFailedNotice";
    // The box that says the open port failed (the board went away) and was closed.
    static constexpr const char *PortFailedNotice = "PortFailedNotice";

  protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Layout();
    // Makes the controls of the creation order that lie on one of `tabs` and are not made yet.
    void CreateControls(std::initializer_list<int> tabs);
    void restoreTabOrder();
    void finishMaking();
    void bindShellHandlers();
    void relayout();
    QWidget *parentForTab(int tab) const;
    QString openFailureText(const Platform::PortInfo &port) const;
    void portFailed(QSerialPort::SerialPortError error, const QString &reason,
                    const QStringList &stopped);

    Platform &m_platform;
    QWidget *m_content = nullptr;
    TabPanel *m_tabPanel = nullptr;
    SerialLink *m_serial = nullptr;
    QHash<QString, QObject *> m_controls;
    QVector<QObject *> m_order;
    QHash<QString, ControlDesign> m_designs;
    QHash<QString, ControlKind> m_kinds;
    QHash<QString, int> m_tabs;
    unsigned m_designsRead = 0;             // bit n: the designs of tab n
    std::unique_ptr<Backdrops> m_backdrops; // while controls are being made
    bool m_toComplete = false;
    Session *m_session = nullptr; // a child, so that the features are found among the window's
    QVector<Platform::PortInfo> m_ports;
    Platform::PortInfo m_openedPort; // the port the last successful Open opened
    bool m_closing = false;
    // The shell's own controls, found once when the window is made.
    QComboBox *m_selectSerial = nullptr;
    QVector<QWidget *> m_needingPorts; // disabled when no port is listed
    QVector<QTimer *> m_stoppedAtOpen;
};
