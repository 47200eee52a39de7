#pragma once

#include "ui/LineSource.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class TextArea;
class UpdatePacer;

// The console's text: what the board sent, as a terminal with no local echo shows it. Typed
// keys are not in it until the board echoes them (ProvisionalMark draws them over it till
// then), and the user's edits do not change it: of those only a replacement of the whole (a
// button that empties the console) is made on it.
//
// The console keeps a cursor in its last line. A printable character replaces the one at the
// cursor or goes on at the end, a BS and ESC "[" "D" move the cursor left, ESC "[" "C" right, a
// TAB to the next column of eight, a CR to the line's start, and an LF (or VT, FF) ends the
// line. ESC "[" "K" erases from the cursor to the line's end, ESC "[" "1" "K" from the line's
// start through the cursor, ESC "[" "2" "K" the whole line. A blank after the cursor at the end
// of the line looks like no character and is not kept, so that the board's BS, blank, BS
// erases one.
//
// Nothing else a terminal does not print is drawn: every other escape sequence (ESC and its
// intermediates and final byte, a CSI with its parameters, intermediates and final byte, an
// OSC or other string up to BEL or ESC "\") is left out, and BEL and the other C0 controls and
// DEL neither show nor move the cursor. As on a terminal a control inside a sequence still acts,
// ESC starts the sequence over, CAN and SUB end it; a line end cuts a string off too, so that
// a title whose end was lost does not hide the lines after it. A sequence may come a byte at a
// time.
//
// The text is kept here once, a byte per character as the board sent it, and the text area
// draws the lines it shows from it, broken as DisplayLines says; a copy gives the text without
// those breaks. The text area is brought up to date at a bounded pace; until then it shows the
// text it was last given the length of.
class ConsoleMirror : public QObject, public LineSource
{
    Q_OBJECT
  public:
    explicit ConsoleMirror(TextArea *view, QObject *parent = nullptr);

    // One byte of the board's output.
    void show(unsigned char byte);
    // The whole text, the cursor at its end.
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // Shows everything now.
    void flush();
    // Puts the text area's caret on the cursor, in view.
    void showCursor();
    // The console's text: every line break a line feed, a no-break space a blank.
    QString text();
    bool isPending() const { return m_shown < m_text.size() || m_changedFrom >= 0; }

    // A terminal sequence has begun and not ended: what comes is part of it.
    bool inSequence() const { return m_escape != Escape::None; }
    // The cursor's place in the last line.
    int cursorColumn() const { return int(m_column); }
    // The cursor's place in the text.
    qint64 cursorPosition() const { return m_lineStart + m_column; }

    // What the text area shows: the text up to the length it was last given.
    qint64 lineCount() override;
    Line line(qint64 index) override;
    qint64 lineAt(qint64 position) override;
    qint64 size() const override { return m_shown; }
    void replace(qint64 from, qint64 to, const QString &text) override;

  private:
    // Where an escape sequence stands: what it has come to so far.
    enum class Escape : unsigned char {
        None,
        Started,         // ESC
        Intermediate,    // ESC and intermediate bytes
        Csi,             // ESC "[" and parameter bytes
        CsiIntermediate, // ESC "[", parameters and intermediate bytes
        String,          // ESC "]" (or "P", "X", "^", "_") and the string's bytes
        StringEscape,    // an ESC inside the string, which may end it
    };

    // A printable byte where the cursor is.
    void put(unsigned char byte);
    void control(unsigned char byte);
    // True when the byte was taken by the sequence begun.
    bool continueEscape(unsigned char byte);
    bool continueString(unsigned char byte);
    void applySequence(unsigned char final);
    void erase(int part);
    // Turns the last line's characters from `from` to `to` into blanks.
    void blank(qint64 from, qint64 to);
    void dropBlanksAfterCursor();
    void moveLeft(qint64 count);
    void moveRight(qint64 count);
    void lineFeed();
    qint64 lineSize() const { return m_text.size() - m_lineStart; }
    // Takes the text back to `size` characters.
    void truncate(qint64 size);
    // The text from `position` on is not what the text area was given.
    void changedFrom(qint64 position, bool lines);
    void findLineStart();

    // The end of the display line that starts at `start`, and where the next one starts; false
    // for the last line.
    bool lineEnd(qint64 start, qint64 *end, qint64 *next) const;
    void index();
    qint64 lineStart(qint64 index);

    void pacedFlush();
    // Shows up to `budget` more characters; true when everything is shown.
    bool catchUp(qint64 budget);
    void placeCaret();

    TextArea *m_view;
    QByteArray m_text;
    // The last line's start in the text, and the cursor's column in it.
    qint64 m_lineStart = 0;
    qint64 m_column = 0;
    // The last line is blanks from its start to here, so that erasing it again costs nothing.
    qint64 m_blankTo = 0;
    // An escape sequence begun and not ended yet; a CSI's one parameter so far, and whether it
    // is still one the console may follow (digits only, no intermediates).
    Escape m_escape = Escape::None;
    bool m_plain = true;
    int m_parameter = 0;

    // How much of the text the text area was given, and the first position where the text
    // differs from what it was given (-1: nowhere).
    qint64 m_shown = 0;
    qint64 m_changedFrom = -1;
    bool m_caretMoved = false;
    // The whole text was set: the text area shows its end.
    bool m_replaced = false;

    // The start of every MarkLines-th display line of the text given, up to m_indexed, the
    // start of the display line after the m_lines lines counted.
    QVector<qint64> m_marks{0};
    qint64 m_indexed = 0;
    qint64 m_lines = 0;
    // The starts of the lines after mark m_block, as far as they were read.
    qint64 m_block = -1;
    QVector<qint64> m_blockStarts;
    UpdatePacer *m_pacer;
};
