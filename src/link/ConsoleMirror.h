#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class QPlainTextEdit;
class UpdatePacer;

// What the board's output does to the console text area, collected and applied at a bounded
// pace: appends at the end, removals of the last character, caret moves and replacements, in
// the order they happened. The text area itself stays the console's text, but for the soft
// breaks of long lines (DisplayLines), which text() leaves out; this only holds what it does
// not show yet. When something else changes the text area meanwhile (a button that empties the
// console), output collected before an emptying is dropped with the rest.
class ConsoleMirror : public QObject
{
    Q_OBJECT
  public:
    explicit ConsoleMirror(QPlainTextEdit *view, QObject *parent = nullptr);

    void append(QChar c);
    // Removes the last character (none when the text is empty), then puts the caret at
    // `caret`, or the nearest position inside the text.
    void backspace(int caret);
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // Applies everything collected now.
    void flush();
    // The console's text, everything collected included.
    QString text();
    bool isPending() const { return !m_edits.isEmpty(); }

    QPlainTextEdit *view() const { return m_view; }

  private:
    struct Edit {
        enum Kind { Append, Chop, Caret, Replace } kind;
        QString text;  // Append, Replace
        int count = 0; // Chop: characters; Caret: position
    };

    void pacedFlush();
    // Applies what fits in `budget` characters; true when nothing is left.
    bool catchUp(int budget);
    void onTextChanged();

    QPlainTextEdit *m_view;
    QVector<Edit> m_edits;
    bool m_updating = false;
    UpdatePacer *m_pacer;
};
