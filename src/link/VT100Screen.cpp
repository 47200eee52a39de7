/*
 * Draws into a text image held in the session's state, which the button handler fills with a test
 * pattern and copies to the console. VT100Init must run first: until then the image is empty and
 * VT100ch writes nothing.
 */
#include "link/VT100Screen.h"

#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QPushButton>

VT100Screen::VT100Screen(Session &session, Console &console)
    : QObject(&session), m_session(session), m_console(console)
{
    NameResolver names(session.controls(), QStringLiteral("VT100Screen"));
    connect(names.control<QPushButton>(QStringLiteral("ztest")), &QPushButton::clicked, this,
            &VT100Screen::ztest_Action);
}

void VT100Screen::VT100Init()
{
    QString image;
    image.reserve(ImageLength);
    for (int row = 0; row < Rows; ++row)
        image += QString(Columns, QLatin1Char('_')) + QLatin1Char('\n');
    m_session.state.VT100screen = image;
    m_session.state.VT100x = 0;
    m_session.state.VT100y = 0;
}

void VT100Screen::VT100addline()
{
    QString &image = m_session.state.VT100screen;
    // Drops the top row and adds one at the bottom, so a full image stays at 36 * 81 = 2916
    // characters. The current cell does not move.
    image = image.right(ImageLength - RowLength) + QString(Columns, QLatin1Char('x')) +
            QLatin1Char('\n');
}

void VT100Screen::VT100ch()
{
    QString &image = m_session.state.VT100screen;
    // Rows are 81 characters apart because of the line feed: x = 10, y = 3 is index 253.
    const int cell = m_session.state.VT100y * RowLength + m_session.state.VT100x;
    // A cell outside the image is written nowhere.
    if (cell < 0 || cell >= image.size())
        return;
    image[cell] = QLatin1Char('!');
}

void VT100Screen::ztest_Action()
{
    VT100Init();
    VT100addline();
    VT100ch();
    m_session.state.VT100x = 10;
    VT100ch();
    m_session.state.VT100y = 3;
    VT100ch();
    m_console.mirror()->setText(m_session.state.VT100screen);
}
