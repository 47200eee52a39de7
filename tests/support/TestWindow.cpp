/*
 * Brings up a main window against a simulated board and drives its controls for the tests. The
 * constructor styles the application, puts the board's line in the port list, then shows the
 * window and waits until it is complete before the port is opened.
 */
#include "TestWindow.h"

#include "app/App.h"
#include "link/DebugWindow.h"
#include "ui/TabPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

void TestWindow::prepareApplication()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    App::applyLook(*qApp);
}

TestWindow::TestWindow(bool openPort, Window1::Making making)
{
    prepareApplication();
    m_platform.ports = {{QStringLiteral("sim"), m_board.slavePath()}};
    m_window = std::make_unique<Window1>(m_platform, making);
    m_window->show();
    // Made in two, the window completes after its first paint.
    if (!QTest::qWaitFor([this] { return m_window->isComplete(); }, 10000))
        qWarning("The window was not completed after its first paint.");
    if (openPort) {
        m_window->OpenSerial_Action();
        QTest::qWait(10);
    }
}

TestWindow::~TestWindow()
{
    // Destroys the window while the platform and the board it was built on still exist.
    m_window.reset();
}

QTimer *TestWindow::timer(const QString &name)
{
    return m_window->timer(name);
}

ReceivePane *TestWindow::receiveBuffer()
{
    return m_window->session().receiveBuffer();
}

void TestWindow::showPage(int index)
{
    m_window->tabPanel()->setCurrentIndex(index);
}

void TestWindow::click(const QString &buttonName)
{
    auto *button = m_window->ctl<QAbstractButton>(buttonName);
    Q_ASSERT(button);
    button->click();
}
