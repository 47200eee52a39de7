#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;
class UpdatePacer;

// What the board's output does to the console text area, as a terminal shows it: the console
// keeps a cursor in its last line. A printable character replaces the one at the cursor or
// goes on at the end, a BS and ESC "[" "D" move the cursor left, ESC "[" "C" right, a CR to the
// line's start, ESC "[" "K" erases from the cursor to the line's end, and an LF ends the line.
// A blank after the cursor at the end of the line looks like no character and is not kept, so
// that the board's BS, blank, BS erases one. Other escape sequences show as their characters.
//
// The changes are collected and applied at a bounded pace. The text area itself stays the
// console's text, but for the soft breaks of long lines (DisplayLines), which text() leaves
// out; this only holds what it does not show yet. When something else changes the text area
// (a button that empties the console, a cut), the last line is taken from it again; output
// collected before an emptying is dropped with the rest.
class ConsoleMirror : public QObject
{
    Q_OBJECT
  public:
    explicit ConsoleMirror(QPlainTextEdit *view, QObject *parent = nullptr);

    // One byte of the board's output, or of a typed key shown where the board will put it.
    void show(unsigned char byte);
    // Shows a character as it is, where the cursor is.
    void write(QChar c);
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // Applies everything collected now.
    void flush();
    // Puts the text area's caret on the cursor, in view.
    void showCursor();
    // The console's text, everything collected included.
    QString text();
    bool isPending() const { return m_replace || m_cut > 0 || !m_pending.isEmpty(); }

    // The cursor's place in the last line, everything collected included.
    int cursorColumn() const { return m_column; }

    QPlainTextEdit *view() const { return m_view; }

  private:
    bool continueEscape(unsigned char byte);
    bool applySequence(unsigned char final);
    void moveLeft(int count);
    void moveRight(int count);
    void eraseToEnd();
    void lineFeed();
    void chopLine();
    // Where the part of the last line that is not shown yet starts in m_pending, and the column
    // of the last line it starts at.
    int pendingLineColumn() const
    {
        return int(m_line.size() - (m_pending.size() - m_pendingLineStart));
    }
    void changed();

    void pacedFlush();
    // Applies what fits in `budget` characters; true when nothing is left.
    bool catchUp(int budget);
    // The text area's position before the last `count` characters of its text.
    int positionBeforeEnd(int count) const;
    void placeCaret();
    void onTextChanged();

    QPlainTextEdit *m_view;
    // The last line as it is with everything collected, and the cursor's column in it.
    QString m_line;
    int m_column = 0;
    // Not shown yet: first a replacement of the whole text, or the last m_cut characters of the
    // shown text taken away; then m_pending added at the end. After its last line feed (at
    // m_pendingLineStart, 0 when it has none) m_pending holds the end of m_line.
    bool m_replace = false;
    int m_cut = 0;
    QString m_pending;
    int m_pendingLineStart = 0;
    bool m_caretMoved = false;
    // An escape sequence begun and not ended yet: it shows once it turns out not to be one the
    // console follows.
    QString m_escape;
    bool m_updating = false;
    UpdatePacer *m_pacer;
};
