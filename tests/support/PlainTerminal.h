#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a plain terminal with no local echo shows for what a board sent, written down as a
// terminal's rules rather than as the console keeps its text, to hold the console against:
// lines of cells and a cursor in the last one. A printable byte (and every byte from 0xA0 up)
// is a character in the cell under the cursor, which moves on; BS and ESC "[" n "D" move the
// cursor left, ESC "[" n "C" right (beyond the line's end over empty cells, which show as
// blanks), TAB to the next column of eight, CR to the line's start; LF, VT and FF start a new
// line. ESC "[" "K" erases from the cursor to the end, "1K" from the start through the cursor,
// "2K" the whole line. Every other CSI, ESC sequence and string (OSC and the like, up to BEL or
// ESC "\") is left out, and so are the other C0 controls and DEL. A blank after the cursor at
// the line's end is no character. Inside a sequence a C0 control still acts, ESC starts it
// over and CAN or SUB end it; a CR or LF cuts a string off and then acts.
class PlainTerminal
{
  public:
    // A terminal that shows `before`, its cursor at the end.
    explicit PlainTerminal(const QString &before = QString());

    void feed(const QByteArray &bytes);
    void feed(char byte);
    // Empties the screen, as the console does on the board's clear-screen sequences; a
    // sequence under way goes on.
    void clear();

    // The lines shown, each ended by a line feed but the last, a no-break space as a blank.
    QString text() const;
    int column() const { return int(m_column); }

  private:
    void act(unsigned char byte);
    void sequenceEnded();
    void put(QChar c);
    void trim();
    QString &line() { return m_lines.last(); }

    QStringList m_lines{QString()};
    qsizetype m_column = 0;
    // The sequence under way, from its ESC, without the controls that acted inside it.
    QByteArray m_sequence;
    bool m_stringEscape = false; // an ESC inside a string
};
