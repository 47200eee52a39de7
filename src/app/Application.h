#pragma once

#include <QApplication>
#include <memory>

class MenuBar1;
class Platform;
class Window1;

// The application object: the Fusion style, the menu bar and the one main window.
class Application : public QApplication
{
    Q_OBJECT
public:
    // The layout was drawn at 72 dpi, where a point is a pixel; must run before the
    // application object exists.
    static void prepareEnvironment();
    // The Fusion style and the font that stands for "System".
    static void applyLook(QApplication &app);

    Application(int &argc, char **argv, Platform &platform);
    ~Application() override;

    int run();
    Window1 *mainWindow() const { return m_window.get(); }
    MenuBar1 *menuBar() const { return m_menuBar; }

private:
    std::unique_ptr<Window1> m_window;
    MenuBar1 *m_menuBar = nullptr;
};
