#pragma once

#include "FakePlatform.h"
#include "SimBoard.h"
#include "app/Window1.h"
#include "link/ReceivePane.h"
#include "link/Session.h"

#include <memory>

class QTimer;

// A main window talking to a simulated board over a pseudo-terminal: the port list holds the
// board's line, and the window is shown with the port opened, as a user would leave it.
class TestWindow
{
  public:
    // Applies the program's look (style, font) once per test process.
    static void prepareApplication();

    explicit TestWindow(bool openPort = true, Window1::Making making = Window1::Making::AtOnce);
    ~TestWindow();

    Window1 &window() { return *m_window; }
    Window1 *operator->() { return m_window.get(); }
    Session &session() { return m_window->session(); }
    SimBoard &board() { return m_board; }
    FakePlatform &platform() { return m_platform; }

    template <class T> T *ctl(const QString &name) { return m_window->ctl<T>(name); }
    QTimer *timer(const QString &name);
    ReceivePane *receiveBuffer();
    void showPage(int index);
    void click(const QString &buttonName);

  private:
    FakePlatform m_platform;
    SimBoard m_board;
    std::unique_ptr<Window1> m_window;
};
