#pragma once

#include "ui/LineSource.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class TextArea;
class UpdatePacer;

// The console's text and what the board's output does to it, as a terminal shows it: the
// console keeps a cursor in its last line. A printable character replaces the one at the cursor
// or goes on at the end, a BS and ESC "[" "D" move the cursor left, ESC "[" "C" right, a CR to
// the line's start, ESC "[" "K" erases from the cursor to the line's end, and an LF ends the
// line. A blank after the cursor at the end of the line looks like no character and is not
// kept, so that the board's BS, blank, BS erases one. Other escape sequences show as their
// characters.
//
// The text is kept here once, a byte per character as the board sent it, and the text area
// draws the lines it shows from it, broken as DisplayLines says.
// The text area is brought up to date at a bounded pace; until then it shows the text it was
// last given the length of. Only the board changes the text: of the user's edits only a
// replacement of the whole (a button that empties the console) is made on it.
class ConsoleMirror : public QObject, public LineSource
{
    Q_OBJECT
  public:
    explicit ConsoleMirror(TextArea *view, QObject *parent = nullptr);

    // One byte of the board's output, or of a typed key shown where the board will put it.
    void show(unsigned char byte);
    // Shows a character as it is, where the cursor is; one beyond Latin-1 shows as "?".
    void write(QChar c);
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // Shows everything now.
    void flush();
    // Puts the text area's caret on the cursor, in view.
    void showCursor();
    // The console's text: every line break a line feed, a no-break space a blank.
    QString text();
    bool isPending() const { return m_shown < m_text.size() || m_changedFrom >= 0; }

    // The cursor's place in the last line.
    int cursorColumn() const { return int(m_column); }
    // The cursor's place in the text.
    qint64 cursorPosition() const { return m_lineStart + m_column; }

    TextArea *view() const { return m_view; }

    // What the text area shows: the text up to the length it was last given.
    qint64 lineCount() override;
    Line line(qint64 index) override;
    qint64 lineAt(qint64 position) override;
    qint64 size() const override { return m_shown; }
    void replace(qint64 from, qint64 to, const QString &text) override;

  private:
    bool continueEscape(unsigned char byte);
    bool applySequence(unsigned char final);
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
    // An escape sequence begun and not ended yet: it shows once it turns out not to be one the
    // console follows.
    QByteArray m_escape;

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
