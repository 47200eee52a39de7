#pragma once

#include "link/TerminalText.h"
#include "link/UpdatePacer.h"
#include "ui/LineSource.h"

#include <QObject>
#include <QString>
#include <QVector>

class TextArea;

// The console's text: what the board sent, as a terminal with no local echo shows it
// (TerminalText, whose rules every reader of a board's answer follows too). Typed keys are not
// in it until the board echoes them (ProvisionalMark draws them over it till then), and the
// user's edits do not change it: of those only a replacement of the whole (a button that
// empties the console) is made on it.
//
// The text is kept here once, a byte per character as the board sent it, and the text area
// draws the lines it shows from it, broken as DisplayLines says; a copy gives the text without
// those breaks. The text area is brought up to date at a bounded pace; until then it shows the
// text it was last given the length of.
class ConsoleMirror : public QObject, public LineSource, private TerminalText::Watcher
{
    Q_OBJECT
  public:
    explicit ConsoleMirror(TextArea *view, QObject *parent = nullptr);

    // One byte of the board's output.
    void show(unsigned char byte)
    {
        m_screen.feed(byte);
        m_pacer->request();
    }
    // The whole text, the cursor at its end.
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // Shows everything now.
    void flush();
    // Puts the text area's caret on the cursor, in view.
    void showCursor();
    // The console's text: every line break a line feed, a no-break space a blank.
    QString text();
    bool isPending() const { return m_shown < m_screen.size() || m_changedFrom >= 0; }

    // A terminal sequence has begun and not ended: what comes is part of it.
    bool inSequence() const { return m_screen.inSequence(); }
    // The cursor's place in the last line.
    int cursorColumn() const { return m_screen.cursorColumn(); }
    // The cursor's place in the text.
    qint64 cursorPosition() const { return m_screen.cursorPosition(); }

    // What the text area shows: the text up to the length it was last given.
    qint64 lineCount() override;
    Line line(qint64 index) override;
    qint64 lineAt(qint64 position) override;
    qint64 size() const override { return m_shown; }
    void replace(qint64 from, qint64 to, const QString &text) override;

  private:
    // The text from `position` on is not what the text area was given.
    void changedFrom(qint64 position, bool lines) override;
    void cursorMoved() override { m_caretMoved = true; }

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
    TerminalText m_screen{this};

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
