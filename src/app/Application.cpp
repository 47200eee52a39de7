#include "app/Application.h"

#include "app/MenuBar1.h"
#include "app/Window1.h"

#include <QStyleFactory>

void Application::prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
}

void Application::applyLook(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // "System" in the layout is this font: an Arial-metric face keeps captions inside boxes
    // that were drawn for a narrow desktop font.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}

Application::Application(int &argc, char **argv, Platform &platform) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Keldra"));
    applyLook(*this);
    m_menuBar = new MenuBar1;
    m_window = std::make_unique<Window1>(platform);
    m_window->attachMenuBar(m_menuBar);
}

Application::~Application()
{
    m_window.reset();
}

int Application::run()
{
    m_window->show();
    return exec();
}
