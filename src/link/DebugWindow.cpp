#include "link/DebugWindow.h"

#include "link/TextPane.h"
#include "ui/TextArea.h"

#include <QPushButton>

DebugWindow::DebugWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DebugWindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    resize(1121, 562);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    m_buffer = makePane(QStringLiteral("Buffer"), 0);
    m_hex = makePane(QStringLiteral("HexBuffer"), 778);
    connect(makeClearButton(QStringLiteral("BevelButton1"), 778), &QPushButton::clicked, this,
            &DebugWindow::BevelButton1_Action);
    connect(makeClearButton(QStringLiteral("BevelButton2"), 23), &QPushButton::clicked, this,
            &DebugWindow::BevelButton2_Action);
    m_out = makePane(QStringLiteral("BufferOut"), 389);
    connect(makeClearButton(QStringLiteral("BevelButton3"), 389), &QPushButton::clicked, this,
            &DebugWindow::BevelButton3_Action);
    m_hex->view()->setMinimumWidth(0);
    m_hex->view()->resize(343, 536);
}

TextPane *DebugWindow::makePane(const QString &name, int left)
{
    auto *view = new TextArea(this);
    view->setObjectName(name);
    view->setGeometry(left, 26, 377, 536);
    return new TextPane(view, view);
}

QPushButton *DebugWindow::makeClearButton(const QString &name, int left)
{
    auto *button = new QPushButton(QStringLiteral("CLR"), this);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, 0, 60, 22);
    return button;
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
