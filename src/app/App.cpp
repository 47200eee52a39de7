#include "app/App.h"

#include "app/BuildMoment.h"
#include "app/HeadStart.h"
#include "app/MenuBar1.h"
#include "app/Window1.h"
#include "ui/CompactStyle.h"

#include <QThreadPool>

namespace
{
// Qt's raster engine shares a fill of more than about a hundred lines out over the global
// thread pool, which starts up to one thread per core for it. The window's fills are small
// enough that starting and waking those threads costs more than they save: measured, the
// first paint comes 2 to 4 ms sooner with two of them than with fifteen, and fewer wake-ups
// of idle threads cost less for each repaint too.
constexpr int FillThreads = 2;

// The font configuration is read aside before the application object is made.
int &withFontConfigStarted(int &argc)
{
    HeadStart::fontConfig();
    return argc;
}
} // namespace

void App::prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
}

void App::applyLook(QApplication &app)
{
    QThreadPool::globalInstance()->setMaxThreadCount(FillThreads);
    app.setStyle(new CompactStyle);
    // "System" in the layout is this font: an Arial-metric face keeps captions inside boxes
    // that were drawn for a narrow desktop font.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}

App::App(int &argc, char **argv, Platform &platform)
    : QApplication(withFontConfigStarted(argc), argv)
{
    HeadStart::imagePlugins();
    setApplicationName(QStringLiteral("Keldra"));
    applyLook(*this);
    m_menuBar = new MenuBar1;
    m_window = std::make_unique<Window1>(platform, Window1::Making::ShownPageFirst);
    m_window->attachMenuBar(m_menuBar);
}

QDateTime App::BuildDate()
{
    return QDateTime::fromString(QLatin1String(keldraBuildMoment()), Qt::ISODate);
}

App::~App()
{
    m_window.reset();
    HeadStart::finish();
}

int App::run()
{
    m_window->show();
    return exec();
}
