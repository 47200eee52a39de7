#pragma once

#include <QApplication>
#include <QDateTime>
#include <memory>

class MenuBar1;
class Platform;
class Window1;

// The application object: the Fusion style, the menu bar, the one main window and the
// build moment.
class App : public QApplication
{
    Q_OBJECT
  public:
    // The layout was drawn at 72 dpi, where a point is a pixel; must run before the
    // application object exists.
    static void prepareEnvironment();
    // The Fusion style, the font that stands for "System" and the threads the raster engine
    // shares its larger fills out to.
    static void applyLook(QApplication &app);

    App(int &argc, char **argv, Platform &platform);
    ~App() override;

    // The moment the program was built; the same in every run of one build.
    static QDateTime BuildDate();

    int run();
    Window1 *mainWindow() const { return m_window.get(); }
    MenuBar1 *menuBar() const { return m_menuBar; }

  private:
    std::unique_ptr<Window1> m_window;
    MenuBar1 *m_menuBar = nullptr;
};
