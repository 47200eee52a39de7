/*
 * Builds a window of three text panes side by side, each with a button that clears it. Received
 * bytes are appended once to a shared store, and bytesStored() then tells the text and the
 * hexadecimal pane to catch up from it. The third pane stands apart from that store, and the two
 * static helpers format the entries for single bytes and typed keys.
 */
#include "link/DebugWindow.h"

#include "link/ReceivePane.h"
#include "link/TextPane.h"
#include "ui/PaneView.h"
#include "ui/TextArea.h"

#include <QPushButton>

namespace
{
const char HexDigits[] = "0123456789ABCDEF";
} // namespace

DebugWindow::DebugWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DebugWindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // The panes fill this exactly: the last one ends at 778 + 343 = 1121, and all end at 26 + 536
    // = 562.
    resize(1121, 562);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    m_buffer = makeReceivePane(QStringLiteral("Buffer"), 0, 377);
    m_hex = makeReceivePane(QStringLiteral("HexBuffer"), 778, 343);
    // The button numbers don't follow the panes' order: 1 clears the hexadecimal pane on the
    // right, 2 the text on the left.
    connect(makeClearButton(QStringLiteral("BevelButton1"), 778), &QPushButton::clicked, this,
            &DebugWindow::BevelButton1_Action);
    connect(makeClearButton(QStringLiteral("BevelButton2"), 23), &QPushButton::clicked, this,
            &DebugWindow::BevelButton2_Action);
    auto *out = new TextArea(this);
    out->setObjectName(QStringLiteral("BufferOut"));
    // Qt holds setGeometry() to the minimum size, so the minimum is lowered first.
    out->setMinimumWidth(0);
    out->setGeometry(389, 26, 377, 536);
    m_out = new TextPane(out, out);
    m_out->setIdleWhileHidden(true);
    connect(makeClearButton(QStringLiteral("BevelButton3"), 389), &QPushButton::clicked, this,
            &DebugWindow::BevelButton3_Action);
}

ReceivePane *DebugWindow::makeReceivePane(const QString &name, int left, int width)
{
    auto *view = new PaneView(this);
    view->setObjectName(name);
    view->setGeometry(left, 26, width, 536);
    // The object name picks the kind, so a renamed hexadecimal pane would show plain text.
    const auto kind = name == QLatin1String("HexBuffer") ? ReceivePane::Hex : ReceivePane::Text;
    return new ReceivePane(kind, m_received, view, view);
}

void DebugWindow::bytesStored()
{
    m_buffer->bytesAdded();
    m_hex->bytesAdded();
}

QPushButton *DebugWindow::makeClearButton(const QString &name, int left)
{
    auto *button = new QPushButton(QStringLiteral("CLR"), this);
    button->setObjectName(name);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, 0, 60, 22);
    return button;
}

int DebugWindow::hexEntry(unsigned char byte, char *out)
{
    int n = 0;
    if (byte >= 16)
        out[n++] = HexDigits[byte >> 4];
    // The low digit is written even for 0, so an entry has at least one digit.
    out[n++] = HexDigits[byte & 15];
    out[n++] = ' ';
    return n;
}

QString DebugWindow::keyEntry(const QString &keyText, unsigned char firstByte)
{
    char hex[3];
    const int n = hexEntry(firstByte, hex) - 1; // without its blank
    // The digits carry no terminating null, hence the explicit length; "A" with byte 65 gives "A
    // 41" and a CR.
    return keyText + QLatin1Char(' ') + QLatin1String(hex, n) + QLatin1Char('\r');
}

void DebugWindow::BevelButton1_Action()
{
    m_hex->clear();
}

void DebugWindow::BevelButton2_Action()
{
    m_buffer->clear();
}

void DebugWindow::BevelButton3_Action()
{
    m_out->clear();
}
