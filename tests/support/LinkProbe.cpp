/*
 * Drives a window in the tests and works out separately what its console ought to show. The first
 * functions find the console by type, send key events straight to the text area and fire timers
 * without waiting. The others are pure functions of bytes and text, so a test can compare their
 * result with what the window holds. consoleAfter() is the largest: a small model of a terminal's
 * last line, with a cursor and a few escape sequences.
 */
#include "LinkProbe.h"

#include "app/Window1.h"
#include "link/Console.h"
#include "link/ConsoleMirror.h"
#include "ui/TextArea.h"

#include <QApplication>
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
    // A terminal's last line with its cursor, after the lines before it.
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    QString head = before.left(lineStart);
    QString line = before.mid(lineStart);
    qsizetype column = line.size();
    const auto put = [&](QChar c) {
        if (column < line.size())
            line[column] = c;
        else
            line += c;
        ++column;
    };
    const auto left = [&](qsizetype count) {
        column = qMax<qsizetype>(0, column - count);
        // Blanks at the end go once the cursor stands before them: "AB " with the cursor at 3,
        // moved left by 1, becomes "AB" with the cursor at 2.
        while (column < line.size() && line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    };

    QByteArray held;     // an escape sequence the line may follow
    QByteArray detected; // the clear-screen sequence seen so far
    for (const char c : bytes) {
        bool taken = false;
        if (!held.isEmpty()) {
            const bool digit = c >= '0' && c <= '9';
            const int count = held.size() > 2 ? held.mid(2).toInt() : 0;
            // After ESC only "[" may follow, then up to three digits.
            if (held.size() == 1 ? c == '[' : digit && held.size() < 5) {
                held += c;
                taken = true;
            } else if (held.size() >= 2 && (c == 'C' || c == 'D' || (c == 'K' && count == 0))) {
                if (c == 'C') {
                    // The cursor may pass the end, and blanks fill the gap: "AB" with the cursor
                    // at 2 and ESC "[3C" gives "AB" and three blanks.
                    column += qMax(1, count);
                    if (column > line.size())
                        line += QString(column - line.size(), QLatin1Char(' '));
                } else if (c == 'D') {
                    left(qMax(1, count));
                } else {
                    line.truncate(column);
                }
                held.clear();
                taken = true;
            } else {
                // Not a sequence the line follows: what was held becomes text, and the current
                // byte is then handled as usual.
                for (const char h : held)
                    put(QChar(uchar(h)));
                held.clear();
            }
        }
        if (!taken) {
            if (c == '\x1b')
                held = QByteArray(1, c);
            else if (c == '\b')
                left(1);
            else if (c == '\r')
                left(column);
            else if (c == '\n') {
                head += line + QLatin1Char('\n');
                line.clear();
                column = 0;
            } else {
                put(QChar(uchar(c)));
            }
        }

        // Tracked apart from `held`, because ESC "[2J" is no line sequence there: its bytes are
        // first put into the line as text, and the match here then wipes them with everything
        // else.
        detected = c == '\x1b' ? QByteArray(1, c) : detected.isEmpty() ? detected : detected + c;
        if (detected == "\x1b[2J" || detected == "\x1b[H") {
            head.clear();
            line.clear();
            column = 0;
            detected.clear();
        } else if (!QByteArray("\x1b[2J").startsWith(detected) &&
                   !QByteArray("\x1b[H").startsWith(detected)) {
            detected.clear();
        }
    }
    QString text = head + line;
    return text.replace(QChar(0xA0), QLatin1Char(' '));
}
