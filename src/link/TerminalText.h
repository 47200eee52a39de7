#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a plain terminal with no local echo shows for what a board sent: the one reading of a
// board's output, which the console draws and every reader of a board's answer takes its lines
// from, so that the two never disagree.
//
// The text keeps a cursor in its last line. A printable character replaces the one at the
// cursor or goes on at the end, a BS and ESC "[" "D" move the cursor left, ESC "[" "C" right, a
// TAB to the next column of eight, a CR to the line's start, and an LF (or VT, FF) ends the
// line. ESC "[" "K" erases from the cursor to the line's end, ESC "[" "1" "K" from the line's
// start through the cursor, ESC "[" "2" "K" the whole line. A blank after the cursor at the end
// of the line looks like no character and is not kept, so that the board's BS, blank, BS
// erases one.
//
// Nothing else a terminal does not print is in the text: every other escape sequence (ESC and
// its intermediates and final byte, a CSI with its parameters, intermediates and final byte, an
// OSC, DCS or other string up to BEL or ESC "\") is left out, and BEL and the other C0 controls
// and DEL neither show nor move the cursor. As on a terminal a control inside a sequence still
// acts, ESC starts the sequence over, CAN and SUB end it, and a byte from 0x80 up ends a
// sequence (not a string) and shows; a line end cuts a string off too, so that a title whose end
// was lost does not hide the lines after it. A sequence may come a byte at a time. Every byte
// from 0x80 up is a character of its own (Latin-1).
class TerminalText
{
  public:
    // Told of what changed in the text other than at its end, for a view that shows it.
    class Watcher
    {
      public:
        // The text from `position` on is not what it was (it may be shorter too); `lines`: a
        // line end may have come or gone there.
        virtual void changedFrom(qint64 position, bool lines) = 0;
        virtual void cursorMoved() = 0;

      protected:
        ~Watcher() = default;
    };

    explicit TerminalText(Watcher *watcher = nullptr) : m_watcher(watcher) {}

    // The bytes a board sent, in order.
    void feed(unsigned char byte)
    {
        // By far the most bytes are a character at the end of the text.
        if (m_escape == Escape::None && byte >= ' ' && byte != Del &&
            cursorPosition() == m_text.size()) {
            m_text.append(char(byte));
            ++m_column;
            return;
        }
        take(byte);
    }
    void feed(QByteArrayView bytes);

    // The text, a byte a character, lines ended by LF.
    const QByteArray &bytes() const { return m_text; }
    qint64 size() const { return m_text.size(); }

    // The whole text, the cursor at its end; a sequence under way goes on.
    void setText(const QByteArray &text);
    // Puts `text` in place of the text's first `count` characters, the cursor as far from the
    // end of its line as before.
    void replaceStart(qint64 count, const QByteArray &text);

    // A terminal sequence has begun and not ended: what comes is part of it.
    bool inSequence() const { return m_escape != Escape::None; }
    // The cursor's place in the last line, and in the text.
    int cursorColumn() const { return int(m_column); }
    qint64 cursorPosition() const { return m_lineStart + m_column; }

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

    static constexpr unsigned char Del = 127;

    // Any byte, as feed() does.
    void take(unsigned char byte);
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
    void changedFrom(qint64 position, bool lines);
    void cursorMoved();
    void findLineStart();

    Watcher *m_watcher;
    QByteArray m_text;
    // The last line's start in the text, and the cursor's column in it.
    qint64 m_lineStart = 0;
    qint64 m_column = 0;
    // The last line is blanks from its start to here, so that erasing it again costs nothing.
    qint64 m_blankTo = 0;
    // An escape sequence begun and not ended yet; a CSI's one parameter so far, and whether it
    // is still one the terminal follows (digits only, no intermediates).
    Escape m_escape = Escape::None;
    bool m_plain = true;
    int m_parameter = 0;
};
