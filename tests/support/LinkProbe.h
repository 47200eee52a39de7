#pragma once

#include <QByteArray>
#include <QString>

class Console;
class QKeyEvent;
class QTimer;
class Window1;

// What the link tests look at and do: the console's text as the user sees it once it is up to
// date, typed keys as the toolkit reports them, and timer ticks on demand.
namespace LinkProbe
{
Console *console(Window1 &window);
// The console's text with everything received so far shown.
QString consoleText(Window1 &window);
// Sends the key event the toolkit would send for a key with this text and these modifiers.
void type(Window1 &window, int key, Qt::KeyboardModifiers modifiers, const QString &text);
// Types printable text key by key.
void typeText(Window1 &window, const QString &text);
// Types keys: characters as they are, {L} {R} {U} {H} {E} {D} {B} the keys Left, Right, Up,
// Home, End, Delete and Backspace, and CR Return.
void typeScript(Window1 &window, const QString &script);
// One tick of a timer, through its own signal.
void tick(QTimer *timer);

// The hex pane's entries for these bytes, written out by hand: "4F 4B A " for "OK\n".
QString hexEntries(const QByteArray &bytes);
// The bytes as the receive buffer keeps them: one character each, without CR.
QString stored(const QByteArray &bytes);
// What a console that shows `before` shows after these bytes arrive, no echo being due: what a
// plain terminal shows (PlainTerminal), emptied by ESC "[" "2" "J" and ESC "[" "H" as the
// console's clear-screen detector sees them.
QString consoleAfter(const QString &before, const QByteArray &bytes);
} // namespace LinkProbe
