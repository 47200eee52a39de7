#pragma once

#include <QString>

class QWidget;

// A word to the user in a box of its own. Not modal: the board keeps being served while the
// box is up. The name is the box's object name, so that it can be found.
namespace Notice
{
void show(QWidget *parent, const char *name, const QString &text);
// Closes the boxes of that name, for a word that no longer holds (a wait that has ended).
void withdraw(QWidget *parent, const char *name);
} // namespace Notice
