#include "LinkProbe.h"

#include "PlainTerminal.h"

#include "app/Window1.h"
#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "ui/TextArea.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QTimer>

Console *LinkProbe::console(Window1 &window)
{
    return window.findChild<Console *>();
}

QString LinkProbe::consoleText(Window1 &window)
{
    return console(window)->mirror()->text();
}

void LinkProbe::type(Window1 &window, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    auto *area = window.ctl<TextArea>(QStringLiteral("TextArea1"));
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(area, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(area, &release);
}

void LinkProbe::typeText(Window1 &window, const QString &text)
{
    for (const QChar c : text) {
        // Qt's key codes for letters are those of the capitals, so "c" and "C" both give Key_C,
        // and the case survives only in the event's text.
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        type(window, key, Qt::NoModifier, QString(c));
    }
}

void LinkProbe::typeScript(Window1 &window, const QString &script)
{
    static const QHash<QChar, int> keys = {
        {'L', Qt::Key_Left}, {'R', Qt::Key_Right},  {'U', Qt::Key_Up},       {'H', Qt::Key_Home},
        {'E', Qt::Key_End},  {'D', Qt::Key_Delete}, {'B', Qt::Key_Backspace}};
    for (int i = 0; i < script.size(); ++i) {
        if (script.at(i) == '{' && i + 2 < script.size() && script.at(i + 2) == '}') {
            const int key = keys.value(script.at(i + 1));
            type(window, key, Qt::NoModifier, key == Qt::Key_Backspace ? "\b" : "");
            i += 2;
        } else if (script.at(i) == '\r') {
            type(window, Qt::Key_Return, Qt::NoModifier, "\r");
        } else {
            typeText(window, script.at(i));
        }
    }
}

void LinkProbe::tick(QTimer *timer)
{
    // QTimer::timeout is a private signal that other code cannot emit directly, so it is invoked
    // by name.
    QMetaObject::invokeMethod(timer, "timeout");
}

QString LinkProbe::hexEntries(const QByteArray &bytes)
{
    QString hex;
    for (const char c : bytes) {
        // The cast to uchar keeps bytes above 7F from turning negative. Digits are not padded: 0A
        // gives "A ".
        if (c != '\r')
            hex += QString::number(uchar(c), 16).toUpper() + QLatin1Char(' ');
    }
    return hex;
}

QString LinkProbe::stored(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        if (c != '\r')
            text += QChar(uchar(c));
    }
    return text;
}

QString LinkProbe::consoleAfter(const QString &before, const QByteArray &bytes)
{
    PlainTerminal terminal(before);
    QByteArray detected; // the clear-screen sequence seen so far
    for (const char c : bytes) {
        terminal.feed(c);
        detected = c == '\x1b' ? QByteArray(1, c) : detected.isEmpty() ? detected : detected + c;
        if (detected == "\x1b[2J" || detected == "\x1b[H") {
            terminal.clear();
            detected.clear();
        } else if (!QByteArray("\x1b[2J").startsWith(detected) &&
                   !QByteArray("\x1b[H").startsWith(detected)) {
            detected.clear();
        }
    }
    return terminal.text();
}
